// The linked accounts window; see linked_accounts_window.h.
#include "setup/linked_accounts_window.h"

#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "cards/card_window.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_window.h"
#include "objects/lookup_list_window.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/window_kinds.h"
#include "setup/field_arrows.h"
#include "setup/setup_windows.h"
#include "setup/typed_accounts.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"

namespace {

constexpr const char* kLinkedAccountsClass = "ZORVLinkedAccountsClass";
constexpr int kSections = 4;
constexpr int kItemsOfSection[kSections + 1] = {0, 6, 6, 7, 6};
constexpr std::int32_t kPayrollSlots[6] = {19, 20, 3, 21, 22, 23};
constexpr std::int16_t kTexts = 2010;
constexpr std::int16_t kTitleItem = 35;
constexpr std::int16_t kSectionNameItems[kSections + 1] = {0, 32, 33, 34, 41};
constexpr std::int16_t kRoleTexts = 2011;
constexpr std::int16_t kChooseAccountItem = 26;
constexpr std::int16_t kLabels = 2191;
constexpr std::int16_t kFirstConfirmFlag = 785;
constexpr std::int16_t kSellingTermsItem = 20;  // then buying terms
constexpr int kLookupOffset = 10;
constexpr int kNameOffset = 50;
constexpr int kZoomOffset = 60;
constexpr int kLabelOffset = 70;
constexpr int kSalesTermsButton = 29;
constexpr int kPurchasesTermsButton = 39;
constexpr std::int32_t kAccountLookupType = 6;
constexpr std::int32_t kRefreshTable = 5;
constexpr std::int32_t kHandedRecordTable = 23;
constexpr int kFirstRowTop = 40;
constexpr int kRowHeight = 30;
constexpr int kBoxLeft = 16;
constexpr int kLabelLeft = 34;
constexpr int kZoomLeft = 292;
constexpr int kFieldLeft = 314;
constexpr int kNameLeft = 436;
constexpr int kFieldWidth = 90;
// With accounts chosen by name the field shows the name and is wider; the
// name column is left out.
constexpr int kByNameWidening = 170;
constexpr int kNumberLength = 10;
constexpr int kNameLength = account::kNameLength - 1;

win::HWND window = nullptr;
int currentSection = 0;
bool restoring = false;
// The account field whose lookup list is open, 0 for none.
int lookupField = 0;
// Accounts are shown and typed by name (read when the window opens).
bool byName = false;

win::HWND Item(int id) { return win::GetDlgItem(window, id); }

std::string ControlText(int id) {
  char text[64] = {};
  win::GetWindowText(Item(id), text, sizeof text);
  return text;
}

void SetControlText(int id, const char* text) {
  restoring = true;
  win::SetWindowText(Item(id), text);
  restoring = false;
}

// The slot of an account field id (s·100 + item); -1 for any other id.
std::int32_t SlotOfField(int id) { return LinkedAccountSlotOfItem(id / 100, id % 100); }

std::string DisplayText(std::int32_t account) { return AccountFieldText(account, byName); }

void ShowControl(int id, bool shown) {
  if (win::HWND control = Item(id)) {
    win::ShowWindow(control, shown ? win::SW_SHOW : win::SW_HIDE);
    win::EnableWindow(control, shown ? 1 : 0);
  }
}

// The slot's field, name and check box as the company record has them.
void FillSlot(int section, int item) {
  const std::int32_t slot = LinkedAccountSlotOfItem(section, item);
  const LinkedAccountBlock block = LinkedAccounts_Construct(0);
  const bool used = LinkedAccounts_GetFlag(block, slot) != 0;
  const std::int32_t account = used ? LinkedAccounts_Get(block, slot) : 0;
  const int field = AccountFieldOf(section, item);
  SetControlText(field, DisplayText(account).c_str());
  SetControlText(field + kNameOffset, account != 0 && AccountExists(account) ? Account_GetName(account).c_str() : "");
  if (section == currentSection) {
    const bool editable = used && slot > 1;
    win::EnableWindow(Item(field), editable ? 1 : 0);
    win::EnableWindow(Item(field + kLookupOffset), editable ? 1 : 0);
    win::EnableWindow(Item(field + kZoomOffset), account != 0 && AccountExists(account) ? 1 : 0);
  }
  if (int box = CheckBoxOf(section, item)) win::SendMessage(Item(box), win::BM_SETCHECK, used ? 1 : 0, 0);
}

void ShowSection(int section) {
  currentSection = section;
  for (int s = 1; s <= kSections; ++s) {
    for (int item = 1; item <= kItemsOfSection[s]; ++item) {
      const int field = AccountFieldOf(s, item);
      for (int id : {field, field + kLookupOffset, field + kZoomOffset, field + kLabelOffset, CheckBoxOf(s, item)}) {
        if (id != 0) ShowControl(id, s == section);
      }
      ShowControl(field + kNameOffset, s == section && !byName);
      if (s == section) FillSlot(s, item);
    }
  }
  ShowControl(kSalesTermsButton, section == 2);
  ShowControl(kPurchasesTermsButton, section == 3);
  sys::CString title;
  LoadListStringParams(title, kTexts, kTitleItem, GetIndString(kTexts, kSectionNameItems[section]).c_str(), "", "", "");
  win::SetWindowText(window, title.c_str());
  win::InvalidateRect(window, nullptr, 1);
}

// Stores what was typed into an account field; the field shows the slot's
// account again afterwards. False when the text was refused.
bool CommitField(int field) {
  const std::int32_t slot = SlotOfField(field);
  if (slot < 0 || window == nullptr) return true;
  const std::string typed = ControlText(field);
  if (typed == DisplayText(GetLinkedAccount(slot, 0))) return true;
  const std::int32_t account = TypedAccount(typed, byName);
  bool stored = false;
  if (account < 0) {
    AlertListStringParams(kRoleTexts, kChooseAccountItem, GetLinkedAccountName(slot).c_str(), "", "", "");
  } else {
    stored = SetSlotAccount(slot, account);
  }
  ProgramFailureFlag = 0;
  FillSlot(currentSection, field % 100);
  return stored;
}

bool CommitFocusedField() {
  const int focused = win::GetDlgCtrlID(win::GetFocus());
  if (win::GetParent(win::GetFocus()) != window || SlotOfField(focused) < 0) return true;
  return CommitField(focused);
}

void FocusField(int field) {
  win::SetFocus(Item(field));
  win::SendMessage(Item(field), win::EM_SETSEL, 0, -1);
}

// A check box switches its slot on or off; clearing the deposits slot of a
// confirmed side first needs that side's open documents to carry nothing.
void ToggleBox(int box) {
  const int section = box / 10;
  const int item = box % 10 + 2;
  const std::int32_t slot = LinkedAccountSlotOfItem(section, item);
  const bool on = win::SendMessage(Item(box), win::BM_GETCHECK, 0, 0) == 0;
  if (!BeginUpdate()) return;
  if (!on && IsSectionConfirmed(section) && (slot == 9 || slot == 16)) OpenDocumentsCheck(slot == 9 ? 0 : 1, 0);
  if (ProgramFailureFlag == 0) {
    LinkedAccountBlock block = LinkedAccounts_Construct(0);
    LinkedAccounts_SetFlag(&block, slot, on ? 1 : 0);
  }
  if (ProgramFailureFlag != 0) MarkUpdateForAbort();
  EndUpdate();
  ProgramFailureFlag = 0;
  FillSlot(section, item);
  if (on && win::IsWindowEnabled(Item(AccountFieldOf(section, item)))) FocusField(AccountFieldOf(section, item));
}

// A confirmed section may be left only while its slots pass the check; the
// first failing slot's field takes the focus.
bool SectionMayBeLeft() {
  if (currentSection == 0 || !IsSectionConfirmed(currentSection)) return true;
  const std::int32_t missing = FindFirstMissingSlot(currentSection);
  ProgramFailureFlag = 0;
  if (missing < 0) return true;
  const int item = currentSection == 4 && missing == 3 ? 3 : ItemOfSlot(missing);
  FocusField(AccountFieldOf(currentSection, item));
  return false;
}

void PressOk() {
  if (!CommitFocusedField()) return;
  if (!BeginUpdate()) return;
  const std::int32_t missing = FindFirstMissingSlot(currentSection);
  if (missing < 0) SetCompanyFlagBit(static_cast<std::int16_t>(kFirstConfirmFlag + 2 * (currentSection - 1)), 1);
  EndUpdate();
  ProgramFailureFlag = 0;
  if (missing >= 0) {
    const int item = currentSection == 4 && missing == 3 ? 3 : ItemOfSlot(missing);
    FocusField(AccountFieldOf(currentSection, item));
    return;
  }
  CloseLinkedAccountsWindow();
}

// A lookup arrow opens the accounts' list for its field, over the field's
// text; the chosen account comes back through PickAccount.
void OpenAccountList(int arrow) {
  const int field = arrow - kLookupOffset;
  if (SlotOfField(field) < 0 || !win::IsWindowEnabled(Item(field))) return;
  const int focused = win::GetDlgCtrlID(win::GetFocus());
  if (focused != field && !CommitFocusedField()) return;
  FocusField(field);
  lookupField = field;
  OpenLookupList(kAccountLookupType, kLinkedAccountsKind, ControlText(field).c_str());
}

// A zoom arrow opens the account information window for its slot's account.
void ZoomToAccount(int arrow) {
  const std::int32_t account = GetLinkedAccount(SlotOfField(arrow - kZoomOffset), 0);
  if (AccountExists(account)) OpenKindBesideSetupWindow(window, kAccountWindowKind, account);
}

// The account handed back by the lookup list goes into its field's slot.
void PickAccount(std::int32_t account) {
  const int field = lookupField;
  lookupField = 0;
  if (window == nullptr || account <= 0 || SlotOfField(field) < 0 || field / 100 != currentSection) return;
  SetSlotAccount(SlotOfField(field), account);
  ProgramFailureFlag = 0;
  FillSlot(currentSection, field % 100);
  win::SetActiveWindow(window);
  FocusField(field);
}

// Another window changed the links: every slot not being typed into shows
// what the company record holds now.
void Refresh(std::int32_t) {
  if (window == nullptr || currentSection == 0) return;
  const int focused = win::GetDlgCtrlID(win::GetFocus());
  for (int item = 1; item <= kItemsOfSection[currentSection]; ++item) {
    if (AccountFieldOf(currentSection, item) != focused) FillSlot(currentSection, item);
  }
}

void Command(int id, int notice) {
  const int role = id % 100 / 10;
  if (id == kLinkedAccountsOk) {
    PressOk();
  } else if (id == kLinkedAccountsCancel) {
    CloseLinkedAccountsWindow();
  } else if (id == kSalesTermsButton || id == kPurchasesTermsButton) {
    if (CommitFocusedField()) OpenDefaultTerms(id == kSalesTermsButton ? 0 : 1);
  } else if (id >= 20 && id < 40 && notice == win::BN_CLICKED) {
    ToggleBox(id);
  } else if (id > 100 && role == kLookupOffset / 10 && notice == win::BN_CLICKED) {
    OpenAccountList(id);
  } else if (id > 100 && role == kZoomOffset / 10 && notice == win::BN_CLICKED) {
    ZoomToAccount(id);
  } else if (notice == win::EN_KILLFOCUS && !restoring) {
    if (!CommitField(id)) FocusField(id);
  }
}

win::LRESULT LinkedAccountsProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    Command(win::LOWORD(wParam), win::HIWORD(wParam));
    return 0;
  }
  if (message == win::WM_CLOSE) {
    CloseLinkedAccountsWindow();
    return 0;
  }
  if (message == win::WM_DRAWITEM && DrawFieldArrow(*reinterpret_cast<const win::DRAWITEMSTRUCT*>(lParam))) return 1;
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void BuildWindow() {
  byName = GetPreferenceValue(kPrefAccountsByName) != 0;
  const int fieldWidth = kFieldWidth + (byName ? kByNameWidening : 0);
  window = CreateSetupWindow(kLinkedAccountsKind, kLinkedAccountsClass, LinkedAccountsProc, byName ? 640 : 600, 350);
  if (window == nullptr) return;
  AddSetupControl(window, "static", GetIndString(kLabels, 3).c_str(), win::WS_VISIBLE, kFieldLeft, 14, 90, 18, 901);
  if (!byName) {
    AddSetupControl(window, "static", GetIndString(kLabels, 4).c_str(), win::WS_VISIBLE, kNameLeft, 14, 160, 18, 902);
  }
  for (int s = 1; s <= kSections; ++s) {
    for (int item = 1; item <= kItemsOfSection[s]; ++item) {
      const int top = kFirstRowTop + kRowHeight * (item - 1);
      const int field = AccountFieldOf(s, item);
      const std::int32_t slot = LinkedAccountSlotOfItem(s, item);
      // A slot that can be switched off names its role on its check box.
      if (int box = CheckBoxOf(s, item)) {
        AddSetupControl(window, "button", GetLinkedAccountName(slot).c_str(), win::WS_TABSTOP | win::BS_CHECKBOX, kBoxLeft,
                        top + 2, 270, 18, box);
      } else {
        AddSetupControl(window, "static", GetLinkedAccountName(slot).c_str(), 0, kLabelLeft, top + 3, 250, 18,
                        field + kLabelOffset);
      }
      AddFieldArrow(window, FieldArrow::kZoom, kZoomLeft, top + 2, 18, field + kZoomOffset);
      AddSetupControl(window, "edit", "", win::WS_BORDER | win::WS_TABSTOP, kFieldLeft, top, fieldWidth, 22, field);
      AddFieldArrow(window, FieldArrow::kLookup, kFieldLeft + fieldWidth + 2, top, 22, field + kLookupOffset);
      AddSetupControl(window, "static", "", 0, kNameLeft, top + 3, 150, 18, field + kNameOffset);
      win::SendMessage(Item(field), win::EM_LIMITTEXT, byName ? kNameLength : kNumberLength, 0);
    }
  }
  const int buttonTop = kFirstRowTop + kRowHeight * 7 + 14;
  for (int button : {kSalesTermsButton, kPurchasesTermsButton}) {
    const auto item = static_cast<std::int16_t>(kSellingTermsItem + (button == kPurchasesTermsButton ? 1 : 0));
    AddSetupControl(window, "button", GetIndString(kLabels, item).c_str(), win::WS_TABSTOP, kBoxLeft, buttonTop, 150, 26,
                    button);
  }
  AddSetupControl(window, "button", GetIndString(kLabels, 1).c_str(),
                  win::WS_VISIBLE | win::WS_TABSTOP | win::BS_DEFPUSHBUTTON, 380, buttonTop, 86, 26, kLinkedAccountsOk);
  AddSetupControl(window, "button", GetIndString(kLabels, 2).c_str(), win::WS_VISIBLE | win::WS_TABSTOP, 476,
                  buttonTop, 86, 26, kLinkedAccountsCancel);
}

}  // namespace

