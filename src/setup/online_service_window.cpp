// The online-service settings window; see online_service_window.h.
#include "setup/online_service_window.h"

#include <cstring>
#include <utility>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "cards/card_services.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "objects/window_kinds.h"
#include "setup/field_arrows.h"
#include "setup/service_secrets.h"
#include "setup/setup_windows.h"
#include "setup/typed_accounts.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/shell_open.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"

namespace {

// Edits the account, option boxes, two ids and password of the online service in a single window.
// Opening loads the settings into two copies: one stays as it was loaded, the other takes each
// field as it loses the focus and each box as it is clicked. OK takes the field still in focus,
// checks the edited copy, compares the file with the loaded copy to notice changes made meanwhile,
// and writes the differences in one update. Closing wipes both copies, since they hold the
// password.
constexpr std::int16_t kOfferSettingsAlert = 998;

constexpr const char* kOnlineServiceClass = "ZORVOnlineServiceClass";
constexpr std::int16_t kTexts = 2020;
constexpr std::int16_t kWebPageItem = 7;
constexpr std::int16_t kNoAccountItem = 8;
constexpr std::int16_t kNotBankItem = 9;
constexpr std::int16_t kNotLocalItem = 10;
constexpr std::int16_t kMissingAccountItem = 11;
constexpr std::int16_t kFirstIdMissingItem = 12;  // then the second id and the password
constexpr std::int16_t kChangedMeanwhileItem = 15;
constexpr std::int16_t kNotWebAddressItem = 16;
constexpr std::int16_t kWebPageButtonItem = 17;
constexpr std::int16_t kLoginNoticeItem = 19;
constexpr std::int16_t kFirstLabelItem = 20;      // account, first id, second id, password
constexpr std::int16_t kFirstBoxItem = 24;        // boxes 21 to 25
constexpr std::int16_t kOkItem = 29;
constexpr std::int16_t kCancelItem = 30;
constexpr std::int16_t kFirstPreference = 955;
constexpr int kAccountOffset = 628;
constexpr std::int32_t kAccountField = 967;
constexpr std::int16_t kFirstIdText = 23;
constexpr std::int16_t kSecondIdText = 24;
constexpr std::int32_t kFirstIdNotice = 964;
constexpr std::int32_t kSecondIdNotice = 965;
constexpr std::int16_t kBankAccountsList = 149;
constexpr int kIdLength = 8;
constexpr int kPasswordLength = 20;
constexpr std::int32_t kAccountLookupType = 6;
constexpr std::int32_t kHandedRecordTable = 23;
constexpr int kAccountNumberWidth = 90;
constexpr int kAccountByNameWidth = 260;
constexpr int kAccountNumberLength = 10;
constexpr int kAccountNameLength = account::kNameLength - 1;
constexpr int kLabelLeft = 16;
constexpr int kFieldLeft = 180;

// Null while no window is open; opening, closing and the answer of the account list all go by it.
win::HWND window = nullptr;
OnlineServiceSettings loaded, edited;
// Set while the program itself writes into the controls, so that FieldLeft does not take those
// texts for the user's.
bool filling = false;
// The account is shown and typed by name (read when the window opens).
bool byName = false;

win::HWND Item(int id) { return win::GetDlgItem(window, id); }

std::string Text(std::int16_t item) { return GetIndString(kTexts, item).c_str(); }

std::string ControlText(int id) {
  // Holds 63 characters and the terminator; GetWindowText cuts longer text to fit.
  char text[64] = {};
  win::GetWindowText(Item(id), text, sizeof text);
  return text;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // Only spaces are trimmed. In "  ab " the first other character is at 2 and the last at 3, so
  // the length is 3 - 2 + 1 = 2 and "ab" remains.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void Wipe(std::string* text) {
  // The characters are overwritten first, because clear by itself only sets the length to 0 and
  // leaves them in the buffer.
  text->assign(text->size(), '\0');
  text->clear();
}

void WipeSettings(OnlineServiceSettings* settings) {
  Wipe(&settings->password);
  *settings = {};
}

// An account the service may use: a detail bank account of the local
// currency. The message item of what is wrong, 0 when it may be used.
std::int16_t AccountRefusal(std::int32_t account) {
  // Zero and negative numbers are not looked up but count as a missing account, which is how an
  // empty choice is refused.
  const std::uint8_t* record = account > 0 ? UseRecord(kRecordTypeAccount, account) : nullptr;
  if (record == nullptr) return kMissingAccountItem;
  // The flag is copied out before the record is released, since the pointer is only good while the
  // record is in use.
  const bool bank = GetField<std::int16_t>(record, account::kBanking) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  // Currency is tested before the kind of account, so an account that fails both is reported as
  // not local.
  if (!IsAccountInCurrency(account, GetLocalCurrencyId(), true)) return kNotLocalItem;
  return bank ? 0 : kNotBankItem;
}

// Returns the first detail account in the walk that AccountRefusal accepts, or 0 when there is
// none, in which case the window refuses to open.
std::int32_t FindDefaultServiceAccount() {
  for (std::int32_t id = FirstRecordId(kRecordTypeAccount, 2); id != 0; id = NextRecordId(kRecordTypeAccount, 2)) {
    const std::uint8_t* record = UseRecord(kRecordTypeAccount, id);
    const bool detail = record != nullptr && GetField<std::int16_t>(record, account::kDetail) != 0;
    // Released before AccountRefusal runs, which takes the same record into use for itself.
    if (record != nullptr) ReleaseRecord(kRecordTypeAccount, id);
    if (detail && AccountRefusal(id) == 0) return id;
  }
  return 0;
}


void ShowAccount() {
  filling = true;
  win::SetWindowText(Item(kOnlineServiceAccount), AccountFieldText(edited.account, byName).c_str());
  std::string name;
  // The name is looked up for any account that exists, even one refused for its currency or kind,
  // so the user sees which account was typed. It stays empty when the field itself shows the name.
  if (!byName && AccountRefusal(edited.account) != kMissingAccountItem) name = Account_GetName(edited.account).c_str();
  win::SetWindowText(Item(kOnlineServiceAccountName), name.c_str());
  filling = false;
}

// Redraws all boxes and not just the clicked one, because one click can change the state and the
// enabling of its followers.
void ShowBoxes() {
  for (int k = 0; k < kOnlineServiceBoxes; ++k) {
    const int box = kOnlineServiceFirstBox + k;
    win::SendMessage(Item(box), win::BM_SETCHECK, edited.flags[k] ? win::BST_CHECKED : 0, 0);
    win::EnableWindow(Item(box), IsOnlineServiceBoxEnabled(edited, box));
  }
}

void Fill() {
  ShowAccount();
  // ShowAccount has just switched filling off at its end, so it must be set again for the
  // remaining fields.
  filling = true;
  win::SetWindowText(Item(kOnlineServiceFirstId), edited.firstId.c_str());
  win::SetWindowText(Item(kOnlineServiceSecondId), edited.secondId.c_str());
  win::SetWindowText(Item(kOnlineServicePassword), edited.password.c_str());
  filling = false;
  ShowBoxes();
}

void FocusField(int id) {
  win::SetFocus(Item(id));
  // Selecting from 0 to -1 marks the whole text, so typing replaces it.
  win::SendMessage(Item(id), win::EM_SETSEL, 0, -1);
}

// A field left takes its text into the edited settings; an account that
// cannot be found is refused and its field keeps the focus.
void FieldLeft(int id) {
  if (filling) return;
  if (id == kOnlineServiceAccount) {
    // A negative number means the text matches no account. The edited account is then left alone,
    // and ShowAccount puts the last accepted one back in the field.
    const std::int32_t account = TypedAccount(ControlText(id), byName);
    if (account < 0) {
      AlertFromStringList(kTexts, kMissingAccountItem);
      ShowAccount();
      FocusField(id);
      return;
    }
    edited.account = account;
    ShowAccount();
  } else if (id == kOnlineServiceFirstId) {
    edited.firstId = Trimmed(ControlText(id));
  } else if (id == kOnlineServiceSecondId) {
    edited.secondId = Trimmed(ControlText(id));
  } else if (id == kOnlineServicePassword) {
    std::string typed = ControlText(id);
    edited.password = Trimmed(typed);
    // The untrimmed copy of the password is overwritten as soon as the trimmed one is stored.
    Wipe(&typed);
  }
}

void TakeFocusedField() {
  // Enter can press OK while a field keeps the focus, so no EN_KILLFOCUS has come and its text
  // must be fetched here. Focus in another window is ignored.
  win::HWND focus = win::GetFocus();
  if (focus != nullptr && win::GetParent(focus) == window) FieldLeft(win::GetDlgCtrlID(focus));
}

// The first thing the settings lack before they may be stored: the message
// item and the field to correct; item 0 when nothing is wrong.
std::pair<std::int16_t, int> SettingsRefusal(const OnlineServiceSettings& s) {
  if (const std::int16_t item = AccountRefusal(s.account)) return {item, kOnlineServiceAccount};
  // The ids and the password are needed only while the first or the fourth box is on; the account
  // is checked in every case. With the fourth box on and just the second id empty, the result is
  // item 13 and the second id's field.
  if (!s.flags[0] && !s.flags[3]) return {0, 0};
  if (s.firstId.empty()) return {kFirstIdMissingItem, kOnlineServiceFirstId};
  if (s.secondId.empty()) return {kFirstIdMissingItem + 1, kOnlineServiceSecondId};
  if (s.password.empty()) return {kFirstIdMissingItem + 2, kOnlineServicePassword};
  return {0, 0};
}

// Writes only what differs between the two settings, and has to run between BeginUpdate and
// EndUpdate. Box k is stored under preference 955 + k, so the fourth box, k = 3, goes to 958.
void StoreChanges(const OnlineServiceSettings& from, const OnlineServiceSettings& to) {
  for (int k = 0; k < kOnlineServiceBoxes; ++k) {
    if (from.flags[k] != to.flags[k]) SetPreferenceFlag(static_cast<std::int16_t>(kFirstPreference + k), to.flags[k]);
  }
  if (from.account != to.account) {
    SetCompanyLong(kAccountOffset, kAccountField, to.account);
    NotifyCheckWindow(kBankAccountsList, nullptr);
  }
  if (from.firstId != to.firstId) CompareCompanyText(kFirstIdText, kFirstIdNotice, to.firstId.c_str());
  if (from.secondId != to.secondId) CompareCompanyText(kSecondIdText, kSecondIdNotice, to.secondId.c_str());
  // A password that cannot be stored marks the whole update for abort, and the save then reports
  // failure.
  if (from.password != to.password && !StoreServicePassword(to.password)) MarkUpdateForAbort();
}

// Stores the edited settings; false while the user must correct a field
// or chose not to store them.
bool SaveOnlineServiceSettings() {
  const auto [item, field] = SettingsRefusal(edited);
  if (item != 0) {
    if (field == kOnlineServiceAccount) {
      // The refused account is emptied out of the field, so pressing OK again is refused as well
      // until another one is entered.
      edited.account = 0;
      ShowAccount();
    }
    AlertFromStringList(kTexts, item);
    FocusField(field);
    return false;
  }
  // With nothing changed, OK succeeds without an update or a question.
  if (edited == loaded) return true;
  OnlineServiceSettings stored = LoadOnlineServiceSettings();
  // The file is read again because others may have changed the settings while the window was open.
  // This fresh copy holds the password too, so it is wiped right after the comparison.
  const bool changedMeanwhile = !(stored == loaded);
  WipeSettings(&stored);
  if (changedMeanwhile && !AskQuestionFromList(kTexts, kChangedMeanwhileItem, 1, 1)) return false;
  const bool loginChanged = edited.firstId != loaded.firstId || edited.secondId != loaded.secondId ||
                            edited.password != loaded.password;
  // Entering a login for the first time raises no question; only replacing or removing an existing
  // one does.
  const bool hadLogin = !loaded.firstId.empty() || !loaded.secondId.empty() || !loaded.password.empty();
  if (loginChanged && hadLogin && !AskQuestionFromList(kTexts, kLoginNoticeItem, 1, 1)) return false;
  if (!BeginUpdate()) return false;
  // What the file holds now is what the user chose to write over.
  OnlineServiceSettings current = LoadOnlineServiceSettings();
  // The comparison is with the file's present state and not with the loaded copy. If a box was off
  // at opening, was turned on elsewhere and is still off here, comparing with the loaded copy
  // would find no difference and leave it on.
  StoreChanges(current, edited);
  WipeSettings(&current);
  // The abort mark is read while the update is still open, before EndUpdate finishes it.
  const bool written = !UpdateAbortMark;
  EndUpdate();
  return written && ProgramFailureFlag == 0;
}

// The lookup arrow opens the accounts' list over the account field's text;
// the chosen account comes back through TakeChosenAccount.
void OpenAccountList() {
  // Text in the focused field is taken first, since moving the focus to the account field and
  // opening the list follow.
  TakeFocusedField();
  if (ProgramFailureFlag != 0) {
    ProgramFailureFlag = 0;
    return;
  }
  FocusField(kOnlineServiceAccount);
  OpenLookupList(kAccountLookupType, kOnlineServiceKind, ControlText(kOnlineServiceAccount).c_str());
}

void TakeChosenAccount(std::int32_t account) {
  // The list can answer after this window has closed; such an answer, or one without an account,
  // is dropped.
  if (window == nullptr || account <= 0) return;
  // The choice goes into the edited copy without a check of currency or kind; SettingsRefusal
  // makes that check when OK is pressed.
  edited.account = account;
  ShowAccount();
  win::SetActiveWindow(window);
  FocusField(kOnlineServiceAccount);
}

void PressOk() {
  TakeFocusedField();
  if (ProgramFailureFlag != 0) {
    ProgramFailureFlag = 0;
    return;
  }
  const bool saved = SaveOnlineServiceSettings();
  // Cleared whether or not the save worked, so a failure leaves the window open with the user's
  // entries and does not carry over into later commands.
  ProgramFailureFlag = 0;
  if (saved) CloseOnlineServiceWindow();
}

void Command(int id, int notice) {
  if (id == kOnlineServiceOk || id == win::IDOK) {
    PressOk();
  } else if (id == kOnlineServiceCancel || id == win::IDCANCEL) {
    CloseOnlineServiceWindow();
  } else if (id == kOnlineServiceAccountList && notice == win::BN_CLICKED) {
    OpenAccountList();
  } else if (id == kOnlineServiceWebPage && notice == win::BN_CLICKED) {
    OpenOnlineServiceWebPage();
  } else if (id >= kOnlineServiceFirstBox && id < kOnlineServiceFirstBox + kOnlineServiceBoxes &&
             notice == win::BN_CLICKED) {
    // The boxes are plain BS_CHECKBOX controls, which do not tick themselves: the click changes
    // the edited copy, and ShowBoxes then brings the controls into line with it.
    ToggleOnlineServiceBox(&edited, id);
    ShowBoxes();
  } else if (notice == win::EN_KILLFOCUS) {
    // Any control's loss of focus arrives here; FieldLeft ignores ids other than its four fields.
    FieldLeft(id);
  }
}

win::LRESULT OnlineServiceProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // Tab is handled before anything else, and a message it uses up goes no further.
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    Command(win::LOWORD(wParam), win::HIWORD(wParam));
    return 0;
  }
  if (message == win::WM_CLOSE) {
    CloseOnlineServiceWindow();
    return 0;
  }
  // The lookup arrow is drawn by the program; returning 1 tells Windows that the drawing is done.
  if (message == win::WM_DRAWITEM && DrawFieldArrow(*reinterpret_cast<const win::DRAWITEMSTRUCT*>(lParam))) return 1;
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// The label gets the field's id plus 100 and sits 3 pixels lower, so its text lines up with the
// text inside the bordered field.
void AddField(int top, std::int16_t label, int id, int width, int limit, win::DWORD style) {
  AddSetupControl(window, "static", Text(label).c_str(), win::WS_VISIBLE, kLabelLeft, top + 3, 160, 18, id + 100);
  AddSetupControl(window, "edit", "", win::WS_VISIBLE | win::WS_BORDER | win::WS_TABSTOP | style, kFieldLeft, top,
                  width, 22, id);
  win::SendMessage(Item(id), win::EM_LIMITTEXT, static_cast<win::WPARAM>(limit), 0);
}

