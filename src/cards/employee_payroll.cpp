// An employee card's pay set-up, payroll links and history amounts; see
// employee_payroll.h.
#include "cards/employee_payroll.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "cards/card_fields.h"
#include "cards/card_notifications.h"
#include "cards/card_services.h"
#include "cards/employee_standard_pay.h"
#include "cards/employee_tax_links.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/audit_log.h"
#include "objects/card_updates.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/record_lookup.h"
#include "objects/record_fields.h"
#include "payroll/filing_status.h"
#include "payroll/pay_employee_state.h"
#include "payroll/pay_run_building.h"
#include "payroll/payroll_tax_records.h"

namespace {

// Reads and changes what an employee card holds for payroll: pay basis and amounts, tax
// references, payroll categories and monthly history. Changes of the card's own fields run inside
// an update, compare with the stored value first and leave an audit entry. A category link is kept
// twice, in the employee's list and in the category's, and StoreLink writes both inside the
// caller's update; the lists on screen are told afterwards. Salary and hourly rate share one field
// and hours are kept per pay period, so a change of basis or frequency converts the stored
// numbers. Changes of taxes or categories also lead to the standard pay being rebuilt.
constexpr std::int32_t kFieldPayBasis = 5845;
constexpr std::int32_t kFieldFrequency = 5823;
constexpr std::int32_t kFieldAmount = 5824;
constexpr std::int32_t kFieldFilingStatus = 5842;  // + level
constexpr std::int32_t kFieldAllowances = 5826;    // + level
constexpr std::int32_t kFieldExtra = 5830;         // + level
constexpr std::int32_t kFieldPeriodHours = 6176;
constexpr std::int32_t kFieldEmployeeCategories = 5922;
constexpr std::int32_t kFieldCategoryEmployees = 12637;
constexpr int kAllowances = 256;  // + 8 x level
constexpr int kExtra = 280;       // + 8 x level
constexpr int kBaseCategories = 296;  // company record: + 4 x basis (0 salary, 1 hourly)
constexpr std::int32_t kWageExpenseRole = 22;  // the linked account of wages
constexpr std::int16_t kResidentTaxLookup = 48;  // the taxes an employee's own state tax may be
constexpr std::int16_t kStateTaxLookup = 49;

// Card messages and the names the audit entries give the changed values.
constexpr std::int16_t kItemSalariedBase = 306;
constexpr std::int16_t kItemHourlyBase = 307;
constexpr std::int16_t kItemWageInUse = 333;
constexpr std::int16_t kItemStateCategoryMade = 250;
constexpr std::int16_t kItemHoursLimit = 318;
constexpr std::int16_t kItemPercentLimit = 347;
constexpr std::int16_t kItemAuditNames = 335;  // pay basis, salary, rate, frequency, hours, account, status, ...
constexpr std::int16_t kItemAuditPercentage = 348;
// The order must match the consecutive names in the string list, since AuditChange adds the value
// to item 335: kFrequency is 3 and gives item 338. kPercentage is the exception and has an item of
// its own.
enum AuditName { kPayBasis, kSalary, kRate, kFrequency, kHours, kAccount, kStatus, kAllowance, kExtraAmount, kResidentTax,
                 kWorkTax, kPercentage };
constexpr int kPercentage400 = card::kPercent400;
constexpr std::int32_t kFieldPercentage = card::FieldId(404);
constexpr double kMostPercent = 100.0;
constexpr std::int16_t kAuditCardValue = 63;  // "Card ^0: ^1 changed from ^2 to ^3"

// Card history record (type 12, kind 19): the card at 16, the year at 20,
// the month amounts from 24.
constexpr int kHistoryMonths = 24;
constexpr int kHistorySize = 128;
constexpr std::int32_t kHistoryMonthField = 6302;
constexpr std::int32_t kCardHistoryFields[] = {6020, 6021};

bool IsEmployeeCard(const std::uint8_t* card) { return GetField<std::int16_t>(card, card::kType) == card::kEmployee; }

// Each basis has its own base category in the company record, salary at 296 and hourly at 300; 0
// means that none is set.
std::int32_t BaseCategory(bool hourly) { return GetCompanyLong(kBaseCategories + 4 * (hourly ? 1 : 0)); }

std::string Amount(double value, int decimals) {
  char text[48];
  // A number too long for the buffer is cut by snprintf and does not run over its end.
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// An audit entry for a change of a card already in the file.
void AuditChange(std::int32_t card, AuditName what, const std::string& before, const std::string& after) {
  // The values are compared as the text they are shown as, so a change lost in rounding leaves no
  // entry: 100.001 and 100.004 both read 100.00.
  if (card <= 0 || before == after) return;
  const auto item = static_cast<std::int16_t>(what == kPercentage ? kItemAuditPercentage : kItemAuditNames + what);
  LogAuditMessage3(kAuditCardValue, Card_GetDisplayName(card).c_str(), GetIndString(kCardMessages, item).c_str(),
                   before.c_str(), after.c_str());
}

// Runs a change of an employee card inside an update; false when the
// update or the card could not be had, or the change refused.
template <typename Change>
bool ChangeEmployee(std::int32_t cardId, Change change) {
  if (!BeginUpdate()) return false;
  std::uint8_t* card = UseCard(cardId);
  bool done = false;
  if (card != nullptr) {
    // The change's own answer becomes the result, so it must return false when it wrote nothing.
    done = IsEmployeeCard(card) && change(card);
    ReleaseCard(cardId);
  }
  EndUpdate();
  return done;
}

// On an employee card kLayout holds the pay frequency, which is needed to turn the hours of a pay
// period into those of a week.
double WeeklyHoursOf(const std::uint8_t* card) {
  return MonthlyToPayPeriodAmount(GetField<std::int16_t>(card, card::kLayout),
                                  GetField<double>(card, card::kPeriodHours));
}

sys::CString FrequencyName(std::int16_t frequency) { return GetIndString(kPayFrequencyNames, frequency); }

// Keeps 0 and duplicates out of the list, so linking twice leaves one entry.
void AddId(std::vector<std::int32_t>* ids, std::int32_t id) {
  if (id != 0 && std::find(ids->begin(), ids->end(), id) == ids->end()) ids->push_back(id);
}
// An id that is not in the list changes nothing, so unlinking twice does no harm.
void RemoveId(std::vector<std::int32_t>* ids, std::int32_t id) { ids->erase(std::remove(ids->begin(), ids->end(), id), ids->end()); }

// Links or unlinks one category and the employee in both lists.
void StoreLink(std::int32_t card, std::int32_t category, bool link) {
  // Must run inside the caller's update. Both lists are read and written whatever they held
  // before, so a link that stood in only one of them is completed or removed in both.
  std::vector<std::int32_t> mine = Employee_GetCategories(card);
  link ? AddId(&mine, category) : RemoveId(&mine, category);
  StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, card, mine);
  MarkRecordChanged(kFieldEmployeeCategories, card);
  std::vector<std::int32_t> theirs =
      LoadIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, category);
  link ? AddId(&theirs, card) : RemoveId(&theirs, card);
  StoreIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, category, theirs);
  MarkRecordChanged(kFieldCategoryEmployees, category);
}

