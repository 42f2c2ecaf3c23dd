// Menu records and the calls that build, change and read them. Handles are
// indexes into a table that only grows.
#include "win/menus.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "win/menusInt.h"
#include "win/painting.h"

namespace win::internal {
namespace {

// Keeps the table that owns every menu record and implements the calls that work on it. A handle
// is a slot number plus one, so null never names a menu, and a destroyed menu leaves its slot
// empty, so that its old handle finds nothing instead of a newer menu. Calls turn a handle into a
// record with FindMenu, or into a single item with Locate, and then read or edit it in place.
// Pop-ups are linked to their parent item by handle, and windows refer to their menu bar and
// system menu the same way.
std::vector<std::unique_ptr<Menu>>& Menus() {
  static std::vector<std::unique_ptr<Menu>> menus;
  return menus;
}

// The size after the push is the new slot's index plus one: the first menu gets handle 1, stored
// at index 0.
HMENU NewMenu() {
  Menus().push_back(std::make_unique<Menu>());
  return reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(Menus().size()));
}

// A null menu means nothing was found. The menu may be a nested pop-up, so callers must edit this
// one and not the menu they were asked about.
struct Found {
  Menu* menu = nullptr;
  size_t index = 0;
};

// The item by position, or by command id searching pop-ups too.
Found Locate(HMENU handle, UINT item, UINT flags) {
  Menu* menu = FindMenu(handle);
  if (menu == nullptr) return {};
  // A position counts only the items of this menu; pop-ups are not searched.
  if (flags & MF_BYPOSITION) return item < menu->items.size() ? Found{menu, item} : Found{};
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& it = menu->items[i];
    // An item with a pop-up is never matched by id itself, only searched. The search goes depth
    // first in item order, so with duplicate ids a match inside an earlier pop-up wins over a
    // later item of the outer menu.
    if (it.popup != nullptr) {
      Found inner = Locate(it.popup, item, flags);
      if (inner.menu != nullptr) return inner;
    } else if ((it.flags & MF_SEPARATOR) == 0 && it.id == item) {
      return Found{menu, i};
    }
  }
  return {};
}

// Bits that only steer a call, such as MF_BYPOSITION, are masked off here and never reach the
// stored item.
constexpr UINT kKeptFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK |
                            MF_HILITE | MF_OWNERDRAW | MF_SEPARATOR;

MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  MenuItem item;
  item.flags = flags & kKeptFlags;
  if (flags & MF_POPUP) {
    item.popup = reinterpret_cast<HMENU>(idOrPopup);
  } else {
    item.id = idOrPopup;
  }
  if (flags & MF_OWNERDRAW) {
    // For an owner-drawn item the text argument is an opaque value for the owner, so it is kept as
    // a number and never read as a string.
    item.data = reinterpret_cast<std::uintptr_t>(text);
  } else if ((flags & MF_SEPARATOR) == 0 && text != nullptr) {
    item.text = text;
  }
  return item;
}

// An item may only link to a pop-up that exists at the time of the call; the id of a plain item is
// not checked.
bool ValidItem(UINT flags, UINT_PTR idOrPopup) {
  return (flags & MF_POPUP) == 0 || FindMenu(reinterpret_cast<HMENU>(idOrPopup)) != nullptr;
}

}  // namespace

// Answers null for handle 0, for one beyond the table and for a destroyed menu. The pointer is
// borrowed: it survives growth of the table, as the records are allocated apart, but not
// DestroyMenu.
Menu* FindMenu(HMENU menu) {
  auto index = reinterpret_cast<std::uintptr_t>(menu);
  if (index == 0 || index > Menus().size()) return nullptr;
  return Menus()[index - 1].get();
}

}  // namespace win::internal

