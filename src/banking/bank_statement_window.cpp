// The bank statement window (see bank_statement_window.h).
#include "banking/bank_statement_window.h"

#include <string>

#include "banking/receive_money_receipt.h"
#include "banking/spend_money_payment.h"
#include "banking/statement_files.h"
#include "banking/statement_session.h"
#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/file_dialogs.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/file_spec.h"
#include "data/preferences.h"
#include "objects/display_names.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// ShownText answers for these three field ids; a field with another id is drawn with empty text.
constexpr std::int32_t kAccountField = 2;
constexpr std::int32_t kReadField = 3;
constexpr std::int32_t kMatchedField = 4;
// The sixth column is the row mark, so DrawRows fills columns 0 to 4 itself and stops before it.
constexpr std::int32_t kColumns = 6;
constexpr std::int32_t kWithdrawalColumn = 3;
constexpr std::int32_t kDepositColumn = 4;
constexpr std::int32_t kMatchTransactionKind = 60;
constexpr std::int16_t kOpenAlreadyItem = 14;
constexpr std::int16_t kAccountTitleItem = 15;
constexpr std::int16_t kLinesLeftQuestion = 19;
constexpr std::int16_t kOpenDialogTitle = 299;
constexpr std::int16_t kAnyFileFilter = 180;
constexpr std::int16_t kMatchedItem = 25;
constexpr std::int16_t kLogPathItem = 26;

// Returned by reference, so setting the selected line or resetting in OnClose changes the shared
// session itself, not a copy.
BankStatementSession& Session() { return ShownStatementSession(); }

// Line numbers count from 1: 1 gives lines[0], while 0, a negative number or one past the end
// gives null. The pointer points into the session's vector, so it must not be kept once the lines
// change.
const StatementLine* LineAt(std::int32_t n) {
  const BankStatementSession& s = Session();
  return n >= 1 && n <= static_cast<std::int32_t>(s.lines.size()) ? &s.lines[static_cast<std::size_t>(n - 1)]
                                                                    : nullptr;
}

// The sign picks the column and is then dropped: an amount of -12.50 shows as 12.50 under
// withdrawals with the deposit cell empty. A zero amount counts as a deposit.
sys::CString CellText(std::int32_t n, std::int32_t column) {
  const StatementLine* line = LineAt(n);
  if (line == nullptr) return {};
  switch (column) {
    case 0: return FormatDate(line->date, 0);
    case 1: return line->text;
    case 2: return line->number;
    case kWithdrawalColumn: return line->amount < 0 ? FormatCurrency(-line->amount, 2, 1) : sys::CString();
    case kDepositColumn: return line->amount >= 0 ? FormatCurrency(line->amount, 2, 1) : sys::CString();
    default: return {};
  }
}

std::string Count(std::int32_t n) { return std::to_string(n); }

// Built on first use and kept in the kind's slot. The cast holds as long as nothing but a
// BankStatementWindow is put in that slot.
BankStatementWindow* Controller() {
  WindowController** slot = KindControllerSlot(kBankStatementKind);
  if (*slot == nullptr) *slot = new BankStatementWindow();
  return static_cast<BankStatementWindow*>(*slot);
}

}  // namespace

BankStatementWindow::BankStatementWindow() : ListWindowController(kBankStatementKind, kStatementLinesList, -1) {}

std::int32_t BankStatementWindow::OnOpen() {
  // A call arriving while OpenList is still running goes to the base class, so the list is not
  // freed and opened a second time.
  if (opening_) return WindowController::OnOpen();
  // With nothing left to match, no window opens.
  if (Session().lines.empty()) return 0;
  opening_ = true;
  // Dropped first so that rows held from an earlier statement are not shown for this one.
  FreeRecordList(kStatementLinesList);
  const std::int32_t r = OpenList(kStatementLinesList);
  opening_ = false;
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return r;
  SelectRow(Session().selectedLine > 0 ? Session().selectedLine - 1 : 0, true);
  RefreshButtons();
  return r;
}

// The statement shown is the one last imported; a window still matching
// another statement comes to the front instead.
std::int32_t BankStatementWindow::OnOpenWithRecord(std::int32_t account, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  if (IsKindOpen(kBankStatementKind) && account != Session().account) {
    AlertFromStringList(kStatementFileTexts, kOpenAlreadyItem);
    OpenControllerWindow(kBankStatementKind);
    // Tells the caller that the open was refused, which the returned 0 alone does not, since
    // doOpen 0 returns it too.
    ProgramFailureFlag = 1;
    return 0;
  }
  return OnOpen();
}

