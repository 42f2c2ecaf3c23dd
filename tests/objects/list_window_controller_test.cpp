// A list window over a company file of 300 accounts, driven as a person
// would: a click selects a row, a double click and Return open its record,
// keys, the wheel and the scroll bar scroll within the list (also a list
// shorter than a page), a record that leaves the list leaves no current
// row behind, and closing the window runs the kind's close procedure, which
// may refuse. Pictures of the window go to ZORV_SCREENSHOTS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "data/record_navigation.h"
#include "objects/list_view.h"
#include "objects/objects_fixture.h"
#include "objects/window_messages.h"
#include "objects/test_list_window.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/window.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/focus_navigation.h"
#include "windows/window_closing.h"
#include "picture_folder.h"

namespace {

using namespace listwindow;

constexpr std::int32_t kRows = 12;

std::string PicturePath(const char* name) { return PictureFile(name); }

win::LRESULT FrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    win::CLIENTCREATESTRUCT ccs{nullptr, 20806};
    MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_CLIPCHILDREN | win::WS_VISIBLE,
                                        0, 0, 0, 0, hwnd, nullptr, nullptr, &ccs);
    return 0;
  }
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

// One pass of the main loop over the waiting messages: the keyboard
// pre-translation first, then dispatch. Posted events stay queued.
void Pump() {
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
}

class ListWindowTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    win::headless::Reset();
    ObjectsTest::SetUp();
    ResetWindowTable();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    win::WNDCLASS frameClass{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
    win::WNDCLASS childClass{0,       ListChildProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                             nullptr, nullptr,       kChildWindowClass};
    win::RegisterClass(&frameClass);
    win::RegisterClass(&childClass);
    FrameWindow = win::CreateWindow("ZORVFrameClass", "Frame", win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN, 0,
                                    0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    win::ShowWindow(FrameWindow, win::SW_SHOW);
    AddAccounts(300);
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearControllerClasses();
    FreeAllRecordLists();
    SetRecordListCase(kAccountList, nullptr);
    ClearAppEventQueues();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ObjectsTest::TearDown();
  }

  AccountListController* Open() {
    AccountListController* list = OpenAccountList();
    EXPECT_NE(list, nullptr);
    Pump();
    return list;
  }
  static std::int32_t Record(std::int32_t row) { return RecordListBlock(kAccountList)[row]; }
  static win::POINT CellCentre(std::int32_t cellId) {
    const win::RECT r = GetFieldRectById(cellId, CurrentWindow);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(AppWindows[CurrentWindow].hwnd, &p);
    return p;
  }
  static void ClickCell(std::int32_t cellId) {
    win::headless::Click(CellCentre(cellId));
    Pump();
  }
  // The detail opens posted for records, in order.
  static std::vector<std::int32_t> OpenedRecords() {
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < CountAppEvents(kOpenKindForValueQueue); ++i) {
      const auto event = GetAppEvent(kOpenKindForValueQueue, i);
      EXPECT_EQ(event.first, kDetailKind);
      ids.push_back(event.second);
    }
    return ids;
  }
};

TEST_F(ListWindowTest, AClickSelectsAndADoubleClickOrReturnOpensTheRecord) {
  AccountListController* list = Open();
  ASSERT_NE(list, nullptr);
  const ControlEntry& control = AppWindows[CurrentWindow].controls[FindControlIndex(kListControl, CurrentWindow)];
  EXPECT_EQ(control.rowCount, 300);
  EXPECT_EQ(control.rows, kRows) << control.rect.top << " " << control.rect.bottom << " " << control.rowHeight;
  EXPECT_EQ(list->CurrentRow(), 0);
  EXPECT_EQ(list->SelectedRecord(), Record(0));
  // The cells of each visible row hold the row's record.
  EXPECT_EQ(GetWindowFieldValueById(GridRowFirstCellId(5, CurrentWindow) + 1, CurrentWindow), Record(5));

  ClickCell(GridRowFirstCellId(3, CurrentWindow) + 1);
  EXPECT_EQ(list->CurrentRow(), 3);
  EXPECT_EQ(list->SelectedRecord(), Record(3));
  EXPECT_TRUE(OpenedRecords().empty());
  win::headless::SaveWindowPNG(FrameWindow, PicturePath("list_window_selected.png").c_str());

  win::headless::AdvanceClock(1000);
  ClickCell(GridRowFirstCellId(4, CurrentWindow));
  ClickCell(GridRowFirstCellId(4, CurrentWindow));  // the second click of a double click
  EXPECT_EQ(list->SelectedRecord(), Record(4));
  EXPECT_EQ(OpenedRecords(), std::vector<std::int32_t>{Record(4)});

  win::headless::PressKey(win::VK_DOWN);
  Pump();
  EXPECT_EQ(list->SelectedRecord(), Record(5));
  win::headless::PressKey(win::VK_RETURN);  // the default button, Open
  Pump();
  EXPECT_EQ(OpenedRecords(), (std::vector<std::int32_t>{Record(4), Record(5)}));
}

