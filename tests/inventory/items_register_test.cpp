// The Items Register: which lines its list holds for each view and date
// range, its running quantity and value against the item's figures as of
// each date on random adjustments, its order and running figures against
// a model on random lines, and the window opened for an item.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <random>
#include <tuple>
#include <vector>

#include "core/alerts.h"
#include "core/port_text_style.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "inventory/adjustment_recording.h"
#include "inventory/items_register.h"
#include "inventory/items_register_window.h"
#include "inventory/location_object.h"
#include "ledger/chart_fixture.h"
#include "objects/fiscal_periods.h"
#include "objects/item_as_of_date.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "win/headless.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace ledgertest {
namespace {

// Lives in a function because the responder is a plain function with no object to store into. The
// list outlives a test, so SetUp empties it.
std::vector<std::int16_t>& Alerts() {
  static std::vector<std::int16_t> alerts;
  return alerts;
}
// Answers 1 to whatever is shown, so code that raises an alert carries on without a person. Tests
// judge alerts by how many were noted here.
std::int16_t RecordAlert(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return 1;
}

// A chart with one asset and one equity account, one location and two inventoried items. Tests add
// journal lines through Adjust or WriteLine, set RegisterState(), then read the list with Lines()
// or through the opened window.
class ItemsRegisterTest : public ChartTest {
 protected:
  // The order matters: the accounts come first because MakeItem stores asset_ in the item, and the
  // location is made between the two updates, not inside one. The alert responder is in place
  // before any records are made.
  void SetUp() override {
    ChartTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    FreeAllRecordLists();
    RegisterItemsRegisterProcedures();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    Alerts().clear();
    SetAlertResponder(RecordAlert);
    // A fixed day keeps the session dates independent of the machine's clock. It is set before the
    // session reset, which takes it as its argument.
    TodayDayNumber = DayNumberOf(2025, 6, 20);
    ItemsRegister_ResetSession(TodayDayNumber);
    ASSERT_TRUE(BeginUpdate());
    asset_ = Make(0, 1300, false);
    equity_ = Make(2, 3100, false);
    EndUpdate();
    LocationObject location;
    LocationObject_Construct(location, 0);
    ASSERT_TRUE(LocationObject_CreateWithCode(location, "MAIN"));
    location_ = location.id;
    ASSERT_TRUE(BeginUpdate());
    bolt_ = MakeItem("B-1");
    nut_ = MakeItem("N-1");
    EndUpdate();
    // Drops events queued while the records were made, so that Settle handles what the test itself
    // sets off.
    ClearAppEventQueues();
  }
  // The responder and the failure flag are global and would carry over into the next test. Windows
  // are closed before the record lists are freed, and the base fixture goes last.
  void TearDown() override {
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    window_test::CloseKindWindows();
    FreeAllRecordLists();
    ChartTest::TearDown();
  }
  // Creates an inventoried item tied to asset_. The caller must have an update open, as SetUp
  // does, and asset_ must already be set.
  std::int32_t MakeItem(const char* number) const {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, asset_);
    // The copy is bounded by the field's length: a longer number would be cut short and still end
    // in a null.
    std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "%s", number);
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  }
  // Posts a one-line adjustment at the fixture's location. Quantity and amount carry the same
  // sign, so stock going out is passed as -2 and -4. A failed check here leaves only this helper,
  // and the test calling it runs on.
  void Adjust(std::int32_t item, DayNumber date, double quantity, double amount) const {
    InventoryAdjustment a;
    a.date = date;
    AdjustmentLine line;
    line.item = item;
    line.location = location_;
    line.quantity = quantity;
    line.amount = amount;
    // Both signs cancel: 10 / 5 and -4 / -2 each give a unit cost of 2. A zero quantity gets cost
    // 0 instead of a division by zero.
    line.unitCost = quantity != 0 ? amount / quantity : 0;
    line.account = equity_;
    a.lines.push_back(line);
    AdjustInventory_Record(&a);
    ASSERT_EQ(ProgramFailureFlag, 0);
  }
  // The reset makes the build start afresh from the current RegisterState(), so a test can change
  // the view or dates and call this again. The ids are copied out because the block belongs to the
  // list and a later rebuild may replace it.
  static std::vector<std::int32_t> Lines() {
    ResetRecordList(kItemsRegisterList);
    BuildRecordList(kItemsRegisterList);
    const std::int32_t* block = RecordListBlock(kItemsRegisterList);
    return {block, block + RecordListCount(kItemsRegisterList)};
  }
  // Handling one event can post another, so messages and events are run three times over. A chain
  // needing more rounds than that would still be unfinished on return.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }

  std::int32_t asset_ = 0;
  std::int32_t equity_ = 0;
  std::int32_t location_ = 0;
  std::int32_t bolt_ = 0;
  std::int32_t nut_ = 0;
};

