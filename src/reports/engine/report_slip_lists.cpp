// The employee-by-employee lists of the time-billing reports
// (report_slip_lists.h).
#include "reports/engine/report_slip_lists.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/resource_files.h"
#include "core/rounding.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_selection_tests.h"
#include "reports/engine/report_list_filters.h"
#include "reports/fields/report_request.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"

namespace {

constexpr std::int16_t kCardsByKindName = 4;
constexpr int kCardRecurringHead = 416;
constexpr std::int16_t kRecordTypeRecurringTransaction = 8;
constexpr std::int16_t kRecurringByChain = 2;
constexpr int kRecurringChain = 52;
constexpr std::uint32_t kPaidState = 3;

const ReportRequest& Request() { return CurrentReportRequest; }

struct EmployeeFacts {
  std::int16_t kind = 0;
  std::int16_t frequency = 0;
  std::int32_t recurringHead = 0;
};

EmployeeFacts ReadEmployee(std::int32_t card) {
  const std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, card, kCardRecurringHead + 4);
  if (c == nullptr) return {};
  const EmployeeFacts facts{GetField<std::int16_t>(c, card::kType), GetField<std::int16_t>(c, card::kLayout),
                            GetField<std::int32_t>(c, kCardRecurringHead)};
  ReleaseRecord(kRecordTypeCard, card);
  return facts;
}

std::vector<std::int32_t> ChosenEmployees(bool byFrequency) {
  const ReportRequest& r = Request();
  std::vector<std::int32_t> cards = r.filterSlots[0];
  if (cards.empty()) cards = RecordIdsUnder(kRecordTypeCard, kCardsByKindName, &kKindEmployeeCard, 2);
  std::vector<std::int32_t> taken;
  for (const std::int32_t card : cards) {
    const EmployeeFacts facts = ReadEmployee(card);
    if (facts.kind != kKindEmployeeCard || !CardMatchesCustomLists(card, r.customListEntries)) continue;
    if (byFrequency && r.reportMode != 0 && r.reportMode != facts.frequency) continue;
    taken.push_back(card);
  }
  return taken;
}

// The payroll states the second choice keeps; state 3 never.
bool StateChosen(std::uint32_t state, bool withTaken) {
  if (state == kPaidState) return false;
  switch (Request().yearChoice) {
    case 1: return state == 0;
    case 2: return state == 1 || (withTaken && state == 2);
    default: return true;
  }
}

bool SlipChosen(std::int32_t slip, bool withTaken) {
  const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
  if (s == nullptr) return false;
  const DayNumber date = GetField<DayNumber>(s, activity_slip::kDate);
  const bool chosen = GetField<std::int32_t>(s, activity_slip::kPayrollCategory) != 0 &&
                      StateChosen(GetField<std::uint32_t>(s, activity_slip::kPayrollFlags) & activity_slip::kPayrollStatusMask,
                                  withTaken) &&
                      date >= Request().fromDate && date <= Request().toDate;
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  return chosen;
}

// The employee's slips of the kind on index 5 (kind, card, date).
std::vector<std::int32_t> SlipsOfKind(std::int16_t kind, std::int32_t card) {
  std::uint8_t key[6];
  std::memcpy(key, &kind, 2);
  std::memcpy(key + 2, &card, 4);
  return RecordIdsUnder(kRecordTypeActivitySlip, activity_slip::kIndexKindEmployee, key, 6);
}

void AppendEmployeeSlips(std::int16_t n) {
  for (const std::int32_t card : ChosenEmployees(true)) {
    for (const std::int32_t slip : SlipsOfKind(activity_slip::kKindSlip, card)) {
      if (SlipChosen(slip, false)) AppendToRecordList(n, slip);
    }
  }
}

void AppendEmployeeTimesheetSlips(std::int16_t n) {
  for (const std::int32_t card : ChosenEmployees(true)) {
    for (const std::int16_t kind : {activity_slip::kKindSlip, activity_slip::kKindTimesheetEntry}) {
      for (const std::int32_t slip : SlipsOfKind(kind, card)) {
        if (SlipChosen(slip, true)) AppendToRecordList(n, slip);
      }
    }
  }
  if ((InstalledFilesCode() & kInstalledTimeBillingFile) != 0) {
    SortListBy({16809, 16817, 27104, 16821, 26331, 27224, 6954, 16801, 16827}, kRecordTypeActivitySlip);
  } else {
    SortListBy({16809, 16817, 27104, 6954, 16801, 16827}, kRecordTypeActivitySlip);
  }
}

