// The forms batch filter window (batch_filter_window.h).
#include "forms/batch_filter_window.h"

#include <strings.h>

#include <array>
#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/record_navigation.h"
#include "forms/batch_filter_checks.h"
#include "forms/batch_statement_options.h"
#include "forms/batch_window.h"
#include "gfx/gdi.h"
#include "objects/batch_selection.h"
#include "objects/display_names.h"
#include "objects/list_refresh.h"
#include "objects/record_fields.h"
#include "objects/record_list_forms.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

// The window's own string list, which holds the range labels.
constexpr std::int16_t kWindowTexts = 7400;
constexpr std::int16_t kDatesFromLabel = 1;
constexpr std::int16_t kDatesToLabel = 2;
constexpr std::int16_t kNumbersFromLabel = 3;
constexpr std::int16_t kNumbersToLabel = 4;
constexpr std::int32_t kLabelWidth = 100;
constexpr std::int32_t kDateLength = 10;
constexpr std::int32_t kNumberLength = 255;

constexpr std::int16_t kCardsOfKindByName = 4;
constexpr std::int32_t kCardNameLength = 52;

bool ChoosesCustomer(std::int32_t group) { return group == kGroupSales || group == kGroupStatements; }
bool ChoosesVendor(std::int32_t group) { return group == kGroupPurchases; }
bool ChoosesCustomerOrVendor(std::int32_t group) { return ChoosesCustomer(group) || ChoosesVendor(group); }

// The customer card (the vendor card for purchases) whose name is the
// text, in any case; 0 for none.
std::int32_t CardOfGroupNamed(std::int32_t group, const sys::CString& text) {
  const std::int16_t kind = ChoosesVendor(group) ? card::kVendor : card::kCustomer;
  std::uint8_t key[2];
  std::memcpy(key, &kind, sizeof kind);
  for (std::int32_t id = FindRecordId(kRecordTypeCard, kCardsOfKindByName, key, 2, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeCard, kCardsOfKindByName, key, 2, kRelationEqual)) {
    if (strcasecmp(Card_GetDisplayName(id).c_str(), text.c_str()) == 0) return id;
  }
  return 0;
}

constexpr BatchFilterIds kGroupIds[] = {
    {kGroupCheques, 31, 32, 33, 9, 10, 11, 12},  {kGroupSales, 37, 38, 39, 13, 14, 15, 16},
    {kGroupPurchases, 43, 44, 45, 17, 18, 19, 20}, {kGroupReceipts, 46, 47, 48, 40, 41, 42, 43},
    {kGroupPayStubs, 97, 95, 33, 4, 5, 11, 12},    {kGroupPaymentNotices, 94, 95, 33, 4, 5, 11, 12},
};

std::array<std::int32_t, 4> RangeFields(const BatchFilterIds& ids) {
  return {ids.fromDateField, ids.toDateField, ids.fromNumberField, ids.toNumberField};
}

bool IsRangeField(const BatchFilterIds& ids, std::int32_t field) {
  return field == ids.fromDateField || field == ids.toDateField || field == ids.fromNumberField ||
         field == ids.toNumberField;
}

class BatchFilterWindow : public WindowController {
 public:
  BatchFilterWindow() : WindowController(kFormsBatchFilterKind, 0, 0, 0) {}

  std::int32_t OnOpen() override {
    if (ControllerWindowIndex() != -1) return 1;
    filter_ = CurrentBatchSelection();
    ids_ = BatchFilterIdsOfGroup(filter_.formGroup);
    // The window's first field may be another group's: the edit opens on
    // the group's own first field once the others are hidden.
    OpenControllerWindow(kFormsBatchFilterKind);
    if (ControllerWindowIndex() == -1) return 0;
    ShowGroupControls();
    ShowChecks();
    UpdateAllFields(1);
    if (ids_ != nullptr) BeginEditField(ids_->fromDateField);
    else if (ChoosesCustomerOrVendor(filter_.formGroup)) BeginEditField(kCustomerField);
    return 1;
  }

