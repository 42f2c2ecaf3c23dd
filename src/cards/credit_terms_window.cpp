// The credit terms window.
#include "cards/credit_terms_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cards/card_codes.h"
#include "cards/card_fields.h"
#include "cards/card_services.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/shared_operations.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "windows/control_drawing.h"
#include "windows/field_state.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kRuleNames = 1714;
constexpr std::int16_t kWindowTexts = kCreditTermsWindowKind;
constexpr std::int16_t kFirstCaption = 8;
constexpr std::int16_t kDayNames = 543;
// Labels of the two day rows: day counts, or days of the month.
constexpr std::int16_t kDayCountLabels[] = {2, 3};
constexpr std::int16_t kDayOfMonthLabels[] = {10, 11};
constexpr std::int32_t kFirstDayLabelIndex = 1;
constexpr std::int32_t kPriceLevelLabelIndex = 7;
constexpr std::int16_t kPriceLevelLabel = 12;
constexpr std::int16_t kBasePriceText = 13;
constexpr std::int16_t kTransactionCaption = 15;  // "Terms for ^0, #^1"
// The labels of the transaction's fields 41 to 44, in the rows the credit
// limit, tax code and price level take with the default terms, and one more.
constexpr std::int16_t kFirstTransactionLabel = 16;
constexpr std::int16_t kTransactionGone = 20;
constexpr std::int16_t kFirstCardType = 15;  // customers; vendors 16
constexpr std::int32_t kLateChargeLabelIndex = 8;
constexpr std::int32_t kTransactionFields[] = {kTermsDiscountDateField, kTermsDiscountAmountField,
                                               kTermsBalanceDueDateField, kTermsLateChargeField};
// The labels of the credit limit and the tax code (items 6 and 7), shown
// with the default terms only.
constexpr std::int32_t kLimitLabelIndex = 5;
constexpr std::int32_t kTaxCodeLabelIndex = 6;
constexpr std::int16_t kLimitLabel = 6;
constexpr std::int16_t kPriceLevelText = 14;
constexpr std::int32_t kAmountLength = 13;
constexpr std::int32_t kPercentLength = 6;
constexpr std::int32_t kDaysLength = 3;
constexpr std::int32_t kEditFields[] = {kDefaultTermsDays1Field, kDefaultTermsDays2Field, kDefaultTermsDiscountField,
                                        kDefaultTermsLateField, kDefaultTermsLimitField, kDefaultTermsTaxCodeField};
// The card type whose tax-code check applies on each side.
constexpr std::int32_t kTaxCheckBySide[] = {0, 3};

bool IsEditField(std::int32_t field) {
  return std::find(std::begin(kEditFields), std::end(kEditFields), field) != std::end(kEditFields);
}

// Rules 0 and 1 have no days or percentages.
bool RuleHasValues(std::int16_t rule) { return rule >= 2; }

std::string Number(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  if (decimals > 0) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

// The company's name of the level, or "Price Level n" when it gives none.
std::string LevelText(std::int16_t level) {
  if (level == 0) return GetIndString(kWindowTexts, kBasePriceText).c_str();
  const std::string name = PriceLevelName(level).c_str();
  return name.empty() ? std::string(GetIndString(kWindowTexts, kPriceLevelText).c_str()) + " " + std::to_string(level)
                      : name;
}

TransactionTermsAccess transactionTermsAccess = nullptr;

}  // namespace

void SetTransactionTermsAccess(TransactionTermsAccess access) { transactionTermsAccess = access; }

DayNumber CreditTerms_DueDate(DayNumber date, std::int16_t rule, std::int16_t days) {
  std::int32_t count = days;
  AdjustDateForSchedule(date, rule, &count);
  return static_cast<DayNumber>(static_cast<std::int64_t>(date) + count);
}

double CreditTerms_DiscountAmount(const TermsValues& terms, double total, std::int32_t side) {
  const double amount = RoundToDecimals(2, terms.discount * total / 100);
  return side == 1 ? -amount : amount;
}

double CreditTerms_LateChargeAmount(const TermsValues& terms, double amountDue) {
  return RoundToDecimals(2, terms.lateCharge * amountDue / 100);
}