// The lists that show an employee's categories follow a change of links.
constexpr std::int16_t kEmployeeLists[] = {62, 64, 291, 299};
void AnnounceLinks(std::int32_t card) {
  for (std::int16_t list : kEmployeeLists) PostCardList(list, 1254, card);
}

// The standard pay built again from the employee's categories: the lists
// of its lines follow, and an open pay run's new paycheck of the employee
// takes it as the standard pay the run found.
constexpr std::int16_t kStandardPayLinesList = 281;
void RebuildStandardPayOfLinks(std::int32_t card) {
  Employee_RebuildStandardPay(card);
  PostCardList(kStandardPayLinesList, 1254, card);
  // Read after the rebuild, so that the pay run is given the chain the card has now and not the
  // one from before.
  const std::int32_t chain = Card_GetStandardPayChain(card);
  ProcessPayroll_SetStandardPay(card, chain);
  PayEmployeeWindow_SetStandardPay(card, chain);
}

// A new employee is paid weekly unless a frequency is set.
void StoreDefaultFrequency(std::int32_t cardId) {
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return;
  if (GetField<std::int16_t>(card, card::kLayout) == 0) {
    PutField<std::int16_t>(card, card::kLayout, 1);
    MarkRecordChanged(kFieldFrequency, cardId);
  }
  ReleaseCard(cardId);
}

