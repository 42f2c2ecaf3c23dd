// The locations list and the location details window driven as a person
// would: a second location added from the list's New with its code, name
// and address typed; a code refused with its message; the search by code
// and by name; deleting from the list, refused for the primary location
// and for one holding stock, and allowed for an empty one.
#include "inventory/locations_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/failure.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "data/updates.h"
#include "inventory/location_object.h"
#include "objects/posting_fixture.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/report_print_order.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace {

// Number of the record list behind the locations list window. Listed reads the rows through it and
// TearDown frees it, so both must use the number under which the window fills its list.
constexpr std::int16_t kLocationsRecords = 328;

// Ids of the alerts shown, oldest first, and the button the next one is answered with. Both sit
// outside the fixture because the responder is a plain function with no test object to reach, so
// SetUp has to reset them.
std::vector<std::int16_t> alerts;
std::int16_t answer = 1;
std::int16_t Answer(std::int16_t alertId) {
  alerts.push_back(alertId);
  return answer;
}

// Fixture that runs the real window code on a headless screen. Tests act through clicks, keys and
// posted events, let the main loop settle, and then compare the stored locations, the rows of the
// record list and the alerts collected by Answer.
class LocationWindowsTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    RegisterLocationWindowClasses();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    alerts.clear();
    answer = 1;
    SetAlertResponder(Answer);
    // Emptied last, so that nothing queued during the setup reaches a test's first MainLoopSettle.
    ClearAppEventQueues();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    // The failure flag is cleared before the windows go, so a refusal a test provoked does not
    // carry into their closing. Slots are then disposed from the highest down, and the loop ends
    // because each disposal lowers WindowCount.
    ProgramFailureFlag = 0;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    // The list's rows and its search live outside the window. Without these two calls the next
    // test would start with rows and a search text left by this one.
    FreeRecordList(kLocationsRecords);
    LocationsList_ResetSearch();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    objectstest::ObjectsTest::TearDown();
  }
  // Runs three rounds of messages and then events, because handling an event can post further
  // messages or events that only a later round picks up. A click on New, for example, posts work
  // that opens another window.
  static void MainLoopSettle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  // Opens the list by the posted event rather than by building a window, and makes it the current
  // window. The result is null when the kind has no controller or one of another type, so callers
  // assert on it first.
  static LocationsListWindow* OpenList() {
    PostAppEvent(kOpenKindQueue, kLocationsListKind, 0);
    MainLoopSettle();
    CurrentWindow = FindWindowSlot(kLocationsListKind);
    return dynamic_cast<LocationsListWindow*>(GetKindController(kLocationsListKind));
  }
  // Gives null while no details window is open, which the zoom arrow test uses to show that a
  // click opened nothing. When there is one, it also becomes the current window.
  static LocationWindow* Detail() {
    CurrentWindow = FindWindowSlot(kLocationWindowKind);
    return CurrentWindow < 0 ? nullptr : dynamic_cast<LocationWindow*>(GetKindController(kLocationWindowKind));
  }
  // Makes the window of the given kind current before pressing its button. A failed ASSERT here
  // leaves just this helper: the test is marked as failed, but its next line still runs.
  static void Click(std::int32_t controlId, std::int32_t kind) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    CurrentWindow = n;
    win::HWND control = FindChildWindowById(controlId, n);
    ASSERT_NE(control, nullptr) << controlId;
    ClickControl(control);
    MainLoopSettle();
  }
  // Clicks into the field, types over its text and leaves it with Tab.
  static void Type(std::int32_t field, const char* text, std::int32_t kind = kLocationWindowKind) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    // The field's rectangle is in client coordinates while the headless click takes screen
    // coordinates, so it is converted before its middle is taken.
    win::RECT r = GetFieldRectById(field, n);
    ClientRectToScreen(AppWindows[n].hwnd, &r);
    win::POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::headless::Click(at);
    MainLoopSettle();
    // Confirms that the click moved the editing into this field. Otherwise the keys below would
    // change whichever field was being edited before.
    ASSERT_EQ(AppWindows[n].editFieldId, field);
    win::headless::PressKey(win::VK_END);
    // Forty backspaces from the end empty a field of up to 40 characters; a longer text would keep
    // its beginning in front of what is typed next. The Tab that follows leaves the field, which
    // is when its text is checked and stored.
    for (int i = 0; i < 40; ++i) win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    MainLoopSettle();
  }
  static void Picture(const char* name, std::int32_t kind) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    MainLoopSettle();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[n].hwnd, window_test::PicturePath(name).c_str()));
  }
  // Creates the location straight in the data, without a window. The object starts with id 0,
  // meaning no record yet, and takes its id from the creation, so the code has to be set before
  // the name.
  static std::int32_t NewLocation(const char* code, const char* name) {
    LocationObject location;
    LocationObject_Construct(location, 0);
    EXPECT_TRUE(LocationObject_CreateWithCode(location, code)) << code;
    EXPECT_TRUE(LocationObject_SetName(location, name));
    return location.id;
  }
  // Clicks the middle of a cell of the list's visible row.
  static void ClickCell(std::int32_t kind, std::int32_t row, std::int32_t column) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    // Cell ids run on along a row, so the column is added to the id of the row's first cell. Rows
    // and columns count from 0: row 1, column 2 is the third cell of the second row.
    const win::RECT r = GetFieldRectById(GridRowFirstCellId(row, n) + column, n);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(AppWindows[n].hwnd, &p);
    win::headless::Click(p);
    MainLoopSettle();
  }
  static std::vector<std::int32_t> Listed() {
    const std::int32_t* block = RecordListBlock(kLocationsRecords);
    // The two pointers select the vector's range constructor, so this is a copy of the rows. A
    // result taken earlier stays as it was when the list is filled again.
    return {block, block + RecordListCount(kLocationsRecords)};
  }
};