std::int32_t CreditTerms_SideOfMode(std::int32_t mode) { return mode == 1 || mode == -3 || mode == -5 ? 1 : 0; }

CreditTermsWindow::CreditTermsWindow() : WindowController(kCreditTermsWindowKind, kDefaultTermsDays1Field, 0, 0) {}

std::int32_t CreditTermsWindow::OnOpenWithRecord(std::int32_t mode, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() != -1) return 1;
  mode_ = mode;
  side_ = CreditTerms_SideOfMode(mode);
  if (ForTransaction()) return OpenForTransaction(mode) ? 1 : 0;
  if (!DefaultTerms_Load(side_, &loaded_)) return 0;
  edited_ = loaded_;
  if (WindowController::OnOpen() == 0) return 0;
  if (AppWindowSlot* slot = CurrentSlot()) {
    win::SetWindowText(slot->hwnd, GetIndString(kWindowTexts, kFirstCaption + side_).c_str());
  }
  ShowLayout();
  BeginEditField(RuleHasValues(edited_.terms.rule) ? kDefaultTermsDays1Field : kDefaultTermsLimitField);
  return 1;
}

// The transaction's terms alone, under its card and number.
bool CreditTermsWindow::OpenForTransaction(std::int32_t mode) {
  transaction_ = TransactionTerms{};
  if (transactionTermsAccess == nullptr || !transactionTermsAccess(mode, &transaction_, false)) {
    ProgramFailureFlag = 1;
    return false;
  }
  loaded_ = DefaultTerms{};
  loaded_.terms = transaction_.terms;
  edited_ = loaded_;
  if (WindowController::OnOpen() == 0) return false;
  if (AppWindowSlot* slot = CurrentSlot()) {
    std::string title = GetIndString(kWindowTexts, kTransactionCaption).c_str();
    const auto put = [&title](const char* mark, const std::string& text) {
      const std::size_t at = title.find(mark);
      if (at != std::string::npos) title.replace(at, 2, text);
    };
    put("^0", Card_GetFullName(transaction_.card).c_str());
    put("^1", transaction_.number);
    win::SetWindowText(slot->hwnd, title.c_str());
  }
  ShowLayout();
  // Terms without days or percentages leave only the rule to choose.
  if (RuleHasValues(edited_.terms.rule)) BeginEditField(kDefaultTermsDays1Field);
  return true;
}

std::int32_t CreditTermsWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t /*recordId*/) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  const std::int16_t rule = edited_.terms.rule;
  const bool valueField = id >= kDefaultTermsDays1Field && id <= kDefaultTermsLateField;
  const bool dayCount = id == kDefaultTermsDays1Field || id == kDefaultTermsDays2Field;
  const bool dayOfMonth = id == kDefaultTermsDay1Popup || id == kDefaultTermsDay2Popup;
  const bool usable = !(valueField && !RuleHasValues(rule)) && !(id == kDefaultTermsLateField && side_ == 1) &&
                      !(dayCount && IsDayOfMonthRule(rule)) && !(dayOfMonth && !IsDayOfMonthRule(rule)) &&
                      !(id == kDefaultTermsPriceLevelField && side_ == 1) &&
                      !(ForTransaction() && (id == kDefaultTermsLimitField || id == kDefaultTermsTaxCodeField ||
                                             id == kDefaultTermsPriceLevelField));
  return WindowController::UpdateFieldEnable(fieldIndex, force, usable ? 1 : 0);
}

sys::CString CreditTermsWindow::TransactionFieldText(std::int32_t fieldId) const {
  const TermsValues& t = edited_.terms;
  const auto date = static_cast<DayNumber>(transaction_.date);
  const std::int32_t currency = GetCardCurrency(transaction_.card);
  switch (fieldId) {
    case kTermsDiscountDateField: return FormatDate(CreditTerms_DueDate(date, t.rule, t.days1), 0);
    case kTermsBalanceDueDateField: return FormatDate(CreditTerms_DueDate(date, t.rule, t.days2), 0);
    case kTermsDiscountAmountField:
      return FormatCurrencyAmount(CreditTerms_DiscountAmount(t, transaction_.total, side_), 2, currency);
    case kTermsLateChargeField:
      return side_ == 0 ? FormatCurrencyAmount(CreditTerms_LateChargeAmount(t, transaction_.amountDue), 2, currency)
                        : sys::CString();
    default: return sys::CString();
  }
}

