// The accounts set-up page; see accounts_setup_page.h.
#include "setup/accounts_setup_page.h"

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "ledger/account_checks.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/window_kinds.h"
#include "setup/opening_balance_panel.h"
#include "setup/opening_balances.h"
#include "setup/setup_windows.h"
#include "setup/step_pages.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "windows/event_queues.h"

namespace {

// Runs the accounts set-up window, one instance at a time, with its state in the variables below.
// Buttons, Return and clicks in the step list all lead to AccountsSetupPage_ShowStep, which stores
// the balance being edited, shows the controls of the new step and hides the rest, then refills
// what the step lists. The window must be built and the step list reset before a step is shown.
// Leaving the balances step, by another step or by closing, depends on the panel accepting its
// edit; a refusal leaves the page as it was.
constexpr const char* kAccountsSetupClass = "ZORVAccountsSetupClass";
constexpr std::int16_t kStepTexts = 1810;
// Each step's description is this item plus the step number, so steps 0 to 3 take items 5 to 8.
constexpr std::int16_t kFirstStepText = 5;
constexpr std::int16_t kBarredItem = 24;
constexpr std::int16_t kUnavailableItem = 25;
constexpr std::int16_t kAccountTexts = 1100;
constexpr std::int16_t kTopAccountItem = 49;
constexpr std::int16_t kLabels = 2191;
constexpr std::int16_t kChart = 109;
constexpr std::int32_t kAccountWindowKind = 16;
constexpr std::int32_t kOpeningBalancesKind = 5;
constexpr std::int16_t kImportMenu = 217;
constexpr int kDescriptionId = 40;
constexpr int kHeadingId = 41;
constexpr int kAccountsStep = 1;
constexpr int kBalancesStep = 2;
constexpr int kLastStep = kAccountsSteps - 1;

// Null while the page is closed; the public functions test it before they touch the controls.
win::HWND window = nullptr;
StepList steps;
OpeningBalancePanel panel;
// Account ids in the order of the list box's rows: the box is filled from it without sorting, so a
// row number indexes both.
std::vector<std::int32_t> chart;
// The account picked on step 1, or 0 for none. It outlives a refill as long as the account is
// still in the chart.
std::int32_t chosen = 0;

win::HWND Item(int id) { return win::GetDlgItem(window, id); }

// Disabled as well as hidden, so that a control of another step takes no input while out of sight.
void Show(int id, bool shown) {
  win::ShowWindow(Item(id), shown ? win::SW_SHOW : win::SW_HIDE);
  win::EnableWindow(Item(id), shown ? 1 : 0);
}

struct ChartRow {
  std::int16_t level = 0;
  bool header = false;
};

// Gives level 0 and no header when the record cannot be had, which DeleteChosen then treats like a
// top account and refuses. Both fields are copied out before the release, as the record pointer is
// not to be used after it.
ChartRow ReadRow(std::int32_t account) {
  ChartRow row;
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (record == nullptr) return row;
  row.level = GetField<std::int16_t>(record, account::kLevel);
  row.header = GetField<std::int16_t>(record, account::kHeader) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return row;
}

// A row of the accounts list: number and name indented by the level, a
// header account's name in capitals.
std::string ChartRowText(std::int32_t account) {
  const ChartRow row = ReadRow(account);
  std::string name = Account_GetName(account).c_str();
  if (row.header) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 are where char is signed.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Three spaces for each level below the first: level 3 gives 6 spaces, levels 1 and 0 none.
  return std::string(static_cast<std::size_t>(row.level > 0 ? row.level - 1 : 0) * 3, ' ') +
         Account_GetNumberText(account, true).c_str() + "   " + name;
}

// Rebuilds the record list, copies it into chart and refills the box. The old choice is found
// again by account id, not by row, so it survives accounts being added or removed above it; if it
// is gone, the first row is chosen.
void FillChart() {
  FreeRecordList(kChart);
  BuildRecordList(kChart);
  const std::int32_t* block = RecordListBlock(kChart);
  chart.assign(block, block + RecordListCount(kChart));
  win::HWND list = Item(kAccountsList);
  win::SendMessage(list, win::LB_RESETCONTENT, 0, 0);
  int selected = -1;
  for (std::size_t row = 0; row < chart.size(); ++row) {
    win::SendMessage(list, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(ChartRowText(chart[row]).c_str()));
    if (chart[row] == chosen) selected = static_cast<int>(row);
  }
  if (selected < 0 && !chart.empty()) selected = 0;
  chosen = selected >= 0 ? chart[static_cast<std::size_t>(selected)] : 0;
  // With an empty chart selected is still -1, which clears the box's selection, and chosen is 0,
  // which disables Edit and Delete.
  win::SendMessage(list, win::LB_SETCURSEL, static_cast<win::WPARAM>(selected), 0);
  win::EnableWindow(Item(kAccountsEdit), chosen != 0 ? 1 : 0);
  win::EnableWindow(Item(kAccountsDelete), chosen != 0 ? 1 : 0);
}

void DeleteChosen() {
  if (chosen == 0) return;
  if (ReadRow(chosen).level <= 1) {
    AlertFromStringList(kAccountTexts, kTopAccountItem);
    ProgramFailureFlag = 0;
    return;
  }
  DeleteAccount(chosen);
  ProgramFailureFlag = 0;
  // If the account was deleted, chosen still holds its id here; the refill fails to find it and
  // moves the choice to the first row.
  FillChart();
}

void SetDefaultButton(int step) {
  const int chosenDefault = step < kLastStep ? kAccountsNext : kAccountsClose;
  for (int id : {kAccountsNext, kAccountsClose}) {
    // The final 1 asks the button to redraw at once; the other button loses the default style in
    // the same loop, so only one carries it.
    win::SendMessage(Item(id), win::BM_SETSTYLE, id == chosenDefault ? win::BS_DEFPUSHBUTTON : win::BS_PUSHBUTTON, 1);
  }
}

void ControlClicked(int id, int notice) {
  // The panel sees each command first, and what it reports as handled goes no further.
  if (OpeningBalancePanel_Command(panel, id, notice)) return;
  switch (id) {
    case kAccountsList:
      if (notice == win::LBN_SELCHANGE) {
        const auto row = win::SendMessage(Item(kAccountsList), win::LB_GETCURSEL, 0, 0);
        // The range test also covers the -1 given when no row is selected; chosen then stays as it
        // was.
        if (row >= 0 && static_cast<std::size_t>(row) < chart.size()) chosen = chart[static_cast<std::size_t>(row)];
      } else if (notice == win::LBN_DBLCLK && chosen != 0) {
        OpenKindBesideSetupWindow(window, kAccountWindowKind, chosen);
      }
      break;
    case kAccountsNew: OpenKindBesideSetupWindow(window, kAccountWindowKind, -1); break;
    case kAccountsEdit:
      if (chosen != 0) OpenKindBesideSetupWindow(window, kAccountWindowKind, chosen);
      break;
    case kAccountsDelete: DeleteChosen(); break;
    case kAccountsImport: PostAppEvent(kMenuCommandQueue, kImportMenu, 1); break;
    case win::IDOK:
      // Return in the balance field moves on within the panel instead of leaving the step;
      // anywhere else it acts as Next, and on the last step it closes the page.
      if (steps.current == kBalancesStep && win::GetFocus() == Item(panel.fieldId)) {
        OpeningBalancePanel_Next(panel);
        break;
      }
      [[fallthrough]];
    case kAccountsNext:
      if (steps.current < kLastStep) AccountsSetupPage_ShowStep(AccountsSetupPage_NextStep(steps.current, true));
      else CloseAccountsSetupPage();
      break;
    case kAccountsBack:
      if (steps.current > 0) AccountsSetupPage_ShowStep(AccountsSetupPage_NextStep(steps.current, false));
      break;
    case kAccountsClose:
    case win::IDCANCEL: CloseAccountsSetupPage(); break;
    default: break;
  }
}

void StepClicked(int step) {
  if (step < 0 || step == steps.current) return;
  if (!AccountsSetupPage_IsStepAvailable(step)) {
    AlertFromStringList(kStepTexts, kUnavailableItem);
    return;
  }
  AccountsSetupPage_ShowStep(step);
}

win::LRESULT AccountsSetupProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  switch (message) {
    case win::WM_COMMAND: ControlClicked(win::LOWORD(wParam), win::HIWORD(wParam)); return 0;
    case win::WM_PAINT: StepList_Paint(steps, hwnd); return 0;
    case win::WM_LBUTTONDOWN:
      // The cast to short keeps the sign of the coordinates: a low word of 0xFFFF is -1, not
      // 65535.
      StepClicked(StepList_StepAt(steps, static_cast<short>(win::LOWORD(lParam)), static_cast<short>(win::HIWORD(lParam))));
      return 0;
    // Handled here because the default handling would destroy the window without storing the
    // edited balance or resetting the page's state.
    case win::WM_CLOSE: CloseAccountsSetupPage(); return 0;
    default: return win::DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// Controls that belong to one step are made without the visible style and wait for ShowStep; the
// description and the Back, Next and Close buttons are visible throughout.
void BuildWindow() {
  window = CreateSetupWindow(kAccountsSetupKind, kAccountsSetupClass, AccountsSetupProc, 790, 500);
  if (window == nullptr) return;
  const int left = kStepContentLeft;
  AddSetupControl(window, "static", "", win::WS_VISIBLE, left, 16, 480, 40, kDescriptionId);
  AddSetupControl(window, "static", "", 0, left, 58, 480, 18, kHeadingId);
  AddSetupControl(window, "listbox", "", win::WS_BORDER | win::WS_TABSTOP | win::WS_VSCROLL | win::LBS_NOTIFY, left, 62, 560, 300,
                  kAccountsList);
  for (int id = kAccountsNew; id <= kAccountsImport; ++id) {
    // The four ids run without a gap from 21 to 24, so they take labels 10 to 13 and stand 100
    // apart; a new button must keep the ids consecutive.
    const sys::CString text = GetIndString(kLabels, static_cast<std::int16_t>(id - kAccountsNew + 10));
    AddSetupControl(window, "button", text.c_str(), win::WS_TABSTOP, left + 100 * (id - kAccountsNew), 372, 90, 26, id);
  }
  OpeningBalancePanel_Create(panel, window, kAccountsBalanceList, left, 80);
  OpeningBalancePanel_Show(panel, false);
  const int buttonTop = 430;
  AddSetupControl(window, "button", GetIndString(kLabels, 6).c_str(), win::WS_VISIBLE | win::WS_TABSTOP, 490, buttonTop, 86, 26,
                  kAccountsBack);
  AddSetupControl(window, "button", GetIndString(kLabels, 5).c_str(), win::WS_VISIBLE | win::WS_TABSTOP, 586, buttonTop, 86, 26,
                  kAccountsNext);
  AddSetupControl(window, "button", GetIndString(kLabels, 7).c_str(), win::WS_VISIBLE | win::WS_TABSTOP, 682, buttonTop, 86, 26,
                  kAccountsClose);
}

}  // namespace

bool AccountsSetupPage_IsStepAvailable(int step) {
  if (step == kAccountsStep) return !IsWindowKindRestricted(kAccountWindowKind, false);
  if (step == kBalancesStep) return !IsWindowKindRestricted(kOpeningBalancesKind, false);
  return step >= 0 && step < kAccountsSteps;
}

// Steps at least once, then on past barred steps, stopping at the first or last step in any case.
// With step 1 barred, forward from 0 gives 2; with step 2 barred as well, it gives 3. The result
// is clamped, so going back from 0 stays at 0.
int AccountsSetupPage_NextStep(int step, bool forward) {
  do {
    step += forward ? 1 : -1;
  } while (step > 0 && step < kLastStep && !AccountsSetupPage_IsStepAvailable(step));
  return step < 0 ? 0 : step > kLastStep ? kLastStep : step;
}

bool AccountsSetupPage_ShowStep(int step) {
  if (window == nullptr || step < 0 || step > kLastStep || !AccountsSetupPage_IsStepAvailable(step)) return false;
  // Must come before any control changes, so that a refused balance leaves the step whole and
  // still on show.
  if (steps.current == kBalancesStep && !OpeningBalancePanel_Commit(panel)) return false;
  // Takes the focus off the old step's control before that control is hidden and disabled; each
  // branch at the end sets it anew.
  win::SetFocus(nullptr);
  const bool accounts = step == kAccountsStep;
  const bool balances = step == kBalancesStep;
  Show(kAccountsList, accounts);
  for (int id = kAccountsNew; id <= kAccountsImport; ++id) Show(id, accounts);
  OpeningBalancePanel_Show(panel, balances);
  win::EnableWindow(Item(panel.fieldId), balances ? 1 : 0);
  win::ShowWindow(Item(kHeadingId), balances ? win::SW_SHOW : win::SW_HIDE);
  win::SetWindowText(Item(kHeadingId), balances ? OpeningBalancesHeading().c_str() : "");
  win::SetWindowText(Item(kDescriptionId), GetIndString(kStepTexts, static_cast<std::int16_t>(kFirstStepText + step)).c_str());
  win::EnableWindow(Item(kAccountsNext), step < kLastStep ? 1 : 0);
  win::EnableWindow(Item(kAccountsBack), step > 0 ? 1 : 0);
  SetDefaultButton(step);
  StepList_Enter(steps, window, step);
  if (accounts) {
    FillChart();
    win::SetFocus(Item(kAccountsList));
  } else if (balances) {
    // Accounts may have been added or deleted on step 1, so the list built earlier is dropped
    // before the panel is filled.
    FreeRecordList(kOpeningBalanceList);
    OpeningBalancePanel_Fill(panel);
    win::HWND field = Item(panel.fieldId);
    // A disabled field cannot take typing, so the focus goes to Next in that case.
    win::SetFocus(win::IsWindowEnabled(field) ? field : Item(kAccountsNext));
    win::SendMessage(field, win::EM_SETSEL, 0, -1);
  } else {
    win::SetFocus(Item(step < kLastStep ? kAccountsNext : kAccountsClose));
  }
  return true;
}

void OpenAccountsSetupPage(std::int32_t) {
  if (window != nullptr) {
    BringSetupWindowToFront(window);
    return;
  }
  if (IsWindowKindRestricted(kAccountsSetupKind, true)) return;
  BuildWindow();
  if (window == nullptr) return;
  StepList_Reset(steps, kStepTexts, kAccountsSteps);
  chosen = 0;
  panel.current = 0;
  win::SetActiveWindow(window);
  AccountsSetupPage_ShowStep(0);
  win::BringWindowToTop(window);
  // Told once, on opening, after the first step is on show; one barred step is enough.
  if (!AccountsSetupPage_IsStepAvailable(kAccountsStep) || !AccountsSetupPage_IsStepAvailable(kBalancesStep)) {
    AlertFromStringList(kStepTexts, kBarredItem);
  }
}

bool CloseAccountsSetupPage() {
  if (window == nullptr) return true;
  if (steps.current == kBalancesStep && !OpeningBalancePanel_Commit(panel)) return false;
  win::HWND closing = window;
  // Cleared before the window is destroyed, so a call that comes in meanwhile finds the page
  // closed and does not close it twice. The handle is kept aside for the destruction.
  window = nullptr;
  steps.current = -1;
  chosen = 0;
  panel = OpeningBalancePanel{};
  chart.clear();
  DestroySetupWindow(closing);
  return true;
}

win::HWND AccountsSetupPageHandle() { return window; }

int AccountsSetupStep() { return steps.current; }

// On the balances step this is the panel's account; on all others it is the one last chosen in the
// chart, even when the chart is hidden.
std::int32_t AccountsSetupCurrentAccount() { return steps.current == kBalancesStep ? panel.current : chosen; }

void AccountsSetupPage_RedrawAccount(std::int32_t account) {
  if (window != nullptr) OpeningBalancePanel_Redraw(panel, account);
}
