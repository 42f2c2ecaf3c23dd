// The payroll reports' journal line lists (report_payroll_line_lists.h).
#include "reports/engine/report_payroll_line_lists.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "data/key_walks.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "objects/fiscal_periods.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "objects/report_selection_tests.h"
#include "reports/engine/report_list_filters.h"
#include "reports/fields/accrual_line_groups.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "trade/payment_application.h"

namespace {

constexpr std::int16_t kPayrollJournal = 3;
constexpr std::int16_t kPayEmployeeKind = 113;
constexpr std::int16_t kPayLiabilitiesKind = 232;
constexpr std::int16_t kLiabilityAdjustmentKind = 98;
constexpr std::uint32_t kCategoryLineFlag = journal::kFlagI;
constexpr int kLineCard = journal::kPaymentMethod;  // the card a liability line is for
constexpr int kStatusGroup = journal::kPaymentStatus;
constexpr int kEmployeeValue = card::kPaymentMethod;

const ReportRequest& Request() { return CurrentReportRequest; }

struct PayLine {
  std::int32_t id;
  std::int16_t kind;
  std::uint32_t flags;
  std::int32_t employee;
  std::int32_t category;
  std::int16_t typeCode;
  std::int32_t card;
  std::int16_t statusGroup;
};

PayLine ReadLine(std::int32_t id) {
  const RecordImage line(kRecordTypeJournal, id);
  const std::int32_t category = line.Get<std::int32_t>(journal::kPayrollCategory);
  return {id,
          line.Get<std::int16_t>(journal::kSecondKind),
          line.Get<std::uint32_t>(journal::kFlags),
          line.Get<std::int32_t>(journal::kCard),
          category,
          PayrollCategory_GetTypeCode(category),
          line.Get<std::int32_t>(kLineCard),
          line.Get<std::int16_t>(kStatusGroup)};
}

// The payroll lines of the report's range, the latest first.
std::vector<PayLine> LatestFirst() {
  std::vector<std::int32_t> ids = JournalLinesInReportRange(kPayrollJournal);
  std::reverse(ids.begin(), ids.end());
  std::vector<PayLine> lines;
  lines.reserve(ids.size());
  for (std::int32_t id : ids) lines.push_back(ReadLine(id));
  return lines;
}

bool IsPaycheckLine(const PayLine& l) {
  return l.kind == kPayEmployeeKind && (l.flags & kCategoryLineFlag) != 0 && l.employee > 0;
}

bool IsContributionLine(const PayLine& l) {
  return IsPaycheckLine(l) && l.typeCode == payroll_category::kContributions;
}

bool IsLiabilityLine(const PayLine& l) {
  if (l.kind == kLiabilityAdjustmentKind) return !IsKindRestricted(l.kind) && l.card != 0;
  if (l.kind == kPayLiabilitiesKind) return !IsKindRestricted(l.kind) && l.typeCode == payroll_category::kContributions;
  return false;
}

std::int32_t EmployeeValue(std::int32_t employee) {
  return RecordImage(kRecordTypeCard, employee).Get<std::int32_t>(kEmployeeValue);
}

void BuildContributionLinesByValue(std::int16_t n) {
  for (const PayLine& l : LatestFirst()) {
    if (IsContributionLine(l) && SlotAccepts(0, EmployeeValue(l.employee))) AppendToRecordList(n, l.id);
  }
}

void BuildContributionLinesByEmployee(std::int16_t n) {
  for (const PayLine& l : LatestFirst()) {
    if (IsContributionLine(l) && SlotAccepts(0, l.employee)) AppendToRecordList(n, l.id);
  }
}

void BuildContributionLinesByCategory(std::int16_t n) {
  for (const PayLine& l : LatestFirst()) {
    if (IsContributionLine(l) && SlotAccepts(0, l.category)) AppendToRecordList(n, l.id);
  }
}

void BuildLiabilityLines(std::int16_t n) {
  const bool cardsChosen = !Request().filterSlots[0].empty();
  for (const PayLine& l : LatestFirst()) {
    if (!IsLiabilityLine(l)) continue;
    if (cardsChosen && (l.card == 0 || !SlotAccepts(0, l.card))) continue;
    AppendToRecordList(n, l.id);
  }
}

// Slot 0 takes the card of the line's transaction.
void BuildLiabilityLinesByTransactionCard(std::int16_t n) {
  for (const PayLine& l : LatestFirst()) {
    if (IsLiabilityLine(l) && SlotAccepts(0, JournalLine_GetCardId(l.id))) AppendToRecordList(n, l.id);
  }
}

bool StatusGroupChosen(std::int16_t group, std::int32_t option) {
  switch (option) {
    case 0: return true;
    case 1: return group == 2;
    case 2: return group == 0 || group == 1;
    default: return false;
  }
}

void BuildPayLinesOfCategoryType(std::int16_t n) {
  if (IsKindRestricted(kPayLiabilitiesKind)) return;
  const std::int16_t wanted = PayLineTypeOfChoice(Request().reportChoice2);
  for (const PayLine& l : LatestFirst()) {
    if (IsPaycheckLine(l) && StatusGroupChosen(l.statusGroup, Request().yearChoice) && l.typeCode == wanted &&
        SlotAccepts(0, l.category)) {
      AppendToRecordList(n, l.id);
    }
  }
}

// The type codes the second choice word picks for list 463.
std::vector<std::int16_t> LiabilityTypesOfChoice(std::int32_t choice) {
  switch (choice) {
    case 1: return {payroll_category::kDeductions};
    case 2: return {payroll_category::kExpenses};
    case 3: case 4: return {payroll_category::kTaxes};
    default:
      return {payroll_category::kDeductions, payroll_category::kExpenses, payroll_category::kContributions,
              payroll_category::kTaxes};
  }
}

void BuildLiabilityPaymentLines(std::int16_t n) {
  if (IsKindRestricted(kPayLiabilitiesKind)) return;
  const std::vector<std::int16_t> types = LiabilityTypesOfChoice(Request().reportChoice2);
  for (const PayLine& l : LatestFirst()) {
    if (l.kind == kPayLiabilitiesKind && l.employee != 0 &&
        std::find(types.begin(), types.end(), l.typeCode) != types.end()) {
      AppendToRecordList(n, l.id);
    }
  }
  SortListBy({25948, 12641, 25673, 25207}, kRecordTypeJournal);
}

constexpr std::int16_t kLinesByCard = 6;
constexpr std::int16_t kCardsOfKind = 4;
constexpr std::int16_t kEmployeeKind = 17;
// The bit of a category's flag word that makes it keep a balance.
constexpr std::uint32_t kKeepsBalanceBit = 1u << 15;

struct GroupLine {
  std::int32_t id;
  std::int32_t category;
  DayNumber day;
  std::int32_t set;
};

bool KeepsBalance(std::int32_t category) { return (PayrollCategory_GetFlags(category) & kKeepsBalanceBit) != 0; }

// Whether a paycheck's line belongs in the groups: wages not on a category
// line, accruals keeping a balance, contributions keeping one unless a
// counted mode's category line, expenses keeping one on a category line,
// every other kind.
bool JoinsGroups(std::int32_t category, std::uint32_t flags) {
  const bool categoryLine = (flags & kCategoryLineFlag) != 0;
  switch (PayrollCategory_GetTypeCode(category)) {
    case payroll_category::kWages: return !categoryLine;
    case payroll_category::kAccruals: return KeepsBalance(category);
    case payroll_category::kContributions:
      return KeepsBalance(category) && !(categoryLine && PayrollModeIsCounted(PayrollCategory_GetModeBits(category)));
    case payroll_category::kExpenses: return categoryLine && KeepsBalance(category);
    default: return true;
  }
}

std::vector<std::int32_t> GroupEmployees() {
  if (!Request().filterSlots[0].empty()) return Request().filterSlots[0];
  const std::int16_t kind = kEmployeeKind;
  return RecordIdsUnder(kRecordTypeCard, kCardsOfKind, &kind, 2);
}

// The native keys of the journal's card index lead with the line's balance
// card, then its year and period (16 bits each), date and journal class.
constexpr int kCardKeyDate = 8;
constexpr int kCardKeyClass = 12;

// The journal lines whose keys of the index start with the 32-bit value
// and pass keep, in index order: found from the keys alone (with their
// native bytes), reading no line.
template <typename Keep>
std::vector<std::int32_t> JournalLinesByKey(std::int16_t index, std::int32_t value, Keep keep) {
  constexpr std::int16_t flags = kKeyPrefixNative | kKeyResultNative;
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&value);
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  std::int32_t id = 0;
  std::vector<std::int32_t> ids;
  for (std::int32_t found = FindByKey(kRecordTypeJournal, index, flags, prefix, 4, kRelationEqual, key, &length, &id);
       found != 0;
       found = FindNextKeyMatch(kRecordTypeJournal, index, flags, prefix, 4, kRelationEqual, key, &length, &id)) {
    length = kKeyBufferSize;
    if (id > 0 && keep(key)) ids.push_back(id);
  }
  return ids;
}