// The tax of the company's state: the only tax of the list (48 or 49) whose
// name starts with the first four characters of the company tax's name.
std::int32_t CompanyStateTax(std::int32_t companyTax, std::int16_t list) {
  std::string key = PayrollTax_GetName(companyTax).c_str();
  // The lookup key has exactly four characters: a longer name is cut, and a shorter one is filled
  // with blanks, so that "CA" becomes "CA  ".
  key.resize(4, ' ');
  std::int32_t id = 0;
  std::int32_t count = 0;
  bool exact = false;
  LookupRecordByText(false, key.c_str(), list, &id, &count, &exact);
  // Several matches give 0 just as none does, so an ambiguous name links no tax.
  return count == 1 ? id : 0;
}

// The size covers the thirteen doubles from offset 24: 24 + 13 x 8 is 128.
std::uint8_t* UseHistory(std::int32_t id) { return UseRecordAtLeast(card_history::kRecordType, id, kHistorySize); }

}  // namespace

bool LoadEmployeePay(std::int32_t cardId, EmployeePay* pay) {
  *pay = EmployeePay{};
  const std::uint8_t* card = cardId > 0 ? UseRecordAtLeast(kRecordTypeCard, cardId, card::kRecordLength) : nullptr;
  if (card == nullptr) return false;
  // The values are filled in for a card of another type too; the result tells whether they are an
  // employee's, so the caller has to test it before using them.
  const bool employee = IsEmployeeCard(card);
  pay->hourly = (GetField<std::uint32_t>(card, card::kFlags) & card::kFlagHourly) != 0;
  pay->frequency = GetField<std::int16_t>(card, card::kLayout);
  pay->amount = GetField<double>(card, card::kSalary);
  pay->periodHours = GetField<double>(card, card::kPeriodHours);
  pay->account = GetField<std::int32_t>(card, card::kAccount);
  pay->residentTax = GetField<std::int32_t>(card, card::kTaxRef312);
  pay->workTax = GetField<std::int32_t>(card, card::kTaxRef308);
  // The filing statuses are 16-bit values and the two amounts doubles, hence the steps of 2 and 8.
  for (int level = 0; level < kWithholdingLevels; ++level) {
    pay->filingStatus[level] = GetField<std::int16_t>(card, card::kFilingStatus + 2 * level);
    pay->allowances[level] = GetField<double>(card, kAllowances + 8 * level);
    pay->extra[level] = GetField<double>(card, kExtra + 8 * level);
  }
  ReleaseRecord(kRecordTypeCard, cardId);
  return employee;
}

double Employee_GetAnnualSalary(std::int32_t cardId) {
  EmployeePay pay;
  if (!LoadEmployeePay(cardId, &pay)) return 0.0;
  if (!pay.hourly) return pay.amount;
  // For an hourly employee the amount is a rate, and a year's pay follows from it and the weekly
  // hours. The last argument names the basis wanted, false for a salary, as in
  // Employee_SetPayBasis.
  return ConvertHourlyAnnual(pay.amount, MonthlyToPayPeriodAmount(pay.frequency, pay.periodHours), false);
}

double PayPeriodHoursLimit(std::int16_t frequency) {
  // Indexed by the frequency, with nothing at 0. 168 is 7 days of 24 hours and 336 is twice that;
  // 52 such weeks make 8736 hours, of which 364 is a 24th and 728 a 12th.
  static constexpr double kLimits[5] = {0.0, 168.0, 336.0, 364.0, 728.0};
  // A result of 0 means that no limit is known, not that no hours are allowed; callers test for it
  // before they compare.
  return frequency >= 1 && frequency <= 4 ? kLimits[frequency] : 0.0;
}

