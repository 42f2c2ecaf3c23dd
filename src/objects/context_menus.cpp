// Context menus. Items are removed by position from the end of a menu
// backwards, so that the positions named later are still the resource's.

#include "objects/context_menus.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/list_window_controller.h"
#include "win/input.h"
#include "win/menus.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_popup.h"
#include "windows/menu_bar.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

std::int32_t ContextWindowCategory = 0;

namespace {

constexpr std::int32_t kEditMenuCommand = 203;
constexpr std::int32_t kFormDesignerKind = 65;
constexpr std::int32_t kTimesheetKind = 221;
constexpr std::int32_t kActivitySlipKind = 156;
constexpr std::int32_t kFindTransactionsKind = 57;
constexpr std::int32_t kEditTexts = 20044;
constexpr std::int32_t kEditItemDefaultText = 18;
constexpr std::int32_t kContextTexts = 25300;
constexpr std::int32_t kMakeInactiveAlertItem = 4;
constexpr std::int32_t kChoicesTitleItem = 7;
constexpr std::int32_t kChoicesTitleItemLater = 47;
constexpr std::int32_t kPromptNames = 517;
constexpr std::int32_t kRowMenuBase = 52, kEditMenuBase = 50, kDesignerMenuBase = 53, kWindowMenuBase = 51;
ContextHelpHooks HelpHooks;
void (*DesignerFillColourCommand)() = nullptr;

win::HMENU HelpTopicsMenuHandle() { return HelpHooks.topicsMenu != nullptr ? HelpHooks.topicsMenu() : nullptr; }

constexpr std::int32_t kHelpTopicsTitleItem = 3;
constexpr int kHelpTopicsPosition = 7;

constexpr std::int32_t kListKinds[] = {12, 26, 27, 41, 61, 107, 154, 192, 221, 228, 233};

struct InactiveFlag {
  std::int32_t kind;
  std::int16_t recordType;
  std::int32_t headerOffset;  // -1: no header records
  std::int32_t flagOffset;
  bool bitZero;  // bit 0 of a 32-bit word, else a 16-bit word
  std::int32_t fieldId;
  std::int16_t checkedKind;
  std::int16_t parameterId;
};
constexpr InactiveFlag kInactiveFlags[] = {
    {107, 4, 504, 552, false, 2167, 16, 1253},  {41, 11, -1, 138, false, 5781, 40, 1254},
    {61, 5, -1, 544, false, 2700, 34, 1259},    {154, 5, -1, 544, false, 2700, 153, 1212},
    {12, 13, 786, 804, false, 6955, 13, 1260},  {192, 13, 786, 804, false, 6955, 193, 1256},
    {233, 41, -1, 62, true, 21537, 234, 1258},
};

const InactiveFlag* FlagOfKind(std::int32_t kind) {
  for (const InactiveFlag& flag : kInactiveFlags) {
    if (flag.kind == kind) return &flag;
  }
  return nullptr;
}

std::int32_t Word16(const std::uint8_t* record, std::int32_t offset) {
  std::int16_t value = 0;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

bool IsListKind(std::int32_t kind) { return std::find(std::begin(kListKinds), std::end(kListKinds), kind) != std::end(kListKinds); }
bool IsCell(std::int32_t fieldId) { return fieldId > kListCellIdBase; }

void PostEditCommand(std::int32_t item) { PostAppEvent(kMenuCommandQueue, kEditMenuCommand, item); }

// Menu n of the table, destroyed and built again from its resource.
win::HMENU RebuildMenu(std::int32_t n) {
  const auto index = static_cast<std::size_t>(n);
  if (MenuHandles.size() <= index) MenuHandles.resize(index + 1, nullptr);
  if (MenuHandles[index] != nullptr) win::DestroyMenu(MenuHandles[index]);
  MenuHandles[index] = BuildMenuFromResource(n, nullptr);
  return MenuHandles[index];
}

// Takes the frame's help topics pop-up out of the window menu, so that the
// menu's rebuilding does not destroy the pop-up with it.
void DetachHelpTopics() {
  const win::HMENU topics = HelpTopicsMenuHandle();
  const auto index = static_cast<std::size_t>(kWindowContextMenu - kFirstMenuResource);
  if (topics == nullptr || MenuHandles.size() <= index || MenuHandles[index] == nullptr) return;
  win::HMENU menu = MenuHandles[index];
  for (int i = win::GetMenuItemCount(menu) - 1; i >= 0; --i) {
    if (win::GetSubMenu(menu, i) == topics) win::RemoveMenu(menu, static_cast<win::UINT>(i), win::MF_BYPOSITION);
  }
}

void RemovePositions(win::HMENU menu, std::initializer_list<int> positions) {
  std::vector<int> sorted(positions);
  std::sort(sorted.rbegin(), sorted.rend());
  for (int position : sorted) win::DeleteMenu(menu, static_cast<win::UINT>(position), win::MF_BYPOSITION);
}

void Retitle(win::HMENU menu, int position, const char* text) {
  const win::UINT id = win::GetMenuItemID(menu, position);
  win::ModifyMenu(menu, static_cast<win::UINT>(position), win::MF_BYPOSITION | win::MF_STRING, id, text);
}

void EnableAt(win::HMENU menu, int position, bool enable) {
  win::EnableMenuItem(menu, static_cast<win::UINT>(position), win::MF_BYPOSITION | (enable ? win::MF_ENABLED : win::MF_GRAYED));
}

// The Edit menu's item as it stands; empty when the menu bar has none.
sys::CString EditItemText(int item) {
  if (MenuHandles.size() <= static_cast<std::size_t>(kEditMenu) || MenuHandles[kEditMenu] == nullptr) return sys::CString();
  char text[256] = {};
  win::GetMenuString(MenuHandles[kEditMenu], static_cast<win::UINT>(MapMenuItemIndex(kEditMenu, item) - 1), text,
                     sizeof text, win::MF_BYPOSITION);
  return sys::CString(text);
}

bool EditItemHasDefaultText(int item) {
  const sys::CString text = EditItemText(item);
  return text.IsEmpty() || text == GetIndString(kEditTexts, kEditItemDefaultText);
}

bool EditItemDisabled(int item) {
  if (MenuHandles.size() <= static_cast<std::size_t>(kEditMenu) || MenuHandles[kEditMenu] == nullptr) return true;
  const win::UINT state = win::GetMenuState(MenuHandles[kEditMenu],
                                            static_cast<win::UINT>(MapMenuItemIndex(kEditMenu, item) - 1), win::MF_BYPOSITION);
  return state == static_cast<win::UINT>(-1) || (state & (win::MF_GRAYED | win::MF_DISABLED)) != 0;
}

// The index of the enabled list cell under the client point; -1.
std::int32_t CellUnder(const AppWindowSlot& slot, win::POINT point) {
  const bool anyCell = slot.kind == 26 || slot.kind == 27;
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const FieldEntry& field = slot.fields[i];
    if (!IsCell(field.id) || (!anyCell && (field.flags & kFieldEnabled) == 0)) continue;
    const win::RECT& r = field.rect;
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return i;
  }
  return -1;
}

// Whether the cell lies on the row its list window has selected.
bool IsOnSelectedRow(const AppWindowSlot& slot, std::int32_t cellIndex) {
  switch (slot.kind) {
    case 12: case 41: case 61: case 107: case 154: case 192: case 207: case 233: case 234: {
      auto* list = dynamic_cast<ListWindowController*>(GetKindController(slot.kind));
      return list != nullptr && slot.fields[cellIndex].value != 0 && slot.fields[cellIndex].value == list->CurrentRecordId();
    }
    default: return false;  // the line windows and the timesheet answer for themselves
  }
}

void NotifyWithParameter(std::int16_t list, std::int16_t parameterId, std::int32_t recordId) {
  void* block = nullptr;
  AppendPackedParameter(&block, parameterId, kCompareEqual, &recordId);
  NotifyListUpdate(list, block, false);
}

void NotifyLists(const InactiveFlag& flag, const std::uint8_t* record, std::int32_t recordId) {
  auto plain = [](std::initializer_list<std::int16_t> lists) {
    for (std::int16_t list : lists) NotifyListUpdate(list, nullptr, false);
  };
  switch (flag.kind) {
    case 107: {
      std::vector<std::int16_t> lists{150, 224, 246, 159, 226, 248, 169, 228, 250};
      if (Word16(record, 508) != 0) {
        lists.insert(lists.end(), {151, 247, 225, 160, 227, 249, 170, 229, 251, 171, 230, 252, 172, 231, 253, 196, 232,
                                   256, 197, 233, 257, 198, 234, 254, 199, 235, 255});
      }
      for (std::int16_t list : lists) NotifyWithParameter(list, flag.parameterId, recordId);
      break;
    }
    case 61:
      plain({142});
      if (Word16(record, 116) != 0) {
        NotifyWithParameter(143, flag.parameterId, recordId);
        NotifyWithParameter(242, 309, recordId);
      }
      if (Word16(record, 118) != 0) plain({144});
      if (Word16(record, 120) != 0) plain({145});
      if (Word16(record, 118) != 0 && Word16(record, 120) != 0) plain({316, 322});
      break;
    case 154:
      plain({142});
      if (Word16(record, 116) != 0) {
        plain({167});
        NotifyWithParameter(242, 309, recordId);
      }
      break;
    case 12: plain({152, 270, 158, 267, 268, 292}); break;
    case 192: plain({258}); break;
    case 233: plain({321}); break;
    default: break;
  }
}

}  // namespace

