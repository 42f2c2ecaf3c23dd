// A small program that shows, over a new company file of 40 accounts in a
// temporary folder, the combine window (kind 230, resource 9975) with the
// first account as the one to keep, and a list of editable cells (kind
// 232, resource 9987) with a check column and the edit state check box.
// Type an account number into the first field and press Tab, then Combine;
// click the list's cells, drag down its check column, click Edit.
//   combinedemo [picture.png]
// With a picture name (headless) it writes the frame to a PNG and ends.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "core/drawing_port.h"
#include "core/resource_files.h"
#include "core/toolbox_windows.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/combine_window_controller.h"
#include "objects/display_names.h"
#include "objects/list_view.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "win/headless.h"
#include "win/mdi.h"
#include "win/message_queue.h"
#include "win/controls.h"
#include "win/messages.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/display_items.h"
#include "windows/field_editing.h"
#include "windows/field_keys.h"
#include "windows/list_scrolling.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"

namespace {

// Fills a scratch data file, then runs two MDI child windows over one shared record list, number
// 212. The controllers only read that list by its number, so its case must be set before a window
// opens, and the controller classes must be registered before OpenAppWindow asks for their kinds.
// Messages pass through PreTranslateAppMessage to ChildProc, which makes the hit window current
// before it calls the window manager. Paint lends its device context to the port, so that the
// drawing code, down to DrawText here, reaches the same surface.
constexpr std::int32_t kCombineWindow = 9975;
constexpr std::int32_t kCombineKind = 230;
constexpr std::int32_t kListWindow = 9987;
constexpr std::int32_t kListKind = 232;
constexpr std::int16_t kAccounts = 212;
constexpr std::int16_t kAccountType = 4;
// The number fills bytes 484 to 487 of an account record; the name starts at 510 and has 31 bytes
// with its closing zero, so 30 characters at most.
constexpr int kAccountNumberOffset = 484;
constexpr int kAccountNameOffset = 510;
constexpr int kAccountNameLength = 31;
constexpr int kAccountCount = 40;

void AppendAccounts(std::int16_t n) { AppendRecordsByKey(n, kAccountType, 2, nullptr, 0, true, false); }

// Writes one line into the current port, centred in height and starting 3 pixels inside the left
// edge: a rectangle from 10 to 100 has its text from 13 on. Does nothing when the port yields no
// device context.
void DrawText(const win::RECT& rect, const sys::CString& text) {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  win::RECT r{rect.left + 3, rect.top, rect.right, rect.bottom};
  // Without this the text would be drawn on a box of the background colour.
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::DrawText(dc, text.c_str(), -1, &r, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  // Only a context that GetPortDC marked for release is given back; one the port already holds
  // stays with its holder.
  if (release) ReleasePortDC(dc);
}

// Both sides use the same record type and the same list, so the account to keep and the one to
// merge are picked from the same 40 accounts.
class DemoCombine : public CombineDocument {
 public:
  DemoCombine()
      : CombineDocument(new RecordObject(kAccountType, 0, 9976, 1), new RecordObject(kAccountType, 0, 9976, 1)) {}
  std::int32_t FirstListNumber() override { return kAccounts; }
  std::int32_t SecondListNumber() override { return kAccounts; }
};

class DemoCombineController : public CombineWindowController {
 public:
  DemoCombineController()
      : CombineWindowController(kCombineKind, new DemoCombine(), new TypeAheadLookup(kAccounts, 6, 50),
                                new TypeAheadLookup(kAccounts, 6, 50)) {}
  sys::CString RecordText(std::int32_t id, std::int32_t line) override {
    if (id == 0) return sys::CString();
    return line == 0 ? Account_GetDisplayName(id) : Account_GetName(id);
  }
  std::int32_t NameMaxLength(std::int32_t /*flag*/) override { return 50; }
};

// Names and numbers edited in place, a check column and the row mark.
class DemoView : public ListView {
 public:
  DemoView() : ListView(9, 4001, 1, 2, kAccounts) {
    // Columns count from zero, so this is the third one, the column where AfterDraw puts its x.
    checkColumn = 2;
    cellsEditable = 1;
    editStateButton = 0x400F;
  }
  // Columns 0 and 1 have cell ids 1 and 2; the check column has none and gives -1. ColumnOffset is
  // the inverse, so the two must change together.
  std::int32_t CellId(std::int32_t /*row*/, std::int32_t column) override { return column < 2 ? column + 1 : -1; }
  std::int32_t ColumnOffset(std::int32_t value) override { return value == 1 || value == 2 ? value - 1 : -1; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  // A set holds an id once at most, so the count is 0 or 1 and serves as the flag.
  std::int32_t IsCellChecked(std::int32_t record, std::int32_t /*cell*/) override { return checked.count(record); }
  // Ticks belong to record ids and not to rows, so they stay with their accounts when the list
  // scrolls. Setting or clearing the same tick twice changes nothing more.
  std::int32_t SetCellChecked(std::int32_t record, std::int32_t /*cell*/, std::int32_t on) override {
    if (on != 0) {
      checked.insert(record);
    } else {
      checked.erase(record);
    }
    return on;
  }
  // Draws the contents of the visible rows. The cell rectangles are looked up in CurrentWindow,
  // which therefore has to be the list's window, as Paint arranges.
  void AfterDraw() override {
    for (std::int32_t r = 0; r < VisibleRows(); ++r) {
      const std::int32_t id = RecordIdAtVisibleRow(r);
      // A visible row without a record has id 0 and stays blank.
      if (id == 0) continue;
      DrawText(GetFieldRectById(CellOf(r, 0), CurrentWindow), Account_GetName(id));
      DrawText(GetFieldRectById(CellOf(r, 1), CurrentWindow), Account_GetDisplayName(id));
      DrawText(GetFieldRectById(CellOf(r, 2), CurrentWindow), checked.count(id) != 0 ? "x" : "");
    }
  }
  std::set<std::int32_t> checked;
};

class DemoListController : public ListViewController {
 public:
  DemoListController() : ListViewController(kListKind, 0, 0, 0, 0, 0) { AddListView(new DemoView()); }
  // Calls WindowController's version directly, not that of the immediate base, and then does the
  // list's own steps: activate view 9, the number DemoView gives itself, build the list, and only
  // then refresh the rows from it. The result is that of the base call alone.
  std::int32_t OnOpen() override {
    const std::int32_t result = WindowController::OnOpen();
    SetListActive(9, true);
    BuildLists(0);
    RefreshList(0);
    CreateEditState(true);
    return result;
  }
};

void Paint(win::HWND hwnd) {
  win::PAINTSTRUCT ps;
  gdi::HDC dc = win::BeginPaint(hwnd, &ps);
  const std::int32_t index = FindWindowByHwnd(hwnd);
  // A window without a slot still goes through BeginPaint and EndPaint; otherwise its area would
  // stay invalid and WM_PAINT would keep coming.
  if (index != -1) {
    const AppWindowSlot& slot = AppWindows[index];
    auto frame = static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::BLACK_BRUSH));
    auto ground = static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::WHITE_BRUSH));
    for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
      // A field out of edit is painted afresh, so a closed edit leaves no picture of its text behind.
      const bool shown = !IsFieldHidden(i, index);
      // The field in edit is not filled, so a repaint does not wipe the text being typed.
      if (shown && slot.fields[i].id != slot.editFieldId) gdi::FillRect(dc, &slot.fields[i].rect, ground);
      // The frame comes after the fill, which covers the same rectangle and would erase it.
      if ((slot.fields[i].flags & 0x40) != 0 && shown) gdi::FrameRect(dc, &slot.fields[i].rect, frame);
    }
    // A paint can arrive while another window is current, so the global is put back afterwards.
    const std::int32_t current = CurrentWindow;
    CurrentWindow = index;
    SetPortHeldDC(hwnd, dc);
    PortKey port;
    GetPort(&port);
    SetPort(hwnd);
    DrawDisplayItems();
    DispatchKindTable8(slot.kind);
    SetPort(port);
    // The context ends with EndPaint, so the port must let go of it first.
    SetPortHeldDC(hwnd, nullptr);
    CurrentWindow = current;
  }
  win::EndPaint(hwnd, &ps);
}