bool Employee_StorePayValue(std::int32_t cardId, PayValue what, std::int32_t level, double value) {
  // Cleared first so that the caller can tell two false results apart: a value refused with a
  // message sets the flag, while one that equals the stored value leaves it clear.
  ProgramFailureFlag = 0;
  // The level is tested for each kind of value, so a caller storing a salary or hours, which have
  // no levels, must still pass one in range, such as 0.
  if (level < 0 || level >= kWithholdingLevels) return false;
  // Hours are never cleared, but leaving them as stored is no change.
  if (what == PayValue::kPeriodHours && value == 0.0 && Card_GetDouble(cardId, card::kPeriodHours) != 0.0) {
    ProgramFailureFlag = 1;
    return false;
  }
  // The frequency's limit is told before the update, which holds the lock.
  if (what == PayValue::kPeriodHours) {
    const std::int16_t frequency = Card_GetShort(cardId, card::kLayout);
    const double limit = PayPeriodHoursLimit(frequency);
    if (limit != 0.0 && value > limit) {
      std::string lower = FrequencyName(frequency).c_str();
      // The name goes into the message in lower case. The unsigned char parameter matters, as
      // tolower is undefined for the negative values a plain char can have.
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      AlertListStringParams(kCardMessages, kItemHoursLimit, Amount(limit, 0).c_str(), lower.c_str(), nullptr, nullptr);
      ProgramFailureFlag = 1;
      return false;
    }
  }
  if (what == PayValue::kPercentage && value > kMostPercent) {
    AlertFromStringList(kCardMessages, kItemPercentLimit);
    ProgramFailureFlag = 1;
    return false;
  }
  return ChangeEmployee(cardId, [&](std::uint8_t* card) {
    // These starting values fit a salary, and the branches below replace what differs. An hourly
    // rate uses the same offset and field and differs only in its audit name and its four
    // decimals.
    int offset = card::kSalary;
    std::int32_t field = kFieldAmount;
    AuditName name = what == PayValue::kHourlyRate ? kRate : kSalary;
    int decimals = what == PayValue::kHourlyRate ? 4 : 2;
    const bool hourly = (GetField<std::uint32_t>(card, card::kFlags) & card::kFlagHourly) != 0;
    if (what == PayValue::kSalary || what == PayValue::kHourlyRate) {
      // The field of the other basis shows a converted amount and takes
      // none: the stored amount is the basis's own.
      if (hourly != (what == PayValue::kHourlyRate)) return false;
    } else if (what == PayValue::kPeriodHours) {
      // Checked again against the frequency read inside the update.
      const double limit = PayPeriodHoursLimit(GetField<std::int16_t>(card, card::kLayout));
      // Ends without a message, since the update is open by now; the same test with the message
      // was made before it.
      if (limit != 0.0 && value > limit) return false;
      offset = card::kPeriodHours;
      field = kFieldPeriodHours;
      name = kHours;
      decimals = 3;
    } else if (what == PayValue::kPercentage) {
      offset = kPercentage400;
      field = kFieldPercentage;
      name = kPercentage;
      decimals = 4;
    } else {
      const bool allowance = what == PayValue::kAllowances;
      // For level 1 the allowance lies at 264 with field 5827, and the extra amount at 288 with
      // field 5831.
      offset = (allowance ? kAllowances : kExtra) + 8 * level;
      field = (allowance ? kFieldAllowances : kFieldExtra) + level;
      name = allowance ? kAllowance : kExtraAmount;
    }
    const double old = GetField<double>(card, offset);
    if (old == value) return false;
    PutField<double>(card, offset, value);
    MarkRecordChanged(field, cardId);
    AuditChange(cardId, name, Amount(old, decimals), Amount(value, decimals));
    return true;
  });
}

bool Employee_SetPayBasis(std::int32_t cardId, bool hourly) {
  // Two updates follow one another: the first changes the basis and the amount, the second swaps
  // the base categories. The old basis is carried from one to the other, because the card no
  // longer tells it by then.
  bool wasHourly = false;
  const bool changed = ChangeEmployee(cardId, [&](std::uint8_t* card) {
    const auto flags = GetField<std::uint32_t>(card, card::kFlags);
    wasHourly = (flags & card::kFlagHourly) != 0;
    if (wasHourly == hourly) return false;
    PutField<std::uint32_t>(card, card::kFlags, hourly ? flags | card::kFlagHourly : flags & ~card::kFlagHourly);
    MarkRecordChanged(kFieldPayBasis, cardId);
    const double old = GetField<double>(card, card::kSalary);
    // One field serves both bases, so it has to be converted together with the flag; left alone, a
    // salary of 52000 would from then on be read as an hourly rate.
    const double converted = ConvertHourlyAnnual(old, WeeklyHoursOf(card), hourly);
    if (converted != old) PutField<double>(card, card::kSalary, converted);
    MarkRecordChanged(kFieldAmount, cardId);
    AuditChange(cardId, kPayBasis, GetIndString(kPayBasisNames, wasHourly ? 2 : 1).c_str(),
                GetIndString(kPayBasisNames, hourly ? 2 : 1).c_str());
    return true;
  });
  // When the second update cannot be had the answer is still true, because the basis has been
  // stored by then.
  if (!changed || !BeginUpdate()) return changed;
  if (const std::int32_t base = BaseCategory(hourly); base != 0) StoreLink(cardId, base, true);
  // An hourly base that slips of the employee use stays linked.
  if (const std::int32_t old = BaseCategory(wasHourly);
      old != 0 && old != BaseCategory(hourly) && (hourly || !IsWageCategoryInUse(old, cardId))) {
    // Not reached when one category serves as the base of both bases, as this would undo the link
    // just made.
    StoreLink(cardId, old, false);
  }
  AnnounceLinks(cardId);
  EndUpdate();
  return true;
}

