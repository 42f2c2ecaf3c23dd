// The commit sequence of the field in edit (field_editing.h).
#include "windows/field_editing.h"

#include <cstring>

#include "core/failure.h"
#include "core/fatal.h"
#include "core/resource_layouts.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/painting.h"
#include "win/window.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kEditCreationFailed = 0x451;
constexpr std::int32_t kEditTextLimit = sizeof(AppWindowSlot::savedEditText) - 1;
constexpr std::int32_t kFocusFrameMargin = 2;

const FieldEntry* HostField(const AppWindowSlot& slot) {
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    if (slot.fields[i].id == slot.editHostFieldId) return &slot.fields[i];
  }
  return nullptr;
}

win::RECT EditRectInWindow(const AppWindowSlot& slot) {
  win::RECT rect{};
  win::GetWindowRect(slot.editHwnd, &rect);
  win::MapWindowPoints(nullptr, slot.hwnd, reinterpret_cast<win::POINT*>(&rect), 2);
  if (slot.focusFrameWord != 0) {
    rect.left -= kFocusFrameMargin;
    rect.top -= kFocusFrameMargin;
    rect.right += kFocusFrameMargin;
    rect.bottom += kFocusFrameMargin;
  }
  return rect;
}

// The longest text the field takes: its key filter's limit, and never more
// than the saved edit text can hold with its terminator.
std::int32_t EditLimit(const AppWindowSlot& slot) {
  return slot.editMaxLength > 0 && slot.editMaxLength < kEditTextLimit ? slot.editMaxLength : kEditTextLimit;
}

void RecreateEditControl(AppWindowSlot& slot, std::int32_t mode) {
  const FieldEntry* field = HostField(slot);
  win::RECT rect = field != nullptr ? field->rect : win::RECT{};
  if (field != nullptr && (field->flags & kFieldEditGrows) != 0) {
    if (mode == kCommitField) RecheckFocusVisible();
    if (slot.editLineCount > 1) rect.bottom += ScaleVertical(36);
    rect.right += ScaleHorizontal(128);
  }
  win::InvalidateRect(slot.hwnd, &rect, 0);
  const std::uint32_t alignment = field != nullptr ? ((field->flags & kFieldAlignmentMask) >> 2) : 0;
  win::DWORD style = win::WS_CHILD;
  if (slot.editInputKind == kInputMultiline) {
    style |= win::ES_MULTILINE | win::ES_AUTOVSCROLL;
  } else {
    style |= (alignment > 2 ? 2 : alignment) | win::ES_MULTILINE | win::ES_AUTOHSCROLL;
  }
  if (slot.editHwnd != nullptr) win::DestroyWindow(slot.editHwnd);
  slot.editHwnd = win::CreateWindowEx(0, win::WC_EDIT, "", style, rect.left, rect.top, rect.right - rect.left,
                                      rect.bottom - rect.top, slot.hwnd,
                                      reinterpret_cast<win::HMENU>(static_cast<std::intptr_t>(kFieldEditControlId)),
                                      nullptr, nullptr);
  if (slot.editHwnd == nullptr) ReportInternalError(kEditCreationFailed, "CommitFieldEdit");
  win::BringWindowToTop(slot.editHwnd);
  win::SendMessage(slot.editHwnd, win::EM_LIMITTEXT, static_cast<win::WPARAM>(EditLimit(slot)), 0);
  win::SetWindowText(slot.editHwnd, EditString.c_str());
  win::SendMessage(slot.editHwnd, win::EM_SCROLLCARET, 0, 0);
  win::SendMessage(slot.editHwnd, win::EM_SETSEL, 0, static_cast<win::LPARAM>(-1));
  ShowCurrentFieldEditor();
}

// The text the field held when its edit began, cut to the field's limit so
// that the terminator always fits.
void SaveEditText(AppWindowSlot& slot) {
  const auto length = static_cast<std::int32_t>(std::strlen(EditString.c_str()));
  const std::int32_t kept = length < EditLimit(slot) ? length : EditLimit(slot);
  std::memcpy(slot.savedEditText, EditString.c_str(), static_cast<std::size_t>(kept));
  slot.savedEditText[kept] = '\0';
  if (kept < length) EditString = sys::CString(slot.savedEditText);
}

}  // namespace

std::int32_t CommitCause = 0;

std::int32_t CommitFieldEdit(std::int32_t mode) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId == 0) return 1;
  const std::int32_t remembered = ProgramFailureFlag;
  ProgramFailureFlag = 0;
  win::RECT oldRect{};
  if (mode == kStartEdit) {
    slot->editLineCount = 1;
    ClearKeyFilter();
    slot->promptIndex = -1;
  } else {
    if (ValidateEditText() == 0) {
      win::MessageBeep(0);
      RecheckFocusVisible();
      const win::RECT rect = EditRectInWindow(*slot);
      win::InvalidateRect(slot->hwnd, &rect, 0);
      ProgramFailureFlag = 1;
      return 0;
    }
    DisableCurrentField();
    if (slot->editHwnd != nullptr) {
      oldRect = EditRectInWindow(*slot);
      win::ShowWindow(slot->editHwnd, win::SW_HIDE);
    }
  }
  if (ProgramFailureFlag == 0) DispatchKindTable9(mode, slot->kind);
  slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (mode == kCommitField) {
    if (ProgramFailureFlag == 0) {
      win::InvalidateRect(slot->hwnd, &oldRect, 0);
      slot->focusFrameWord = 0;
      ProgramFailureFlag = remembered;
      return remembered == 0 ? 1 : 0;
    }
    RecheckFocusVisible();
    RecreateEditControl(*slot, mode);
    ProgramFailureFlag = 1;
    return 0;
  }
  SaveEditText(*slot);
  RecreateEditControl(*slot, mode);
  if (ProgramFailureFlag != 0) return 0;
  ProgramFailureFlag = remembered;
  return remembered == 0 ? 1 : 0;
}

void ShowCurrentFieldEditor() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editHwnd == nullptr || slot->editFieldId == 0) return;
  win::EnableWindow(slot->editHwnd, 1);
  win::ShowWindow(slot->editHwnd, win::SW_SHOWNORMAL);
  if (slot->editInputKind != 8) {
    win::SetFocus(slot->editHwnd);
    slot->focusHwnd = slot->editHwnd;
    slot->focusFieldId = slot->editHostFieldId;
  }
}

void DisableCurrentField() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editHwnd == nullptr || slot->editFieldId == 0) return;
  win::EnableWindow(slot->editHwnd, 0);
  const win::RECT rect = EditRectInWindow(*slot);
  win::InvalidateRect(slot->hwnd, &rect, 0);
}

void RecheckFocusVisible() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId == 0 || slot->editHwnd == nullptr) return;
  const win::RECT edit = EditRectInWindow(*slot);
  win::RECT client{};
  win::GetClientRect(slot->hwnd, &client);
  const bool visible = edit.left < client.right && edit.right > client.left && edit.top < client.bottom &&
                       edit.bottom > client.top;
  if (!visible) DispatchKindTable13(slot->kind);
  if (slot->focusHwnd != slot->editHwnd) {
    win::SetFocus(slot->editHwnd);
    slot->focusHwnd = slot->editHwnd;
    slot->focusFieldId = slot->editHostFieldId;
  }
}
