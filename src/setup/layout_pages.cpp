// The pages of the layout assistants; see layout_pages.h.
#include "setup/layout_pages.h"

#include <algorithm>

#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/pictures.h"
#include "setup/step_pages.h"
#include "core/string_lists.h"
#include "gfx/gdi.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "windows/control_drawing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/field_state.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr gdi::COLORREF kStepGrey = 0x808080, kCurrentBullet = 0x804000;
constexpr int kStepLabelHeight = 11;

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
  const auto look = looks_.find(id);
  if (i < 0 || look == looks_.end()) return;
  SetFieldHidden(i, shown ? 0 : 1, 0, windowIndex);
  std::uint32_t& flags = AppWindows[windowIndex].fields[i].flags;
  flags = (flags & ~kLookBits) | (shown ? look->second : 0u);
}

// Rows a taller window added to the list take the look of its first cell.
void LayoutPages::ShowList(std::int32_t windowIndex, std::int32_t id, bool shown) {
  const AppWindowSlot& slot = AppWindows[windowIndex];
  std::int32_t first = 0;
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    if (slot.fields[i].containerId != id) continue;
    const std::int32_t cell = slot.fields[i].id;
    if (first == 0) first = cell;
    if (looks_.count(cell) == 0 && looks_.count(first) != 0) looks_[cell] = looks_[first];
    ShowField(windowIndex, cell, shown);
  }
  ShowControl(windowIndex, kControlIdBase + id, shown);
}

