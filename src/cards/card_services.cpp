// Identifiers, credit limit and hold, contact-log times, web addresses, pay
// period hours and the pages of the card window.
#include "cards/card_services.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "cards/card_fields.h"
#include "cards/card_notifications.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "windows/param_alerts.h"
#include "windows/shell_open.h"

namespace {

// Checks what the user enters for a card and writes it inside an update, with refusals shown from
// numbered text lists. Writers take the lock with BeginUpdate, use the record, mark each changed
// field, release the record and end the update on every path. The credit terms are loaded first
// and compared again when stored, so that a change made in between is noticed.
// FindOrCreateCardHistory takes no lock itself and relies on its caller's update. The remaining
// functions convert or test values without touching a record.
constexpr std::int16_t kIdentifierTexts = 1780;
constexpr std::int16_t kItemTooManyIdentifiers = 3;
constexpr std::int16_t kItemIdentifierLocked = 6;
constexpr std::int16_t kCreditTexts = 1760;
constexpr std::int16_t kItemLimitTooLarge = 25;
constexpr std::int16_t kItemChangedMeanwhile = 26;
constexpr std::int16_t kContactLogTexts = 1730;
constexpr std::int16_t kItemElapsedTooLong = 13;
constexpr std::int16_t kItemNotWebAddress = 319;
// 99 hours and 59 minutes: 99 * 60 + 59.
constexpr std::int32_t kMaxElapsedMinutes = 5999;
constexpr int kRevisionStamp = 14;
constexpr std::int32_t kFieldCreditHold = 6184;
constexpr int kLetterCount = 26;

std::uint32_t ReadIdentifiers(std::int32_t card) {
  return static_cast<std::uint32_t>(Card_GetLong(card, card::kIdentifiers));
}

bool ReadCreditTerms(const std::uint8_t* card, CreditTerms* terms) {
  terms->limit = GetField<double>(card, card::kCreditLimit);
  terms->hold = (GetField<std::uint32_t>(card, card::kFlags) & kFlagCreditHold) != 0;
  terms->stamp = GetField<std::int16_t>(card, kRevisionStamp);
  return true;
}

// Both limits come from the same stored field, so an untouched one compares equal without a
// tolerance. The stamp also reveals changes to the card that left limit and hold alone.
bool SameTerms(const CreditTerms& a, const CreditTerms& b) {
  return a.limit == b.limit && a.hold == b.hold && a.stamp == b.stamp;
}

// 1 written, 0 the card is gone, -1 changed by another user since loaded.
std::int32_t WriteCreditTerms(std::int32_t cardId, const CreditTerms& loaded, const CreditTerms& edited,
                              bool checkRevision) {
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return 0;
  CreditTerms stored;
  ReadCreditTerms(card, &stored);
  // The comparison runs inside the caller's update and before the first write, so a refused store
  // leaves the card as it was.
  if (checkRevision && !SameTerms(stored, loaded)) {
    ReleaseCard(cardId);
    return -1;
  }
  PutField<double>(card, card::kCreditLimit, edited.limit);
  MarkRecordChanged(card::FieldId(33), cardId);
  std::uint32_t flags = GetField<std::uint32_t>(card, card::kFlags);
  // Only the hold bit is changed; the other flags are kept as they are stored now, not as they
  // were when the window loaded them.
  flags = edited.hold ? (flags | kFlagCreditHold) : (flags & ~kFlagCreditHold);
  PutField<std::uint32_t>(card, card::kFlags, flags);
  MarkRecordChanged(kFieldCreditHold, cardId);
  MarkRecordChanged(card::FieldId(3), cardId);
  ReleaseCard(cardId);
  return 1;
}

// The prefix must be given in lower case, because only the text is folded. A text shorter than the
// prefix fails at its terminating zero, so nothing is read past it.
bool HasPrefixNoCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++prefix, ++text) {
    if (std::tolower(static_cast<unsigned char>(*text)) != *prefix) return false;
  }
  return true;
}

}  // namespace