bool AccountExists(std::int32_t account) {
  const std::uint8_t* record = account > 0 ? UseRecord(kRecordTypeAccount, account) : nullptr;
  if (record == nullptr) return false;
  ReleaseRecord(kRecordTypeAccount, account);
  return true;
}

std::int32_t LinkedAccountSlotOfItem(int section, int item) {
  if (section < 1 || section > kSections || item < 1 || item > kItemsOfSection[section]) return -1;
  switch (section) {
    case 1: return item - 1;
    case 2: return item + 5;
    case 3: return item + 11;
    default: return kPayrollSlots[item - 1];
  }
}

int SectionOfSlot(std::int32_t slot) {
  if (slot >= 6 && slot <= 11) return 2;
  if (slot >= 12 && slot <= 18) return 3;
  if (slot >= 19 && slot <= 23) return 4;
  return 1;
}

int ItemOfSlot(std::int32_t slot) {
  const int section = SectionOfSlot(slot);
  for (int item = 1; item <= kItemsOfSection[section]; ++item) {
    if (LinkedAccountSlotOfItem(section, item) == slot) return item;
  }
  return 0;
}

int AccountFieldOf(int section, int item) { return section * 100 + item; }

int CheckBoxOf(int section, int item) { return (section == 2 || section == 3) && item >= 2 ? section * 10 + item - 2 : 0; }

