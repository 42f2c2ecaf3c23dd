// The control pages of transaction windows (see control_pages.h).
#include "objects/control_pages.h"

#include "core/collation.h"
#include "core/small_utils.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "objects/transaction_lines.h"
#include "win/painting.h"
#include "win/rects.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kPagedIdLimit = 67108864;
constexpr std::int32_t kFirstShownCurrencyControl = 16390;
constexpr std::int32_t kLastShownCurrencyControl = 16392;
constexpr std::int16_t kWindowTexts = 20071;
constexpr std::int16_t kPageButtonCaption = 6;

std::int32_t ControlId(win::HWND child) { return win::GetDlgCtrlID(child) & kChildIdMask; }

bool IsShown(win::HWND child) { return (win::GetWindowLongPtr(child, win::GWL_STYLE) & win::WS_VISIBLE) != 0; }

// The page a control belongs to, or -1.
std::int32_t PageOfControl(std::int32_t id) {
  if (IsCurrencyControlId(id) || id >= kPagedIdLimit) return -1;
  const std::int32_t tens = id / 10;
  return tens >= 1 && tens <= 6 ? tens - 1 : -1;
}

bool IsPageButton(win::HWND control) {
  const sys::CString caption = GetIndString(kWindowTexts, kPageButtonCaption);
  return !caption.IsEmpty() && CompareNoCase(GetWindowTextAsString(control), caption) == 0;
}

void InvalidateControl(AppWindowSlot& slot, win::HWND control, std::int32_t id) {
  win::RECT rect{};
  win::GetWindowRect(control, &rect);
  win::MapWindowPoints(nullptr, slot.hwnd, reinterpret_cast<win::POINT*>(&rect), 2);
  if (id % 10 == 0) win::InflateRect(&rect, 2, 2);
  win::InvalidateRect(slot.hwnd, &rect, 0);
}

void SetPageControlShown(AppWindowSlot& slot, win::HWND control, std::int32_t id, bool show, bool redraw) {
  if (IsShown(control) == show) return;
  ShowChildWindow(control, show);
  if (IsPageButton(control)) {
    if (show) slot.pageButton = control;
    else if (slot.pageButton == control) slot.pageButton = nullptr;
  }
  if (show && id % 10 == 0) SetDefaultButton(control);
  if (redraw) InvalidateControl(slot, control, id);
}

}  // namespace

void ShowControlPage(std::int32_t page, bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const bool currencies = IsMultiCurrencyEnabled();
  for (win::HWND child = FirstChildWindow(slot->hwnd); child != nullptr; child = NextSiblingWindow(child)) {
    const std::int32_t id = ControlId(child);
    if (IsCurrencyControlId(id)) {
      if (id >= kFirstShownCurrencyControl && id <= kLastShownCurrencyControl &&
          IsShown(child) != currencies) {
        ShowChildWindow(child, currencies);
      }
      continue;
    }
    const std::int32_t ofPage = PageOfControl(id);
    if (ofPage >= 0) SetPageControlShown(*slot, child, id, ofPage == page, redraw);
  }
}

void EnableControlPage(std::int32_t page) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const bool changed = (slot->windowFlags & kWindowContentsChanged) != 0;
  for (win::HWND child = FirstChildWindow(slot->hwnd); child != nullptr; child = NextSiblingWindow(child)) {
    const std::int32_t id = ControlId(child);
    if (PageOfControl(id) != page) continue;
    if (id % 10 == 2) win::EnableWindow(child, changed ? 0 : 1);
    else if (id % 10 == 1 && changed) win::EnableWindow(child, 0);
  }
}