// The three adjustments fall on different dates, so the dates of the listed lines are enough to
// tell which lines were picked and in what order.
TEST_F(ItemsRegisterTest, TheListHoldsTheViewsLinesBetweenTheDates) {
  Adjust(bolt_, DayNumberOf(2025, 2, 10), 5, 10);
  Adjust(nut_, DayNumberOf(2025, 3, 5), 3, 6);
  Adjust(bolt_, DayNumberOf(2025, 4, 1), -2, -4);
  // Needed here because no window is opened; the tests that open the register's window do without
  // this call.
  InstallItemsRegisterList();
  struct Case {
    const char* what;
    std::int32_t view;
    std::int32_t item;
    DayNumber start, end;
    std::vector<DayNumber> dates;
  };
  const DayNumber feb = DayNumberOf(2025, 2, 10), mar = DayNumberOf(2025, 3, 5), apr = DayNumberOf(2025, 4, 1);
  const Case cases[] = {
      {"all items, the whole range, by date", kRegisterAllItems, 0, DayNumberOf(2025, 1, 1), DayNumberOf(2025, 12, 31),
       {feb, mar, apr}},
      {"one item", kRegisterOneItem, bolt_, DayNumberOf(2025, 1, 1), DayNumberOf(2025, 12, 31), {feb, apr}},
      {"both ends are inside", kRegisterAllItems, 0, mar, apr, {mar, apr}},
      {"an end before the start shows nothing", kRegisterAllItems, 0, apr, mar, {}},
      {"the one-item view without an item shows nothing", kRegisterOneItem, 0, DayNumberOf(2025, 1, 1),
       DayNumberOf(2025, 12, 31), {}},
  };
  for (const Case& c : cases) {
    // A reference to the shared state, not a copy: what is set here is what Lines() builds from.
    ItemsRegisterState& s = RegisterState();
    s.view = c.view;
    s.item = c.item;
    s.start = c.start;
    s.end = c.end;
    std::vector<DayNumber> dates;
    for (const std::int32_t line : Lines()) {
      RegisterLine l;
      ASSERT_TRUE(ItemsRegister_ReadLine(line, &l));
      dates.push_back(l.date);
      // Item 0 stands for no particular item, so there is nothing to compare in the all-items
      // cases.
      if (c.item != 0) {
        EXPECT_EQ(l.item, c.item) << c.what;
      }
    }
    EXPECT_EQ(dates, c.dates) << c.what;
  }
}

