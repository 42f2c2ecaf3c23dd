// The Returned Payments window (see returned_payments_window.h).
#include "banking/returned_payments_window.h"

#include <cstdio>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "objects/display_names.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/transaction_amounts.h"
#include "win/painting.h"
#include "win/controls.h"
#include "windows/class_factory.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Shows the notices held by the window's mailbox as rows and asks about them when the window
// closes. OnOpenWithRecord imports a file first and opens the window only if that gave notices;
// NoticePositions then fills the list with row numbers from 1, and the drawing and opening of rows
// go back through Notice with such a number. OnClose deletes the file once the user confirms and
// may import the next one into the same window. The rows hold no data of their own, so the list
// must be rebuilt after each import.
constexpr std::int32_t kColumns = 6;
constexpr std::int32_t kCloseButton = 2;
constexpr std::int32_t kAccountNumberField = 1;
constexpr std::int32_t kAccountNameField = 2;
constexpr std::int32_t kCountField = 3;
constexpr std::int32_t kFileDateField = 4;
constexpr std::int16_t kItemFileDate = 8;
constexpr std::int16_t kItemDealtWith = 9;
constexpr std::int16_t kItemNextFile = 10;
constexpr std::int16_t kItemReason = 100;

std::string Text(std::int16_t list, std::int16_t item) { return GetIndString(list, item).c_str(); }

// Replaces the first "^0" and then the first "^1"; a text lacking a mark is left as it is there,
// and the value is dropped.
std::string WithParams(std::string text, const std::string& first, const std::string& second) {
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"^0", first}, {"^1", second}}) {
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, 2, value);
  }
  return text;
}

DayNumber FileDay(const std::string& digits) { return NoticeDate(digits); }

// List 276: the positions of the notices of the file being shown.
void NoticePositions(std::int16_t n) {
  auto* window = dynamic_cast<ReturnedPaymentsWindow*>(GetKindController(kReturnedPaymentsKind));
  // Without a window of this kind the list simply stays empty.
  const std::size_t count = window != nullptr ? window->Mailbox().Notices().size() : 0;
  for (std::size_t i = 1; i <= count; ++i) AppendToRecordList(n, static_cast<std::int32_t>(i));
}

}  // namespace

std::string ReturnReasonText(std::int32_t code) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", code);
  // Codes 1 to 99 are item numbers of their own texts, since item 100 is the frame around them.
  // Code 3 gives "03" and the text of item 3; code 0 gives "00" and an empty reason.
  const std::string reason = code > 0 && code < kItemReason ? Text(kReturnReasonTexts, static_cast<std::int16_t>(code))
                                                            : std::string();
  return WithParams(Text(kReturnReasonTexts, kItemReason), digits, reason);
}

ReturnedPaymentsWindow::ReturnedPaymentsWindow()
    : ListWindowController(kReturnedPaymentsKind, kReturnedPaymentsList, -1) {}

// Refuses to open unless OnOpenWithRecord is at work, because only that path has imported notices
// and set the account.
std::int32_t ReturnedPaymentsWindow::OnOpen() { return opening_ ? WindowController::OnOpen() : 0; }

std::int32_t ReturnedPaymentsWindow::OnOpenWithRecord(std::int32_t account, std::int32_t doOpen) {
  if (doOpen == 0 || account <= 0) return 0;
  const std::int32_t open = FindWindowSlot(kReturnedPaymentsKind);
  // A window already open is brought up as it is: importing again would replace the notices the
  // user is still dealing with.
  if (open >= 0) {
    CurrentWindow = open;
    return 1;
  }
  if (!mailbox_.Import()) {
    mailbox_.ReportError();
    return 0;
  }
  mailbox_.ReportError();
  account_ = account;
  // The flag is up only while OpenList runs, as OnOpen tests it.
  opening_ = true;
  const std::int32_t r = OpenList(kReturnedPaymentsList);
  opening_ = false;
  if (ProgramFailureFlag == 0 && FindWindowSlot(kReturnedPaymentsKind) >= 0) RebuildShownList(true);
  return r;
}

// Closing after the notices were read: the user says whether they were
// dealt with; only then does the file leave the service, and a further
// file on the service can be shown at once.
std::int32_t ReturnedPaymentsWindow::OnClose() {
  // The base class may refuse to close; then nothing is asked and nothing is deleted.
  if (ListWindowController::OnClose() == 0) return 0;
  if (!mailbox_.Imported() || mailbox_.Notices().empty()) return 1;
  if (!AskQuestionFromList(kReturnedPaymentsWindowTexts, kItemDealtWith, 1, 1)) {
    // Returning 0 together with the failure flag keeps the window open, and the file stays on the
    // server.
    ProgramFailureFlag = 1;
    return 0;
  }
  // Must come before the Import below, which forgets the server path of the current file and
  // deletes its local copy.
  mailbox_.DeleteFiles();
  // The order of the tests matters: the question is asked only when a further file was seen, and
  // Import runs only after a yes.
  if (mailbox_.MoreOnServer() && AskQuestionFromList(kReturnedPaymentsWindowTexts, kItemNextFile, 1, 1) &&
      mailbox_.Import()) {
    RebuildShownList(true);
    // The number of notices and the file date change with the file as well as the rows, so the
    // whole content area is redrawn.
    if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
    ProgramFailureFlag = 1;
    return 0;
  }
  // Reached when there is no further file, the user declined it, or its import failed; only the
  // last can leave an error to show here.
  mailbox_.ReportError();
  return 1;
}