void LayoutPages::Show(std::int32_t windowIndex, const std::vector<PageItem>& items, int page) {
  if (windowIndex < 0 || windowIndex >= WindowCount) return;
  const AppWindowSlot& slot = AppWindows[windowIndex];
  if (looks_.empty()) {
    for (std::int32_t i = 0; i < slot.fieldCount; ++i) looks_[slot.fields[i].id] = slot.fields[i].flags & kLookBits;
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

bool IsLayoutBoxChecked(std::int32_t windowIndex, std::int32_t id) {
  win::HWND control = FindChildWindowById(id, windowIndex);
  return control != nullptr && win::SendMessage(control, win::BM_GETCHECK, 0, 0) == win::BST_CHECKED;
}

void CheckLayoutBox(std::int32_t windowIndex, std::int32_t id, bool on) {
  if (win::HWND control = FindChildWindowById(id, windowIndex)) {
    win::SendMessage(control, win::BM_SETCHECK, on ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
  }
}

int ChooseFromPopup(std::int32_t windowIndex, std::int32_t popup, const std::vector<std::string>& items, int current) {
  const std::int32_t index = FindFieldIndexById(popup + 1, windowIndex);
  if (index < 0 || !IsFieldUsable(index, windowIndex)) return current;
  void* list = NewEmptyStringList();
  for (const std::string& item : items) AppendStringToList(item.c_str(), &list);
  CurrentWindow = windowIndex;
  const gdi::RECT rect = GetFieldRect(index, windowIndex);
  const std::int32_t chosen = PopupListSelectDefault(&rect, list, current, 0);
  DisposeHandle(list);
  // The list took the keyboard while it was down: the field has it back.
  FocusFieldInWindow(popup, 1, windowIndex);
  InvalidateFieldInWindow(popup + 1, windowIndex);
  return chosen >= 0 && chosen < static_cast<std::int32_t>(items.size()) ? chosen : current;
}

sys::CString PopupChoiceText(const std::vector<std::string>& items, int choice) {
  return choice >= 0 && choice < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(choice)].c_str() : "";
}

std::int32_t PopupOpenedByKey(std::int32_t windowIndex, const std::vector<std::int32_t>& popups, const KeyEvent& key) {
  if (windowIndex < 0 || windowIndex >= WindowCount) return 0;
  const AppWindowSlot& slot = AppWindows[windowIndex];
  // F4 and Alt+Down as keys pressed, not as the characters of their codes.
  const bool pressed = key.character != key.key;
  const bool drops =
      key.character == ' ' || (pressed && (key.key == win::VK_F4 || (key.alt != 0 && key.key == win::VK_DOWN)));
  if (!drops || slot.editFieldId != 0) return 0;
  return std::find(popups.begin(), popups.end(), slot.focusFieldId) != popups.end() ? slot.focusFieldId : 0;
}

void PaintLayoutTexts(WindowController& controller, std::int32_t windowIndex, const std::vector<std::int32_t>& texts,
                      const std::vector<std::int32_t>& boxed, const std::vector<std::int32_t>& popups) {
  const AppWindowSlot& slot = AppWindows[windowIndex];
  const bool editShown = slot.editHwnd != nullptr && win::IsWindowVisible(slot.editHwnd);
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::SetTextColor(dc, 0x000000);
  for (std::int32_t field : texts) {
    const std::int32_t index = FindFieldIndexById(field, windowIndex);
    if (index < 0 || IsFieldHidden(index, windowIndex) || (editShown && slot.editHostFieldId == field)) continue;
    gdi::RECT rect = GetFieldRect(index, windowIndex);
    rect.left += 3;
    rect.right -= 3;
    if (std::find(boxed.begin(), boxed.end(), field) != boxed.end()) EraseRect(&rect);
    const sys::CString text = controller.FieldText(field);
    gdi::DrawText(dc, text.c_str(), -1, &rect, gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
  }
  if (release) ReleasePortDC(dc);
  for (std::int32_t popup : popups) {
    const std::int32_t index = FindFieldIndexById(popup + 1, windowIndex);
    if (index >= 0 && !IsFieldHidden(index, windowIndex)) controller.DrawFieldTextFromController(index, false, false);
  }
}

std::vector<std::string> StringListItems(std::int16_t list, std::int16_t count) {
  std::vector<std::string> items;
  for (std::int16_t k = 1; k <= count; ++k) items.push_back(GetIndString(list, k).c_str());
  return items;
}

namespace {

void DrawStepBullet(gdi::HDC dc, const gdi::RECT& bullet, int state, bool hover) {
  const gdi::COLORREF line = hover ? win::GetSysColor(win::COLOR_HIGHLIGHT) : state == 1 ? kCurrentBullet : kStepGrey;
  const gdi::COLORREF fill = hover || state == 1 ? line : state == 2 ? kStepGrey : 0xFFFFFF;
  gdi::HBRUSH brush = gdi::CreateSolidBrush(fill);
  gdi::HPEN pen = gdi::CreatePen(0, 1, line);
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush);
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
  gdi::Ellipse(dc, bullet.left, bullet.top, bullet.left + 10, bullet.top + 10);
  gdi::SelectObject(dc, oldBrush);
  gdi::SelectObject(dc, oldPen);
  gdi::DeleteObject(brush);
  gdi::DeleteObject(pen);
}

}  // namespace

void PaintSetupSteps(std::int32_t windowIndex, std::int32_t picture, std::int32_t contentField, int gap,
                     const std::vector<SetupStep>& steps, std::uint32_t labelAlign) {
  win::RECT client{};
  win::GetClientRect(AppWindows[windowIndex].hwnd, &client);
  // The panel ends a little before the step's own fields, as the layout is
  // scaled to the window's font.
  const gdi::RECT panel{0, 0, GetFieldRectById(contentField, windowIndex).left - gap, client.bottom - 1};
  DrawPictureInRect(0, picture, &panel, 1, true);
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  const std::int32_t hovered = AppWindows[windowIndex].hoverField;
  for (const SetupStep& step : steps) {
    const bool hover = hovered == step.area;
    const std::int32_t label = FindFieldIndexById(step.label, windowIndex);
    if (label >= 0) {
      gdi::RECT r = GetFieldRect(label, windowIndex);
      gdi::HGDIOBJ old = gdi::SelectObject(dc, StepLabelFont(step.state == 1, kStepLabelHeight));
      gdi::SetTextColor(dc, hover ? win::GetSysColor(win::COLOR_HIGHLIGHT) : step.state == 0 ? kStepGrey : 0x000000);
      gdi::DrawText(dc, step.text.c_str(), -1, &r, gdi::DT_SINGLELINE | gdi::DT_NOPREFIX | labelAlign);
      gdi::SelectObject(dc, old);
    }
    const std::int32_t bullet = FindFieldIndexById(step.bullet, windowIndex);
    if (bullet >= 0) DrawStepBullet(dc, GetFieldRect(bullet, windowIndex), step.state, hover);
  }
  if (release) ReleasePortDC(dc);
}

void RedrawSetupStepArea(std::int32_t windowIndex, std::int32_t area) {
  if (windowIndex < 0 || windowIndex >= WindowCount) return;
  const AppWindowSlot& slot = AppWindows[windowIndex];
  const win::RECT rect = GetFieldRectById(area, windowIndex);
  win::InvalidateRect(slot.hwnd, &rect, 1);
  if (slot.hoverField != -1 && win::GetCapture() != slot.hwnd) win::SetCapture(slot.hwnd);
  if (slot.hoverField == -1 && win::GetCapture() == slot.hwnd) win::ReleaseCapture();
}

void FrameLayoutList(std::int32_t windowIndex, std::int32_t listControl) {
  const std::int32_t control = FindListControlIndex(listControl, windowIndex);
  if (control < 0) return;
  const win::RECT list = AppWindows[windowIndex].controls[control].rect;
  gdi::RECT frame{list.left - 1, list.top - 1, list.right + 1, list.bottom + 2};
  if (win::HWND bar = FindChildWindowById(AppWindows[windowIndex].controls[control].id & kChildIdMask, windowIndex)) {
    win::RECT r{};
    win::GetWindowRect(bar, &r);
    frame.right = list.right + (r.right - r.left) + 1;
  }
  FrameRect(&frame);
}

std::string TypedTexts::Get(std::int32_t field) const {
  const auto found = texts_.find(field);
  return found != texts_.end() ? found->second : std::string();
}

void TypedTexts::Type(std::int32_t windowIndex, std::int32_t field, const char* text, std::size_t length) {
  texts_[field] = std::string(text).substr(0, length);
  ShowTypedText(windowIndex, field, texts_[field].c_str());
}

void ShowTypedText(std::int32_t windowIndex, std::int32_t field, const char* text) {
  if (windowIndex < 0 || windowIndex >= WindowCount) return;
  const AppWindowSlot& slot = AppWindows[windowIndex];
  if (slot.editHostFieldId == field && slot.editHwnd != nullptr) win::SetWindowText(slot.editHwnd, text);
  InvalidateFieldInWindow(field, windowIndex);
}

bool OpenWithController(std::int32_t kind, WindowController* controller) {
  ProgramFailureFlag = 0;
  DestroyKindControllers(kind);
  WindowController** slot = KindControllerSlot(kind);
  if (slot == nullptr) {
    delete controller;
    ProgramFailureFlag = 1;
    return false;
  }
  *slot = controller;
  if (controller->OnOpen() == 0 && FindWindowSlot(kind) == -1) {
    DestroyKindControllers(kind);
    ProgramFailureFlag = 1;
    return false;
  }
  return true;
}

std::int32_t LayoutAssistant::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::size_t length = slot != nullptr ? TypedLength(slot->editFieldId) : 0;
  if (length == 0) return ListViewController::OnFieldEditBegin(text);
  EditString = TypedText(slot->editFieldId).c_str();
  AllowTextKeys(static_cast<std::int32_t>(length));
  editing_ = 1;
  return 1;
}

std::int32_t LayoutAssistant::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || TypedLength(slot->editFieldId) == 0) return ListViewController::OnFieldEditEnd(failed);
  if (failed != 0) return 0;
  SetTypedText(slot->editFieldId, EditString.c_str());
  return 1;
}