// The running figures after the last line of each day equal the item's
// quantity and value at the end of that day, on random adjustments, also
// when they are added up a few rows at a time.
TEST_F(ItemsRegisterTest, RunningFiguresEqualTheItemsFiguresAsOfEachDate) {
  // The fixed seed gives the same adjustments on each run of a build, so a failure can be
  // repeated.
  std::mt19937 random(1215);
  for (int i = 0; i < 30; ++i) {
    // Days stop at 28 so that the date exists in any month, February included.
    const DayNumber date = DayNumberOf(2025, 1 + static_cast<std::int32_t>(random() % 12), 1 + random() % 28);
    const double quantity = static_cast<double>(random() % 20) + 1;
    // The unit price runs from 1.00 to 9.99. Quantities are whole and at least 1, so stock grows
    // with each adjustment and does not fall below zero.
    const double amount = quantity * (static_cast<double>(random() % 900) / 100.0 + 1);
    // Ten of the thirty go to the nut. They must not leak into the bolt's running figures.
    Adjust(i % 3 == 0 ? nut_ : bolt_, date, quantity, amount);
  }
  InstallItemsRegisterList();
  ItemsRegisterState& s = RegisterState();
  s.view = kRegisterOneItem;
  s.item = bolt_;
  s.start = DayNumberOf(2025, 4, 1);
  s.end = DayNumberOf(2025, 12, 31);
  ASSERT_TRUE(ItemsRegister_RunningShown());
  // Works out the figures before the start date from the view, item and dates set above, so it has
  // to follow them. The running totals then start from these, not from zero.
  ItemsRegister_UpdateOpeningBalances();
  const ItemQuantityValue opening = ItemQuantityValueBefore(bolt_, s.start, false);
  EXPECT_DOUBLE_EQ(s.openingQuantity, opening.quantity);
  EXPECT_DOUBLE_EQ(s.openingValue, opening.value);
  const std::vector<std::int32_t> lines = Lines();
  const std::vector<ItemQuantityValue> running = ItemsRegister_RunningTotals();
  ASSERT_EQ(running.size(), lines.size());
  ASSERT_FALSE(lines.empty());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    RegisterLine l, next;
    ASSERT_TRUE(ItemsRegister_ReadLine(lines[i], &l));
    // The as-of figures cover a whole day, so a row is compared only if it is the last of its
    // date. With two rows on 5 May the first is skipped. The final row has no next line and is
    // compared without reading one.
    if (i + 1 < lines.size() && ItemsRegister_ReadLine(lines[i + 1], &next) && next.date == l.date) continue;
    EXPECT_DOUBLE_EQ(running[i].quantity, ItemQuantityAsOf(bolt_, l.date, false)) << "row " << i;
    // Values may differ by less than half a cent, since the register rounds as it adds.
    EXPECT_NEAR(running[i].value, ItemValueAsOf(bolt_, l.date, false), 0.005) << "row " << i;
  }
  // Added up only as far as the rows drawn, then further, they are the same.
  std::vector<ItemQuantityValue> drawn;
  // Row 2 adds up the first rows, row 0 asks for less than is already there, and the last row
  // completes the rest. Going back must neither drop rows nor add them twice.
  for (const std::int32_t row : {2, 0, static_cast<std::int32_t>(lines.size()) - 1}) {
    ItemsRegister_ExtendRunningTotals(&drawn, row);
  }
  ASSERT_EQ(drawn.size(), running.size());
  for (std::size_t i = 0; i < running.size(); ++i) {
    // Exact equality is meant: adding up in steps has to give the very same doubles as adding up
    // in one go.
    EXPECT_EQ(drawn[i].quantity, running[i].quantity) << "row " << i;
    EXPECT_EQ(drawn[i].value, running[i].value) << "row " << i;
  }
}

// A journal line of the item written as posting writes it.
struct ModelLine {
  std::int32_t id;
  DayNumber date;
  bool yearEnd;
  // Signed in the record too, unlike the amount, whose sign is kept in a flag.
  double quantity;
  double amount;  // signed: credits negative
};
// Writes the journal record directly, without the checks or the other lines of a posting, so a
// test can choose any date, year-end mark and odd fraction. The caller must have an update open.
ModelLine WriteLine(std::int32_t item, DayNumber date, bool yearEnd, double quantity, double amount) {
  ModelLine line{0, date, yearEnd, quantity, amount};
  NewRecord(kRecordTypeJournal, kKindJournalLine, &line.id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line.id, journal::kSize);
  // The record holds the size of the amount and the credit flag holds its sign: -33.5 is stored as
  // 33.5 with journal::kCredit set.
  PutField<double>(r, journal::kAmount, amount < 0 ? -amount : amount);
  PutField<double>(r, journal::kQuantity, quantity);
  PutField<DayNumber>(r, journal::kDate, date);
  PutField<std::uint32_t>(r, journal::kFlags, (yearEnd ? journal::kYearEnd : 0) | (amount < 0 ? journal::kCredit : 0));
  PutField<std::int32_t>(r, journal::kItem, item);
  // It is handed nothing but the record, so the date and flags must be stored before this call.
  SetJournalFiscalPeriod(r);  // the item index is keyed by them, as posting sets them
  ReleaseRecord(kRecordTypeJournal, line.id);
  return line;
}

