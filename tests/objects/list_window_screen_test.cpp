// The test list window over a company file of 300 records, worked as a
// person would: a click selects a row, the keys move the selection and
// scroll, the wheel and the scroll bar scroll, and a click on the Name field
// opens its edit. Pictures of the window with a selected row, a scrolled
// list and an open field edit go to ZORV_SCREENSHOTS (else the temporary
// folder).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "data/data_fixture.h"
#include "data/record_navigation.h"
#include "objects/list_window_controller.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/scrollbars.h"
#include "windows/class_factory.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/window_test_support.h"

namespace {

using namespace datatest;
using window_test::PicturePath;
using window_test::PumpAsMainLoop;

constexpr std::int16_t kList = 141;
constexpr std::int32_t kListKind = 192;
constexpr std::int32_t kDetailKind = 193;
constexpr std::int32_t kRecords = 300;
constexpr std::int32_t kNameField = 1;

void WalkAll(std::int16_t n) {
  for (std::int32_t id = FirstRecordId(kWalkType, 3); id != 0; id = NextRecordId(kWalkType, 3)) AppendToRecordList(n, id);
}

std::string nameText = "Smith";

void InvalidateList() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && slot->controlCount > 0) win::InvalidateRect(slot->hwnd, &slot->controls[0].rect, 1);
}

// The test kind's list controller: it takes the window's keys, draws rows
// by invalidating them, keeps the scroll bar in step and edits the Name
// field.
class TestListController : public ListWindowController {
 public:
  TestListController() : ListWindowController(kListKind, kList, kDetailKind) {}
  std::int32_t AcceptsKeys(std::int32_t ask) override { return ask == 1 ? 1 : 0; }
  std::int32_t LoadList(std::int32_t /*rows*/) override {
    InvalidateList();
    return 1;
  }
  std::int32_t RefreshList(std::int32_t flag) override {
    ListWindowController::RefreshList(flag);
    RefreshListScrollBars();
    InvalidateList();
    return 1;
  }
  std::int32_t OnFieldHit(std::int32_t index) override {
    AppWindowSlot* slot = CurrentSlot();
    const std::int32_t id = slot->fields[index].id;
    if (id > kListCellIdBase) {
      SelectRow(TopRow() + id - kGridFirstCellId, false);
      InvalidateList();
    } else {
      slot->editFieldId = id;
      slot->editHostFieldId = id;
    }
    return 1;
  }
  std::int32_t OnFieldEditBegin(sys::CString& /*text*/) override {
    EditString = nameText.c_str();
    AllowTextKeys(20);
    return 1;
  }
  std::int32_t OnFieldEditEnd(std::int32_t /*failure*/) override {
    nameText = EditString.c_str();
    return 1;
  }
};

TestListController* controller = nullptr;

// The rows of the list: each cell shows its record's value, the selected
// row inverted.
void PaintRows(win::HWND hwnd, gdi::HDC dc) {
  const std::int32_t index = FindWindowByHwnd(hwnd);
  if (index == -1 || controller == nullptr) return;
  const AppWindowSlot& slot = AppWindows[index];
  gdi::HBRUSH band = gdi::CreateSolidBrush(0x804000);
  auto white = static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::WHITE_BRUSH));
  // The class erases nothing: the list's area is cleared before its rows.
  for (std::int32_t i = 0; i < slot.controlCount; ++i) gdi::FillRect(dc, &slot.controls[i].rect, white);
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const FieldEntry& cell = slot.fields[i];
    if (cell.id <= kListCellIdBase) continue;
    const std::int32_t row = cell.id - kGridFirstCellId;
    const std::int32_t id = controller->RecordIdAtVisibleRow(row);
    if (id == 0) continue;
    const bool selected = row == controller->CurrentVisibleRow();
    win::RECT r = cell.rect;
    gdi::FillRect(dc, &r, selected ? band : white);
    std::uint8_t* record = UseRecord(kWalkType, id);
    std::uint32_t value = 0;
    std::memcpy(&value, record + kWalkValueOffset, 4);
    ReleaseRecord(kWalkType, id);
    char text[64];
    std::snprintf(text, sizeof text, "  Record %u (id %d)", value, id);
    gdi::SetTextColor(dc, selected ? 0xFFFFFF : 0x000000);
    gdi::DrawText(dc, text, -1, &r, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  }
  gdi::SetTextColor(dc, 0x000000);
  auto frame = static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::BLACK_BRUSH));
  for (std::int32_t i = 0; i < slot.controlCount; ++i) gdi::FrameRect(dc, &slot.controls[i].rect, frame);
  win::RECT name = slot.fields[0].rect;
  gdi::DrawText(dc, (" " + nameText).c_str(), -1, &name, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  gdi::DeleteObject(band);
}

class ListWindowScreenTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    for (std::uint32_t i = 0; i < kRecords; ++i) {
      std::int32_t id = 0;
      NewRecord(kWalkType, 1, &id);
      std::uint8_t* record = UseRecord(kWalkType, id);
      const std::uint32_t value = 1000 + i;
      std::memcpy(record + kWalkValueOffset, &value, 4);
      ReleaseRecord(kWalkType, id);
    }
    EndUpdate();
    SetRecordListCase(kList, WalkAll);
    win::headless::Reset();
    SetResourceFolder(TestBinFolder().c_str());
    OpenApplicationResourceFiles();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterControllerClass(kListKind, [](std::int32_t) -> WindowController* {
      controller = new TestListController();
      return controller;
    });
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    window_test::ExtraPaint() = PaintRows;
    nameText = "Smith";
    ASSERT_EQ(OpenAppWindow(kListKind, window_test::kTestWindow), 1);
    ASSERT_EQ(DispatchKindOpen(kListKind), 1);
    ASSERT_NE(controller, nullptr);
    hwnd_ = AppWindows[0].hwnd;
    PumpAsMainLoop();
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    controller = nullptr;
    ClearControllerClasses();
    ClearFieldLinkIndex();
    window_test::ExtraPaint() = nullptr;
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    CloseResourceFiles();
    FreeAllRecordLists();
    SetRecordListCase(kList, nullptr);
    ClearAppEventQueues();
    DataTest::TearDown();
  }
  void ClickAt(std::int32_t fieldId) {
    win::RECT r = GetFieldRectById(fieldId, 0);
    win::POINT p{r.left + 3, r.top + 3};
    win::ClientToScreen(hwnd_, &p);
    win::headless::Click(p);
    PumpAsMainLoop();
  }
  static void Press(win::UINT key) {
    win::headless::PressKey(key);
    PumpAsMainLoop();
  }
  static ControlEntry& List() { return AppWindows[0].controls[0]; }
  static std::int32_t BarPosition() {
    return win::GetScrollPos(FindChildWindowById(kControlIdBase + 9, 0), win::SB_CTL);
  }
  void Picture(const char* name) {
    win::UpdateWindow(hwnd_);
    PumpAsMainLoop();
    EXPECT_TRUE(win::headless::SaveWindowPNG(FrameWindow, PicturePath(name).c_str()));
  }
  win::HWND hwnd_ = nullptr;
};

TEST_F(ListWindowScreenTest, KeysWheelAndBarMoveThroughThreeHundredRecords) {
  ASSERT_EQ(List().rowCount, kRecords);
  const std::int32_t visible = List().rows;
  ClickAt(4002);
  EXPECT_EQ(controller->CurrentRow(), 1);
  EXPECT_EQ(controller->SelectedRecord(), RecordListBlock(kList)[1]);
  Picture("list_selected_row.png");

  Press(win::VK_DOWN);
  Press(win::VK_DOWN);
  EXPECT_EQ(controller->CurrentRow(), 3);
  EXPECT_EQ(controller->TopRow(), 1);  // the row below the page scrolled in
  Press(win::VK_NEXT);
  EXPECT_EQ(controller->TopRow(), 1 + visible);
  EXPECT_EQ(BarPosition(), 1 + visible);
  Press(win::VK_END);
  EXPECT_EQ(controller->TopRow(), kRecords - visible);
  Press(win::VK_HOME);
  EXPECT_EQ(controller->TopRow(), 0);

  win::headless::InjectWheel(-120);
  PumpAsMainLoop();
  EXPECT_EQ(controller->TopRow(), 1);
  win::RECT bar{};
  win::GetWindowRect(FindChildWindowById(kControlIdBase + 9, 0), &bar);
  win::headless::Click({(bar.left + bar.right) / 2, bar.bottom - 4});
  PumpAsMainLoop();
  EXPECT_EQ(controller->TopRow(), 2);
  HandleListScrollBar(FindChildWindowById(kControlIdBase + 9, 0), win::SB_THUMBPOSITION, 150);
  EXPECT_EQ(controller->TopRow(), 150);
  EXPECT_EQ(controller->RecordIdAtVisibleRow(0), RecordListBlock(kList)[150]);
  ClickAt(4002);  // the second visible row, wherever the list stands
  EXPECT_EQ(controller->CurrentRow(), 151);
  Picture("list_scrolled.png");

  // The window opened with its edit on the Name field, its first edit field;
  // a click puts the caret into it, and the whole text is selected to be
  // typed over.
  ClickAt(kNameField);
  ASSERT_EQ(AppWindows[0].editFieldId, kNameField);
  win::SendMessage(AppWindows[0].editHwnd, win::EM_SETSEL, 0, -1);
  win::headless::TypeText("Smithson");
  PumpAsMainLoop();
  Picture("list_field_edit.png");
  Press(win::VK_TAB);
  EXPECT_EQ(nameText, "Smithson");
}

}  // namespace
