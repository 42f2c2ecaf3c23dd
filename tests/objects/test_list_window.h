// The list window of the list tests, the list demo and the list benchmark:
// kind 192 laid out from window resource 9980, showing the accounts of a
// real company file in record list 141 (account index 2 order), with a
// controller that draws each row's number and name and counts its closes.
// The window procedure paints the layout and lets the kind fill it.
#pragma once

#include <cstdio>
#include <cstring>

#include "core/drawing_port.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/list_window_controller.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "win/controls.h"
#include "win/mdi.h"
#include "win/rects.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/field_editing.h"
#include "windows/list_scrolling.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace listwindow {

constexpr std::int32_t kListWindow = 9980;
constexpr std::int32_t kListKind = 192;
constexpr std::int32_t kDetailKind = 193;
constexpr std::int16_t kAccountList = 141;
constexpr std::int16_t kAccountType = 4;
constexpr std::int16_t kAccountKind = 7;
constexpr int kAccountNumberOffset = 484;
constexpr int kAccountNameOffset = 510;
constexpr int kAccountNameLength = 31;
constexpr std::int32_t kFirstNumber = 10000;

inline void AppendAccounts(std::int16_t n) { AppendRecordsByKey(n, kAccountType, 2, nullptr, 0, true, false); }

// Adds count accounts numbered from kFirstNumber, named "Account N", in
// updates of a thousand.
constexpr int kAccountDetailOffset = 506;

inline void AddAccounts(int count) {
  for (int done = 0; done < count;) {
    if (!BeginUpdate()) return;
    for (int i = 0; i < 1000 && done < count; ++i, ++done) {
      std::int32_t id = 0;
      NewRecord(kAccountType, kAccountKind, &id);
      std::uint8_t* record = UseRecord(kAccountType, id);
      const std::int32_t number = kFirstNumber + done;
      std::memcpy(record + kAccountNumberOffset, &number, 4);
      std::snprintf(reinterpret_cast<char*>(record) + kAccountNameOffset, kAccountNameLength, "Account %d", done + 1);
      const std::int16_t detail = 1;  // a detail account, as the account lookups ask
      std::memcpy(record + kAccountDetailOffset, &detail, 2);
      ReleaseRecord(kAccountType, id);
    }
    EndUpdate();
  }
}

class AccountListController : public ListWindowController {
 public:
  AccountListController() : ListWindowController(kListKind, kAccountList, kDetailKind) { SetExtraEnabledColumn(1); }

  void DrawRows(std::int32_t first, std::int32_t last) override {
    bool release = false;
    gdi::HDC dc = GetPortDC(&release);
    if (dc != nullptr) {
      // The same font whether the rows are drawn by a paint or by a scroll.
      gdi::HGDIOBJ font = gdi::SelectObject(dc, DataFont.font != nullptr ? static_cast<gdi::HGDIOBJ>(DataFont.font)
                                                                         : gdi::GetStockObject(gdi::SYSTEM_FONT));
      gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
      gdi::SetBkMode(dc, gdi::TRANSPARENT);
      for (std::int32_t r = first < 0 ? 0 : first; r <= last && r < VisibleRows(); ++r) DrawRow(dc, white, r);
      gdi::DeleteObject(white);
      gdi::SelectObject(dc, font);
      if (release) ReleasePortDC(dc);
    }
    ListWindowController::DrawRows(first, last);
  }
  std::int32_t OnClose() override {
    ++closes;
    return ListWindowController::OnClose();
  }
  std::int32_t Validate() override { return refuseClose ? 0 : 1; }

  // Counted across controllers: a closed window's controller is deleted.
  static inline int closes = 0;
  bool refuseClose = false;