// A strict order: for two equal dates with equal marks it is false both ways, which the range test
// and the sort below rely on. It calls the program's own FiscalDateBefore, so the model does not
// check that function independently.
bool ModelBefore(DayNumber a, bool aYearEnd, DayNumber b, bool bYearEnd) {
  return FiscalDateBefore(a, aYearEnd ? 1 : 0, b, bYearEnd ? 1 : 0) != 0;
}

// On random lines over three years, some of them year-end lines and many
// sharing a date, and random date ranges: the list holds the lines in the
// range by fiscal date, a year-end line after the others of its date, then
// by id; the running figures add up each line rounded. A list changed after
// it was built is added up from its lines as they stand.
TEST_F(ItemsRegisterTest, LinesAreListedInFiscalOrderAndAddedUpOnce) {
  std::mt19937 random(1216);
  // Three years of twelve months with four days each give 144 dates for 80 lines, so shared dates
  // are common and the order within a date gets tested.
  auto day = [&] { return DayNumberOf(2024 + static_cast<std::int32_t>(random() % 3), 1 + random() % 12, 1 + random() % 4); };
  std::vector<ModelLine> written;
  ASSERT_TRUE(BeginUpdate());
  for (int i = 0; i < 80; ++i) {
    // Dividing by 7, and the amount by 3, gives figures that mostly do not fit three decimals or
    // whole cents, so rounding in the wrong place shows up.
    const double quantity = static_cast<double>(static_cast<int>(random() % 2001) - 1000) / 7.0;
    const double amount = static_cast<double>(static_cast<int>(random() % 20001) - 10000) / 3.0;
    written.push_back(WriteLine(bolt_, day(), random() % 5 == 0, quantity, amount));
  }
  // Not kept in the model: the one-item view has to leave this line out in every round.
  WriteLine(nut_, day(), false, 1, 1);
  EndUpdate();
  InstallItemsRegisterList();
  ItemsRegisterState& s = RegisterState();
  s.view = kRegisterOneItem;
  s.item = bolt_;
  // Set by hand instead of being worked out, so the sums must start from known figures other than
  // zero.
  s.openingQuantity = 2.5;
  s.openingValue = -7.25;
  for (int round = 0; round < 12; ++round) {
    // A date of 0 leaves that end open: round 0 has no start and round 1 has no end.
    s.start = round == 0 ? 0 : day();
    s.startYearEnd = random() % 4 == 0;
    s.end = round == 1 ? 0 : day();
    s.endYearEnd = random() % 4 == 0;
    std::vector<ModelLine> expected;
    for (const ModelLine& l : written) {
      // Both ends are inside the range. The marks count too: with a year-end start, an ordinary
      // line of that same date comes before the start and is left out.
      const bool afterStart = s.start == 0 || !ModelBefore(l.date, l.yearEnd, s.start, s.startYearEnd);
      const bool beforeEnd = s.end == 0 || !ModelBefore(s.end, s.endYearEnd, l.date, l.yearEnd);
      if (afterStart && beforeEnd) expected.push_back(l);
    }
    std::sort(expected.begin(), expected.end(), [](const ModelLine& a, const ModelLine& b) {
      if (ModelBefore(a.date, a.yearEnd, b.date, b.yearEnd)) return true;
      if (ModelBefore(b.date, b.yearEnd, a.date, a.yearEnd)) return false;
      if (a.yearEnd != b.yearEnd) return !a.yearEnd;
      return a.id < b.id;
    });
    // An open end is not a date, so a 0 on either side does not make the range empty.
    const bool empty = s.start != 0 && s.end != 0 && ModelBefore(s.end, s.endYearEnd, s.start, s.startYearEnd);
    if (empty) expected.clear();
    const std::vector<std::int32_t> lines = Lines();
    std::vector<std::int32_t> expectedIds;
    for (const ModelLine& l : expected) expectedIds.push_back(l.id);
    ASSERT_EQ(lines, expectedIds) << "round " << round;
    if (round % 3 == 2 && !expected.empty()) {
      const std::size_t gone = random() % expected.size();
      // Taken off the list after it was built and before the totals are asked for, in rounds 2, 5,
      // 8 and 11. The record itself stays, so the next Lines() finds it again and the model's
      // written lines need no change.
      RemoveFromRecordList(kItemsRegisterList, expected[gone].id);
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(gone));
    }
    const std::vector<ItemQuantityValue> running = ItemsRegister_RunningTotals();
    ASSERT_EQ(running.size(), expected.size()) << "round " << round;
    double quantity = s.openingQuantity;
    double value = s.openingValue;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // The line is rounded first and then the sum. From 2.5, a quantity of 1/7 is taken as 0.143
      // and gives 2.643. Values do the same in cents: -7.25 and 1/3 give -6.92.
      quantity = std::round((quantity + std::round(expected[i].quantity * 1000) / 1000) * 1000) / 1000;
      value = std::round((value + std::round(expected[i].amount * 100) / 100) * 100) / 100;
      EXPECT_NEAR(running[i].quantity, quantity, 1e-9) << "round " << round << " row " << i;
      EXPECT_NEAR(running[i].value, value, 1e-9) << "round " << round << " row " << i;
    }
  }
}

