// The receivables and payables analysis's figures (aging_analysis.h).
#include "analysis/aging_analysis.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/record_list_documents.h"
#include "objects/sale_purchase_records.h"
#include "objects/shared_operations.h"
#include "objects/transaction_currency.h"

namespace {

constexpr std::int16_t kDocumentsBySideStatus = 3;  // side kind, status
constexpr std::int16_t kDocumentsByCardStatus = 4;  // card, status
constexpr int kDocumentSideKind = 12;
constexpr std::int16_t kFirstOpenStatus = 2;
constexpr std::int16_t kLastOpenStatus = 3;
constexpr std::int16_t kClosedStatus = 4;
constexpr std::int16_t kSideTexts[2] = {1250, 1350};
constexpr std::int16_t kNotDueItem = 13;
constexpr std::int16_t kFirstFixedTitle = 14;
constexpr std::int16_t kFirstMonthItem = 19;  // January
constexpr std::int16_t kBeforeItem = 31;
constexpr std::int32_t kMonths = 12;

AgingSideState sides[2];

std::int16_t SideKind(std::int32_t side) { return side == 0 ? kSideSale : kSidePurchase; }

struct Document {
  bool found = false;
  std::int16_t status = 0;
  DayNumber date = 0;
  double balanceDue = 0;
  std::int32_t terms = 0;
  std::int32_t currency = 0;
};

Document ReadDocument(std::int32_t id) {
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize) : nullptr;
  if (r == nullptr) return {};
  Document d;
  d.found = true;
  d.status = GetField<std::int16_t>(r, sale::kStatus);
  d.date = GetField<DayNumber>(r, sale::kDate);
  d.balanceDue = GetField<double>(r, sale::kBalanceDue);
  d.terms = GetField<std::int32_t>(r, sale::kTerms);
  d.currency = GetField<std::int32_t>(r, sale::kCurrencyRecord);
  ReleaseRecord(kRecordTypeDocument, id);
  return d;
}

std::int32_t DaysToDueOf(const Document& d) {
  const std::uint8_t* t = d.terms > 0 ? UseRecordAtLeast(terms::kRecordType, d.terms, terms::kSize) : nullptr;
  if (t == nullptr) return 0;
  const auto kind = GetField<std::int16_t>(t, terms::kRule);
  std::int32_t days = GetField<std::int16_t>(t, terms::kDays2);
  ReleaseRecord(terms::kRecordType, d.terms);
  AdjustDateForSchedule(d.date, kind, &days);
  return days;
}

std::int32_t ColumnOf(const Document& d, const AgingRules& rules, const AgingSideState& state) {
  const DayNumber start = d.date + static_cast<DayNumber>(state.dueDateAging ? DaysToDueOf(d) : 0);
  return AgingAnalysis_BucketOf(rules, start, state.agingDate, state.dueDateAging);
}

void Add(AgingTotals* totals, const Document& d, const AgingRules& rules, const AgingSideState& state,
         std::int32_t side, bool convert) {
  if (!d.found || d.balanceDue == 0) return;
  double amount = convert ? ConvertWithRecordToLocal(d.balanceDue, d.currency) : d.balanceDue;
  if (side == 1) amount = -amount;
  const std::int32_t column = ColumnOf(d, rules, state);
  totals->total = RoundToDecimals(2, totals->total + amount);
  totals->column[column - 1] = RoundToDecimals(2, totals->column[column - 1] + amount);
}

// Each document under a 6-byte (card, status) or 4-byte (side, status) key.
template <typename Visit>
void EachDocumentOf(std::int16_t index, const std::uint8_t* key, std::int16_t length, Visit visit) {
  for (std::int32_t id = FindRecordId(kRecordTypeDocument, index, key, length, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeDocument, index, key, length, kRelationEqual)) {
    visit(id);
  }
}

