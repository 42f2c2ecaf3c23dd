// The categories list and the category information window driven as a
// person would: New from the list, a name typed and left with Tab, the
// description typed, the inactive box clicked, a too-long name refused, a
// category opened from the list and renamed, and deleted from the Edit
// menus of both windows; changes made elsewhere reaching the open
// windows.
#include "ledger/category_windows.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "core/failure.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "data/packed_parameters.h"
#include "data/updates.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "objects/posting_fixture.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace {

std::vector<std::int16_t> alerts;
std::int16_t answer = 1;
std::int16_t Answer(std::int16_t alertId) {
  alerts.push_back(alertId);
  return answer;
}

class CategoryWindowsTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    RegisterCategoryWindowClasses();
    RegisterCategoryControlProcedures();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    alerts.clear();
    answer = 1;
    SetAlertResponder(Answer);
    ClearAppEventQueues();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    SetWindowParameterCheck(nullptr);
    ProgramFailureFlag = 0;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    FreeRecordList(category::kListCategories);
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    objectstest::ObjectsTest::TearDown();
  }
  static void MainLoopSettle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  static CategoriesListWindow* OpenList() {
    PostAppEvent(kOpenKindQueue, kCategoriesListKind, 0);
    MainLoopSettle();
    CurrentWindow = FindWindowSlot(kCategoriesListKind);
    return dynamic_cast<CategoriesListWindow*>(GetKindController(kCategoriesListKind));
  }
  static CategoryWindow* Detail() {
    CurrentWindow = FindWindowSlot(kCategoryWindowKind);
    return CurrentWindow < 0 ? nullptr : dynamic_cast<CategoryWindow*>(GetKindController(kCategoryWindowKind));
  }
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
  static void Type(std::int32_t field, const char* text, std::int32_t kind = kCategoryWindowKind) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    win::RECT r = GetFieldRectById(field, n);
    ClientRectToScreen(AppWindows[n].hwnd, &r);
    win::POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::headless::Click(at);
    MainLoopSettle();
    ASSERT_EQ(AppWindows[n].editFieldId, field);
    win::headless::PressKey(win::VK_END);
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
  static std::string EditText(std::int32_t kind) {
    const std::int32_t n = FindWindowSlot(kind);
    char text[256] = {};
    if (n >= 0 && AppWindows[n].editHwnd != nullptr) win::GetWindowText(AppWindows[n].editHwnd, text, sizeof text);
    return text;
  }
  static bool Checked(std::int32_t controlId, std::int32_t kind) {
    win::HWND box = FindChildWindowById(controlId, FindWindowSlot(kind));
    return box != nullptr && win::SendMessage(box, win::BM_GETCHECK, 0, 0) != 0;
  }
  static std::int32_t NewCategory(const char* name) {
    CategoryObject cat;
    CategoryObject_Construct(cat, 0);
    EXPECT_TRUE(CategoryObject_CreateNamed(cat, name));
    return cat.categoryId;
  }
  // Clicks the middle of a cell of the list's visible row.
  static void ClickCell(std::int32_t kind, std::int32_t row, std::int32_t column) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    const win::RECT r = GetFieldRectById(GridRowFirstCellId(row, n) + column, n);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(AppWindows[n].hwnd, &p);
    win::headless::Click(p);
    MainLoopSettle();
  }
  static std::vector<std::int32_t> Listed() {
    const std::int32_t* block = RecordListBlock(category::kListCategories);
    return {block, block + RecordListCount(category::kListCategories)};
  }
};

