// The Prepare Bank Deposit window (see prepare_bank_deposit_window.h).
#include "banking/prepare_bank_deposit_window.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "banking/bank_deposit.h"
#include "banking/cash_services.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_fields.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTexts = 1560;
constexpr std::int32_t kTotalField = 8;
constexpr std::int32_t kCountField = 9;
constexpr std::int32_t kAccountNameField = 10;
constexpr std::int32_t kBalanceField = 117;
constexpr std::int32_t kColumns = 8;
constexpr std::int32_t kUndepositedFundsRole = 4;
constexpr std::int16_t kDefaultMemoItem = 20;
constexpr std::int16_t kNoAccountItem = 28;
constexpr std::int16_t kNoDateItem = 29;
constexpr std::int16_t kNothingTickedItem = 30;
constexpr std::int16_t kNoBankAccountItem = 32;
constexpr std::int16_t kNoUndepositedItem = 34;
constexpr std::int16_t kSelectAllItem = 42;
constexpr std::int16_t kDeselectAllItem = 43;
constexpr std::int16_t kDateCheck = 15;
constexpr std::int32_t kIdLength = 8;
constexpr std::int32_t kMemoLength = 255;

sys::CString Amount(double amount) { return FormatCurrency(amount, 2, 1); }

std::vector<std::int32_t> ListedReceipts() {
  const std::int32_t* block = RecordListBlock(kDepositList);
  const std::int32_t count = RecordListCount(kDepositList);
  return block != nullptr ? std::vector<std::int32_t>(block, block + count) : std::vector<std::int32_t>{};
}

// A receipt's cells after the focus marker: ID, date, memo, payment
// method, amount.
sys::CString CellText(std::int32_t line, std::int32_t column) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  if (r == nullptr) return {};
  const char* reference = reinterpret_cast<const char*>(r + journal::kReference);
  const sys::CString id(reference, static_cast<int>(strnlen(reference, journal::kReferenceLength)));
  const DayNumber date = GetField<DayNumber>(r, journal::kDate);
  const std::int32_t texts = GetField<std::int32_t>(r, journal::kHeaderText);
  const std::int32_t method = GetField<std::int32_t>(r, journal::kPaymentMethod);
  const double amount = journal::SignedAmount(r);
  ReleaseRecord(kRecordTypeJournal, line);
  switch (column) {
    case 1: return id;
    case 2: return FormatDate(date, 0);
    case 3: {
      if (texts == 0) return {};
      const sys::CString memo = GetType3Text(1, texts);
      const int end = memo.FindOneOf("\r\n");
      return end >= 0 ? memo.Left(end) : memo;
    }
    case 4: return method > 0 ? ListEntry_GetName(method) : sys::CString();
    case 5: return Amount(amount);
    default: return {};
  }
}

double AccountBalance(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return 0;
  const double balance = GetField<double>(r, account::kBalance);
  ReleaseRecord(kRecordTypeAccount, account);
  return balance;
}

// The window's controller, kept in the kind's slot.
PrepareBankDepositWindow* Controller() {
  WindowController** slot = KindControllerSlot(kDepositKind);
  if (*slot == nullptr) *slot = new PrepareBankDepositWindow();
  return static_cast<PrepareBankDepositWindow*>(*slot);
}

}  // namespace

PrepareBankDepositWindow::PrepareBankDepositWindow() : ListWindowController(kDepositKind, kDepositList, -1) {}

std::int32_t PrepareBankDepositWindow::OnOpen() {
  // Opening the list comes back here for the window itself.
  if (opening_) return WindowController::OnOpen();
  undepositedAccount_ = GetLinkedAccount(kUndepositedFundsRole, 0);
  if (undepositedAccount_ == 0) {
    AlertFromStringList(kTexts, kNoUndepositedItem);
    ProgramFailureFlag = 1;
    return 0;
  }
  depositAccount_ = FindDefaultBankAccount();
  if (depositAccount_ == 0) {
    AlertFromStringList(kTexts, kNoBankAccountItem);
    ProgramFailureFlag = 1;
    return 0;
  }
  date_ = TodayDayNumber;
  yearEnd_ = 0;
  idNumber_.clear();
  memo_ = GetIndString(kTexts, kDefaultMemoItem).c_str();
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.depositMode = 0;
  settings.depositAccount = undepositedAccount_;
  settings.depositDate = date_;
  settings.depositYearEnd = false;
  settings.depositSelectionOn = false;
  settings.depositGroup = 0;
  opening_ = true;
  const std::int32_t r = OpenList(kDepositList);
  opening_ = false;
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return r;
  // A list kept from an earlier opening is built again for today's receipts.
  Rebuild();
  BeginEditField(kDepositDateField);
  return r;
}