void ReadLinesAhead(const std::vector<std::int32_t>& ids) {
  ReadRecordsAhead(kRecordTypeJournal, ids.data(), static_cast<std::int32_t>(ids.size()));
}

// The payroll journal's lines whose balance card is the employee, dated
// first to last, told from their card index keys.
std::vector<std::int32_t> BalanceCardLinesIn(std::int32_t employee, DayNumber first, DayNumber last) {
  return JournalLinesByKey(kLinesByCard, employee, [first, last](const std::uint8_t* key) {
    DayNumber day = 0;
    std::int16_t journalClass = 0;
    std::memcpy(&day, key + kCardKeyDate, sizeof day);
    std::memcpy(&journalClass, key + kCardKeyClass, sizeof journalClass);
    return journalClass == kPayrollJournal && day >= first && day <= last;
  });
}

// The lines of the transaction.
std::vector<std::int32_t> SetLines(std::int32_t set) {
  return JournalLinesByKey(journal::kIndexSet, set, [](const std::uint8_t*) { return true; });
}

// The employee's paychecks dated first to last, each once, in date order
// (a paycheck's first line carries the employee as its balance card): the
// lines of each that join the groups. The lines are found from the keys,
// and only the range's read: its payment lines in one go, then every line
// of its paychecks in another.
std::vector<std::vector<GroupLine>> EmployeePaychecks(std::int32_t employee, DayNumber first, DayNumber last) {
  std::vector<std::int32_t> sets;
  const std::vector<std::int32_t> payments = BalanceCardLinesIn(employee, first, last);
  ReadLinesAhead(payments);
  for (std::int32_t id : payments) {
    const RecordImage line(kRecordTypeJournal, id);
    const DayNumber day = line.Get<DayNumber>(journal::kDate);
    const std::int32_t set = line.Get<std::int32_t>(journal::kSetId);
    if (line.Get<std::int16_t>(journal::kJournalClass) != kPayrollJournal || line.IdAt(journal::kBalanceCard) != employee ||
        line.Get<std::int16_t>(journal::kSecondKind) != kPayEmployeeKind || day < first || day > last ||
        std::find(sets.begin(), sets.end(), set) != sets.end()) {
      continue;
    }
    sets.push_back(set);
  }
  std::vector<std::vector<std::int32_t>> linesOfSets;
  std::vector<std::int32_t> all;
  for (std::int32_t set : sets) {
    linesOfSets.push_back(SetLines(set));
    all.insert(all.end(), linesOfSets.back().begin(), linesOfSets.back().end());
  }
  ReadLinesAhead(all);
  std::vector<std::vector<GroupLine>> paychecks;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    std::vector<GroupLine>& lines = paychecks.emplace_back();
    for (std::int32_t id : linesOfSets[i]) {
      const RecordImage line(kRecordTypeJournal, id);
      const std::int32_t category = line.IdAt(journal::kPayrollCategory);
      if (JoinsGroups(category, line.Get<std::uint32_t>(journal::kFlags)))
        lines.push_back({id, category, line.Get<DayNumber>(journal::kDate), sets[i]});
    }
  }
  return paychecks;
}