TEST_F(CategoryWindowsTest, CategoriesAreMadeChangedAndDeletedThroughTheWindows) {
  CategoriesListWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(Listed().empty());
  Click(kNewButtonId, kCategoriesListKind);
  CategoryWindow* w = Detail();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Shown(), 0);

  // Sixteen characters cannot be typed: the edit stops at fifteen.
  Type(CategoryWindow::kNameField, "Northern Region1");
  const std::int32_t north = w->Shown();
  ASSERT_NE(north, 0);
  EXPECT_EQ(GetCategoryName(north), "Northern Region");
  EXPECT_TRUE(CategoryTrackingOn()) << "the first category switches tracking on";
  Type(CategoryWindow::kDescriptionField, "Stores north of the river");
  EXPECT_EQ(GetCategoryDescription(north), "Stores north of the river");
  alerts.clear();
  Click(CategoryWindow::kInactiveBox, kCategoryWindowKind);
  EXPECT_EQ(alerts.size(), 1u) << "turning it inactive says what that means";
  CategoryObject cat;
  CategoryObject_Construct(cat, north);
  EXPECT_TRUE(CategoryObject_IsInactive(cat));
  Picture("category_window.png", kCategoryWindowKind);

  // A second category from New, ticked inactive before it has a name:
  // the name creates it inactive. Then a name already taken is refused
  // with its message and the stored name stays.
  Click(kNewButtonId, kCategoryWindowKind);
  ASSERT_EQ(w->Shown(), 0);
  EXPECT_FALSE(Checked(CategoryWindow::kInactiveBox, kCategoryWindowKind));
  Click(CategoryWindow::kInactiveBox, kCategoryWindowKind);
  EXPECT_TRUE(Checked(CategoryWindow::kInactiveBox, kCategoryWindowKind));
  Type(CategoryWindow::kNameField, "South");
  const std::int32_t south = w->Shown();
  ASSERT_NE(south, 0);
  CategoryObject_Construct(cat, south);
  EXPECT_TRUE(CategoryObject_IsInactive(cat));
  EXPECT_TRUE(Checked(CategoryWindow::kInactiveBox, kCategoryWindowKind));
  alerts.clear();
  ProgramFailureFlag = 0;
  EXPECT_FALSE(w->StoreField(CategoryWindow::kNameField, "Northern Region"));
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_EQ(GetCategoryName(south), "South");
  EXPECT_FALSE(w->StoreField(CategoryWindow::kNameField, "ABCDEFGHIJKLMNOP")) << "sixteen characters";
  EXPECT_EQ(GetCategoryName(south), "South");
  ProgramFailureFlag = 0;

  // The list shows both; Edit opens the selected one, renamed there.
  list = OpenList();
  ASSERT_NE(list, nullptr);
  list->Rebuild();
  EXPECT_EQ(Listed(), (std::vector<std::int32_t>{north, south})) << "by name";
  ASSERT_TRUE(list->SelectRecord(south));
  Click(kOpenButtonId, kCategoriesListKind);
  w = Detail();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Shown(), south);
  Type(CategoryWindow::kNameField, "Southern");
  EXPECT_EQ(GetCategoryName(south), "Southern");
  Picture("categories_list.png", kCategoriesListKind);

  // Deleting from the list's Edit menu: refused by answering No to the
  // in-use question, done otherwise.
  list = OpenList();
  ASSERT_TRUE(list->SelectRecord(north));
  sys::CString text;
  EXPECT_EQ(list->SetEraseItemText(text), 1);
  list->Revert();
  EXPECT_FALSE(CategoryExists(north));
  EXPECT_EQ(Listed(), (std::vector<std::int32_t>{south}));

  // Deleting from the information window's Edit menu closes it.
  w = Detail();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Shown(), south);
  EXPECT_EQ(w->Revert(), 1);
  MainLoopSettle();
  EXPECT_FALSE(CategoryExists(south));
  EXPECT_EQ(FindWindowSlot(kCategoryWindowKind), -1);
  EXPECT_TRUE(Listed().empty());
}