TEST_F(ListWindowTest, KeysTheWheelAndTheScrollBarScrollWithinTheList) {
  AccountListController* list = Open();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->OnKey(kKeyUp), 1);  // Up on the first row stays
  EXPECT_EQ(list->CurrentRow(), 0);
  for (int i = 0; i < kRows; ++i) list->OnKey(kKeyDown);
  EXPECT_EQ(list->CurrentRow(), kRows);
  EXPECT_EQ(list->TopRow(), 1);  // the row below the page scrolls by one
  EXPECT_EQ(list->SelectedRecord(), Record(kRows));
  EXPECT_EQ(GetWindowFieldValueById(GridRowFirstCellId(0, CurrentWindow), CurrentWindow), Record(1));

  struct Step {
    std::int32_t key, top;
  };
  const Step steps[] = {{kKeyPageDown, 13}, {kKeyEnd, 288}, {kKeyPageDown, 288}, {kKeyPageUp, 276},
                        {kKeyHome, 0},      {kKeyPageUp, 0}, {kKeyPageDown, 12}};
  for (const Step& s : steps) {
    EXPECT_EQ(list->OnKey(s.key), 1);
    EXPECT_EQ(list->TopRow(), s.top) << std::hex << s.key;
  }
  EXPECT_EQ(list->OnKey(0x125), 0);  // Left is not a list key
  Pump();
  win::headless::SaveWindowPNG(FrameWindow, PicturePath("list_window_scrolled.png").c_str());

  // The wheel over the list and the scroll bar's page part scroll it too.
  const win::POINT centre = CellCentre(GridRowFirstCellId(2, CurrentWindow) + 1);
  win::headless::InjectMouseMove(centre);
  win::headless::InjectWheel(-120);
  Pump();
  EXPECT_GT(list->TopRow(), 12);
  const std::int32_t afterWheel = list->TopRow();
  win::HWND bar = FindChildWindowById(kControlIdBase + kListControl, CurrentWindow);
  ASSERT_NE(bar, nullptr);
  win::RECT barRect{};
  win::GetWindowRect(bar, &barRect);
  win::headless::Click({(barRect.left + barRect.right) / 2, barRect.bottom - 30});  // the page part below the thumb
  Pump();
  EXPECT_EQ(list->TopRow(), afterWheel + kRows);
  EXPECT_EQ(GetWindowFieldValueById(GridRowFirstCellId(0, CurrentWindow), CurrentWindow), Record(list->TopRow()));

  list->SelectRow(299, true);
  list->OnKey(kKeyDown);  // Down on the last row stays
  EXPECT_EQ(list->CurrentRow(), 299);
}

TEST_F(ListWindowTest, AListShorterThanAPageNeverScrolls) {
  SetRecordListCase(kAccountList, [](std::int16_t n) {
    for (std::int32_t row = 0; row < 4; ++row) AppendToRecordList(n, row + 1);
  });
  RegisterControllerClass(kListKind, MakeAccountList);
  ASSERT_EQ(OpenAppWindow(kListKind, kListWindow), 1);
  DispatchKindOpen(kListKind);
  auto* list = static_cast<AccountListController*>(GetKindController(kListKind));
  ASSERT_NE(list, nullptr);
  for (std::int32_t key : {kKeyPageDown, kKeyEnd, kKeyPageUp, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown}) {
    list->OnKey(key);
    EXPECT_EQ(list->TopRow(), 0);
    EXPECT_LT(list->CurrentRow(), 4);
    EXPECT_NE(list->RecordIdAtVisibleRow(list->CurrentVisibleRow()), 0);
  }
  EXPECT_EQ(list->CurrentRow(), 3);
  // A click on an empty row selects nothing.
  ClickCell(GridRowFirstCellId(6, CurrentWindow) + 1);
  EXPECT_EQ(list->CurrentRow(), 3);
}

