// The bank charges and interest window (see bank_charges_window.h).
#include "ledger/bank_charges_window.h"

#include <vector>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "ledger/bank_charges.h"
#include "ledger/category_allocation.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "ledger/job_field.h"
#include "objects/currency_records.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/field_arrows.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"
#include "objects/window_messages.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kBankField = 1;
constexpr std::int32_t kCurrencyCodeField = 2;
constexpr std::int32_t kCurrencyNameField = 3;
constexpr std::int32_t kAmountField = 10;
constexpr std::int32_t kReferenceField = 11;
constexpr std::int32_t kDateField = 12;
constexpr std::int32_t kAccountByNameField = 14;
constexpr std::int32_t kAccountByNameArrow = 15;
constexpr std::int32_t kAccountField = 17;
constexpr std::int32_t kAccountArrow = 18;
constexpr std::int32_t kAccountNameField = 19;
constexpr std::int32_t kMemoField = 20;
constexpr std::int32_t kJobField = kBankChargesJobField;
constexpr std::int32_t kJobArrow = kBankChargesJobField + 1;
constexpr std::int32_t kSideFieldStep = kBankChargesSideStep;
// The labels of the two category fields.
constexpr std::int32_t kCategoryLabels[2] = {995, 999};
constexpr std::int32_t kCategoryArrows[2] = {994, 998};
constexpr std::int16_t kJobClearedFirst = 55;
constexpr std::int16_t kCurrencyUnusableItem = 42;
constexpr std::int16_t kNoExchangeAccountItem = 43;
constexpr std::int16_t kOtherCurrencyItem = 57;
constexpr std::int32_t kRecordButton = 1;
constexpr std::int32_t kCancelButton = 2;
constexpr std::int32_t kAmountKeys = 11;
constexpr std::int32_t kReferenceLength = 8;
constexpr std::int32_t kMemoLength = 255;
constexpr std::int16_t kDateContextFirst = 56;
constexpr std::int16_t kBankUnusableItem = 39;
constexpr std::int16_t kAccountClearedFirst = 40;

// The side of a category field, -1 for any other field.
std::int32_t CategorySideOf(std::int32_t id) {
  for (std::int32_t side = kChargeSide; side <= kInterestSide; ++side) {
    if (id == kBankChargesCategoryFields[side] || id == kCategoryLabels[side] || id == kCategoryArrows[side]) {
      return side;
    }
  }
  return -1;
}
// The side of a field and its field number on the charge side.
std::int32_t SideOf(std::int32_t id) {
  if (CategorySideOf(id) >= 0) return CategorySideOf(id);
  return id >= kAmountField + kSideFieldStep ? kInterestSide : kChargeSide;
}
std::int32_t ChargeFieldOf(std::int32_t id) { return CategorySideOf(id) >= 0 ? id : id - SideOf(id) * kSideFieldStep; }

// The list arrow beside an account, job or category field.
bool IsListArrow(std::int32_t id) {
  const std::int32_t charge = ChargeFieldOf(id);
  return charge == kAccountByNameArrow || charge == kAccountArrow || charge == kJobArrow ||
         id == kCategoryArrows[SideOf(id)];
}

bool AccountsByName() { return GetPreferenceValue(kPrefAccountsByName) != 0; }

// Hides the first fields, then shows the others; a field shown is hidden
// and shown again, so that it takes back the frame a hidden field over the
// same place gave up.
void ShowFields(const std::vector<std::int32_t>& hidden, const std::vector<std::int32_t>& shown) {
  for (const std::int32_t id : hidden) SetFieldHiddenById(id, 1, 1, CurrentWindow);
  for (const std::int32_t id : shown) {
    SetFieldHiddenById(id, 1, 0, CurrentWindow);
    SetFieldHiddenById(id, 0, 1, CurrentWindow);
  }
}

bool DetailJob(std::int32_t jobId) {
  JobObject job;
  JobObject_Construct(job, jobId);
  return job.jobId != 0 && !JobObject_IsHeader(job);
}

bool DetailAccount(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool header = GetField<std::int16_t>(r, account::kHeader) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return !header;
}

// The window currency's code or name (the local currency's while it has
// none of its own).
sys::CString CurrencyText(std::int32_t id) {
  const std::int32_t own = BankCharges().currency;
  const std::int32_t currency = own != 0 ? own : GetLocalCurrencyId();
  return id == kCurrencyCodeField ? GetCurrencyText(currency, true) : GetCurrencyNameText(currency);
}

// A foreign account without the exchange account its amounts need.
bool LacksExchangeAccount(std::int32_t account) {
  return IsMultiCurrencyEnabled() && GetAccountCurrency(account) != 0 && !IsLocalCurrency(GetAccountCurrency(account)) &&
         Account_GetCurrencyAccount(account) == account;
}