// Bits above the 26 letters are not counted; a set of binary 101 gives 2.
std::int32_t CountIdentifiers(std::uint32_t set) {
  std::int32_t count = 0;
  for (int i = 0; i < kLetterCount; ++i) count += (set >> i) & 1u;
  return count;
}

IdentifierResult CardIdentifiers_SetIdentifier(std::int32_t cardId, std::int32_t i, bool on) {
  // An index outside the letters changes nothing and still reports kDone; the test also keeps the
  // shifts below within the set's width.
  if (i < 0 || i >= kLetterCount) return IdentifierResult::kDone;
  if (!BeginUpdate()) return IdentifierResult::kLockFailed;
  const std::uint32_t set = ReadIdentifiers(cardId);
  // The limit applies only to a letter the card does not have yet: setting one of its ten again
  // passes, and clearing is never refused.
  if (on && (set & (1u << i)) == 0 && CountIdentifiers(set) >= kMaxIdentifiers) {
    EndUpdate();
    return IdentifierResult::kTooMany;
  }
  const std::uint32_t wanted = on ? (set | (1u << i)) : (set & ~(1u << i));
  // An unchanged set leaves the pointer null, so the record is neither written nor marked. That
  // case shares the else branch with a card that cannot be used, and both return kDone.
  std::uint8_t* card = wanted != set ? UseCard(cardId) : nullptr;
  if (card != nullptr) {
    PutField<std::uint32_t>(card, card::kIdentifiers, wanted);
    MarkRecordChanged(card::FieldId(16), cardId);
    ReleaseCard(cardId);
    PostCardList(22, 1350, 0);
    PostCardList(178, 1350, 0);
    PostCardList(44, 624, 3, 302, 0);
  } else {
    CheckCardWindows(178, 1329, cardId);
  }
  EndUpdate();
  return IdentifierResult::kDone;
}

void ReportIdentifierResult(IdentifierResult result) {
  if (result == IdentifierResult::kTooMany) AlertFromStringList(kIdentifierTexts, kItemTooManyIdentifiers);
  if (result == IdentifierResult::kLockFailed) AlertFromStringList(kIdentifierTexts, kItemIdentifierLocked);
}

bool CreditLimit_Load(std::int32_t cardId, CreditTerms* loaded) {
  const std::uint8_t* card = cardId > 0 ? UseRecord(kRecordTypeCard, cardId) : nullptr;
  if (card == nullptr) return false;
  // A record shorter than the full length may not contain all the fields, so it is not read
  // directly. The limit is then fetched through Card_GetDouble after the release, with no hold and
  // stamp 0.
  const bool full = GetRecordSize(card) >= card::kRecordLength;
  if (full) ReadCreditTerms(card, loaded);
  ReleaseRecord(kRecordTypeCard, cardId);
  if (!full) *loaded = {Card_GetDouble(cardId, card::kCreditLimit), false, 0};
  return true;
}

bool CreditLimit_Accept(double limit) {
  // The ceiling itself is refused: 9,999,999.99 passes and 10,000,000 does not.
  if (limit < kCreditLimitCeiling) return true;
  AlertFromStringList(kCreditTexts, kItemLimitTooLarge);
  ProgramFailureFlag = 1;
  return false;
}

bool CreditLimit_Store(std::int32_t cardId, const CreditTerms& loaded, const CreditTerms& edited) {
  if (!CreditLimit_Accept(edited.limit)) return false;
  bool checkRevision = true;
  // Runs at most twice. The first round compares the card with the loaded terms; if the user
  // agrees to go on, the second writes without comparing, so it cannot return -1 again.
  for (;;) {
    if (!BeginUpdate()) return false;
    const std::int32_t written = WriteCreditTerms(cardId, loaded, edited, checkRevision);
    EndUpdate();
    // 1 is a completed write and 0 a card that is gone; only -1 goes on to the question.
    if (written >= 0) return written == 1;
    // Asked with the lock let go: another user changed the card meanwhile.
    if (!ConfirmFromStringList(kCreditTexts, kItemChangedMeanwhile, "", "", "", "")) {
      ProgramFailureFlag = 1;
      return false;
    }
    checkRevision = false;
  }
}

