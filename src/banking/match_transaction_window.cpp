// The Match Transaction window (see match_transaction_window.h).
#include "banking/match_transaction_window.h"

#include <cstring>
#include <vector>

#include "banking/statement_matching.h"
#include "banking/statement_session.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/drawing_port.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/pictures.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "objects/reversal.h"
#include "objects/transaction_amounts.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Lets the user pair one line of the shown bank statement with one of the account's uncleared
// journal lines. Opening looks for candidates first, remembers the statement line's index, opens
// the list and selects the best match. Painting reads the statement session and the journal
// records afresh, keeping no copy of either. Match hands the chosen row to the matching code
// through the session, then closes the window, or rebuilds the list when the choice was refused.
// The window depends throughout on the shown session and the remembered index.
constexpr std::int16_t kTexts = 1490;
constexpr std::int16_t kNoCandidatesAlert = 1490;
constexpr std::int16_t kWithdrawalItem = 7;
constexpr std::int16_t kDepositItem = 8;
constexpr std::int16_t kZeroAmountItem = 9;
constexpr std::int16_t kAccountTitleItem = 10;
constexpr std::int16_t kTakenMeanwhileItem = 11;
constexpr std::int16_t kOpenAlreadyItem = 12;
constexpr std::int32_t kAccountField = 2;
constexpr std::int32_t kStatementField = 3;
// Picture 650 while a restriction hides lines of some kinds.
constexpr std::int32_t kBarredField = 6;
constexpr std::int32_t kBarredPicture = 650;
constexpr std::int32_t kColumns = 8;
// Column numbers count from 0 and are added to the field id of the row's first cell.
constexpr std::int32_t kZoomColumn = 0;
// The row's click area, lying under its texts, which take no click.
constexpr std::int32_t kRowClickColumn = 1;
constexpr std::int32_t kDepositColumn = 5;
constexpr std::int32_t kWithdrawalColumn = 6;
constexpr int kDescriptionShown = 50;

// Statement lines are numbered from 1: with three lines, 1 gives the first, while 0 and 4 give
// null. The pointer leads into the session's own vector and holds only while that vector is
// unchanged.
const StatementLine* StatementLineAt(std::int32_t n) {
  const BankStatementSession& s = ShownStatementSession();
  return n >= 1 && n <= static_cast<std::int32_t>(s.lines.size()) ? &s.lines[static_cast<std::size_t>(n - 1)]
                                                                    : nullptr;
}

sys::CString Amount(double x) { return FormatCurrency(x, 2, 1); }

// Whether a line's amount is shown in its transaction's currency: with
// multiple currencies on, the bank account and the window in the local
// currency, and the line's transaction kept in another.
bool ShownInTransactionCurrency(std::int32_t currencyRecord) {
  const BankStatementSession& session = ShownStatementSession();
  return currencyRecord != 0 && IsMultiCurrencyEnabled() && session.currency == 0 &&
         GetAccountCurrency(session.account) == 0;
}

// A journal line's cells: ID number, date, memo (its first line), and its
// amount under deposit or withdrawal; a marked line of no amount says so
// in words instead.
sys::CString CellTextOfLine(std::int32_t line, std::int32_t column) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  if (r == nullptr) return {};
  const char* reference = reinterpret_cast<const char*>(r + journal::kReference);
  // The length is bounded because the text may fill its field with no closing zero.
  const sys::CString id(reference, static_cast<int>(strnlen(reference, journal::kReferenceLength)));
  const DayNumber date = GetField<DayNumber>(r, journal::kDate);
  const std::int32_t texts = GetField<std::int32_t>(r, journal::kHeaderText);
  const bool yearEnd = (journal::Flags(r) & journal::kYearEnd) != 0;
  const bool credit = journal::IsCredit(r);
  const double amount = GetField<double>(r, journal::kAmount);
  // Both conditions count: a zero amount without the mark is shown as an ordinary figure.
  const bool zeroMarked = amount == 0 && GetField<std::int16_t>(r, journal::kFlagsFG) != 0;
  const std::int32_t currencyRecord = GetField<std::int32_t>(r, journal::kCurrencyRecord);
  // Everything needed was copied above, so the lookups below run without holding the record.
  ReleaseRecord(kRecordTypeJournal, line);
  switch (column) {
    case 2: return id;
    case 3: return FormatDate(date, yearEnd ? 1 : 0);
    case 4: {
      if (texts == 0) return {};
      sys::CString memo = GetType3Text(2, texts);
      // The second text is tried only when the first is empty.
      if (memo.IsEmpty()) memo = GetType3Text(1, texts);
      // Cut at the first line break of either sort, as a cell has room for one line: "Rent\r\nMay"
      // shows "Rent".
      const int end = memo.FindOneOf("\r\n");
      return end >= 0 ? memo.Left(end) : memo;
    }
    case kDepositColumn:
    case kWithdrawalColumn: {
      // Each line fills one of the two columns: a credit shows under withdrawal and leaves deposit
      // empty, a debit the other way round.
      if (credit != (column == kWithdrawalColumn)) return {};
      if (zeroMarked) return GetIndString(kTexts, kZeroAmountItem);
      if (!ShownInTransactionCurrency(currencyRecord)) return Amount(amount);
      sys::CString text;
      JournalLine_GetAmount(line, &text, false);
      return text;
    }
    default: return {};
  }
}

