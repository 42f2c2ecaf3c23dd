// Small services of the card file: identifiers, the credit limit and hold,
// the elapsed time of contact-log entries, the web address and the e-mail
// address of a card, its yearly history record, whole years of service, the
// hours of a pay period and the pages each card type shows.
#pragma once

#include <cstdint>
#include <string>

#include "objects/pay_rates.h"
#include "sys/cstring.h"

// Identifiers A to Z: bit i of the set at offset 180. A card has at most 10.
constexpr std::int32_t kMaxIdentifiers = 10;
std::int32_t CountIdentifiers(std::uint32_t set);
enum class IdentifierResult { kDone, kTooMany, kLockFailed };
// Sets or clears identifier i (0 to 25) of the card in an update of its own.
IdentifierResult CardIdentifiers_SetIdentifier(std::int32_t card, std::int32_t i, bool on);
// Shows the message of a refused identifier: the limit, or the lock.
void ReportIdentifierResult(IdentifierResult result);

// The credit limit and hold of a card as a window loaded them.
struct CreditTerms {
  double limit = 0.0;
  bool hold = false;
  std::int16_t stamp = 0;
};
constexpr double kCreditLimitCeiling = 10000000.0;
constexpr std::uint32_t kFlagCreditHold = 1u << 22;
bool CreditLimit_Load(std::int32_t card, CreditTerms* loaded);
// A limit of 10,000,000 or more is refused with a message and the failure
// flag.
bool CreditLimit_Accept(double limit);
// Writes the edited values when the card still exists. When another user
// changed the card since it was loaded, the user is asked (outside the
// update) whether to go on; the second answer writes nothing.
bool CreditLimit_Store(std::int32_t card, const CreditTerms& loaded, const CreditTerms& edited);

// Elapsed time typed as hours:minutes or minutes: digits and at most one
// colon, at most 5999 minutes; false (with a message when alert is set)
// for anything else.
bool ParseElapsedTime(const char* text, std::int32_t* minutes, bool alert);
std::string FormatMinutesAsHoursText(std::int32_t minutes);

// Whether the text is an http or https address that may be handed to the
// desktop; OpenCardWebAddress opens it, refusing any other text with a
// message (an empty one opens nothing and says nothing).
bool IsOpenableWebAddress(const char* text);
bool OpenCardWebAddress(const char* text);

// The hours of a pay period converted between two pay frequencies through
// their weekly hours (MonthlyToPayPeriodAmount); 3 decimals.
double ConvertHoursPerPeriod(std::int16_t oldFrequency, std::int16_t newFrequency, double hours);

// The pages of the card window offered for a card type (index 0 to 3), as
// a bit set of pages 0 (profile), 1 (card details), 2 (selling, buying or
// payroll details), 3 (payment details), 4 (contact log), 5 (jobs) and 6
// (history): a new card shows only its profile.
std::uint32_t CardInfo_OfferedPages(std::int32_t typeIndex, bool stored, bool payrollOrTimeBilling);

// An e-mail address: blanks at both ends are ignored and an empty text is
// valid; otherwise exactly one at-sign, neither first nor last, and no blank.
bool IsValidEmailText(const char* text);
// 1 when the text is an acceptable e-mail address (empty only when allowed);
// otherwise 0, with the reason shown when asked.
std::int32_t CheckEmailAddress(const char* text, bool emptyAllowed, bool showAlert);
// The card's history record of the year (its monthly amounts), created when
// there is none yet; 0 for card 0. Inside an update.
std::int32_t FindCardHistory(std::int32_t card, std::int16_t year);
std::int32_t FindOrCreateCardHistory(std::int32_t card, std::int16_t year);
// The whole years from the day to today, as text; empty for day 0 and 0
// for a day still to come.
sys::CString FormatServiceYears(std::int32_t day);
