// The sales analysis's rows and figures (sales_analysis.h).
#include "analysis/sales_analysis.h"

#include <cstring>
#include <vector>

#include "core/company_links.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/history_sums.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/transaction_lines.h"

namespace {

constexpr std::int16_t kSoldItems = 4;    // item kind, sold flag
constexpr std::int16_t kCardsOfKind = 4;  // card kind
constexpr std::int16_t kHistoryByCodeOwnerYear = 2;
constexpr std::int16_t kCardKinds[3] = {0, card::kCustomer, 17};
constexpr int kCardHistorySize = 128;

SalesAnalysisState state;

std::vector<std::int32_t> IdsUnder(std::int16_t type, std::int16_t index, const std::uint8_t* key, std::int16_t length) {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FindRecordId(type, index, key, length, kRelationEqual); id != 0;
       id = NextMatchingRecordId(type, index, key, length, kRelationEqual)) {
    ids.push_back(id);
  }
  return ids;
}

std::vector<std::int32_t> RowsOf(std::int32_t rows) {
  if (rows == 0) {
    const std::int16_t key[2] = {kKindItemRecord, 1};
    return IdsUnder(kRecordTypeItem, kSoldItems, reinterpret_cast<const std::uint8_t*>(key), 4);
  }
  if (rows != 1 && rows != 2) return {};
  const std::int16_t kind = kCardKinds[rows];
  return IdsUnder(kRecordTypeCard, kCardsOfKind, reinterpret_cast<const std::uint8_t*>(&kind), 2);
}

void SalesRowsCase(std::int16_t n) {
  const std::vector<std::int32_t> rows = RowsOf(state.rows);
  ResetRecordList(n);
  SetRecordListFromArray(rows.data(), static_cast<std::int32_t>(rows.size()), n);
}

// The history record of the owner and fiscal year; 0 for none.
std::int32_t HistoryOf(std::int16_t type, std::int16_t code, std::int32_t owner, std::int16_t year) {
  std::uint8_t key[8];
  std::memcpy(key, &code, 2);
  std::memcpy(key + 2, &owner, 4);
  std::memcpy(key + 6, &year, 2);
  return FindRecordId(type, kHistoryByCodeOwnerYear, key, sizeof key, kRelationEqual);
}

std::int16_t FiscalYear(std::int32_t yearsBack) {
  return static_cast<std::int16_t>(CompanyFiscal.currentYear - yearsBack);
}

std::int32_t ChosenYearsBack(const SalesAnalysisState& s) { return s.mode == 1 ? 1 : 0; }

SalesCell Money(double x) { return {SalesCell::kMoney, x}; }
SalesCell Units(double x) { return {SalesCell::kUnits, x}; }
SalesCell Ratio(double part, double whole) {
  if (whole == 0) return {SalesCell::kNoPercent, 0};
  return {SalesCell::kPercent, part * 100 / whole};
}
SalesCell Margin(const SalesYear& y) { return Ratio(y.profit, y.sales); }

SalesRowCells ItemCells(std::int32_t item, const SalesAnalysisState& s) {
  SalesRowCells out;
  SalesCell* c = out.cells;
  const SalesYear chosen = SalesAnalysis_ItemYear(item, ChosenYearsBack(s), s);
  const SalesYear now = s.mode >= 2 ? SalesAnalysis_ItemYear(item, 0, s) : chosen;
  const SalesYear before = s.mode >= 2 ? SalesAnalysis_ItemYear(item, 1, s) : SalesYear{};
  if (!now.found && !before.found && !chosen.found) return out;
  const auto against = [&](double a, double b, bool percent, bool units) {
    c[0] = units ? Units(a) : Money(a);
    c[1] = units ? Units(b) : Money(b);
    if (percent) {
      c[3] = Ratio(a - b, b);
    } else {
      c[2] = units ? Units(RoundToDecimals(3, a - b)) : Money(RoundToDecimals(2, a - b));
    }
  };
  switch (s.display) {
    case 1: c[0] = Money(chosen.sales); c[1] = Money(chosen.cost); c[2] = Money(chosen.profit); break;
    case 2: c[0] = Money(chosen.sales); c[1] = Money(chosen.cost); c[3] = Margin(chosen); break;
    case 3:
      c[0] = Money(chosen.sales);
      c[1] = Units(chosen.units);
      c[2] = chosen.units == 0 ? SalesCell{SalesCell::kNoPercent, 0} : Money(chosen.cost / chosen.units);
      break;
    case 7: against(now.sales, before.sales, false, false); break;
    case 8: against(now.units, before.units, false, true); break;
    case 9: against(now.profit, before.profit, false, false); break;
    case 12: against(now.sales, before.sales, true, false); break;
    case 13: against(now.units, before.units, true, true); break;
    case 14: against(now.profit, before.profit, true, false); break;
    case 15: {
      c[0] = Margin(now);
      c[1] = Margin(before);
      if (c[0].kind == SalesCell::kPercent && c[1].kind == SalesCell::kPercent) {
        c[2] = {SalesCell::kPercent, c[0].value - c[1].value};
      } else {
        c[2] = {SalesCell::kNoPercent, 0};
      }
      break;
    }
    default: break;
  }
  return out;
}