void BuildWindow() {
  window = CreateSetupWindow(kOnlineServiceKind, kOnlineServiceClass, OnlineServiceProc, 560, 390);
  // The caller tests the window for null again, so nothing more is built or reported here.
  if (window == nullptr) return;
  byName = GetPreferenceValue(kPrefAccountsByName) != 0;
  const int accountWidth = byName ? kAccountByNameWidth : kAccountNumberWidth;
  AddField(16, kFirstLabelItem, kOnlineServiceAccount, accountWidth, byName ? kAccountNameLength : kAccountNumberLength, 0);
  AddFieldArrow(window, FieldArrow::kLookup, kFieldLeft + accountWidth + 2, 16, 22, kOnlineServiceAccountList);
  win::ShowWindow(Item(kOnlineServiceAccountList), win::SW_SHOW);
  // The name beside the number; none while the field itself shows the name.
  AddSetupControl(window, "static", "", byName ? 0 : win::WS_VISIBLE, kFieldLeft + accountWidth + 34, 19, 236, 18,
                  kOnlineServiceAccountName);
  int top = 54;
  for (int k = 0; k < kOnlineServiceBoxes; ++k) {
    // These are the boxes that IsOnlineServiceBoxEnabled ties to the first or the fourth box; they
    // are indented under it. The two places must agree.
    const bool follower = k == 1 || k == 2 || k == 4;
    AddSetupControl(window, "button", Text(static_cast<std::int16_t>(kFirstBoxItem + k)).c_str(),
                    win::WS_VISIBLE | win::WS_TABSTOP | win::BS_CHECKBOX, follower ? 40 : kLabelLeft, top,
                    follower ? 490 : 514, 20, kOnlineServiceFirstBox + k);
    // The wider step after the third box separates the two groups: the tops are 54, 80, 106, 142
    // and 168. The loop ends at 194, so the ids start at 208 and the buttons at 316.
    top += k == 2 ? 36 : 26;
  }
  top += 14;
  AddField(top, kFirstLabelItem + 1, kOnlineServiceFirstId, 120, kIdLength, 0);
  AddField(top + 32, kFirstLabelItem + 2, kOnlineServiceSecondId, 120, kIdLength, 0);
  AddField(top + 64, kFirstLabelItem + 3, kOnlineServicePassword, 200, kPasswordLength, win::ES_PASSWORD);
  const int buttonTop = top + 108;
  AddSetupControl(window, "button", Text(kWebPageButtonItem).c_str(), win::WS_VISIBLE | win::WS_TABSTOP, kLabelLeft,
                  buttonTop, 170, 26, kOnlineServiceWebPage);
  AddSetupControl(window, "button", Text(kOkItem).c_str(), win::WS_VISIBLE | win::WS_TABSTOP | win::BS_DEFPUSHBUTTON,
                  362, buttonTop, 86, 26, kOnlineServiceOk);
  AddSetupControl(window, "button", Text(kCancelItem).c_str(), win::WS_VISIBLE | win::WS_TABSTOP, 458, buttonTop, 86,
                  26, kOnlineServiceCancel);
}

}  // namespace