void SetContextHelpHooks(const ContextHelpHooks& hooks) { HelpHooks = hooks; }

bool OpenHelpPageByName(const std::string& page) {
  if (HelpHooks.openPage == nullptr) return false;
  HelpHooks.openPage(page);
  return true;
}

std::int32_t WindowCategoryOfKind(std::int32_t kind) {
  switch (kind) {
    case 12: case 13: return 6;
    case 26: case 30: case 154: case 183: return 3;
    case 27: case 31: case 184: return 4;
    case 40: case 41: case 43: return 1;
    case 61: case 194: case 233: case 236: return 2;
    case 100: case 103: case 104: case 105: case 106: case 108: case 113: case 122: case 127: return 7;
    case 192: case 193: return 5;
    default: return 0;
  }
}

std::int32_t RecordInactiveFlag(std::int32_t kind, std::int32_t recordId) {
  const InactiveFlag* flag = FlagOfKind(kind);
  if (flag == nullptr) return 0;
  const std::uint8_t* record = UseRecord(flag->recordType, recordId);
  if (record == nullptr) return 0;
  std::int32_t value = 0;
  if (flag->bitZero) {
    std::uint32_t word = 0;
    std::memcpy(&word, record + flag->flagOffset, sizeof word);
    value = static_cast<std::int32_t>(word & 1u);
  } else {
    value = Word16(record, flag->flagOffset) != 0 ? 1 : 0;
  }
  ReleaseRecord(flag->recordType, recordId);
  return value;
}