bool Employee_SetPayFrequency(std::int32_t cardId, std::int16_t frequency) {
  return ChangeEmployee(cardId, [&](std::uint8_t* card) {
    const std::int16_t old = GetField<std::int16_t>(card, card::kLayout);
    if (old == frequency) return false;
    // Hours belong to a pay period and change with its length, so they are converted while the old
    // frequency is still known. The amount is for a year or an hour and stays as it is.
    PutField<double>(card, card::kPeriodHours,
                     ConvertHoursPerPeriod(old, frequency, GetField<double>(card, card::kPeriodHours)));
    MarkRecordChanged(kFieldPeriodHours, cardId);
    PutField<std::int16_t>(card, card::kLayout, frequency);
    MarkRecordChanged(kFieldFrequency, cardId);
    AuditChange(cardId, kFrequency, FrequencyName(old).c_str(), FrequencyName(frequency).c_str());
    return true;
  });
}

std::int16_t ShownFilingStatus(std::int16_t stored, std::int32_t listKind) {
  // In list kind 3 a stored 3 is shown as 2. Employee_SetFilingStatus turns a chosen 2 back into
  // 3, so the two mappings must be changed together.
  return listKind == 3 && stored == 3 ? 2 : stored;
}

std::int32_t Employee_FilingStatusList(std::int32_t cardId, std::int32_t level) {
  return PayrollTax_GetStatusList(Card_GetEmployeeTaxRecord(cardId, level));
}

bool Employee_SetFilingStatus(std::int32_t cardId, std::int32_t level, std::int16_t status) {
  if (level < 0 || level >= kWithholdingLevels) return false;
  const std::int32_t listKind = Employee_FilingStatusList(cardId, level);
  // A list kind of 0 means there are no statuses to choose from at this level, so nothing is
  // stored.
  if (listKind == 0) return false;
  const std::int16_t stored = listKind == 3 && status == 2 ? 3 : status;
  return ChangeEmployee(cardId, [&](std::uint8_t* card) {
    const int offset = card::kFilingStatus + 2 * level;
    const std::int16_t old = GetField<std::int16_t>(card, offset);
    if (old == stored) return false;
    PutField<std::int16_t>(card, offset, stored);
    MarkRecordChanged(kFieldFilingStatus + level, cardId);
    const auto names = static_cast<std::int16_t>(kFilingStatusListBase + listKind);
    // Statuses count from 0 and the items of the list from 1. The old value is mapped to its shown
    // form first, while the new one is in that form already: in kind 3, going from a stored 3 to 0
    // names items 3 and 1.
    AuditChange(cardId, kStatus, GetIndString(names, ShownFilingStatus(old, listKind) + 1).c_str(),
                GetIndString(names, status + 1).c_str());
    return true;
  });
}

bool Employee_SetWageAccount(std::int32_t cardId, std::int32_t account) {
  const std::int32_t old = Card_GetLong(cardId, card::kAccount);
  if (old == account || Card_GetType(cardId) != card::kEmployee || !BeginUpdate()) return false;
  Card_SetAccount(cardId, account);
  // The old account was read before the store, as the card no longer tells it here.
  AuditChange(cardId, kAccount, Account_GetDisplayName(old).c_str(), Account_GetDisplayName(account).c_str());
  EndUpdate();
  return true;
}