template <typename Visit>
void EachOpenDocumentOfCard(std::int32_t card, Visit visit) {
  for (std::int16_t status = kFirstOpenStatus; status <= kLastOpenStatus; ++status) {
    std::uint8_t key[6];
    std::memcpy(key, &card, 4);
    std::memcpy(key + 4, &status, 2);
    EachDocumentOf(kDocumentsByCardStatus, key, 6, visit);
  }
}

template <typename Visit>
void EachOpenDocumentOfSide(std::int32_t side, Visit visit) {
  for (std::int16_t status = kFirstOpenStatus; status <= kLastOpenStatus; ++status) {
    std::uint8_t key[4];
    const std::int16_t kind = SideKind(side);
    std::memcpy(key, &kind, 2);
    std::memcpy(key + 2, &status, 2);
    EachDocumentOf(kDocumentsBySideStatus, key, 4, visit);
  }
}

bool IsDocumentOfSide(std::int32_t id, std::int32_t side) {
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool of = GetField<std::int16_t>(r, kDocumentSideKind) == SideKind(side);
  ReleaseRecord(kRecordTypeDocument, id);
  return of;
}

AgingTotals LineFigures(std::int32_t side, std::int32_t lineId, const AgingRules& rules,
                        const AgingSideState& state) {
  AgingTotals totals;
  const std::uint8_t* r = lineId > 0 ? UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize) : nullptr;
  if (r == nullptr) return totals;
  const double amount = GetField<double>(r, journal::kAmount);
  const bool credit = journal::IsCredit(r);
  ReleaseRecord(kRecordTypeJournal, lineId);
  const double shown = credit == (side == 1) ? amount : -amount;
  const std::int32_t column = AgingAnalysis_DocumentColumn(state.document, rules, state);
  if (column == 0) return totals;
  totals.total = RoundToDecimals(2, shown);
  totals.column[column - 1] = totals.total;
  return totals;
}

sys::CString Text(std::int32_t side, std::int32_t item) {
  return GetIndString(kSideTexts[side == 0 ? 0 : 1], static_cast<std::int16_t>(item));
}

sys::CString MonthName(std::int32_t side, std::int32_t month) {
  while (month < 1) month += kMonths;
  return Text(side, kFirstMonthItem + month - 1);
}

std::int32_t MonthOf(DayNumber day) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  return rec.month;
}

std::int32_t MonthIndex(DayNumber day) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  return kMonths * rec.year + rec.month;
}

sys::CString DayHeading(std::int32_t column, const AgingRules& rules, bool dueDate) {
  const auto range = [](std::int32_t low, std::int32_t high) { return std::to_string(low) + " - " + std::to_string(high); };
  std::string text;
  if (dueDate) {
    const std::string due[] = {"", "1 - " + std::to_string(rules.p1), range(rules.p1 + 1, rules.p2),
                               std::to_string(rules.p2) + "+"};
    text = due[column - 1];
  } else {
    const std::string dated[] = {"0 - " + std::to_string(rules.p1), range(rules.p1 + 1, rules.p2),
                                 range(rules.p2 + 1, rules.p3), std::to_string(rules.p3) + "+"};
    text = dated[column - 1];
  }
  return sys::CString(text.c_str());
}

}  // namespace

AgingRules AgingRules_OfCompany() {
  AgingRules rules;
  rules.byDays = GetAgingOptionA() != 0;
  rules.fixedTitles = GetAgingOptionB() != 0;
  rules.p1 = GetAgingPeriod1();
  rules.p2 = GetAgingPeriod2();
  rules.p3 = GetAgingPeriod3();
  return rules;
}

AgingSideState& AgingSideNow(std::int32_t side) { return sides[side == 0 ? 0 : 1]; }