namespace win {

using namespace internal;

HMENU CreateMenu() { return NewMenu(); }
HMENU CreatePopupMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU menu) {
  Menu* m = FindMenu(menu);
  if (m == nullptr) return FALSE;
  // The items are moved out and the slot emptied before the pop-ups are destroyed. A pop-up
  // reached twice, or one that leads back to this menu, is then already gone and the recursion
  // ends.
  std::vector<MenuItem> items = std::move(m->items);
  Menus()[reinterpret_cast<std::uintptr_t>(menu) - 1].reset();
  for (const MenuItem& item : items) {
    if (item.popup != nullptr) DestroyMenu(item.popup);
  }
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return FindMenu(menu) != nullptr; }

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  Menu* m = FindMenu(menu);
  if (m == nullptr || !ValidItem(flags, idOrPopup)) return FALSE;
  m->items.push_back(MakeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  Menu* m = FindMenu(menu);
  if (m == nullptr || !ValidItem(flags, idOrPopup)) return FALSE;
  // A position at or past the end appends: in a menu of three items, position 3 and 0xFFFFFFFF
  // both add a fourth.
  if ((flags & MF_BYPOSITION) && position >= m->items.size()) return AppendMenu(menu, flags, idOrPopup, text);
  // By command id, the new item goes in front of the match, in whichever nested menu holds it.
  Found at = Locate(menu, position, flags);
  if (at.menu == nullptr) return FALSE;
  at.menu->items.insert(at.menu->items.begin() + static_cast<std::ptrdiff_t>(at.index), MakeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  Found at = Locate(menu, position, flags);
  if (at.menu == nullptr || !ValidItem(flags, idOrPopup)) return FALSE;
  // The whole item is replaced, so its check and grey state come from the new flags and nothing
  // carries over.
  at.menu->items[at.index] = MakeItem(flags, idOrPopup, text);
  return TRUE;
}

// Only detaches the item: its pop-up stays alive under its own handle, whereas DeleteMenu destroys
// it too.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  Found at = Locate(menu, position, flags);
  if (at.menu == nullptr) return FALSE;
  at.menu->items.erase(at.menu->items.begin() + static_cast<std::ptrdiff_t>(at.index));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  Found at = Locate(menu, position, flags);
  if (at.menu == nullptr) return FALSE;
  // Read before the erase, which destroys the item holding the handle.
  HMENU popup = at.menu->items[at.index].popup;
  at.menu->items.erase(at.menu->items.begin() + static_cast<std::ptrdiff_t>(at.index));
  if (popup != nullptr) DestroyMenu(popup);
  return TRUE;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  Found at = Locate(menu, item, flags);
  if (at.menu == nullptr) return static_cast<UINT>(-1);
  UINT& state = at.menu->items[at.index].flags;
  UINT previous = state & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so flags with neither of them enable the item.
  state = (state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  // A system menu's Close shows on its window's caption.
  for (const auto& w : GetState().windows) {
    if (w != nullptr && w->systemMenu == menu) w->ncDirty = true;
  }
  return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  Found at = Locate(menu, item, flags);
  if (at.menu == nullptr) return static_cast<DWORD>(-1);
  UINT& state = at.menu->items[at.index].flags;
  DWORD previous = state & MF_CHECKED;
  state = (state & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Found at = Locate(menu, item, flags);
  if (at.menu == nullptr) return static_cast<UINT>(-1);
  const MenuItem& it = at.menu->items[at.index];
  UINT state = it.flags & ~MF_POPUP;
  if (Menu* popup = FindMenu(it.popup); popup != nullptr) {
    // For a pop-up the item count goes above the low byte, capped at 255 so that it fits in eight
    // bits. A greyed item whose pop-up has three items gives 0x300 | 0x01 | 0x10 = 0x311.
    state = (static_cast<UINT>(std::min<size_t>(popup->items.size(), 0xFF)) << 8) | (state & 0xFF) | MF_POPUP;
  }
  return state;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  Found at = Locate(menu, item, flags);
  if (at.menu == nullptr) return 0;
  const std::string& text = at.menu->items[at.index].text;
  // Without a usable buffer the answer is the full text length, not counting the terminator.
  if (buffer == nullptr || size <= 0) return static_cast<int>(text.size());
  // One byte is kept for the terminator: "&Restore" with size 5 copies "&Res" and answers 4.
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = FindMenu(menu);
  return m != nullptr ? static_cast<int>(m->items.size()) : -1;
}

// Answers -1 for an item with a pop-up as well as for a bad menu or position.
UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = FindMenu(menu);
  if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
  const MenuItem& it = m->items[static_cast<size_t>(position)];
  return it.popup != nullptr ? static_cast<UINT>(-1) : static_cast<UINT>(it.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = FindMenu(menu);
  if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
  return m->items[static_cast<size_t>(position)].popup;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  // A window with a parent has no menu bar, so it answers null.
  return w != nullptr && w->parent == nullptr ? w->menu : nullptr;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return nullptr;
  // Reverting kills the old handle, and any changes made to that menu go with it; a default one is
  // built below.
  if (revert && w->systemMenu != nullptr) {
    DestroyMenu(w->systemMenu);
    w->systemMenu = nullptr;
    w->ncDirty = true;
  }
  if (w->systemMenu == nullptr) {
    HMENU menu = CreatePopupMenu();
    const std::pair<WPARAM, LPCSTR> items[] = {{SC_RESTORE, "&Restore"},   {SC_MOVE, "&Move"},
                                               {SC_SIZE, "&Size"},         {SC_MINIMIZE, "Mi&nimize"},
                                               {SC_MAXIMIZE, "Ma&ximize"}, {0, nullptr},
                                               {SC_CLOSE, "&Close"}};
    // The entry with null text becomes the separator before Close.
    for (const auto& [command, text] : items) {
      AppendMenu(menu, text != nullptr ? MF_STRING : MF_SEPARATOR, command, text);
    }
    w->systemMenu = menu;
  }
  // A revert answers null even though the fresh menu is already in place; a second call without
  // revert fetches its handle.
  return revert ? nullptr : w->systemMenu;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = FindLiveWindow(hwnd);
  // A null menu is accepted and takes the bar away; a handle that finds no menu is refused.
  if (w == nullptr || w->parent != nullptr || (menu != nullptr && FindMenu(menu) == nullptr)) return FALSE;
  w->menu = menu;
  // Position, size and order stay as they are; the call only has the frame worked out again, as
  // the bar takes its room from it. The new menu must be stored before this.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  DrawMenuBar(hwnd);
  return TRUE;
}

}  // namespace win
