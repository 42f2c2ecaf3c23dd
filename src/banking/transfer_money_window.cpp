// The Transfer Money window (see transfer_money_window.h).
#include "banking/transfer_money_window.h"

#include <cstring>
#include <string>

#include "banking/cash_flow.h"
#include "banking/cash_services.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_checks.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "ledger/general_journal_recap.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "ledger/transaction_journal_list.h"
#include "ledger/transaction_journal_window.h"
#include "objects/change_rules.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/window_messages.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/wait_notice.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kFromNameField = 207;
constexpr std::int32_t kToNameField = 214;
constexpr std::int32_t kFromLabelField = 221;
constexpr std::int32_t kToLabelField = 222;
constexpr std::int32_t kFromBalanceField = 223;
constexpr std::int32_t kToBalanceField = 224;
constexpr std::int32_t kFromAfterField = 225;
constexpr std::int32_t kToAfterField = 226;
constexpr std::int16_t kNoBankAccountItem = 12;
constexpr std::int16_t kDefaultMemoItem = 13;
constexpr std::int16_t kNoIdNumberItem = 17;
constexpr std::int16_t kNoAmountItem = 18;
constexpr std::int16_t kSameAccountItem = 19;
constexpr std::int16_t kEditItemFirst = 28;
constexpr std::int16_t kPreparingReversalItem = 33;
constexpr std::int16_t kTransferGoneItem = 36;
constexpr std::int16_t kTransferChangedItem = 37;
constexpr std::int16_t kFromReplacedItem = 38;
constexpr std::int16_t kFromNoneLeftItem = 39;
constexpr std::int16_t kToReplacedItem = 40;
constexpr std::int16_t kToNoneLeftItem = 41;
constexpr std::int16_t kRecordCaption = 46;
constexpr std::int16_t kOkCaption = 47;
constexpr std::int16_t kTitleItem = 57;
constexpr std::int16_t kTemplateTitleItem = 9;
constexpr std::int16_t kTemplateEditingItem = 12;
constexpr std::uint32_t kReversalNoticeMs = 2000;
constexpr std::int32_t kTransferJournalClass = 3;
// The frame around the transaction: the field's outline, then one inset
// by 4 and one by 1 more, in the frame colour while colour drawing is on.
constexpr gdi::COLORREF kTransactionFrameColour = MakeColour(0, 96, 96);
constexpr int kFrameInsets[] = {0, 4, 1};
constexpr std::int16_t kDateCheckNew = 58;
constexpr std::int16_t kDateCheckReversal = 61;
constexpr std::int32_t kAmountKeys = 15;
constexpr std::int32_t kIdLength = 8;
constexpr std::int32_t kMemoLength = 255;
constexpr std::int32_t kAccountLookupPrompt = 80;
// The account-use reason of an account the open window transfers from or to.
constexpr std::int32_t kUseTransferAccount = 570;

DayNumber& LastTransferDate() {
  static DayNumber date = 0;
  return date;
}

// The balance as the account's nature reads it: credit-natured accounts
// (a credit card) shown positive when in credit.
double CurrentBalance(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return 0;
  const double balance = GetField<double>(r, account::kBalance);
  ReleaseRecord(kRecordTypeAccount, account);
  return RoundToDecimals(2, CashFlow_IsCreditNatured(account) ? -balance : balance);
}

std::int32_t Classification(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return -1;
  const std::int32_t classification = GetField<std::int16_t>(r, account::kClassification);
  ReleaseRecord(kRecordTypeAccount, account);
  return classification;
}

// The balance after the transfer: an asset (classification 0) loses what
// it gives and gains what it takes, a liability (1) the other way round.
double BalanceAfter(std::int32_t account, double amount, bool giving) {
  const std::int32_t classification = Classification(account);
  const double sign = giving ? -1 : 1;
  if (classification == 0) return CurrentBalance(account) + sign * amount;
  if (classification == 1) return CurrentBalance(account) - sign * amount;
  return 0;
}

sys::CString Money(double x) { return FormatCurrency(x, 2, 1); }

void DrawTransactionFrame(gdi::RECT rect) {
  gdi::COLORREF fore = 0;
  gdi::COLORREF back = 0;
  SavePortColours(&fore, &back);
  SetPortColours(kTransactionFrameColour, back);
  for (const int inset : kFrameInsets) {
    rect = {rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
    FrameRect(&rect);
  }
  SetPortColours(fore, back);
}

void FreeLines(TransactionLine** lines) {
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, lines);
}

