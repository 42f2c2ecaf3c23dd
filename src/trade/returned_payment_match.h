// A returned payment's notice matched against the payment that was sent.
//
// The notice names the payment by what its request sent: the journal line,
// the payee's card, the reference and the date. It belongs to a payment of
// this company file only when that line exists, the service accepted it
// (card status 3), and its reference, amount (to the cent), date and
// transaction card all agree; a notice that does not match keeps no card.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"
#include "trade/returned_payment_notices.h"

struct ReturnedPaymentNotice {
  double amount = 0;
  std::int32_t card = 0;
  std::int32_t journalLine = 0;
  DayNumber date = 0;  // 0 when the notice gives none
  std::int32_t returnCode = 0;
  std::int32_t sourceKind = 0;  // the line's source window kind, when the line is found
  std::string reference;
  std::string payeeName;
  bool matched = false;
};

// "YYYYMMDD" as a day; 0 for an empty text or one that is no date.
DayNumber NoticeDate(const std::string& digits);
// The notice of one return entry, matched against the journal.
ReturnedPaymentNotice ReturnedPaymentNotice_FromEntry(const ReturnedPaymentEntry& entry);
