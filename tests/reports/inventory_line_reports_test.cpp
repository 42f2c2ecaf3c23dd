// The inventory reports the Items Register and Move Items print, over
// random inventory adjustments of several items at several locations
// against a model of the adjustments written apart from the program: the
// items register report of one item or of every item between two dates
// lists the lines the model takes, in its order, with their quantity,
// amount and total; the item location quantities report lists what each
// item holds at each location where that is not zero, item by item.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "inventory/adjustment_recording.h"
#include "objects/field_dictionary.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_master_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_print_orders.h"
#include "reports/report_run_probe.h"
#include "reports/report_text_columns.h"
#include "trade/item_documents_fixture.h"
#include "windows/event_queues.h"

namespace {

using Money = std::int64_t;
using Milli = std::int64_t;
using tradetest::kItemCount;

// The columns of the report's lines: item name, quantity and amount.
constexpr std::size_t kNameColumn = 22;
constexpr std::size_t kNameWidth = 20;
constexpr std::size_t kQuantityColumn = 60;
constexpr std::size_t kQuantityWidth = 10;
constexpr std::size_t kAmountColumn = 71;
constexpr std::size_t kAmountWidth = 13;

// A printed number in units of 1/scale; a minus sign or brackets negate it.
std::int64_t Scaled(const std::string& text, double scale) {
  std::string digits;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
  }
  if (digits.empty()) return 0;
  const bool negative = text.find('-') != std::string::npos || text.find('(') != std::string::npos;
  const std::int64_t value = std::llround(std::stod(digits) * scale);
  return negative ? -value : value;
}

struct Row {
  DayNumber date;
  std::string item;
  Milli quantity;
  Money cents;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.date << " " << r.item << " " << r.quantity << " " << r.cents;
}

class InventoryLineReports : public tradetest::ItemDocumentsTest {
 protected:
  void SetUp() override {
    ItemDocumentsTest::SetUp();
    RegisterDataFields();
    RegisterReportMasterLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    ASSERT_TRUE(BeginUpdate());
    for (int i = 0; i < kItemCount; ++i) {
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, items_[i], item::kSize);
      std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "N-%d", kItemCount - i);
      std::snprintf(reinterpret_cast<char*>(r + item::kName), item::kTextLength, "Item %d", i);
      MarkRecordChanged(item::kFieldWhole, items_[i]);
      ReleaseRecord(kRecordTypeItem, items_[i]);
    }
    for (std::int32_t location = 1; location <= 5; ++location) {
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeLocation, location, location::kName + location::kNameLength);
      std::snprintf(reinterpret_cast<char*>(r + location::kName), location::kNameLength, "Place %d", location);
      ReleaseRecord(kRecordTypeLocation, location);
    }
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ClearAppEventQueues();
    ItemDocumentsTest::TearDown();
  }

  void Adjust(int item, DayNumber date, Milli quantity, Money cents, std::int32_t location = 1) {
    InventoryAdjustment a;
    a.date = date;
    AdjustmentLine line;
    line.item = items_[item];
    line.location = location;
    line.quantity = static_cast<double>(quantity) / 1000;
    line.amount = static_cast<double>(cents) / 100;
    line.unitCost = line.quantity != 0 ? line.amount / line.quantity : 0;
    line.account = accounts_[kIncome];
    a.lines.push_back(line);
    AdjustInventory_Record(&a);
    ASSERT_EQ(ProgramFailureFlag, 0);
  }

  // The report's detail rows and its total, as the register's Print asks
  // for them.
  static std::tuple<std::vector<Row>, Money, bool> Print(DayNumber from, DayNumber to, std::int32_t item) {
    ReportPrintOrder order;
    order.reportId = 166;
    order.group = 5;
    order.subKey = 2;
    order.listNumber = 421;
    order.datesSet = true;
    order.fromDate = from;
    order.toDate = to;
    if (item != 0) {
      order.filterSlot = 0;
      order.filterRecord = item;
    }
    if (!PrintReportForOrder(order)) return {{}, 0, false};
    std::vector<Row> rows;
    Money total = 0;
    bool totalSeen = false;
    for (const std::string& line : RenderReportBodyLines()) {
      const std::string name = reporttext::From(line, kNameColumn, kNameWidth);
      const std::string amount = reporttext::From(line, kAmountColumn, kAmountWidth);
      if (name.empty() && !amount.empty()) {
        total = Scaled(amount, 100);
        totalSeen = true;
      } else if (!name.empty()) {
        rows.push_back({reporttext::PrintedDate(reporttext::From(line, 0, 8)), name, Scaled(reporttext::From(line, kQuantityColumn, kQuantityWidth), 1000), Scaled(amount, 100)});
      }
    }
    ProgramFailureFlag = 0;
    ClearAppEventQueues();
    return {rows, total, totalSeen};
  }
};

