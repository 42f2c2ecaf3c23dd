// Posted menu changes, internal-event posters, control properties and the
// frame-window services; see posted_commands.h.
//
// Design notes on the deferred menu changes:
//  1. A poster builds one MenuChange on the heap and posts message 001 to the
//     frame with the change's type and address; ApplyMenuChange frees it.
//  2. A text change is also kept in PendingTexts from its posting until it
//     is applied, oldest first; GetMenuItemTextPending reads the newest.
//  3. An applied change that counts posts message 002 once: a 002 already
//     waiting for the frame is enough.
#include "windows/posted_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "core/toolbox_windows.h"
#include "gfx/gdi.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/menus.h"
#include "win/message_queue.h"
#include "win/messagebox.h"
#include "win/painting.h"
#include "win/program_resources.h"
#include "win/sysmetrics.h"
#include "windows/event_queues.h"
#include "windows/menu_bar.h"
#include "windows/window_table.h"

namespace {

std::array<win::UINT, 11> AppMessages{};

struct MenuChange {
  win::HMENU menu = nullptr;
  std::int32_t position = 0;
  win::UINT flags = 0;   // removal or insertion flags
  win::UINT id = 0;      // inserted item's id
  bool check = false;
  std::string text;
};

std::vector<MenuChange*> PendingTexts;

constexpr const char* kValueProperty = "TVVAL";
constexpr const char* kBackColourProperty = "BACKCOLOR";

void PostMenuChange(MenuChangeType type, MenuChange* change) {
  if (FrameWindow == nullptr || AppMessage(1) == 0 ||
      !win::PostMessage(FrameWindow, AppMessage(1), static_cast<win::WPARAM>(type),
                        reinterpret_cast<win::LPARAM>(change))) {
    // Without a frame the change is applied at once.
    ApplyMenuChange(type, reinterpret_cast<win::LPARAM>(change));
  }
}

MenuChange* NewChange(win::HMENU menu, std::int32_t position) {
  auto* change = new MenuChange;
  change->menu = menu;
  change->position = position;
  return change;
}

std::string CutText(const char* text) {
  std::string s = text != nullptr ? text : "";
  if (s.size() > kMenuChangeTextMax) s.resize(kMenuChangeTextMax);
  return s;
}

bool IsItemDisabled(win::HMENU menu, win::UINT item, win::UINT by) {
  win::UINT state = win::GetMenuState(menu, item, by);
  return state != static_cast<win::UINT>(-1) && (state & (win::MF_GRAYED | win::MF_DISABLED)) != 0;
}

// Enables or disables an item (position from 1), or for position 0 the menu
// itself in the frame's bar. Answers whether the state changed.
bool ApplyEnable(const MenuChange& c, bool enable) {
  win::HMENU menu = c.menu;
  win::UINT item = static_cast<win::UINT>(c.position - 1);
  if (c.position == 0) {
    menu = FrameWindow != nullptr ? win::GetMenu(FrameWindow) : nullptr;
    if (menu == nullptr) return false;
    std::int32_t index = FindMenuBarIndex(c.menu);
    if (win::GetSubMenu(menu, index) != c.menu) return false;
    item = static_cast<win::UINT>(index);
  }
  bool wasDisabled = IsItemDisabled(menu, item, win::MF_BYPOSITION);
  win::UINT result = win::EnableMenuItem(menu, item, win::MF_BYPOSITION | (enable ? win::MF_ENABLED : win::MF_GRAYED));
  if (result == static_cast<win::UINT>(-1)) return false;
  return wasDisabled == enable;
}

bool ApplyText(MenuChange* c) {
  auto it = std::find(PendingTexts.begin(), PendingTexts.end(), c);
  if (it != PendingTexts.end()) PendingTexts.erase(it);
  win::UINT position = static_cast<win::UINT>(c->position - 1);
  win::UINT state = win::GetMenuState(c->menu, position, win::MF_BYPOSITION);
  if (state == static_cast<win::UINT>(-1)) return false;
  win::UINT id = win::GetMenuItemID(c->menu, static_cast<int>(position));
  win::UINT keep = state & (win::MF_GRAYED | win::MF_DISABLED | win::MF_CHECKED);
  return win::ModifyMenu(c->menu, position, win::MF_BYPOSITION | win::MF_STRING | keep, id, c->text.c_str()) != 0;
}

bool ApplyCheck(const MenuChange& c) {
  win::DWORD previous = win::CheckMenuItem(c.menu, static_cast<win::UINT>(c.position - 1),
                                           win::MF_BYPOSITION | (c.check ? win::MF_CHECKED : win::MF_UNCHECKED));
  if (previous == static_cast<win::DWORD>(-1)) return false;
  return ((previous & win::MF_CHECKED) != 0) != c.check;
}

void PostMenuBarRedraw() {
  if (FrameWindow == nullptr || AppMessage(2) == 0) return;
  win::MSG waiting{};
  if (win::PeekMessage(&waiting, FrameWindow, AppMessage(2), AppMessage(2), win::PM_NOREMOVE)) return;
  win::PostMessage(FrameWindow, AppMessage(2), 0, 0);
}

}  // namespace

