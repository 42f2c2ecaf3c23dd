// The pages of the layout assistants; see layout_pages.h.
#include "setup/layout_pages.h"

#include "windows/field_state.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::uint32_t kLookBits = kFieldFramed | kFieldFilled;

bool Shown(const PageItem& item, int page) { return item.page == kOnEveryPage || item.page == page; }

void ShowControl(std::int32_t windowIndex, std::int32_t id, bool shown) {
  if (win::HWND control = FindChildWindowById(id, windowIndex)) {
    win::ShowWindow(control, shown ? win::SW_SHOW : win::SW_HIDE);
  }
}

}  // namespace

void LayoutPages::ShowField(std::int32_t windowIndex, std::int32_t id, bool shown) {
  const std::int32_t i = FindFieldIndexById(id, windowIndex);
  if (i < 0 || static_cast<std::size_t>(i) >= looks_.size()) return;
  SetFieldHidden(i, shown ? 0 : 1, 0, windowIndex);
  std::uint32_t& flags = AppWindows[windowIndex].fields[i].flags;
  flags = (flags & ~kLookBits) | (shown ? looks_[static_cast<std::size_t>(i)] : 0u);
}

void LayoutPages::ShowList(std::int32_t windowIndex, std::int32_t id, bool shown) {
  const AppWindowSlot& slot = AppWindows[windowIndex];
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    if (slot.fields[i].containerId == id) ShowField(windowIndex, slot.fields[i].id, shown);
  }
  ShowControl(windowIndex, kControlIdBase + id, shown);
}

void LayoutPages::Show(std::int32_t windowIndex, const std::vector<PageItem>& items, int page) {
  if (windowIndex < 0 || windowIndex >= WindowCount) return;
  const AppWindowSlot& slot = AppWindows[windowIndex];
  if (looks_.empty()) {
    for (std::int32_t i = 0; i < slot.fieldCount; ++i) looks_.push_back(slot.fields[i].flags & kLookBits);
  }
  for (const PageItem& item : items) {
    const bool shown = Shown(item, page);
    switch (item.kind) {
      case PageItemKind::kField: ShowField(windowIndex, item.id, shown); break;
      case PageItemKind::kPopup:
        for (std::int32_t id = item.id; id <= item.id + 2; ++id) ShowField(windowIndex, id, shown);
        break;
      case PageItemKind::kControl: ShowControl(windowIndex, item.id, shown); break;
      case PageItemKind::kList: ShowList(windowIndex, item.id, shown); break;
    }
  }
  const std::int32_t current = CurrentWindow;
  CurrentWindow = windowIndex;
  RebuildFieldRegions();
  CurrentWindow = current;
  InvalidateWindowClient(windowIndex);
}

bool IsOnPage(const std::vector<PageItem>& items, std::int32_t id, int page) {
  for (const PageItem& item : items) {
    if (item.id == id) return Shown(item, page);
  }
  return false;
}
