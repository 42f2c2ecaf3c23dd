// The purge windows; see purge_window.h.
#include "setup/purge_window.h"

#include <cctype>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/company_links.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "objects/linked_accounts.h"
#include "objects/sale_purchase_records.h"
#include "setup/integrity_check_window.h"
#include "setup/new_fiscal_year_window.h"
#include "setup/record_purges.h"
#include "setup/selection_list.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/progress_window.h"

namespace {

constexpr const char* kWindowClass = "ZORVPurgeClass";
constexpr std::int16_t kTexts = 1391;
constexpr std::int16_t kMonthNames = 513;
constexpr std::int16_t kMonthNamesWith13 = 514;
constexpr std::int16_t kCardTypeNames = 531;
constexpr std::int16_t kYearNames = 623;
constexpr std::int16_t kCardChoiceNames = 1732;
constexpr std::int16_t kFileMenu = 202;
constexpr std::int16_t kBackUpItem = 10;
constexpr int kYearChoices = 7;
constexpr int kCardTypeChoices = 5;
constexpr int kCardChoices = 3;
constexpr int kNoCardsChoice = 2;
constexpr int kAllCardTypes = 4;
constexpr std::int16_t kFirstCardType = 15;
constexpr std::int16_t kEmployeeCardType = 17;
constexpr std::int32_t kClearingRole = 3;
constexpr std::int32_t kDepositRole = 4;
// Items of the texts: each kind's heading and page texts start at a base
// (heading, introduction, cut-off page, list page, protections page).
constexpr std::int16_t kKindTextCount = 5;
constexpr std::int16_t kMonthLabel = 36, kYearsLabel = 37, kCardTypeLabel = 38, kCardChoiceLabel = 39;
constexpr std::int16_t kIdentifiersLabel = 40, kKeepLinesLabel = 41, kRemoveWholeLabel = 42, kKeepRecontactLabel = 43;
constexpr std::int16_t kProtect4Label = 44, kProtect3Label = 45, kProtectPayrollLabel = 46, kKeepPayrollLabel = 47;
constexpr std::int16_t kNextLabel = 48, kCancelLabel = 49, kPurgeLabel = 50, kBackUpLabel = 51, kMarkLabel = 52;
constexpr std::int16_t kSelectAllLabel = 53, kProgressTitle = 54, kNoCardsText = 55, kDoneItem = 56;
constexpr int kHeading = 200, kPageText = 201;
// Geometry (pixels).
constexpr int kWidth = 540, kHeight = 420, kLeft = 20, kTextWidth = 500, kLabelWidth = 190, kFieldLeft = 220;
constexpr int kButtonTop = 372, kButtonWidth = 96, kButtonHeight = 26;

struct PageControl {
  win::HWND hwnd;
  int page;  // 0 on every page
};

struct PurgeState {
  std::int32_t kind = 0;
  int page = 1;
  bool protect4 = true, protect3 = true, protectPayroll = true, keepPayroll = false;
  std::uint32_t identifiers = 0;
};

win::HWND window = nullptr;
std::int32_t reopenAfterBackUp = 0;
PurgeState state;
std::vector<PageControl> controls;
SelectionList selection;

int KindIndex(std::int32_t kind) {
  for (int i = 0; i < static_cast<int>(std::size(kPurgeKinds)); ++i) {
    if (kPurgeKinds[i] == kind) return i;
  }
  return 0;
}

std::string Text(std::int16_t item) { return GetIndString(kTexts, item).c_str(); }
std::string KindText(int which) { return Text(static_cast<std::int16_t>(1 + kKindTextCount * KindIndex(state.kind) + which)); }

bool IsDocumentKind() { return state.kind == kPurgeSalesKind || state.kind == kPurgePurchasesKind; }
bool UsesIdentifiers() {
  return state.kind == kPurgeContactLogKind || state.kind == kPurgeSlipsKind || state.kind == kPurgeTimesheetsKind;
}
int ListPage() { return state.kind == kPurgeJournalKind ? 4 : 3; }

std::int16_t MaintenanceMark(std::int32_t kind) {
  if (kind == kPurgeSlipsKind) return 10;
  if (kind == kPurgeTimesheetsKind) return 11;
  if (kind == kPurgeItemAuditKind) return 167;
  return static_cast<std::int16_t>(kind - 72);
}

win::HWND Control(int id) { return win::GetDlgItem(window, id); }

win::HWND Add(int onPage, const char* cls, const std::string& text, win::DWORD style, int x, int y, int w, int h,
              int id) {
  win::HWND hwnd = AddSetupControl(window, cls, text.c_str(), style, x, y, w, h, id);
  controls.push_back({hwnd, onPage});
  return hwnd;
}

int Selection(int id) { return static_cast<int>(win::SendMessage(Control(id), win::CB_GETCURSEL, 0, 0)); }
bool Checked(int id) { return win::SendMessage(Control(id), win::BM_GETCHECK, 0, 0) == win::BST_CHECKED; }
void Check(int id, bool on) {
  win::SendMessage(Control(id), win::BM_SETCHECK, on ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
}

void AddCombo(int page, int y, std::int16_t label, int id, const std::vector<std::string>& items, int selected) {
  Add(page, "static", Text(label), 0, kLeft, y + 3, kLabelWidth, 18, 0);
  Add(page, "combobox", "", win::CBS_DROPDOWNLIST | win::WS_VSCROLL | win::WS_TABSTOP, kFieldLeft, y, 220, 200, id);
  for (const std::string& item : items) {
    win::SendMessage(Control(id), win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(item.c_str()));
  }
  win::SendMessage(Control(id), win::CB_SETCURSEL, selected, 0);
}

void AddCheck(int page, int y, std::int16_t label, int id, bool on, win::DWORD kind = win::BS_AUTOCHECKBOX) {
  Add(page, "button", Text(label), kind | win::WS_TABSTOP, kLeft, y, kTextWidth, 20, id);
  Check(id, on);
}

std::vector<std::string> ListItems(std::int16_t list, int count) {
  std::vector<std::string> items;
  for (int item = 1; item <= count; ++item) items.push_back(GetIndString(list, static_cast<std::int16_t>(item)).c_str());
  return items;
}

std::vector<std::string> YearItems() {
  std::vector<std::string> items;
  for (int i = 0; i < kYearChoices; ++i) {
    items.push_back(NewListStringParams2(kYearNames, 1, std::to_string(GetCurrentFiscalYear() - i).c_str(), "", "", "")
                        .c_str());
  }
  return items;
}

// The default month: the first month of the current fiscal year.
int DefaultMonthChoice() { return GetLastFiscalMonth() == 12 ? 0 : GetLastFiscalMonth(); }

void BuildOptions() {
  const bool with13 = CompanyFiscal.periodCount == 13;
  AddCombo(2, 150, kMonthLabel, kPurgeMonth, ListItems(with13 ? kMonthNamesWith13 : kMonthNames, with13 ? 13 : 12),
           DefaultMonthChoice());
  AddCombo(2, 182, kYearsLabel, kPurgeYearsBack, YearItems(), 0);
  if (state.kind == kPurgeJournalKind && PayrollAvailable) AddCheck(2, 220, kKeepPayrollLabel, kPurgeKeepPayroll, true);
  if (IsDocumentKind()) {
    AddCheck(2, 220, kKeepLinesLabel, kPurgeKeepLines, true, win::BS_AUTORADIOBUTTON | win::WS_GROUP);
    AddCheck(2, 246, kRemoveWholeLabel, kPurgeRemoveWhole, false, win::BS_AUTORADIOBUTTON);
  }
  int y = 214;
  if (state.kind == kPurgeContactLogKind) {
    AddCombo(2, y, kCardTypeLabel, kPurgeCardType, ListItems(kCardTypeNames, kCardTypeChoices), kAllCardTypes);
    AddCombo(2, y + 32, kCardChoiceLabel, kPurgeCardChoice, ListItems(kCardChoiceNames, kCardChoices), 0);
    y += 64;
  }
  if (UsesIdentifiers()) {
    Add(2, "static", Text(kIdentifiersLabel), 0, kLeft, y + 3, kLabelWidth, 18, 0);
    Add(2, "edit", "", win::WS_BORDER | win::WS_TABSTOP, kFieldLeft, y, 220, 22, kPurgeIdentifiers);
    win::SendMessage(Control(kPurgeIdentifiers), win::EM_LIMITTEXT, 26, 0);
  }
  if (state.kind == kPurgeContactLogKind) AddCheck(2, y + 32, kKeepRecontactLabel, kPurgeKeepRecontact, false);
  if (state.kind == kPurgeJournalKind) {
    AddCheck(3, 150, kProtect4Label, kPurgeProtect4, true);
    AddCheck(3, 176, kProtect3Label, kPurgeProtect3, true);
    if (PayrollAvailable) AddCheck(3, 202, kProtectPayrollLabel, kPurgeProtectPayroll, true);
  }
}

void BuildControls() {
  const win::DWORD tab = win::WS_TABSTOP;
  Add(0, "static", "", 0, kLeft, 16, kTextWidth, 22, kHeading);
  Add(0, "static", "", 0, kLeft, 46, kTextWidth, 96, kPageText);
  Add(1, "button", Text(kBackUpLabel), tab, kLeft, 150, 120, kButtonHeight, kPurgeBackUp);
  BuildOptions();
  const int list = ListPage();
  win::HWND box = Add(list, "listbox", "", win::LBS_NOTIFY | win::WS_VSCROLL | win::WS_BORDER | tab, kLeft, 150,
                      kTextWidth, 208, kPurgeList);
  selection.Attach(box);
  Add(list, "button", Text(kMarkLabel), tab, kLeft, kButtonTop, kButtonWidth, kButtonHeight, kPurgeMark);
  Add(list, "button", Text(kSelectAllLabel), tab, kLeft + kButtonWidth + 10, kButtonTop, kButtonWidth, kButtonHeight,
      kPurgeSelectAll);
  Add(0, "button", Text(kCancelLabel), tab, kWidth - 2 * kButtonWidth - 30, kButtonTop, kButtonWidth, kButtonHeight,
      kPurgeCancel);
  Add(-1, "button", Text(kNextLabel), tab | win::BS_DEFPUSHBUTTON, kWidth - kButtonWidth - 20, kButtonTop,
      kButtonWidth, kButtonHeight, kPurgeNext);
  Add(list, "button", Text(kPurgeLabel), tab | win::BS_DEFPUSHBUTTON, kWidth - kButtonWidth - 20, kButtonTop,
      kButtonWidth, kButtonHeight, kPurgeRun);
}

// Letters typed become the identifier mask (bit n is letter n).
std::uint32_t TypedIdentifiers() {
  if (!UsesIdentifiers()) return 0;
  char text[64] = {};
  win::GetWindowText(Control(kPurgeIdentifiers), text, sizeof text);
  std::uint32_t mask = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    const int letter = std::toupper(static_cast<unsigned char>(*c));
    if (letter >= 'A' && letter <= 'Z') mask |= 1u << (letter - 'A');
  }
  return mask;
}

int CardChoice() { return state.kind == kPurgeContactLogKind ? Selection(kPurgeCardChoice) : 0; }

std::vector<SelectionRow> CardRowsOfTypes(std::int16_t first, std::int16_t last) {
  std::vector<SelectionRow> rows;
  for (std::int16_t type = first; type <= last; ++type) {
    for (SelectionRow& row : CardSelectionRows(type)) rows.push_back(row);
  }
  return rows;
}

std::vector<SelectionRow> ListRows() {
  switch (state.kind) {
    case kPurgeJournalKind: {
      std::vector<SelectionRow> rows = AccountSelectionRows();
      for (SelectionRow& row : rows) row.marked = AccountKeptUntilReconciled(row.id);
      return rows;
    }
    case kPurgeSalesKind: return CardSelectionRows(kFirstCardType);
    case kPurgePurchasesKind: return CardSelectionRows(kFirstCardType + 1);
    case kPurgeContactLogKind: {
      const int type = Selection(kPurgeCardType);
      if (type == kAllCardTypes) return CardRowsOfTypes(kFirstCardType, kFirstCardType + 3);
      const auto only = static_cast<std::int16_t>(kFirstCardType + type);
      return CardRowsOfTypes(only, only);
    }
    case kPurgeTimesheetsKind: return CardSelectionRows(kEmployeeCardType);
    case kPurgeSlipsKind: return CardRowsOfTypes(kFirstCardType, kFirstCardType + 3);
    default: return ItemSelectionRows();
  }
}

// Every record starts marked; with identifiers typed, only the cards that
// carry all of them. The accounts start as their own setting says.
void FillList() {
  std::vector<SelectionRow> rows = CardChoice() == kNoCardsChoice ? std::vector<SelectionRow>{} : ListRows();
  if (state.kind != kPurgeJournalKind) {
    for (SelectionRow& row : rows) {
      row.marked = state.identifiers == 0 || (CardIdentifierMask(row.id) & state.identifiers) == state.identifiers;
    }
  }
  selection.SetRows(std::move(rows));
}

void ShowPage(int shown) {
  state.page = shown;
  const bool last = shown == ListPage();
  for (const PageControl& c : controls) {
    const bool visible = c.page == 0 || c.page == shown || (c.page == -1 && !last);
    win::ShowWindow(c.hwnd, visible ? win::SW_SHOW : win::SW_HIDE);
  }
  const int which = shown == 1 ? 1 : shown == 2 ? 2 : last ? 3 : 4;
  win::SetWindowText(Control(kHeading), KindText(0).c_str());
  std::string text = KindText(which);
  if (last && CardChoice() == kNoCardsChoice) text = Text(kNoCardsText);
  win::SetWindowText(Control(kPageText), text.c_str());
  if (last && CardChoice() == kNoCardsChoice) {
    win::ShowWindow(Control(kPurgeList), win::SW_HIDE);
    win::ShowWindow(Control(kPurgeMark), win::SW_HIDE);
    win::ShowWindow(Control(kPurgeSelectAll), win::SW_HIDE);
  }
  win::SetFocus(Control(last ? kPurgeRun : shown == 2 ? kPurgeMonth : kPurgeNext));
  win::InvalidateRect(window, nullptr, 1);
}

void Next() {
  if (state.page == 2) state.identifiers = TypedIdentifiers();
  if (state.page + 1 == ListPage()) FillList();
  if (state.page < ListPage()) ShowPage(state.page + 1);
}

JournalPurgeOptions JournalOptions(const PurgeCutoff& cutoff) {
  JournalPurgeOptions o;
  o.cutoff = cutoff;
  o.protectedAccount4 = state.protect4 ? GetLinkedAccount(kDepositRole, 0) : 0;
  o.protectedAccount3 = state.protect3 ? GetLinkedAccount(kClearingRole, 0) : 0;
  o.protectPayroll = PayrollAvailable && state.protectPayroll;
  o.keepPayTransactions = PayrollAvailable && state.keepPayroll;
  const std::int16_t payrollYear = GetCurrentPayrollYear();
  o.payrollYearStart = payrollYear > 0 ? DayNumberOf(payrollYear, 1, 1) : 0;
  o.reconciledOnly = selection.MarkedIds();
  return o;
}

void RunKind(const PurgeCutoff& cutoff) {
  const std::vector<std::int32_t> marked = selection.MarkedIds();
  const int side = state.kind == kPurgePurchasesKind ? 1 : 0;
  const bool keepRecontact = state.kind == kPurgeContactLogKind && Checked(kPurgeKeepRecontact);
  const int option = IsDocumentKind() && Checked(kPurgeRemoveWhole) ? kRemoveWholeDocument : kKeepDocumentHeader;
  switch (state.kind) {
    case kPurgeJournalKind:
      PurgeProgress_SetHeading(kPurgeJournalHeading);
      if (PurgeJournalEntries(JournalOptions(cutoff)) < 0) ProgramFailureFlag = 1;
      return;
    case kPurgeSalesKind:
    case kPurgePurchasesKind:
      PurgeProgress_SetHeading(static_cast<std::int16_t>(kPurgeSalesHeading + side));
      for (std::int32_t card : marked) {
        PurgeCardDocuments(side, card, kStatusClosed, cutoff, option);
        if (side == 1) PurgeCardDocuments(side, card, kStatusConversion, cutoff, option);
      }
      return;
    case kPurgeContactLogKind:
      PurgeProgress_SetHeading(kPurgeContactLogHeading);
      for (std::int32_t card : marked) PurgeContactLog(card, cutoff, keepRecontact);
      return;
    case kPurgeSlipsKind:
    case kPurgeTimesheetsKind: {
      const bool timesheets = state.kind == kPurgeTimesheetsKind;
      PurgeProgress_SetHeading(timesheets ? kPurgeTimesheetsHeading : kPurgeSlipsHeading);
      for (std::int32_t card : marked) PurgeCardSlips(card, cutoff, timesheets);
      return;
    }
    default:
      PurgeProgress_SetHeading(kPurgeItemAuditHeading);
      for (std::int32_t item : marked) PurgeItemAudit(item, cutoff);
      return;
  }
}

// The run in one update; nothing stays of a run that failed or was stopped.
void Purge() {
  if (state.kind == kPurgeJournalKind) {
    state.protect4 = Checked(kPurgeProtect4);
    state.protect3 = Checked(kPurgeProtect3);
    state.protectPayroll = PayrollAvailable && Checked(kPurgeProtectPayroll);
    state.keepPayroll = PayrollAvailable && Checked(kPurgeKeepPayroll);
  }
  const PurgeCutoff cutoff = PurgeWindowCutoff();
  OpenProgressWindow(nullptr);
  SetProgressTitle(KindText(0).c_str(), 0, false, Text(kProgressTitle).c_str());
  ProgramFailureFlag = 0;
  if (BeginUpdate()) {
    RunKind(cutoff);
    const bool failed = ProgramFailureFlag != 0;
    if (failed) MarkUpdateForAbort();
    EndUpdate();
    ReloadCompanySettings();
    if (!failed) {
      AlertListStringParams(kTexts, kDoneItem, std::to_string(PurgeProgressCounts.removed).c_str(), "", "", "");
    }
  }
  CloseProgressWindow();
  ProgramFailureFlag = 0;
  ClosePurgeWindow();
}

void Command(int id, int code) {
  if (id == kPurgeList) {
    if (code == win::LBN_DBLCLK) selection.ToggleCurrent();
    return;
  }
  if (code != 0) return;
  switch (id) {
    case kPurgeNext:
    case win::IDOK:
      if (state.page == ListPage()) Purge();
      else Next();
      break;
    case kPurgeRun: Purge(); break;
    case kPurgeCancel: ClosePurgeWindow(); break;
    case kPurgeMark: selection.ToggleCurrent(); break;
    case kPurgeSelectAll: selection.SetAll(!selection.AllMarked()); break;
    case kPurgeBackUp:
      AskToReopenAfterBackUp(state.kind);
      PostAppEvent(kMenuCommandQueue, kFileMenu, kBackUpItem);
      break;
    default: break;
  }
}

win::LRESULT WindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    Command(win::LOWORD(wParam), win::HIWORD(wParam));
    return 0;
  }
  if (message == win::WM_CLOSE) {
    ClosePurgeWindow();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

template <std::int32_t kKind>
void OpenPurgeKind(std::int32_t) {
  OpenPurgeWindow(kKind);
}

}  // namespace

