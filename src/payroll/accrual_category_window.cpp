// The accrual category window; see accrual_category_window.h.
#include "payroll/accrual_category_window.h"

#include <strings.h>

#include "core/failure.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "objects/date_text_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/payroll_categories.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "payroll/accrual_category_edits.h"
#include "payroll/payroll_category_values.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Shows one accrual and turns what is typed, ticked or clicked into stored changes.
// OnFieldEditBegin prepares the edit and, for the two list fields, the list; TakeTyped or
// AcceptHandedRecord then takes the result. A change of wages, typed or ticked, goes through
// TakeChosenWages, and ShowCodes sets the radios and boxes again from the record. EditString
// carries the field's text between these steps. While shown_ is 0 there is no accrual, so the
// fields read as empty and the number and list fields do not open for editing.
constexpr std::int32_t kPercentLength = 10;
constexpr std::int32_t kPercentDecimals = 5;
constexpr std::int32_t kHoursLength = 12;
constexpr std::int32_t kHoursDecimals = 3;
constexpr std::int16_t kSelectionTexts = 9100;
constexpr std::int16_t kSeveralChosen = 176;
constexpr std::int16_t kAllChosen = 177;
constexpr std::int16_t kHourlyWageChoices = 76;
constexpr std::int32_t kDrawnFields[] = {kCategoryNameField, kAccrualPercentField, kAccrualBasisField,
                                         kAccrualHoursField, kAccrualWagesField};

// All is decided by count: with four hourly wages, four linked give the text for all, and two or
// three give the text for several. A single linked wage shows its name even when it is the only
// hourly wage there is.
sys::CString WagesText(const std::vector<std::int32_t>& wages) {
  if (wages.empty()) return sys::CString();
  if (wages.size() == 1) return PayrollCategory_GetName(wages.front());
  const bool all = wages.size() == HourlyWageCategories().size();
  return GetIndString(kSelectionTexts, all ? kAllChosen : kSeveralChosen);
}

// Case is ignored, and when two wages share a name the first in list order is taken. 0 means that
// no hourly wage has the name.
std::int32_t HourlyWageNamed(const sys::CString& name) {
  for (std::int32_t wage : HourlyWageCategories()) {
    if (strcasecmp(PayrollCategory_GetName(wage).c_str(), name.c_str()) == 0) return wage;
  }
  return 0;
}

}  // namespace

// Text for display, read from the record and not from a running edit. The last argument of
// PayrollCategoryFrame_Value picks the number: false for the percent, true for the hours.
sys::CString AccrualCategoryWindow::FieldText(std::int32_t fieldId) {
  if (shown_ == 0) return sys::CString();
  switch (fieldId) {
    case kAccrualPercentField:
      return FormatNumberWithSuffix(PayrollCategoryFrame_Value(shown_, false, false), kPercentDecimals);
    case kAccrualHoursField:
      return FormatGroupedNumber(PayrollCategoryFrame_Value(shown_, false, true), kHoursDecimals, 1);
    case kAccrualWagesField: return WagesText(AccrualCategory_Sources(shown_));
    case kAccrualBasisField:
      return PayrollCategory_GetName(PayrollCategoryValue<std::int32_t>(shown_, payroll_category::kCalculationBasis));
    default: return PayrollCategoryWindow::FieldText(fieldId);
  }
}