void ToggleRecordInactive(std::int32_t kind, std::int32_t recordId) {
  const InactiveFlag* flag = FlagOfKind(kind);
  if (flag == nullptr || BeginUpdate() == 0) return;
  std::uint8_t* record = UseRecord(flag->recordType, recordId);
  if (record != nullptr) {
    if (flag->headerOffset < 0 || Word16(record, flag->headerOffset) == 0) {
      std::uint8_t* at = record + flag->flagOffset;
      std::int32_t old = 0;
      if (flag->bitZero) {
        std::uint32_t word = 0;
        std::memcpy(&word, at, sizeof word);
        old = static_cast<std::int32_t>(word & 1u);
      } else {
        old = Word16(record, flag->flagOffset);
      }
      if (old == 0) AlertFromStringList(kContextTexts, kMakeInactiveAlertItem);
      if (flag->bitZero) {
        std::uint32_t word = 0;
        std::memcpy(&word, at, sizeof word);
        word ^= 1u;
        std::memcpy(at, &word, sizeof word);
      } else {
        const std::int16_t flipped = old == 0 ? 1 : 0;
        std::memcpy(at, &flipped, sizeof flipped);
      }
      MarkRecordChanged(flag->fieldId, recordId);
      NotifyLists(*flag, record, recordId);
      void* block = nullptr;
      AppendPackedParameter(&block, flag->parameterId, kCompareEqual, &recordId);
      NotifyCheckWindow(flag->checkedKind, block);
      if (kind == 154) NotifyWithParameter(168, flag->parameterId, recordId);
    }
    ReleaseRecord(flag->recordType, recordId);
  }
  EndUpdate();
}