std::int32_t ReturnedPaymentsWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) != kCloseButton) return ListWindowController::OnItemHit(control);
  PostClose();
  return 1;
}

// Positions count from 1 while the vector counts from 0, so position 1 is notices[0]. The copy
// returned stays valid when a later import replaces the vector.
ReturnedPaymentNotice ReturnedPaymentsWindow::Notice(std::int32_t position) const {
  const std::vector<ReturnedPaymentNotice>& notices = mailbox_.Notices();
  if (position < 1 || position > static_cast<std::int32_t>(notices.size())) return {};
  return notices[static_cast<std::size_t>(position - 1)];
}

std::string ReturnedPaymentsWindow::CellText(std::int32_t position, std::int32_t column) const {
  const ReturnedPaymentNotice notice = Notice(position);
  switch (column) {
    case 1: return notice.reference;
    case 2: return notice.date != 0 ? FormatDate(notice.date, 0).c_str() : "";
    case 3: return ReturnReasonText(notice.returnCode);
    case 4:
      // A matched notice shows the name on the card; otherwise the name given in the file is all
      // there is.
      return notice.matched && notice.card != 0 ? std::string(Card_GetDisplayName(notice.card).c_str())
                                                : notice.payeeName;
    case 5: {
      // The sign of the journal line is dropped, so a payment stored as -50 shows as 50.
      const double amount = notice.matched ? std::abs(JournalLine_GetAmountValue(notice.journalLine, false))
                                           : notice.amount;
      return FormatAmount(amount, 0).c_str();
    }
    default: return {};
  }
}

sys::CString ReturnedPaymentsWindow::ShownText(std::int32_t fieldId) const {
  switch (fieldId) {
    case kAccountNumberField: return Account_GetNumberText(account_, true);
    case kAccountNameField: return Account_GetName(account_);
    case kCountField: return std::to_string(mailbox_.Notices().size()).c_str();
    case kFileDateField: {
      const DayNumber day = FileDay(mailbox_.FileDate());
      const std::string date = day != 0 ? FormatDate(day, 0).c_str() : "";
      // Only "^1" carries a value here; a "^0" in the text would be replaced by nothing. A day of
      // 0 leaves the date blank.
      return WithParams(Text(kReturnedPaymentsWindowTexts, kItemFileDate), "", date).c_str();
    }
    default: return {};
  }
}

std::int32_t ReturnedPaymentsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  DrawRows(0, VisibleRows() - 1);
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id > 4000 || (field.flags & kFieldHidden) != 0) continue;
    // Works on a copy, so the margins of 3 do not eat into the field's stored rectangle at every
    // repaint.
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    DrawTextJustified(ShownText(field.id).c_str(), field.id == kCountField ? 2 : 0, &rect);
  }
  return 1;
}

void ReturnedPaymentsWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& row) {
    for (std::int32_t k = 0; k < kColumns; ++k) {
      win::RECT cell = GetFieldRectById(row.firstCell + k, CurrentWindow);
      // Each cell is filled before the test for an empty row, so text of a longer file shown
      // earlier does not remain below the last notice.
      gdi::FillRect(row.dc, &cell, row.white);
      if (row.id == 0) continue;
      if (k == 0) {
        // Column 0 holds no text; the arrow marks rows with a matched payment.
        if (Notice(row.id).matched) DrawZoomArrow(row.dc, cell.left + 2, (cell.top + cell.bottom) / 2);
        continue;
      }
      DrawCellText(row.dc, cell, CellText(row.id, k).c_str(), 0, k == 5 ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
    }
  });
}

// The transaction of the current row's payment, when the notice matched.
std::int32_t ReturnedPaymentsWindow::OpenSelected() {
  const ReturnedPaymentNotice notice = Notice(SelectedRecord());
  // An empty notice from a position out of range ends here too, as does a match that lacks the
  // line or the kind of window to open.
  if (!notice.matched || notice.journalLine == 0 || notice.sourceKind == 0) return 0;
  PostRegistryCommand(notice.sourceKind, notice.journalLine);
  return 1;
}

void RegisterReturnedPaymentsClass() {
  // List 276 gets its filler and kind 202 its factory here; this has to happen before the window
  // is first opened.
  SetRecordListCase(kReturnedPaymentsList, NoticePositions);
  RegisterControllerClass(kReturnedPaymentsKind,
                          [](std::int32_t) -> WindowController* { return new ReturnedPaymentsWindow(); });
}