std::int32_t AccrualCategoryWindow::OnFieldEditBegin(sys::CString& text) {
  AppWindowSlot* slot = CurrentSlot();
  // With the failure flag set, an earlier step has already failed, so no new edit is started on
  // top of it.
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  // Only the wages' list takes several.
  if (field != kAccrualWagesField) ClearLookupChoices(slot->hwnd);
  // The name is handed on before shown_ is tested, so the base class decides what happens to it
  // when there is no accrual.
  if (field == kCategoryNameField) return PayrollCategoryWindow::OnFieldEditBegin(text);
  if (shown_ == 0) return 0;
  switch (field) {
    case kAccrualPercentField:
      // The edit starts from the bare trimmed number, without the suffix that FieldText adds, and
      // the key filter gets the same number of decimals.
      EditString = FormatGroupedNumberTrimmed(PayrollCategoryFrame_Value(shown_, false, false), kPercentDecimals);
      AllowPercentKeys(kPercentLength, kPercentDecimals, false);
      break;
    case kAccrualHoursField:
      EditString = FormatGroupedNumberTrimmed(PayrollCategoryFrame_Value(shown_, false, true), kHoursDecimals);
      AllowNumberKeys(kHoursLength, kHoursDecimals, false);
      break;
    case kAccrualWagesField: {
      // The list opened from here ticks the linked wages.
      if (!IsRecordListBuilt(kHourlyWageChoices)) BuildRecordList(kHourlyWageChoices);
      const std::vector<std::int32_t> wages = AccrualCategory_Sources(shown_);
      std::int32_t unused = 0;
      // The list can be handed one current record only: the linked wage when there is exactly one,
      // otherwise 0. The full set goes to SetLookupChoices below.
      PayrollCategoryField_Handle(1, wages.size() == 1 ? wages.front() : 0, kHourlyWageChoices, &unused);
      EditString = FieldText(field);
      SetLookupChoices(slot->hwnd, LookupChoices{wages, true});
      slot->editKind = kLookupEditKind;
      break;
    }
    case kAccrualBasisField: {
      if (!IsRecordListBuilt(kAccrualBasisChoices)) BuildRecordList(kAccrualBasisChoices);
      std::int32_t unused = 0;
      PayrollCategoryField_Handle(1, PayrollCategoryValue<std::int32_t>(shown_, payroll_category::kCalculationBasis),
                                  kAccrualBasisChoices, &unused);
      slot->editKind = kLookupEditKind;
      break;
    }
    default: return 0;
  }
  editing_ = 1;
  return 1;
}

// The name, the wages and the basis each have their own path; what is left is the percent or the
// hours, both parsed as a number.
bool AccrualCategoryWindow::TakeTyped(std::int32_t field, const sys::CString& text) {
  if (field == kCategoryNameField) return PayrollCategoryWindow::TakeTyped(field, text);
  if (field == kAccrualWagesField) return TakeWages(text);
  if (field == kAccrualBasisField) return StoreBasisCategory(false, kAccrualBasisChoices);
  const double value = ParseDouble(text.c_str(), -1);
  std::int32_t radio = 0;
  const bool stored = field == kAccrualPercentField
                          ? PayrollCategoryFrame_StorePercent(member_, shown_, false, value, &radio)
                          : PayrollCategoryFrame_StoreAmount(member_, shown_, false, value, &radio);
  // A store can hand back the id of a radio to switch to. Its distance from kFirstBasisRadio is
  // the code, so kFirstBasisRadio + 2 stores code 2; a radio of 0 leaves the code alone.
  if (stored && radio != 0) {
    PayrollCategoryFrame_SetCode(member_, shown_, false, static_cast<std::uint32_t>(radio - kFirstBasisRadio));
  }
  // This runs after a refused store as well, so the radios show what the record holds.
  ShowCodes();
  return stored;
}

bool AccrualCategoryWindow::TakeWages(const sys::CString& text) {
  const std::vector<std::int32_t> stored = AccrualCategory_Sources(shown_);
  // The text shown for several wages, left as it is, keeps them.
  if (stored.size() > 1 && text == WagesText(stored)) return true;
  std::vector<std::int32_t> wages;
  // Empty text leaves the list empty, which unlinks all the wages.
  if (!text.IsEmpty()) {
    const std::int32_t wage = HourlyWageNamed(text);
    if (wage == 0) {
      // An unknown name changes no links; the failure flag is set and the edit text goes back to
      // that of the stored wages.
      ProgramFailureFlag = 1;
      EditString = WagesText(stored);
      return false;
    }
    wages.push_back(wage);
  }
  return TakeChosenWages(wages);
}

bool AccrualCategoryWindow::TakeChosenWages(const std::vector<std::int32_t>& wages) {
  const std::vector<std::int32_t> stored = AccrualCategory_Sources(shown_);
  const bool taken = AccrualCategory_SetSources(member_, shown_, wages);
  // EditString is set on success and on refusal alike, so callers can take the field's text from
  // it without asking which happened.
  EditString = WagesText(taken ? wages : stored);
  return taken;
}