// The transaction's fields follow every change of the terms.
void CreditTermsWindow::RedrawTransactionFields() {
  if (!ForTransaction()) return;
  for (const std::int32_t field : kTransactionFields) InvalidateFieldInWindow(field, ControllerWindowIndex());
}

sys::CString CreditTermsWindow::FieldText(std::int32_t fieldId) {
  const TermsValues& t = edited_.terms;
  if (ForTransaction() && fieldId >= kTermsDiscountDateField && fieldId <= kTermsLateChargeField) {
    return TransactionFieldText(fieldId);
  }
  const bool dayCounts = RuleHasValues(t.rule) && !IsDayOfMonthRule(t.rule);
  switch (fieldId) {
    case kDefaultTermsRuleField: return GetIndString(kRuleNames, t.rule + 1);
    case kDefaultTermsDays1Field: return dayCounts ? Number(t.days1, 0).c_str() : "";
    case kDefaultTermsDays2Field: return dayCounts ? Number(t.days2, 0).c_str() : "";
    case kDefaultTermsDay1Popup: return IsDayOfMonthRule(t.rule) ? GetIndString(kDayNames, t.days1 + 1) : "";
    case kDefaultTermsDay2Popup: return IsDayOfMonthRule(t.rule) ? GetIndString(kDayNames, t.days2 + 1) : "";
    case kDefaultTermsPriceLevelField: return side_ == 0 && !ForTransaction() ? LevelText(edited_.priceLevel).c_str() : "";
    case kDefaultTermsDiscountField: return RuleHasValues(t.rule) ? (Number(t.discount, 2) + "%").c_str() : "";
    case kDefaultTermsLateField: return RuleHasValues(t.rule) && side_ == 0 ? (Number(t.lateCharge, 2) + "%").c_str() : "";
    case kDefaultTermsLimitField: return ForTransaction() ? "" : Number(edited_.creditLimit, 2).c_str();
    case kDefaultTermsTaxCodeField:
      return edited_.taxCode != 0 && !ForTransaction() ? GetTaxCodeName(edited_.taxCode).c_str() : "";
    default: return sys::CString();
  }
}

std::int32_t CreditTermsWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || !IsEditField(slot->editFieldId) || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  EditString = FieldText(field);
  if (field == kDefaultTermsDiscountField || field == kDefaultTermsLateField) {
    EditString = std::string(EditString.c_str()).substr(0, std::string(EditString.c_str()).find('%')).c_str();
    AllowPercentKeys(kPercentLength, 2, false);
  } else if (field == kDefaultTermsLimitField) {
    AllowAmountKeys(kAmountLength, 2, false);
  } else if (field == kDefaultTermsTaxCodeField) {
    std::int32_t code = edited_.taxCode;
    TaxCodeField_Handle(1, &code);
  } else {
    AllowNumberKeys(kDaysLength, 0, false);
  }
  editing_ = 1;
  return 1;
}

bool CreditTermsWindow::StoreField(std::int32_t field, const sys::CString& text) {
  TermsValues& t = edited_.terms;
  const double value = std::strtod(text.c_str(), nullptr);
  switch (field) {
    case kDefaultTermsDays1Field:
    case kDefaultTermsDays2Field:
      (field == kDefaultTermsDays1Field ? t.days1 : t.days2) = static_cast<std::int16_t>(std::atoi(text.c_str()));
      return true;
    case kDefaultTermsDiscountField:
      if (!DefaultTerms_AcceptPercent(value, false)) return false;
      t.discount = value;
      return true;
    case kDefaultTermsLateField:
      if (!DefaultTerms_AcceptPercent(value, true)) return false;
      t.lateCharge = value;
      return true;
    case kDefaultTermsLimitField:
      if (!CreditLimit_Accept(value)) return false;
      edited_.creditLimit = value;
      return true;
    case kDefaultTermsTaxCodeField: {
      std::int32_t code = edited_.taxCode;
      TaxCodeField_Handle(0, &code);
      if (ProgramFailureFlag != 0 || !CheckCardTaxCode(kTaxCheckBySide[side_], code)) return false;
      edited_.taxCode = code;
      return true;
    }
    default: return true;
  }
}