TEST_F(InventoryLineReports, TheItemsRegisterReportListsTheChosenItemsLinesBetweenTheDatesItemByItem) {
  struct Adjustment {
    int item;
    DayNumber date;
    Milli quantity;
    Money cents;
  };
  std::mt19937 random(166);
  const DayNumber first = DayNumberOf(2025, 2, 1);
  // Stock to take out of, the day before every range.
  for (int item = 0; item < kItemCount; ++item) Adjust(item, first - 1, 100000, 50000);
  std::vector<Adjustment> made;
  for (int i = 0; i < 24; ++i) {
    const int item = static_cast<int>(random() % kItemCount);
    const Milli quantity = static_cast<Milli>(random() % 20000) - 8000;
    const Money cents = quantity == 0 ? 0 : (quantity / 1000 + (quantity > 0 ? 1 : -1)) * 125;
    made.push_back({item, first + static_cast<DayNumber>(random() % 60), quantity == 0 ? 1000 : quantity,
                    quantity == 0 ? 125 : cents});
    Adjust(made.back().item, made.back().date, made.back().quantity, made.back().cents);
  }
  struct Case {
    DayNumber from, to;
    int item;  // -1: every item
  };
  const Case cases[] = {
      {first, first + 59, -1}, {first + 10, first + 40, -1}, {first + 15, first + 15, -1},
      {first, first + 59, 1},  {first + 20, first + 50, 2},  {first + 61, first + 90, 0},
  };
  for (const Case& c : cases) {
    // The model: items by number (the fixture numbers them backwards), each
    // item's lines by date, recorded order within a date.
    std::vector<Row> want;
    Money total = 0;
    for (int item = kItemCount - 1; item >= 0; --item) {
      if (c.item >= 0 && c.item != item) continue;
      std::vector<Adjustment> lines;
      for (const Adjustment& a : made) {
        if (a.item == item && a.date >= c.from && a.date <= c.to) lines.push_back(a);
      }
      std::stable_sort(lines.begin(), lines.end(),
                       [](const Adjustment& a, const Adjustment& b) { return a.date < b.date; });
      for (const Adjustment& a : lines) {
        want.push_back({a.date, "Item " + std::to_string(item), a.quantity, a.cents});
        total += a.cents;
      }
    }
    const auto [rows, printedTotal, totalSeen] = Print(c.from, c.to, c.item >= 0 ? items_[c.item] : 0);
    SCOPED_TRACE(testing::Message() << "from " << c.from << " to " << c.to << " item " << c.item);
    EXPECT_EQ(rows, want);
    if (!want.empty()) {
      EXPECT_TRUE(totalSeen);
      EXPECT_EQ(printedTotal, total);
    }
  }
}

// Units moved in and out of random locations, some taken out again to
// nothing: each item's locations holding a quantity, items by number.
TEST_F(InventoryLineReports, TheItemLocationQuantitiesReportListsWhatEachItemHoldsWhere) {
  std::mt19937 random(214);
  std::map<std::pair<int, std::int32_t>, Milli> held;
  const DayNumber day = DayNumberOf(2025, 3, 1);
  for (int i = 0; i < 18; ++i) {
    const int item = static_cast<int>(random() % kItemCount);
    const std::int32_t location = 1 + static_cast<std::int32_t>(random() % 5);
    const Milli quantity = 1000 + static_cast<Milli>(random() % 9000);
    Adjust(item, day, quantity, quantity / 100, location);
    held[{item, location}] += quantity;
    if (random() % 4 == 0) {
      Adjust(item, day, -held[{item, location}], -1, location);
      held[{item, location}] = 0;
    }
  }
  // Items by number (the fixture numbers them backwards), their locations
  // in any order: here by name.
  std::vector<std::tuple<std::string, std::string, Milli>> want;
  for (int item = kItemCount - 1; item >= 0; --item) {
    for (std::int32_t location = 1; location <= 5; ++location) {
      const auto it = held.find({item, location});
      if (it == held.end() || it->second == 0) continue;
      want.emplace_back("N-" + std::to_string(kItemCount - item), "Place " + std::to_string(location), it->second);
    }
  }
  ASSERT_GT(want.size(), 3u);
  ASSERT_LT(want.size(), held.size()) << "some location emptied again";
  ReportPrintOrder order;
  order.reportId = 214;
  order.group = 5;
  order.subKey = 5;
  order.listNumber = 464;
  ASSERT_TRUE(PrintReportForOrder(order));
  std::vector<std::tuple<std::string, std::string, Milli>> rows;
  for (const std::string& line : RenderReportBodyLines()) {
    const std::string number = reporttext::From(line, 0, 12);
    if (number.empty()) continue;
    rows.emplace_back(number, reporttext::From(line, 36, 22), Scaled(reporttext::From(line, 59, 10), 1000));
  }
  ProgramFailureFlag = 0;
  // Within an item the list keeps no order of its own.
  for (std::size_t first = 0; first < rows.size();) {
    std::size_t last = first;
    while (last < rows.size() && std::get<0>(rows[last]) == std::get<0>(rows[first])) ++last;
    std::sort(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.begin() + static_cast<std::ptrdiff_t>(last));
    first = last;
  }
  EXPECT_EQ(rows, want);
}

}  // namespace
