// The menu bar built from the 'Menu' resources; see menu_bar.h.
#include "windows/menu_bar.h"

#include <cstring>

#include "core/checked_calls.h"
#include "core/fatal.h"
#include "core/quit_flag.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "sys/codepage.h"
#include "win/clipboard.h"
#include "win/controls.h"
#include "win/menus.h"
#include "win/painting.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

std::vector<win::HMENU> MenuHandles(62, nullptr);
win::HACCEL ProgramAccelerators = nullptr;
bool MultiCurrencyMenus = false;

namespace {

constexpr ResType kMenuType = MakeResType("Menu");
constexpr int kTitleLength = 48;
constexpr std::int32_t kInputWithoutEditControl = 8;
constexpr int kItemsOffset = 54;
constexpr int kItemSize = 56;
constexpr int kItemCommandOffset = 48;
constexpr int kItemUnusedOffset = 50;
constexpr int kItemSubmenuOffset = 52;
constexpr int kItemConditionOffset = 54;
constexpr int kCountOffset = 52;

std::vector<MenuRecord> Records;

std::int16_t Word16(const std::uint8_t* p) {
  std::int16_t v = 0;
  std::memcpy(&v, p, 2);
  return v;
}

void CopyTitle(char* to, const std::uint8_t* from) {
  std::memcpy(to, from, kTitleLength);
  to[kTitleLength - 1] = 0;
}

std::int32_t ResourceIdOfRecord(int i) { return i == kMenuRecordCount - 1 ? kAlternativeListsMenu : kFirstMenuResource + i; }

MenuRecord LoadMenuRecord(std::int32_t resourceId) {
  MenuRecord record{};
  auto* data = static_cast<const std::uint8_t*>(GetResource(kMenuType, resourceId));
  if (data == nullptr) return record;
  CopyTitle(record.title, data);
  std::int16_t count = Word16(data + kCountOffset);
  for (std::int16_t i = 0; i < count; ++i) {
    const std::uint8_t* item = data + kItemsOffset + i * kItemSize;
    MenuRecordItem entry{};
    CopyTitle(entry.title, item);
    entry.command = Word16(item + kItemCommandOffset);
    entry.unused = Word16(item + kItemUnusedOffset);
    entry.submenu = Word16(item + kItemSubmenuOffset);
    entry.condition = Word16(item + kItemConditionOffset);
    record.items.push_back(entry);
  }
  record.count = count;
  ReleaseResource(const_cast<std::uint8_t*>(data));
  return record;
}

void ReplaceFirst(std::string* text, char byte, const char* by) {
  std::size_t at = text->find(byte);
  if (at != std::string::npos) text->replace(at, 1, by);
}

void SetMenuHandle(std::size_t index, win::HMENU menu) {
  if (MenuHandles.size() <= index) MenuHandles.resize(index + 1, nullptr);
  MenuHandles[index] = menu;
}

void SetEditItem(int item, bool enable) {
  win::HMENU menu = MenuHandles[kEditMenu];
  if (menu == nullptr) return;
  int position = MapMenuItemIndex(kEditMenu, item);
  if (enable) {
    PostMenuItemEnable(menu, position);
  } else {
    PostMenuItemDisable(menu, position);
  }
}

void SetFileItem(int item, bool enable) {
  win::HMENU menu = MenuHandles[kFileMenu];
  if (menu == nullptr) return;
  int position = MapMenuItemIndex(kFileMenu, item);
  if (enable) {
    PostMenuItemEnable(menu, position);
  } else {
    PostMenuItemDisable(menu, position);
  }
}

bool ItemTextIs(int menu, int item, std::int32_t list, std::int32_t index) {
  if (MenuHandles[static_cast<std::size_t>(menu)] == nullptr) return false;
  std::string text = GetMenuItemTextPending(MenuHandles[static_cast<std::size_t>(menu)], MapMenuItemIndex(menu, item)).c_str();
  return text.substr(0, text.find('\t')) == GetIndString(list, index).c_str();
}

}  // namespace

bool MenuItemShown(std::int32_t condition, std::int32_t mask) {
  if (condition == kAvailableNever) return false;
  if (condition == kAvailableAlways) return true;
  return condition == mask;
}