std::int32_t CreditTermsWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (IsEditField(field) && EditString != FieldText(field)) {
    if (!StoreField(field, EditString)) return 0;
    InvalidateFieldInWindow(field, ControllerWindowIndex());
    RedrawTransactionFields();
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t CreditTermsWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

void CreditTermsWindow::ChooseRule(std::int16_t rule) {
  if (rule < 0 || rule > 5) return;
  // Choosing the day-of-month rule shown again starts its days afresh.
  const bool again = rule == edited_.terms.rule && IsDayOfMonthRule(rule);
  ApplyTermsChange(&edited_.terms, kTermsFieldRule, rule, 0.0);
  if (again) {
    edited_.terms.days1 = 0;
    edited_.terms.days2 = 30;
  }
  ShowLayout();
  InvalidateWindowClient(ControllerWindowIndex());
  UpdateAllFields(1);
}

void CreditTermsWindow::ChooseDay(std::int32_t field, std::int16_t day) {
  if (day < 0 || day > 30 || !IsDayOfMonthRule(edited_.terms.rule)) return;
  (field == kDefaultTermsDay1Popup ? edited_.terms.days1 : edited_.terms.days2) = day;
  InvalidateFieldInWindow(field, ControllerWindowIndex());
  RedrawTransactionFields();
}

void CreditTermsWindow::ChoosePriceLevel(std::int16_t level) {
  if (side_ != 0 || level < 0 || level > kPriceLevelCount) return;
  edited_.priceLevel = level;
  InvalidateFieldInWindow(kDefaultTermsPriceLevelField, ControllerWindowIndex());
}

void CreditTermsWindow::ShowLayout() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const bool dayOfMonth = IsDayOfMonthRule(edited_.terms.rule);
  AppWindowSlot& slot = AppWindows[own];
  SetFieldHiddenById(kDefaultTermsDays1Field, dayOfMonth ? 1 : 0, 1, own);
  SetFieldHiddenById(kDefaultTermsDays2Field, dayOfMonth ? 1 : 0, 1, own);
  SetFieldHiddenById(kDefaultTermsDay1Popup, dayOfMonth ? 0 : 1, 1, own);
  SetFieldHiddenById(kDefaultTermsDay2Popup, dayOfMonth ? 0 : 1, 1, own);
  const bool defaults = !ForTransaction();
  SetFieldHiddenById(kDefaultTermsPriceLevelField, side_ == 0 && defaults ? 0 : 1, 1, own);
  SetFieldHiddenById(kDefaultTermsLimitField, defaults ? 0 : 1, 1, own);
  SetFieldHiddenById(kDefaultTermsTaxCodeField, defaults ? 0 : 1, 1, own);
  for (const std::int32_t field : kTransactionFields) {
    const bool shown = !defaults && (field != kTermsLateChargeField || side_ == 0);
    SetFieldHiddenById(field, shown ? 0 : 1, 1, own);
  }
  for (std::int32_t i = 0; i < 2 && kFirstDayLabelIndex + i < slot.itemCount; ++i) {
    slot.items[kFirstDayLabelIndex + i].id = dayOfMonth ? kDayOfMonthLabels[i] : kDayCountLabels[i];
  }
  if (kPriceLevelLabelIndex < slot.itemCount) {
    slot.items[kPriceLevelLabelIndex].id = side_ == 0 && defaults ? kPriceLevelLabel : 0;
  }
  for (std::int32_t i = kLimitLabelIndex; i <= kTaxCodeLabelIndex && i < slot.itemCount; ++i) {
    slot.items[i].id = defaults ? kLimitLabel + (i - kLimitLabelIndex) : kFirstTransactionLabel + (i - kLimitLabelIndex);
  }
  if (!defaults && kPriceLevelLabelIndex < slot.itemCount) {
    slot.items[kPriceLevelLabelIndex].id = kFirstTransactionLabel + 2;
  }
  if (kLateChargeLabelIndex < slot.itemCount) {
    slot.items[kLateChargeLabelIndex].id = !defaults && side_ == 0 ? kFirstTransactionLabel + 3 : 0;
  }
  const std::int32_t current = CurrentWindow;
  CurrentWindow = own;
  RebuildFieldRegions();
  CurrentWindow = current;
}

