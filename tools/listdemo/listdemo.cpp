// A small program that shows a list window of the window manager on a
// display: the test window kind (resource 9990) as a list window over a new
// company file of 300 records in a temporary folder. Click a row, use the
// arrows, Page Up, Page Down, Home and End, the wheel and the scroll bar,
// click the Name field and type; Tab commits it.
//   listdemo [picture.png]
// With a picture name (headless) it selects the second row, writes the frame
// to a PNG and ends.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "core/drawing_port.h"
#include "core/resource_files.h"
#include "core/toolbox_windows.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/list_window_controller.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "win/headless.h"
#include "win/mdi.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/dialog_manager.h"
#include "windows/display_items.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_keys.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/list_scrolling.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"

namespace {

// Shows records straight from a data file in a list window, without keeping a copy of their texts.
// WalkAll supplies the record ids for list 141, the controller keeps the selection and the scroll
// position, and Paint asks it for the id behind each visible row and reads the record while
// drawing. Clicks and scrolling reach the controller through ChildProc, which first sets
// CurrentWindow; the controller then only invalidates the list, and the next paint shows the
// change. The plain fields go another way: their texts live in fieldTexts, which editing reads and
// writes.
constexpr std::int32_t kTestWindow = 9990;
constexpr std::int16_t kList = 141;
constexpr std::int32_t kListKind = 192;
constexpr std::int16_t kRecordType = 37;
constexpr std::int16_t kRecordIndex = 3;
// Each record keeps a 4-byte number in bytes 16 to 19; MakeCompanyFile writes it and Paint reads
// it.
constexpr int kValueOffset = 16;
constexpr std::uint32_t kRecords = 300;

// The texts of the window's plain fields, by field id.
std::map<std::int32_t, std::string> fieldTexts = {{1, "Smith"}, {2, "12.50"}, {3, "5/6/24"}};

// Marks only the rectangle of the first control, which is the list's area, and does nothing when
// there is no current window or it has no controls.
void InvalidateList() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && slot->controlCount > 0) win::InvalidateRect(slot->hwnd, &slot->controls[0].rect, 1);
}

void WalkAll(std::int16_t n) {
  // NextRecordId is not told the last id, so the place in the index is kept outside this loop;
  // other walks over the same records do not belong in its body. Id 0 ends the walk, at once when
  // there are no records.
  for (std::int32_t id = FirstRecordId(kRecordType, kRecordIndex); id != 0; id = NextRecordId(kRecordType, kRecordIndex)) {
    AppendToRecordList(n, id);
  }
}

class DemoListController : public ListWindowController {
 public:
  DemoListController() : ListWindowController(kListKind, kList, -1) {}
  // Says yes to question 1 only and no to every other value.
  std::int32_t AcceptsKeys(std::int32_t ask) override { return ask == 1 ? 1 : 0; }
  // There are no rows to fetch ahead, since Paint reads each record as it draws; marking the area
  // is enough.
  std::int32_t LoadList(std::int32_t /*rows*/) override {
    InvalidateList();
    return 1;
  }
  std::int32_t RefreshList(std::int32_t flag) override {
    // The base refresh runs first, so the scroll bars are set from the refreshed list and not from
    // the old one.
    ListWindowController::RefreshList(flag);
    RefreshListScrollBars();
    InvalidateList();
    return 1;
  }
  // Cell ids lie above kListCellIdBase, and plain fields at or below it; Paint divides them in the
  // same way.
  std::int32_t OnFieldHit(std::int32_t index) override {
    AppWindowSlot* slot = CurrentSlot();
    const std::int32_t id = slot->fields[index].id;
    if (id > kListCellIdBase) {
      // Turns a visible row into a row of the whole list: with row 10 at the top, the third cell
      // has offset 2 and selects row 12.
      SelectRow(TopRow() + id - kGridFirstCellId, false);
      InvalidateList();
    } else {
      // Makes the clicked field the one in edit; OnFieldEditBegin and OnFieldEditEnd find their
      // text by this id.
      slot->editFieldId = id;
      slot->editHostFieldId = id;
    }
    return 1;
  }
  std::int32_t OnFieldEditBegin(sys::CString& /*text*/) override {
    // The edit starts from the stored text, not from the argument. A field id not yet in the map
    // gets an empty entry here.
    EditString = fieldTexts[CurrentSlot()->editFieldId].c_str();
    AllowTextKeys(20);
    return 1;
  }
  std::int32_t OnFieldEditEnd(std::int32_t /*failure*/) override {
    // Must run while editFieldId still names the field being left, or the text would go to another
    // entry. Paint draws from the same map.
    fieldTexts[CurrentSlot()->editFieldId] = EditString.c_str();
    return 1;
  }
};