win::UINT AppMessage(int number) {
  if (number < 1 || number > 10) return 0;
  return AppMessages[static_cast<std::size_t>(number)];
}

bool RegisterAppMessages(const char* appName) {
  for (int n = 1; n <= 10; ++n) {
    char name[300];
    if (n <= 8) {
      std::snprintf(name, sizeof name, "%s %03d", appName, n);
    } else {
      std::snprintf(name, sizeof name, "%s", n == 9 ? "ZORVTXY_ODBC 009" : "ZORIDA_RIDE 010");
    }
    AppMessages[static_cast<std::size_t>(n)] = win::RegisterWindowMessage(name);
    if (AppMessages[static_cast<std::size_t>(n)] == 0) return false;
  }
  return true;
}

void PostMenuItemTextChange(win::HMENU menu, std::int32_t position, const char* text) {
  MenuChange* change = NewChange(menu, position);
  change->text = CutText(text);
  PendingTexts.push_back(change);
  PostMenuChange(kMenuChangeText, change);
}

void PostMenuItemCheck(win::HMENU menu, std::int32_t position, bool check) {
  MenuChange* change = NewChange(menu, position);
  change->check = check;
  PostMenuChange(kMenuChangeCheck, change);
}

void PostMenuItemEnable(win::HMENU menu, std::int32_t position) {
  PostMenuChange(kMenuChangeEnable, NewChange(menu, position));
}

void PostMenuItemDisable(win::HMENU menu, std::int32_t position) {
  if (menu == nullptr) return;
  PostMenuChange(kMenuChangeDisable, NewChange(menu, position));
}

void PostMenuItemRemove(win::HMENU menu, std::int32_t position, win::UINT flags) {
  MenuChange* change = NewChange(menu, position);
  change->flags = flags;
  PostMenuChange(kMenuChangeRemove, change);
}

void PostMenuItemInsert(win::HMENU menu, std::int32_t position, win::UINT flags, win::UINT id, const char* text) {
  MenuChange* change = NewChange(menu, position);
  change->flags = flags;
  change->id = id;
  change->text = CutText(text);
  PostMenuChange(kMenuChangeInsert, change);
}

void PostMenuDestroy(win::HMENU menu) { PostMenuChange(kMenuChangeDestroy, NewChange(menu, 0)); }

void ApplyMenuChange(std::int32_t type, win::LPARAM block) {
  auto* change = reinterpret_cast<MenuChange*>(block);
  if (change == nullptr) return;
  bool counts = true;
  switch (type) {
    case kMenuChangeText: counts = ApplyText(change); break;
    case kMenuChangeCheck: counts = ApplyCheck(*change); break;
    case kMenuChangeEnable: counts = ApplyEnable(*change, true); break;
    case kMenuChangeDisable: counts = ApplyEnable(*change, false); break;
    case kMenuChangeRemove:
      counts = win::RemoveMenu(change->menu, static_cast<win::UINT>(change->position), change->flags) != 0;
      break;
    case kMenuChangeInsert:
      counts = win::InsertMenu(change->menu, static_cast<win::UINT>(change->position), change->flags, change->id,
                               change->text.c_str()) != 0;
      break;
    case kMenuChangeDestroy: counts = win::DestroyMenu(change->menu) != 0; break;
    default: break;
  }
  delete change;
  if (counts) PostMenuBarRedraw();
}

void ApplyPendingMenuChanges() {
  if (FrameWindow == nullptr || AppMessage(1) == 0) return;
  win::MSG msg{};
  while (win::PeekMessage(&msg, FrameWindow, AppMessage(1), AppMessage(1), win::PM_REMOVE)) {
    ApplyMenuChange(static_cast<std::int32_t>(msg.wParam), msg.lParam);
  }
}

sys::CString GetMenuItemTextPending(win::HMENU menu, std::int32_t position) {
  for (auto it = PendingTexts.rbegin(); it != PendingTexts.rend(); ++it) {
    if ((*it)->menu == menu && (*it)->position == position) return sys::CString((*it)->text.c_str());
  }
  char text[kMenuChangeTextMax + 1] = {};
  GetMenuStringByPosition(menu, position - 1, text, sizeof text, win::MF_BYPOSITION);
  return sys::CString(text);
}