win::HMENU BuildEditContextMenu() {
  win::HMENU menu = RebuildMenu(kEditContextMenu - kFirstMenuResource);
  const AppWindowSlot* slot = CurrentSlot();
  if (menu == nullptr || slot == nullptr) return menu;
  const std::int32_t host = slot->editHostFieldId;
  const bool timesheetCell = IsCell(host) && slot->kind == kTimesheetKind;
  const bool lineCell = IsCell(host) && (slot->kind == 26 || slot->kind == 27);
  // The activity-slip item needs the timesheet's own consent, which it
  // gives only in its own module.
  RemovePositions(menu, {17});
  if (!lineCell) {
    RemovePositions(menu, {16, 15, 14});
    if (!timesheetCell) RemovePositions(menu, {13, 12});
  }
  if (slot->promptIndex == -1 || slot->kind == 230 || slot->kind == 231) {
    RemovePositions(menu, {11, 10});
  } else {
    const sys::CString prompt = GetIndString(kPromptNames, slot->promptIndex + 1);
    Retitle(menu, 11,
            NewListStringParams2(kEditTexts, slot->promptIndex < 154 ? kChoicesTitleItem : kChoicesTitleItemLater,
                                 prompt, "", "", ""));
  }
  const std::int32_t input = slot->editInputKind;
  if (input != kInputNumber && input != kInputAmount) RemovePositions(menu, {9, 8});
  if (input != kInputDate && input != kInputDateOrEmpty) RemovePositions(menu, {7, 6});
  return menu;
}

win::HMENU BuildWindowContextMenu() {
  DetachHelpTopics();
  win::HMENU menu = RebuildMenu(kWindowContextMenu - kFirstMenuResource);
  const AppWindowSlot* slot = CurrentSlot();
  if (menu == nullptr || slot == nullptr) return menu;
  if (FlagOfKind(slot->kind) != nullptr) {
    RemovePositions(menu, {5, 3, 2});
  } else {
    RemovePositions(menu, {5});  // the registers keep it in their own module
    if (slot->kind == kTimesheetKind) RemovePositions(menu, {4});
    if (slot->kind != kActivitySlipKind || (InstalledFilesCode() & kInstalledDirectoryFile) == 0) {
      RemovePositions(menu, {3});
    }
    if (EditItemHasDefaultText(7)) {
      RemovePositions(menu, {2});
    } else {
      Retitle(menu, 2, EditItemText(7));
    }
  }
  RemovePositions(menu, {1, 0});  // the window's state object counts nothing to recap
  const win::HMENU topics = HelpTopicsMenuHandle();
  if (topics != nullptr) {
    const bool any = HelpHooks.loadTopics != nullptr && HelpHooks.loadTopics(kHelpTopicsPosition);
    win::InsertMenu(menu, kHelpTopicsPosition, win::MF_BYPOSITION | win::MF_POPUP | (any ? 0u : win::MF_GRAYED),
                    reinterpret_cast<win::UINT_PTR>(topics), GetIndString(kContextTexts, kHelpTopicsTitleItem));
  }
  return menu;
}

win::HMENU BuildRowContextMenu(std::int32_t cellIndex) {
  win::HMENU menu = RebuildMenu(kRowContextMenu - kFirstMenuResource);
  const AppWindowSlot* slot = CurrentSlot();
  if (menu == nullptr || slot == nullptr) return menu;
  const std::int32_t record = IsValidWindowNumber(CurrentWindow) && cellIndex >= 0 ? slot->fields[cellIndex].value : 0;
  if (slot->kind == 26 || slot->kind == 27) {
    if (EditItemDisabled(10)) RemovePositions(menu, {6, 5, 4, 3, 2, 1});
    if (EditItemHasDefaultText(7)) {
      RemovePositions(menu, {1});
    } else {
      Retitle(menu, 1, EditItemText(7));
    }
    RemovePositions(menu, {0});
    return menu;
  }
  if (slot->kind == kTimesheetKind) {
    if (EditItemHasDefaultText(7)) {
      RemovePositions(menu, {1});
    } else {
      Retitle(menu, 1, EditItemText(7));
    }
    RemovePositions(menu, {6, 5, 4, 0});
    return menu;
  }
  RemovePositions(menu, {6, 5, 4, 3});
  const InactiveFlag* flag = FlagOfKind(slot->kind);
  if (flag != nullptr) {
    if (EditItemHasDefaultText(7)) {
      RemovePositions(menu, {2, 1});
    } else {
      Retitle(menu, 1, EditItemText(7));
      RemovePositions(menu, {2});
    }
  }
  const std::int32_t inactive = RecordInactiveFlag(slot->kind, record);
  Retitle(menu, 0, GetIndString(kContextTexts, inactive + 1));
  bool header = false;
  if (flag != nullptr && flag->headerOffset >= 0) {
    const std::uint8_t* data = UseRecord(flag->recordType, record);
    if (data != nullptr) {
      header = Word16(data, flag->headerOffset) != 0;
      ReleaseRecord(flag->recordType, record);
    }
  }
  EnableAt(menu, 0, !header);
  return menu;
}

void SetDesignerFillColourCommand(void (*command)()) { DesignerFillColourCommand = command; }

