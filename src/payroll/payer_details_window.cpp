// The 1099 payer details window; see payer_details_window.h.
#include "payroll/payer_details_window.h"

#include <string>

#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "payroll/employer_block.h"
#include "payroll/payer_contact.h"
#include "payroll/payroll_readiness.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kChoiceNames = 8201;
constexpr std::int16_t kChoiceOption = 799;
constexpr std::int32_t kOpenWithTable = 1;
constexpr std::int32_t kOpenTable = 16;
constexpr std::int32_t k1099Parameter = 20;
constexpr std::int32_t k1096Parameter = 21;
constexpr std::int32_t kPayrollMenu = 215;
constexpr std::int32_t kPrint1099sItem = 15;
constexpr std::int32_t kCompanyInformationKind = 2;
constexpr std::int16_t kFederalIdText = 3;
constexpr std::int32_t kFieldFederalId = 720;
constexpr std::int32_t kFederalIdLength = 19;
// The labels of the contact fields, shown for the 1096 only.
constexpr std::int32_t kFirstContactItem = 4, kLastContactItem = 7;

bool IsContactField(std::int32_t f) {
  return f >= kPayerDetailsFirstContactField && f < kPayerDetailsFirstContactField + kPayerContactTexts;
}
std::int32_t ContactOfField(std::int32_t f) { return f - kPayerDetailsFirstContactField + 1; }

std::string Trimmed(const sys::CString& text) {
  sys::CString t = text;
  t.Trim();
  return t.c_str();
}

void StoreChoice(std::int32_t choice) {
  if (choice == GetUserDisplayOption(kChoiceOption, false) || !BeginUpdate()) return;
  SetUserDisplayOption(kChoiceOption, choice, false);
  EndUpdate();
}

PayerDetailsWindow* Controller() {
  WindowController** slot = KindControllerSlot(kPayerDetailsKind);
  if (slot == nullptr) return nullptr;
  if (*slot == nullptr) *slot = new PayerDetailsWindow();
  return static_cast<PayerDetailsWindow*>(*slot);
}

}  // namespace

PayerDetailsWindow::PayerDetailsWindow() : WindowController(kPayerDetailsKind, kPayerDetailsFederalIdField) {}

std::int32_t PayerDetailsWindow::OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) {
  if (doOpen == 0 || !CheckPayrollAvailable()) return 0;
  const bool wasOpen = ControllerWindowIndex() >= 0;
  if (wasOpen && CommitCurrentField(1) == 0) return 0;
  if (parameter == k1099Parameter || parameter == k1096Parameter) {
    choice_ = parameter == k1099Parameter ? kPayerDetails1099 : kPayerDetails1096;
    StoreChoice(choice_);
  } else {
    choice_ = GetUserDisplayOption(kChoiceOption, false) == kPayerDetails1096 ? kPayerDetails1096 : kPayerDetails1099;
  }
  if (!wasOpen) {
    SetRecordKey(0, GetCompanyInfoRecord());
    OpenControllerWindow(kPayerDetailsKind);
    if (ProgramFailureFlag != 0 || ControllerWindowIndex() < 0) return 0;
    ShowEmployerFieldsOfCompany(ControllerWindowIndex(), {kPayerDetailsFederalIdField, kPayerDetailsCompanyField});
  }
  ApplyChoice();
  BeginEditField(kPayerDetailsFederalIdField);
  return 1;
}

std::int32_t PayerDetailsWindow::OnClose() {
  if (CommitCurrentField(1) == 0) return 0;
  editing_ = 0;
  return WindowController::OnClose();
}

// The contact fields and their labels are there for the 1096 only.
void PayerDetailsWindow::ApplyChoice() {
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return;
  const bool contact = choice_ == kPayerDetails1096;
  for (std::int32_t f = kPayerDetailsFirstContactField; IsContactField(f); ++f) {
    SetFieldEnabledById(f, contact ? 1 : 0, 0, own);
  }
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = own;
  for (std::int32_t id = kFirstContactItem; id <= kLastContactItem; ++id) {
    const std::int32_t i = FindItemIndexById(id, own);
    if (i >= 0) SetItemState(i, contact ? 1 : 0, 0, 0);
  }
  CurrentWindow = saved;
  InvalidateWindowClient(own);
}