// Stays null until the factory registered in main makes the controller, so Paint tests it before
// use.
DemoListController* controller = nullptr;

void Paint(win::HWND hwnd, gdi::HDC dc) {
  const std::int32_t index = FindWindowByHwnd(hwnd);
  if (index == -1 || controller == nullptr) return;
  const AppWindowSlot& slot = AppWindows[index];
  gdi::HBRUSH fill = gdi::CreateSolidBrush(0xF4F4F4);
  // Colours are written blue, green, red: 0x804000 has blue 128, green 64 and red 0, the dark blue
  // of the selected row.
  gdi::HBRUSH band = gdi::CreateSolidBrush(0x804000);
  auto white = static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::WHITE_BRUSH));
  // The class erases nothing: the list's area is cleared before its rows.
  for (std::int32_t i = 0; i < slot.controlCount; ++i) gdi::FillRect(dc, &slot.controls[i].rect, white);
  auto frame = static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::BLACK_BRUSH));
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const FieldEntry& f = slot.fields[i];
    win::RECT r = f.rect;
    if (f.id <= kListCellIdBase) {
      if (f.flags & kFieldFilled) gdi::FillRect(dc, &r, fill);
      if (f.flags & kFieldFramed) gdi::FrameRect(dc, &r, frame);
      continue;
    }
    const std::int32_t row = f.id - kGridFirstCellId;
    const std::int32_t id = controller->RecordIdAtVisibleRow(row);
    // Rows past the end of the list have no record and keep the white ground laid above.
    if (id == 0) continue;
    const bool selected = row == controller->CurrentVisibleRow();
    gdi::FillRect(dc, &r, selected ? band : white);
    std::uint32_t value = 0;
    // The value is copied out before ReleaseRecord, after which the record's memory must not be
    // read. The first record gives 1000.
    std::memcpy(&value, UseRecord(kRecordType, id) + kValueOffset, 4);
    ReleaseRecord(kRecordType, id);
    char text[64];
    // Even the widest numbers give 36 characters, so 64 bytes are enough.
    std::snprintf(text, sizeof text, "  Record %u (id %d)", value, id);
    gdi::SetTextColor(dc, selected ? 0xFFFFFF : 0x000000);
    gdi::DrawText(dc, text, -1, &r, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  }
  // The last row drawn may have been the selected one, whose white text colour would carry over to
  // the labels and fields.
  gdi::SetTextColor(dc, 0x000000);
  // The frames follow the rows, which could otherwise paint over the border.
  for (std::int32_t i = 0; i < slot.controlCount; ++i) gdi::FrameRect(dc, &slot.controls[i].rect, frame);
  // The labels, as the program's window procedure draws them.
  SetPortHeldDC(hwnd, dc);
  const std::int32_t current = CurrentWindow;
  CurrentWindow = index;
  SelectWindowPort(index);
  DrawDisplayItems();
  SetPortHeldDC(hwnd, nullptr);
  CurrentWindow = current;
  for (const auto& [id, text] : fieldTexts) {
    const std::int32_t field = FindFieldIndexById(id, index);
    // A text whose field is not in this window is passed over.
    if (field < 0) continue;
    win::RECT r = slot.fields[field].rect;
    // The spaces at both ends hold the text off the frame, whichever side it is aligned to.
    gdi::DrawText(dc, (" " + text + " ").c_str(), -1, &r,
                  ((slot.fields[field].flags & kFieldAlignmentMask) != 0 ? gdi::DT_RIGHT : gdi::DT_LEFT) |
                      gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  }
  // Brushes made for this paint are deleted here, or each repaint would leak two; the stock
  // brushes are not ours to delete.
  gdi::DeleteObject(fill);
  gdi::DeleteObject(band);
}