sys::CString ShownText(std::int32_t id) {
  if (id == kBankField) return Account_GetName(BankCharges().bankAccount);
  if (id == kCurrencyCodeField || id == kCurrencyNameField) return CurrencyText(id);
  const BankChargesSide& s = BankCharges().sides[SideOf(id)];
  switch (ChargeFieldOf(id)) {
    case kAmountField: return s.amount != 0 ? FormatCurrency(s.amount, 2, 1) : sys::CString();
    case kReferenceField: return s.reference;
    case kDateField: return s.date != 0 ? FormatDate(s.date, s.yearEnd) : sys::CString();
    case kAccountField: return s.account != 0 ? Account_GetNumberText(s.account, true) : sys::CString();
    case kAccountByNameField:
    case kAccountNameField: return s.account != 0 ? Account_GetName(s.account) : sys::CString();
    case kMemoField: return s.memo;
    case kJobField: return Job_GetText(s.job);
    default: break;
  }
  if (id == kBankChargesCategoryFields[SideOf(id)]) return GetCategoryName(s.category).c_str();
  if (id == kCategoryLabels[SideOf(id)]) return CategoryLabelText(id, CurrentWindow).c_str();
  return {};
}

BankChargesWindow* Controller() {
  WindowController** slot = KindControllerSlot(kBankChargesKind);
  if (*slot == nullptr) *slot = new BankChargesWindow();
  return static_cast<BankChargesWindow*>(*slot);
}

}  // namespace

BankChargesWindow::BankChargesWindow()
    : WindowController(kBankChargesKind, kAmountField, kBankChargesCategoryFields[kInterestSide]) {}

std::int32_t BankChargesWindow::OnOpen() {
  const bool wasOpen = IsKindOpen(kBankChargesKind);
  OpenControllerWindow(kBankChargesKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen) return 1;
  BankCharges_Start();
  const std::int32_t bank = FindFieldIndexById(kBankField, CurrentWindow);
  if (bank >= 0) SetFieldState(bank, 1, 0, 0, CurrentWindow);
  ShowCurrencyFields();
  ShowAccountFields();
  ShowCategoryFields();
  Redraw();
  BeginEditField(kAmountField);
  if (!DetailAccount(BankCharges().bankAccount)) PostAppEvent(7, kBankChargesKind);
  return 1;
}

