// The lookup list window (lookup_list_window.h): the descriptor, the
// program-wide lookup state, the search, the button roles and the hand-back
// of the chosen record.
#include "objects/lookup_list_window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/display_names.h"
#include "objects/employment_classifications.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_keys.h"
#include "objects/lookup_rows.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "objects/transaction_lines.h"
#include "objects/transaction_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/painting.h"
#include "win/window.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kDescriptorWords = 23;
constexpr std::int32_t kDescriptorBytes = 2 + 2 * kDescriptorWords;  // the count word first
constexpr std::int16_t kLastListNumber = 472;
constexpr std::int16_t kAccountDisplayKind = 2;
constexpr std::int16_t kDocumentDisplayKind = 5;
constexpr std::int32_t kAccountKind = 16;
constexpr std::int32_t kRoleCount = 4;
constexpr std::int32_t kNewRole = 2;
constexpr std::int32_t kFirstRoleless = 21;
constexpr std::int32_t kRowsAboveCurrent = 4;
constexpr std::int32_t kCellInset = 2;
constexpr std::size_t kPaddedDocumentNumber = 8;
// What an asking field shows for several chosen records, and for all.
constexpr std::int16_t kSeveralChosenItem = 14;
constexpr std::int16_t kAllChosenItem = 15;
// The Select All box: 1 ticks every row next, 2 clears them.
constexpr std::int32_t kTicksAllNext = 1;
constexpr std::int32_t kClearsAllNext = 2;

struct LookupState {
  LookupDescriptor descriptor;
  std::int32_t type = -1;
  sys::CString searchText;
  std::int32_t chosen = 0;
  sys::CString chosenText;
  // Multiple choice: the ids ticked, whether the asking field wants them
  // spelled out when all are ticked, whether the text it gave is a search.
  std::vector<std::int32_t> selection;
  bool explicitChoices = false;
  bool filterTyped = true;
  std::int32_t selectAllNext = kTicksAllNext;
};

LookupState& State() {
  static LookupState state;
  return state;
}

// The text typed in the search field when New opened a detail window.
struct PendingNew {
  std::int32_t kind = 0;
  sys::CString text;
};
PendingNew pendingNew;

constexpr std::int16_t kLookupAlertTexts = 8000;
constexpr std::int16_t kTypeANameFirst = 2;

// The creators that business areas give for their search lists.
std::map<std::int16_t, LookupRecordCreator>& Creators() {
  static std::map<std::int16_t, LookupRecordCreator> creators;
  return creators;
}

bool IsAccountToAccount(const LookupDescriptor& descriptor) {
  return descriptor.SourceKind() == kAccountKind && descriptor.DetailKind() == kAccountKind;
}

// The record that the creator of the search list makes from the typed
// text: a classification for list 284, in its own update. 0 for the lists
// whose records are not made from a text, or when the making was refused.
std::int32_t CreateRecordFromText(std::int16_t searchList, const sys::CString& text) {
  if (searchList == kClassificationsList) {
    if (BeginUpdate() == 0) {
      ProgramFailureFlag = 1;
      return 0;
    }
    const std::int32_t made = NamedList_CreateUnique(text.c_str());
    EndUpdate();
    return made;
  }
  const auto creator = Creators().find(searchList);
  return creator == Creators().end() ? 0 : creator->second(text);
}

// Makes a record from the typed text and hands it to the asking window; an
// empty text is refused with the failure flag, except from the account
// window to its own list, where it asks for the next free account.
void CreateFromText(LookupState& state, const sys::CString& typed) {
  const LookupDescriptor& descriptor = state.descriptor;
  if (typed.IsEmpty() && !IsAccountToAccount(descriptor)) {
    const sys::CString what = GetIndString(kLookupButtonTexts, descriptor.EmptyTextItem());
    AlertListStringParams(kLookupAlertTexts, kTypeANameFirst, what.c_str(), "", "", "");
    ProgramFailureFlag = 1;
    return;
  }
  const std::int32_t made = CreateRecordFromText(descriptor.SearchList(), typed);
  if (made == 0) return;
  state.chosen = made;
  state.chosenText = GetLookupDisplayText(descriptor.DisplayKind(), made);
  PostRecordToKind(descriptor.SourceKind(), made);
}