void Employee_SetTaxDefaults(std::int32_t cardId) {
  // No update is opened here although the card and the category lists are written, so the caller
  // has to hold one.
  if (Card_GetType(cardId) != card::kEmployee) return;
  const std::int32_t companyTax = GetCompanyRecordIdA();
  const std::int32_t wages = GetLinkedAccount(kWageExpenseRole, 0);
  const bool hourly = Card_GetFlagBit1(cardId) != 0;
  // Noted before the setters below touch the card, so that the wage account goes only to an
  // employee who came without one.
  const bool hadAccount = Card_GetLong(cardId, card::kAccount) != 0;
  if (companyTax != 0 || wages != 0) StoreDefaultFrequency(cardId);
  // This reference is replaced whenever the company's state is found in the list, while the
  // employee's own state tax below is filled in only when it is empty.
  if (const std::int32_t state = companyTax != 0 ? CompanyStateTax(companyTax, kStateTaxLookup) : 0; state != 0) {
    Card_SetEmployeeStateTax(cardId, state);
  }
  // The employee's own state tax starts as the company's state too, so the
  // state's income tax is withheld from the first paycheck.
  if (companyTax != 0 && Card_GetLong(cardId, card::kTaxRef312) == 0) {
    if (const std::int32_t own = CompanyStateTax(companyTax, kResidentTaxLookup); own != 0) {
      Card_SetEmployeeTaxRef312(cardId, own);
    }
  }
  // The federal taxes apply whether or not a state is named.
  Employee_RebuildTaxCategories(cardId);
  if (wages != 0 && !hadAccount) Card_SetAccount(cardId, wages);
  // The base category of the pay basis is linked even in a company without
  // a payroll tax or wage account, as the pay lines rely on it.
  const std::int32_t base = BaseCategory(hourly);
  // An employee who already has the base category needs neither new links nor an announcement.
  if (base == 0 || Employee_HasCategory(cardId, base)) return;
  StoreLink(cardId, base, true);
  AnnounceLinks(cardId);
}

std::int32_t PayrollTax_FindByName(std::int16_t list, const char* text) {
  // The list is built first when needed, because the ids searched below are read straight from its
  // block.
  if (!IsRecordListBuilt(list)) BuildRecordList(list);
  const std::size_t length = std::strlen(text);
  std::int32_t found = 0;
  std::int32_t count = 0;
  const std::int32_t* block = RecordListBlock(list);
  for (std::int32_t i = 0; block != nullptr && i < RecordListCount(list); ++i) {
    const sys::CString name = PayrollTax_GetName(block[i]);
    // A full match, in upper or lower case, wins at once even when longer names start the same
    // way: with "Ohio" and "Ohio City" in the list, "Ohio" finds the first.
    if (strcasecmp(name.c_str(), text) == 0) return block[i];
    // An empty text would count as the beginning of each name, hence the test of the length.
    if (length != 0 && strncasecmp(name.c_str(), text, length) == 0) {
      found = block[i];
      ++count;
    }
  }
  // Two or more names with the same beginning give 0, so the caller is not handed an arbitrary one
  // of them.
  return count == 1 ? found : 0;
}

std::int32_t Card_GetEmployeeTaxRecord(std::int32_t card, std::int32_t level) {
  // Level 0, the federal tax, is the same for each employee and needs nothing from the card.
  if (level == 0) return PayrollTax_FindByCode("FED ");
  const std::int32_t tax = Card_GetLong(card, card::kTaxRef312);
  // The state and the local tax are both found through the employee's own state tax, so without it
  // neither exists.
  if (tax <= 0) return 0;
  // The state tax by the first two letters of the code; the local tax by
  // the tax's companion code.
  const std::string named = level == 1 ? std::string(PayrollTax_GetName(tax).c_str()).substr(0, 2)
                                       : std::string(PayrollTax_GetCompanionCode(tax).c_str());
  if (named.empty()) return 0;
  const char* code = named.c_str();
  const std::int32_t found = PayrollTax_FindByCode(code);
  if (level == 1 || found == 0) return found;
  const std::uint8_t* local = UseRecordAtLeast(payroll_tax::kRecordType, found, payroll_tax::kFlags + 4);
  // The two lowest bits of the flags tell the kind of tax, with 2 for a local one. A companion
  // code that leads to another kind gives 0 and not a wrong tax. The bits are read before the
  // record is released.
  const bool isLocal = local != nullptr && (GetField<std::uint16_t>(local, payroll_tax::kFlags) & 3u) == 2u;
  if (local != nullptr) ReleaseRecord(payroll_tax::kRecordType, found);
  return isLocal ? found : 0;
}