PurgeOpenProc PurgeWindowOpener(std::int32_t kind) {
  switch (kind) {
    case kPurgeJournalKind: return OpenPurgeKind<kPurgeJournalKind>;
    case kPurgeSalesKind: return OpenPurgeKind<kPurgeSalesKind>;
    case kPurgePurchasesKind: return OpenPurgeKind<kPurgePurchasesKind>;
    case kPurgeContactLogKind: return OpenPurgeKind<kPurgeContactLogKind>;
    case kPurgeSlipsKind: return OpenPurgeKind<kPurgeSlipsKind>;
    case kPurgeTimesheetsKind: return OpenPurgeKind<kPurgeTimesheetsKind>;
    default: return OpenPurgeKind<kPurgeItemAuditKind>;
  }
}

std::int32_t PurgeKindOfCentre(std::int32_t centre) {
  switch (centre) {
    case 1: return kPurgeJournalKind;
    case 3: return kPurgeSalesKind;
    case 4: return kPurgePurchasesKind;
    case 5: return kPurgeItemAuditKind;
    case 6: return kPurgeContactLogKind;
    case 7: return kPurgeTimesheetsKind;
    case 8: return kPurgeSlipsKind;
    default: return 0;
  }
}

void AskToReopenAfterBackUp(std::int32_t kind) { reopenAfterBackUp = kind; }