  // The fields are usable as the window edits no record.
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t /*recordId*/) override {
    return WindowController::UpdateFieldEnable(fieldIndex, force, 1);
  }

  sys::CString FieldText(std::int32_t fieldId) override {
    if (fieldId == kBatchFilterCaptionField) return GetIndString(kBatchFilterGroupTitles, filter_.formGroup + 1);
    if (fieldId == kCustomerField) {
      return filter_.batchCustomer != 0 ? Card_GetDisplayName(filter_.batchCustomer) : sys::CString();
    }
    if (ids_ == nullptr) return sys::CString();
    if (fieldId == ids_->fromDateField) return BatchDateText(filter_.fromDate).c_str();
    if (fieldId == ids_->toDateField) return BatchDateText(filter_.toDate).c_str();
    if (fieldId == ids_->fromNumberField) return filter_.fromNumber.c_str();
    if (fieldId == ids_->toNumberField) return filter_.toNumber.c_str();
    return sys::CString();
  }

  std::int32_t OnFieldEditBegin(sys::CString& /*text*/) override {
    AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr || ProgramFailureFlag != 0) return 0;
    const std::int32_t field = slot->editFieldId;
    if (field == kCustomerField && ChoosesCustomerOrVendor(filter_.formGroup)) {
      EditString = FieldText(field);
      AllowTextKeys(kCardNameLength);
      editing_ = 1;
      return 1;
    }
    if (ids_ == nullptr || !IsRangeField(*ids_, field)) return 0;
    EditString = FieldText(field);
    const bool isDate = field == ids_->fromDateField || field == ids_->toDateField;
    AllowTextKeys(isDate ? kDateLength : kNumberLength);
    editing_ = 1;
    return 1;
  }

  // A date or number entered turns its range on.
  std::int32_t OnFieldEditEnd(std::int32_t failed) override {
    AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr || failed != 0) return 0;
    const std::int32_t field = slot->editFieldId;
    if (field == kCustomerField && EditString != FieldText(field)) {
      TakeCustomer(EditString);
    } else if (ids_ != nullptr && IsRangeField(*ids_, field) && EditString != FieldText(field)) {
      if (!StoreField(field, EditString)) {
        ProgramFailureFlag = 0;
        return 0;
      }
      ShowChecks();
      InvalidateFieldInWindow(field, ControllerWindowIndex());
    }
    return WindowController::OnFieldEditEnd(failed);
  }

  std::int32_t OnItemHit(win::HWND control) override {
    if (ProgramFailureFlag != 0) return 0;
    const std::int32_t id = GetControlId(control);
    if (id == kOkButtonId) {
      Confirm();
      return 1;
    }
    if (id == kAllCustomersRadio || id == kOneCustomerRadio || id == kAllVendorsRadio || id == kOneVendorRadio) {
      ChooseOneCustomer(id == kOneCustomerRadio || id == kOneVendorRadio);
      return 1;
    }
    if (ids_ != nullptr && (id == ids_->stillToDeliverBox || id == ids_->dateRangeBox || id == ids_->numberRangeBox)) {
      ToggleBox(id);
      return 1;
    }
    return WindowController::OnItemHit(control);
  }

  std::int32_t OnPaintExtra(std::int32_t queryOnly) override {
    if (queryOnly != 0) return 1;
    const std::int32_t own = ControllerWindowIndex();
    if (own == -1) return 0;
    SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
    DrawField(own, kBatchFilterCaptionField);
    if (ChoosesCustomerOrVendor(filter_.formGroup)) DrawField(own, kCustomerField);
    if (ids_ == nullptr) return 1;
    DrawLabel(own, ids_->fromDateField, kDatesFromLabel);
    DrawLabel(own, ids_->toDateField, kDatesToLabel);
    DrawLabel(own, ids_->fromNumberField, kNumbersFromLabel);
    DrawLabel(own, ids_->toNumberField, kNumbersToLabel);
    for (const std::int32_t field : RangeFields(*ids_)) DrawField(own, field);
    return 1;
  }

 private:
  // A typed name chooses the customer (or vendor) it names and turns one
  // customer on; an emptied field forgets the customer. A name of no
  // customer is said so and leaves none chosen, which OK refuses.
  void TakeCustomer(const sys::CString& text) {
    std::int32_t id = 0;
    if (!text.IsEmpty()) {
      id = CardOfGroupNamed(filter_.formGroup, text);
      if (id == 0)
        AlertFromStringList(kFormsBatchCheckTexts,
                            ChoosesVendor(filter_.formGroup) ? kFilterNoVendorItem : kFilterNoCustomerItem);
      ProgramFailureFlag = 0;
      filter_.oneCustomerOnly = true;
    }
    filter_.batchCustomer = id;
    ShowChecks();
    InvalidateFieldInWindow(kCustomerField, ControllerWindowIndex());
  }

  // All customers forgets the one chosen; one customer without a customer
  // takes the focus to its name.
  void ChooseOneCustomer(bool one) {
    if (CommitCurrentField(1) == 0) return;
    filter_.oneCustomerOnly = one;
    if (!one) filter_.batchCustomer = 0;
    ShowChecks();
    InvalidateWindowClient(ControllerWindowIndex());
    if (one && filter_.batchCustomer == 0) BeginEditField(kCustomerField);
  }

  bool StoreField(std::int32_t field, const sys::CString& text) {
    if (field == ids_->fromDateField || field == ids_->toDateField) {
      if (!ReadBatchDate(text, field == ids_->fromDateField ? &filter_.fromDate : &filter_.toDate)) return false;
      if (!text.IsEmpty()) filter_.useDateRange = true;
      return true;
    }
    (field == ids_->fromNumberField ? filter_.fromNumber : filter_.toNumber) = text.c_str();
    if (!text.IsEmpty()) filter_.useNumberRange = true;
    return true;
  }

  // A range turned off loses its bounds; one turned on takes the focus to
  // its first field.
  void ToggleBox(std::int32_t id) {
    if (CommitCurrentField(1) == 0) return;
    if (id == ids_->stillToDeliverBox) {
      filter_.stillToDeliverOnly = !filter_.stillToDeliverOnly;
    } else if (id == ids_->dateRangeBox) {
      filter_.useDateRange = !filter_.useDateRange;
      if (!filter_.useDateRange) filter_.fromDate = filter_.toDate = 0;
    } else {
      filter_.useNumberRange = !filter_.useNumberRange;
      if (!filter_.useNumberRange) {
        filter_.fromNumber.clear();
        filter_.toNumber.clear();
      }
    }
    ShowChecks();
    InvalidateWindowClient(ControllerWindowIndex());
    if (id == ids_->dateRangeBox && filter_.useDateRange) BeginEditField(ids_->fromDateField);
    if (id == ids_->numberRangeBox && filter_.useNumberRange) BeginEditField(ids_->fromNumberField);
  }

  // The field a refusal reopens.
  std::int32_t RefusedField(std::int16_t item) const {
    if (item == kFilterNoCustomerItem || item == kFilterNoVendorItem) return kCustomerField;
    if (ids_ == nullptr) return 0;
    if (item == kFilterDatesOutOfOrderItem) return ids_->fromDateField;
    if (item == kFilterNumbersOutOfOrderItem) return ids_->fromNumberField;
    return 0;
  }

  void Confirm() {
    if (CommitCurrentField(1) == 0) return;
    if (const std::int16_t item = BatchFilterRefusal(filter_); item != 0) {
      AlertFromStringList(kFormsBatchCheckTexts, item);
      ProgramFailureFlag = 0;
      if (const std::int32_t field = RefusedField(item); field != 0) BeginEditField(field);
      return;
    }
    CurrentBatchSelection() = filter_;
    RefreshDependentWindows(kFormsRecordsList);
    PostAppEvent(kOpenKindQueue, kFormsBatchWindowKind, 0);
    PostClose();
  }

  // Only the group's own fields and boxes are shown.
  void ShowGroupControls() {
    const std::int32_t own = ControllerWindowIndex();
    const bool customer = ChoosesCustomer(filter_.formGroup);
    const bool vendor = ChoosesVendor(filter_.formGroup);
    SetFieldHiddenById(kCustomerField, customer || vendor ? 0 : 1, 1, own);
    SetItemVisible(kAllCustomersRadio, customer ? 1 : 0);
    SetItemVisible(kOneCustomerRadio, customer ? 1 : 0);
    SetItemVisible(kAllVendorsRadio, vendor ? 1 : 0);
    SetItemVisible(kOneVendorRadio, vendor ? 1 : 0);
    for (const BatchFilterIds& ids : kGroupIds) {
      for (const std::int32_t field : RangeFields(ids)) {
        if (ids_ == nullptr || !IsRangeField(*ids_, field)) SetFieldHiddenById(field, 1, 1, own);
      }
      for (const std::int32_t box : {ids.stillToDeliverBox, ids.dateRangeBox, ids.numberRangeBox}) {
        const bool ownBox = ids_ != nullptr && (box == ids_->stillToDeliverBox || box == ids_->dateRangeBox ||
                                                 box == ids_->numberRangeBox);
        SetItemVisible(box, ownBox ? 1 : 0);
      }
    }
  }

  void ShowChecks() {
    for (const std::int32_t all : {kAllCustomersRadio, kAllVendorsRadio}) SetItemCheck(all, filter_.oneCustomerOnly ? 0 : 1);
    for (const std::int32_t one : {kOneCustomerRadio, kOneVendorRadio}) SetItemCheck(one, filter_.oneCustomerOnly ? 1 : 0);
    if (ids_ == nullptr) return;
    SetItemCheck(ids_->stillToDeliverBox, filter_.stillToDeliverOnly ? 1 : 0);
    SetItemCheck(ids_->dateRangeBox, filter_.useDateRange ? 1 : 0);
    SetItemCheck(ids_->numberRangeBox, filter_.useNumberRange ? 1 : 0);
  }

  void DrawField(std::int32_t own, std::int32_t field) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) return;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), 0, &inset);
  }

  static void DrawLabel(std::int32_t own, std::int32_t field, std::int16_t item) {
    if (FindFieldIndexById(field, own) < 0) return;
    const gdi::RECT rect = GetFieldRectById(field, own);
    gdi::RECT label{rect.left - kLabelWidth, rect.top + 1, rect.left - 6, rect.bottom - 1};
    DrawTextJustified(GetIndString(kWindowTexts, item).c_str(), 1, &label);
  }

  BatchSelection filter_;
  const BatchFilterIds* ids_ = nullptr;
};

BatchFilterWindow* Controller() {
  WindowController** slot = KindControllerSlot(kFormsBatchFilterKind);
  if (*slot == nullptr) *slot = new BatchFilterWindow();
  return static_cast<BatchFilterWindow*>(*slot);
}

}  // namespace

const BatchFilterIds* BatchFilterIdsOfGroup(std::int32_t group) {
  for (const BatchFilterIds& ids : kGroupIds) {
    if (ids.group == group) return &ids;
  }
  return nullptr;
}

void RegisterBatchFilterWindow() {
  RegisterKindProc(16, kFormsBatchFilterKind, [](std::int32_t) { Controller()->OnOpen(); });
}