MatchTransactionWindow* Controller() {
  // The controller is made at first need and then kept in the slot for its kind. The cast relies
  // on that slot holding no other type.
  WindowController** slot = KindControllerSlot(kMatchTransactionKind);
  if (*slot == nullptr) *slot = new MatchTransactionWindow();
  return static_cast<MatchTransactionWindow*>(*slot);
}

}  // namespace

MatchTransactionWindow::MatchTransactionWindow() : ListWindowController(kMatchTransactionKind, kBankMatchingList, -1) {
  SetExtraEnabledColumn(kRowClickColumn);
}

// Opens only while OnOpenWithRecord is at work; by any other way no statement line would have been
// chosen, so nothing is opened.
std::int32_t MatchTransactionWindow::OnOpen() { return opening_ ? WindowController::OnOpen() : 0; }

// The candidates are the account's uncleared lines; with none the user is
// told so and the window does not stay.
std::int32_t MatchTransactionWindow::OnOpenWithRecord(std::int32_t lineIndex, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  // The index is left alone here, so a window already open keeps its own statement line; the
  // failure flag tells the caller that the new request was not met.
  if (IsKindOpen(kMatchTransactionKind)) {
    AlertFromStringList(kTexts, kOpenAlreadyItem);
    OpenControllerWindow(kMatchTransactionKind);
    ProgramFailureFlag = 1;
    return 0;
  }
  const StatementLine* line = StatementLineAt(lineIndex);
  if (line == nullptr) return 0;
  // Set before the list opens, because the window's texts are drawn from it.
  lineIndex_ = lineIndex;
  const BankStatementSession& session = ShownStatementSession();
  // Gathered before any window exists, so an empty result needs nothing closed; the same
  // candidates serve to find the best match below.
  const std::vector<MatchCandidate> candidates = BankStatement_Candidates(session.account, session.currency, true);
  if (candidates.empty()) {
    AlertKind0(kNoCandidatesAlert);
    return 0;
  }
  // Lets OnOpen through for this one call only.
  opening_ = true;
  const std::int32_t r = OpenList(kBankMatchingList);
  opening_ = false;
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return r;
  // The result is an index into candidates, negative when none fits well enough to be proposed.
  const std::int32_t best = MatchTransaction_FindBestMatch(*line, candidates);
  // The index is turned into a journal line and that into a row, since the list need not be in the
  // same order as the candidates.
  if (best >= 0) SelectRow(FindRowOfRecord(candidates[static_cast<std::size_t>(best)].line), true);
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return r;
}

sys::CString MatchTransactionWindow::ShownText(std::int32_t fieldId) const {
  const BankStatementSession& session = ShownStatementSession();
  switch (fieldId) {
    case kAccountField: {
      if (GetPreferenceValue(kPrefAccountsByName) != 0) return Account_GetName(session.account);
      sys::CString title = GetIndString(kTexts, kAccountTitleItem);
      title.Replace("^0", Account_GetNumberText(session.account, true).c_str());
      title.Replace("^1", Account_GetName(session.account).c_str());
      return title;
    }
    case kStatementField: {
      const StatementLine* line = StatementLineAt(lineIndex_);
      if (line == nullptr) return {};
      // The sign chooses the wording and is then dropped from the figure: -45.20 reads as a
      // withdrawal of 45.20. Zero counts as a deposit.
      sys::CString text = GetIndString(kTexts, line->amount >= 0 ? kDepositItem : kWithdrawalItem);
      text.Replace("^0", FormatDate(line->date, 0).c_str());
      text.Replace("^1", line->number.c_str());
      text.Replace("^2", line->text.Left(kDescriptionShown).c_str());
      text.Replace("^3", Amount(line->amount < 0 ? -line->amount : line->amount).c_str());
      return text;
    }
    default: return {};
  }
}

