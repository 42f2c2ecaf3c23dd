// The To Do List's tabs as record lists on a small seeded file: open and
// ordered sales and purchases (one purchase with discount terms), journal
// templates with their line records, sale and purchase templates, items
// about their restocking level and contact-log entries to follow up. Each
// row names the tab, the list form and the ids it must hold, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "analysis/todo_list_entries.h"
#include "analysis/todo_list_marks.h"
#include "core/dates.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/item_record.h"
#include "objects/list_refresh.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Make;

using datatest::ObjectsTest;
using Ids = std::vector<std::int32_t>;

DayNumber May(int day) { return DayNumberOf(2006, 5, day); }

Ids Block(std::int16_t n) {
  const std::int32_t* block = RecordListBlock(n);
  return block == nullptr ? Ids{} : Ids(block, block + RecordListCount(n));
}

class ToDoListEntries : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    InstallToDoListCase();
    ToDoListSettingsNow() = ToDoListSettings{};
    savedToday_ = TodayDayNumber;
    TodayDayNumber = May(15);
    ASSERT_TRUE(BeginUpdate());
    Seed();
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    ToDoListSettingsNow() = ToDoListSettings{};
    TodayDayNumber = savedToday_;
    ObjectsTest::TearDown();
  }

  static std::int32_t Document(std::int16_t side, std::int16_t status, DayNumber date, std::int32_t terms = 0) {
    return Make(kRecordTypeDocument, side, 200, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, 136, status);
      PutField<DayNumber>(r, 120, date);
      PutField<std::int32_t>(r, 108, terms);
    });
  }
  static std::int32_t Terms(double discount, std::int16_t days) {
    return Make(29, 29, 40, [=](std::uint8_t* r) {
      PutField<double>(r, 24, discount);
      PutField<std::int16_t>(r, 34, days);
    });
  }
  // A recurring transaction's line, recording from the window of that kind.
  static std::int32_t JournalTemplate(std::int16_t windowKind, std::int32_t set, std::int32_t line, DayNumber next,
                                      std::int16_t frequency) {
    return Make(8, kKindStoredLine, 192, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, 82, windowKind);
      PutField<std::int32_t>(r, 52, set);
      PutField<std::int32_t>(r, 56, line);
      PutField<DayNumber>(r, 68, next);
      PutField<std::int16_t>(r, 84, frequency);
    });
  }
  static std::int32_t DocumentTemplate(std::int16_t kind, const char* name, std::int16_t state, DayNumber next) {
    return Make(21, kind, 192, [=](std::uint8_t* r) {
      PutFieldText(r, 88, name, 32);
      PutField<std::int16_t>(r, 80, state);
      PutField<DayNumber>(r, 68, next);
      PutField<std::int16_t>(r, 84, 7);
    });
  }
  static std::int32_t Item(const char* name, double first, std::int16_t firstFactor, double second,
                           std::int16_t secondFactor, double level) {
    return Make(kRecordTypeItem, 8, item::kSize, [=](std::uint8_t* r) {
      PutFieldText(r, 170, name, 32);
      PutField<double>(r, 40, first);
      PutField<std::int16_t>(r, 124, firstFactor);
      PutField<double>(r, 24, second);
      PutField<std::int16_t>(r, 122, secondFactor);
      PutField<double>(r, 56, level);
    });
  }
  static std::int32_t Contact(DayNumber followUp) {
    return Make(14, 14, 40, [=](std::uint8_t* r) { PutField<DayNumber>(r, 32, followUp); });
  }

  void Seed() {
    openSale_ = Document(22, 2, May(1));
    Document(22, 3, May(2));  // closed
    openPurchase_ = Document(23, 2, May(3), Terms(2.0, 10));      // discount until the 13th
    latePurchase_ = Document(23, 2, May(10), Terms(2.0, 10));     // until the 20th
    plainPurchase_ = Document(23, 2, May(11), Terms(0, 10));      // no discount
    saleOrder_ = Document(22, 1, May(20));
    purchaseOrder_ = Document(23, 1, May(5));
    journalDue_ = JournalTemplate(19, 1, 0, May(10), 7);
    JournalTemplate(19, 1, 1, May(10), 7);  // a line of it
    journalLater_ = JournalTemplate(19, 2, 0, May(30), 7);
    journalNever_ = JournalTemplate(19, 3, 0, May(1), 0);
    JournalTemplate(40, 4, 0, May(1), 7);
    JournalTemplate(113, 5, 0, May(1), 7);
    saleTemplate_ = DocumentTemplate(30, "Monthly rent", 0, May(1));
    setAside_ = DocumentTemplate(30, "Annual fee", 3, May(1));
    purchaseTemplate_ = DocumentTemplate(31, "Supplies", 0, May(1));
    // 2 x 3 + 1.5 x 2 = 9 against levels 10, 9 and 8.
    low_ = Item("Bolt", 2, 3, 1.5, 2, 10);
    Item("Nut", 2, 3, 1.5, 2, 9);
    Item("Washer", 2, 3, 1.5, 2, 8);
    lowNoStock_ = Item("Anchor", 0, 1, 0, 1, 1);
    // As short as the bolt on order and committed, but with stock on hand.
    const std::int32_t stocked = Item("Screw", 2, 3, 1.5, 2, 10);
    PutField<double>(UseRecord(kRecordTypeItem, stocked), 64, 5);
    ReleaseRecord(kRecordTypeItem, stocked);
    contactEarly_ = Contact(May(2));
    contactDue_ = Contact(May(15));
    Contact(May(16));
    Contact(0);
  }

  DayNumber savedToday_ = 0;
  std::int32_t openSale_ = 0, openPurchase_ = 0, latePurchase_ = 0, plainPurchase_ = 0;
  std::int32_t saleOrder_ = 0, purchaseOrder_ = 0;
  std::int32_t journalDue_ = 0, journalLater_ = 0, journalNever_ = 0;
  std::int32_t saleTemplate_ = 0, setAside_ = 0, purchaseTemplate_ = 0;
  std::int32_t low_ = 0, lowNoStock_ = 0;
  std::int32_t contactEarly_ = 0, contactDue_ = 0;
};