MenuTitle ApplyTitleMarkers(const char* title) {
  MenuTitle result;
  std::string text = title;
  std::size_t star = text.find('*');
  if (star != std::string::npos) {
    std::size_t length = star + 1 < text.size() && text[star + 1] == '%' ? 3 : 2;
    text.erase(star, std::min(length, text.size() - star));
  }
  std::size_t hash = text.find('#');
  if (hash != std::string::npos && hash + 1 < text.size()) {
    bool shift = text[hash + 1] == '%';
    std::size_t keyAt = hash + (shift ? 2 : 1);
    if (keyAt < text.size()) {
      result.key = static_cast<unsigned char>(text[keyAt]);
      result.flags = static_cast<win::BYTE>(win::FVIRTKEY | win::FCONTROL | (shift ? win::FSHIFT : 0));
      text.erase(hash, keyAt - hash + 1);
    }
  }
  win::UINT codePage = sys::GetACP();
  if (codePage == 936 || codePage == 950) {
    ReplaceFirst(&text, static_cast<char>(0x99), "(TM)");
    ReplaceFirst(&text, static_cast<char>(0xAE), "(R)");
  }
  result.text = text;
  return result;
}

std::string MenuItemText(const MenuTitle& title) {
  std::string text;
  for (char c : title.text) text += c == '&' ? std::string("&&") : std::string(1, c);
  if (title.key == 0) return text;
  text += (title.flags & win::FSHIFT) != 0 ? "\tCtrl+Shift+" : "\tCtrl+";
  text += static_cast<char>(title.key);
  return text;
}

void LoadAllMenuRecords() {
  Records.clear();
  for (int i = 0; i < kMenuRecordCount; ++i) Records.push_back(LoadMenuRecord(ResourceIdOfRecord(i)));
}

const MenuRecord* GetMenuRecord(std::int32_t resourceId) {
  if (Records.empty()) return nullptr;
  if (resourceId == kAlternativeListsMenu) return &Records[kMenuRecordCount - 1];
  if (resourceId < kFirstMenuResource || resourceId >= kFirstMenuResource + kMenuRecordCount - 1) return nullptr;
  return &Records[static_cast<std::size_t>(resourceId - kFirstMenuResource)];
}

namespace {

// Whether the kind has a print procedure of its own (table 19), which File >
// Print runs; window controllers do not print yet.
bool KindPrints(std::int32_t kind) { return kind >= 0 && ProcTable_Entry(19, kind) != nullptr; }

// Delete Line, Insert Line, Insert Header and Insert Subtotal: offered
// while a line cell of a window that takes them has the focus.
LineCommandsAnswer LineCommandsAnswers[kWindowKindCount] = {};
SaveAsRecurringAnswer SaveAsRecurringAnswers[kWindowKindCount] = {};

bool OffersSaveAsRecurring(const AppWindowSlot* slot) {
  if (slot == nullptr || slot->kind < 0 || slot->kind >= kWindowKindCount) return false;
  const SaveAsRecurringAnswer answer = SaveAsRecurringAnswers[slot->kind];
  return answer != nullptr && answer(slot->kind);
}

bool OffersLineCommands(const AppWindowSlot* slot) {
  if (slot == nullptr || slot->focusFieldId <= kListCellIdBase) return false;
  if (slot->kind < 0 || slot->kind >= kWindowKindCount) return false;
  const LineCommandsAnswer answer = LineCommandsAnswers[slot->kind];
  return answer != nullptr && answer(slot->kind);
}

}  // namespace

bool IsMenuCommandOffered(std::int32_t command) {
  for (const MenuRecordItem& item : LoadMenuRecord(command / 100).items) {
    if (item.command == command) return item.unused != 1;
  }
  return true;
}

win::HMENU BuildPopupMenuFromResource(std::int32_t resourceId) {
  const MenuRecord record = LoadMenuRecord(resourceId);
  if (record.items.empty()) return nullptr;
  win::HMENU popup = CreatePopupMenuChecked();
  const std::int32_t mask = InstalledFilesCode();
  for (const MenuRecordItem& item : record.items) {
    if (!MenuItemShown(item.condition, mask)) continue;
    const MenuTitle title = ApplyTitleMarkers(item.title);
    if (title.text == "-") {
      win::AppendMenu(popup, win::MF_SEPARATOR, 0, nullptr);
    } else {
      const win::UINT grey = item.unused == 1 ? win::MF_GRAYED : 0;
      win::AppendMenu(popup, win::MF_STRING | grey, static_cast<win::UINT>(item.command), MenuItemText(title).c_str());
    }
  }
  return popup;
}