sys::CString MatchTransactionWindow::CellText(std::int32_t line, std::int32_t column) const {
  return CellTextOfLine(line, column);
}

std::int32_t MatchTransactionWindow::OnPaintExtra(std::int32_t queryOnly) {
  // A query is answered without drawing.
  if (queryOnly != 0) return 1;
  DrawRows(0, VisibleRows() - 1);
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id > 4000 || (field.flags & kFieldHidden) != 0) continue;
    // A copy, because the insets below would otherwise narrow the stored field by six at every
    // repaint.
    gdi::RECT rect = field.rect;
    if (field.id == kBarredField) {
      if (HasRestrictedKinds(kRecordTypeJournal)) DrawPictureInRect(0, kBarredPicture, &rect, 0, true);
      // This field holds only the picture, so it never goes on to the text drawing, restricted or
      // not.
      continue;
    }
    rect.left += 3;
    rect.right -= 3;
    // The statement line stands out in the window's bold style.
    const bool stressed = field.id == kStatementField;
    if (stressed) TextFace(kStyleBold);
    DrawTextJustified(ShownText(field.id).c_str(), 0, &rect);
    // Set back at once, so that the fields after it are drawn plain.
    if (stressed) TextFace(0);
  }
  return 1;
}

void MatchTransactionWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [](const RowPaint& row) {
    // Paints columns 0 to 6; the last of the eight gets nothing here.
    for (std::int32_t k = 0; k < kColumns - 1; ++k) {
      if (k == kRowClickColumn) continue;
      win::RECT cell = GetFieldRectById(row.firstCell + k, CurrentWindow);
      // Filled before the test for an empty row, so that rows left over when the list gets shorter
      // lose their old text.
      gdi::FillRect(row.dc, &cell, row.white);
      if (row.id == 0) continue;
      if (k == kZoomColumn) {
        // The arrow is drawn differently according to whether the transaction may still be
        // changed.
        const bool changeable = IsTransactionChangeable(kRecordTypeJournal, row.id) != 0;
        DrawTransactionZoomArrow(row.dc, cell.left + 3, (cell.top + cell.bottom) / 2, changeable);
        continue;
      }
      const bool amount = k == kDepositColumn || k == kWithdrawalColumn;
      DrawCellText(row.dc, cell, CellTextOfLine(row.id, k).c_str(), 0, amount ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
    }
  });
}

// A double click or the zoom arrow opens the chosen line's transaction.
std::int32_t MatchTransactionWindow::OpenSelected() {
  // Without a selected row there is nothing to open, and 0 says so.
  if (SelectedRecord() == 0) return 0;
  OpenTransactionFromJournalLine(SelectedRecord());
  return 1;
}

bool MatchTransactionWindow::Match() {
  const std::int32_t chosen = SelectedRecord();
  // Needs both a selected row and a statement line that the session still has.
  if (chosen == 0 || StatementLineAt(lineIndex_) == nullptr) return false;
  BankStatementSession& session = ShownStatementSession();
  // Has to be set before the call below, which is given the session and the journal line but not
  // the statement line.
  session.selectedLine = lineIndex_;
  if (MatchTransaction_Match(&session, chosen)) {
    PostClose();
    return true;
  }
  AlertFromStringList(kTexts, kTakenMeanwhileItem);
  // After a refusal the window stays with a fresh list, so that another line can be chosen; it
  // closes only when no candidate is left.
  RebuildShownList(true);
  if (RecordListCount(kBankMatchingList) == 0) PostClose();
  return false;
}

std::int32_t MatchTransactionWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    // The hit counts as handled whether or not the match succeeded, as Match has told the user
    // itself.
    case kMatchButton: Match(); return 1;
    case kMatchCancelButton: PostClose(); return 1;
    default: return ListWindowController::OnItemHit(control);
  }
}

void RegisterMatchTransactionClass() {
  // The value passed when this kind is opened is the statement line's number, counted from 1. The
  // controller is not made until the first such call.
  RegisterKindProc(1, kMatchTransactionKind,
                   [](std::int32_t lineIndex) { Controller()->OnOpenWithRecord(lineIndex, 1); });
}