bool BankStatementWindow::SelectRecord(std::int32_t id) {
  const bool selected = ListWindowController::SelectRecord(id);
  // An id outside the statement leaves the remembered line as it was.
  if (LineAt(id) != nullptr) Session().selectedLine = id;
  return selected;
}

// Both buttons work while lines are left. The whole content is then invalidated, because the
// counts are painted by OnPaintExtra and would otherwise stay stale.
void BankStatementWindow::RefreshButtons() {
  const bool left = !Session().lines.empty();
  for (const std::int32_t id : {kStatementNewButton, kStatementMatchButton}) {
    if (win::HWND button = FindChildWindowById(id, CurrentWindow)) win::EnableWindow(button, left ? 1 : 0);
  }
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// List 240 changed: a line was matched here, in Match Transaction or by
// recording its transaction.
std::int32_t BankStatementWindow::RefreshList(std::int32_t flag) {
  const std::int32_t r = ListWindowController::RefreshList(flag);
  // The selection is put back from the session after the base class has refreshed the list; when
  // no line is remembered, it is left alone.
  const std::int32_t selected = Session().selectedLine;
  if (selected > 0) SelectRow(selected - 1, true);
  RefreshButtons();
  return r;
}

sys::CString BankStatementWindow::ShownText(std::int32_t fieldId) const {
  const BankStatementSession& s = Session();
  switch (fieldId) {
    case kAccountField: {
      const bool byName = GetPreferenceValue(kPrefAccountsByName) != 0;
      const sys::CString name = Account_GetName(s.account);
      if (byName) return name;
      sys::CString title = GetIndString(kStatementFileTexts, kAccountTitleItem);
      // The number goes in before the name, so a "^0" inside an account name is left as typed.
      title.Replace("^0", Account_GetNumberText(s.account, true).c_str());
      title.Replace("^1", name.c_str());
      return title;
    }
    case kReadField: return Count(s.readCount).c_str();
    case kMatchedField: return Count(s.matchedCount).c_str();
    default: return {};
  }
}

std::int32_t BankStatementWindow::OnPaintExtra(std::int32_t queryOnly) {
  // A query is answered with 1 before anything is drawn.
  if (queryOnly != 0) return 1;
  DrawRows(0, VisibleRows() - 1);
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id > 4000 || (field.flags & kFieldHidden) != 0) continue;
    // A copy is narrowed, so the stored rectangle keeps its size from one paint to the next: a
    // field from 10 to 110 draws its text between 13 and 107.
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    // Values in the data font; the count read stands out in bold once
    // every line is matched.
    const bool stressed = field.id == kReadField && Session().lines.empty();
    SetTextStyle(DataFont.fontNumber, stressed ? kStyleBold : 0, DataFont.pointSize);
    DrawTextJustified(ShownText(field.id).c_str(), 0, &rect);
  }
  // Back to plain, as the last field drawn may have been bold.
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  return 1;
}

void BankStatementWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [](const RowPaint& row) {
    for (std::int32_t k = 0; k < kColumns - 1; ++k) {
      win::RECT cell = GetFieldRectById(row.firstCell + k, CurrentWindow);
      // Filled before the test for an empty row, so that rows past the end of the list are wiped
      // clean of old text.
      gdi::FillRect(row.dc, &cell, row.white);
      if (row.id == 0) continue;
      const bool amount = k == kWithdrawalColumn || k == kDepositColumn;
      DrawCellText(row.dc, cell, CellText(row.id, k).c_str(), 0, amount ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
    }
  });
}

// A withdrawal becomes a payment in Spend Money, a deposit a receipt in
// Receive Money; the line goes when that window records it.
bool BankStatementWindow::NewTransaction() {
  // Match Transaction was opened on a line of this same session, so it comes to the front and no
  // new transaction is started beside it.
  if (IsKindOpen(kMatchTransactionKind)) {
    OpenControllerWindow(kMatchTransactionKind);
    return false;
  }
  const StatementLine* line = LineAt(Session().selectedLine);
  if (line == nullptr) return false;
  // Both prefills are emptied, not just the one about to be filled, so nothing from an earlier
  // line lingers in the other.
  SpendMoney_FreePayment(&StatementPaymentPrefill());
  ReceiveMoney_FreeReceipt(&StatementReceiptPrefill());
  // The same split as in CellText: below zero is a payment, zero or more a receipt. The prefill is
  // completed before the command is posted, since the window opens later.
  if (line->amount < 0) {
    BankStatement_PrefillPayment(Session(), &StatementPaymentPrefill());
    PostRegistryCommand(kSpendMoneyWindowKind, 0);
  } else {
    BankStatement_PrefillReceipt(Session(), &StatementReceiptPrefill());
    PostRegistryCommand(kReceiveMoneyWindowKind, 0);
  }
  return true;
}