win::HMENU BuildMenuFromResource(int menu, win::HMENU parent) {
  const bool lists = menu == kListsMenu && MultiCurrencyMenus;
  const MenuRecord* record = GetMenuRecord(lists ? kAlternativeListsMenu : kFirstMenuResource + menu);
  if (record == nullptr) return nullptr;
  win::HMENU popup = CreatePopupMenuChecked();
  std::int32_t mask = InstalledFilesCode();
  for (const MenuRecordItem& item : record->items) {
    if (!MenuItemShown(item.condition, mask)) continue;
    MenuTitle title = ApplyTitleMarkers(item.title);
    if (title.key != 0) AddAccelerator(&ProgramAccelerators, title.flags, title.key, static_cast<win::WORD>(item.command));
    if (title.text == "-") {
      win::AppendMenu(popup, win::MF_SEPARATOR, 0, nullptr);
    } else if (item.submenu != 0) {
      win::HMENU sub = BuildMenuFromResource(item.submenu - kFirstMenuResource, popup);
      SetMenuHandle(static_cast<std::size_t>(item.submenu - kFirstMenuResource), sub);
    } else {
      win::UINT grey = item.unused == 1 ? win::MF_GRAYED : 0;
      win::AppendMenu(popup, win::MF_STRING | grey, static_cast<win::UINT>(item.command), MenuItemText(title).c_str());
    }
  }
  if (parent != nullptr) {
    if (menu < 8) {
      win::InsertMenu(parent, static_cast<win::UINT>(menu - 1), win::MF_BYPOSITION | win::MF_POPUP,
                      reinterpret_cast<win::UINT_PTR>(popup), ApplyTitleMarkers(record->title).text.c_str());
    } else {
      win::AppendMenu(parent, win::MF_POPUP, reinterpret_cast<win::UINT_PTR>(popup), ApplyTitleMarkers(record->title).text.c_str());
    }
  }
  return popup;
}

void InstallMenuBar() {
  LoadAllMenuRecords();
  if (QuitFlag != 0 || FrameWindow == nullptr) return;
  win::HMENU bar = win::GetMenu(FrameWindow);
  sys::CString name = GetIndString(kAcceleratorNameList, 1);
  if (bar == nullptr || name.IsEmpty()) return;
  ProgramAccelerators = win::LoadAccelerators(nullptr, name);
  SetMenuHandle(kWindowMenu, win::GetSubMenu(bar, 0));
  for (int m = 1; m <= 6; ++m) SetMenuHandle(static_cast<std::size_t>(m), BuildMenuFromResource(m, bar));
  SetMenuHandle(0, BuildMenuFromResource(0, bar));
  UpdateEditMenu();
  win::DrawMenuBar(FrameWindow);
}

void SetMultiCurrencyMenus(bool on) {
  if (on == MultiCurrencyMenus) return;
  MultiCurrencyMenus = on;
  if (FrameWindow == nullptr || MenuHandles.size() <= kListsMenu || MenuHandles[kListsMenu] == nullptr) return;
  win::HMENU bar = win::GetMenu(FrameWindow);
  for (int position = 0; bar != nullptr && position < win::GetMenuItemCount(bar); ++position) {
    if (win::GetSubMenu(bar, position) != MenuHandles[kListsMenu]) continue;
    win::DeleteMenu(bar, static_cast<win::UINT>(position), win::MF_BYPOSITION);
    SetMenuHandle(kListsMenu, BuildMenuFromResource(kListsMenu, bar));
    win::DrawMenuBar(FrameWindow);
    return;
  }
}