// Builds a new object from the id, so the line is read from the stored location and not from the
// window's field. Lines count from 1.
std::string LineOf(std::int32_t id, std::int16_t line) {
  LocationObject location;
  LocationObject_Construct(location, id);
  return LocationObject_GetDetailsLine(location, line);
}

TEST_F(LocationWindowsTest, ASecondLocationIsAddedFromTheListsNew) {
  const std::int32_t primary = NewLocation("MAIN", "Main Store");
  ASSERT_NE(OpenList(), nullptr);
  EXPECT_EQ(Listed(), std::vector<std::int32_t>{primary});
  EXPECT_FALSE(HasSeveralLocations());
  EXPECT_NE(win::IsWindowEnabled(FindChildWindowById(LocationsListWindow::kPrintButton,
                                                     FindWindowSlot(kLocationsListKind))),
            0)
      << "the list prints its rows";

  // New opens the details with no location behind them: Shown stays 0 until a code is accepted,
  // and the editing starts in the code field.
  Click(kNewButtonId, kLocationsListKind);
  ASSERT_NE(Detail(), nullptr);
  EXPECT_EQ(AppWindows[FindWindowSlot(kLocationWindowKind)].editFieldId, LocationWindow::kCodeField);
  Type(LocationWindow::kCodeField, "MAIN");
  EXPECT_EQ(Detail()->Shown(), 0) << "a code another location has is refused";
  EXPECT_FALSE(alerts.empty());
  // Clears any failure left by the refused code, so that the next code is judged on its own.
  ProgramFailureFlag = 0;

  Type(LocationWindow::kCodeField, "BACK");
  // Leaving the field with an unused code creates the location at once. The fields typed after
  // this belong to that record, and two locations exist even before the name is entered.
  const std::int32_t back = Detail()->Shown();
  ASSERT_NE(back, 0);
  EXPECT_TRUE(HasSeveralLocations());
  Type(LocationWindow::kNameField, "Back Room");
  Type(LocationWindow::kFirstLineField, "12 Dock Road");
  Type(LocationWindow::kFirstLineField + 1, "Springfield");
  EXPECT_STREQ(Location_GetCode(back).c_str(), "BACK");
  EXPECT_STREQ(Location_GetName(back).c_str(), "Back Room");
  EXPECT_EQ(LineOf(back, 1), "12 Dock Road");
  EXPECT_EQ(LineOf(back, 2), "Springfield");
  Type(LocationWindow::kNotesField, "Side door");
  // Built once and asked again after each click below, so the getters have to report the present
  // state of the stored location rather than values taken when the object was built.
  LocationObject location;
  LocationObject_Construct(location, back);
  EXPECT_EQ(LocationObject_GetNotes(location), "Side door");

  // The box that leaves the location out of the transactions' lists says
  // what it means when turned on, and only then.
  const std::size_t shown = alerts.size();
  Click(LocationWindow::kExclusion1Box, kLocationWindowKind);
  EXPECT_TRUE(LocationObject_GetExclusion1(location));
  EXPECT_EQ(alerts.size(), shown + 1);
  Click(LocationWindow::kExclusion1Box, kLocationWindowKind);
  EXPECT_FALSE(LocationObject_GetExclusion1(location));
  EXPECT_EQ(alerts.size(), shown + 1);
  // The box that keeps stock from being issued there: no item sells from
  // it by default, so nothing is asked.
  Click(LocationWindow::kExclusion2Box, kLocationWindowKind);
  EXPECT_TRUE(LocationObject_GetExclusion2(location));
  // The drawn check mark is compared as well as the stored flag, since one could change without
  // the other.
  EXPECT_EQ(win::SendMessage(FindChildWindowById(LocationWindow::kExclusion2Box, FindWindowSlot(kLocationWindowKind)),
                             win::BM_GETCHECK, 0, 0),
            1);
  EXPECT_EQ(alerts.size(), shown + 1);
  Picture("location_details.png", kLocationWindowKind);
  Click(LocationWindow::kExclusion2Box, kLocationWindowKind);
  EXPECT_FALSE(LocationObject_GetExclusion2(location));

  MainLoopSettle();
  // BACK was added second but comes before MAIN, so the open list has taken in the new row and
  // sorted it by code without being reopened.
  EXPECT_EQ(Listed(), (std::vector<std::int32_t>{back, primary})) << "the list follows in code order";
  Picture("locations_list.png", kLocationsListKind);
}

