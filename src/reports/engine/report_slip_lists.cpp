// The employee-by-employee lists of the time-billing reports
// (report_slip_lists.h).
#include "reports/engine/report_slip_lists.h"

#include <cstring>
#include <vector>

#include "core/resource_files.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_selection_tests.h"
#include "reports/engine/report_list_filters.h"
#include "reports/fields/report_request.h"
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

}  // namespace

void RegisterReportSlipLists() {
  SetRecordListCase(kEmployeeRecurringList, AppendEmployeeRecurringChains);
  SetRecordListCase(kEmployeePaidSlipsList, AppendEmployeeSlips);
  SetRecordListCase(kEmployeeTimesheetSlipsList, AppendEmployeeTimesheetSlips);
}