SalesRowCells CardCells(std::int32_t cardId, const SalesAnalysisState& s, double cardTotal, bool multiCurrency) {
  SalesRowCells out;
  SalesCell* c = out.cells;
  const SalesYear chosen = SalesAnalysis_CardYear(cardId, ChosenYearsBack(s), s);
  const SalesYear now = s.mode == 2 ? SalesAnalysis_CardYear(cardId, 0, s) : chosen;
  const SalesYear before = s.mode == 2 ? SalesAnalysis_CardYear(cardId, 1, s) : SalesYear{};
  if (!now.found && !before.found && !chosen.found) return out;
  switch (s.display) {
    case 16:
      c[0] = Money(chosen.sales);
      c[1] = multiCurrency ? SalesCell{SalesCell::kNoPercent, 0} : Ratio(chosen.sales, cardTotal);
      break;
    case 18:
      c[0] = Money(now.sales);
      c[1] = Money(before.sales);
      c[2] = Money(RoundToDecimals(2, now.sales - before.sales));
      break;
    case 19:
      c[0] = Money(now.sales);
      c[1] = Money(before.sales);
      c[3] = Ratio(now.sales - before.sales, before.sales);
      break;
    default: break;
  }
  return out;
}

}  // namespace

SalesAnalysisState& SalesAnalysisNow() { return state; }

SalesDisplayGroup SalesAnalysis_Displays(std::int32_t rows, std::int32_t mode) {
  if (rows != 0) return mode == 2 ? SalesDisplayGroup{2, {18, 19}} : SalesDisplayGroup{1, {16}};
  if (mode == 2) return {3, {7, 8, 9}};
  if (mode == 3) return {4, {12, 13, 14, 15}};
  return {3, {1, 2, 3}};
}

SalesDisplayGroup SalesAnalysis_ChartDisplays(std::int32_t rows, std::int32_t mode) {
  if (rows != 0) return mode == 2 ? SalesDisplayGroup{1, {20}} : SalesDisplayGroup{1, {17}};
  if (mode == 2) return {2, {10, 11}};
  if (mode == 3) return {};
  return {3, {4, 5, 6}};
}

bool SalesAnalysis_IsTopChart(std::int32_t display) { return display == 4 || display == 5; }

bool SalesAnalysis_IsPeriodChart(std::int32_t display) {
  return display == 6 || display == 10 || display == 11 || display == 17 || display == 20;
}

SalesYear SalesAnalysis_ItemYear(std::int32_t item, std::int32_t yearsBack, const SalesAnalysisState& s) {
  const std::int32_t id = HistoryOf(kRecordTypeHistory, kHistorySales, item, FiscalYear(yearsBack));
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize) : nullptr;
  if (r == nullptr) return {};
  SalesYear y;
  y.found = true;
  y.sales = ItemHistory_SumSales(r, s.first, s.last);
  y.cost = ItemHistory_SumCosts(r, s.first, s.last);
  y.units = ItemHistory_SumUnits(r, s.first, s.last);
  y.profit = RoundToDecimals(2, y.sales - y.cost);
  ReleaseRecord(kRecordTypeHistory, id);
  return y;
}

SalesYear SalesAnalysis_CardYear(std::int32_t cardId, std::int32_t yearsBack, const SalesAnalysisState& s) {
  const std::int32_t id = HistoryOf(card_history::kRecordType, card_history::kKind, cardId, FiscalYear(yearsBack));
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(card_history::kRecordType, id, kCardHistorySize) : nullptr;
  if (r == nullptr) return {};
  SalesYear y;
  y.found = true;
  y.sales = CardHistory_SumSales(r, s.first, s.last);
  ReleaseRecord(card_history::kRecordType, id);
  return y;
}

double SalesAnalysis_CardTotal(const SalesAnalysisState& s) {
  if (s.rows == 0) return 0;
  double total = 0;
  for (const std::int32_t cardId : RowsOf(s.rows)) {
    total = RoundToDecimals(2, total + SalesAnalysis_CardYear(cardId, ChosenYearsBack(s), s).sales);
  }
  return total;
}

SalesRowCells SalesAnalysis_Cells(std::int32_t rowId, const SalesAnalysisState& s, double cardTotal) {
  if (rowId <= 0) return {};
  if (s.rows == 0) return ItemCells(rowId, s);
  return CardCells(rowId, s, cardTotal, IsMultiCurrencyEnabled());
}

void SalesAnalysis_AddTopValues(const SalesAnalysisState& s, ChartValueList* list) {
  if (list == nullptr || s.rows != 0 || !SalesAnalysis_IsTopChart(s.display)) return;
  const bool profit = s.display == 5;
  const std::int32_t yearsBack = (profit ? s.mode >= 1 : s.mode == 1) ? 1 : 0;
  for (const std::int32_t item : RowsOf(0)) {
    const SalesYear y = SalesAnalysis_ItemYear(item, yearsBack, s);
    if (y.found) ChartTopValues_Add(profit ? y.profit : y.sales, item, list);
  }
}

SalesChartSeries SalesAnalysis_PeriodSeries(const SalesAnalysisState& s) {
  SalesChartSeries series;
  if (!SalesAnalysis_IsPeriodChart(s.display)) return series;
  const std::vector<std::int32_t> rows = RowsOf(s.rows);
  const auto sum = [&](std::int32_t period, std::int32_t yearsBack) {
    SalesAnalysisState one = s;
    one.first = one.last = period;
    double total = 0;
    for (const std::int32_t row : rows) {
      const SalesYear y = s.rows == 0 ? SalesAnalysis_ItemYear(row, yearsBack, one) : SalesAnalysis_CardYear(row, yearsBack, one);
      total = RoundToDecimals(2, total + (s.display == 11 ? y.profit : y.sales));
    }
    return total;
  };
  for (std::int32_t p = s.first; p <= s.last; ++p) {
    series.values.push_back(sum(p, s.mode == 2 ? 0 : ChosenYearsBack(s)));
    if (s.mode == 2) series.lastYear.push_back(sum(p, 1));
  }
  return series;
}

void InstallSalesAnalysisRows() { SetRecordListCase(kSalesAnalysisRows, SalesRowsCase); }