win::LRESULT ChildProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  const std::int32_t index = FindWindowByHwnd(hwnd);
  switch (message) {
    case win::WM_PAINT: {
      win::PAINTSTRUCT ps;
      gdi::HDC dc = win::BeginPaint(hwnd, &ps);
      Paint(hwnd, dc);
      win::EndPaint(hwnd, &ps);
      return 0;
    }
    case win::WM_LBUTTONDOWN:
      if (index == -1) break;
      CurrentWindow = index;
      LastMousePosition = {static_cast<short>(win::LOWORD(lParam)), static_cast<short>(win::HIWORD(lParam))};
      HandleFieldClick();
      // No repaint is asked for here, because OnFieldHit invalidates the list itself when a row is
      // chosen.
      return 0;
    case win::WM_VSCROLL:
      // A scroll bar control sends its handle in lParam; zero means the window's own bar, which is
      // left to the default handling.
      if (index == -1 || lParam == 0) break;
      CurrentWindow = index;
      // The low word is the scroll action and the high word the thumb's position.
      HandleListScrollBar(reinterpret_cast<win::HWND>(lParam), win::LOWORD(wParam), win::HIWORD(wParam));
      return 0;
    // Closing the child only ends the message loop; the window stays until main disposes of it, so
    // the controller is still there for any late paint.
    case win::WM_CLOSE:
      win::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return win::DefMDIChildProc(hwnd, message, wParam, lParam);
}

win::LRESULT FrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    win::CLIENTCREATESTRUCT ccs{nullptr, 20806};
    // Created without a size, as DefFrameProc stretches the client over the frame when the frame
    // is sized.
    MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_CLIPCHILDREN | win::WS_VISIBLE,
                                        0, 0, 0, 0, hwnd, nullptr, nullptr, &ccs);
    return 0;
  }
  if (message == win::WM_DESTROY) win::PostQuitMessage(0);
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

// A new company file of kRecords records in a temporary folder.
bool MakeCompanyFile(const std::string& path) {
  InitDataEngine(nullptr, 0, 0, 0);
  CompanyFileSpec.SetPath(path.c_str());
  CompanyFile.openMode = kOpenModeShared;
  CreateCompanyDataFile();
  if (!IsCompanyFileOpen()) return false;
  SetVersionBlockField(0);
  // Both calls must succeed before records are made; a failed registration stops the test before
  // an update is begun.
  if (RegisterMultiUserSession(1) != 0 || !BeginUpdate()) return false;
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    std::int32_t id = 0;
    NewRecord(kRecordType, 1, &id);
    // Values run from 1000 to 1299, so a row's text shows which record it came from.
    const std::uint32_t value = 1000 + i;
    std::memcpy(UseRecord(kRecordType, id) + kValueOffset, &value, 4);
    ReleaseRecord(kRecordType, id);
  }
  EndUpdate();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* picture = argc > 1 ? argv[1] : nullptr;
  char folderTemplate[] = "/tmp/listdemo.XXXXXX";
  if (::mkdtemp(folderTemplate) == nullptr) return 1;
  const std::string folder = folderTemplate;
  if (!MakeCompanyFile(folder + "/company.zrv")) return 1;
  // Set before the window opens, so that the list can be filled as soon as it is needed.
  SetRecordListCase(kList, WalkAll);

  const std::string programFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(programFolder.c_str());
  OpenApplicationResourceFiles();
  win::WNDCLASS frameClass{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  win::WNDCLASS childClass{0,       ChildProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                           nullptr, nullptr,   kChildWindowClass};
  win::RegisterClass(&frameClass);
  win::RegisterClass(&childClass);
  FrameWindow = win::CreateWindow("ZORVFrameClass", "List window demo", win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN,
                                  20, 20, 760, 520, nullptr, nullptr, nullptr, nullptr);
  if (FrameWindow == nullptr) return 1;
  win::ShowWindow(FrameWindow, win::SW_SHOW);
  RegisterControllerClass(kListKind, [](std::int32_t) -> WindowController* {
    // The pointer is kept as well as returned, since Paint and the picture run below call the
    // controller directly.
    controller = new DemoListController();
    return controller;
  });
  WindowProcRegistry_Construct();
  InstallDialogManager();
  if (OpenAppWindow(kListKind, kTestWindow) != 1 || DispatchKindOpen(kListKind) != 1) return 1;
  int result = 0;
  win::MSG msg;
  if (picture != nullptr) {
    // Rows count from zero, so 1 is the second row.
    controller->SelectRow(1, false);
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
    win::InvalidateRect(FrameWindow, nullptr, 1);
    win::UpdateWindow(FrameWindow);
    result = win::headless::SaveWindowPNG(FrameWindow, picture) ? 0 : 1;
  } else {
    // GetMessage gives 0 for the quit message and -1 for an error; both end the loop.
    while (win::GetMessage(&msg, nullptr, 0, 0) > 0) {
      if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  // The windows are gone by now; the lists are freed next, then the file is closed, and the engine
  // ends after it.
  WindowProcRegistry_Destruct();
  FreeAllRecordLists();
  CloseCompanyFile();
  ExitDataEngine();
  std::filesystem::remove_all(folder);
  return result;
}