win::LRESULT ChildProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  const std::int32_t index = FindWindowByHwnd(hwnd);
  switch (message) {
    case win::WM_PAINT: Paint(hwnd); return 0;
    case win::WM_LBUTTONDOWN:
      if (index == -1) break;
      CurrentWindow = index;
      // The cast to short keeps the sign: a coordinate of 0xFFFF becomes -1, not 65535.
      LastMousePosition = {static_cast<short>(win::LOWORD(lParam)), static_cast<short>(win::HIWORD(lParam))};
      HandleFieldClick();
      win::InvalidateRect(hwnd, nullptr, 1);
      return 0;
    case win::WM_COMMAND:
      // A control's notification carries its window handle in lParam; menu commands have zero
      // there and go to the default handling.
      if (index == -1 || lParam == 0 || win::HIWORD(wParam) != win::BN_CLICKED) break;
      CurrentWindow = index;
      ClickControl(reinterpret_cast<win::HWND>(lParam));
      ProcessAppEvents();
      // The click or the events it queued may have closed this window, so it is looked up again
      // and the old index is not trusted.
      if (FindWindowByHwnd(hwnd) != -1) win::InvalidateRect(hwnd, nullptr, 1);
      return 0;
    default: break;
  }
  return win::DefMDIChildProc(hwnd, message, wParam, lParam);
}

