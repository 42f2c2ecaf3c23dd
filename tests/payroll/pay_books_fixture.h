// The fixture of the tests that record paychecks: the posting tests'
// company file (fiscal year 2025 ending in December), makers of the records
// a paycheck posts to, and a liability payment taken back.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "core/memory.h"
#include "data/record_access.h"
#include "objects/linked_accounts.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "payroll/liability_payment.h"
#include "payroll/pay_run_recording.h"

namespace paytest {

class PayBooksTest : public objectstest::ObjectsTest {
 protected:
  // A record of the type and kind, filled inside the caller's update.
  template <typename Fill>
  static std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, Fill fill) {
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(type, id, size);
    fill(r);
    ReleaseRecord(type, id);
    return id;
  }
  // A detail account of the classification, inside the caller's update.
  static std::int32_t Account(std::int16_t classification) {
    return Make(kRecordTypeAccount, kKindAccount, account::kSize, [classification](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kClassification, classification);
      PutField<std::int16_t>(r, account::kDetail, 1);
    });
  }
  // An asset account marked for banking, as the accounts that pay are.
  static std::int32_t BankAccount() {
    return Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kDetail, 1);
      PutField<std::int16_t>(r, account::kBanking, 1);
    });
  }
  // A bank account of each pay method for the run, linked as the company's
  // cash, cheque and electronic payroll accounts; inside the caller's update.
  static void LinkPayFromAccounts(PayRun* run) {
    run->cashAccount = BankAccount();
    run->chequeAccount = BankAccount();
    run->electronicAccount = BankAccount();
    SetCompanyLinkedAccount(19, run->cashAccount);
    SetCompanyLinkedAccount(20, run->chequeAccount);
    SetCompanyLinkedAccount(3, run->electronicAccount);
  }
};

// Takes a stored liability payment back as Pay Liabilities does: deleted,
// or reversed by a recorded reversal.
inline void TakeBackStoredPayment(std::int32_t first, bool reverse) {
  LiabilityPaymentModel stored;
  ASSERT_TRUE(LiabilityPayment_Load(&stored, first));
  if (reverse) {
    LiabilityPayment_PrepareReversal(&stored);
    EXPECT_NE(LiabilityPayment_RecordReversal(&stored), 0);
  } else {
    EXPECT_TRUE(LiabilityPayment_Delete(stored));
  }
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &stored.liabilities);
}

}  // namespace paytest