 private:
  void DrawRow(gdi::HDC dc, gdi::HBRUSH back, std::int32_t visibleRow) {
    const std::int32_t id = RecordIdAtVisibleRow(visibleRow);
    char number[16] = "";
    char name[kAccountNameLength + 1] = "";
    const std::uint8_t* record = id != 0 ? UseRecord(kAccountType, id) : nullptr;
    if (record != nullptr) {
      std::int32_t value;
      std::memcpy(&value, record + kAccountNumberOffset, 4);
      std::snprintf(number, sizeof number, "%d", value);
      std::memcpy(name, record + kAccountNameOffset, kAccountNameLength);
      ReleaseRecord(kAccountType, id);
    }
    const std::int32_t firstCell = GridRowFirstCellId(visibleRow, CurrentWindow);
    const char* texts[] = {number, name, ""};
    for (std::int32_t k = 0; k < 3; ++k) {
      win::RECT cell = GetFieldRectById(firstCell + k, CurrentWindow);
      gdi::FillRect(dc, &cell, back);
      win::RECT text{cell.left + 4, cell.top, cell.right - 2, cell.bottom};
      gdi::DrawText(dc, texts[k], -1, &text, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
    }
  }
};

inline WindowController* MakeAccountList(std::int32_t) { return new AccountListController(); }

// Paints the window's labels and list frame, then lets the kind fill its
// fields and rows (table 8) into the paint context.
inline void PaintListWindow(win::HWND hwnd) {
  win::PAINTSTRUCT ps;
  gdi::HDC dc = win::BeginPaint(hwnd, &ps);
  const std::int32_t index = FindWindowByHwnd(hwnd);
  if (index != -1) {
    const AppWindowSlot& slot = AppWindows[index];
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    for (std::int32_t i = 0; i < slot.itemCount; ++i) {
      win::RECT r = slot.items[i].rect;
      gdi::DrawText(dc, GetIndString(slot.labelsResourceId, slot.items[i].id), -1, &r,
                    gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
    }
    for (std::int32_t i = 0; i < slot.controlCount; ++i) {
      win::RECT frame = slot.controls[i].rect;
      win::InflateRect(&frame, 1, 1);
      gdi::FrameRect(dc, &frame, static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::BLACK_BRUSH)));
    }
    const std::int32_t current = CurrentWindow;
    CurrentWindow = index;
    SetPortHeldDC(hwnd, dc);
    PortKey port;
    GetPort(&port);
    SetPort(hwnd);
    DispatchKindTable8(slot.kind);
    SetPort(port);
    SetPortHeldDC(hwnd, nullptr);
    CurrentWindow = current;
  }
  win::EndPaint(hwnd, &ps);
}

// What the program's child window procedure does for the list window: a
// click outside the controls goes to the field under it, the list's scroll
// bar scrolls the list, a button click goes to the kind.
inline win::LRESULT ListChildProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  const std::int32_t index = FindWindowByHwnd(hwnd);
  if (message == win::WM_PAINT) {
    PaintListWindow(hwnd);
    return 0;
  }
  if (index != -1 && message == win::WM_LBUTTONDOWN) {
    CurrentWindow = index;
    LastMousePosition = {static_cast<short>(win::LOWORD(lParam)), static_cast<short>(win::HIWORD(lParam))};
    HandleFieldClick();
    return 0;
  }
  if (index != -1 && message == win::WM_VSCROLL && lParam != 0) {
    CurrentWindow = index;
    HandleListScrollBar(reinterpret_cast<win::HWND>(lParam), win::LOWORD(wParam), win::HIWORD(wParam));
    return 0;
  }
  if (index != -1 && message == win::WM_COMMAND && lParam != 0 && win::HIWORD(wParam) == win::BN_CLICKED) {
    CurrentWindow = index;
    ClickControl(reinterpret_cast<win::HWND>(lParam));
    return 0;
  }
  return win::DefMDIChildProc(hwnd, message, wParam, lParam);
}

// Opens the list window the way the program opens a class kind: the layout
// first (the kind's own resource), then the kind's open event, which makes
// the controller, builds the list and fills the rows. The controller, or
// null when the open failed.
inline AccountListController* OpenAccountList() {
  SetRecordListCase(kAccountList, AppendAccounts);
  RegisterControllerClass(kListKind, MakeAccountList);
  if (OpenAppWindow(kListKind, kListWindow) != 1) return nullptr;
  DispatchKindOpen(kListKind);
  return static_cast<AccountListController*>(GetKindController(kListKind));
}

}  // namespace listwindow