std::int32_t TakeBackUpReopenKind() {
  const std::int32_t kind = reopenAfterBackUp;
  reopenAfterBackUp = 0;
  if (kind == kNewFiscalYearKind) CloseNewFiscalYearWindow();
  if (kind == kIntegrityCheckKind) CloseIntegrityCheck();
  if (kind != 0 && kind == PurgeWindowKind()) ClosePurgeWindow();
  return kind;
}

PurgeCutoff PurgeWindowCutoff() {
  if (window == nullptr) return PurgeCutoffFor(DefaultMonthChoice(), 0);
  return PurgeCutoffFor(Selection(kPurgeMonth), Selection(kPurgeYearsBack));
}

void OpenPurgeWindow(std::int32_t kind) {
  if (window != nullptr) {
    if (kind == state.kind) BringSetupWindowToFront(window);
    return;
  }
  if (BeginSingleUserMode() == 0) {
    ProgramFailureFlag = 1;
    return;
  }
  window = CreateSetupWindow(kind, kWindowClass, WindowProc, kWidth, kHeight);
  if (window == nullptr) {
    EndSingleUserMode();
    return;
  }
  state = PurgeState{};
  state.kind = kind;
  SetVersionBlockField(MaintenanceMark(kind));
  controls.clear();
  BuildControls();
  ShowPage(1);
  win::SetActiveWindow(window);
}

void ClosePurgeWindow() {
  if (window == nullptr) return;
  CloseProgressWindow();
  SetVersionBlockField(0);
  EndSingleUserMode();
  controls.clear();
  selection = SelectionList{};
  win::HWND closing = window;
  window = nullptr;
  DestroySetupWindow(closing);
}

win::HWND PurgeWindowHandle() { return window; }
std::int32_t PurgeWindowKind() { return window != nullptr ? state.kind : 0; }
int PurgeWindowPage() { return state.page; }
