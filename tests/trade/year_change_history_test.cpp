// A year change over recorded sales and purchases of items, dated from the
// current fiscal year to three years on: afterwards every card's and item's
// sales and purchase history holds exactly what a model written here sums
// from the invoices under the new calendar, so that the documents whose
// year had no history before the change (more than a year after the
// current one) add theirs where they now fall, and orders add none.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "core/dates.h"
#include "objects/fiscal_year_change.h"
#include "objects/item_history.h"
#include "trade/item_documents_fixture.h"
#include "trade/sale_purchase_histories.h"
#include "trade/sale_purchase_recording.h"

namespace {

constexpr int kPeriods = 13;
constexpr int kCardHistoryOwner = 16;
constexpr int kCardHistoryYear = 20;
constexpr int kCardHistoryAmounts = 24;
constexpr int kItemHistoryCosts = 224;

// (history code or 0 for a card, owner, year, figure, period) to cents or
// thousandths; figure 0 amounts, 1 quantities, 2 costs.
using HistoryKey = std::tuple<std::int16_t, std::int32_t, std::int32_t, int, int>;
using Histories = std::map<HistoryKey, long>;

struct Calendar {
  std::int16_t year, lastMonth;
};

struct Invoice {
  int year, month, day;
  bool purchase;
  double quantity, amount;
};

// The invoices, and the month of an order that must add nothing.
constexpr Invoice kInvoices[] = {
    {2025, 1, 5, true, -40, -480},   {2025, 3, 10, false, 2, 30},   {2026, 5, 2, false, 1, 16},
    {2027, 2, 15, false, 3, 45},    {2027, 5, 1, true, -2, -25},   {2027, 8, 20, false, 4, 52},
    {2028, 1, 5, false, 5, 70},     {2028, 6, 30, true, -1, -12},  {2028, 11, 3, false, 6, 81},
};

class YearChangeHistories : public tradetest::ItemDocumentsTest, public ::testing::WithParamInterface<Calendar> {
 protected:
  std::int32_t Record(const Invoice& v, std::int32_t stage) {
    SalePurchaseDocument d = NewDocument(v.purchase, stage);
    d.header.Date = DayNumberOf(v.year, v.month, v.day);
    SalePurchaseLine line;
    line.ItemId = items_[0];
    line.LocationId = 1;
    line.Quantity = v.quantity;
    line.Amount = v.amount;
    d.lines.push_back(line);
    d.header.Subtotal = v.amount;
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    return id;
  }

  // The model: each invoice's figures at the fiscal year and period its
  // date falls in under a calendar ending in lastMonth of year, kept for
  // the five years before the current one and the year after it.
  Histories Model(const Calendar& c, const std::vector<std::int32_t>& invoices) const {
    Histories h;
    for (std::size_t i = 0; i < invoices.size(); ++i) {
      const Invoice& v = kInvoices[i];
      const int fiscalYear = v.month > c.lastMonth ? v.year + 1 : v.year;
      const int period = (v.month - c.lastMonth + 11) % 12 + 1;
      if (fiscalYear < c.year - 5 || fiscalYear > c.year + 1) continue;
      const std::int32_t card = v.purchase ? vendor_ : customer_;
      const long cents = std::lround(v.amount * 100);
      h[{0, card, fiscalYear, 0, period}] += v.purchase ? -cents : cents;
      const std::int16_t code = v.purchase ? kHistoryPurchases : kHistorySales;
      h[{code, items_[0], fiscalYear, 0, period}] += v.purchase ? -cents : cents;
      h[{code, items_[0], fiscalYear, 1, period}] += std::lround((v.purchase ? -v.quantity : v.quantity) * 1000);
      if (!v.purchase) {
        const double cost = Read<double>(kRecordTypeDocumentLine, LineOf(invoices[i]), sale_line::kCostOfGoods);
        h[{code, items_[0], fiscalYear, 2, period}] += std::lround(cost * 100);
      }
    }
    std::erase_if(h, [](const auto& entry) { return entry.second == 0; });
    return h;
  }

  static std::int32_t LineOf(std::int32_t document) {
    for (std::int32_t id = FirstRecordId(kRecordTypeDocumentLine, 1); id != 0;
         id = NextRecordId(kRecordTypeDocumentLine, 1)) {
      if (Read<std::int32_t>(kRecordTypeDocumentLine, id, sale_line::kDocument) == document) return id;
    }
    return 0;
  }

  // Every card and item history record's figures that are not 0.
  static Histories Stored() {
    Histories h;
    for (std::int32_t id = FirstRecordId(card_history::kRecordType, 1); id != 0;
         id = NextRecordId(card_history::kRecordType, 1)) {
      const std::uint8_t* r = UseRecord(card_history::kRecordType, id);
      const std::int32_t card = GetField<std::int32_t>(r, kCardHistoryOwner);
      const std::int32_t year = GetField<std::int16_t>(r, kCardHistoryYear);
      for (int p = 1; p <= kPeriods; ++p) {
        h[{0, card, year, 0, p}] = std::lround(GetField<double>(r, kCardHistoryAmounts + 8 * (p - 1)) * 100);
      }
      ReleaseRecord(card_history::kRecordType, id);
    }
    for (std::int32_t id = FirstRecordId(kRecordTypeHistory, 1); id != 0; id = NextRecordId(kRecordTypeHistory, 1)) {
      const std::uint8_t* r = UseRecord(kRecordTypeHistory, id);
      const std::int16_t code = GetField<std::int16_t>(r, 12);
      if (code == kHistorySales || code == kHistoryPurchases) {
        const std::int32_t item = GetField<std::int32_t>(r, item_history::kOwner);
        const std::int32_t year = GetField<std::int16_t>(r, item_history::kYear);
        for (int p = 1; p <= kPeriods; ++p) {
          const int at = 8 * (p - 1);
          h[{code, item, year, 0, p}] = std::lround(GetField<double>(r, item_history::kAmounts + at) * 100);
          h[{code, item, year, 1, p}] = std::lround(GetField<double>(r, item_history::kUnits + at) * 1000);
          h[{code, item, year, 2, p}] = std::lround(GetField<double>(r, kItemHistoryCosts + at) * 100);
        }
      }
      ReleaseRecord(kRecordTypeHistory, id);
    }
    std::erase_if(h, [](const auto& entry) { return entry.second == 0; });
    return h;
  }
};

TEST_P(YearChangeHistories, EveryHistoryHoldsTheInvoicesWhereTheyFallUnderTheNewCalendar) {
  const Calendar c = GetParam();
  InstallDocumentHistoryHook();
  std::vector<std::int32_t> invoices;
  for (const Invoice& v : kInvoices) invoices.push_back(Record(v, kStageInvoice));
  Record({2027, 3, 1, false, 7, 90}, kStageOrder);
  ASSERT_EQ(Stored(), Model({2025, 12}, invoices)) << "as recorded";

  FiscalYearChange change;
  change.year = c.year;
  change.lastMonth = c.lastMonth;
  ASSERT_TRUE(ChangeFiscalYear(change));
  SetDocumentHistoryHook(nullptr);
  EXPECT_EQ(Stored(), Model(c, invoices)) << c.year << "/" << c.lastMonth;
}

INSTANTIATE_TEST_SUITE_P(Calendars, YearChangeHistories,
                         ::testing::Values(Calendar{2026, 12}, Calendar{2026, 6}, Calendar{2026, 3},
                                           Calendar{2025, 3}));

}  // namespace