constexpr std::int16_t kFirstCardKind = 15;  // customers, then vendors, employees, personal cards
constexpr std::int16_t kVendorCardKind = 16;
constexpr std::int16_t kLastCardKind = 18;

// What New opens the detail window with: lists 91 to 105 name a new card's
// type by their number; a list of the cards of one kind names that kind's
// type (customers -1, vendors -2, ...); a payee new to the list of every
// card of Spend Money (most likely paid as a vendor) or of Pay Liabilities
// (a tax agency or fund, always a vendor) opens as a vendor; any other list
// opens the default.
bool PaysNewCardsAsVendors(std::int32_t sourceKind) {
  return sourceKind == kSpendMoneyKind || sourceKind == kSourcePayLiabilities;
}

std::int32_t NewRecordParameter(const LookupDescriptor& descriptor) {
  const std::int16_t list = descriptor.SearchList();
  if (list >= 91 && list <= 105) return 90 - list;
  LookupKeyGroup group{};
  if (!GetLookupKeyGroup(list, &group) || group.recordType != kRecordTypeCard) return 0;
  if (group.groupWords == 1 && group.group[0] >= kFirstCardKind && group.group[0] <= kLastCardKind) {
    return -(group.group[0] - kFirstCardKind + 1);
  }
  return PaysNewCardsAsVendors(descriptor.SourceKind()) ? -(kVendorCardKind - kFirstCardKind + 1) : 0;
}

std::int32_t LookupKindOfType(std::int32_t type, bool multiple) {
  if (multiple) return kLookupListMultiKind;
  return type < kFirstLaterLookupType ? kLookupListKind : kLookupListLaterKind;
}

void DrawTick(gdi::HDC dc, const win::RECT& cell) {
  const std::int32_t size = std::min(cell.right - cell.left, cell.bottom - cell.top) - 4;
  const std::int32_t left = cell.left + (cell.right - cell.left - size) / 2;
  const std::int32_t top = cell.top + (cell.bottom - cell.top - size) / 2;
  gdi::MoveToEx(dc, left + 1, top + size / 2, nullptr);
  gdi::LineTo(dc, left + size / 2 - 1, top + size - 1);
  gdi::LineTo(dc, left + size, top);
}

bool IsChosen(std::int32_t id) {
  const std::vector<std::int32_t>& ids = State().selection;
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void SetChosen(std::int32_t id, bool on) {
  std::vector<std::int32_t>& ids = State().selection;
  const auto at = std::find(ids.begin(), ids.end(), id);
  if (on && at == ids.end()) ids.push_back(id);
  if (!on && at != ids.end()) ids.erase(at);
}

// Whether the text the asking field gave is typed text to search rather
// than its summary of what is chosen.
bool IsTypedFilter(const sys::CString& text, const std::vector<std::int32_t>& chosen, bool explicitChoices) {
  const sys::CString several = GetIndString(kLookupButtonTexts, kSeveralChosenItem);
  const sys::CString all = GetIndString(kLookupButtonTexts, kAllChosenItem);
  if (chosen.empty()) return text != all;
  if (text == several || (explicitChoices && text == all)) return false;
  return !text.IsEmpty();
}

LookupListWindow* Controller(std::int32_t kind) {
  WindowController** slot = KindControllerSlot(kind);
  if (*slot == nullptr) *slot = new LookupListWindow(kind);
  return static_cast<LookupListWindow*>(*slot);
}

bool IsListNumber(std::int16_t n) { return n >= 0 && n <= kLastListNumber; }

void BuildWhenMissing(std::int16_t n) {
  if (!IsRecordListBuilt(n)) BuildRecordList(n);
}

// The text up to the first line break.
sys::CString FirstLine(const char* text) {
  std::string s = text;
  const std::size_t end = s.find_first_of("\r\n");
  if (end != std::string::npos) s.resize(end);
  return s.c_str();
}

// The text in the edit of the window's field.
sys::CString EditText(std::int32_t windowIndex) {
  char buffer[sizeof(AppWindowSlot::savedEditText)] = {};
  win::GetWindowText(AppWindows[windowIndex].editHwnd, buffer, sizeof buffer);
  return FirstLine(buffer);
}

sys::CString Trimmed(const sys::CString& text) {
  const std::string s = text.c_str();
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1).c_str();
}

}  // namespace