bool IsSectionConfirmed(int section) {
  std::uint32_t word = 0;
  GetCompanyFlagWord3(&word);
  return section >= 1 && section <= kSections && ((word >> (2 * section - 1)) & 1u) != 0;
}

std::int32_t FindFirstMissingSlot(int section) {
  if (section < 1 || section > kSections) return -1;
  const LinkedAccountBlock block = LinkedAccounts_Construct(0);
  for (int item = 1; item <= kItemsOfSection[section]; ++item) {
    const std::int32_t slot = LinkedAccountSlotOfItem(section, item);
    if (LinkedAccounts_Check(block, slot, slot, false, false) == 0) {
      ProgramFailureFlag = 1;
      return slot;
    }
  }
  return -1;
}

bool SetSlotAccount(std::int32_t slot, std::int32_t account) {
  LinkedAccountBlock block = LinkedAccounts_Construct(0);
  if (slot < 0 || slot >= kLinkedRoleCount || LinkedAccounts_Get(block, slot) == account) return true;
  if (!BeginUpdate()) return false;
  block = LinkedAccounts_Construct(0);
  if (!AccountExists(account)) account = 0;
  bool stored = false;
  if (LinkedAccounts_GetFlag(block, slot) == 0) {
    ProgramFailureFlag = 1;
  } else if (account == 0 && IsSectionConfirmed(SectionOfSlot(slot))) {
    win::MessageBeep(0);
    ProgramFailureFlag = 1;
  } else {
    stored = LinkedAccounts_SetAccount(&block, slot, account) != 0 && ProgramFailureFlag == 0;
  }
  if (!stored) MarkUpdateForAbort();
  EndUpdate();
  return stored;
}

