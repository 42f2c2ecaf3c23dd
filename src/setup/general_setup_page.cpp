// The general set-up page; see general_setup_page.h.
#include "setup/general_setup_page.h"

#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "objects/multi_currency.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"
#include "objects/window_kinds.h"
#include "setup/accounts_setup_page.h"
#include "setup/linked_accounts_window.h"
#include "setup/opening_balances_window.h"
#include "setup/preference_changes.h"
#include "setup/preferences_window.h"
#include "setup/setup_windows.h"
#include "setup/step_pages.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

namespace {

// Runs the set-up window as a sequence of steps that share one set of controls. BuildWindow
// creates the controls once, GoToGeneralStep shows those the chosen step needs, and Command passes
// their messages to handlers that store a change at once. The kOptions table ties a step and box
// to its caption and to the place that keeps its value, so drawing and storing read the same row.
// A non-null window means the page is open, and steps.current tells a box click which step it
// belongs to. The handlers clear ProgramFailureFlag once a change is done or refused, so it does
// not carry over into the next action.
constexpr const char* kGeneralSetupClass = "ZORVGeneralSetupClass";
constexpr std::int16_t kStepTexts = 1800;
constexpr std::int16_t kFirstStepText = 9;
constexpr std::int16_t kLabels = 2191;
constexpr std::int16_t kAgingChoices = 2168;
constexpr std::int16_t kOwnProductAlert = 629;
constexpr int kDescriptionId = 40;
constexpr int kPeriodLabel = 129;  // 129 to 131
constexpr int kBoxes = 6;
constexpr int kAgingStep = 5;
constexpr int kLastStep = kGeneralSteps - 1;
constexpr int kRowTop = 100;
constexpr int kRowHeight = 28;
// Byte offset of a 16-bit field in the user settings record. Readers ask for a record of at least
// 522 + 2 = 524 bytes before touching it.
constexpr int kStartupKindOffset = 522;
constexpr std::int32_t kFieldStartupKind = 681;
constexpr std::int32_t kCommandCentreKind = 0;
constexpr std::int32_t kSetupAssistantKind = 72;

// Where a box's value lives. BoxState and StoreGeneralOption both switch on this and treat a kind
// without its own case as a preference, so a new kind needs a case in both.
enum class Option { kPreference, kMultiCurrency, kStartup };

// Steps count from 0 but boxes from 1. The tab and prefItem fields are read only for kPreference
// rows; the other kinds leave them 0.
struct GeneralOption {
  int step;
  int box;
  std::int16_t list;
  std::int16_t item;
  Option kind;
  int tab;  // the preferences window's tab and item that keep the option
  int prefItem;
};

// The second row, for example, puts item 8 of list 2172 beside control 104 on step 1 and keeps it
// as item 8 of preferences tab 2. Steps 0, 5 and 7 have no rows and so show no boxes. A step and
// box pair must stay unique, because FindOption stops at the first match.
constexpr GeneralOption kOptions[] = {
    {1, 2, 2172, 7, Option::kPreference, 2, 7},    {1, 4, 2172, 8, Option::kPreference, 2, 8},
    {1, 6, 2172, 9, Option::kPreference, 2, 9},    {2, 1, 2172, 4, Option::kPreference, 2, 4},
    {2, 2, 2172, 5, Option::kPreference, 2, 5},    {2, 4, 2172, 6, Option::kPreference, 2, 6},
    {3, 1, 2171, 5, Option::kMultiCurrency, 0, 0}, {4, 2, 2174, 1, Option::kPreference, 4, 1},
    {4, 3, 2174, 2, Option::kPreference, 4, 2},    {4, 4, 2175, 7, Option::kPreference, 5, 7},
    {4, 5, 2176, 5, Option::kPreference, 6, 5},    {6, 1, 2171, 6, Option::kPreference, 1, 6},
    {6, 4, 2172, 1, Option::kStartup, 0, 0},
};

// Null while the page is closed; Item looks controls up in it.
win::HWND window = nullptr;
StepList steps;
// True while SetText replaces a field's text, so that Command does not take a notification sent
// meanwhile for the user leaving the field.
bool filling = false;

win::HWND Item(int id) { return win::GetDlgItem(window, id); }

// Check box n (1 to 6) of the steps is control kGeneralFirstBox + n - 1.
int BoxOfControl(int id) { return id - kGeneralFirstBox + 1; }

// Null means the step has no such box, which is how LayoutCheckBoxes knows to hide the control.
// The pointer leads into the constant table and stays valid.
const GeneralOption* FindOption(int step, int box) {
  for (const GeneralOption& o : kOptions) {
    if (o.step == step && o.box == box) return &o;
  }
  return nullptr;
}

// Reads the stored value rather than the control. A startup window of any non-zero kind shows as
// ticked, not just kStartupToDoKind.
bool BoxState(const GeneralOption& o) {
  switch (o.kind) {
    case Option::kMultiCurrency: return IsMultiCurrencyEnabled();
    case Option::kStartup: return GetStartupWindowKind() != 0;
    default: return GetPreferenceItemState(o.tab, o.prefItem) != 0;
  }
}

// A hidden control is disabled as well, so it takes no mouse or keyboard input on steps where it
// does not belong.
void Show(int id, bool shown) {
  win::ShowWindow(Item(id), shown ? win::SW_SHOW : win::SW_HIDE);
  win::EnableWindow(Item(id), shown ? 1 : 0);
}

void SetText(int id, const char* text) {
  filling = true;
  win::SetWindowText(Item(id), text);
  filling = false;
}

// Runs for each step shown, not just the aging step: elsewhere it hides these controls. The values
// come from the stored settings, so calling it after a refused change also puts the old values
// back on screen.
void ShowAgingFields(int step) {
  const bool aging = step == kAgingStep;
  const bool periods = GetAgingOptionA() != 0;
  Show(kGeneralPeriodsRadio, aging);
  Show(kGeneralChoiceRadio, aging);
  // The radio buttons are not automatic, so both marks are set here, one the opposite of the
  // other.
  win::SendMessage(Item(kGeneralPeriodsRadio), win::BM_SETCHECK, periods ? 1 : 0, 0);
  win::SendMessage(Item(kGeneralChoiceRadio), win::BM_SETCHECK, periods ? 0 : 1, 0);
  const std::int16_t days[3] = {GetAgingPeriod1(), GetAgingPeriod2(), GetAgingPeriod3()};
  for (int k = 0; k < 3; ++k) {
    Show(kGeneralFirstPeriod + k, aging && periods);
    Show(kPeriodLabel + k, aging && periods);
    SetText(kGeneralFirstPeriod + k, std::to_string(days[k]).c_str());
  }
  // The list box stands in the same place as the first period field, so the two are shown under
  // opposite conditions. Option B is the zero-based index of the choice.
  Show(kGeneralAgingChoice, aging && !periods);
  win::SendMessage(Item(kGeneralAgingChoice), win::CB_SETCURSEL, static_cast<win::WPARAM>(GetAgingOptionB()), 0);
}

// The step's boxes one under the other, without gaps.
void LayoutCheckBoxes(int step) {
  int row = 0;
  for (int id = kGeneralFirstBox; id < kGeneralFirstBox + kBoxes; ++id) {
    const GeneralOption* o = FindOption(step, BoxOfControl(id));
    Show(id, o != nullptr);
    if (o == nullptr) continue;
    // The row advances only for a shown box: step 1 has boxes 2, 4 and 6, which land at tops 100,
    // 128 and 156. SWP_NOSIZE makes the zero width and height ignored.
    win::SetWindowPos(Item(id), nullptr, kStepContentLeft, kRowTop + kRowHeight * row++, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOZORDER);
    win::SetWindowText(Item(id), GetIndString(o->list, o->item).c_str());
    win::SendMessage(Item(id), win::BM_SETCHECK, BoxState(*o) ? 1 : 0, 0);
  }
}

void ShowStepControls(int step) {
  win::EnableWindow(Item(kGeneralNext), step < kLastStep ? 1 : 0);
  win::EnableWindow(Item(kGeneralBack), step > 0 ? 1 : 0);
  const int defaultButton = step < kLastStep ? kGeneralNext : kGeneralClose;
  // Both buttons are restyled, so the one that was the default before loses its heavy border. The
  // final 1 asks for a redraw.
  for (int id : {kGeneralNext, kGeneralClose}) {
    win::SendMessage(Item(id), win::BM_SETSTYLE, id == defaultButton ? win::BS_DEFPUSHBUTTON : win::BS_PUSHBUTTON, 1);
  }
  // Step 0 takes item 9 and step 7 takes item 16.
  win::SetWindowText(Item(kDescriptionId), GetIndString(kStepTexts, static_cast<std::int16_t>(kFirstStepText + step)).c_str());
}

// Every other window closes before multiple currencies switch, the last
// opened first; false when one of them stays open.
bool CloseOtherWindows() {
  for (std::int32_t n = WindowCount - 1; n >= 0; --n) {
    const AppWindowSlot& slot = AppWindows[n];
    // Empty slots are passed over, and three kinds stay open: 0, 72 and this page itself.
    if (slot.hwnd == nullptr || slot.kind == kCommandCentreKind || slot.kind == kSetupAssistantKind ||
        slot.kind == kGeneralSetupKind) {
      continue;
    }
    CloseAppWindow(slot.hwnd);
    // A refusal to close is read from the failure flag, so the flag has to be clear on entry;
    // otherwise the loop would give up after the first window it closes.
    if (ProgramFailureFlag != 0) return false;
  }
  // These have close functions of their own. The first one to refuse ends the chain, and those
  // after it are left open.
  return CloseLinkedAccountsWindow() && CloseOpeningBalancesWindow() && CloseAccountsSetupPage() && ClosePreferencesWindow();
}

// Multiple currencies: the question and the closing of the other windows
// come first, then the switch runs in its own update under exclusive
// access; a cancelled or refused switch changes nothing.
bool SwitchMultiCurrency(bool on) {
  // Asking for the present state succeeds without a question and without closing anything.
  if (on == IsMultiCurrencyEnabled()) return true;
  // The question comes only when switching on, and answer 1 is the one that cancels.
  if (on && AlertKind3(kOwnProductAlert) == 1) return false;
  if (!CloseOtherWindows()) return false;
  return SetMultiCurrencyEnabled(on);
}

// The redraw takes the radio marks from the stored option, so a refused change shows the old
// choice again.
void ChooseAging(bool periods) {
  SetAgingOptionA(periods ? 1 : 0);
  ProgramFailureFlag = 0;
  ShowAgingFields(kAgingStep);
}

// Stores a period when its field loses the focus. Text that is not a usable number is dropped, and
// the redraw at the end restores the stored value.
void PeriodLeft(int id) {
  char text[8] = {};
  win::GetWindowText(Item(id), text, sizeof text);
  const std::string typed = text;
  // Controls 29 to 31 become periods 1 to 3.
  const int n = id - kGeneralFirstPeriod + 1;
  const std::int16_t stored = n == 1 ? GetAgingPeriod1() : n == 2 ? GetAgingPeriod2() : GetAgingPeriod3();
  // One to three digits pass, so "030" counts as 30, while an empty field or "3a" fails. The
  // length limit keeps the number at 999 or less, which std::stoi and the 16-bit cast both hold.
  const bool digits = !typed.empty() && typed.size() <= 3 && typed.find_first_not_of("0123456789") == std::string::npos;
  // An unchanged number is not stored, so moving through the fields causes no update.
  if (digits && std::stoi(typed) != stored) SetAgingPeriod(n, static_cast<std::int16_t>(std::stoi(typed)));
  ProgramFailureFlag = 0;
  ShowAgingFields(kAgingStep);
}

void BoxClicked(int id) {
  // BS_CHECKBOX does not toggle by itself: the control still shows the old state when the click
  // arrives, so the wanted state is its opposite. The mark moves below only if the option was
  // stored.
  const bool wanted = win::SendMessage(Item(id), win::BM_GETCHECK, 0, 0) == 0;
  if (StoreGeneralOption(steps.current, BoxOfControl(id), wanted)) {
    win::SendMessage(Item(id), win::BM_SETCHECK, wanted ? 1 : 0, 0);
  }
  ProgramFailureFlag = 0;
}

void Command(int id, int notice) {
  if (id >= kGeneralFirstBox && id < kGeneralFirstBox + kBoxes) {
    BoxClicked(id);
  } else if (id == kGeneralPeriodsRadio || id == kGeneralChoiceRadio) {
    ChooseAging(id == kGeneralPeriodsRadio);
  } else if (id >= kGeneralFirstPeriod && id < kGeneralFirstPeriod + 3) {
    if (notice == win::EN_KILLFOCUS && !filling) PeriodLeft(id);
  } else if (id == kGeneralAgingChoice) {
    if (notice == win::CBN_SELCHANGE) {
      // CB_GETCURSEL gives -1 when nothing is selected, which the next test leaves unstored.
      const auto choice = static_cast<std::int16_t>(win::SendMessage(Item(id), win::CB_GETCURSEL, 0, 0));
      if (choice >= 0) SetAgingOptionB(choice);
      ProgramFailureFlag = 0;
    }
  } else if (id == kGeneralNext || id == win::IDOK) {
    // Return acts like Next, and on the last step it closes the page.
    if (steps.current < kLastStep) GoToGeneralStep(steps.current + 1);
    else CloseGeneralSetupPage();
  } else if (id == kGeneralBack) {
    if (steps.current > 0) GoToGeneralStep(steps.current - 1);
  } else if (id == kGeneralClose || id == win::IDCANCEL) {
    CloseGeneralSetupPage();
  }
}

win::LRESULT GeneralSetupProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  switch (message) {
    case win::WM_COMMAND: Command(win::LOWORD(wParam), win::HIWORD(wParam)); return 0;
    case win::WM_PAINT: StepList_Paint(steps, hwnd); return 0;
    case win::WM_LBUTTONDOWN: {
      // The casts to short keep the sign of the mouse position: LOWORD is unsigned and would turn
      // -5 into 65531.
      const int step = StepList_StepAt(steps, static_cast<short>(win::LOWORD(lParam)), static_cast<short>(win::HIWORD(lParam)));
      if (step >= 0) GoToGeneralStep(step);
      return 0;
    }
    case win::WM_CLOSE: CloseGeneralSetupPage(); return 0;
    default: return win::DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// Only the description and the three buttons start out visible. The rest wait for GoToGeneralStep,
// so the page must not be shown without entering a step.
void BuildWindow() {
  window = CreateSetupWindow(kGeneralSetupKind, kGeneralSetupClass, GeneralSetupProc, 640, 420);
  if (window == nullptr) return;
  const int left = kStepContentLeft;
  AddSetupControl(window, "static", "", win::WS_VISIBLE, left, 20, 420, 70, kDescriptionId);
  for (int id = kGeneralFirstBox; id < kGeneralFirstBox + kBoxes; ++id) {
    AddSetupControl(window, "button", "", win::WS_TABSTOP | win::BS_CHECKBOX, left, kRowTop + kRowHeight * (id - kGeneralFirstBox),
                    420, 22, id);
  }
  AddSetupControl(window, "button", GetIndString(kLabels, 18).c_str(), win::WS_TABSTOP | win::WS_GROUP | win::BS_RADIOBUTTON,
                  left, kRowTop, 300, 22, kGeneralPeriodsRadio);
  AddSetupControl(window, "button", GetIndString(kLabels, 19).c_str(), win::BS_RADIOBUTTON, left, kRowTop + kRowHeight, 300, 22,
                  kGeneralChoiceRadio);
  for (int k = 0; k < 3; ++k) {
    // Rows 3 to 5, at tops 184, 212 and 240, leave the space above to the two radio buttons.
    const int top = kRowTop + kRowHeight * (3 + k);
    AddSetupControl(window, "static", GetIndString(kLabels, static_cast<std::int16_t>(14 + k)).c_str(), 0, left + 20, top + 3,
                    170, 18, kPeriodLabel + k);
    win::HWND field = AddSetupControl(window, "edit", "", win::WS_BORDER | win::WS_TABSTOP | win::WS_GROUP, left + 200, top, 60,
                                      22, kGeneralFirstPeriod + k);
    win::SendMessage(field, win::EM_LIMITTEXT, 3, 0);
  }
  win::HWND choice = AddSetupControl(window, "combobox", "", win::WS_TABSTOP | win::WS_GROUP | win::CBS_DROPDOWNLIST, left + 20,
                                     kRowTop + kRowHeight * 3, 300, 120, kGeneralAgingChoice);
  // Items 1 and 2 become list indexes 0 and 1, the values kept as option B. Changing their order
  // would change the meaning of stored settings.
  for (std::int16_t k = 1; k <= 2; ++k) {
    win::SendMessage(choice, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(GetIndString(kAgingChoices, k).c_str()));
  }
  const int buttonTop = 350;
  AddSetupControl(window, "button", GetIndString(kLabels, 6).c_str(), win::WS_VISIBLE | win::WS_TABSTOP | win::WS_GROUP, 330,
                  buttonTop, 86, 26, kGeneralBack);
  AddSetupControl(window, "button", GetIndString(kLabels, 5).c_str(), win::WS_VISIBLE | win::WS_TABSTOP | win::WS_GROUP, 426,
                  buttonTop, 86, 26, kGeneralNext);
  AddSetupControl(window, "button", GetIndString(kLabels, 7).c_str(), win::WS_VISIBLE | win::WS_TABSTOP | win::WS_GROUP, 522,
                  buttonTop, 86, 26, kGeneralClose);
}

}  // namespace

sys::CString GeneralCheckBoxText(int step, int box) {
  const GeneralOption* o = FindOption(step, box);
  return o != nullptr ? GetIndString(o->list, o->item) : sys::CString();
}

bool StoreGeneralOption(int step, int box, bool ticked) {
  const GeneralOption* o = FindOption(step, box);
  if (o == nullptr) return false;
  switch (o->kind) {
    case Option::kMultiCurrency: return SwitchMultiCurrency(ticked);
    case Option::kStartup: return SetStartupWindowKind(ticked ? kStartupToDoKind : 0);
    default: return ApplyPreferenceChange(o->tab, o->prefItem, ticked ? 1 : 0) != 0;
  }
}

void GoToGeneralStep(int step) {
  if (window == nullptr || step < 0 || step > kLastStep) return;
  // Taking the focus away first makes a period field in edit send EN_KILLFOCUS, so its number is
  // stored now. PeriodLeft also shows the aging fields again, so this has to come before
  // ShowAgingFields hides them for the new step.
  win::SetFocus(nullptr);
  ProgramFailureFlag = 0;
  ShowAgingFields(step);
  ShowStepControls(step);
  LayoutCheckBoxes(step);
  StepList_Enter(steps, window, step);
  // The focus goes to the lowest-numbered box the step has, such as control 102 on step 1.
  for (int id = kGeneralFirstBox; id < kGeneralFirstBox + kBoxes; ++id) {
    if (FindOption(step, BoxOfControl(id)) != nullptr) {
      win::SetFocus(Item(id));
      return;
    }
  }
  if (step == kAgingStep) {
    // Picks whichever of the two aging inputs is on screen, since the other is hidden and
    // disabled.
    win::SetFocus(Item(GetAgingOptionA() != 0 ? kGeneralFirstPeriod : kGeneralAgingChoice));
    return;
  }
  win::SetFocus(Item(step < kLastStep ? kGeneralNext : kGeneralClose));
}

void OpenGeneralSetupPage(std::int32_t) {
  if (window != nullptr) {
    win::SetActiveWindow(window);
    win::BringWindowToTop(window);
    return;
  }
  // A restriction on kind 10 bars this page just as one on its own kind does.
  if (IsWindowKindRestricted(10, true) || IsWindowKindRestricted(kGeneralSetupKind, true)) {
    ProgramFailureFlag = 1;
    return;
  }
  BuildWindow();
  if (window == nullptr) return;
  // The list is reset before the first step is entered, because GoToGeneralStep passes it on to
  // StepList_Enter.
  StepList_Reset(steps, kStepTexts, kGeneralSteps);
  win::SetActiveWindow(window);
  GoToGeneralStep(0);
  win::BringWindowToTop(window);
}

void CloseGeneralSetupPage() {
  if (window == nullptr) return;
  win::HWND closing = window;
  // Cleared before the window is destroyed, so a second close call arriving meanwhile returns at
  // the test above.
  window = nullptr;
  steps.current = -1;
  DestroySetupWindow(closing);
}

win::HWND GeneralSetupPageHandle() { return window; }

int GeneralSetupStep() { return steps.current; }

// A missing or too short settings record reads as 0, the same as no startup window. The value is
// copied out before the record is released.
std::int16_t GetStartupWindowKind() {
  const std::int32_t id = GetUserSettingsRecord();
  const std::uint8_t* record = id != 0 ? UseRecordAtLeast(kRecordTypeSystem, id, kStartupKindOffset + 2) : nullptr;
  if (record == nullptr) return 0;
  const auto kind = GetField<std::int16_t>(record, kStartupKindOffset);
  ReleaseRecord(kRecordTypeSystem, id);
  return kind;
}

bool SetStartupWindowKind(std::int16_t kind) {
  // Without a settings record the kind reads as 0, so setting 0 succeeds here, while setting 62
  // goes on and ends in the aborted update below.
  if (GetStartupWindowKind() == kind) return true;
  if (!BeginUpdate()) return false;
  const std::int32_t id = GetUserSettingsRecord();
  std::uint8_t* record = id != 0 ? UseRecordAtLeast(kRecordTypeSystem, id, kStartupKindOffset + 2) : nullptr;
  if (record == nullptr) {
    // The mark must be set before EndUpdate, which is what ends the update on this path too.
    MarkUpdateForAbort();
    EndUpdate();
    return false;
  }
  PutField<std::int16_t>(record, kStartupKindOffset, kind);
  // The change is marked while the record is still in use, before its release.
  MarkRecordChanged(kFieldStartupKind, id);
  ReleaseRecord(kRecordTypeSystem, id);
  EndUpdate();
  return true;
}