std::int32_t FieldLookupType(const AppWindowSlot& slot) {
  if (slot.editKind == kLookupEditKind && slot.lookupListKind >= 0) return slot.lookupListKind;
  return slot.promptIndex;
}

bool LoadLookupDescriptor(std::int32_t lookupType, LookupDescriptor* descriptor) {
  if (lookupType < 0 || lookupType > kLastLookupType) return false;
  void* block = GetResource(MakeResType("Ints"), kLookupDescriptorBase + lookupType);
  if (block == nullptr) return false;
  const bool whole = GetHandleSize(block) >= kDescriptorBytes;
  if (whole) std::memcpy(descriptor->words, static_cast<const std::uint8_t*>(block) + 2, sizeof descriptor->words);
  ReleaseResource(block);
  return whole && IsListNumber(descriptor->SearchList()) && IsListNumber(descriptor->DisplayList()) &&
         IsListNumber(descriptor->ValidationList());
}

sys::CString GetLookupDisplayText(std::int16_t displayKind, std::int32_t id) {
  if (id == 0) return {};
  switch (displayKind) {
    case 2: return Account_GetDisplayName(id);
    case 3:
    case 19: return Job_GetText(id);
    case 4: return Card_GetDisplayNameOrId(id);
    case 10: return LookupListText(5, id);
    case 15: return Item_GetNumber(id);
    case 11: return User_GetName(id);
    default: {
      const std::int16_t list = State().descriptor.SearchList();
      return LookupListText(list, id);
    }
  }
}

sys::CString NormalizeLookupSearchText(std::int16_t displayKind, const sys::CString& text) {
  if (displayKind == kAccountDisplayKind && GetPreferenceValue(kPrefAccountsByName) == 0) {
    sys::CString normal = text;
    NormalizeAccountNumberInPlace(&normal);
    return normal;
  }
  if (displayKind == kDocumentDisplayKind) {
    const std::string typed = text.c_str();
    if (typed.empty() || typed.size() >= kPaddedDocumentNumber) return text;
    for (const char ch : typed) {
      if (ch < '0' || ch > '9') return text;
    }
    return (std::string(kPaddedDocumentNumber - typed.size(), '0') + typed).c_str();
  }
  return text;
}

std::int16_t LookupDisplayRecordType(std::int16_t displayKind) {
  switch (displayKind) {
    case 1: case 11: case 14: case 23: return 1;
    case 2: return 4;
    case 3: case 19: return 13;
    case 4: return 11;
    case 5: case 13: return 15;
    case 6: return 30;
    case 7: return 23;
    case 8: case 20: return 20;
    case 9: return 24;
    case 10: case 15: return 5;
    case 16: return 34;
    default: return 0;
  }
}

std::int32_t CurrentLookupType() { return State().type; }

bool LookupListShows(std::int16_t n) {
  const LookupDescriptor& descriptor = State().descriptor;
  return descriptor.words[0] != -1 && descriptor.DisplayList() == n;
}
const LookupDescriptor& CurrentLookupDescriptor() { return State().descriptor; }

void FreeLookupCache() {
  State().chosen = 0;
  State().chosenText = sys::CString();
  State().selection.clear();
}

const std::vector<std::int32_t>& CurrentLookupSelection() { return State().selection; }

void TakeLookupChoice(sys::CString* text, std::int32_t value) {
  const LookupState& state = State();
  *text = value != 0 && value == state.chosen ? state.chosenText : sys::CString();
  SetHandedLookupRecord(value);
}

bool OpenLookupList(std::int32_t lookupType, std::int32_t sourceKind, const sys::CString& text) {
  return OpenLookupListOfKind(lookupType, sourceKind, text, LookupKindOfType(lookupType, false));
}

bool OpenLookupListOfKind(std::int32_t lookupType, std::int32_t sourceKind, const sys::CString& text,
                          std::int32_t kind) {
  LookupDescriptor descriptor;
  if (!LoadLookupDescriptor(lookupType, &descriptor)) return false;
  LookupState& state = State();
  state.type = lookupType;
  state.descriptor = descriptor;
  state.descriptor.words[0] = static_cast<std::int16_t>(sourceKind);
  ProgramFailureFlag = 0;
  return Controller(kind)->OpenFor(text) != 0;
}