std::int32_t ChainValue(std::int32_t recurring) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeRecurringTransaction, recurring, kRecurringChain + 4);
  if (r == nullptr) return 0;
  const std::int32_t value = GetField<std::int32_t>(r, kRecurringChain);
  ReleaseRecord(kRecordTypeRecurringTransaction, recurring);
  return value;
}

void AppendEmployeeRecurringChains(std::int16_t n) {
  for (const std::int32_t card : ChosenEmployees(false)) {
    const std::int32_t head = ReadEmployee(card).recurringHead;
    if (head == 0) continue;
    AppendToRecordList(n, head);
    const std::vector<std::int32_t> order = RecordIdsUnder(kRecordTypeRecurringTransaction, kRecurringByChain, nullptr, 0);
    std::size_t at = 0;
    while (at < order.size() && order[at] != head) ++at;
    std::int32_t previous = ChainValue(head);
    for (++at; at < order.size(); ++at) {
      const std::int32_t value = ChainValue(order[at]);
      if (value != previous) break;
      AppendToRecordList(n, order[at]);
      previous = value;
    }
  }
}

// --- Slip by slip -------------------------------------------------------------

constexpr std::int16_t kSlipsByCustomerIndex = 6;
constexpr std::int16_t kSlipsByEmployeeIndex = 7;
constexpr std::int16_t kSlipsByJobIndex = 16;

struct SlipFacts {
  std::int16_t kind = 0;
  std::int32_t employee = 0, customer = 0, activity = 0, job = 0, notes = 0;
  DayNumber date = 0;
  std::int16_t billed = 0;
  double units = 0, rate = 0, unitsLeft = 0;
  std::string reference;
};

bool ReadSlip(std::int32_t slip, SlipFacts* f) {
  const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
  if (s == nullptr) return false;
  f->kind = GetField<std::int16_t>(s, kRecordKindOffset);
  f->employee = GetField<std::int32_t>(s, activity_slip::kEmployee);
  f->customer = GetField<std::int32_t>(s, activity_slip::kCard);
  f->activity = GetField<std::int32_t>(s, activity_slip::kActivity);
  f->job = GetField<std::int32_t>(s, activity_slip::kJob);
  f->notes = GetField<std::int32_t>(s, activity_slip::kNotes);
  f->date = GetField<DayNumber>(s, activity_slip::kDate);
  f->billed = GetField<std::int16_t>(s, activity_slip::kStatus);
  f->units = GetField<double>(s, activity_slip::kUnits);
  f->rate = GetField<double>(s, activity_slip::kRate);
  f->unitsLeft = ActivitySlip_LeftToBill(s).units;
  const char* id = reinterpret_cast<const char*>(s + activity_slip::kSlipId);
  f->reference.assign(id, strnlen(id, activity_slip::kSlipIdLength));
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  return true;
}

// The activity's word of the choice (hourly) or the option (chargeable):
// 0 takes every activity, 1 those with it set, 2 those with it clear. An
// activity that cannot be read suits neither.
bool ActivitySuits(std::int32_t activity, bool byOption) {
  const std::uint8_t* a = activity != 0 ? UseRecordAtLeast(kRecordTypeItem, activity, activity::kSize) : nullptr;
  if (a == nullptr) return false;
  const bool set = GetField<std::int16_t>(a, byOption ? activity::kChargeable : activity::kHourly) != 0;
  ReleaseRecord(kRecordTypeItem, activity);
  switch (byOption ? Request().yearChoice : Request().reportMode) {
    case 0: return true;
    case 1: return set;
    case 2: return !set;
    default: return false;
  }
}

bool BilledChosen(std::int16_t billed) {
  switch (Request().yearChoice) {
    case 0: return true;
    case 1: return billed == activity_slip::kStatusToBill;
    case 2: return billed == activity_slip::kStatusBilled;
    default: return false;
  }
}

