// Accounts and checks the tests post through the posting layer: a check
// pays an amount of 10 from an account to another and carries its number.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/dates.h"
#include "data/record_access.h"
#include "objects/posting.h"
#include "objects/record_fields.h"

namespace objectstest {

// A detail account of the classification and number; a bank account when
// asked. Inside the caller's update.
inline std::int32_t NewTestAccount(std::int16_t classification, std::int32_t number, bool bank) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  PutField<std::int16_t>(r, account::kClassification, classification);
  PutField<std::int32_t>(r, account::kNumber, number);
  PutField<std::int16_t>(r, account::kLevel, 1);
  PutField<std::int16_t>(r, account::kDetail, 1);
  PutField<std::int16_t>(r, account::kBanking, bank ? 1 : 0);
  ReleaseRecord(kRecordTypeAccount, id);
  return id;
}

// A check of the bank account paying the expense account: its first line
// carries flag F and the number, the check its pay-to name and address
// when one is given; gives that line. Inside the caller's update.
inline std::int32_t PostTestCheque(std::int32_t bank, std::int32_t expense, DayNumber date, const char* number,
                                   const char* payTo = nullptr) {
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = date;
  if (payTo != nullptr) header->secondText = NewTextBlock(payTo);
  header->sourceKind = 22;
  header->secondKind = 22;
  std::memcpy(header->reference, number, std::strlen(number));
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  Lines_Insert(&lines, 1);
  lines[0].account = bank;
  lines[0].credit = 10;
  lines[0].flagF = 1;
  lines[1].account = expense;
  lines[1].debit = 10;
  const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
  FreeTransaction(&header, &lines);
  return first;
}

}  // namespace objectstest
