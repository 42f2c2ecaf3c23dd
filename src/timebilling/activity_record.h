// The time-billing activity: a record of the item file (record type 5) of
// kind 57, hourly (measured in hours) or by a unit of its own, chargeable
// (billed at a rate to an income account) or not. Its stored layout, its
// creation with the field rules, the checks that refuse a deletion and the
// deletion with its notices.
//
// Field rules every writer keeps: a non-chargeable activity has no income
// account, tax code, rate or use-description bit and rate source 2; only an
// hourly chargeable activity takes rate source 0 or 1; an hourly
// activity's unit is the hour text. Identifiers, names and units are
// UTF-8, cut to their fields in bytes on a character boundary. The writers
// run inside the caller's update.
#pragma once

#include <cstdint>
#include <string>

namespace activity {
constexpr std::int16_t kKind = 57;
constexpr int kRate = 16;
constexpr int kIncomeAccount = 88;
constexpr int kTaxCode = 108;
constexpr int kFlags = 112;
constexpr int kChargeable = 116;
constexpr int kCreated = 122;
constexpr int kUnit = 126;
constexpr int kUnitLength = 6;
constexpr int kIdentifier = 138;
constexpr int kIdentifierLength = 32;
constexpr int kName = 170;
constexpr int kNameLength = 32;
constexpr int kRateSource = 202;
constexpr int kDescription = 496;
constexpr int kHourly = 500;
constexpr int kReserved = 502;
constexpr int kInactive = 544;
constexpr int kSize = 560;

constexpr std::uint32_t kUseDescription = 1;
constexpr std::int16_t kRateFromEmployee = 0;
constexpr std::int16_t kRateFromCustomer = 1;
constexpr std::int16_t kRateOwn = 2;

constexpr std::int16_t kIndexIdentifier = 2;
constexpr std::int32_t kFieldWhole = 2625;
}  // namespace activity

struct NewActivity {
  const char* identifier = "";
  bool hourly = false;
  bool useDescription = false;
  bool chargeable = false;
  bool inactive = false;
  double rateSource = activity::kRateOwn;  // truncated; used when hourly and chargeable
};

// Creates an activity (name: list 11000 item 19; unit: the hour text when
// hourly). An income account that is unusable, or has a currency of its own
// while several currencies are on (after alert 20007/40), becomes 0, as it
// does for a non-chargeable activity; so does the tax code then. Gives the
// used record (the caller releases it), null when none could be made; *id,
// *incomeAccount and *taxCode hold what was stored.
std::uint8_t* CreateActivityRecord(std::int32_t* id, std::int32_t* incomeAccount, std::int32_t* taxCode,
                                   const NewActivity& values);

// The hour text an hourly activity's unit holds (list 11000 item 26).
std::string ActivityHourText();

// The change mark and notices of one changed field of an activity, by the
// import's field code: 2 name, 3 description (textRecord: its text record
// changed), 4 use description, 7 rate source, 8 rate, 9 income account,
// 10 tax code, 11 unit, 12 inactive (chargeable: the activity is).
void NotifyActivityFieldChanged(std::int32_t id, std::int16_t code, bool flag);

// Stores a new identifier of an existing activity and sends its notices.
void Activity_SetIdentifier(std::int32_t id, const char* identifier);

// Stores the income account of a chargeable activity and sends its
// notices: an account that takes no postings, is unusable or has a
// currency of its own while several currencies are on is stored as 0.
// False when the activity cannot be read or is not chargeable.
bool Activity_SetIncomeAccount(std::int32_t id, std::int32_t account);
// The stored income account, 0 for none.
std::int32_t Activity_GetIncomeAccount(std::int32_t id);

// The checks before an existing activity's type or status changes; the
// first that refuses shows its message (list 11000) and sets the failure
// flag. A slip for the activity keeps its type (38 to hourly, 37 from it)
// and its status (32 to chargeable, 40 from it); a sale or purchase line
// (34) or a recurring line (35) keeps it chargeable, and so does button 2
// of question 36 in alert 1599 when it has history.
void CheckActivityHourlyChange(std::int32_t id, bool hourly);
void CheckActivityChargeableChange(std::int32_t id, bool chargeable);

// Changes an existing activity's hourly flag with its marks and notices:
// the unit becomes the hour text or empty, the rate source the given one
// while the activity is also chargeable, else the activity's own rate.
void Activity_SetHourly(std::int32_t id, bool hourly, std::int16_t rateSource);

// What an activity made chargeable takes from the window.
struct ChargeableValues {
  std::int32_t incomeAccount = 0;  // stored when it takes postings, else 0
  std::int32_t taxCode = 0;
  bool useDescription = false;
  std::int16_t rateSource = activity::kRateOwn;  // used when hourly
};
// Changes an existing activity's chargeable flag with its marks and
// notices. Made non-chargeable, it loses its history, income account, tax
// code, rate and use-description bit. Gives the income account stored.
std::int32_t Activity_SetChargeable(std::int32_t id, bool chargeable, const ChargeableValues& values);

// Deletes the activity's sales history records (code 9).
void DeleteActivityHistory(std::int32_t id);
// Runs the delete checks in order; the first that refuses shows its
// message and sets the failure flag: a slip uses the activity (11000/33),
// a sale or purchase line uses it (11000/34), a recurring line uses it
// (11000/35), or it has history and question 11000/25 in alert 1599 is
// answered with button 2.
void CheckActivityDeletable(std::int32_t id);
// Deletes the activity with its history and description and sends the
// notices.
void DeleteActivity(std::int32_t id);