void SetPendingLookup(std::int32_t lookupType, const sys::CString& text) {
  FreeLookupCache();
  State().type = lookupType;
  State().searchText = text;
}

sys::CString TakeLookupNewText(std::int32_t kind) {
  if (pendingNew.kind != kind) return {};
  pendingNew.kind = 0;
  return std::exchange(pendingNew.text, sys::CString());
}

void ShowLookupListForCurrentField() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const std::int32_t type = FieldLookupType(*slot);
  if (type < 0 || type > kLastLookupType) return;
  sys::CString text;
  if (slot->editFieldId != 0 && slot->editHwnd != nullptr) {
    char buffer[sizeof(AppWindowSlot::savedEditText)] = {};
    win::GetWindowText(slot->editHwnd, buffer, sizeof buffer);
    text = FirstLine(buffer);
  }
  // Text remembered from the last lookup positions the list but, in a
  // multiple-choice list, ticks nothing: only text typed in the field does.
  const bool typed = !text.IsEmpty();
  if (!typed) text = State().searchText;
  FreeLookupCache();
  LookupState& state = State();
  const LookupChoices* choices = FindLookupChoices(slot->hwnd);
  if (choices != nullptr) {
    state.selection = choices->ids;
    state.explicitChoices = choices->explicitChoices;
    state.filterTyped = typed && IsTypedFilter(text, state.selection, state.explicitChoices);
  }
  OpenLookupListOfKind(type, slot->kind, text, LookupKindOfType(type, choices != nullptr));
}

void AccountField_ShowSelection(std::int32_t account, std::int16_t classification) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  sys::CString text = slot->editFieldId != 0 ? GetEditFieldText(CurrentWindow) : sys::CString();
  const bool byName = GetPreferenceValue(kPrefAccountsByName) != 0;
  if (text.IsEmpty() && !byName) {
    text = FormatAccountNumber(-1, classification, true);
  } else if (text != Account_GetDisplayName(account) && !byName) {
    text = NormalizeLookupSearchText(kAccountDisplayKind, text);
    if (slot->editHwnd != nullptr) win::SetWindowText(slot->editHwnd, text.c_str());
  }
  State().searchText = text;
}

sys::CString PendingLookupText() { return State().searchText; }

namespace {

std::map<win::HWND, LookupChoices>& ChoicesOfWindows() {
  static std::map<win::HWND, LookupChoices> choices;
  return choices;
}

}  // namespace

void SetLookupChoices(win::HWND window, const LookupChoices& choices) { ChoicesOfWindows()[window] = choices; }

void ClearLookupChoices(win::HWND window) { ChoicesOfWindows().erase(window); }

LookupChoices* FindLookupChoices(win::HWND window) {
  auto at = ChoicesOfWindows().find(window);
  return at == ChoicesOfWindows().end() ? nullptr : &at->second;
}

// --- The window ----------------------------------------------------------------------

LookupListWindow::LookupListWindow(std::int32_t kind)
    : ListWindowController(kind, 0, -1), multiple_(kind == kLookupListMultiKind) {}

std::int32_t LookupListWindow::OnOpen() { return opening_ ? WindowController::OnOpen() : 0; }

std::int32_t LookupListWindow::OpenFor(const sys::CString& text) {
  const LookupDescriptor& descriptor = State().descriptor;
  BuildWhenMissing(descriptor.SearchList());
  BuildWhenMissing(descriptor.DisplayList());
  State().searchText = text;
  openingText_ = text;
  opening_ = true;
  const std::int32_t opened = OpenList(descriptor.DisplayList());
  if (opened == 0 || ControllerWindowIndex() < 0) {
    opening_ = false;
    return 0;
  }
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = ControllerWindowIndex();
  SetUpButtons();
  if (multiple_) {
    SetUpChoices(text);
  } else if (descriptor.SearchFieldId() != 0 && !text.IsEmpty()) {
    const std::int32_t row = DisplayRowOfSearch(text);
    ScrollRowIntoView(row > kRowsAboveCurrent ? row - kRowsAboveCurrent : 0);
    SelectRow(row, true);
  }
  RefreshList(1);
  if (descriptor.SearchFieldId() != 0) BeginEditField(descriptor.SearchFieldId());
  opening_ = false;
  CurrentWindow = saved;
  return 1;
}