TEST_F(ListWindowTest, ARecordLeavingTheListTakesTheCurrentRowWithIt) {
  AccountListController* list = Open();
  ASSERT_NE(list, nullptr);
  list->SelectRow(299, true);
  const std::int32_t last = list->SelectedRecord();
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kAccountType, last);
  EndUpdate();
  BuildRecordList(kAccountList);
  list->RefreshList(0);
  EXPECT_EQ(AppWindows[CurrentWindow].controls[FindControlIndex(kListControl, CurrentWindow)].rowCount, 299);
  EXPECT_LT(list->CurrentRow(), 299);
  EXPECT_NE(list->SelectedRecord(), last);
  EXPECT_EQ(list->SelectedRecord(), list->CurrentRecordId());
  EXPECT_LE(list->TopRow(), 299 - kRows);
}

TEST_F(ListWindowTest, ClosingRunsTheKindsCloseProcedureWhichMayRefuse) {
  AccountListController* list = Open();
  ASSERT_NE(list, nullptr);
  win::HWND window = AppWindows[CurrentWindow].hwnd;
  AccountListController::closes = 0;
  // A list window that holds a record validates it; refused, it stays open.
  list->SetRecordKey(kAccountType, Record(0));
  list->refuseClose = true;
  CloseAppWindow(window);
  EXPECT_EQ(AccountListController::closes, 1);
  EXPECT_EQ(FindWindowSlot(kListKind), 0);
  ProgramFailureFlag = 0;

  list->refuseClose = false;
  CloseAppWindow(window);
  EXPECT_EQ(AccountListController::closes, 2);
  EXPECT_EQ(FindWindowSlot(kListKind), -1);
}

}  // namespace

// --- List views: two lists in one window ---------------------------------------------------

namespace {

constexpr std::int32_t kTwoListsWindow = 9985;
constexpr std::int32_t kTwoListsKind = 213;
constexpr std::int16_t kReversedList = 142;

class AccountView : public ListView {
 public:
  AccountView(std::int32_t controlId, std::int32_t firstCell, std::int16_t list)
      : ListView(controlId, firstCell, 0, 0, list) {}
  std::int32_t CellId(std::int32_t row, std::int32_t column) override { return CellOf(row - TopRow(), column); }
  std::int32_t ColumnOffset(std::int32_t value) override { return value; }
};

class TwoListsController : public ListViewController {
 public:
  TwoListsController() : ListViewController(kTwoListsKind, 0, 0, 0, 0, 0) {
    AddListView(new AccountView(9, 4001, kAccountList));
    AddListView(new AccountView(17, 8002, kReversedList));
  }
  std::int32_t OnOpen() override {
    const std::int32_t result = WindowController::OnOpen();
    SetListActive(9, true);
    SetListActive(17, true);
    BuildLists(0);
    RefreshList(0);
    return result;
  }
};

using ListViewTest = ListWindowTest;

TEST_F(ListViewTest, EachListOfAWindowKeepsItsOwnRowAndAnInactiveOneTakesNoClicks) {
  SetRecordListCase(kAccountList, AppendAccounts);
  SetRecordListCase(kReversedList, [](std::int16_t n) { AppendRecordsByKey(n, kAccountType, 2, nullptr, 0, false, false); });
  RegisterControllerClass(kTwoListsKind, [](std::int32_t) -> WindowController* { return new TwoListsController(); });
  ASSERT_EQ(OpenAppWindow(kTwoListsKind, kTwoListsWindow), 1);
  DispatchKindOpen(kTwoListsKind);
  Pump();
  auto* controller = static_cast<TwoListsController*>(GetKindController(kTwoListsKind));
  ASSERT_NE(controller, nullptr);
  ListView* first = controller->ListViewAt(0);
  ListView* second = controller->ListViewAt(1);

  ClickCell(8002 + 2 * 2 + 1);  // the mark cell of the second list's third row
  EXPECT_EQ(second->CurrentRow(), 2);
  EXPECT_EQ(second->SelectedRecord(), RecordListBlock(kReversedList)[2]);
  EXPECT_EQ(first->CurrentRow(), -1);
  ClickCell(4001 + 1);
  EXPECT_EQ(first->CurrentRow(), 0);
  EXPECT_EQ(second->CurrentRow(), 2);

  controller->SetListActive(17, false);
  controller->RefreshList(1);
  Pump();
  EXPECT_FALSE(IsFieldUsable(FindFieldIndexById(8002 + 1, CurrentWindow), CurrentWindow));
  ClickCell(8002 + 4 * 2 + 1);
  EXPECT_EQ(second->CurrentRow(), 2);

  // A set holds ten views; an eleventh is refused.
  for (int i = 2; i < ListViewSet::kCapacity; ++i) controller->AddListView(new AccountView(25, 12003, -1));
  EXPECT_EQ(controller->AddListView(new AccountView(25, 12003, -1)), ListViewSet::kCapacity);
  EXPECT_EQ(controller->ListViewAt(ListViewSet::kCapacity), nullptr);
}

}  // namespace