std::int32_t AccrualCategoryWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value,
                                                      std::int32_t queryOnly) {
  const AppWindowSlot* slot = CurrentSlot();
  // Without a current window or an accrual this is 0, which matches neither list field and sends
  // the call to the base class.
  const std::int32_t edited = slot != nullptr && shown_ != 0 ? slot->editFieldId : 0;
  if (edited == kAccrualBasisField) {
    // A query is answered yes before anything is taken, so asking does not change the edit.
    if (queryOnly != 0) return 1;
    TakeLookupChoice(&text, value);
    return WindowController::AcceptHandedRecord(text, value, queryOnly);
  }
  if (edited != kAccrualWagesField) return PayrollCategoryWindow::AcceptHandedRecord(text, value, queryOnly);
  if (queryOnly != 0) return 1;
  // The field's list is the multiple-choice one: the wages ticked there.
  // A refusal has been told; the field then ends with the stored wages.
  TakeChosenWages(CurrentLookupSelection());
  ProgramFailureFlag = 0;
  // The copy has to follow TakeChosenWages, which puts the resulting text in EditString; the base
  // class then receives that text in place of the one handed in.
  text = EditString;
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t AccrualCategoryWindow::OnClose() {
  const std::int32_t own = ControllerWindowIndex();
  // The handle is fetched before the base class closes the window, so it need not be looked up
  // afterwards. A refused close returns early and keeps the ticked choices for the window that
  // stays open.
  const win::HWND hwnd = own != -1 ? AppWindows[own].hwnd : nullptr;
  if (PayrollCategoryWindow::OnClose() == 0) return 0;
  if (hwnd != nullptr) ClearLookupChoices(hwnd);
  return 1;
}

// 0 means that the arrow belongs to neither list field, or that there is no accrual to choose for.
std::int32_t AccrualCategoryWindow::CategoryFieldOfArrow(std::int32_t arrowFieldId) const {
  if (shown_ == 0) return 0;
  if (arrowFieldId == kAccrualWagesArrow) return kAccrualWagesField;
  return arrowFieldId == kAccrualBasisArrow ? kAccrualBasisField : 0;
}

void AccrualCategoryWindow::DrawLookupFrames(std::int32_t own) const {
  if (shown_ == 0) return;
  DrawLookupFrame(kAccrualWagesField, kAccrualWagesArrow, own);
  DrawLookupFrame(kAccrualBasisField, kAccrualBasisArrow, own);
}

void AccrualCategoryWindow::ShowCodes() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const bool shown = shown_ != 0;
  const std::uint32_t basis = PayrollCategoryFrame_Code(shown_, false);
  // The three radios have consecutive ids, so code 0 belongs to kFirstBasisRadio and code 2 to the
  // id two above it. Without an accrual none is shown as chosen.
  for (std::uint32_t code = 0; code < 3; ++code) {
    ShowCategoryRadio(kFirstBasisRadio + static_cast<std::int32_t>(code), shown && code == basis, shown, own);
  }
  const std::uint32_t flags = shown ? PayrollCategory_GetFlags(shown_) : 0u;
  ShowCategoryRadio(kAccrualSecondOptionBox, (flags & kAccrualSecondOptionBit) != 0, shown, own);
  ShowCategoryRadio(kAccrualFirstOptionBox, (flags & kAccrualFirstOptionBit) != 0, shown, own);
  InvalidateWindowClient(own);
}

std::int32_t AccrualCategoryWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id != kAccrualSecondOptionBox && id != kAccrualFirstOptionBox) return PayrollCategoryWindow::OnItemHit(control);
  if (shown_ != 0) {
    // The result is not needed here: ShowCodes reads the flags again, so if the toggle did not
    // take place the box shows the bit as it is stored.
    AccrualCategory_ToggleOption(shown_, id == kAccrualFirstOptionBox ? kAccrualFirstOptionBit : kAccrualSecondOptionBit);
  }
  ShowCodes();
  return 1;
}

// The span refers to a constant array that lives as long as the program, so it stays valid after
// the return.
std::span<const std::int32_t> AccrualCategoryWindow::DrawnFields() const { return kDrawnFields; }
