// The preferences window; see preferences_window.h.
#include "setup/preferences_window.h"

#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "services/spell_checker.h"
#include "setup/company_password_window.h"
#include "setup/default_fonts_window.h"
#include "setup/form_messages_window.h"
#include "setup/preference_changes.h"
#include "setup/users.h"
#include "setup/users_access_window.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/sysmetrics.h"

namespace {

constexpr const char* kPreferencesClass = "ZORVPreferencesClass";
constexpr std::int16_t kLabels = 2163;
constexpr std::int16_t kFirstItemLabels = 2170;
constexpr std::int16_t kAgingAlert = 2160;
constexpr std::int16_t kAgingChoices = 2168;
constexpr std::int16_t kSetupLabels = 2191;
constexpr std::int16_t kPeriodsRadioLabel = 18;
constexpr int kAgingTab = 3;
constexpr int kLockTab = 8;
constexpr int kCutoffItem = 9;
constexpr int kLockItem = 2;
constexpr int kRowTop = 52;
constexpr int kRowHeight = 26;
constexpr int kFieldLeft = 470;
constexpr int kSalesTab = 5;
constexpr int kFormMessagesButton = 126;
constexpr int kFormsFontButton = 123;
constexpr int kWindowsFontButton = 125;
constexpr int kSpellingOptionsButton = 127;
constexpr int kWindowsTab = 2;
constexpr int kCreditPasswordItem = 12;
constexpr int kCreditPasswordChoice = 56;
constexpr int kCreditPasswordButton = 43;
constexpr std::int16_t kCreditPasswordChoices = 2181;
constexpr std::int16_t kPrefCreditPassword = 1002;
constexpr std::int16_t kPrefAskCreditPassword = 1003;
constexpr int kSystemTab = 1;
constexpr int kTimeUnitItem = 9;
constexpr int kRoundTimeItem = 10;
constexpr std::int16_t kTimeUnitNames = 2166;
constexpr std::int16_t kRoundingModes = 2167;
constexpr std::int16_t kIncrementLabels = 2186;
constexpr int kRoundingModeWidth = 120;

win::HWND window = nullptr;
bool spellingOptionsOpen = false;
int rowOfItem[kPreferenceItems + 1] = {};
int currentTab = 1;
int startTab = 0;
bool restoringField = false;

win::HWND Item(int id) { return win::GetDlgItem(window, id); }

void AddControl(const char* cls, const char* text, win::DWORD style, int x, int y, int w, int h, int id) {
  win::HWND control = win::CreateWindow(cls, text, win::WS_CHILD | style, x, y, w, h, window,
                                        reinterpret_cast<win::HMENU>(static_cast<win::UINT_PTR>(id)), nullptr, nullptr);
  win::SetWindowPos(control, win::HWND_BOTTOM, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

int RowTop(int row) { return kRowTop + kRowHeight * row; }

void AddChoices(int id, std::int16_t list, std::int32_t count) {
  for (std::int16_t k = 1; k <= count; ++k) {
    win::SendMessage(Item(id), win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(GetIndString(list, k).c_str()));
  }
}

// Each time-billing field follows its item's check box in the Tab order.
void PlaceAfter(int id, int previous) {
  win::SetWindowPos(Item(id), Item(previous), 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

void AddTimeBillingFields() {
  const win::DWORD choice = win::WS_TABSTOP | win::WS_GROUP | win::CBS_DROPDOWNLIST;
  AddControl("combobox", "", choice, kFieldLeft, 0, 200, 240, kTimeUnitField);
  AddChoices(kTimeUnitField, kTimeUnitNames, CountIndStrings(kTimeUnitNames));
  AddControl("combobox", "", choice, kFieldLeft, 0, kRoundingModeWidth, 100, kRoundingModeField);
  AddChoices(kRoundingModeField, kRoundingModes, 3);
  AddControl("edit", "", win::WS_BORDER | win::WS_TABSTOP | win::WS_GROUP, 0, 0, 36, 22, kRoundingIncrementField);
  win::SendMessage(Item(kRoundingIncrementField), win::EM_LIMITTEXT, 3, 0);
  AddControl("static", GetIndString(kIncrementLabels, 1).c_str(), 0, 0, 0, 66, 18, kIncrementMinutesLabel);
  AddControl("static", GetIndString(kIncrementLabels, 2).c_str(), 0, 0, 0, 106, 18, kIncrementUnitLabel);
  PlaceAfter(kTimeUnitField, kFirstItemCheckBox + kTimeUnitItem - 1);
  PlaceAfter(kRoundingModeField, kFirstItemCheckBox + kRoundTimeItem - 1);
  PlaceAfter(kRoundingIncrementField, kRoundingModeField);
}

void Move(int id, int x, int y) {
  win::SetWindowPos(Item(id), nullptr, x, y, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);
}

// The fields beside an item follow its row.
void PlaceCompanionFields() {
  const int cutoff = RowTop(rowOfItem[kCutoffItem]);
  Move(1001, kFieldLeft, cutoff + 2);
  Move(kCutoffYearField, kFieldLeft + 134, cutoff);
  const int lock = RowTop(rowOfItem[kLockItem]);
  Move(1003, kFieldLeft, lock + 2);
  Move(kLockDateField, kFieldLeft + 40, lock + 22);
  const int credit = RowTop(rowOfItem[kCreditPasswordItem] + 1);
  Move(kCreditPasswordChoice, 40, credit);
  Move(kCreditPasswordButton, 330, credit);
  Move(kTimeUnitField, kFieldLeft, RowTop(rowOfItem[kTimeUnitItem]));
  const int rounding = RowTop(rowOfItem[kRoundTimeItem]);
  Move(kRoundingModeField, kFieldLeft, rounding);
  Move(kRoundingIncrementField, kFieldLeft + kRoundingModeWidth + 4, rounding);
  Move(kIncrementMinutesLabel, kFieldLeft + kRoundingModeWidth + 44, rounding + 4);
  Move(kIncrementUnitLabel, kFieldLeft + kRoundingModeWidth + 4, rounding + 4);
}

void Show(int id, bool shown) { win::ShowWindow(Item(id), shown ? win::SW_SHOW : win::SW_HIDE); }

std::string FieldText(int id) {
  char text[32] = {};
  win::GetWindowText(Item(id), text, sizeof text);
  return text;
}

void SetFieldText(int id, const std::string& text) {
  restoringField = true;
  win::SetWindowText(Item(id), text.c_str());
  restoringField = false;
}

int ParseWhole(const std::string& text, int fallback) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return fallback;
  return std::stoi(text);
}

void FillCompanionFields() {
  SetFieldText(kCutoffYearField, std::to_string(GetReportCutoffYear()));
  const std::int16_t periods[3] = {GetAgingPeriod1(), GetAgingPeriod2(), GetAgingPeriod3()};
  for (int k = 0; k < 3; ++k) SetFieldText(kAgingPeriodField + k, std::to_string(periods[k]));
  SetFieldText(kLockDateField, GetLockPeriodDate() == 0 ? "" : FormatDate(GetLockPeriodDate(), 0).c_str());
  SetFieldText(kRoundingIncrementField, std::to_string(GetUserSettingsShort(kUserRoundingIncrementOffset)));
}

// The time unit and the rounding of timed slips; while slips are billed in
// the unit, the unit is also the rounding increment.
void ShowTimeBillingFields() {
  const bool shown = currentTab == kSystemTab;
  const bool byUnit = GetPreferenceItemState(kSystemTab, kTimeUnitItem) != 0;
  Show(kTimeUnitField, shown);
  Show(kRoundingModeField, shown);
  Show(kRoundingIncrementField, shown && !byUnit);
  Show(kIncrementMinutesLabel, shown && !byUnit);
  Show(kIncrementUnitLabel, shown && byUnit);
  win::SendMessage(Item(kTimeUnitField), win::CB_SETCURSEL,
                   static_cast<win::WPARAM>(GetUserSettingsShort(kUserTimeUnitOffset)), 0);
  win::SendMessage(Item(kRoundingModeField), win::CB_SETCURSEL,
                   static_cast<win::WPARAM>(GetUserSettingsShort(kUserRoundingModeOffset)), 0);
}

void DrawPage() {
  int row = 0;
  for (int item = 1; item <= kPreferenceItems; ++item) {
    const int id = kFirstItemCheckBox + item - 1;
    const bool shown = FindPreferenceOption(currentTab, item) != nullptr &&
                       !GetIndString(kFirstItemLabels + currentTab, item).IsEmpty();
    win::SetWindowText(Item(id), GetIndString(kFirstItemLabels + currentTab, item).c_str());
    win::SendMessage(Item(id), win::BM_SETCHECK, GetPreferenceItemState(currentTab, item), 0);
    if (shown) {
      rowOfItem[item] = row;
      win::SetWindowPos(Item(id), nullptr, 16, RowTop(row++), 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);
    }
    Show(id, shown);
  }
  PlaceCompanionFields();
  for (int tab = 1; tab <= kPreferenceTabs; ++tab) {
    win::SendMessage(Item(kFirstTabButton + tab - 1), win::BM_SETCHECK, tab == currentTab, 0);
  }
  const bool aging = currentTab == kAgingTab;
  Show(kCutoffYearField, aging);
  win::EnableWindow(Item(kCutoffYearField), GetPreferenceItemState(kAgingTab, kCutoffItem) != 0);
  const bool periods = GetAgingOptionA() != 0;
  for (int k = 0; k < 3; ++k) Show(kAgingPeriodField + k, aging && periods);
  Show(1001, aging);
  Show(1002, aging && periods);
  Show(kAgingPeriodsRadio, aging);
  Show(kAgingChoiceRadio, aging);
  Show(kAgingChoiceField, aging && !periods);
  win::SendMessage(Item(kAgingPeriodsRadio), win::BM_SETCHECK, periods ? 1 : 0, 0);
  win::SendMessage(Item(kAgingChoiceRadio), win::BM_SETCHECK, periods ? 0 : 1, 0);
  win::SendMessage(Item(kAgingChoiceField), win::CB_SETCURSEL, static_cast<win::WPARAM>(GetAgingOptionB()), 0);
  Show(kLockDateField, currentTab == kLockTab);
  win::EnableWindow(Item(kLockDateField), GetPreferenceItemState(kLockTab, kLockItem) != 0);
  Show(1003, currentTab == kLockTab);
  Show(kUsersButton, currentTab == kLockTab);
  Show(kFormMessagesButton, currentTab == kAgingTab);
  Show(kFormsFontButton, currentTab == kAgingTab);
  Show(kWindowsFontButton, currentTab == kWindowsTab);
  Show(kSpellingOptionsButton, currentTab == kWindowsTab);
  const bool credit = currentTab == kSalesTab && FindPreferenceOption(kSalesTab, kCreditPasswordItem) != nullptr;
  const bool creditOn = GetPreferenceFlag(kPrefCreditPassword) != 0;
  const bool asking = GetPreferenceFlag(kPrefAskCreditPassword) != 0;
  Show(kCreditPasswordChoice, credit);
  Show(kCreditPasswordButton, credit);
  win::EnableWindow(Item(kCreditPasswordChoice), creditOn);
  win::EnableWindow(Item(kCreditPasswordButton), creditOn && asking);
  win::SendMessage(Item(kCreditPasswordChoice), win::CB_SETCURSEL, asking ? 1 : 0, 0);
  win::EnableWindow(Item(kUsersButton), IsSignedOnAdministrator());
  ShowTimeBillingFields();
  FillCompanionFields();
  win::InvalidateRect(window, nullptr, 1);
}

// Whether the aging periods may be left as they are: asked only when they
// do not ascend; the first answer keeps the user on tab 3.
bool AgingPeriodsAccepted() {
  if (currentTab != kAgingTab || AgingPeriodsAscending()) return true;
  if (ShowAlert(kAgingAlert, 0) != 1) return true;
  win::SetFocus(Item(kAgingPeriodField));
  ProgramFailureFlag = 1;
  return false;
}

void CheckBoxClicked(int id) {
  const int item = id - kFirstItemCheckBox + 1;
  const std::int32_t was = win::SendMessage(Item(id), win::BM_GETCHECK, 0, 0) != 0 ? 1 : 0;
  if (ApplyPreferenceChange(currentTab, item, 1 - was) == 0) {
    win::SendMessage(Item(id), win::BM_SETCHECK, was, 0);
    return;
  }
  DrawPage();
  // A switch that showed its progress in a window of its own gives the
  // keyboard back here.
  if (win::GetActiveWindow() != window) {
    win::SetActiveWindow(window);
    win::SetFocus(Item(id));
  }
  if (currentTab == kLockTab && item == kLockItem && was == 0) win::SetFocus(Item(kLockDateField));
  if (currentTab == kAgingTab && item == kCutoffItem && was == 0) win::SetFocus(Item(kCutoffYearField));
  if (currentTab == kSystemTab && item == kTimeUnitItem && was == 1) win::SetFocus(Item(kRoundingIncrementField));
}

// A unit or a rounding mode chosen is stored and switches its option on.
void TimeBillingChoiceMade(int id) {
  const auto choice = win::SendMessage(Item(id), win::CB_GETCURSEL, 0, 0);
  if (choice < 0) return;
  const bool unit = id == kTimeUnitField;
  const auto value = static_cast<std::int16_t>(choice);
  if (!(unit ? SetUserTimeUnit(value) : SetUserRoundingMode(value))) return;
  ApplyPreferenceChange(kSystemTab, unit ? kTimeUnitItem : kRoundTimeItem, 1);
  ProgramFailureFlag = 0;
  DrawPage();
}

// A companion field lost the focus: its text is stored, or refused and the
// focus goes back to it.
void FieldLeft(int id) {
  if (restoringField || window == nullptr) return;
  bool stored = true;
  if (id == kLockDateField) {
    sys::CString text = FieldText(id).c_str();
    const std::int32_t old = GetLockPeriodDate();
    if (old != 0 && FieldText(id) == FormatDate(old, 0).c_str()) return;
    stored = ParseDate(text, 0) != 0 && ChangeLockDate(ParsedDayNumber);
  } else if (id == kCutoffYearField) {
    const int year = ParseWhole(FieldText(id), 0);
    stored = year == GetReportCutoffYear() || SetReportCutoffYear(year);
  } else if (id >= kAgingPeriodField && id < kAgingPeriodField + 3) {
    const int days = ParseWhole(FieldText(id), -1);
    stored = days >= 0 && days <= 999 && SetAgingPeriod(id - kAgingPeriodField + 1, static_cast<std::int16_t>(days));
  } else if (id == kRoundingIncrementField) {
    const int minutes = ParseWhole(FieldText(id), -1);
    stored = minutes >= 0 && minutes <= 999 && SetUserRoundingIncrement(static_cast<std::int16_t>(minutes));
  }
  if (!stored) {
    ProgramFailureFlag = 0;
    FillCompanionFields();
    win::SetFocus(Item(id));
  }
}

// The credit-limit password choice: asking opens the company password
// window to set one; not asking forgets the stored password.
// The spelling options for this window; a second click while they are
// open does nothing.
void ShowSpellingOptions() {
  if (spellingOptionsOpen) return;
  spellingOptionsOpen = true;
  SpellChecker checker;
  checker.SetOwner(window);
  if (checker.IsReady()) {
    checker.OptionsDialog();
  } else {
    ShowSpellCheckerMissing();
  }
  spellingOptionsOpen = false;
}

void CreditPasswordChosen() {
  const std::int32_t ask = win::SendMessage(Item(kCreditPasswordChoice), win::CB_GETCURSEL, 0, 0) == 1 ? 1 : 0;
  if (ask == GetPreferenceFlag(kPrefAskCreditPassword) || !BeginUpdate()) return;
  SetPreferenceFlag(kPrefAskCreditPassword, ask);
  SetPreferenceFlag(kPrefCreditPassword, 1);
  if (ask == 0) CompareCompanyText(kCompanyPasswordText, 1006, "");
  EndUpdate();
  DrawPage();
  if (ask != 0) OpenCompanyPasswordWindow(0);
}

// The aging rule: the three periods (their first field is edited next) or
// the fixed choice.
void AgingRuleChosen(bool periods) {
  if (periods == (GetAgingOptionA() != 0)) return;
  SetAgingOptionA(periods ? 1 : 0);
  ProgramFailureFlag = 0;
  DrawPage();
  win::SetFocus(Item(periods ? kAgingPeriodField : kAgingChoiceField));
}

void Command(int id, int notice) {
  if (id == kAgingPeriodsRadio || id == kAgingChoiceRadio) {
    AgingRuleChosen(id == kAgingPeriodsRadio);
  } else if (id == kAgingChoiceField) {
    const auto choice = win::SendMessage(Item(id), win::CB_GETCURSEL, 0, 0);
    if (notice == win::CBN_SELCHANGE && choice >= 0) SetAgingOptionB(static_cast<std::int16_t>(choice));
    ProgramFailureFlag = 0;
  } else if (id >= kFirstTabButton && id < kFirstTabButton + kPreferenceTabs) {
    SwitchPreferencesTab(id - kFirstTabButton + 1);
  } else if (id >= kFirstItemCheckBox && id < kFirstItemCheckBox + kPreferenceItems) {
    CheckBoxClicked(id);
  } else if (id == kTimeUnitField || id == kRoundingModeField) {
    if (notice == win::CBN_SELCHANGE) TimeBillingChoiceMade(id);
  } else if (id == kCreditPasswordChoice) {
    if (notice == win::CBN_SELCHANGE) CreditPasswordChosen();
  } else if (id == kCreditPasswordButton) {
    OpenCompanyPasswordWindow(1);
  } else if (id == kFormMessagesButton) {
    OpenFormMessagesWindow(0);
  } else if (id == kFormsFontButton) {
    EditDefaultFont(window, kFormsFont, kScreenAndPrinterFonts);
  } else if (id == kWindowsFontButton) {
    EditDefaultFont(window, kWindowsFont, kScreenFonts);
  } else if (id == kSpellingOptionsButton) {
    ShowSpellingOptions();
  } else if (id == kUsersButton) {
    if (IsSignedOnAdministrator()) OpenUsersAccessWindow(0);
  } else if (id == kPreferencesCloseButton || id == win::IDCANCEL) {
    ClosePreferencesWindow();
  } else if (notice == win::EN_KILLFOCUS) {
    FieldLeft(id);
  }
}

win::LRESULT PreferencesProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    Command(win::LOWORD(wParam), win::HIWORD(wParam));
    return 0;
  }
  if (message == win::WM_CLOSE) {
    ClosePreferencesWindow();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void BuildWindow() {
  win::WNDCLASS cls{0,       PreferencesProc, 0, 0, nullptr, nullptr, nullptr,
                    win::GetSysColorBrush(win::COLOR_BTNFACE), nullptr, kPreferencesClass};
  win::RegisterClass(&cls);  // fails harmlessly once registered
  window = win::CreateWindow(kPreferencesClass, GetIndString(kLabels, 1).c_str(),
                             win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_VISIBLE, 90, 70, 700, 440,
                             FrameWindow, nullptr, nullptr, nullptr);
  if (window == nullptr) return;
  for (int tab = 1; tab <= kPreferenceTabs; ++tab) {
    const win::DWORD group = tab == 1 ? win::WS_GROUP | win::WS_TABSTOP : 0;
    AddControl("button", GetIndString(kPreferenceTexts, tab).c_str(), win::WS_VISIBLE | win::BS_RADIOBUTTON | group,
               12 + 84 * (tab - 1), 12, 82, 24, kFirstTabButton + tab - 1);
  }
  for (int item = 1; item <= kPreferenceItems; ++item) {
    const win::DWORD group = item == 1 ? win::WS_GROUP : 0;
    AddControl("button", "", win::WS_TABSTOP | win::BS_CHECKBOX | group, 16, kRowTop + kRowHeight * (item - 1), 440, 22,
               kFirstItemCheckBox + item - 1);
  }
  AddTimeBillingFields();
  const win::DWORD field = win::WS_BORDER | win::WS_TABSTOP | win::WS_GROUP;
  const int cutoffRow = kRowTop + kRowHeight * (kCutoffItem - 1);
  AddControl("static", GetIndString(kLabels, 3).c_str(), 0, kFieldLeft, cutoffRow + 2, 130, 18, 1001);
  AddControl("edit", "", field, kFieldLeft + 134, cutoffRow, 60, 22, kCutoffYearField);
  const int agingRow = kRowTop + kRowHeight * 10;
  AddControl("button", GetIndString(kSetupLabels, kPeriodsRadioLabel).c_str(),
             win::WS_TABSTOP | win::WS_GROUP | win::BS_RADIOBUTTON, 16, agingRow - 2 * kRowHeight, 300, 22,
             kAgingPeriodsRadio);
  AddControl("button", GetIndString(kSetupLabels, kPeriodsRadioLabel + 1).c_str(), win::BS_RADIOBUTTON, 16,
             agingRow - kRowHeight, 300, 22, kAgingChoiceRadio);
  AddControl("static", GetIndString(kLabels, 4).c_str(), 0, 16, agingRow + 2, 200, 18, 1002);
  for (int k = 0; k < 3; ++k) AddControl("edit", "", field, 220 + 70 * k, agingRow, 60, 22, kAgingPeriodField + k);
  AddControl("combobox", "", win::WS_TABSTOP | win::WS_GROUP | win::CBS_DROPDOWNLIST, 40, agingRow, 300, 120,
             kAgingChoiceField);
  AddChoices(kAgingChoiceField, kAgingChoices, 2);
  const int lockRow = kRowTop + kRowHeight * (kLockItem - 1);
  AddControl("static", GetIndString(kLabels, 2).c_str(), 0, kFieldLeft, lockRow + 2, 200, 18, 1003);
  AddControl("edit", "", field, kFieldLeft + 40, lockRow + 22, 110, 22, kLockDateField);
  const int creditRow = kRowTop + kRowHeight * (kCreditPasswordItem - 1) + kRowHeight;
  AddControl("combobox", "", win::WS_TABSTOP | win::WS_GROUP | win::CBS_DROPDOWNLIST, 40, creditRow, 280, 120,
             kCreditPasswordChoice);
  AddChoices(kCreditPasswordChoice, kCreditPasswordChoices, 2);
  AddControl("button", GetIndString(kLabels, 7).c_str(), win::WS_TABSTOP | win::WS_GROUP, 330, creditRow, 110, 24,
             kCreditPasswordButton);
  AddControl("button", GetIndString(kLabels, 5).c_str(), win::WS_TABSTOP | win::WS_GROUP, 16, 368, 150, 26,
             kUsersButton);
  AddControl("button", GetIndString(kLabels, 8).c_str(), win::WS_TABSTOP | win::WS_GROUP, 16, 368, 150, 26,
             kFormMessagesButton);
  AddControl("button", GetIndString(kLabels, 9).c_str(), win::WS_TABSTOP | win::WS_GROUP, 176, 368, 150, 26,
             kFormsFontButton);
  AddControl("button", GetIndString(kLabels, 10).c_str(), win::WS_TABSTOP | win::WS_GROUP, 16, 368, 150, 26,
             kWindowsFontButton);
  AddControl("button", GetIndString(kLabels, 11).c_str(), win::WS_TABSTOP | win::WS_GROUP, 176, 368, 150, 26,
             kSpellingOptionsButton);
  AddControl("button", GetIndString(kLabels, 6).c_str(), win::WS_VISIBLE | win::WS_TABSTOP | win::WS_GROUP, 590, 368,
             86, 26, kPreferencesCloseButton);
  for (int k = 0; k < 3; ++k) win::SendMessage(Item(kAgingPeriodField + k), win::EM_LIMITTEXT, 3, 0);
  win::SendMessage(Item(kCutoffYearField), win::EM_LIMITTEXT, 4, 0);
}

}  // namespace

void SetPreferencesStartTab(int tab) { startTab = tab >= 1 && tab <= kPreferenceTabs ? tab : 0; }

void OpenPreferencesWindow(std::int32_t) {
  if (window == nullptr) {
    BuildWindow();
    if (window == nullptr) {
      startTab = 0;
      return;
    }
  }
  if (startTab != 0 && startTab != currentTab) currentTab = startTab;
  startTab = 0;
  DrawPage();
  win::SetActiveWindow(window);
  win::SetFocus(Item(kFirstItemCheckBox));
  win::BringWindowToTop(window);
  win::UpdateWindow(window);
}

bool ClosePreferencesWindow() {
  if (window == nullptr) return true;
  const int focused = win::GetDlgCtrlID(win::GetFocus());
  if ((focused >= kAgingPeriodField && focused <= kLockDateField) || focused == kRoundingIncrementField) {
    FieldLeft(focused);
  }
  if (!AgingPeriodsAccepted()) return false;
  win::HWND closing = window;
  window = nullptr;
  win::DestroyWindow(closing);
  ReturnToFrame();
  return true;
}

win::HWND PreferencesWindowHandle() { return window; }

int CurrentPreferencesTab() { return currentTab; }

bool SwitchPreferencesTab(int tab) {
  if (window == nullptr || tab < 1 || tab > kPreferenceTabs) return false;
  if (tab != currentTab && !AgingPeriodsAccepted()) {
    DrawPage();
    return false;
  }
  currentTab = tab;
  DrawPage();
  return true;
}