int GetMenuStringByPosition(win::HMENU menu, int index, char* text, int maxLength, win::UINT flags) {
  if (text == nullptr || maxLength <= 0) return 0;
  text[0] = '\0';
  int length = win::GetMenuString(menu, static_cast<win::UINT>(index), text, maxLength, flags);
  return length > 0 ? length : 0;
}

std::int32_t IsMenuItemDisabledAt(std::int32_t menuIndex, std::int32_t position) {
  if (menuIndex < 0 || static_cast<std::size_t>(menuIndex) >= MenuHandles.size()) return 1;
  win::HMENU menu = MenuHandles[static_cast<std::size_t>(menuIndex)];
  if (menu == nullptr) return 1;
  return IsItemDisabled(menu, static_cast<win::UINT>(position), win::MF_BYPOSITION) ? 1 : 0;
}

std::size_t PendingMenuTextCount() { return PendingTexts.size(); }

void DiscardPendingMenuChanges() {
  if (FrameWindow != nullptr && AppMessage(1) != 0) {
    win::MSG msg{};
    while (win::PeekMessage(&msg, FrameWindow, AppMessage(1), AppMessage(1), win::PM_REMOVE)) {
      delete reinterpret_cast<MenuChange*>(msg.lParam);
    }
  }
  PendingTexts.clear();
}

void PostAppEventPair(std::int16_t queue, std::int32_t first, std::int32_t second) { PostAppEvent(queue, first, second); }
void PostCloseWindowsOfKind(std::int32_t kind) { PostAppEvent(2, kind, 0); }
void PostOpenWindowOfKind(std::int32_t kind) { PostAppEvent(12, kind, 0); }
void PostRegistryCommand(std::int32_t kind, std::int32_t parameter) { PostAppEvent(13, kind, parameter); }
void PostRecordToKind(std::int32_t kind, std::int32_t record) { PostAppEvent(14, kind, record); }

void PostRefreshAndRecord(std::int32_t list, bool alsoOthers) {
  PostAppEvent(3, list, 0);
  if (alsoOthers) PostAppEvent(4, list, 0);
}

void PostOthersListUpdate(std::int32_t list) { PostAppEvent(4, list, 0); }
void PostRefreshWindowsOfKind(std::int32_t kind) { PostAppEvent(7, kind, 0); }
// Menu command 20316: the list of options for the current field.
void RequestEditField() { PostAppEvent(15, 203, 16); }

void SetControlDisplayValue(win::HWND control, std::int32_t value) {
  if (control == nullptr || GetControlDisplayValue(control) == value) return;
  win::SetProp(control, kValueProperty, reinterpret_cast<win::HANDLE>(static_cast<std::intptr_t>(value)));
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->hwnd == nullptr) return;
  win::RECT r{};
  win::GetWindowRect(control, &r);
  win::MapWindowPoints(nullptr, slot->hwnd, reinterpret_cast<win::POINT*>(&r), 2);
  r.left += 2;
  r.top += 2;
  r.right -= 2;
  r.bottom -= 2;
  r.bottom = r.top + (r.bottom - r.top) * 2 / 3;
  win::InvalidateRect(slot->hwnd, &r, 1);
}

std::int32_t GetControlDisplayValue(win::HWND control) {
  return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(win::GetProp(control, kValueProperty)));
}

namespace {

constexpr std::array<win::COLORREF, 3> kSharedBackColours{0xFDE9D5, 0xCFFBFC, 0xADD1F9};
std::array<gdi::HBRUSH, 4> SharedBrushes{};

gdi::HBRUSH SharedBrushFor(win::COLORREF colour) {
  if (colour == win::GetSysColor(win::COLOR_BTNFACE)) {
    if (SharedBrushes[0] == nullptr) SharedBrushes[0] = gdi::CreateSolidBrush(colour);
    return SharedBrushes[0];
  }
  for (std::size_t i = 0; i < kSharedBackColours.size(); ++i) {
    if (kSharedBackColours[i] != colour) continue;
    if (SharedBrushes[i + 1] == nullptr) SharedBrushes[i + 1] = gdi::CreateSolidBrush(colour);
    return SharedBrushes[i + 1];
  }
  return nullptr;
}

}  // namespace

bool IsSharedBackBrush(win::HANDLE brush) {
  if (brush == nullptr) return false;
  return std::any_of(SharedBrushes.begin(), SharedBrushes.end(),
                     [brush](gdi::HBRUSH b) { return b != nullptr && reinterpret_cast<win::HANDLE>(b) == brush; });
}