TEST_F(ToDoListEntries, EachTabListsWhatTheToDoListShows) {
  struct Case {
    std::int32_t tab;
    Ids list42;
    Ids list357;  // due by the 15th
  };
  const Case cases[] = {
      {0, {openSale_}, {openSale_}},
      {1, {openPurchase_, latePurchase_, plainPurchase_}, {openPurchase_, latePurchase_, plainPurchase_}},
      {2, {journalDue_, journalLater_, journalNever_}, {journalDue_}},
      {3, {saleTemplate_}, {saleTemplate_}},
      {4, {purchaseTemplate_}, {purchaseTemplate_}},
      {5, {latePurchase_}, {latePurchase_}},
      {6, {saleOrder_, purchaseOrder_}, {purchaseOrder_}},
      {7, {lowNoStock_, low_}, {lowNoStock_, low_}},
      {8, {contactDue_, contactEarly_}, {contactDue_, contactEarly_}},
      {9, {}, {}},
  };
  for (const Case& c : cases) {
    ToDoListSettingsNow().tab = c.tab;
    FreeRecordList(kToDoList);
    BuildRecordList(kToDoList);
    EXPECT_EQ(Block(kToDoList), c.list42) << "tab " << c.tab;
    ResetRecordList(kToDoReportList);
    AppendToDoListEntries(kToDoReportList, c.tab, May(15), false);
    EXPECT_EQ(Block(kToDoReportList), c.list357) << "report, tab " << c.tab;
  }
}

TEST_F(ToDoListEntries, SetAsideTemplatesAndUndatedOrdersAreTakenWhenAsked) {
  ToDoListSettingsNow().tab = 3;
  ToDoListSettingsNow().allTemplates = true;
  BuildRecordList(kToDoList);
  const Ids all = Block(kToDoList);
  EXPECT_EQ(all.size(), 2u);
  EXPECT_NE(std::find(all.begin(), all.end(), setAside_), all.end());

  ResetRecordList(kToDoReportList);
  AppendToDoListEntries(kToDoReportList, 6, May(15), true);
  EXPECT_EQ(Block(kToDoReportList), (Ids{saleOrder_, purchaseOrder_}));
}

struct Stock {
  double committed;  // selling units, stored negative
  std::int16_t sellingFactor;
  double ordered;  // buying units
  std::int16_t buyingFactor;
  double onHand;
  double level;
  double lot;
};

std::int32_t StockItem(const Stock& s) {
  return Make(kRecordTypeItem, 8, item::kSize, [&](std::uint8_t* r) {
    PutField<double>(r, item::kCommittedQuantity, s.committed);
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, s.sellingFactor);
    PutField<double>(r, item::kOnOrderQuantity, s.ordered);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, s.buyingFactor);
    PutField<double>(r, item::kOnHand, s.onHand);
    PutField<double>(r, item::kRestockLevel, s.level);
    PutField<double>(r, item::kReorderQuantity, s.lot);
  });
}

// The reorder quantity in whole thousandths: the fewest lots covering the
// fewest thousandths of a buying unit whose items cover the shortfall.
double ModelReorderQuantity(const Stock& s) {
  const auto milli = [](double x) { return static_cast<std::int64_t>(std::llround(x * 1000)); };
  const std::int64_t shortfall = milli(s.level) - (s.sellingFactor * milli(s.committed) +
                                                   s.buyingFactor * milli(s.ordered) + milli(s.onHand));
  if (s.buyingFactor <= 0 || shortfall <= 0) return 0;
  const std::int64_t units = (shortfall + s.buyingFactor - 1) / s.buyingFactor;
  const std::int64_t lot = s.lot == 0 ? 1000 : milli(s.lot);
  const std::int64_t lots = (units + lot - 1) / lot;
  return static_cast<double>(lots * lot) / 1000;
}