std::int32_t AgingAnalysis_BucketOf(const AgingRules& rules, DayNumber start, DayNumber agingDate, bool dueDateAging) {
  if (start >= agingDate) return 1;
  if (!rules.byDays) {
    const std::int32_t months = MonthIndex(agingDate) - MonthIndex(start);
    return months > 0 ? std::min(months, 3) + 1 : 1;
  }
  const auto d = static_cast<std::int64_t>(agingDate) - static_cast<std::int64_t>(start);
  if (dueDateAging) {
    if (d <= rules.p1) return 2;
    return d <= rules.p2 ? 3 : 4;
  }
  if (d <= rules.p1) return 1;
  if (d <= rules.p2) return 2;
  return d <= rules.p3 ? 3 : 4;
}

std::int32_t AgingAnalysis_DaysToDue(std::int32_t documentId) {
  const Document d = ReadDocument(documentId);
  return d.found ? DaysToDueOf(d) : 0;
}

std::int32_t AgingAnalysis_DocumentColumn(std::int32_t documentId, const AgingRules& rules,
                                          const AgingSideState& state) {
  const Document d = ReadDocument(documentId);
  return d.found ? ColumnOf(d, rules, state) : 0;
}

void AgingAnalysis_AddDocument(AgingTotals* totals, std::int32_t documentId, const AgingRules& rules,
                               const AgingSideState& state, std::int32_t side, bool convert) {
  Add(totals, ReadDocument(documentId), rules, state, side, convert);
}

AgingTotals AgingAnalysis_ComputeTotals(std::int32_t side, const AgingRules& rules, const AgingSideState& state) {
  AgingTotals totals;
  const std::int16_t list = side == 0 ? kReceivablesList : kPayablesList;
  switch (state.view) {
    case 0:
      EachOpenDocumentOfSide(side, [&](std::int32_t id) { AgingAnalysis_AddDocument(&totals, id, rules, state, side, true); });
      break;
    case 1: {
      const std::int32_t* rows = RecordListBlock(list);
      for (std::int32_t k = 0; rows != nullptr && k < RecordListCount(list); ++k) {
        const Document d = ReadDocument(rows[k]);
        if (d.status == kClosedStatus) break;
        Add(&totals, d, rules, state, side, false);
      }
      break;
    }
    default:
      if (IsDocumentOfSide(state.document, side)) AgingAnalysis_AddDocument(&totals, state.document, rules, state, side, false);
      break;
  }
  return totals;
}

AgingTotals AgingAnalysis_RowFigures(std::int32_t side, std::int32_t rowId, const AgingRules& rules,
                                     const AgingSideState& state) {
  AgingTotals totals;
  switch (state.view) {
    case 0:
      EachOpenDocumentOfCard(rowId, [&](std::int32_t id) {
        if (IsDocumentOfSide(id, side)) AgingAnalysis_AddDocument(&totals, id, rules, state, side, true);
      });
      return totals;
    case 1:
      AgingAnalysis_AddDocument(&totals, rowId, rules, state, side, false);
      return totals;
    default:
      return LineFigures(side, rowId, rules, state);
  }
}

sys::CString AgingAnalysis_ColumnHeading(std::int32_t side, std::int32_t column, const AgingRules& rules,
                                         const AgingSideState& state) {
  const bool due = state.dueDateAging;
  if (column == 1 && due) return Text(side, kNotDueItem);
  if (rules.byDays) return DayHeading(column, rules, due);
  if (rules.fixedTitles) {
    constexpr std::int32_t kDueTitles[] = {kNotDueItem, kFirstFixedTitle, kFirstFixedTitle + 1, kFirstFixedTitle + 3};
    constexpr std::int32_t kDatedTitles[] = {kFirstFixedTitle, kFirstFixedTitle + 1, kFirstFixedTitle + 2,
                                             kFirstFixedTitle + 4};
    return Text(side, (due ? kDueTitles : kDatedTitles)[column - 1]);
  }
  const std::int32_t n = MonthOf(state.agingDate);
  if (column < kAgingColumns) return MonthName(side, n - column + 1);
  return Text(side, kBeforeItem) + MonthName(side, n - 2);
}