bool BankStatementWindow::MatchSelected() {
  if (LineAt(Session().selectedLine) == nullptr) return false;
  // The line's number, counted from 1, travels with the command.
  PostRegistryCommand(kMatchTransactionKind, Session().selectedLine);
  return true;
}

std::int32_t BankStatementWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    // The click counts as handled even when NewTransaction refuses and returns false.
    case kStatementNewButton: NewTransaction(); return 1;
    case kStatementMatchButton: MatchSelected(); return 1;
    default: return ListWindowController::OnItemHit(control);
  }
}

std::int32_t BankStatementWindow::OnClose() {
  // Asked before anything is cleared, so on a refusal the window and its session stay intact.
  if (!Session().lines.empty() && !AskQuestionFromList(kStatementFileTexts, kLinesLeftQuestion, 0, 1)) {
    ProgramFailureFlag = 1;
    return 0;
  }
  // Its line number would mean nothing once the session is emptied below.
  if (IsKindOpen(kMatchTransactionKind)) PostAppEvent(kCloseKindQueue, kMatchTransactionKind);
  Session() = BankStatementSession{};
  FreeRecordList(kStatementLinesList);
  return ListWindowController::OnClose();
}

bool BankStatement_ImportForAccount(std::int32_t account) {
  // A user barred from the statement window neither reads a statement nor
  // has lines cleared by one.
  if (account == 0 || IsKindRestricted(kBankStatementKind)) return false;
  // An open window whose lines are all matched does not block a new statement.
  if (IsKindOpen(kBankStatementKind) && !Session().lines.empty()) {
    AlertFromStringList(kStatementFileTexts, kOpenAlreadyItem);
    OpenControllerWindow(kBankStatementKind);
    return false;
  }
  FileSpec chosen;
  ShowOpenFileDialog(kOpenDialogTitle, &chosen, kAnyFileFilter, 0);
  if (ProgramFailureFlag != 0) {
    // A cancelled dialog is no failure, so the flag is cleared before later code can see it.
    ProgramFailureFlag = 0;
    return false;
  }
  BankStatementRead read;
  if (!BankStatement_ReadFile(chosen.GetPathText(), &read)) {
    ProgramFailureFlag = 0;
    AlertFromStringList(kStatementFileTexts, kUnreadableStatementItem);
    return false;
  }
  const sys::CString logPath = BankStatement_WriteLog(read);
  // Log and count are taken before BankStatement_Start, which receives the read by pointer and may
  // change its lines. With 12 lines accepted and 9 matched, the summary tells 9 and 3.
  const auto accepted = static_cast<std::int32_t>(read.lines.size());
  BankStatementSession& session = Session();
  BankStatement_Start(&session, account, &read);
  // The log, kept only when it lists rejected lines, is named with the summary.
  sys::CString logText;
  if (!logPath.IsEmpty()) LoadListStringParams(logText, kStatementFileTexts, kLogPathItem, logPath, "", "", "");
  sys::CString summary;
  LoadListStringParams(summary, kStatementFileTexts, kMatchedItem, read.summary, Count(session.matchedCount).c_str(),
                       Count(accepted - session.matchedCount).c_str(), logText);
  ParamText(summary, "", "", "");
  AlertKind0(kStatementSummaryAlert);
  // The lines left are matched by hand or recorded in the statement window.
  if (!session.lines.empty()) PostRegistryCommand(kBankStatementKind, account);
  // Also true when every line was matched and no window was posted.
  return true;
}

void RegisterBankStatementClass() {
  // The account given to PostRegistryCommand arrives here, and doOpen is passed as 1 so that the
  // window really opens.
  RegisterKindProc(1, kBankStatementKind, [](std::int32_t account) { Controller()->OnOpenWithRecord(account, 1); });
}
