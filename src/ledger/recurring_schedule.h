// Recurring schedules: the frequency codes, the rule that steps a schedule
// date forward or back, and the schedule fields of a recurring journal-type
// template (record type 8, one record per line, the line numbered 0 standing
// for the template).
//
// Frequency codes as the windows show them: 0 none (the date stays), 1 a
// day, 2 a week, 3 two weeks, 4 twice a month, 5 three weeks, 6 four weeks,
// 7 a month, 8 two months, 9 three months, 10 four months, 11 six months,
// 12 a year. Templates made from the card information window (source kind
// 40) store 0 to 3 for window codes 2, 3, 4 and 7; every reader of a stored
// code maps it back with StoredToWindowFrequency first.
#pragma once

#include <cstdint>

#include "core/dates.h"

constexpr std::int16_t kRecurringTemplateType = 8;
constexpr std::int32_t kCardSourceKind = 40;
constexpr std::int32_t kFrequencyNone = 0;
constexpr std::int32_t kFrequencyTwiceMonthly = 4;
constexpr std::int32_t kFrequencyMonthly = 7;
constexpr std::int32_t kFrequencyYearly = 12;
constexpr DayNumber kLargestDayNumber = 0xFFFFFFFFu;

// The schedule fields of a type-8 template record; field ids are 4200 +
// the index the comment names.
namespace rtpl {
constexpr int kAmount = 16;
constexpr int kAccount = 32;
constexpr int kSetId = 52;
constexpr int kLineNumber = 56;
constexpr int kLastUse = 64;         // 4212
constexpr int kNextDate = 68;        // 4213
constexpr int kFirstDate = 72;       // 4214
constexpr int kFlags = 76;
constexpr int kSourceFlag = 80;
constexpr int kSourceKind = 82;
constexpr int kFrequency = 84;       // 4222
constexpr int kName = 88;            // 4224
constexpr int kNameLength = 32;
constexpr int kCurrency = 120;
constexpr int kCategory = 136;
constexpr int kEndDate = 148;        // 4236
constexpr int kSecondDate = 152;     // 4237
constexpr int kCount = 156;          // 4238
constexpr int kRemaining = 158;      // 4239
constexpr int kReminderKind = 160;   // 4240
constexpr int kDaysInAdvance = 162;  // 4241
constexpr int kUser = 164;           // 4243
constexpr int kAutoMark = 168;       // 4245
constexpr int kNumberText = 172;     // 4242
constexpr int kNumberTextLength = 10;
constexpr int kDaysCurrent = 182;    // 4246
constexpr int kCarried184 = 184;
constexpr int kSize = 192;
// Flag-word bits.
constexpr std::uint32_t kCredit = 1u << 2;
constexpr std::uint32_t kMonthEnd = 1u << 5;
constexpr std::uint32_t kIndefinitely = 1u << 13;
constexpr std::uint32_t kUntilEndDate = 1u << 14;
constexpr std::uint32_t kNumberOfTimes = 1u << 15;
constexpr std::uint32_t kRemind = 1u << 16;
constexpr std::uint32_t kAutomatic = 1u << 17;
constexpr std::uint32_t kUseNextNumber = 1u << 18;
constexpr std::uint32_t kUseGivenNumber = 1u << 19;
constexpr std::uint32_t kFurtherOption = 1u << 21;
// Field ids.
constexpr std::int32_t kFieldLastUse = 4212;
constexpr std::int32_t kFieldNextDate = 4213;
constexpr std::int32_t kFieldSecondDate = 4237;
constexpr std::int32_t kFieldRemaining = 4239;
constexpr std::int32_t kFieldAutoMark = 4245;
constexpr std::int32_t kFieldDaysCurrent = 4246;
}  // namespace rtpl