// Digits build up one number, and the first colon moves it to the hours: "1:30" gives 1 and 30, so
// 90 minutes, and "90" gives the same. Minutes after the colon may exceed 59, so "1:90" is 150. An
// empty text is a valid 0. On refusal the result is left untouched and the failure flag is set
// even without an alert.
bool ParseElapsedTime(const char* text, std::int32_t* minutes, bool alert) {
  std::int32_t value = 0;
  std::int32_t hours = 0;
  bool colon = false;
  bool valid = true;
  for (const char* p = text; *p != '\0' && valid; ++p) {
    if (*p == ':') {
      // The first colon ends the hours; a later one is passed over.
      if (!colon) {
        hours = value;
        value = 0;
      }
      colon = true;
    } else if (*p >= '0' && *p <= '9') {
      // The check at the end of each round keeps the value at 5999 or less here, so this step
      // reaches 59999 at most and cannot overflow.
      value = value * 10 + (*p - '0');
    } else {
      valid = false;
    }
    // Bounded: no part may outgrow the longest time at all.
    if (value > kMaxElapsedMinutes || hours * 60 > kMaxElapsedMinutes) valid = false;
  }
  // The parts can each be within bounds and still add up to too much: "99:59" is 5999 and
  // accepted, "99:60" is 6000 and refused.
  const std::int32_t total = hours * 60 + value;
  if (!valid || total > kMaxElapsedMinutes) {
    if (alert) AlertFromStringList(kContactLogTexts, kItemElapsedTooLong);
    ProgramFailureFlag = 1;
    return false;
  }
  *minutes = total;
  return true;
}

std::string FormatMinutesAsHoursText(std::int32_t minutes) {
  if (minutes <= 0) return {};
  const std::int32_t m = minutes % 60;
  // Minutes below 10 get a leading zero: 65 becomes "1:05" and 45 becomes "0:45". Zero and
  // negative times give an empty text.
  return std::to_string(minutes / 60) + (m < 10 ? ":0" : ":") + std::to_string(m);
}

bool IsOpenableWebAddress(const char* text) {
  const char* rest = nullptr;
  if (HasPrefixNoCase(text, "http://")) rest = text + 7;
  if (HasPrefixNoCase(text, "https://")) rest = text + 8;
  // A bare scheme with nothing after it is refused.
  if (rest == nullptr || *rest == '\0') return false;
  for (const char* p = text; *p != '\0'; ++p) {
    // Without the unsigned cast, bytes above 0x7F could be negative and be refused as control
    // characters; as written they pass.
    const auto c = static_cast<unsigned char>(*p);
    if (c <= ' ' || c == 0x7F) return false;
  }
  return true;
}

bool OpenCardWebAddress(const char* text) {
  if (text[0] == '\0') return false;
  if (!IsOpenableWebAddress(text)) {
    AlertFromStringList(kCardMessages, kItemNotWebAddress);
    return false;
  }
  ShellOpenFile(text);
  return true;
}

double ConvertHoursPerPeriod(std::int16_t oldFrequency, std::int16_t newFrequency, double hours) {
  // Indexed by the new frequency, with entry 0 as a filler. 13/3 is 52 weeks over 12 months and
  // 13/6 is half of that: 40 weekly hours become 80 for frequency 2, 86.667 for 3 and 173.333 for
  // 4.
  static constexpr double kFactors[5] = {0.0, 1.0, 2.0, 13.0 / 6.0, 13.0 / 3.0};
  // Has to come before the lookup, since it keeps the index inside the table.
  if (newFrequency < 1 || newFrequency > 4) return 0.0;
  return RoundToDecimals(3, MonthlyToPayPeriodAmount(oldFrequency, hours) * kFactors[newFrequency]);
}