void SetControlBackColour(win::HWND control, win::COLORREF colour) {
  if (control == nullptr) return;
  gdi::HBRUSH brush = SharedBrushFor(colour);
  if (brush == nullptr) brush = gdi::CreateSolidBrush(colour);
  auto* previous = win::GetProp(control, kBackColourProperty);
  if (previous == reinterpret_cast<win::HANDLE>(brush)) return;
  win::SetProp(control, kBackColourProperty, reinterpret_cast<win::HANDLE>(brush));
  if (previous != nullptr && !IsSharedBackBrush(previous)) {
    gdi::DeleteObject(reinterpret_cast<gdi::HGDIOBJ>(previous));
  }
}

void SwapMnemonicMarker(win::HWND control, bool activate) {
  sys::CString text = GetWindowTextAsString(control);
  std::string s = text.c_str();
  std::size_t at = s.find(activate ? '~' : '&');
  if (at == std::string::npos) return;
  s[at] = activate ? '&' : '~';
  win::SetWindowText(control, s.c_str());
}

bool ShowChildWindow(win::HWND control, bool show) {
  bool visible = (win::GetWindowLongPtr(control, win::GWL_STYLE) & win::WS_VISIBLE) != 0;
  if (visible == show) return show;
  if (show) {
    SwapMnemonicMarker(control, true);
    win::ShowWindow(control, win::SW_SHOW);
  } else {
    win::ShowWindow(control, win::SW_HIDE);
    SwapMnemonicMarker(control, false);
  }
  return show;
}

void SetTextIfChanged(win::HWND control, const sys::CString& newText, sys::CString* stored, std::int32_t list) {
  if (control != nullptr && newText.IsEmpty() != stored->IsEmpty()) ShowChildWindow(control, !newText.IsEmpty());
  bool differ = std::string(newText.c_str()) != std::string(stored->c_str());
  if (differ || (newText.IsEmpty() && stored->IsEmpty())) {
    *stored = newText;
    PostAppEvent(3, list, 0);
  }
}

void FlashButton(win::HWND button) {
  if (button == nullptr) return;
  win::SendMessage(button, win::BM_SETSTATE, 1, 0);
  win::UpdateWindow(button);
  win::SendMessage(button, win::BM_SETSTATE, 0, 0);
  win::UpdateWindow(button);
}

void SetDialogItemDefaultStyle(win::HWND dialog, int item, std::int16_t flag) {
  if (flag <= 0) return;
  win::SendMessage(win::GetDlgItem(dialog, item), win::BM_SETSTYLE, win::BS_DEFPUSHBUTTON, 1);
}

int MessageBoxFromStrings(win::HWND owner, win::UINT textId, win::UINT captionId, win::UINT style) {
  char text[1024] = {};
  char caption[256] = {};
  win::LoadString(nullptr, textId, text, sizeof text);
  win::LoadString(nullptr, captionId, caption, sizeof caption);
  if (owner == nullptr || !win::IsWindow(owner)) owner = win::GetFocus();
  win::MessageBeep(style & 0x70);
  return win::MessageBox(owner, text, caption, style);
}

namespace {
SharedOpenTest SharedOpen = nullptr;
}  // namespace

void SetSharedOpenTest(SharedOpenTest test) { SharedOpen = test; }

void PumpWindowMessagesWhileBusy() {
  // Unregistered, the two messages are 0, which as a filter would take
  // every message, typed characters among them.
  if (SharedOpen == nullptr || !SharedOpen() || FrameWindow == nullptr || AppMessage(6) == 0 || AppMessage(7) == 0) {
    return;
  }
  // The two messages only ever come posted: with none waiting, the looks
  // below (each polling the display's input) would find nothing.
  if (!win::HasPostedMessage(FrameWindow, AppMessage(6), AppMessage(6)) &&
      !win::HasPostedMessage(FrameWindow, AppMessage(7), AppMessage(7))) {
    return;
  }
  win::MSG msg{};
  for (;;) {
    if (!win::PeekMessage(&msg, FrameWindow, AppMessage(6), AppMessage(6), win::PM_REMOVE) &&
        !win::PeekMessage(&msg, FrameWindow, AppMessage(7), AppMessage(7), win::PM_REMOVE)) {
      return;
    }
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
}

win::HWND FrontPopupWindow() { return FrameWindow != nullptr ? win::GetLastActivePopup(FrameWindow) : nullptr; }

bool IsOwnThreadActive() { return win::GetActiveWindow() != nullptr; }

sys::CString GetWindowTextAsString(win::HWND window) {
  if (window == nullptr) return sys::CString();
  int length = win::GetWindowTextLength(window);
  if (length <= 0) return sys::CString();
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
  win::GetWindowText(window, buffer.data(), length + 1);
  return sys::CString(buffer.data());
}