win::HMENU BuildDesignerContextMenu() {
  win::HMENU menu = RebuildMenu(kDesignerContextMenu - kFirstMenuResource);
  if (menu != nullptr) RemovePositions(menu, {7});  // nothing is selected in a designer
  return menu;
}

void ContextMenuCommand(std::int32_t menu, std::int32_t item, std::int32_t cellIndex) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  ContextWindowCategory = WindowCategoryOfKind(slot->kind);
  switch (menu) {
    case kRowContextMenu:
      if (item == 1 && cellIndex >= 0 && cellIndex < slot->fieldCount) {
        ToggleRecordInactive(slot->kind, slot->fields[cellIndex].value);
      } else if (item == 2) {
        PostEditCommand(7);
      } else if (item >= 4 && item <= 7) {
        PostEditCommand(item + 6);
      }
      break;
    case kEditContextMenu:
      if (item == 1 || (item >= 3 && item <= 6)) {
        PostEditCommand(item);
      } else if (item == 8 || item == 10) {
        // A space typed into the date or number field opens its pop-up.
        PostAppEvent(kOpenKindForValueQueue, item == 8 ? kDatePopupKind : kCalculatorKind, (CurrentWindow << 16) | ' ');
      } else if (item == 12) {
        PostEditCommand(16);
      } else if (item >= 14 && item <= 17) {
        PostEditCommand(item - 4);
      }
      break;
    case kWindowContextMenu:
      if (item == 1) {
        PostEditCommand(15);
      } else if (item == 3) {
        PostEditCommand(7);
      } else if (item == 5) {
        ProcTable_Dispatch(kFindTransactionsKind, 0);
      } else if (item == 7 && HelpHooks.showIndex != nullptr) {
        HelpHooks.showIndex();
      } else if (item == 8 && HelpHooks.showWindowHelp != nullptr) {
        HelpHooks.showWindowHelp();
      }
      break;
    case kDesignerContextMenu:
      if (item == 1 || (item >= 3 && item <= 5)) {
        PostEditCommand(item == 1 ? 1 : item + 1);
      } else if (item == kDesignerFillColourItem && DesignerFillColourCommand != nullptr) {
        DesignerFillColourCommand();
      }
      break;
    default: break;
  }
}

void ShowContextMenu() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->kind == 0) return;
  win::POINT screen{};
  win::GetCursorPos(&screen);
  win::POINT client = screen;
  win::ScreenToClient(slot->hwnd, &client);
  bool onEditor = false;
  if (slot->editFieldId != 0 && slot->editHwnd != nullptr && win::IsWindowVisible(slot->editHwnd)) {
    win::RECT editor{};
    win::GetWindowRect(slot->editHwnd, &editor);
    onEditor = screen.x >= editor.left && screen.x < editor.right && screen.y >= editor.top && screen.y < editor.bottom;
  }
  if (!onEditor && IsDialogStyleWindow(slot->hwnd)) return;
  std::int32_t cell = -1;
  bool onRow = false;
  if (!onEditor && IsListKind(slot->kind)) {
    cell = CellUnder(*slot, client);
    onRow = cell >= 0 && IsOnSelectedRow(*slot, cell);
  }
  std::int32_t menuResource = kWindowContextMenu, base = kWindowMenuBase;
  win::HMENU menu = nullptr;
  if (onRow) {
    menu = BuildRowContextMenu(cell);
    menuResource = kRowContextMenu;
    base = kRowMenuBase;
  } else if (onEditor) {
    menu = BuildEditContextMenu();
    menuResource = kEditContextMenu;
    base = kEditMenuBase;
  } else if (slot->kind == kFormDesignerKind) {
    menu = BuildDesignerContextMenu();
    menuResource = kDesignerContextMenu;
    base = kDesignerMenuBase;
  } else {
    menu = BuildWindowContextMenu();
  }
  if (menu == nullptr) return;
  const win::HWND owner = slot->hwnd;
  const int id = win::TrackPopupMenu(menu, win::TPM_RETURNCMD | win::TPM_NONOTIFY, screen.x, screen.y, 0, owner, nullptr);
  if (menuResource == kWindowContextMenu) DetachHelpTopics();
  if (id <= 0) return;
  if (menuResource == kWindowContextMenu && id <= kContextHelpTopicIds) {
    if (HelpHooks.chooseTopic != nullptr) HelpHooks.chooseTopic(id);
    return;
  }
  ContextMenuCommand(menuResource, id - base, onRow ? cell : -1);
}