// --- List views: editable cells, the check column and the edit state ------------------------

namespace {

constexpr std::int32_t kEditListWindow = 9987;
constexpr std::int32_t kEditListKind = 232;
constexpr std::int32_t kEditStateButton = 0x400F;
constexpr std::int32_t kCheckColumn = 2;

// Four cells a row: two edited in place (logical edit columns 1 and 2), a
// check cell and the row mark.
class EditableView : public ListView {
 public:
  EditableView() : ListView(9, 4001, 1, 2, kAccountList) {
    checkColumn = kCheckColumn;
    cellsEditable = 1;
    editStateButton = kEditStateButton;
  }
  std::int32_t CellId(std::int32_t /*row*/, std::int32_t column) override { return column < 2 ? column + 1 : -1; }
  std::int32_t ColumnOffset(std::int32_t value) override { return value == 1 || value == 2 ? value - 1 : -1; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  std::int32_t IsCellChecked(std::int32_t record, std::int32_t /*cell*/) override { return checked.count(record); }
  std::int32_t SetCellChecked(std::int32_t record, std::int32_t /*cell*/, std::int32_t on) override {
    if (on != 0) {
      checked.insert(record);
    } else {
      checked.erase(record);
    }
    return on;
  }
  void OnEditStateChanged(std::int32_t state) override { states.push_back(state); }

  std::set<std::int32_t> checked;
  std::vector<std::int32_t> states;
};

class EditListController : public ListViewController {
 public:
  EditListController() : ListViewController(kEditListKind, 0, 0, 0, 0, 0) { AddListView(new EditableView()); }
  std::int32_t OnOpen() override {
    const std::int32_t result = WindowController::OnOpen();
    SetListActive(9, true);
    BuildLists(0);
    RefreshList(0);
    CreateEditState(true);
    return result;
  }
  EditableView* View() const { return static_cast<EditableView*>(ListViewAt(0)); }
};

class ListViewEditingTest : public ListWindowTest {
 protected:
  EditListController* OpenEditList() {
    SetRecordListCase(kAccountList, AppendAccounts);
    RegisterControllerClass(kEditListKind, [](std::int32_t) -> WindowController* { return new EditListController(); });
    if (OpenAppWindow(kEditListKind, kEditListWindow) != 1) return nullptr;
    DispatchKindOpen(kEditListKind);
    Pump();
    return static_cast<EditListController*>(GetKindController(kEditListKind));
  }
  static win::POINT AtCell(std::int32_t cellId, std::int32_t dy) {
    win::POINT p = CellCentre(cellId);
    p.y += dy;
    return p;
  }
};

TEST_F(ListViewEditingTest, TabAndShiftTabWalkTheEditableCellsRowByRowAndScrollTheList) {
  EditListController* controller = OpenEditList();
  ASSERT_NE(controller, nullptr);
  EditableView* view = controller->View();
  AppWindowSlot& slot = AppWindows[CurrentWindow];
  NavigationState = kNavigationTab;
  EXPECT_EQ(view->StepEditCell(1, 0), 1);  // from the first edit column of the first row
  EXPECT_EQ(view->CurrentRow(), 0);
  EXPECT_EQ(slot.editHostFieldId, 4002);
  EXPECT_EQ(slot.editFieldId, 2);

  struct Step {
    std::int32_t navigation, result, host, editColumn, row, top;
  };
  const Step steps[] = {
      {kNavigationTab, 1, 4005, 1, 1, 0},       // past the last edit column: the next row's first
      {kNavigationTab, 1, 4006, 2, 1, 0},
      {kNavigationShiftTab, 1, 4005, 1, 1, 0},  // back one cell
      {kNavigationShiftTab, 1, 4002, 2, 0, 0},  // back into the row above, at its last edit column
  };
  for (const Step& step : steps) {
    NavigationState = step.navigation;
    EXPECT_EQ(view->FollowEditCell(), step.result);
    EXPECT_EQ(slot.editHostFieldId, step.host);
    EXPECT_EQ(slot.editFieldId, step.editColumn);
    EXPECT_EQ(view->CurrentRow(), step.row);
    EXPECT_EQ(view->TopRow(), step.top);
  }
  // From the last shown row the walk scrolls the next row into view.
  NavigationState = kNavigationTab;
  EXPECT_EQ(view->StepEditCell(2, 3), 1);
  EXPECT_EQ(view->TopRow(), 1);
  EXPECT_EQ(view->CurrentRow(), 4);
  EXPECT_EQ(slot.editHostFieldId, 4013);
  // Backwards off the first row the walk ends.
  NavigationState = kNavigationShiftTab;
  EXPECT_EQ(view->StepEditCell(1, 0), 0);
  NavigationState = kNavigationNone;
}

TEST_F(ListViewEditingTest, DraggingDownTheCheckColumnTicksEveryRowPassedAndScrollsPastTheEdge) {
  EditListController* controller = OpenEditList();
  ASSERT_NE(controller, nullptr);
  EditableView* view = controller->View();
  const std::int32_t row = GetFieldRectById(4005, CurrentWindow).top - GetFieldRectById(4001, CurrentWindow).top;
  const std::int32_t first = 4001 + kCheckColumn;
  win::headless::InjectMouseMove(AtCell(first, 0));
  win::headless::InjectMouseButton(win::VK_LBUTTON, true);
  win::headless::InjectMouseMove(AtCell(first, row), 20);
  win::headless::InjectMouseMove(AtCell(first, 2 * row), 40);
  win::headless::InjectMouseMove(AtCell(first, 4 * row), 60);  // below the list
  win::headless::InjectMouseButton(win::VK_LBUTTON, false, 80);
  Pump();
  ASSERT_GE(view->CurrentRow(), 4);
  EXPECT_GT(view->TopRow(), 0);
  std::set<std::int32_t> expected;
  for (std::int32_t r = 0; r <= view->CurrentRow(); ++r) expected.insert(Record(r));
  EXPECT_EQ(view->checked, expected);

  // A drag that starts on a ticked cell clears the cells it passes.
  const std::int32_t top = view->TopRow();
  win::headless::InjectMouseMove(AtCell(first, 0));
  win::headless::InjectMouseButton(win::VK_LBUTTON, true);
  win::headless::InjectMouseMove(AtCell(first, row), 20);
  win::headless::InjectMouseButton(win::VK_LBUTTON, false, 40);
  Pump();
  EXPECT_EQ(view->checked.count(Record(top)), 0u);
  EXPECT_EQ(view->checked.count(Record(top + 1)), 0u);
  EXPECT_EQ(view->checked.count(Record(top + 2)), 1u);
}

TEST_F(ListViewEditingTest, TheEditStateButtonAndSelectAllToggleTheViewAndTheEditMenuState) {
  EditListController* controller = OpenEditList();
  ASSERT_NE(controller, nullptr);
  EditableView* view = controller->View();
  ASSERT_NE(controller->EditState(), nullptr);
  EXPECT_EQ(controller->EditState()->Get(), 1);
  const win::HWND button = win::GetDlgItem(AppWindows[CurrentWindow].hwnd, kEditStateButton);
  ASSERT_NE(button, nullptr);
  win::RECT r{};
  win::GetWindowRect(button, &r);
  win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  Pump();
  EXPECT_EQ(view->states, std::vector<std::int32_t>{1});
  EXPECT_EQ(controller->EditState()->Get(), 2);
  EXPECT_EQ(win::SendMessage(button, win::BM_GETCHECK, 0, 0), win::BST_CHECKED);

  controller->OnSelectAll(0);
  EXPECT_EQ(view->states, (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(controller->EditState()->Get(), 1);
  EXPECT_EQ(win::SendMessage(button, win::BM_GETCHECK, 0, 0), win::BST_UNCHECKED);

  // Without an active view with an edit state button the state is 0.
  controller->SetListActive(9, false);
  controller->InitEditStateFromViews();
  EXPECT_EQ(controller->EditState()->Get(), 0);
}

}  // namespace