win::LRESULT FrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    // No window menu is given, and child ids count up from 20806: the first child gets 20806, the
    // second 20807.
    win::CLIENTCREATESTRUCT ccs{nullptr, 20806};
    // The client starts with no size; DefFrameProc fits it to the frame when the frame is sized.
    MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_CLIPCHILDREN | win::WS_VISIBLE,
                                        0, 0, 0, 0, hwnd, nullptr, nullptr, &ccs);
    return 0;
  }
  if (message == win::WM_DESTROY) win::PostQuitMessage(0);
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

bool MakeCompanyFile(const std::string& path) {
  InitDataEngine(nullptr, 0, 0, 0);
  CompanyFileSpec.SetPath(path.c_str());
  CompanyFile.openMode = kOpenModeShared;
  CreateCompanyDataFile();
  if (!IsCompanyFileOpen()) return false;
  SetVersionBlockField(0);
  // BeginUpdate is tried only once the session is registered, and the new records are all written
  // before EndUpdate.
  if (RegisterMultiUserSession(1) != 0 || !BeginUpdate()) return false;
  for (int i = 0; i < kAccountCount; ++i) {
    std::int32_t id = 0;
    NewRecord(kAccountType, 7, &id);
    std::uint8_t* record = UseRecord(kAccountType, id);
    // Numbers run from 10000 for "Account 1" to 10039 for "Account 40".
    const std::int32_t number = 10000 + i;
    std::memcpy(record + kAccountNumberOffset, &number, 4);
    std::snprintf(reinterpret_cast<char*>(record) + kAccountNameOffset, kAccountNameLength, "Account %d", i + 1);
    ReleaseRecord(kAccountType, id);
  }
  EndUpdate();
  return true;
}

// Handles the messages already waiting and returns, where the loop in main waits for new ones.
void Pump() {
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    // A swallowed key goes no further, so it is neither translated to a character nor dispatched.
    if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* picture = argc > 1 ? argv[1] : nullptr;
  // mkdtemp writes the final name over the X's, so this has to be a writable array.
  char folderTemplate[] = "/tmp/combinedemo.XXXXXX";
  if (::mkdtemp(folderTemplate) == nullptr) return 1;
  const std::string folder = folderTemplate;
  if (!MakeCompanyFile(folder + "/company.zrv")) return 1;
  SetRecordListCase(kAccounts, AppendAccounts);

  // Resources are looked for beside the executable, whatever the working directory; parent_path
  // drops the closing slash, so it is added again.
  const std::string programFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(programFolder.c_str());
  OpenApplicationResourceFiles();
  win::WNDCLASS frameClass{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  win::WNDCLASS childClass{0,       ChildProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                           nullptr, nullptr,   kChildWindowClass};
  win::RegisterClass(&frameClass);
  win::RegisterClass(&childClass);
  FrameWindow = win::CreateWindow("ZORVFrameClass", "Combine and list view demo",
                                  win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN, 20, 20, 900, 560, nullptr, nullptr,
                                  nullptr, nullptr);
  if (FrameWindow == nullptr) return 1;
  win::ShowWindow(FrameWindow, win::SW_SHOW);
  RegisterControllerClass(kCombineKind, [](std::int32_t) -> WindowController* { return new DemoCombineController(); });
  RegisterControllerClass(kListKind, [](std::int32_t) -> WindowController* { return new DemoListController(); });
  WindowProcRegistry_Construct();
  InstallDialogManager();
  if (OpenAppWindow(kListKind, kListWindow) != 1 || DispatchKindOpen(kListKind) != 1) return 1;
  if (OpenAppWindow(kCombineKind, kCombineWindow) != 1 || DispatchKindOpen(kCombineKind) != 1) return 1;
  win::MoveWindow(AppWindows[FindWindowSlot(kListKind)].hwnd, 470, 20, 360, 210, 1);
  BuildRecordList(kAccounts);
  // Entry 0 exists because MakeCompanyFile has added accounts to the file.
  GetKindController(kCombineKind)->SetRecordId(RecordListBlock(kAccounts)[0]);
  Pump();
  int result = 0;
  if (picture != nullptr) {
    win::InvalidateRect(FrameWindow, nullptr, 1);
    // The invalidated frame has to be painted before its picture is taken.
    Pump();
    result = win::headless::SaveWindowPNG(FrameWindow, picture) ? 0 : 1;
  } else {
    win::MSG msg;
    while (win::GetMessage(&msg, nullptr, 0, 0) > 0) {
      if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
      ProcessAppEvents();
    }
  }
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  WindowProcRegistry_Destruct();
  FreeAllRecordLists();
  CloseCompanyFile();
  ExitDataEngine();
  // The folder goes last, once the file in it is closed and the engine has ended.
  std::filesystem::remove_all(folder);
  return result;
}