TEST_F(ItemsRegisterTest, OpeningForAnItemShowsItsLinesInTheOneItemView) {
  Adjust(bolt_, DayNumberOf(2025, 6, 2), 4, 8);
  Adjust(nut_, DayNumberOf(2025, 6, 3), 1, 1);
  // The event carries the item's id, and the window opens only when Settle handles it.
  PostAppEvent(kOpenKindForValueQueue, kItemsRegisterKind, bolt_);
  Settle();
  CurrentWindow = FindWindowSlot(kItemsRegisterKind);
  ASSERT_GE(CurrentWindow, 0);
  // The cast yields null if the controller is missing or of another type, which the next check
  // catches.
  auto* w = dynamic_cast<ItemsRegisterWindow*>(GetKindController(kItemsRegisterKind));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(RegisterState().view, kRegisterOneItem);
  EXPECT_EQ(RegisterState().item, bolt_);
  ASSERT_EQ(RecordListCount(kItemsRegisterList), 1);
  // Column 10 shows the quantity here. Columns 5 and 7 belong to the all-items view, where column
  // 5 shows the item number.
  EXPECT_STREQ(w->CellText(0, 10).c_str(), "4");
  EXPECT_STREQ(w->CellText(0, 7).c_str(), "") << "the all-items columns stay blank";

  w->ChooseView(kRegisterAllItems);
  Settle();
  EXPECT_EQ(RegisterState().item, 0) << "the all-items view forgets the item";
  EXPECT_EQ(RecordListCount(kItemsRegisterList), 2);
  // Looked up again after events have run, so the slot used for the picture is certainly the
  // register's.
  CurrentWindow = FindWindowSlot(kItemsRegisterKind);
  // Row 1 is the nut because its line of 3 June follows the bolt's of 2 June.
  EXPECT_STREQ(w->CellText(1, 5).c_str(), "N-1");
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[CurrentWindow].hwnd,
                                           window_test::PicturePath("items_register.png").c_str()));

  // The reversed dates are taken as given, not swapped or refused.
  w->SetDates(DayNumberOf(2025, 6, 30), false, DayNumberOf(2025, 6, 1), false);
  Settle();
  EXPECT_EQ(RecordListCount(kItemsRegisterList), 0) << "an end date before the start leaves the register empty";
}