void BankChargesWindow::Redraw() {
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

void BankChargesWindow::ShowCurrencyFields() {
  const std::int32_t currency = BankCharges().currency;
  if (currency != 0) {
    TransactionCurrency own;
    TransactionCurrency_SetCurrency(&own, currency, true);
    TransactionCurrency_StoreInWindow(own, kBankChargesKind);
  }
  const std::int32_t hidden = IsMultiCurrencyEnabled() ? 0 : 1;
  for (const std::int32_t id : {kCurrencyCodeField, kCurrencyNameField}) {
    SetFieldHiddenById(id, hidden, 1, CurrentWindow);
    const std::int32_t index = FindFieldIndexById(id, CurrentWindow);
    if (index >= 0) SetFieldState(index, 1, 0, 0, CurrentWindow);
  }
}

void BankChargesWindow::ShowAccountFields() {
  const bool byName = AccountsByName();
  std::vector<std::int32_t> hidden;
  std::vector<std::int32_t> shown;
  for (std::int32_t side = kChargeSide; side <= kInterestSide; ++side) {
    const std::int32_t step = side * kSideFieldStep;
    (byName ? shown : hidden).push_back(kAccountByNameField + step);
    (byName ? shown : hidden).push_back(kAccountByNameArrow + step);
    (byName ? hidden : shown).push_back(kAccountField + step);
    (byName ? hidden : shown).push_back(kAccountArrow + step);
    (byName ? hidden : shown).push_back(kAccountNameField + step);
  }
  ShowFields(hidden, shown);
}

void BankChargesWindow::ShowCategoryFields() {
  const std::vector<std::int32_t> fields = {kBankChargesCategoryFields[kChargeSide], kCategoryLabels[kChargeSide],
                                            kCategoryArrows[kChargeSide], kBankChargesCategoryFields[kInterestSide],
                                            kCategoryLabels[kInterestSide], kCategoryArrows[kInterestSide]};
  if (CategoryTrackingOn()) ShowFields({}, fields);
  else ShowFields(fields, {});
  // The charge's category is the second set, the interest's the main one.
  const BankChargesState& state = BankCharges();
  ShowCategoryControls(-1, state.sides[kInterestSide].category, CurrentWindow, state.sides[kChargeSide].category);
}

std::int32_t BankChargesWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  BankChargesSide& s = BankCharges().sides[SideOf(id)];
  std::int32_t out = 0;
  switch (ChargeFieldOf(id)) {
    case kAmountField:
      AllowAmountKeys(kAmountKeys, 2, false);
      EditString = ShownText(id);
      break;
    case kReferenceField: {
      sys::CString reference = s.reference;
      TextField_Handle(1, &reference, 1, kReferenceLength);
      break;
    }
    case kDateField: DateField_HandleValidated(1, &s.date, &s.yearEnd, static_cast<std::int16_t>(kDateContextFirst + SideOf(id))); break;
    case kAccountField:
    case kAccountByNameField: AccountField_Handle(1, s.account, -1, &out, "", true, false); break;
    case kMemoField: {
      sys::CString memo = s.memo;
      TextField_Handle(1, &memo, 1, kMemoLength);
      break;
    }
    case kJobField: JobField_Lookup(false, true, s.job, &out, kJobFieldDetail); break;
    default:
      // A lookup edit: Display List opens the categories' list on it.
      if (CategoryField_Commit(true) == 0) return 0;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t BankChargesWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  const std::int32_t side = SideOf(id);
  BankChargesSide& s = BankCharges().sides[side];
  if (failed == 0 && ProgramFailureFlag == 0) {
    switch (ChargeFieldOf(id)) {
      case kAmountField: s.amount = ParseDouble(EditString.c_str(), 2); break;
      case kReferenceField: {
        sys::CString reference = s.reference;
        TextField_Handle(0, &reference, 1, kReferenceLength);
        reference.TrimLeft();
        reference.TrimRight();
        if (ProgramFailureFlag == 0 && !reference.IsEmpty()) s.reference = reference.Left(kReferenceLength);
        break;
      }
      case kDateField:
        DateField_HandleValidated(0, &s.date, &s.yearEnd, static_cast<std::int16_t>(kDateContextFirst + side));
        break;
      case kAccountField:
      case kAccountByNameField: {
        std::int32_t out = s.account;
        AccountField_Handle(0, s.account, -1, &out, "", true, false);
        if (ProgramFailureFlag != 0 || out == s.account) break;
        // A header or missing account is not taken: the window's check
        // names the problem.
        if (out != 0 && !DetailAccount(out)) {
          PostAppEvent(7, kBankChargesKind);
          ProgramFailureFlag = 1;
          break;
        }
        if (out != 0 && !BankCharges_AccountFitsCurrency(out)) {
          AlertListStringParams(kBankChargesTexts, kOtherCurrencyItem, Account_GetNumberText(out, true).c_str(),
                                CurrencyText(kCurrencyCodeField).c_str(), "", "");
          ProgramFailureFlag = 1;
          break;
        }
        BankCharges_SetAccount(out, side);
        break;
      }
      case kMemoField: {
        sys::CString memo = s.memo;
        TextField_Handle(0, &memo, 1, kMemoLength);
        s.memo = memo;
        break;
      }
      case kJobField: {
        std::int32_t job = s.job;
        JobField_Lookup(false, false, s.job, &job, kJobFieldDetail);
        if (ProgramFailureFlag != 0 || job == s.job) break;
        // A header or missing job is not taken: the window's check names
        // the problem.
        if (job != 0 && !DetailJob(job)) {
          PostAppEvent(7, kBankChargesKind);
          ProgramFailureFlag = 1;
          break;
        }
        s.job = job;
        break;
      }
      default:
        if (id == kBankChargesCategoryFields[side]) CommitCategory(side);
        break;
    }
  }
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  Redraw();
  editing_ = 0;
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// A name that names no category (or an empty field left by Return or Tab
// while a category is required) opens the categories' list instead.
void BankChargesWindow::CommitCategory(std::int32_t side) {
  CategoryField_Commit(false);
  TakeCategoryOfField(side);
}

// The charge's category is the second set, the interest's the main one.
void BankChargesWindow::TakeCategoryOfField(std::int32_t side) {
  const std::int32_t flag = side == kChargeSide ? kCategorySecondSet : kCategoryMainSet;
  BankCharges().sides[side].category = CategoryIdForWindow(flag, CurrentWindow);
}

// The chosen record's text goes into the field and is committed, so the
// field takes exactly that account, job or category.
std::int32_t BankChargesWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (ChargeFieldOf(id) == kAccountField) {
    SetHandedLookupRecord(value);
    text = Account_GetNumberText(value, true);
  } else if (IsCategoryField(CurrentWindow)) {
    CategoryField_Set(value);
    return 1;
  } else if (ChargeFieldOf(id) == kAccountByNameField || ChargeFieldOf(id) == kJobField) {
    TakeLookupChoice(&text, value);
  } else {
    return 0;
  }
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// An arrow opens the lookup list of the field beside it.
std::int32_t BankChargesWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  if (CategoryField_Click(fieldIndex)) return 1;
  const FieldEntry& field = slot->fields[fieldIndex];
  if (!IsListArrow(field.id)) return WindowController::OnFieldHit(fieldIndex);
  if ((field.flags & (kFieldEnabled | kFieldHidden)) == kFieldEnabled) {
    ClickFieldArrow(FindFieldIndexById(field.id - 1, CurrentWindow), nullptr);
  }
  return 1;
}

std::int32_t BankChargesWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || BankCharges().bankAccount == 0) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || IsListArrow(field.id)) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    DrawTextJustified(ShownText(field.id).c_str(), ChargeFieldOf(field.id) == kAmountField ? 2 : 0, &rect);
  }
  return 1;
}