OnlineServiceSettings LoadOnlineServiceSettings() {
  OnlineServiceSettings s;
  s.account = GetCompanyLong(kAccountOffset);
  for (int k = 0; k < kOnlineServiceBoxes; ++k) {
    s.flags[k] = GetPreferenceFlag(static_cast<std::int16_t>(kFirstPreference + k)) != 0;
  }
  s.firstId = GetCompanyText(kFirstIdText).c_str();
  s.secondId = GetCompanyText(kSecondIdText).c_str();
  // A password that cannot be loaded counts as empty, so nothing half read reaches the settings.
  if (!LoadServicePassword(&s.password)) s.password.clear();
  // The default account is put into the returned copy only; loading writes nothing to the file.
  if (s.account == 0) s.account = FindDefaultServiceAccount();
  return s;
}

void ToggleOnlineServiceBox(OnlineServiceSettings* settings, int box) {
  // A click on a follower whose leading box is off changes nothing.
  if (!IsOnlineServiceBoxEnabled(*settings, box)) return;
  bool* flags = settings->flags;
  const int k = box - kOnlineServiceFirstBox;
  flags[k] = !flags[k];
  if (k == 0) {
    if (flags[0]) {
      // Turning the first box on also turns on the third but leaves the second as it is; turning
      // it off clears both. From off, off, off one click gives on, off, on, and the next gives
      // off, off, off again.
      flags[2] = true;
    } else {
      flags[1] = flags[2] = false;
    }
  }
  // The fifth box takes the fourth's new state each time the fourth is toggled, but can then be
  // switched by itself while the fourth is on.
  if (k == 3) flags[4] = flags[3];
}