// Every control below 21 takes the roles whose slot names it; a control
// without a role is hidden. With accounts looked up from the account
// window itself, New has no role and the making from the text takes its
// place.
void SetLookupRecordCreator(std::int16_t searchList, LookupRecordCreator creator) {
  if (creator == nullptr) {
    Creators().erase(searchList);
  } else {
    Creators()[searchList] = creator;
  }
}

void LookupListWindow::SetUpButtons() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const LookupDescriptor& descriptor = State().descriptor;
  const bool accountToAccount = IsAccountToAccount(descriptor);
  for (std::int32_t id = 1; id < kFirstRoleless; ++id) {
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    if (control == nullptr) continue;
    bool roles[kRoleCount] = {};
    bool any = false;
    for (std::int32_t role = 0; role < kRoleCount; ++role) {
      const bool named = descriptor.RoleControl(role) == id && !(accountToAccount && id == kLookupNewButton);
      roles[role] = named || (accountToAccount && id == kLookupCreateButton && role == kNewRole);
      any = any || roles[role];
    }
    SetChildShownAndEnabled(control, any, any, true);
    if (roles[0]) slot->defaultButton = control;
    for (std::int32_t role = 0; role < kRoleCount; ++role) {
      if (roles[role] && descriptor.RoleCaption(role) != 0 && !(multiple_ && id == kLookupUseButton)) {
        win::SetWindowText(control, GetIndString(kLookupButtonTexts, descriptor.RoleCaption(role)).c_str());
      }
    }
  }
}

std::int32_t LookupListWindow::DisplayRowOfSearch(const sys::CString& typed) const {
  const LookupDescriptor& descriptor = State().descriptor;
  const std::int16_t searchList = descriptor.SearchList();
  const std::int16_t displayList = descriptor.DisplayList();
  const std::int32_t count = RecordListCount(searchList);
  if (count <= 0) return 0;
  std::int32_t position = -1;
  std::int32_t matches = 0;
  bool exact = false;
  const sys::CString text = NormalizeLookupSearchText(descriptor.DisplayKind(), typed);
  SearchRecordList(descriptor.SearchMode() > 0, text.c_str(), searchList, &position, &matches, &exact);
  if (position < 0) position = 0;
  if (position >= count) position = count - 1;
  if (searchList == displayList) return position;
  const std::int32_t row = FindFirstInRecordList(RecordListBlock(searchList)[position], displayList);
  return row < 0 ? 0 : row;
}

void LookupListWindow::SearchTyped(const sys::CString& typed) {
  const sys::CString text = Trimmed(typed);
  State().searchText = text;
  std::int32_t row = text.IsEmpty() ? 0 : DisplayRowOfSearch(text);
  if (multiple_ && text.IsEmpty() && State().selection.size() == 1) {
    row = std::max(FindRowOfRecord(State().selection.front()), 0);
  }
  if (row != CurrentRow()) SelectRow(row, true);
  if (multiple_ && !text.IsEmpty()) SelectOnlyCurrent();
}

// --- Multiple choice ---------------------------------------------------------------

// The ticks the list opens with: the record the typed text finds alone;
// else the asking field's choices that the list still holds; with none,
// every record unless the field wants explicit choices. The first record
// ticked becomes current.
void LookupListWindow::SetUpChoices(const sys::CString& text) {
  LookupState& state = State();
  state.selectAllNext = state.explicitChoices ? kClearsAllNext : kTicksAllNext;
  if (state.filterTyped && !text.IsEmpty() && State().descriptor.SearchFieldId() != 0) {
    const std::int32_t row = DisplayRowOfSearch(text);
    ScrollRowIntoView(row > kRowsAboveCurrent ? row - kRowsAboveCurrent : 0);
    SelectRow(row, true);
    if (SelectedRecord() != 0) {
      SelectOnlyCurrent();
      return;
    }
  }
  const std::int16_t list = state.descriptor.DisplayList();
  std::erase_if(state.selection, [list](std::int32_t id) { return !IsInRecordList(id, list); });
  if (state.selection.empty()) {
    SelectAll(!state.explicitChoices);
  } else {
    ShowSelectAllState();
  }
  std::int32_t first = 0;
  const std::int32_t count = RecordListCount(list);
  for (std::int32_t row = 0; row < count && first == 0; ++row) {
    if (IsChosen(RecordListBlock(list)[row])) first = RecordListBlock(list)[row];
  }
  const std::int32_t row = first != 0 ? FindRowOfRecord(first) : 0;
  ScrollRowIntoView(row > kRowsAboveCurrent ? row - kRowsAboveCurrent : 0);
  SelectRow(row, true);
  openingText_ = FieldText(kLookupSearchField);
  state.searchText = openingText_;
}