bool Employee_SetTaxReference(std::int32_t cardId, bool resident, std::int32_t tax, bool tell) {
  const int offset = resident ? card::kTaxRef312 : card::kTaxRef308;
  const int other = resident ? card::kTaxRef308 : card::kTaxRef312;
  if (!BeginUpdate()) return false;
  const std::int32_t old = Card_GetLong(cardId, offset);
  // Clearing with 0 is let through only when the other reference is 0 as well: while both are set
  // neither can be cleared, only replaced by another tax.
  const bool change = Card_GetType(cardId) == card::kEmployee && old != tax &&
                      (tax != 0 || Card_GetLong(cardId, other) == 0);
  std::int32_t created = 0;
  if (change) {
    // Only the second setter reports a category it created; for the employee's own state tax the
    // id stays 0 and no message follows.
    resident ? Card_SetEmployeeTaxRef312(cardId, tax) : static_cast<void>(Card_SetEmployeeStateTax(cardId, tax, &created));
    AuditChange(cardId, resident ? kResidentTax : kWorkTax, PayrollTax_GetName(old).c_str(), PayrollTax_GetName(tax).c_str());
    // The standard pay follows the payroll taxes.
    Employee_RebuildStandardPay(cardId);
  }
  EndUpdate();
  // The message waits until the update has ended, so the lock is not held while the user reads it.
  if (tell && created != 0) {
    AlertListStringParams(kCardMessages, kItemStateCategoryMade, PayrollCategory_GetName(created).c_str(), nullptr,
                          nullptr, nullptr);
  }
  return change;
}

std::vector<std::int32_t> Employee_GetCategories(std::int32_t card) {
  return LoadIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, card);
}

bool Employee_HasCategory(std::int32_t card, std::int32_t category) {
  const std::vector<std::int32_t> ids = Employee_GetCategories(card);
  return std::find(ids.begin(), ids.end(), category) != ids.end();
}

bool CardInfo_CheckPayrollCategory(std::int32_t card, std::int32_t category, bool link) {
  if (card <= 0 || category <= 0 || Card_GetType(card) != card::kEmployee) return false;
  // A link that is already as asked for counts as no change and gives false without a message.
  if (Employee_HasCategory(card, category) == link) return false;
  if (!link && (category == BaseCategory(false) || category == BaseCategory(true))) {
    const bool hourly = (Card_GetFlagBit1(card)) != 0;
    // Only the base category of the employee's current basis is held fast; the base of the other
    // basis goes on to the tests below.
    if (category == BaseCategory(hourly)) {
      // A refusal already raised has been told.
      if (ProgramFailureFlag == 0) AlertFromStringList(kCardMessages, hourly ? kItemHourlyBase : kItemSalariedBase);
      ProgramFailureFlag = 1;
      return false;
    }
  }
  // Like the test of the base category, this one stands before BeginUpdate, so that its message is
  // not shown with the update open.
  if (!link && IsHoursPayrollCategory(category) && IsWageCategoryInUse(category, card)) {
    if (ProgramFailureFlag == 0) AlertFromStringList(kCardMessages, kItemWageInUse);
    ProgramFailureFlag = 1;
    return false;
  }
  if (!BeginUpdate()) return false;
  StoreLink(card, category, link);
  // The employer's Medicare and social security expenses go with their taxes.
  if (const std::int32_t companion = CompanionCategory(category);
      companion != 0 && Employee_HasCategory(card, companion) != link) {
    // The companion is linked or unlinked the same way as its tax, and left alone when it already
    // is in that state.
    StoreLink(card, companion, link);
  }
  // Standard pay already set up follows the categories the employee has.
  if (Card_GetStandardPayChain(card) != 0) RebuildStandardPayOfLinks(card);
  // Comes last, when the links and any rebuilt standard pay are stored, so the lists are told of
  // the finished state.
  AnnounceLinks(card);
  EndUpdate();
  return true;
}

void AddCategoryToEmployee(std::int32_t card, std::int32_t category) {
  // The caller must hold the update. In contrast to CardInfo_CheckPayrollCategory, the companion
  // category and the standard pay are not touched here.
  if (card <= 0 || category <= 0 || Employee_HasCategory(card, category)) return;
  StoreLink(card, category, true);
  AnnounceLinks(card);
}

void RemoveCategoryFromEmployee(std::int32_t card, std::int32_t category) {
  // Runs inside the caller's update as well, and makes no test for the base category or for a
  // category in use; a caller that needs those goes through CardInfo_CheckPayrollCategory.
  if (card <= 0 || category <= 0 || !Employee_HasCategory(card, category)) return;
  StoreLink(card, category, false);
  AnnounceLinks(card);
}