std::int32_t PrepareBankDepositWindow::OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t doOpen) {
  return doOpen != 0 ? OnOpen() : 0;
}

void PrepareBankDepositWindow::Rebuild() {
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.depositAccount = undepositedAccount_;
  settings.depositDate = date_;
  settings.depositYearEnd = yearEnd_ != 0;
  RebuildShownList(true);
  RedrawWindow();
}

void PrepareBankDepositWindow::RedrawWindow() {
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t PrepareBankDepositWindow::IsCellChecked(std::int32_t receipt, std::int32_t /*cellId*/) {
  if (receipt == 0) return 0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, receipt, journal::kSize);
  if (r == nullptr) return 0;
  const std::int16_t status = GetField<std::int16_t>(r, journal::kPaymentStatus);
  ReleaseRecord(kRecordTypeJournal, receipt);
  return status == kDepositTicked ? 1 : 0;
}

std::int32_t PrepareBankDepositWindow::SetCellChecked(std::int32_t receipt, std::int32_t cellId, std::int32_t checked) {
  if (receipt != 0 && BeginUpdate()) {
    Deposit_SetMark(receipt, checked != 0);
    EndUpdate();
    RedrawWindow();
  }
  return IsCellChecked(receipt, cellId);
}

std::int32_t PrepareBankDepositWindow::OnButtonHit(std::int32_t id) {
  return id == kCellControlId ? 0 : ListWindowController::OnButtonHit(id);
}

sys::CString PrepareBankDepositWindow::ShownText(std::int32_t fieldId) {
  switch (fieldId) {
    case kDepositAccountField: return Account_GetNumberText(depositAccount_, true);
    case kAccountNameField: return Account_GetName(depositAccount_);
    case kBalanceField: return Amount(AccountBalance(depositAccount_));
    case kDepositIdField: return idNumber_.empty() ? FormatNextDocumentNumber(kDocumentDeposit).c_str() : idNumber_.c_str();
    case kDepositDateField: return date_ != 0 ? FormatDate(date_, yearEnd_) : sys::CString();
    case kDepositMemoField: return memo_.c_str();
    case kTotalField:
    case kCountField: {
      std::int32_t count = 0;
      const double total = Deposit_SelectedTotal(ListedReceipts(), &count);
      if (fieldId == kTotalField) return Amount(total);
      char text[16];
      std::snprintf(text, sizeof text, "%d", count);
      return text;
    }
    default: return {};
  }
}

std::int32_t PrepareBankDepositWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  DrawRows(0, VisibleRows() - 1);
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id > 4000 || (field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    const bool amount = field.id == kTotalField || field.id == kCountField || field.id == kBalanceField;
    DrawTextJustified(ShownText(field.id).c_str(), amount ? 2 : 0, &rect);
  }
  return 1;
}

void PrepareBankDepositWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& row) {
    for (std::int32_t k = 0; k < kColumns; ++k) {
      win::RECT cell = GetFieldRectById(row.firstCell + k, CurrentWindow);
      gdi::FillRect(row.dc, &cell, row.white);
      if (row.id == 0 || k == 0 || k == 7) continue;
      if (k == kTickColumn) {
        if (IsCellChecked(row.id, row.firstCell + k) != 0) DrawCellCheck(row.firstCell + k, 1);
        continue;
      }
      DrawCellText(row.dc, cell, CellText(row.id, k).c_str(), 0, k == 5 ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
    }
  });
}