// Ticking by hand empties the search text; the search field stays edited.
void LookupListWindow::ClearSearchText() {
  State().searchText = sys::CString();
  if (IsSearchFieldEdited()) SetEditControlTextAndCommit(sys::CString(), 0, ControllerWindowIndex());
}

void LookupListWindow::SelectOnlyCurrent() {
  State().selection.clear();
  if (SelectedRecord() != 0) State().selection.push_back(SelectedRecord());
  ShowSelectAllState();
  InvalidateControl(kControlIdBase + kListControl);
}

bool LookupListWindow::AllChecked() const {
  const std::int16_t list = State().descriptor.DisplayList();
  const std::int32_t count = RecordListCount(list);
  if (count <= 0 || static_cast<std::size_t>(count) > State().selection.size()) return false;
  for (std::int32_t row = 0; row < count; ++row) {
    if (!IsChosen(RecordListBlock(list)[row])) return false;
  }
  return true;
}

void LookupListWindow::SelectAll(bool on) {
  LookupState& state = State();
  state.selection.clear();
  const std::int16_t list = state.descriptor.DisplayList();
  const std::int32_t count = RecordListCount(list);
  for (std::int32_t row = 0; on && row < count; ++row) state.selection.push_back(RecordListBlock(list)[row]);
  ShowSelectAllState();
  InvalidateControl(kControlIdBase + kListControl);
}

// The Select All box shows whether every record is ticked; its next press
// clears them all then, else ticks them all.
void LookupListWindow::ShowSelectAllState() {
  const bool all = AllChecked();
  State().selectAllNext = all ? kClearsAllNext : kTicksAllNext;
  if (win::HWND box = FindChildWindowById(kLookupSelectAllBox, CurrentWindow)) {
    win::SendMessage(box, win::BM_SETCHECK, all ? 1 : 0, 0);
    win::InvalidateRect(box, nullptr, 1);
  }
}

std::int32_t LookupListWindow::CheckCellOfVisibleRow(std::int32_t visibleRow) const {
  return GridRowFirstCellId(visibleRow, CurrentWindow) + 1;
}

std::int32_t LookupListWindow::IsCellChecked(std::int32_t recordId, std::int32_t /*cellId*/) {
  return multiple_ && recordId != 0 && IsChosen(recordId) ? 1 : 0;
}

std::int32_t LookupListWindow::SetCellChecked(std::int32_t recordId, std::int32_t /*cellId*/, std::int32_t checked) {
  if (!multiple_ || recordId == 0) return 0;
  SetChosen(recordId, checked != 0);
  return checked != 0 ? 1 : 0;
}

// In the multiple-choice list a click on a row ticks or clears it (and a
// drag carries that over the rows reached); a double click on a record's
// text ticks it alone and chooses.
std::int32_t LookupListWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  const std::int32_t v = VisibleRowOfCell(id);
  if (!multiple_ || v < 0 || RecordIdAtVisibleRow(v) == 0) return ListWindowController::OnFieldHit(fieldIndex);
  ClearSearchText();
  const bool second = GridCellColumn(id, CurrentWindow) == 0 && IsSecondClickOnField(id) != 0;
  ClickRow(id, 0);
  if (second) {
    SelectOnlyCurrent();
    if (Choose()) PostClose();
    return 1;
  }
  dragging_ = true;
  TrackCheckColumn(CheckCellOfVisibleRow(v));
  dragging_ = false;
  ShowSelectAllState();
  return 1;
}