// The window's check: the bank account must still be a detail account;
// a side's account that no longer is one is cleared.
std::int32_t BankChargesWindow::OnRefresh() {
  BankChargesState& state = BankCharges();
  if (!DetailAccount(state.bankAccount)) {
    ShowWindowMessage(kBankChargesTexts, kBankUnusableItem, kBankChargesKind);
    return 1;
  }
  if (!BankCharges_AccountFitsCurrency(state.bankAccount) ||
      (state.currency != 0 && GetKey(kRecordTypeCurrency, state.currency) == 0)) {
    ShowWindowMessage(kBankChargesTexts, kCurrencyUnusableItem, kBankChargesKind);
    return 1;
  }
  std::int32_t withoutExchange = LacksExchangeAccount(state.bankAccount) ? state.bankAccount : 0;
  for (std::int32_t side = kChargeSide; side <= kInterestSide; ++side) {
    const std::int32_t account = state.sides[side].account;
    if (account != 0 && LacksExchangeAccount(account)) withoutExchange = account;
    if (account == 0 || (DetailAccount(account) && BankCharges_AccountFitsCurrency(account))) continue;
    BankCharges_SetAccount(0, side);
    ShowWindowMessage(kBankChargesTexts, static_cast<std::int16_t>(kAccountClearedFirst + side), kBankChargesKind);
  }
  if (withoutExchange != 0) {
    AlertListStringParams(kBankChargesTexts, kNoExchangeAccountItem, Account_GetDisplayName(withoutExchange).c_str(),
                          "", "", "");
  }
  ShowCategoryFields();
  CheckCategories();
  CheckJobs();
  Redraw();
  return 1;
}

// A category deleted meanwhile is reported and cleared; with tracking off
// no category is kept.
void BankChargesWindow::CheckCategories() {
  CategoryControls_Update(kBankChargesKind, CategoryRecordRef{});
  for (std::int32_t side = kChargeSide; side <= kInterestSide; ++side) {
    TakeCategoryOfField(side);
    if (!CategoryTrackingOn()) BankCharges().sides[side].category = 0;
  }
  CategoryControls_Refresh();
}

void BankChargesWindow::CheckJobs() {
  for (std::int32_t side = kChargeSide; side <= kInterestSide; ++side) {
    BankChargesSide& s = BankCharges().sides[side];
    if (s.job == 0 || DetailJob(s.job)) continue;
    s.job = 0;
    ShowWindowMessage(kBankChargesTexts, static_cast<std::int16_t>(kJobClearedFirst + side), kBankChargesKind);
  }
}

bool BankChargesWindow::Record() {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
  if (CommitCurrentField(1) == 0) return false;
  std::int32_t field = 0;
  const BankChargesResult result = BankCharges_Record(&field);
  if (result == BankChargesResult::kRecorded) {
    PostAppEvent(kCloseKindQueue, kBankChargesKind);
    return true;
  }
  // The edit goes to the missing field, or back where it was; the refusal
  // stays in the failure flag.
  ProgramFailureFlag = 0;
  BeginEditField(field != 0 ? field : (editField != 0 ? editField : kAmountField));
  ProgramFailureFlag = 1;
  return false;
}

void BankChargesWindow::Cancel() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  PostAppEvent(kCloseKindQueue, kBankChargesKind);
}

std::int32_t BankChargesWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id == kRecordButton) {
    Record();
    return 1;
  }
  if (id == kCancelButton) {
    Cancel();
    return 1;
  }
  return WindowController::OnItemHit(control);
}

std::int32_t BankChargesWindow::OnClose() {
  const AppWindowSlot* slot = CurrentSlot();
  const bool conflict = slot != nullptr && (slot->windowFlags & kWindowClosedForConflict) != 0;
  CommitCurrentField(conflict ? 0 : 1);
  if (conflict) ProgramFailureFlag = 0;
  if (ProgramFailureFlag != 0) return 0;
  BankCharges() = BankChargesState();
  return WindowController::OnClose();
}

void RegisterBankChargesProcedures() {
  RegisterKindProc(16, kBankChargesKind, [](std::int32_t) { Controller()->OnOpen(); });
}
