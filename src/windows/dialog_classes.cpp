// Dialog objects over modeless 'DLOG' dialogs; see dialog_classes.h.
#include "windows/dialog_classes.h"

#include "core/alerts.h"
#include "core/toolbox_windows.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/dialog_loop.h"
#include "windows/posted_commands.h"

Dialog::Dialog(std::int32_t dialogId) : dialogId_(dialogId) {}

// The copy starts with no window or saved port, so two objects never close the same window.
Dialog::Dialog(const Dialog& other)
    : dialogId_(other.dialogId_), defaultButton_(other.defaultButton_), result_(other.result_) {}

Dialog& Dialog::operator=(const Dialog& other) {
  if (this == &other) return *this;
  // Must come before the id is taken over: Dispose uses dialogId_ to decide whether there is
  // anything to close and then sets it to 0.
  Dispose();
  dialogId_ = other.dialogId_;
  defaultButton_ = other.defaultButton_;
  result_ = other.result_;
  return *this;
}

Dialog::~Dialog() { Dispose(); }

void Dialog::Open() {
  if (dialogId_ <= 0) return;
  GetPort(&savedPort_);
  // Set even if the window then fails to open, so that Dispose still puts the caller's port back.
  portSaved_ = true;
  window_ = OpenDialogWindow(dialogId_, defaultButton_, false);
  if (window_ != nullptr) SetPort(window_);
}

void Dialog::Show() {
  if (window_ != nullptr) win::ShowWindow(window_, win::SW_SHOWNORMAL);
}

void Dialog::OpenAndShow() {
  Open();
  Show();
}

void Dialog::ModalLoop() {
  if (dialogId_ <= 0 || window_ == nullptr) return;
  result_ = 0;
  // An item for which ItemHit leaves 0 keeps the dialog running. With alert keys on, Return
  // arrives here as item 1 and Escape as item 2.
  while (result_ == 0) {
    std::int16_t item = 0;
    RunDialogLoop(true, &item);
    ItemHit(item);
  }
}

// A second call returns at once because the id is already 0, so the destructors may follow an
// explicit Dispose. For the same reason the object can't be opened again unless a new id is
// assigned.
void Dialog::Dispose() {
  if (dialogId_ <= 0) return;
  if (window_ != nullptr) CloseModelessDialog(window_);
  if (portSaved_) SetPort(savedPort_);
  portSaved_ = false;
  savedPort_ = nullptr;
  dialogId_ = 0;
  window_ = nullptr;
  defaultButton_ = 0;
}

void Dialog::SetItemCheck(std::int32_t item, std::int32_t value) {
  if (window_ == nullptr) return;
  win::SendMessage(win::GetDlgItem(window_, item), win::BM_SETCHECK, static_cast<win::WPARAM>(value), 0);
}

void Dialog::SetItemShown(std::int32_t item, std::int32_t value, bool shown) {
  if (window_ == nullptr) return;
  win::HWND control = win::GetDlgItem(window_, item);
  if (control == nullptr) return;
  ShowChildWindow(control, shown);
  SwapMnemonicMarker(control, shown);
  if (shown) SetItemCheck(item, value);
  win::RECT rect{};
  GetWindowRectInParent(control, &rect);
  win::InvalidateRect(window_, &rect, win::TRUE);
}

void Dialog::SetItemText(std::int32_t item, const char* text) {
  if (window_ != nullptr) SetDialogItemText(window_, item, text);
}

sys::CString Dialog::GetItemText(std::int32_t item) const {
  if (window_ == nullptr) return sys::CString();
  return GetDialogItemText(window_, item);
}

void Dialog::SetItemHandler(std::int32_t item, DialogItemHandler handler) {
  if (window_ != nullptr) SetDialogItemHandler(window_, item, handler);
}

// Paints pending areas at once, without waiting for a message loop.
void Dialog::Update() {
  if (window_ != nullptr) win::UpdateWindow(window_);
}

ItemTableDialog::~ItemTableDialog() { Dispose(); }

void ItemTableDialog::AddItem(std::int32_t item, std::int32_t group, std::int32_t value) {
  items_.push_back(DialogItemEntry{value, item, group});
  SetItemCheck(item, value);
}

std::int32_t ItemTableDialog::GetValue(std::int32_t item) const {
  for (const DialogItemEntry& entry : items_) {
    if (entry.item == item) return entry.value;
  }
  return 0;
}

std::int32_t ItemTableDialog::GetSelected(std::int32_t group) const {
  if ((group & 0x8000) != 0) return -1;
  for (const DialogItemEntry& entry : items_) {
    if (entry.group == group && entry.value != 0) return entry.item;
  }
  return -1;
}

// Other items of the group keep their values, so the caller clears the old radio button itself. If
// items 4 and 5 of a group were added in that order and both hold 1, GetSelected answers 4.
void ItemTableDialog::SetValue(std::int32_t item, std::int32_t value) {
  SetItemCheck(item, value);
  for (DialogItemEntry& entry : items_) {
    if (entry.item == item) entry.value = value;
  }
}

// The flag is set first because Open passes it on. If no window opens, ModalLoop returns at once
// and the result stays 0.
template <std::int16_t LastClosingItem>
AlertDialog<LastClosingItem>::AlertDialog(std::int32_t dialogId) : ItemTableDialog(dialogId) {
  defaultButton_ = 1;
  OpenAndShow();
  ModalLoop();
}

template <std::int16_t LastClosingItem>
void AlertDialog<LastClosingItem>::ItemHit(std::int16_t item) {
  // With LastClosingItem 2, items 1 and 2 end the loop, while 3 gives 0 and it goes on.
  result_ = item >= 1 && item <= LastClosingItem ? item : 0;
}

// The template's bodies are in this file, so another closing count needs its own line here to
// link.
template class AlertDialog<2>;
template class AlertDialog<3>;

WaitMessageDialog::WaitMessageDialog() : Dialog(kWaitMessageDialogId) {
  defaultButton_ = 1;
  OpenAndShow();
}