TEST_F(LocationWindowsTest, TheSearchKeepsLocationsWhoseCodeOrNameHoldsTheText) {
  const std::int32_t main = NewLocation("MAIN", "Main Store");
  const std::int32_t dock = NewLocation("DOCK", "North Warehouse");
  const std::int32_t van = NewLocation("VAN2", "Delivery Van");
  LocationsListWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  // A search and the locations it should leave: by 0 looks in the code and by 1 in the name. "a"
  // by code finds MAIN and VAN2, so case does not matter, while "Store" by code finds nothing
  // because it occurs only in a name.
  struct Case {
    std::int32_t by;
    const char* text;
    std::vector<std::int32_t> shown;
  };
  const Case cases[] = {{0, "a", {main, van}},   {0, "ck", {dock}},       {0, "Store", {}},
                        {1, "AREHOUSE", {dock}}, {1, "e", {van, main, dock}}, {1, "", {dock, main, van}},
                        {1, "zz", {}}};
  for (const Case& c : cases) {
    // Set before Search, which is given just the text and takes the field to look in from this
    // shared state.
    LocationsList_Search().by = c.by;
    list->Search(c.text);
    std::vector<std::int32_t> expected = c.shown;
    std::vector<std::int32_t> shown = Listed();
    // The expected ids are written in no particular order, so both sides are sorted; this test
    // checks which rows are kept and not how they are ordered.
    std::sort(expected.begin(), expected.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected) << c.by << " " << c.text;
  }
  // Closes the list with a search still in force. The search state outlives the window, so closing
  // has to empty the text, or the reopened list would start filtered.
  list->Search("a");
  CloseAppWindow(AppWindows[FindWindowSlot(kLocationsListKind)].hwnd);
  MainLoopSettle();
  EXPECT_TRUE(LocationsList_Search().text.empty());
  ASSERT_NE(OpenList(), nullptr);
  EXPECT_EQ(Listed().size(), 3u) << "every location again";
}

// Print goes out through the File menu's print to the list's print
// procedure: the Locations report of the rows shown; none shown, a beep.
ReportPrintOrder printedLocations;
std::int32_t locationPrints = 0;