void OpenLinkedAccountsWindow(std::int32_t slot) {
  if (slot < 0 || slot >= kLinkedRoleCount) slot = 0;
  const int section = SectionOfSlot(slot);
  if (window == nullptr) {
    if (IsWindowKindRestricted(kLinkedAccountsKind, true)) return;
    BuildWindow();
    if (window == nullptr) return;
  } else if (section != currentSection && (!CommitFocusedField() || !SectionMayBeLeft())) {
    return;
  }
  if (section != currentSection) ShowSection(section);
  const int item = section == 4 && slot == 3 ? 3 : ItemOfSlot(slot);
  const int box = CheckBoxOf(section, item);
  const bool switchable = (slot >= 8 && slot <= 11) || (slot >= 14 && slot <= 18);
  if (box != 0 && switchable && win::SendMessage(Item(box), win::BM_GETCHECK, 0, 0) == 0) ToggleBox(box);
  BringSetupWindowToFront(window);
  win::HWND field = Item(AccountFieldOf(section, item));
  if (win::IsWindowEnabled(field)) FocusField(AccountFieldOf(section, item));
  else win::SetFocus(Item(kLinkedAccountsOk));
  win::BringWindowToTop(window);
}

bool CloseLinkedAccountsWindow() {
  if (window == nullptr) return true;
  if (!CommitFocusedField() || !SectionMayBeLeft()) return false;
  win::HWND closing = window;
  window = nullptr;
  currentSection = 0;
  lookupField = 0;
  DestroySetupWindow(closing);
  return true;
}

win::HWND LinkedAccountsWindowHandle() { return window; }

int GetLinkedAccountsSection() { return currentSection; }

void RegisterLinkedAccountsProcedures() {
  RegisterSlotlessKindProc(kRefreshTable, kLinkedAccountsKind, Refresh);
  RegisterSlotlessKindProc(kHandedRecordTable, kLinkedAccountsKind, PickAccount);
}
