// Matching returned-payment notices; see returned_payment_match.h.
#include "trade/returned_payment_match.h"

#include <cmath>
#include <cstring>

#include "core/program_time.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "objects/record_fields.h"
#include "trade/card_payment.h"
#include "trade/payment_application.h"

namespace {

constexpr std::size_t kDateDigits = 8;

// Holds copies of the journal line's values, so they can be compared after the record is released.
// When found is false the other members stay at their defaults.
struct SentLine {
  bool found = false;
  double amount = 0;
  DayNumber date = 0;
  std::int32_t sourceKind = 0;
  std::string reference;
};

SentLine ReadSentLine(std::int32_t line) {
  SentLine sent;
  const std::uint8_t* r = line > 0 ? UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize) : nullptr;
  if (r == nullptr) return sent;
  sent.found = true;
  sent.amount = GetField<double>(r, journal::kAmount);
  sent.date = GetField<DayNumber>(r, journal::kDate);
  sent.sourceKind = GetField<std::int16_t>(r, journal::kSourceKind);
  const char* text = reinterpret_cast<const char*>(r + journal::kReference);
  // The stored reference has a fixed width and may fill it without a terminating zero, so the
  // length is capped.
  sent.reference.assign(text, strnlen(text, journal::kReferenceLength));
  ReleaseRecord(kRecordTypeJournal, line);
  return sent;
}

bool CardExists(std::int32_t card) {
  if (card <= 0 || UseRecord(kRecordTypeCard, card) == nullptr) return false;
  ReleaseRecord(kRecordTypeCard, card);
  return true;
}

}  // namespace

DayNumber NoticeDate(const std::string& digits) {
  if (digits.size() != kDateDigits) return 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
  }
  // The loop above let only digits through, so stoi cannot throw here.
  const std::int32_t year = std::stoi(digits.substr(0, 4));
  const std::int32_t month = std::stoi(digits.substr(4, 2));
  const std::int32_t day = std::stoi(digits.substr(6, 2));
  if (year < 1900 || month < 1 || month > 12 || day < 1) return 0;
  const DayNumber date = DayNumberOf(year, month, day);
  // A day past the month's end would roll into the next month.
  std::int32_t shownMonth = 0, shownDay = 0, years = 0;
  DayNumberToDate(date, &shownMonth, &shownDay, &years);
  // DayNumberToDate counts months from 0, hence the + 1. For "20230231" the day rolls to 3 March:
  // shownMonth + 1 is 3, not 2, and the result is 0.
  return shownMonth + 1 == month && shownDay == day ? date : 0;
}

ReturnedPaymentNotice ReturnedPaymentNotice_FromEntry(const ReturnedPaymentEntry& entry) {
  ReturnedPaymentNotice notice;
  notice.amount = entry.amount;
  notice.card = entry.card;
  notice.journalLine = entry.journalLine;
  notice.date = NoticeDate(entry.dateDigits);
  notice.returnCode = entry.returnCode;
  notice.reference = entry.reference;
  notice.payeeName = entry.payeeName;
  const SentLine sent = ReadSentLine(entry.journalLine);
  if (sent.found) notice.sourceKind = sent.sourceKind;
  // The order matters: the status and card are asked for only once the line is known to exist. The
  // notice's amount is already rounded to cents and has no sign, so the line's amount is made
  // absolute and rounded the same way before the exact comparison.
  notice.matched = sent.found && JournalLine_GetCardStatus(entry.journalLine) == kCardStatusCharged &&
                   sent.reference == notice.reference && RoundToDecimals(2, std::fabs(sent.amount)) == notice.amount &&
                   sent.date == notice.date && JournalLine_GetCardId(entry.journalLine) == notice.card;
  // A matched notice whose card record is gone loses its card too, but keeps matched true.
  if (!notice.matched || !CardExists(notice.card)) notice.card = 0;
  return notice;
}