// One line a category: a paycheck's line joins while the categories kept
// when the paycheck was reached hold none of its category, a line of the
// year taking the place of one before it.
void KeepOneLineACategory(const std::vector<GroupLine>& paycheck, DayNumber yearStart, std::vector<GroupLine>* kept) {
  std::size_t held = kept->size();
  for (const GroupLine& g : paycheck) {
    bool remains = false;
    for (std::size_t i = 0; i < held;) {
      const GroupLine& k = (*kept)[i];
      if (k.category == g.category && k.day < yearStart && g.day >= yearStart) {
        kept->erase(kept->begin() + static_cast<std::ptrdiff_t>(i));
        --held;
        continue;
      }
      remains = remains || k.category == g.category;
      ++i;
    }
    if (!remains) kept->push_back(g);
  }
}

void AppendGroup(std::int16_t n, const AccrualLineGroup& group) {
  AppendToRecordList(n, group.line);
  AccrualLineGroups_Append(group);
}

// The lines of the dates in order, each carrying its category's group; on
// each new paycheck of the year, the paycheck before carries the kept
// categories it did not meet that were kept before the new one's date.
void AppendEmployeeGroups(std::int16_t n, const std::vector<GroupLine>& taken, const std::vector<GroupLine>& kept,
                          DayNumber yearStart) {
  std::vector<bool> met(kept.size(), false);
  std::int32_t set = 0;
  const auto carryUnmet = [&](const GroupLine& carrier, DayNumber before) {
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (!met[i] && kept[i].day >= yearStart && kept[i].day < before) AppendGroup(n, {carrier.id, kept[i].id, set});
    }
  };
  for (std::size_t t = 0; t < taken.size(); ++t) {
    const GroupLine& g = taken[t];
    if (g.set != set) {
      if (set != 0 && g.day >= yearStart && !kept.empty()) carryUnmet(taken[t - 1], g.day);
      if (set != 0) std::fill(met.begin(), met.end(), false);
      set = g.set;
    }
    const auto own = std::find_if(kept.begin(), kept.end(), [&](const GroupLine& k) { return k.category == g.category; });
    if (own == kept.end()) continue;
    met[static_cast<std::size_t>(own - kept.begin())] = true;
    AppendGroup(n, {g.id, g.id, g.set});
  }
  if (!taken.empty() && taken.back().day >= yearStart) carryUnmet(taken.back(), taken.back().day);
}