// Dates a report handed over become the register's when it next opens for
// an item, and only then.
TEST_F(ItemsRegisterTest, OpeningForAnItemTakesTheDatesAReportHandedOver) {
  Adjust(bolt_, DayNumberOf(2025, 6, 2), 4, 8);
  Adjust(bolt_, DayNumberOf(2025, 7, 9), 1, 2);
  // Must come before the window is asked for: the dates wait as pending until the opening picks
  // them up.
  ItemsRegister_SetReportDates(DayNumberOf(2025, 7, 1), false, DayNumberOf(2025, 7, 31), false);
  PostAppEvent(kOpenKindForValueQueue, kItemsRegisterKind, bolt_);
  Settle();
  EXPECT_EQ(RegisterState().start, DayNumberOf(2025, 7, 1));
  EXPECT_EQ(RegisterState().end, DayNumberOf(2025, 7, 31));
  // Cleared once used, so a later opening does not take the same dates again.
  EXPECT_FALSE(RegisterState().reportDatesPending);
  EXPECT_EQ(RecordListCount(kItemsRegisterList), 1) << "the July line only";
}

// Print asks for the items register report over the register's dates, of
// its item in the one-item view and of every item otherwise; a start before
// the earliest entry date warns once, whatever the view.
TEST_F(ItemsRegisterTest, PrintAsksForTheRegisterReportOfItsDatesAndItem) {
  // Static so that the runner, which captures nothing, can reach it. It is emptied first because
  // it outlasts one run of the test.
  static std::vector<ReportPrintOrder> orders;
  orders.clear();
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    orders.push_back(order);
    return true;
  });
  ASSERT_TRUE(BeginUpdate());
  // Lies between the two starts used below: 1 April is after it and does not warn, 1 February is
  // before it and does.
  SetEarliestEntryDate(static_cast<std::int32_t>(DayNumberOf(2025, 3, 1)));
  EndUpdate();
  PostAppEvent(kOpenKindForValueQueue, kItemsRegisterKind, bolt_);
  Settle();
  auto* w = dynamic_cast<ItemsRegisterWindow*>(GetKindController(kItemsRegisterKind));
  ASSERT_NE(w, nullptr);
  CurrentWindow = FindWindowSlot(kItemsRegisterKind);
  w->SetDates(DayNumberOf(2025, 4, 1), false, DayNumberOf(2025, 4, 30), false);
  Settle();
  Alerts().clear();
  EXPECT_EQ(w->OnPrint(), 1);
  w->ChooseView(kRegisterAllItems);
  Settle();
  w->SetDates(DayNumberOf(2025, 2, 1), false, DayNumberOf(2025, 5, 31), false);
  Settle();
  // Counted from here because changing the view and dates may already have raised alerts of their
  // own.
  const std::size_t alertsBefore = Alerts().size();
  EXPECT_EQ(w->OnPrint(), 1);
  EXPECT_EQ(Alerts().size(), alertsBefore + 1) << "a start before the earliest entry date warns";
  // The warning is not repeated, but the report is still printed, which is why the last two wanted
  // orders are the same.
  EXPECT_EQ(w->OnPrint(), 1);
  EXPECT_EQ(Alerts().size(), alertsBefore + 1) << "once";
  // The runner is global, so it is removed before the check below that can end the test early.
  SetReportPrintRunner(nullptr);
  struct Want {
    DayNumber from, to;
    std::int32_t slot, item;
  };
  // The one-item order filters by slot 0 and the bolt's id; the all-items orders have slot -1 and
  // record 0, meaning no filter.
  const Want want[] = {{DayNumberOf(2025, 4, 1), DayNumberOf(2025, 4, 30), 0, bolt_},
                       {DayNumberOf(2025, 2, 1), DayNumberOf(2025, 5, 31), -1, 0},
                       {DayNumberOf(2025, 2, 1), DayNumberOf(2025, 5, 31), -1, 0}};
  ASSERT_EQ(orders.size(), std::size(want));
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const ReportPrintOrder& o = orders[i];
    EXPECT_EQ(std::make_tuple(o.reportId, o.group, o.subKey, o.listNumber), std::make_tuple(166, 5, 2, 421)) << i;
    EXPECT_TRUE(o.datesSet) << i;
    EXPECT_EQ(std::make_tuple(o.fromDate, o.toDate, o.filterSlot, o.filterRecord),
              std::make_tuple(want[i].from, want[i].to, want[i].slot, want[i].item))
        << i;
  }
}

}  // namespace
}  // namespace ledgertest