// The schedule fields of a sale or purchase template record (type 21,
// record kind 30 for a sale, 31 for a purchase); field ids are 11025 + the
// index the comment names. Flag bits 0 (year-end adjustment) and 2 (amounts
// with tax) belong to the document, the others to the schedule.
namespace stpl {
constexpr std::int16_t kRecordType = 21;
constexpr std::int16_t kSaleKind = 30;
constexpr std::int16_t kPurchaseKind = 31;
constexpr int kKind = 12;
constexpr int kStamp = 14;
constexpr int kCurrency = 56;
constexpr int kLastUse = 64;         // 11035
constexpr int kNextDate = 68;        // 11036
constexpr int kFirstDate = 72;
constexpr int kFlags = 76;
constexpr int kLayout = 80;
constexpr int kSourceKind = 82;      // 11040
constexpr int kFrequency = 84;       // 11041
constexpr int kName = 88;            // 11042
constexpr int kNameLength = 32;
constexpr int kCategory = 120;
constexpr int kEndDate = 124;
constexpr int kSecondDate = 128;     // 11055
constexpr int kUser = 132;
constexpr int kAutoMark = 136;       // 11062
constexpr int kCount = 142;
constexpr int kRemaining = 144;      // 11057
constexpr int kReminderKind = 146;
constexpr int kDaysInAdvance = 148;
constexpr int kDaysCurrent = 150;    // 11063
constexpr int kNumberText = 152;
constexpr int kNumberTextLength = 10;
constexpr int kSize = 168;
constexpr std::uint32_t kMonthEnd = 1u << 1;
constexpr std::uint32_t kIndefinitely = 1u << 3;
constexpr std::uint32_t kUntilEndDate = 1u << 4;
constexpr std::uint32_t kNumberOfTimes = 1u << 5;
constexpr std::uint32_t kRemind = 1u << 6;
constexpr std::uint32_t kAutomatic = 1u << 7;
constexpr std::uint32_t kUseNextNumber = 1u << 8;
constexpr std::uint32_t kUseGivenNumber = 1u << 9;
constexpr std::uint32_t kFurtherOption = 1u << 10;
constexpr std::uint32_t kScheduleMask = kMonthEnd | kIndefinitely | kUntilEndDate | kNumberOfTimes | kRemind |
                                        kAutomatic | kUseNextNumber | kUseGivenNumber | kFurtherOption;
constexpr std::int32_t kFieldWhole = 11025;
}  // namespace stpl

// The stored code of a window code for the source kind (kind 40 keeps
// 0 to 3 for 2, 3, 4 and 7; any other code keeps its value), and back.
std::int32_t MapFrequencyForSource(std::int32_t windowCode, std::int32_t sourceKind);
std::int32_t StoredToWindowFrequency(std::int32_t storedCode, std::int32_t sourceKind);

// Moves the date by n months onto the given day of month (the month's last
// day with the month-end flag), clamped to the month; years stay within
// 100 to 9999.
void AddMonthsToDate(DayNumber* date, bool monthEnd, std::int32_t dayOfMonth, std::int32_t n);

// The date stepped by the frequency (a window code), n times the step for
// the month-based codes, backwards for a negative n; unchanged after a limit
// date (0: none). Twice a month alternates with *secondDate, which it moves
// too; a null second date leaves such a schedule where it is.
DayNumber NextRecurringDate(DayNumber date, std::int32_t frequency, bool monthEnd, std::int32_t dayOfMonth,
                            DayNumber limit, std::int32_t n, DayNumber* secondDate);

// True when the two dates lie in different months or years.
bool IsOtherMonth(DayNumber a, DayNumber b);
std::int32_t DayOfMonth(DayNumber date);

// The last date of a schedule run a number of times from its start date:
// the start stepped count - 1 times with the start date's day; the second
// date is left as it was.
DayNumber EndDateForCount(DayNumber start, std::int32_t frequency, bool monthEnd, std::int32_t count,
                          DayNumber secondDate);

// A schedule still runs while it continues indefinitely, has uses left, or
// its next date is not after its end date.
bool IsScheduleRunning(std::uint32_t flags, std::int32_t remaining, DayNumber next, DayNumber end);

// Fields of a template record (type 8): 0 for another type or a missing
// record.
DayNumber GetRecurringFirstDate(std::int32_t id, std::int16_t recordType);
std::int32_t GetRecurringMonthEndFlag(std::int32_t id, std::int16_t recordType);
std::int32_t GetRecurringSourceKind(std::int32_t id, std::int16_t recordType);