bool NotesHoldMemo(std::int32_t notes) {
  std::string memo = Request().filterMemo;
  if (memo.empty()) return true;
  std::string text = notes != 0 ? std::string(GetType2Text(1, notes).c_str()) : std::string();
  for (std::string* t : {&memo, &text}) {
    for (char& c : *t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text.find(memo) != std::string::npos;
}

bool SlipPassesReportFilters(const SlipFacts& f) {
  const ReportRequest& r = Request();
  if (!InReportDateRange(f.date, false)) return false;
  if ((r.rangeFromText[0] != '\0' || r.rangeToText[0] != '\0') &&
      !IsTextInRange(f.reference.c_str(), r.rangeFromText, r.rangeToText, true)) {
    return false;
  }
  const double amount = RoundToDecimals(2, f.units * f.rate);
  if ((r.rangeFromAmount != 0 && amount < r.rangeFromAmount) || (r.rangeToAmount != 0 && amount > r.rangeToAmount)) {
    return false;
  }
  return SlotAccepts(4, f.job) && NotesHoldMemo(f.notes);
}

bool CardHasReportIdentifiers(std::int32_t card) { return CardHasIdentifiers(Request().rangeCode.data(), card); }

bool AnyCustomListChosen() {
  const std::int32_t* entries = Request().customListEntries;
  return entries[0] != 0 || entries[1] != 0 || entries[2] != 0;
}

bool SlipChosenFor(std::int16_t n, const SlipFacts& f) {
  switch (n) {
    case kSlipsByActivityList:
      return ItemChosen(f.activity) && ActivitySuits(f.activity, false) && BilledChosen(f.billed) &&
             SlipPassesReportFilters(f);
    case kSlipsByEmployeeList:
      return SlotAccepts(0, f.employee) && ActivitySuits(f.activity, false) && BilledChosen(f.billed) &&
             SlipPassesReportFilters(f);
    case kSlipsByCustomerList:
      return SlotAccepts(0, f.customer) && SlipPassesReportFilters(f) &&
             (!AnyCustomListChosen() || CardMatchesCustomLists(f.customer, Request().customListEntries)) &&
             ActivitySuits(f.activity, false) && BilledChosen(f.billed);
    case kSlipsOfChosenActivitiesList:
      return SlotAccepts(0, f.employee) && SlipPassesReportFilters(f) && ActivitySuits(f.activity, false) &&
             ActivitySuits(f.activity, true) && CardHasReportIdentifiers(f.employee);
    case kHourlySlipsList:
      return IsHourlyActivity(f.activity) && SlotAccepts(0, f.employee) && SlipPassesReportFilters(f) &&
             CardHasReportIdentifiers(f.employee);
    case kSlipsLeftToBillList:
      return f.unitsLeft != 0 && IsChargeableActivity(f.activity) && SlotAccepts(0, f.employee) &&
             SlipPassesReportFilters(f) && ActivitySuits(f.activity, false) && CardHasReportIdentifiers(f.employee);
    case kSlipsByJobList:
      return SlotAccepts(4, f.job) && ActivitySuits(f.activity, false) && BilledChosen(f.billed) &&
             InReportDateRange(f.date, false);
    default: return false;
  }
}

std::vector<std::int32_t> SlipsWalked(std::int16_t n) {
  switch (n) {
    case kSlipsByActivityList: return RecordIdsUnder(kRecordTypeActivitySlip, activity_slip::kIndexActivity, nullptr, 0);
    case kSlipsByEmployeeList: return RecordIdsUnder(kRecordTypeActivitySlip, kSlipsByEmployeeIndex, nullptr, 0);
    case kSlipsByCustomerList: return RecordIdsUnder(kRecordTypeActivitySlip, kSlipsByCustomerIndex, nullptr, 0);
    case kSlipsByJobList: return RecordIdsUnder(kRecordTypeActivitySlip, kSlipsByJobIndex, nullptr, 0);
    default:
      return RecordIdsUnder(kRecordTypeActivitySlip, activity_slip::kIndexKindEmployee, &activity_slip::kKindSlip, 2);
  }
}

void BuildSlipList(std::int16_t n) {
  for (const std::int32_t slip : SlipsWalked(n)) {
    SlipFacts f;
    if (ReadSlip(slip, &f) && SlipChosenFor(n, f)) AppendToRecordList(n, slip);
  }
}

}  // namespace

void RegisterReportSlipLists() {
  for (const std::int16_t n : {kSlipsByActivityList, kSlipsByEmployeeList, kSlipsByCustomerList,
                               kSlipsOfChosenActivitiesList, kHourlySlipsList, kSlipsLeftToBillList, kSlipsByJobList}) {
    SetRecordListCase(n, BuildSlipList);
  }
  SetRecordListCase(kEmployeeRecurringList, AppendEmployeeRecurringChains);
  SetRecordListCase(kEmployeePaidSlipsList, AppendEmployeeSlips);
  SetRecordListCase(kEmployeeTimesheetSlipsList, AppendEmployeeTimesheetSlips);
}