std::int32_t PrepareBankDepositWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  std::int32_t out = depositAccount_;
  switch (slot->editFieldId) {
    case kDepositAccountField: AccountField_HandleB(1, depositAccount_, &out); break;
    case kDepositIdField:
      AllowTextKeys(kIdLength);
      EditString = idNumber_.c_str();
      break;
    case kDepositDateField: DateField_HandleValidated(1, &date_, &yearEnd_, kDateCheck); break;
    case kDepositMemoField:
      AllowTextKeys(kMemoLength);
      EditString = memo_.c_str();
      break;
    default: return ListWindowController::OnFieldEditBegin(text);
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t PrepareBankDepositWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    sys::CString typed = EditString;
    typed.TrimLeft();
    typed.TrimRight();
    if (id == kDepositAccountField) {
      std::int32_t out = depositAccount_;
      AccountField_HandleB(0, depositAccount_, &out);
      if (ProgramFailureFlag == 0 && out != 0) depositAccount_ = out;
    } else if (id == kDepositIdField) {
      if (typed != FormatNextDocumentNumber(kDocumentDeposit).c_str()) idNumber_ = typed.c_str();
    } else if (id == kDepositDateField) {
      const DayNumber before = date_;
      DateField_HandleValidated(0, &date_, &yearEnd_, kDateCheck);
      if (ProgramFailureFlag == 0 && date_ != before) Rebuild();
    } else if (id == kDepositMemoField) {
      memo_ = typed.c_str();
    }
    RedrawWindow();
  }
  return WindowController::OnFieldEditEnd(failed);
}

void PrepareBankDepositWindow::SelectAll() {
  if (CommitCurrentField(1) == 0 || !BeginUpdate()) return;
  Deposit_SelectAll(ListedReceipts(), selectAll_);
  EndUpdate();
  selectAll_ = !selectAll_;
  if (win::HWND button = FindChildWindowById(kDepositSelectAllButton, CurrentWindow)) {
    win::SetWindowText(button, GetIndString(kTexts, selectAll_ ? kSelectAllItem : kDeselectAllItem).c_str());
  }
  RedrawWindow();
}

// Inside one update: a deposit that fails writes nothing and takes no
// number.
bool PrepareBankDepositWindow::Record() {
  if (CommitCurrentField(1) == 0) return false;
  if (depositAccount_ == 0) {
    AlertFromStringList(kTexts, kNoAccountItem);
    return false;
  }
  if (date_ == 0) {
    AlertFromStringList(kTexts, kNoDateItem);
    return false;
  }
  std::int32_t count = 0;
  Deposit_SelectedTotal(ListedReceipts(), &count);
  if (count == 0) {
    AlertFromStringList(kTexts, kNothingTickedItem);
    return false;
  }
  if (!BeginUpdate()) return false;
  DepositRequest request{depositAccount_, undepositedAccount_, date_, yearEnd_ != 0, idNumber_, memo_};
  const std::int32_t first = Deposit_Record(request, ListedReceipts());
  const bool failed = first == 0 || ProgramFailureFlag != 0 || UpdateAbortMark;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  if (failed) return false;
  idNumber_.clear();
  memo_ = GetIndString(kTexts, kDefaultMemoItem).c_str();
  selectAll_ = true;
  if (win::HWND button = FindChildWindowById(kDepositSelectAllButton, CurrentWindow)) {
    win::SetWindowText(button, GetIndString(kTexts, kSelectAllItem).c_str());
  }
  Rebuild();
  BeginEditField(kDepositDateField);
  return true;
}

std::int32_t PrepareBankDepositWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kDepositSelectAllButton: SelectAll(); return 1;
    case kDepositRecordButton: Record(); return 1;
    case kDepositCancelButton:
      CommitCurrentField(0);
      ProgramFailureFlag = 0;
      PostClose();
      return 1;
    default: return ListWindowController::OnItemHit(control);
  }
}

void RegisterPrepareBankDepositClass() {
  RegisterKindProc(16, kDepositKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(1, kDepositKind, [](std::int32_t parameter) { Controller()->OnOpenWithRecord(parameter, 1); });
}