// A new category window takes typing into its name at once: Tab stores
// the name and moves on. Escape closes the window, empty or not; the list
// stays.
TEST_F(CategoryWindowsTest, TheNameIsTypedStraightAwayAndEscapeCloses) {
  ASSERT_NE(OpenList(), nullptr);
  for (const char* name : {"", "East"}) {
    SCOPED_TRACE(name);
    const std::int32_t list = FindWindowSlot(kCategoriesListKind);
    win::RECT button{};
    win::GetWindowRect(FindChildWindowById(kNewButtonId, list), &button);
    win::headless::Click(win::POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    MainLoopSettle();
    if (*name != '\0') {
      win::headless::TypeText(name);
      win::headless::PressKey(win::VK_TAB);
      MainLoopSettle();
    }
    CategoryWindow* w = Detail();
    ASSERT_NE(w, nullptr);
    if (*name != '\0') {
      ASSERT_NE(w->Shown(), 0);
      EXPECT_EQ(GetCategoryName(w->Shown()), name);
      EXPECT_EQ(AppWindows[FindWindowSlot(kCategoryWindowKind)].editFieldId, CategoryWindow::kDescriptionField);
    }
    win::headless::PressKey(win::VK_ESCAPE);
    MainLoopSettle();
    EXPECT_EQ(FindWindowSlot(kCategoryWindowKind), -1);
    EXPECT_NE(FindWindowSlot(kCategoriesListKind), -1);
  }
}

// The list's search keeps the categories whose name or description begins
// with or contains the typed text, in any letter case; closing the list
// ends the search.
TEST_F(CategoryWindowsTest, TheCategoriesListSearchKeepsTheMatchingCategories) {
  const auto make = [](const char* name, const char* description) {
    CategoryObject cat;
    CategoryObject_Construct(cat, 0);
    EXPECT_TRUE(CategoryObject_CreateNamed(cat, name));
    EXPECT_EQ(BeginUpdate(), 1);
    CategoryObject_SetDescription(cat, description);
    EndUpdate();
    return cat.categoryId;
  };
  const std::int32_t north = make("North", "Stores up the coast");
  const std::int32_t coast = make("Coast", "Northern outlets");
  CategoriesListWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  CategoriesList_Search() = ListSearch{};
  Type(CategoriesListWindow::kSearchField, "nor", kCategoriesListKind);
  EXPECT_EQ(Listed(), std::vector<std::int32_t>{north}) << "typed: names beginning or holding nor";
  EXPECT_STREQ(list->FieldText(CategoriesListWindow::kCountField).c_str(), "Categories: 1");
  struct Case {
    std::int32_t by, match;
    const char* text;
    std::vector<std::int32_t> shown;
  };
  const Case cases[] = {{0, kMatchContains, "O", {coast, north}},
                        {0, kMatchBeginsWith, "co", {coast}},
                        {0, kMatchBeginsWith, "oast", {}},
                        {1, kMatchBeginsWith, "north", {coast}},
                        {1, kMatchContains, "COAST", {north}},
                        {1, kMatchContains, "", {coast, north}}};
  for (const Case& c : cases) {
    CategoriesList_Search().by = c.by;
    CategoriesList_Search().match = c.match;
    list->Search(c.text);
    EXPECT_EQ(Listed(), c.shown) << c.by << " " << c.match << " " << c.text;
  }
  list->Search("zz");
  EXPECT_TRUE(Listed().empty());
  CloseAppWindow(AppWindows[FindWindowSlot(kCategoriesListKind)].hwnd);
  MainLoopSettle();
  EXPECT_TRUE(CategoriesList_Search().text.empty());
  EXPECT_EQ(OpenList() != nullptr, true);
  EXPECT_EQ(Listed(), (std::vector<std::int32_t>{coast, north})) << "every category again";
}

// File > Print on the categories list hands the report engine the
// category list report: of every category, or while a search is set of
// the categories it keeps.
TEST_F(CategoryWindowsTest, TheCategoriesListPrintsTheCategoryListReportOfTheCategoriesItShows) {
  static std::vector<ReportPrintOrder> orders;
  orders.clear();
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    orders.push_back(order);
    return true;
  });
  CategoryObject north;
  CategoryObject_Construct(north, 0);
  ASSERT_TRUE(CategoryObject_CreateNamed(north, "North"));
  CategoryObject coast;
  CategoryObject_Construct(coast, 0);
  ASSERT_TRUE(CategoryObject_CreateNamed(coast, "Coast"));
  CategoriesListWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  CategoriesList_Search() = ListSearch{};
  EXPECT_NE(FindChildWindowById(kPrintButtonId, FindWindowSlot(kCategoriesListKind)), nullptr);
  CurrentWindow = FindWindowSlot(kCategoriesListKind);
  EXPECT_EQ(DispatchKindTable19(kCategoriesListKind), 1);
  CategoriesList_Search().by = 0;
  CategoriesList_Search().match = kMatchBeginsWith;
  list->Search("no");
  ASSERT_EQ(Listed(), std::vector<std::int32_t>{north.categoryId});
  CurrentWindow = FindWindowSlot(kCategoriesListKind);
  EXPECT_EQ(DispatchKindTable19(kCategoriesListKind), 1);
  list->Search("");
  SetReportPrintRunner(nullptr);
  ASSERT_EQ(orders.size(), 2u);
  for (const ReportPrintOrder& order : orders) {
    EXPECT_EQ(std::make_tuple(order.reportId, order.group, order.listNumber), std::make_tuple(73, 1, 423));
  }
  EXPECT_TRUE(orders[0].filterRecords.empty()) << "every category";
  EXPECT_EQ(orders[1].filterRecords, std::vector<std::int32_t>{north.categoryId}) << "those the search keeps";
  EXPECT_EQ(orders[1].filterSlot, 7);
}