void UpdateEditMenu() {
  win::HMENU menu = MenuHandles[kEditMenu];
  if (menu == nullptr) return;
  win::HWND edit = nullptr;
  bool ownCommands = false;
  if (CurrentWindow >= 0 && CurrentWindow < WindowCount && AppWindows[CurrentWindow].editFieldId != 0) {
    edit = AppWindows[CurrentWindow].editHwnd;
    // A window editing without an edit control takes the commands itself.
    ownCommands = AppWindows[CurrentWindow].editInputKind == kInputWithoutEditControl;
  }
  bool undo = ownCommands, selection = ownCommands;
  if (edit != nullptr && !ownCommands) {
    win::DWORD start = 0, end = 0;
    win::SendMessage(edit, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start), reinterpret_cast<win::LPARAM>(&end));
    selection = start != end;
    undo = win::SendMessage(edit, win::EM_CANUNDO, 0, 0) != 0;
  }
  const bool paste = ownCommands || (edit != nullptr && win::IsClipboardFormatAvailable(win::CF_TEXT));
  const struct {
    int item;
    bool enabled;
  } states[] = {{1, undo}, {3, selection}, {4, selection}, {5, paste}, {6, selection}};
  for (const auto& s : states) {
    win::EnableMenuItem(menu, static_cast<win::UINT>(MapMenuItemIndex(kEditMenu, s.item) - 1),
                        win::MF_BYPOSITION | (s.enabled ? win::MF_ENABLED : win::MF_GRAYED));
  }
}

int MapMenuItemIndex(int menu, int item) {
  if (menu < 0 || menu >= 62 || menu == kWindowMenu || item <= 0) return item;
  std::int32_t resourceId = kFirstMenuResource + menu;
  if (menu == 3 && (MultiCurrencyMenus || item == 19)) resourceId = kAlternativeListsMenu;
  const MenuRecord* record = GetMenuRecord(resourceId);
  if (record == nullptr) return item;
  std::int32_t mask = InstalledFilesCode();
  int count = 0;
  for (const MenuRecordItem& entry : record->items) {
    if (!MenuItemShown(entry.condition, mask)) continue;
    ++count;
    if (entry.command % 100 == item) return count;
  }
  return item;
}

bool AddAccelerator(win::HACCEL* table, win::BYTE flags, win::WORD key, win::WORD command) {
  if (key == 0 || *table == nullptr) return *table != nullptr;
  int count = win::CopyAcceleratorTable(*table, nullptr, 0);
  std::vector<win::ACCEL> entries(static_cast<std::size_t>(count) + 1);
  win::CopyAcceleratorTable(*table, entries.data(), count);
  if (count > 0 && (entries[static_cast<std::size_t>(count) - 1].fVirt & win::kAccelEndMark) != 0) {
    AlertInternalMessage("FALT is needs that bit cleared");
  }
  entries[static_cast<std::size_t>(count)] = win::ACCEL{flags, key, command};
  win::DestroyAcceleratorTable(*table);
  *table = win::CreateAcceleratorTable(entries.data(), count + 1);
  return *table != nullptr;
}

void FreeMenuRecords() { Records.clear(); }

void EnableAllMenus() {
  for (std::size_t m = 0; m < 62 && m < MenuHandles.size(); ++m) {
    if (MenuHandles[m] != nullptr) PostMenuItemEnable(MenuHandles[m], 0);
  }
}

void SetLineCommandsAnswer(std::int32_t kind, LineCommandsAnswer answer) {
  if (kind >= 0 && kind < kWindowKindCount) LineCommandsAnswers[kind] = answer;
}

void SetSaveAsRecurringAnswer(std::int32_t kind, SaveAsRecurringAnswer answer) {
  if (kind >= 0 && kind < kWindowKindCount) SaveAsRecurringAnswers[kind] = answer;
}

void UpdateMenuItemStates(bool active) {
  if (!active) {
    SetFileItem(4, true);
    for (int item : {7, 10, 11, 12, 13, 15, 16, 18}) SetEditItem(item, false);
    return;
  }
  AppWindowSlot* slot = CurrentSlot();
  std::int32_t kind = slot != nullptr ? slot->kind : -1;
  for (int item : {10, 11, 12, 13}) SetEditItem(item, OffersLineCommands(slot));
  // Display List: a field with a prompt, or a lookup field (edit kind 1)
  // with its lookup list.
  SetEditItem(16, slot != nullptr && (slot->promptIndex >= 0 || (slot->editKind == 1 && slot->lookupListKind >= 0)));
  SetEditItem(15, !ItemTextIs(kEditMenu, 15, 20071, 50));
  SetEditItem(7, !ItemTextIs(kEditMenu, 7, 20044, 18));
  SetEditItem(8, OffersSaveAsRecurring(slot));
  SetFileItem(16, true);  // Purge: the current command centre decides what it does
  SetFileItem(4, kind != 0);
  // Journal Entry: the window builds a recap, by its procedure or its controller.
  SetEditItem(18, slot != nullptr && KindHandlesTable20(kind) != 0);
  SetFileItem(8, KindPrints(kind));
}