// Space on a row of the multiple-choice list ticks or clears it.
std::int32_t LookupListWindow::OnKey(std::int32_t code) {
  const AppWindowSlot* slot = CurrentSlot();
  if (!multiple_ || code != ' ' || slot == nullptr || IsSearchFieldEdited()) {
    return ListWindowController::OnKey(code);
  }
  const std::int32_t v = CurrentVisibleRow();
  if (v < 0 || SelectedRecord() == 0) return 1;
  const std::int32_t cell = CheckCellOfVisibleRow(v);
  DrawCellCheck(cell, SetCellChecked(SelectedRecord(), cell, IsChosen(SelectedRecord()) ? 0 : 1));
  ShowSelectAllState();
  return 1;
}

bool LookupListWindow::IsSearchFieldEdited() const {
  const std::int32_t index = ControllerWindowIndex();
  return index >= 0 && AppWindows[index].editFieldId == kLookupSearchField;
}

bool LookupListWindow::Choose() {
  const std::int32_t record = SelectedRecord();
  LookupState& state = State();
  if (multiple_) {
    if (AllChecked() && !state.explicitChoices) state.selection.clear();
    state.chosen = record;
    if (state.selection.size() == 1) {
      state.chosenText = GetLookupDisplayText(state.descriptor.DisplayKind(), state.selection.front());
    } else {
      state.chosenText = GetIndString(kLookupButtonTexts, state.selection.empty() ? kAllChosenItem : kSeveralChosenItem);
    }
    PostRecordToKind(state.descriptor.SourceKind(), record);
    return true;
  }
  if (record == 0) return false;
  state.chosen = record;
  state.chosenText = GetLookupDisplayText(state.descriptor.DisplayKind(), record);
  PostRecordToKind(state.descriptor.SourceKind(), record);
  return true;
}

std::int32_t LookupListWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id == kLookupSelectAllBox && multiple_) {
    SelectAll(State().selectAllNext == kTicksAllNext);
    ClearSearchText();
    // The typing goes on in the search field.
    if (IsSearchFieldEdited()) {
      win::SetFocus(AppWindows[ControllerWindowIndex()].editHwnd);
    } else if (State().descriptor.SearchFieldId() != 0) {
      BeginEditField(kLookupSearchField);
    }
    return 1;
  }
  if (id != kLookupUseButton && id != kLookupNewButton && id != kLookupCancelButton && id != kLookupCreateButton) {
    return ListWindowController::OnItemHit(control);
  }
  const sys::CString typed = IsSearchFieldEdited() ? Trimmed(EditText(ControllerWindowIndex())) : sys::CString();
  CommitCurrentField(1);
  if (ProgramFailureFlag != 0) return 1;
  const LookupDescriptor& descriptor = State().descriptor;
  switch (id) {
    case kLookupUseButton: Choose(); break;
    case kLookupNewButton:
      if (descriptor.DetailKind() == descriptor.SourceKind()) {
        PostRecordToKind(descriptor.SourceKind(), 0);
      } else {
        pendingNew = {descriptor.DetailKind(), typed};
        PostAppEvent(kOpenKindForValueQueue, descriptor.DetailKind(), NewRecordParameter(descriptor));
      }
      break;
    case kLookupCreateButton: CreateFromText(State(), typed); break;
    default: FreeLookupCache(); break;
  }
  if (ProgramFailureFlag == 0) PostClose();
  return 1;
}

// A double click on a row (or Return on a row cell) chooses it.
std::int32_t LookupListWindow::OnButtonHit(std::int32_t id) {
  if (id == kCellControlId) {
    const AppWindowSlot* slot = CurrentSlot();
    id = slot != nullptr ? slot->focusFieldId : 0;
  }
  ClickRow(id, 0);
  if (Choose()) PostClose();
  return 1;
}

// Closing while the search field is edited chooses the current record.
std::int32_t LookupListWindow::OnClose() {
  if (IsSearchFieldEdited()) {
    CommitCurrentField(1);
    if (ProgramFailureFlag == 0) Choose();
  }
  const std::int32_t closing = ListWindowController::OnClose();
  if (closing != 0) State().descriptor.words[0] = -1;
  return closing;
}

std::int32_t LookupListWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != kLookupSearchField) return WindowController::OnFieldEditBegin(text);
  AllowTextKeys(State().descriptor.KeyFilter());
  text = opening_ ? openingText_ : FieldText(kLookupSearchField);
  return WindowController::OnFieldEditBegin(text);
}

