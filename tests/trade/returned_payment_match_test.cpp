// Returned-payment notices matched against the bill payment that was sent:
// every value the request sent must agree, and the service must have
// accepted the payment.
#include "trade/returned_payment_match.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "trade/card_payment.h"
#include "trade/payment_fixture.h"
#include "trade/payment_recording.h"

namespace {

// Records real bill payments through the fixture, sets a card status on each one's journal line,
// and checks what ReturnedPaymentNotice_FromEntry makes of entries that differ from the payment in
// one respect at a time. The journal line ties the two together: BillPayment returns it, the test
// puts it in the entry, and Reference reads the stored reference back from it. The date table
// needs no books and runs without the fixture.
class ReturnedPaymentMatchTest : public tradetest::PaymentTest {
 protected:
  // A bill payment of 250.00 on June 5; its first line.
  std::int32_t BillPayment(std::int16_t status) {
    // The bill comes first, so that PayAll has 250.00 owing to this vendor to pay.
    Document(1, vendor_, 250, June(1));
    PaymentEntry e;
    PaymentEntry_New(&e, 1, accounts_[tradetest::kBank], June(5));
    PaymentEntry_SetCard(&e, vendor_);
    PaymentEntry_PayAll(&e);
    const std::int32_t line = Payments_Record(&e);
    EXPECT_NE(line, 0);
    EXPECT_TRUE(BeginUpdate());
    // Set after recording, inside an update of its own, so an accepted and a declined payment
    // differ here only in this status.
    JournalLine_SetCardStatus(line, status);
    EndUpdate();
    return line;
  }

  static std::string Reference(std::int32_t line) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    const char* text = reinterpret_cast<const char*>(r + journal::kReference);
    // The length is capped because a reference filling the whole field has no closing zero. The
    // copy is made before the record is released.
    std::string reference(text, strnlen(text, journal::kReferenceLength));
    ReleaseRecord(kRecordTypeJournal, line);
    return reference;
  }
};

TEST(NoticeDates, EightDigitsOfARealDay) {
  struct Case {
    const char* digits;
    DayNumber day;
  };
  // "2025-6-1" is eight characters long, so a length check alone would pass it; June 31 needs the
  // month's real length.
  const Case cases[] = {{"20250615", DayNumberOf(2025, 6, 15)},
                        {"20250630", DayNumberOf(2025, 6, 30)},
                        {"20250631", 0},
                        {"20251301", 0},
                        {"20250600", 0},
                        {"2025061", 0},
                        {"2025-6-1", 0},
                        {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(NoticeDate(c.digits), c.day) << c.digits;
}

TEST_F(ReturnedPaymentMatchTest, EveryValueSentMustAgree) {
  const std::int32_t accepted = BillPayment(kCardStatusCharged);
  const std::int32_t declined = BillPayment(kCardStatusDeclined);
  ReturnedPaymentEntry sent;
  sent.amount = 250;
  sent.card = vendor_;
  sent.returnCode = 1;
  sent.dateDigits = "20250605";
  struct Case {
    const char* name;
    std::int32_t line;
    void (*change)(ReturnedPaymentEntry*);
    bool matched;
  };
  const Case cases[] = {
      {"as sent", accepted, [](ReturnedPaymentEntry*) {}, true},
      {"not accepted by the service", declined, [](ReturnedPaymentEntry*) {}, false},
      {"another reference", accepted, [](ReturnedPaymentEntry* e) { e->reference += "X"; }, false},
      {"a cent more", accepted, [](ReturnedPaymentEntry* e) { e->amount = 250.01; }, false},
      {"another date", accepted, [](ReturnedPaymentEntry* e) { e->dateDigits = "20250606"; }, false},
      {"no date", accepted, [](ReturnedPaymentEntry* e) { e->dateDigits.clear(); }, false},
      {"another card", accepted, [](ReturnedPaymentEntry* e) { e->card += 1000; }, false},
      {"a line not in the file", 999999, [](ReturnedPaymentEntry*) {}, false},
  };
  for (const Case& c : cases) {
    ReturnedPaymentEntry entry = sent;
    entry.journalLine = c.line;
    entry.reference = c.line == 999999 ? "" : Reference(c.line);
    c.change(&entry);
    const ReturnedPaymentNotice notice = ReturnedPaymentNotice_FromEntry(entry);
    EXPECT_EQ(notice.matched, c.matched) << c.name;
    EXPECT_EQ(notice.card, c.matched ? vendor_ : 0) << c.name;
    // Unlike the card, the source kind is filled in even when the match fails, as long as the line
    // exists.
    EXPECT_EQ(notice.sourceKind, c.line == 999999 ? 0 : kPayBillsKind) << c.name;
    EXPECT_EQ(notice.returnCode, 1) << c.name;
  }
}

}  // namespace
