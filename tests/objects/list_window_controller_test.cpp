// A list window over a company file of 300 accounts, driven as a person
// would: a click selects a row, a double click and Return open its record,
// keys, the wheel and the scroll bar scroll within the list (also a list
// shorter than a page), a record that leaves the list leaves no current
// row behind, and closing the window runs the kind's close procedure, which
// may refuse. Pictures of the window go to ZORV_SCREENSHOTS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "data/record_navigation.h"
#include "objects/list_view.h"
#include "objects/objects_fixture.h"
#include "objects/test_list_window.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/window.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/window_closing.h"

namespace {

using namespace listwindow;

constexpr std::int32_t kRows = 12;

std::string PicturePath(const char* name) {
  const char* dir = std::getenv("ZORV_SCREENSHOTS");
  std::string folder = dir != nullptr ? dir : ::testing::TempDir();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name;
}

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
