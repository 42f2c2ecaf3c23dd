// The item prices report as Set Item Prices prints it, over random items
// against a model written apart from the program: the sold items with a
// selling price by number, each with its name, its cost per selling unit
// and its price. Bought items that are not inventoried have a purchase
// cost (the purchase price per buying unit times the items per selling
// unit) and no average cost, so the two bases print apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/failure.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_master_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_print_orders.h"
#include "reports/printed_report_fixture.h"
#include "reports/report_run_probe.h"
#include "reports/report_text_columns.h"
#include "windows/event_queues.h"

namespace {

using Cents = std::int64_t;

using reporttext::From;
using reporttext::PrintedCents;

struct Row {
  std::string number, name;
  Cents cost, price;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.number << " " << r.name << " " << r.cost << " " << r.price;
}

class ItemPricesReport : public reporttest::PrintedReportTest {
 protected:
  static std::vector<Row> Print(std::int32_t costChoice) {
    ReportPrintOrder order;
    order.reportId = 37;
    order.group = 5;
    order.listNumber = 354;
    order.costChoice = costChoice;
    std::vector<Row> rows;
    if (!PrintReportForOrder(order)) {
      ADD_FAILURE() << "no item prices report";
      return rows;
    }
    for (const std::string& line : RenderReportBodyLines()) {
      if (From(line, 0, 12).empty()) continue;
      rows.push_back({From(line, 0, 12), From(line, 13, 24), PrintedCents(From(line, 38, 13)),
                      PrintedCents(From(line, 52, 13))});
    }
    return rows;
  }
};

TEST_F(ItemPricesReport, ListsTheSoldItemsWithAPriceAndTheirCostOnEachBasis) {
  std::mt19937 random(37);
  std::vector<Row> purchase;
  ASSERT_TRUE(BeginUpdate());
  for (int i = 0; i < 14; ++i) {
    const bool sold = random() % 5 != 0;
    const Cents price = random() % 4 == 0 ? 0 : 100 + static_cast<Cents>(random() % 90000);
    const Cents purchaseCents = 50 + static_cast<Cents>(random() % 40000);
    const int buying = 1 + static_cast<int>(random() % 4);
    const int selling = 1 + static_cast<int>(random() % 3);
    char number[16];
    std::snprintf(number, sizeof number, "N-%02d", static_cast<int>(random() % 90) + 10 * i % 7 + i * 100);
    const std::string name = "Item " + std::to_string(i);
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kSold, sold ? 1 : 0);
    PutField<std::int16_t>(r, item::kBought, 1);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, static_cast<std::int16_t>(buying));
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, static_cast<std::int16_t>(selling));
    PutField<double>(r, item::kLastPurchasePrice, static_cast<double>(purchaseCents) / 100);
    PutField<double>(r, item::kBasePrice, static_cast<double>(price) / 100);
    std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "%s", number);
    std::snprintf(reinterpret_cast<char*>(r + item::kName), item::kTextLength, "%s", name.c_str());
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
    if (!sold || price == 0) continue;
    // Per selling unit, to 4 decimals, printed to the cent.
    const double perUnit = std::round(static_cast<double>(purchaseCents) / buying * selling * 100) / 10000;
    purchase.push_back({number, name, std::llround(perUnit * 100), price});
  }
  EndUpdate();
  std::sort(purchase.begin(), purchase.end(), [](const Row& a, const Row& b) { return a.number < b.number; });
  ASSERT_FALSE(purchase.empty());
  std::vector<Row> average = purchase;
  for (Row& r : average) r.cost = 0;
  EXPECT_EQ(Print(1), purchase);
  EXPECT_EQ(Print(0), average) << "items not kept in stock have no average cost";
}

}  // namespace