TEST_F(ToDoListEntries, ReorderQuantityCoversTheShortfallInWholeLots) {
  struct Case {
    const char* what;
    Stock stock;
    double quantity;
  };
  const Case cases[] = {
      {"15 short, 12 to a buying unit", {-2, 1, 1, 12, 5, 30, 0}, 2},
      {"in lots of a half", {-2, 1, 1, 12, 5, 30, 0.5}, 1.5},
      {"exactly covered", {0, 1, 0, 4, 2, 10, 0}, 2},
      {"a third rounded up to the thousandth", {0, 1, 0, 3, 0, 1, 0.001}, 0.334},
      {"committed in selling units of 6", {-1, 6, 0, 1, 0, 2, 0}, 8},
      {"not short", {0, 1, 0, 1, 10, 5, 0}, 0},
      {"a buying factor of 0 orders nothing", {0, 1, 0, 0, 0, 10, 0}, 0},
      {"a negative buying factor orders nothing", {0, 1, 0, -3, 0, 10, 0}, 0},
  };
  ASSERT_TRUE(BeginUpdate());
  std::vector<std::int32_t> ids;
  for (const Case& c : cases) ids.push_back(StockItem(c.stock));
  EndUpdate();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_DOUBLE_EQ(ToDoList_ReorderQuantity(ids[i]), cases[i].quantity) << cases[i].what;
  }
  EXPECT_EQ(ToDoList_ReorderQuantity(999999), 0) << "an item that cannot be read";
}

TEST_F(ToDoListEntries, ReorderQuantityAgreesWithAModelOnRandomStock) {
  std::mt19937 random(83);
  const auto thousandths = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random) / 1000.0;
  };
  const auto factor = [&](int low, int high) {
    return static_cast<std::int16_t>(std::uniform_int_distribution<int>(low, high)(random));
  };
  std::vector<Stock> stocks;
  for (int i = 0; i < 300; ++i) {
    stocks.push_back({thousandths(-20000, 0), factor(1, 12), thousandths(0, 30000), factor(-1, 24),
                      thousandths(-5000, 100000), thousandths(0, 400000),
                      i % 3 == 0 ? 0 : thousandths(1, 25000)});
  }
  ASSERT_TRUE(BeginUpdate());
  std::vector<std::int32_t> ids;
  for (const Stock& s : stocks) ids.push_back(StockItem(s));
  EndUpdate();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_NEAR(ToDoList_ReorderQuantity(ids[i]), ModelReorderQuantity(stocks[i]), 1e-9) << "stock " << i;
  }
}

TEST_F(ToDoListEntries, MarksToggleAndLoseTheRowsARebuildDrops) {
  ToDoListSettingsNow().tab = 8;
  BuildRecordList(kToDoList);
  IntArray& marked = ToDoList_MarkedList();
  EXPECT_TRUE(ToDoList_SetMark(-1, contactDue_));
  EXPECT_TRUE(ToDoList_SetMark(1, contactEarly_));
  EXPECT_FALSE(ToDoList_SetMark(1, contactEarly_)) << "already marked";
  EXPECT_FALSE(ToDoList_SetMark(0, 999999)) << "never marked";
  EXPECT_FALSE(ToDoList_SetMark(2, contactDue_)) << "another mode changes no mark";
  EXPECT_TRUE(ToDoList_SetMark(-1, contactEarly_));
  EXPECT_FALSE(ToDoList_IsMarked(contactEarly_));
  ToDoList_SetMark(1, contactEarly_);

  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(14, contactDue_, 40);
  PutField<DayNumber>(r, 32, 0);
  MarkRecordChanged(14 * 525, contactDue_);
  ReleaseRecord(14, contactDue_);
  EndUpdate();
  SetRecordListKeep(kToDoList, true);
  RefreshDependentWindows(kToDoList);
  SetRecordListKeep(kToDoList, false);
  EXPECT_EQ(Ids(marked.block, marked.block + marked.count), Ids{contactEarly_});
  FreeIntArray(marked);
}

TEST_F(ToDoListEntries, SelectAllMarksEveryRowOfTheTabAndClearsThemAgain) {
  ToDoListSettingsNow().tab = 1;
  BuildRecordList(kToDoList);
  IntArray& marked = ToDoList_MarkedList();
  ToDoList_SetMark(1, openPurchase_);
  ToDoList_MarkAllRows(true);
  EXPECT_EQ(Ids(marked.block, marked.block + marked.count), (Ids{openPurchase_, latePurchase_, plainPurchase_}))
      << "each row once, in the list's order";
  ToDoList_MarkAllRows(false);
  EXPECT_EQ(marked.count, 0);
  FreeIntArray(marked);
}

}  // namespace