std::uint32_t CardInfo_OfferedPages(std::int32_t typeIndex, bool stored, bool payrollOrTimeBilling) {
  if (!stored) return 1u;
  // Every stored card gets pages 0, 1 and 4, and type 3 gets no more. Type 0 ends with all seven
  // (127), type 1 with all but the jobs page (95), and type 2 with 95 or, without payroll or time
  // billing, 91.
  std::uint32_t pages = 1u | (1u << 1) | (1u << 4);
  if (typeIndex == 0 || typeIndex == 1 || (typeIndex == 2 && payrollOrTimeBilling)) pages |= 1u << 2;
  if (typeIndex <= 2) pages |= (1u << 3) | (1u << 6);
  if (typeIndex == 0) pages |= 1u << 5;
  return pages;
}

namespace {

constexpr std::int32_t kItemEmailNotValid = 311;
constexpr std::int32_t kItemEmailRequired = 312;
constexpr int kHistoryCard = 16;
constexpr int kHistoryYear = 20;
constexpr std::int32_t kHistoryRecordField = 6300;
constexpr std::int32_t kCardHistoryFields[] = {6020, 6021};

}  // namespace

bool IsValidEmailText(const char* text) {
  std::string t(text);
  const auto first = t.find_first_not_of(' ');
  if (first == std::string::npos) return true;
  // Only the ends are trimmed, so a blank inside the address is still found below: " a@b " passes
  // and "a @b" fails.
  t = t.substr(first, t.find_last_not_of(' ') - first + 1);
  const auto at = t.find('@');
  return at != std::string::npos && at != 0 && at != t.size() - 1 && t.find('@', at + 1) == std::string::npos &&
         t.find(' ') == std::string::npos;
}

std::int32_t CheckEmailAddress(const char* text, bool emptyAllowed, bool showAlert) {
  const bool empty = std::string(text).find_first_not_of(' ') == std::string::npos;
  // Blank text is judged by emptyAllowed alone, because IsValidEmailText accepts it.
  if (empty ? emptyAllowed : IsValidEmailText(text)) return 1;
  if (showAlert) AlertFromStringList(kCardMessages, empty ? kItemEmailRequired : kItemEmailNotValid);
  return 0;
}

// The key is packed without gaps as kind, card and year (2 + 4 + 2 bytes). Copying the pieces one
// by one avoids the padding a struct would have.
std::int32_t FindCardHistory(std::int32_t card, std::int16_t year) {
  std::uint8_t key[8];
  const std::int16_t kind = card_history::kKind;
  std::memcpy(key, &kind, 2);
  std::memcpy(key + 2, &card, 4);
  std::memcpy(key + 6, &year, 2);
  return FindRecordId(card_history::kRecordType, card_history::kIndexCard, key, 8, kRelationEqual);
}

std::int32_t FindOrCreateCardHistory(std::int32_t card, std::int16_t year) {
  if (card == 0) return 0;
  // Looking first keeps a single record per card and year.
  if (const std::int32_t found = FindCardHistory(card, year); found != 0) return found;
  std::int32_t id = 0;
  NewRecord(card_history::kRecordType, card_history::kKind, &id);
  // The length asked for covers the 2-byte year at offset 20, the last field written here.
  std::uint8_t* record = UseRecordAtLeast(card_history::kRecordType, id, kHistoryYear + 2);
  if (record == nullptr) return 0;
  MarkRecordChanged(kHistoryRecordField, id);
  PutField<std::int32_t>(record, kHistoryCard, card);
  PutField<std::int16_t>(record, kHistoryYear, year);
  ReleaseRecord(card_history::kRecordType, id);
  // These fields belong to the card, not to the new history record, hence the card's number.
  for (std::int32_t field : kCardHistoryFields) MarkRecordChanged(field, card);
  return id;
}

sys::CString FormatServiceYears(std::int32_t day) {
  if (day == 0) return sys::CString();
  DateRec from{}, now{};
  DayNumberToDateRec(day, &from);
  DayNumberToDateRec(TodayDayNumber, &now);
  // The current year counts only once the month and day of the start are reached. A start on
  // February 29 is reached on March 1 in a year without that day.
  const bool reached = from.month < now.month || (from.month == now.month && now.day >= from.day);
  // A start still to come has served no years yet, not a negative count.
  const int years = std::max(0, now.year - from.year - (reached ? 0 : 1));
  return sys::CString(std::to_string(years).c_str());
}