TEST_F(LocationWindowsTest, PrintAsksForTheLocationsReportOfTheRowsShown) {
  NewLocation("MAIN", "Main Store");
  const std::int32_t dock = NewLocation("DOCK", "North Warehouse");
  const AppEventEnvironment saved = GetAppEventEnvironment();
  AppEventEnvironment environment = saved;
  // Stands in for the application's menu handling. The command holds 202 in its upper 16 bits and
  // 8 in the lower, 13238280 in all; it is passed to the list's print procedure and other commands
  // are ignored.
  environment.doMenuCommand = [](std::int32_t command) {
    if (command == ((202 << 16) | 8)) DispatchKindTable19(kLocationsListKind);
  };
  SetAppEventEnvironment(environment);
  locationPrints = 0;
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    printedLocations = order;
    ++locationPrints;
    return true;
  });
  LocationsListWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  LocationsList_Search().by = 1;
  // By name, "house" keeps North Warehouse alone, so the order's filter must hold that one id and
  // not both locations.
  list->Search("house");
  Click(LocationsListWindow::kPrintButton, kLocationsListKind);
  EXPECT_EQ(locationPrints, 1);
  EXPECT_EQ(printedLocations.reportId, 66);
  EXPECT_EQ(printedLocations.group, 5);
  EXPECT_EQ(printedLocations.listNumber, 459);
  EXPECT_EQ(printedLocations.filterSlot, 10);
  EXPECT_EQ(printedLocations.filterRecords, std::vector<std::int32_t>{dock});
  list->Search("zz");
  const int beeps = win::headless::BeepCount();
  Click(LocationsListWindow::kPrintButton, kLocationsListKind);
  EXPECT_EQ(locationPrints, 1);
  EXPECT_EQ(win::headless::BeepCount(), beeps + 1);
  // The print runner and the event environment are not part of the window, and this fixture's
  // TearDown leaves them alone, so the test puts them back itself.
  SetReportPrintRunner(nullptr);
  SetAppEventEnvironment(saved);
}

TEST_F(LocationWindowsTest, DeletingFromTheListsEditMenuRefusesThePrimaryLocation) {
  const std::int32_t primary = NewLocation("MAIN", "Main Store");
  const std::int32_t back = NewLocation("BACK", "Back Room");
  LocationsListWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  // DeleteSelected works on the selected row. MAIN was created first, which makes it the primary
  // location, yet it is the second row in code order, so the refusal cannot come from the row's
  // position.
  ASSERT_TRUE(list->SelectRecord(primary));
  sys::CString text;
  EXPECT_EQ(list->SetEraseItemText(text), 1) << "the Edit menu offers the delete";
  EXPECT_STREQ(text.c_str(), "Delete Location");
  EXPECT_FALSE(list->DeleteSelected());
  EXPECT_EQ(alerts.size(), 1u) << "the refusal is shown";
  EXPECT_EQ(Listed(), (std::vector<std::int32_t>{back, primary})) << "the row stays";

  ASSERT_TRUE(list->SelectRecord(back));
  // Answer still returns 1, so a question asked before the deletion would be agreed to.
  EXPECT_TRUE(list->DeleteSelected());
  EXPECT_EQ(Listed(), std::vector<std::int32_t>{primary});
  EXPECT_FALSE(HasSeveralLocations());
}

// A click on a row's zoom arrow opens that row's location; a click on its
// code only selects the row.
TEST_F(LocationWindowsTest, TheLocationsListsZoomArrowOpensTheRowsLocation) {
  NewLocation("EAST", "East Store");
  const std::int32_t second = NewLocation("WEST", "West Store");
  ASSERT_NE(OpenList(), nullptr);
  ClickCell(kLocationsListKind, 1, 2);
  EXPECT_EQ(Detail(), nullptr) << "the code selects only";
  ClickCell(kLocationsListKind, 1, 0);
  ASSERT_NE(Detail(), nullptr) << "the zoom arrow opens the location";
  // The second row is used so that opening the first location regardless of the row clicked would
  // fail here.
  EXPECT_EQ(Detail()->Shown(), second);
}

}  // namespace