void Employee_RemoveFromCategoryLists77(std::int32_t card) {
  if (card <= 0) return;
  // The employee's own list tells which category lists hold the card, so it has to be read before
  // it is emptied at the end.
  const std::vector<std::int32_t> mine = Employee_GetCategories(card);
  if (mine.empty()) return;
  for (std::int32_t category : mine) {
    std::vector<std::int32_t> theirs =
        LoadIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, category);
    RemoveId(&theirs, card);
    StoreIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, category, theirs);
  }
  StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, card, {});
}

double CardHistoryAmount(std::int32_t card, std::int16_t year, std::int32_t month) {
  // A month outside 0 to 11 and a year without a record both give 0.0, so a missing record and a
  // stored zero read alike.
  const std::int32_t id = month >= 0 && month < 12 ? FindCardHistory(card, year) : 0;
  const std::uint8_t* r = id != 0 ? UseHistory(id) : nullptr;
  if (r == nullptr) return 0.0;
  const double amount = GetField<double>(r, kHistoryMonths + 8 * month);
  ReleaseRecord(card_history::kRecordType, id);
  return amount;
}

bool SetCardHistoryAmount(std::int32_t card, std::int16_t year, std::int32_t month, double amount) {
  // Because a missing record reads as zero, storing 0 for a year without one ends here and creates
  // no record.
  if (card <= 0 || month < 0 || month >= 12 || CardHistoryAmount(card, year, month) == amount) return false;
  if (!BeginUpdate()) return false;
  const std::int32_t id = FindOrCreateCardHistory(card, year);
  std::uint8_t* r = id != 0 ? UseHistory(id) : nullptr;
  if (r != nullptr) {
    PutField<double>(r, kHistoryMonths + 8 * month, amount);
    MarkRecordChanged(kHistoryMonthField + month, id);
    ReleaseRecord(card_history::kRecordType, id);
    // Called after the release, as it takes the record itself and may delete it. Setting a year's
    // last amount back to 0 thus removes the record.
    DeleteCardHistoryIfEmpty(id);
  }
  EndUpdate();
  // The pointer is only compared here and must not be read through: the record is released and may
  // be deleted.
  return r != nullptr;
}

void DeleteCardHistoryIfEmpty(std::int32_t history) {
  const std::uint8_t* r = history > 0 ? UseHistory(history) : nullptr;
  if (r == nullptr) return;
  bool empty = true;
  // Thirteen amounts are tested, one more than the twelve months SetCardHistoryAmount can reach,
  // so a value in the last place also keeps the record.
  for (int m = 0; m < 13; ++m) empty = empty && GetField<double>(r, kHistoryMonths + 8 * m) == 0.0;
  // Read before the release, since the card is marked as changed after its history record is gone.
  const std::int32_t card = GetField<std::int32_t>(r, 16);
  ReleaseRecord(card_history::kRecordType, history);
  if (!empty) return;
  DeleteRecord(card_history::kRecordType, history);
  for (std::int32_t field : kCardHistoryFields) MarkRecordChanged(field, card);
}

double PayHistoryAmount(std::int32_t history, std::int32_t period) {
  if (history <= 0 || period < 0 || period > kPayHistoryYear) return 0.0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, history, payroll_history::kSize);
  if (r == nullptr) return 0.0;
  const int decimals = GetField<std::int16_t>(r, payroll_history::kSelector) == 1 ? 3 : 2;
  // A period from 0 to 11 is a single month, so first and last are the same; quarters and the year
  // widen the range below.
  int first = period, last = period;
  if (period >= 12 && period < kPayHistoryYear) {
    // Period 13 is the second quarter: 3 x (13 - 12) is 3, so months 3 to 5 are added up.
    first = 3 * (period - 12);
    last = first + 2;
  } else if (period == kPayHistoryYear) {
    first = 0;
    last = 11;
  }
  double sum = 0.0;
  for (int m = first; m <= last; ++m) {
    // Rounding after each month keeps binary remainders from adding up over a quarter or a year.
    sum = RoundToDecimals(decimals, sum + GetField<double>(r, payroll_history::kMonthly + 8 * m));
  }
  ReleaseRecord(kRecordTypePayrollHistory, history);
  return sum;
}