// The typed text is searched when it is not the current record's own.
std::int32_t LookupListWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (failed == 0 && !opening_ && slot != nullptr && slot->editFieldId == kLookupSearchField &&
      EditString != FieldText(kLookupSearchField) && EditString != State().searchText) {
    SearchTyped(EditString);
  }
  return WindowController::OnFieldEditEnd(failed);
}

// Moving the current record while the search field is edited shows the
// record's text there, so that Return chooses the record shown.
bool LookupListWindow::SelectRecord(std::int32_t id) {
  const bool selected = ListWindowController::SelectRecord(id);
  if (!opening_ && IsSearchFieldEdited()) {
    SetEditControlTextAndCommit(FieldText(kLookupSearchField), 0, ControllerWindowIndex());
  }
  return selected;
}

// The focus entering the list from the search field goes to the current
// record's row, which stays current.
std::int32_t LookupListWindow::OnFocusMoved(std::int32_t fieldId) {
  const std::int32_t current = CurrentVisibleRow();
  if (!dragging_ && current >= 0 && VisibleRowOfCell(fieldId) != current) {
    if (HasChildWindowWithId(kCellControlId, CurrentWindow)) {
      SetFocusToFieldId(CurrentWindow, kFocusKindListCell, kCellControlId, FocusCellOfRow(current), 1);
    }
    return 1;
  }
  return ListWindowController::OnFocusMoved(fieldId);
}

sys::CString LookupListWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kLookupSearchField) {
    if (multiple_ && !opening_) return State().searchText;
    return GetLookupDisplayText(State().descriptor.DisplayKind(), SelectedRecord());
  }
  if (fieldId == kLookupCaptionField) {
    switch (State().type) {
      case 0: return GetIndString(kLookupCaptions, 1);
      case 1: return GetIndString(kLookupCaptions, 2);
      case 10: return GetIndString(kLookupCaptions, 3);
      case 11: return GetIndString(kLookupCaptions, 4);
      case 111: return GetIndString(kLookupCaptions, 5);
      default: return {};
    }
  }
  return {};
}

std::int32_t LookupListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly == 0) DrawRows(0, VisibleRows() - 1);
  return 1;
}

void LookupListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc != nullptr) {
    // The rows are drawn in the data font, whatever the port held.
    gdi::HGDIOBJ font = gdi::SelectObject(dc, DataFont.font != nullptr ? static_cast<gdi::HGDIOBJ>(DataFont.font)
                                                                       : gdi::GetStockObject(gdi::SYSTEM_FONT));
    gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    const std::int32_t inset = ScaleHorizontal(kCellInset);
    for (std::int32_t v = first < 0 ? 0 : first; v <= last && v < VisibleRows(); ++v) {
      win::RECT cell = GetFieldRectById(GridRowFirstCellId(v, CurrentWindow), CurrentWindow);
      gdi::FillRect(dc, &cell, white);
      const std::int32_t id = RecordIdAtVisibleRow(v);
      if (multiple_) {
        const win::RECT check = GetFieldRectById(CheckCellOfVisibleRow(v), CurrentWindow);
        gdi::FillRect(dc, &check, white);
        if (IsChosen(id)) DrawTick(dc, check);
      }
      if (id == 0) continue;
      // The text cell of a multiple-choice row already starts after the
      // check column.
      const gdi::RECT text{cell.left + inset, cell.top, cell.right - inset, cell.bottom};
      DrawLookupRow(State().type, text, id, false);
    }
    gdi::DeleteObject(white);
    gdi::SelectObject(dc, font);
    if (release) ReleasePortDC(dc);
  }
  ListWindowController::DrawRows(first, last);
}

namespace {

template <std::int32_t kKind>
void OpenLookupKindFor(std::int32_t sourceKind) {
  OpenLookupListOfKind(State().type, sourceKind, State().searchText, kKind);
}

}  // namespace

void RegisterLookupListProcedures() {
  // Opened for a value, the value is the owner's window kind.
  RegisterKindProc(1, kLookupListKind, OpenLookupKindFor<kLookupListKind>);
  RegisterKindProc(16, kLookupListKind, OpenLookupKindFor<kLookupListKind>);
  RegisterKindProc(16, kLookupListLaterKind, OpenLookupKindFor<kLookupListLaterKind>);
  RegisterKindProc(16, kLookupListMultiKind, OpenLookupKindFor<kLookupListMultiKind>);
}