bool IsOnlineServiceBoxEnabled(const OnlineServiceSettings& settings, int box) {
  const int k = box - kOnlineServiceFirstBox;
  if (k == 1 || k == 2) return settings.flags[0];
  if (k == 4) return settings.flags[3];
  // The two leading boxes can be used at any time; an id outside the boxes gives false.
  return k == 0 || k == 3;
}

bool OpenServiceWebAddress(const char* address) {
  // The address is checked first because the shell opens files and programs as readily as web
  // pages.
  if (!IsOpenableWebAddress(address)) {
    AlertFromStringList(kTexts, kNotWebAddressItem);
    return false;
  }
  ShellOpenFile(address);
  // True means the address was handed to the shell, not that a page was opened.
  return true;
}

bool OpenOnlineServiceWebPage() { return OpenServiceWebAddress(GetIndString(kTexts, kWebPageItem).c_str()); }

void OpenOnlineServiceWindow(std::int32_t) {
  if (window != nullptr) {
    win::SetActiveWindow(window);
    return;
  }
  if (IsWindowKindRestricted(kOnlineServiceKind, true)) return;
  OnlineServiceSettings settings = LoadOnlineServiceSettings();
  // Zero here means that no account is stored and no default was found either, so the window is
  // refused before it is built.
  if (settings.account == 0) {
    WipeSettings(&settings);
    AlertFromStringList(kTexts, kNoAccountItem);
    ProgramFailureFlag = 1;
    return;
  }
  BuildWindow();
  if (window == nullptr) {
    WipeSettings(&settings);
    return;
  }
  // Both copies start out equal, which is how OK recognises later that nothing was changed. They
  // must be set before Fill, which reads the edited one.
  loaded = settings;
  edited = settings;
  WipeSettings(&settings);
  Fill();
  win::SetActiveWindow(window);
  FocusField(kOnlineServiceFirstId);
  win::BringWindowToTop(window);
}

void CloseOnlineServiceWindow() {
  if (window == nullptr) return;
  win::HWND closing = window;
  // Cleared before the rest, so a second call returns at once and a late answer from the account
  // list is ignored.
  window = nullptr;
  filling = true;
  // The password is also removed from the edit control itself before the window is destroyed.
  win::SetWindowText(win::GetDlgItem(closing, kOnlineServicePassword), "");
  filling = false;
  WipeSettings(&loaded);
  WipeSettings(&edited);
  DestroySetupWindow(closing);
}

win::HWND OnlineServiceWindowHandle() { return window; }

void OfferOnlineServiceSettings() {
  // Answer 1 posts the opening of the settings window, answer 3 opens the web page at once, and
  // any other answer does nothing.
  switch (ShowAlert(kOfferSettingsAlert, 2)) {
    case 1: PostOpenWindowOfKind(kOnlineServiceKind); break;
    case 3: OpenOnlineServiceWebPage(); break;
    default: break;
  }
}

void RegisterOnlineServiceProcedures() {
  // Connects the account list with this window: without it an account chosen there would not reach
  // TakeChosenAccount.
  RegisterSlotlessKindProc(kHandedRecordTable, kOnlineServiceKind, TakeChosenAccount);
}