// The base selling price, then the company's six price levels.
std::int16_t CreditTermsWindow::PopupPriceLevel(std::int32_t fieldIndex) {
  void* list = NewEmptyStringList();
  for (std::int16_t level = 0; level <= kPriceLevelCount; ++level) AppendStringToList(LevelText(level).c_str(), &list);
  const gdi::RECT rect = GetFieldRect(fieldIndex, CurrentWindow);
  const std::int32_t chosen = PopupListSelectDefault(&rect, list, edited_.priceLevel, 0);
  DisposeHandle(list);
  return static_cast<std::int16_t>(chosen);
}

std::int32_t CreditTermsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id == kDefaultTermsRuleField) {
    if (CommitCurrentField(1) == 0) return 1;
    ChooseRule(static_cast<std::int16_t>(PopupFieldSelectAt(fieldIndex, kRuleNames, edited_.terms.rule)));
    return 1;
  }
  if (id == kDefaultTermsDay1Popup || id == kDefaultTermsDay2Popup) {
    if (CommitCurrentField(1) == 0) return 1;
    const std::int16_t day = id == kDefaultTermsDay1Popup ? edited_.terms.days1 : edited_.terms.days2;
    ChooseDay(id, static_cast<std::int16_t>(PopupFieldSelectAt(fieldIndex, kDayNames, day)));
    return 1;
  }
  if (id == kDefaultTermsPriceLevelField) {
    if (CommitCurrentField(1) == 0) return 1;
    ChoosePriceLevel(PopupPriceLevel(fieldIndex));
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t CreditTermsWindow::OnItemHit(win::HWND control) {
  if (ProgramFailureFlag != 0) return 0;
  if (GetControlId(control) != kOkButtonId) return WindowController::OnItemHit(control);
  if (CommitCurrentField(1) == 0) return 1;
  if (ForTransaction()) {
    if (!TransactionStillThere()) {
      CloseForGoneTransaction();
      return 1;
    }
    transaction_.terms = edited_.terms;
    if (transactionTermsAccess != nullptr) transactionTermsAccess(mode_, &transaction_, true);
    PostClose();
    return 1;
  }
  if (!DefaultTerms_Store(side_, loaded_, edited_)) {
    ProgramFailureFlag = 0;
    BeginEditField(edited_.taxCode == 0 ? kDefaultTermsTaxCodeField : kDefaultTermsLimitField);
    return 1;
  }
  PostClose();
  return 1;
}

bool CreditTermsWindow::TransactionStillThere() const {
  TransactionTerms now;
  if (transactionTermsAccess == nullptr || !transactionTermsAccess(mode_, &now, false)) return false;
  if (now.card != transaction_.card || now.recordId != transaction_.recordId) return false;
  if (Card_GetType(transaction_.card) != kFirstCardType + side_) return false;
  return transaction_.recordId == 0 || GetKey(kRecordTypeDocument, transaction_.recordId) != 0;
}

void CreditTermsWindow::CloseForGoneTransaction() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  PostClose();
  AlertFromStringList(kWindowTexts, kTransactionGone);
  ProgramFailureFlag = 0;
}

std::int32_t CreditTermsWindow::OnRefresh() {
  if (ForTransaction() && !TransactionStillThere()) CloseForGoneTransaction();
  return 1;
}

std::int32_t CreditTermsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kDefaultTermsRuleField, kDefaultTermsDays1Field, kDefaultTermsDays2Field, kDefaultTermsDiscountField,
                             kDefaultTermsLateField, kDefaultTermsLimitField, kDefaultTermsTaxCodeField,
                             kDefaultTermsDay1Popup, kDefaultTermsDay2Popup, kDefaultTermsPriceLevelField,
                             kTermsDiscountDateField, kTermsDiscountAmountField, kTermsBalanceDueDateField,
                             kTermsLateChargeField}) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0 || IsFieldHiddenById(field, own)) {
      continue;
    }
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    const bool leftAligned = field == kDefaultTermsRuleField || field == kDefaultTermsTaxCodeField ||
                             field == kDefaultTermsPriceLevelField;
    DrawTextJustified(FieldText(field), leftAligned ? 0 : 2, &inset);
  }
  return 1;
}