// Another window or user renames, describes, switches off and deletes
// the category the information window shows while the list is open too:
// the window reloads (an untouched name edit takes the new name, which Tab
// then keeps; an untouched edit never writes back over a change), follows
// the inactive flag, and on the delete empties with
// its message, so that Tab creates nothing from the old name. The list
// follows every change. Only the window holding the category is told.
TEST_F(CategoryWindowsTest, ChangesMadeElsewhereReachTheOpenWindows) {
  const std::int32_t north = NewCategory("North");
  const std::int32_t west = NewCategory("West");
  CategoriesListWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->SelectRecord(north));
  Click(kOpenButtonId, kCategoriesListKind);
  CategoryWindow* w = Detail();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Shown(), north);
  ASSERT_EQ(AppWindows[FindWindowSlot(kCategoryWindowKind)].editFieldId, CategoryWindow::kNameField);
  ASSERT_EQ(EditText(kCategoryWindowKind), "North");

  struct Held {
    std::int32_t id;
    std::int32_t told;
  };
  for (const Held& held : {Held{north, 1}, Held{west, 0}}) {
    void* block = nullptr;
    const std::int64_t value = held.id;
    AppendPackedParameter(&block, 1256, kCompareEqual, &value);
    EXPECT_EQ(CheckPackedParameters(block), held.told) << held.id;
    DisposeHandle(block);
  }

  CategoryObject elsewhere;
  CategoryObject_Construct(elsewhere, north);
  ASSERT_EQ(BeginUpdate(), 1);
  EXPECT_EQ(CategoryObject_SetName(elsewhere, "Zenith"), 0);
  CategoryObject_SetDescription(elsewhere, "Stores up the coast");
  CategoryObject_SetInactive(elsewhere, true);
  EndUpdate();
  MainLoopSettle();
  w = Detail();
  EXPECT_EQ(EditText(kCategoryWindowKind), "Zenith");
  EXPECT_TRUE(Checked(CategoryWindow::kInactiveBox, kCategoryWindowKind));
  EXPECT_EQ(Listed(), (std::vector<std::int32_t>{west, north})) << "the list follows the new name";
  win::headless::PressKey(win::VK_TAB);
  MainLoopSettle();
  EXPECT_EQ(GetCategoryName(north), "Zenith") << "the old name is not written back";
  EXPECT_EQ(GetCategoryDescription(north), "Stores up the coast");

  // A change the window does not hear of (another user's, with refreshing
  // off) is not overwritten by the untouched description edit either.
  ASSERT_EQ(AppWindows[FindWindowSlot(kCategoryWindowKind)].editFieldId, CategoryWindow::kDescriptionField);
  SetWindowParameterCheck(nullptr);
  ASSERT_EQ(BeginUpdate(), 1);
  CategoryObject_SetDescription(elsewhere, "Inland stores");
  EndUpdate();
  MainLoopSettle();
  RegisterCategoryControlProcedures();
  win::headless::PressKey(win::VK_TAB);
  MainLoopSettle();
  EXPECT_EQ(GetCategoryDescription(north), "Inland stores");

  alerts.clear();
  CategoryObject_Construct(elsewhere, north);
  ASSERT_TRUE(CategoryObject_Delete(elsewhere, false));
  MainLoopSettle();
  w = Detail();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Shown(), 0);
  EXPECT_EQ(alerts.size(), 1u) << "the missing-category message";
  EXPECT_EQ(AppWindows[FindWindowSlot(kCategoryWindowKind)].editFieldId, CategoryWindow::kNameField);
  EXPECT_EQ(EditText(kCategoryWindowKind), "");
  EXPECT_FALSE(Checked(CategoryWindow::kInactiveBox, kCategoryWindowKind));
  win::headless::PressKey(win::VK_TAB);
  MainLoopSettle();
  EXPECT_EQ(FindCategoryByName("Zenith"), 0);
  EXPECT_EQ(FindCategoryByName("North"), 0);
  EXPECT_EQ(Listed(), std::vector<std::int32_t>{west});
}

// A click on a row's zoom arrow opens that row's category; a click on its
// name only selects the row.
TEST_F(CategoryWindowsTest, TheCategoriesListsZoomArrowOpensTheRowsCategory) {
  NewCategory("East");
  const std::int32_t second = NewCategory("West");
  ASSERT_NE(OpenList(), nullptr);
  ClickCell(kCategoriesListKind, 1, 2);
  EXPECT_EQ(Detail(), nullptr) << "the name selects only";
  ClickCell(kCategoriesListKind, 1, 0);
  ASSERT_NE(Detail(), nullptr) << "the zoom arrow opens the category";
  EXPECT_EQ(Detail()->Shown(), second);
}

}  // namespace