// A transfer made from a template steps the template's schedule on in the
// recording's update; a template marked to keep the changes made while
// using it takes the transfer as recorded.
void StepTemplateOn(const TransferMoneyModel& model, const TransactionLine* lines) {
  AdvanceRecurringSchedule(model.recordId, model.date);
  RecurringSchedule schedule;
  if (LoadRecurringSchedule(model.recordId, &schedule) && schedule.furtherOption) {
    TransferModel_SaveToRecurring(model, lines);
  }
}

// A side that may no longer be transferred from or to gives way to the
// first bank account, said with its message; with none left the window
// closes.
void RecheckSide(std::int32_t& account, std::int16_t replacedItem, std::int16_t noneLeftItem, CashRecheck* found) {
  if (Account_QualifiesForTransfer(kTransferMoneyKind, account)) return;
  account = FindDefaultBankAccount();
  if (account == 0) found->closeItem = noneLeftItem;
  else found->messages.push_back({replacedItem, account});
}

}  // namespace

TransferMoneyWindow::TransferMoneyWindow()
    : WindowController(kTransferMoneyKind, kTransferIdField, kTransferMemoField) {}

std::int32_t TransferMoneyWindow::OnOpen() {
  const bool wasOpen = IsKindOpen(kTransferMoneyKind);
  OpenControllerWindow(kTransferMoneyKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (!wasOpen) {
    const std::int32_t bank = FindDefaultBankAccount();
    if (bank == 0) {
      AlertFromStringList(kTransferTexts, kNoBankAccountItem);
      PostAppEvent(kCloseKindQueue, kTransferMoneyKind);
      ProgramFailureFlag = 1;
      return 0;
    }
    byName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
    closeAfterRecording_ = false;
    templateEditing_ = false;
    model_ = TransferMoneyModel{};
    model_.fromAccount = bank;
    model_.toAccount = bank;
    if (LastTransferDate() == 0) LastTransferDate() = TodayDayNumber;
    for (const std::int32_t id : {kTransferFromField, kFromNameField, kTransferToField, kToNameField}) {
      SetFieldHiddenById(id, byName_ ? 1 : 0, 0, CurrentWindow);
    }
    for (const std::int32_t id : {kTransferFromByNameField, kTransferToByNameField}) {
      SetFieldHiddenById(id, byName_ ? 0 : 1, 0, CurrentWindow);
    }
    for (const std::int32_t id : {kTransferCategoryField, kTransferCategoryArrow, kTransferCategoryLabel}) {
      SetFieldHiddenById(id, CategoryTrackingOn() ? 0 : 1, 0, CurrentWindow);
    }
    NewTransfer();
  }
  // A transfer proposed by the account group analysis fills the window.
  if (CurrentTransferProposal != nullptr && model_.mode == kTransferNew) {
    model_.fromAccount = CurrentTransferProposal->fromAccount;
    model_.toAccount = CurrentTransferProposal->toAccount;
    model_.amount = RoundToDecimals(2, CurrentTransferProposal->amount);
    CurrentTransferProposal.reset();
    changed_ = true;
    RefreshFields();
  }
  return 1;
}

void TransferMoneyWindow::NewTransfer() {
  const std::int32_t from = model_.fromAccount;
  const std::int32_t to = model_.toAccount;
  model_ = TransferMoneyModel{};
  model_.fromAccount = from;
  model_.toAccount = to;
  model_.date = LastTransferDate();
  model_.memo = GetIndString(kTransferTexts, kDefaultMemoItem).c_str();
  changed_ = false;
  ShowCategoryControls(-1, 0, CurrentWindow, 0);
  RefreshFields();
  BeginEditField(kTransferDateField);
}

std::int32_t TransferMoneyWindow::OnOpenWithRecord(std::int32_t firstLine, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  if (firstLine < 0) return ShowTemplate(-firstLine);
  const bool wasOpen = IsKindOpen(kTransferMoneyKind);
  if (OnOpen() == 0 || firstLine <= 0) return ProgramFailureFlag == 0 ? 1 : 0;
  if (!wasOpen) closeAfterRecording_ = true;
  if (CommitCurrentField(1) == 0) return 1;
  if (changed_) {
    ConfirmForCurrentWindow(false);
    if (ProgramFailureFlag != 0) return 1;
  }
  CommitCurrentField(0);
  TransferMoneyModel loaded;
  loaded.mode = IsTransactionChangeable(kRecordTypeJournal, firstLine) != 0 ? kTransferChangeable : kTransferLocked;
  if (!TransferModel_LoadFromJournal(loaded, firstLine)) return 1;
  model_ = loaded;
  changed_ = false;
  templateEditing_ = false;
  RefreshFields();
  return 1;
}

// A new transfer made from a recurring template (mode 1) on the window's
// date, or the template itself to be changed when the recurring list hands
// it over for editing; a window with changes of its own refuses it. Either
// way the window closes once the transfer or the template is recorded.
std::int32_t TransferMoneyWindow::ShowTemplate(std::int32_t templateId) {
  const bool editing = !TakeRecurringUseFlag(kTransferMoneyKind);
  const bool wasOpen = IsKindOpen(kTransferMoneyKind);
  if (OnOpen() == 0) return ProgramFailureFlag == 0 ? 1 : 0;
  if (wasOpen) {
    if (CommitCurrentField(1) == 0) return 1;
    if (changed_) {
      AlertInvalidEntry();
      ProgramFailureFlag = 1;
      return 1;
    }
  }
  CommitCurrentField(0);
  TransferMoneyModel loaded;
  loaded.mode = kTransferFromTemplate;
  loaded.date = model_.date;
  loaded.yearEnd = model_.yearEnd;
  if (!TransferModel_LoadFromRecurring(loaded, templateId)) return 1;
  model_ = loaded;
  templateEditing_ = editing;
  closeAfterRecording_ = true;
  changed_ = false;
  RefreshFields();
  BeginEditField(kTransferDateField);
  return 1;
}

// Fields are edited only while a transfer is being entered: a recorded one
// is erased or reversed, never changed in place. Record reads OK for a
// recorded transfer, which it only closes.
void TransferMoneyWindow::RefreshFields() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const bool recorded = model_.mode == kTransferChangeable || model_.mode == kTransferLocked;
  const bool fieldsEditable = !recorded;
  for (const std::int32_t id : {kTransferIdField, kTransferDateField, kTransferFromField, kTransferFromByNameField,
                                kTransferToField, kTransferToByNameField, kTransferAmountField, kTransferMemoField}) {
    const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
    if (i >= 0) SetFieldState(i, 1, fieldsEditable ? 1 : 0, 0, CurrentWindow);
  }
  if (win::HWND record = FindChildWindowById(kTransferRecordButton, CurrentWindow)) {
    win::SetWindowText(record, GetIndString(kTransferTexts, recorded ? kOkCaption : kRecordCaption).c_str());
  }
  // A recorded transfer keeps the category it was recorded under.
  if (!fieldsEditable) ShowCategoryControls(0, -1, CurrentWindow, -1);
  RefreshButtons();
  RefreshTitle();
  sys::CString text;
  SetEraseItemText(text);
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// The buttons by mode: a template being edited is saved (the default) or
// its schedule opened instead of recorded; one being used is cancelled
// with 104 rather than closed; Save as Recurring wants an amount or a
// recorded transfer, Use Recurring a transfer not taken from a template.
void TransferMoneyWindow::RefreshButtons() {
  const std::int32_t mode = model_.mode;
  const bool fromTemplate = mode == kTransferFromTemplate;
  const bool saveable = mode >= kTransferChangeable || (mode == kTransferNew && model_.amount > 0);
  struct ButtonState {
    std::int32_t id;
    bool shown;
    bool enabled;
  };
  const ButtonState states[] = {
      {kTransferJournalButton, true, true},
      {kTransferSaveRecurringButton, !templateEditing_, saveable},
      {kTransferUseRecurringButton, !templateEditing_, !fromTemplate && mode != kTransferReversal},
      {kTransferTemplateCancelButton, fromTemplate, fromTemplate},
      {kTransferScheduleButton, templateEditing_, fromTemplate},
      {kTransferSaveTemplateButton, templateEditing_, fromTemplate},
      {kTransferCancelButton, !fromTemplate, !fromTemplate},
      {kTransferRecordButton, !templateEditing_, true},
  };
  for (const ButtonState& b : states) {
    SetItemVisible(b.id, b.shown ? 1 : 0);
    SetItemEnabled(b.id, b.enabled ? 1 : 0);
  }
  const std::int32_t defaultId = templateEditing_ ? kTransferSaveTemplateButton : kTransferRecordButton;
  if (win::HWND button = FindChildWindowById(defaultId, CurrentWindow)) SetDefaultButton(button);
}

// A template being edited names itself in the title.
void TransferMoneyWindow::RefreshTitle() {
  RecurringSchedule schedule;
  if (!templateEditing_ || !LoadRecurringSchedule(model_.recordId, &schedule)) {
    SetTitle(GetIndString(kTransferTexts, kTitleItem).c_str());
    return;
  }
  const sys::CString what = GetIndString(kRecurringListTexts, kTemplateEditingItem);
  SetTitle(NewListStringParams2(kRecurringListTexts, kTemplateTitleItem, what.c_str(), schedule.name.c_str(), "", "")
               .c_str());
}

sys::CString TransferMoneyWindow::ShownText(std::int32_t fieldId) const {
  switch (fieldId) {
    case kTransferIdField: return model_.idNumber.empty() ? FormatNextListNumber(0).c_str() : model_.idNumber.c_str();
    case kTransferDateField: return model_.date != 0 ? FormatDate(model_.date, model_.yearEnd ? 1 : 0) : sys::CString();
    case kTransferFromField: return Account_GetNumberText(model_.fromAccount, true);
    case kTransferToField: return Account_GetNumberText(model_.toAccount, true);
    case kFromNameField:
    case kTransferFromByNameField: return Account_GetName(model_.fromAccount);
    case kToNameField:
    case kTransferToByNameField: return Account_GetName(model_.toAccount);
    case kFromLabelField: return Account_GetName(model_.fromAccount) + ":";
    case kToLabelField: return Account_GetName(model_.toAccount) + ":";
    case kTransferAmountField: return model_.amount != 0 ? Money(model_.amount) : sys::CString();
    case kTransferMemoField: return model_.memo.c_str();
    case kFromBalanceField: return Money(CurrentBalance(model_.fromAccount));
    case kToBalanceField: return Money(CurrentBalance(model_.toAccount));
    case kFromAfterField: return Money(BalanceAfter(model_.fromAccount, model_.amount, true));
    case kToAfterField: return Money(BalanceAfter(model_.toAccount, model_.amount, false));
    case kTransferCategoryField: return GetCategoryName(CategoryIdForWindow(kCategoryMainSet, CurrentWindow)).c_str();
    case kTransferCategoryLabel: return CategoryLabelText(kTransferCategoryLabel, CurrentWindow).c_str();
    default: return {};
  }
}

std::int32_t TransferMoneyWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  const bool recorded = model_.mode == kTransferChangeable || model_.mode == kTransferLocked;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    if (field.id == kTransferFrameField) {
      DrawTransactionFrame(field.rect);
      continue;
    }
    // The balances after the transfer mean nothing once it is recorded.
    if (recorded && (field.id == kFromAfterField || field.id == kToAfterField)) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    const bool right = field.id == kTransferAmountField || (field.id >= kFromBalanceField && field.id <= kToAfterField);
    DrawTextJustified(ShownText(field.id).c_str(), right ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t TransferMoneyWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  std::int32_t out = 0;
  std::int32_t yearEnd = model_.yearEnd ? 1 : 0;
  switch (slot->editFieldId) {
    case kTransferIdField:
      AllowTextKeys(kIdLength);
      EditString = model_.idNumber.c_str();
      break;
    case kTransferDateField: DateField_HandleValidated(1, &model_.date, &yearEnd, 1); break;
    case kTransferFromField:
    case kTransferFromByNameField: AccountField_HandleB(1, model_.fromAccount, &out); break;
    case kTransferToField:
    case kTransferToByNameField: AccountField_HandleB(1, model_.toAccount, &out); break;
    case kTransferAmountField:
      AllowAmountKeys(kAmountKeys, 2, false);
      EditString = model_.amount != 0 ? Money(model_.amount) : sys::CString();
      break;
    case kTransferMemoField:
      AllowTextKeys(kMemoLength);
      EditString = model_.memo.c_str();
      break;
    case kTransferCategoryField:
      // A lookup edit: Display List opens the categories' list on it.
      if (CategoryField_Commit(true) == 0) return 0;
      break;
    default: return 1;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

void TransferMoneyWindow::CommitField(std::int32_t fieldId) {
  sys::CString typed = EditString;
  typed.TrimLeft();
  typed.TrimRight();
  switch (fieldId) {
    case kTransferIdField:
      if (typed.IsEmpty()) {
        AlertFromStringList(kTransferTexts, kNoIdNumberItem);
        ProgramFailureFlag = 1;
        return;
      }
      if (model_.idNumber == typed.c_str() || typed == FormatNextListNumber(0).c_str()) return;
      model_.idNumber = typed.c_str();
      break;
    case kTransferDateField: {
      const DayNumber before = model_.date;
      std::int32_t yearEnd = model_.yearEnd ? 1 : 0;
      const std::int16_t check = model_.mode == kTransferReversal ? kDateCheckReversal : kDateCheckNew;
      DateField_HandleValidated(0, &model_.date, &yearEnd, check);
      model_.yearEnd = yearEnd != 0;
      if (ProgramFailureFlag != 0 || model_.date == before) return;
      break;
    }
    case kTransferFromField:
    case kTransferFromByNameField:
    case kTransferToField:
    case kTransferToByNameField: {
      const bool from = fieldId == kTransferFromField || fieldId == kTransferFromByNameField;
      std::int32_t& account = from ? model_.fromAccount : model_.toAccount;
      std::int32_t out = account;
      AccountField_HandleB(0, account, &out);
      if (ProgramFailureFlag != 0 || out == account) return;
      if (out == 0) {
        if (AppWindowSlot* slot = CurrentSlot()) slot->promptIndex = kAccountLookupPrompt;
        ShowLookupListInstead();
        return;
      }
      account = out;
      break;
    }
    case kTransferAmountField: {
      const double amount = RoundToDecimals(2, ParseDouble(typed.c_str(), 2));
      if (amount == model_.amount) return;
      model_.amount = amount;
      break;
    }
    case kTransferMemoField:
      if (model_.memo == typed.c_str()) return;
      model_.memo = typed.c_str();
      break;
    case kTransferCategoryField: {
      const std::int32_t before = CategoryIdForWindow(kCategoryMainSet, CurrentWindow);
      CategoryField_Commit(false);
      if (ProgramFailureFlag != 0 || CategoryIdForWindow(kCategoryMainSet, CurrentWindow) == before) return;
      break;
    }
    default: return;
  }
  changed_ = true;
}

std::int32_t TransferMoneyWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (failed == 0 && ProgramFailureFlag == 0) CommitField(slot->editFieldId);
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  RefreshFields();
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t TransferMoneyWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (IsCategoryField(CurrentWindow)) {
    CategoryField_Set(value);
    return 1;
  }
  if (id != kTransferFromField && id != kTransferFromByNameField && id != kTransferToField &&
      id != kTransferToByNameField) {
    return 0;
  }
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// After changes elsewhere the transfer is checked again: a recorded one
// deleted, or changed from changeable to fixed or back, closes the window;
// then each side must still be a bank account of the window's currency,
// and the category one it may be recorded with.
std::int32_t TransferMoneyWindow::OnRefresh() {
  if (CurrentSlot() == nullptr) return 0;
  CashRecheck found;
  const bool recorded = model_.mode > kTransferFromTemplate && model_.recordId > 0;
  if (!recorded || Cash_ShownTransactionStands(kRecordTypeJournal, model_.recordId,
                                               model_.mode == kTransferChangeable, kTransferGoneItem,
                                               kTransferChangedItem, &found)) {
    RecheckSide(model_.fromAccount, kFromReplacedItem, kFromNoneLeftItem, &found);
    if (found.closeItem == 0) RecheckSide(model_.toAccount, kToReplacedItem, kToNoneLeftItem, &found);
  }
  if (!ShowCashRecheck(found, kTransferTexts, kTransferMoneyKind)) return 1;
  // The category is checked again against the template or the transfer.
  const std::int16_t refType = model_.mode == kTransferFromTemplate ? kCategoryRefType8 : kCategoryRefJournalLine;
  CategoryControls_Update(kTransferMoneyKind, CategoryRecordRef{refType, model_.recordId});
  RefreshFields();
  return 1;
}

// A refusal of the model: its message and the field to put right.
void TransferMoneyWindow::ShowError(std::int32_t code) {
  switch (code) {
    case kTransferNoAmount:
      AlertFromStringList(kTransferTexts, kNoAmountItem);
      BeginEditField(kTransferAmountField);
      break;
    case kTransferSameAccount:
      AlertFromStringList(kTransferTexts, kSameAccountItem);
      BeginEditField(FromField());
      break;
    case kTransferCategory: BeginEditField(kTransferCategoryField); break;
    case kTransferStale:
    case kTransferBadLines:
    case kTransferNotBanking: PostAppEvent(7, kTransferMoneyKind); break;
    default: break;
  }
  ProgramFailureFlag = 1;
}

bool TransferMoneyWindow::CheckedLines(TransactionLine** lines) {
  TransferModel_BuildLines(model_, lines);
  const std::int32_t check = TransferModel_Validate(model_, *lines);
  if (check == kTransferOk) return true;
  ShowError(check);
  return false;
}

// Records inside one update; the ID number is taken from its counter only
// when posting succeeds. A recorded transfer only closes.
bool TransferMoneyWindow::Record() {
  if (templateEditing_) return SaveTemplate();
  if (CommitCurrentField(1) == 0) return false;
  if (model_.mode == kTransferChangeable || model_.mode == kTransferLocked) {
    PostAppEvent(kCloseKindQueue, kTransferMoneyKind);
    return true;
  }
  if (!BeginUpdate()) return false;
  TransactionLine* lines = nullptr;
  TransferModel_BuildLines(model_, &lines);
  const std::int32_t check = TransferModel_Validate(model_, lines);
  bool failed = check != kTransferOk;
  if (!failed && TransferModel_CheckDate(model_, false, true) != 0) failed = true;
  if (!failed && model_.mode == kTransferFromTemplate) {
    StepTemplateOn(model_, lines);
    failed = ProgramFailureFlag != 0;
  }
  if (!failed) failed = TransferModel_Post(model_, &lines) == 0 || ProgramFailureFlag != 0;
  FreeLines(&lines);
  if (failed || UpdateAbortMark) MarkUpdateForAbort();
  EndUpdate();
  if (failed) {
    ProgramFailureFlag = 0;
    if (check != kTransferOk) ShowError(check);
    else BeginEditField(kTransferDateField);
    ProgramFailureFlag = 1;
    return false;
  }
  if (model_.mode == kTransferNew) LastTransferDate() = model_.date;
  if (closeAfterRecording_) {
    Close();
    return true;
  }
  NewTransfer();
  return true;
}

bool TransferMoneyWindow::SaveAsRecurring() {
  if (CommitCurrentField(1) == 0) return false;
  TransactionLine* lines = nullptr;
  const bool offered = CheckedLines(&lines) && TransferModel_FillRecurringBuffer(model_, lines);
  FreeLines(&lines);
  return offered;
}

bool TransferMoneyWindow::UseRecurring() {
  if (CommitCurrentField(1) == 0) return false;
  if (changed_) {
    AlertInvalidEntry();
    ProgramFailureFlag = 1;
    return false;
  }
  OpenUseRecurring(kTransferMoneyKind, 0);
  return true;
}

bool TransferMoneyWindow::SaveTemplate() {
  if (CommitCurrentField(1) == 0 || model_.mode != kTransferFromTemplate) return false;
  TransactionLine* lines = nullptr;
  const bool saved = CheckedLines(&lines) && TransferModel_SaveToRecurring(model_, lines);
  FreeLines(&lines);
  if (!saved) return false;
  Close();
  return true;
}

// The journal the transfer would post, listed before anything is recorded.
std::int32_t TransferMoneyWindow::OnRecap(std::int32_t query) {
  if (query != 0) return 1;
  CommitCurrentField(1);
  ProgramFailureFlag = 0;
  if (model_.amount == 0) return 1;
  TransactionHeader header{};
  header.date = model_.date;
  header.yearEnd = model_.yearEnd ? 1 : 0;
  header.memo = const_cast<char*>(model_.memo.c_str());
  header.journalClass = kTransferJournalClass;
  header.sourceKind = kTransferMoneyKind;
  header.secondKind = kTransferMoneyKind;
  header.flagW = model_.paymentFlag ? 1 : 0;
  std::strncpy(header.reference, model_.idNumber.c_str(), sizeof header.reference - 1);
  TransactionLine* lines = nullptr;
  TransferModel_BuildLines(model_, &lines);
  Recap_BuildFromDocument(&header, lines);
  FreeLines(&lines);
  return 1;
}

void TransferMoneyWindow::Close() {
  changed_ = false;
  PostAppEvent(kCloseKindQueue, kTransferMoneyKind);
}

std::int32_t TransferMoneyWindow::SetEraseItemText(sys::CString& text) {
  const auto item = static_cast<std::int16_t>(kEditItemFirst + model_.mode);
  text = GetIndString(kTransferTexts, item);
  SetEditMenuItemText(kTransferTexts, item);
  return 1;
}

// Erases a new transfer or a prepared reversal (no number is taken or
// given back), deletes a changeable one, prepares the reversal of one
// that may not be changed.
bool TransferMoneyWindow::EraseOrReverse() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (model_.mode == kTransferLocked) {
    // Preparing the reversal says so for at least two seconds.
    WaitNotice_Open(GetIndString(kTransferTexts, kPreparingReversalItem).c_str(), nullptr);
    TransferModel_EraseOrReverse(model_);
    WaitNotice_CloseAfter(kReversalNoticeMs);
    changed_ = true;
    RefreshFields();
    BeginEditField(kTransferDateField);
    return true;
  }
  if (model_.mode == kTransferChangeable) {
    if (TransferModel_CheckDate(model_, true, true) != 0 || !BeginUpdate()) return false;
    TransferModel_EraseOrReverse(model_);
    const bool failed = ProgramFailureFlag != 0 || UpdateAbortMark;
    if (failed) MarkUpdateForAbort();
    EndUpdate();
    if (failed) return false;
  }
  changed_ = false;
  if (closeAfterRecording_ && model_.mode != kTransferNew) {
    PostAppEvent(kCloseKindQueue, kTransferMoneyKind);
    return true;
  }
  NewTransfer();
  return true;
}

std::int32_t TransferMoneyWindow::Revert() { return EraseOrReverse() ? 1 : 0; }

std::int32_t TransferMoneyWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kTransferRecordButton: Record(); return 1;
    case kTransferSaveTemplateButton: SaveTemplate(); return 1;
    case kTransferSaveRecurringButton: SaveAsRecurring(); return 1;
    case kTransferUseRecurringButton: UseRecurring(); return 1;
    case kTransferScheduleButton: PostRegistryCommand(kSaveRecurringKind, model_.recordId); return 1;
    case kTransferJournalButton:
      if (CommitCurrentField(1) == 0) return 1;
      TransactionJournal.requestedTab = kTransferJournalTab;
      PostOpenWindowOfKind(kTransactionJournalKind);
      return 1;
    case kTransferCancelButton:
    case kTransferTemplateCancelButton:
      CommitCurrentField(0);
      ProgramFailureFlag = 0;
      templateEditing_ = false;
      Close();
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t TransferMoneyWindow::OnFieldHit(std::int32_t fieldIndex) {
  if (CategoryField_Click(fieldIndex)) return 1;
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t TransferMoneyWindow::OnClose() {
  if (!MayCloseEntryWindow(*this, changed_, model_.mode == kTransferChangeable)) return 0;
  if (model_.mode == kTransferNew && model_.date != 0) LastTransferDate() = model_.date;
  model_ = TransferMoneyModel{};
  changed_ = false;
  templateEditing_ = false;
  return WindowController::OnClose();
}

bool TransferMoney_UsesAccount(const TransferMoneyWindow& window, std::int32_t account) {
  return account != 0 && (window.Model().fromAccount == account || window.Model().toAccount == account);
}

TransferMoneyWindow* GetTransferMoneyController() {
  return dynamic_cast<TransferMoneyWindow*>(GetKindController(kTransferMoneyKind));
}

void RegisterTransferMoneyClass() {
  RegisterControllerClass(kTransferMoneyKind, [](std::int32_t) -> WindowController* { return new TransferMoneyWindow(); });
  // Neither side of the open transfer may be deleted, change its currency
  // or stop being a bank account under it.
  Account_RegisterHeldAccounts(kTransferMoneyKind, kUseTransferAccount, [](std::int32_t account) {
    const TransferMoneyWindow* window = GetTransferMoneyController();
    return window != nullptr && TransferMoney_UsesAccount(*window, account);
  });
}
