// Lines of items without stock or cost over a company file: which items
// count, and what the question about each does with the user's answer.
#include "trade/uncosted_items.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "windows/event_queues.h"

namespace {

// Makes items with chosen stock and cost, puts them on lines, and checks which line is found and
// what each answer to the question leads to. Answer stands in for the user: SetUp installs it as
// the alert responder, and it takes the next button from a shared list while noting the alert and
// its text. A test fills that list before the call, then reads the notes and the application event
// queue.
constexpr std::int16_t kOpenKindForValue = 13;

// These lists are at file scope because the responder is a plain function that can't reach the
// fixture; SetUp empties them so nothing carries over between tests.
std::vector<std::int16_t> answers;
std::vector<std::int16_t> alertsShown;
std::vector<std::string> firstTexts;

std::int16_t Answer(std::int16_t alertId) {
  alertsShown.push_back(alertId);
  firstTexts.push_back(GetParamText(0).c_str());
  // With no answers left, button 2 ends the questions, and the extra alert still counts in
  // alertsShown.
  if (answers.empty()) return 2;
  const std::int16_t button = answers.front();
  answers.erase(answers.begin());
  return button;
}

struct ItemFields {
  double onHand;
  bool inventoried;
  bool bought;
  double standardCost;
};

class UncostedItemsTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    answers.clear();
    alertsShown.clear();
    firstTexts.clear();
    SetAlertResponder(Answer);
  }
  void TearDown() override {
    // Takes the responder out again so that it doesn't answer alerts raised after this test.
    SetAlertResponder(nullptr);
    objectstest::ObjectsTest::TearDown();
  }

  static std::int32_t MakeItem(const ItemFields& fields, const char* number) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<double>(r, item::kOnHand, fields.onHand);
    PutField<std::int16_t>(r, item::kInventoried, fields.inventoried ? 1 : 0);
    PutField<std::int16_t>(r, item::kBought, fields.bought ? 1 : 0);
    PutField<double>(r, item::kStandardCost, fields.standardCost);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
    PutFieldText(r, item::kNumber, number, item::kTextLength);
    PutFieldText(r, item::kName, number, item::kTextLength);
    ReleaseRecord(kRecordTypeItem, id);
    EndUpdate();
    return id;
  }

  static SalePurchaseLine Line(std::int32_t item, double quantity) {
    SalePurchaseLine line;
    line.ItemId = item;
    line.Quantity = quantity;
    return line;
  }
};

TEST_F(UncostedItemsTest, OnlyBoughtStockItemsWithNothingOnHandAndNoCostCount) {
  struct Case {
    const char* what;
    ItemFields item;
    double quantity;
    bool counts;
  };
  // The first case has all the conditions met; each later one varies the stock, a flag, the cost
  // or the quantity.
  const Case cases[] = {
      {"nothing on hand, no cost", {0, true, true, 0}, 2, true},
      {"below zero, selling one", {-3, true, true, 0}, 1, true},
      {"some on hand, selling more", {1, true, true, 0}, 5, false},
      {"built, not bought", {0, true, false, 0}, 2, false},
      {"not inventoried", {0, false, true, 0}, 2, false},
      {"a cost to fall back on", {0, true, true, 4.5}, 2, false},
      {"a return", {0, true, true, 0}, -1, false},
  };
  for (const Case& c : cases) {
    const std::int32_t item = MakeItem(c.item, "W-1");
    // The line without an item comes first, so a match must be reported as index 1, its place in
    // the whole list.
    const std::vector<SalePurchaseLine> lines = {Line(0, 1), Line(item, c.quantity)};
    // Starts at a value no case expects, so the 0 for no match must have been written by the call.
    std::int32_t found = -5;
    EXPECT_EQ(FindLineWithUncostedItem(lines, 0, &found), c.counts ? 1 : -1) << c.what;
    EXPECT_EQ(found, c.counts ? item : 0) << c.what;
  }
}

TEST_F(UncostedItemsTest, TheAnswerOpensTheItemSkipsTheLineOrStops) {
  const std::int32_t first = MakeItem({0, true, true, 0}, "A-1");
  const std::int32_t second = MakeItem({0, true, true, 0}, "B-2");
  const std::vector<SalePurchaseLine> lines = {Line(first, 1), Line(second, 1)};
  EXPECT_EQ(SalePurchase_ReportUncostedItems(lines, 0, false), 0);
  EXPECT_TRUE(alertsShown.empty()) << "without ask nothing is shown";

  struct Case {
    std::vector<std::int16_t> buttons;
    std::int32_t line;
    std::int32_t opened;
  };
  const Case cases[] = {{{3, 3}, -1, 0}, {{3, 1}, 1, second}, {{2}, 0, 0}, {{1}, 0, first}};
  for (const Case& c : cases) {
    answers = c.buttons;
    alertsShown.clear();
    // Emptied for each case, so that a count of 1 below can only come from this call.
    ClearAppEventQueues();
    EXPECT_EQ(SalePurchase_ReportUncostedItems(lines, 0, true), c.line);
    // As many alerts as buttons means that nothing more was asked after a stop.
    EXPECT_EQ(alertsShown.size(), c.buttons.size());
    const bool opened = CountAppEvents(kOpenKindForValue) == 1;
    EXPECT_EQ(opened, c.opened != 0);
    if (opened) {
      EXPECT_EQ(GetAppEvent(kOpenKindForValue, 0).second, c.opened);
    }
  }
  // The last case asks only about the first item, so the latest text must hold A-1, which is both
  // its number and its name.
  EXPECT_NE(firstTexts.back().find("A-1"), std::string::npos) << "the question names the item";
}

}  // namespace