void PayerDetailsWindow::Choose(std::int32_t choice) {
  if ((choice != kPayerDetails1099 && choice != kPayerDetails1096) || choice == choice_) return;
  if (CommitCurrentField(1) == 0) return;
  choice_ = choice;
  StoreChoice(choice_);
  ApplyChoice();
  BeginEditField(kPayerDetailsFederalIdField);
}

void PayerDetailsWindow::Next() {
  if (CommitCurrentField(1) == 0) return;
  editing_ = 0;
  PostAppEvent(kMenuCommandQueue, kPayrollMenu, kPrint1099sItem);
  PostClose();
}

std::int32_t PayerDetailsWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t /*recordId*/) {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t id = own >= 0 ? GetFieldIdAt(fieldIndex, own) : 0;
  if (IsContactField(id) && choice_ != kPayerDetails1096) return 0;
  return WindowController::UpdateFieldEnable(fieldIndex, force, GetCompanyInfoRecord());
}

sys::CString PayerDetailsWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kPayerDetailsChoiceField) return GetIndString(kChoiceNames, static_cast<std::int16_t>(choice_ + 1));
  if (fieldId == kPayerDetailsFederalIdField) return GetCompanyText(kFederalIdText);
  if (fieldId == kPayerDetailsCompanyField) return EmployerNameAndAddress().c_str();
  if (IsContactField(fieldId) && choice_ == kPayerDetails1096) return PayerContactText(ContactOfField(fieldId)).c_str();
  return sys::CString();
}

std::int32_t PayerDetailsWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field == kPayerDetailsFederalIdField) {
    AllowTextKeys(kFederalIdLength);
  } else if (IsContactField(field) && choice_ == kPayerDetails1096) {
    AllowTextKeys(PayerContactTextLength(ContactOfField(field)));
  } else {
    return 0;
  }
  EditString = FieldText(field);
  editing_ = 1;
  return 1;
}

std::int32_t PayerDetailsWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0 || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  const std::string text = Trimmed(EditString);
  if (field == kPayerDetailsFederalIdField && text != GetCompanyText(kFederalIdText).c_str() && BeginUpdate()) {
    CompareCompanyText(kFederalIdText, kFieldFederalId, text.c_str());
    EndUpdate();
  }
  if (IsContactField(field) && choice_ == kPayerDetails1096) StorePayerContactText(ContactOfField(field), text);
  editing_ = 0;
  InvalidateFieldInWindow(field, ControllerWindowIndex());
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t PayerDetailsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id == kPayerDetailsChoiceField) {
    if (CommitCurrentField(1) != 0) Choose(PopupFieldSelectAt(fieldIndex, kChoiceNames, choice_));
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t PayerDetailsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kPayerDetailsNextButton: Next(); return 1;
    case kPayerDetailsCompanyButton:
      if (CommitCurrentField(1) != 0) {
        editing_ = 0;
        PostAppEvent(kOpenKindQueue, kCompanyInformationKind);
      }
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t PayerDetailsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t i = 0; i < GetFieldCount(own); ++i) {
    const std::int32_t id = GetFieldIdAt(i, own);
    if (AppWindows[own].editFieldId == id) continue;
    const gdi::RECT rect = GetFieldRect(i, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    if (id == kPayerDetailsCompanyField) {
      DrawEmployerNameAndAddress(&inset);
      continue;
    }
    DrawTextJustified(FieldText(id).c_str(), 0, &inset);
  }
  return 1;
}

void ShowPayerDetailsWindow(std::int32_t parameter) {
  PayerDetailsWindow* window = Controller();
  if (window == nullptr) return;
  if (window->OnOpenWithRecord(parameter, 1) == 0 && FindWindowNumberOfKind(kPayerDetailsKind) == -1) {
    DestroyKindControllers(kPayerDetailsKind);
  }
}

void RegisterPayerDetailsWindow() {
  RegisterKindProc(kOpenTable, kPayerDetailsKind, [](std::int32_t) { ShowPayerDetailsWindow(0); });
  RegisterKindProc(kOpenWithTable, kPayerDetailsKind, ShowPayerDetailsWindow);
}