void BuildAccrualLineGroups(std::int16_t n) {
  AccrualLineGroups_Free();
  if (IsKindRestricted(kPayEmployeeKind)) return;
  const DayNumber yearStart = JanuaryFirstOfYear(true);
  const DayNumber first = std::min(Request().fromDate, yearStart);
  for (std::int32_t employee : GroupEmployees()) {
    if (!CardMatchesCustomLists(employee, Request().customListEntries)) continue;
    std::vector<GroupLine> taken, kept;
    for (const std::vector<GroupLine>& paycheck : EmployeePaychecks(employee, first, Request().toDate)) {
      if (!paycheck.empty() && paycheck.front().day >= Request().fromDate) {
        taken.insert(taken.end(), paycheck.begin(), paycheck.end());
      }
      KeepOneLineACategory(paycheck, yearStart, &kept);
    }
    AppendEmployeeGroups(n, taken, kept, yearStart);
  }
}

}  // namespace

std::int16_t PayLineTypeOfChoice(std::int32_t choice) {
  switch (choice) {
    case 0: return payroll_category::kDeductions;
    case 1: return payroll_category::kExpenses;
    case 2: case 4: return payroll_category::kTaxes;
    case 3: return payroll_category::kContributions;
    default: return 0;
  }
}

void RegisterReportPayrollLineLists() {
  SetRecordListCase(kContributionLinesByValueList, BuildContributionLinesByValue);
  SetRecordListCase(kPayrollLiabilityLinesList, BuildLiabilityLines);
  SetRecordListCase(kLiabilityLinesByTransactionCardList, BuildLiabilityLinesByTransactionCard);
  SetRecordListCase(kContributionLinesByEmployeeList, BuildContributionLinesByEmployee);
  SetRecordListCase(kContributionLinesByCategoryList, BuildContributionLinesByCategory);
  SetRecordListCase(kPayLinesOfCategoryTypeList, BuildPayLinesOfCategoryType);
  SetRecordListCase(kLiabilityPaymentLinesList, BuildLiabilityPaymentLines);
  SetRecordListCase(kAccrualLineGroupsList, BuildAccrualLineGroups);
}
