// The W-2 set-up window; see w2_setup_window.h.
#include "payroll/w2_setup_window.h"

#include <cstdlib>
#include <string>

#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "payroll/employer_block.h"
#include "payroll/w2_setup.h"
#include "payroll/w2_typed_amounts.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/field_state.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTexts = 8080;
constexpr std::int16_t kBoxWordItem = 8;
constexpr std::int16_t kFirstSelectorItem = 9;
constexpr std::int16_t kCodeKeysItem = 19;
constexpr std::int16_t kFirstCaptionItem = 20;
constexpr std::int16_t kAloneTitleItem = 38;
constexpr std::int16_t kFirstStepTitleItem = 39;
constexpr std::int16_t kSecondStepTitleItem = 40;
constexpr std::int16_t kPageNames = 8089;
constexpr std::int16_t kPageOption = 798;
constexpr std::int16_t kCategoryList = 68;
constexpr std::int32_t kOpenWithTable = 1;
constexpr std::int32_t kW2Page = 18;
constexpr std::int32_t kW3Page = 19;
constexpr std::int32_t kPayrollMenu = 215;
constexpr std::int32_t kPrintW2sItem = 13;
constexpr std::int32_t kTaxFormsKind = 219;
constexpr std::int32_t kCompanyInformationKind = 2;
constexpr std::int16_t kFederalIdText = 3;
constexpr std::int32_t kFieldFederalId = 720;
constexpr std::int32_t kTextLength = 19;
constexpr std::int32_t kCodeLength = 2;
constexpr std::int32_t kLabelLength = 11;
constexpr std::int32_t kW3Texts = 8;
constexpr std::int32_t kW3Lengths[kW3Texts] = {19, 19, 25, 3, 16, 3, 16, 255};
constexpr std::int32_t kCodeSlots = 4;
// The items (labels) of each page, by id: 5 to 9 the box page's, 21 to 28
// the W-3 page's.
constexpr std::int32_t kFirstBoxItem = 5, kLastBoxItem = 9;
constexpr std::int32_t kFirstW3Item = 21, kLastW3Item = 28;
constexpr std::int32_t kListScrollBar = kControlIdBase | kListControl;

std::int32_t LastDefaultField() { return kW2SetupFirstDefaultField + 6; }
bool IsDefaultField(std::int32_t f) { return f >= kW2SetupFirstDefaultField && f <= LastDefaultField(); }
bool IsW3Field(std::int32_t f) { return f >= kW2SetupFirstW3Field && f < kW2SetupFirstW3Field + kW3Texts; }
bool IsSelectorField(std::int32_t f) {
  return f >= kW2SetupFirstSelectorField && f < kW2SetupFirstSelectorField + w2_setup::kBoxes;
}
// The default slot (0-3 codes, 4-6 labels) of fields 4 to 10, and the box
// (2 to 8) whose selector shows it.
std::int32_t SlotOfField(std::int32_t f) { return f - kW2SetupFirstDefaultField; }
std::int32_t BoxOfField(std::int32_t f) { return f - 2; }
bool IsBoxPageField(std::int32_t f) { return IsDefaultField(f) || IsSelectorField(f) || f == kW2SetupCaptionField; }

std::string Trimmed(const sys::CString& text) {
  sys::CString t = text;
  t.Trim();
  return t.c_str();
}

W2SetupWindow* Controller() { return static_cast<W2SetupWindow*>(GetKindController(kW2SetupKind)); }

}  // namespace

W2SetupWindow::W2SetupWindow() : ListWindowController(kW2SetupKind, kCategoryList, -1) {}

std::int32_t W2SetupWindow::OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  // Both records are made before the window opens, so that a locked file
  // keeps it shut.
  if (W2Setup_Id() == 0 || W3_RecordId() == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  const bool wasOpen = ControllerWindowIndex() >= 0;
  if (wasOpen && CommitCurrentField(1) == 0) return 0;
  sequence_ = parameter < 0;
  const std::int32_t p = std::abs(parameter);
  if (p == kW2Page || p == kW3Page) {
    page_ = p == kW2Page ? kW2SetupBoxPage : kW2SetupW3Page;
    if (!sequence_ && page_ != GetUserDisplayOption(kPageOption, false) && BeginUpdate()) {
      SetUserDisplayOption(kPageOption, page_, false);
      EndUpdate();
    }
  } else {
    page_ = GetUserDisplayOption(kPageOption, false) == kW2SetupW3Page ? kW2SetupW3Page : kW2SetupBoxPage;
  }
  if (!wasOpen && OnOpen() == 0) return 0;
  ApplyPage();
  return 1;
}

std::int32_t W2SetupWindow::OnOpen() {
  if (ControllerWindowIndex() == -1) SetRecordKey(0, GetCompanyInfoRecord());
  return OpenBuiltList() != 0 && ControllerWindowIndex() >= 0 ? 1 : 0;
}

void W2SetupWindow::UpdateTitle() {
  std::int16_t item = kAloneTitleItem;
  if (sequence_) item = page_ == kW2SetupBoxPage ? kFirstStepTitleItem : kSecondStepTitleItem;
  SetTitle(GetIndString(kTexts, item).c_str());
}

// Shows the fields, labels and list of the page and starts the edit on its
// first field; the page pop-up is fixed while the steps run.
void W2SetupWindow::ApplyPage() {
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return;
  const bool boxes = page_ == kW2SetupBoxPage;
  for (std::int32_t i = 0; i < GetFieldCount(own); ++i) {
    const std::int32_t id = GetFieldIdAt(i, own);
    if (IsBoxPageField(id) || id > kListCellIdBase) SetFieldHidden(i, boxes ? 0 : 1, 0, own);
    if (IsW3Field(id)) SetFieldHidden(i, boxes ? 1 : 0, 0, own);
  }
  SetFieldEnabledById(kW2SetupPageField, sequence_ ? 0 : 1, 0, own);
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = own;
  for (std::int32_t id = kFirstBoxItem; id <= kLastBoxItem; ++id) {
    const std::int32_t i = FindItemIndexById(id, own);
    if (i >= 0) SetItemState(i, boxes ? 1 : 0, 0, 0);
  }
  for (std::int32_t id = kFirstW3Item; id <= kLastW3Item; ++id) {
    const std::int32_t i = FindItemIndexById(id, own);
    if (i >= 0) SetItemState(i, boxes ? 0 : 1, 0, 0);
  }
  CurrentWindow = saved;
  for (std::int32_t id : {kListControl, kListScrollBar}) {
    SetChildShownAndEnabled(FindChildWindowById(id, own), boxes, boxes, false);
  }
  UpdateTitle();
  InvalidateWindowClient(own);
  BeginEditField(kW2SetupEmployerTextField);
}

void W2SetupWindow::ChoosePage(std::int32_t page) {
  if (sequence_ || page == page_ || (page != kW2SetupBoxPage && page != kW2SetupW3Page)) return;
  if (CommitCurrentField(1) == 0) return;
  page_ = page;
  if (BeginUpdate()) {
    SetUserDisplayOption(kPageOption, page_, false);
    EndUpdate();
  }
  ApplyPage();
}

void W2SetupWindow::ChooseBox(std::int32_t box) {
  if (box < 0 || box >= w2_setup::kBoxes || box == box_ || page_ != kW2SetupBoxPage) return;
  if (CommitCurrentField(1) == 0) return;
  box_ = box;
  InvalidateWindowClient(ControllerWindowIndex());
  // Boxes 12a to 14 have a default of their own, which takes the edit.
  if (box_ >= 2) BeginEditField(box_ + 2);
}

void W2SetupWindow::Next() {
  if (CommitCurrentField(1) == 0) return;
  if (!sequence_) {
    PostAppEvent(kMenuCommandQueue, kPayrollMenu, kPrintW2sItem);
    PostClose();
    return;
  }
  if (page_ == kW2SetupBoxPage) {
    page_ = kW2SetupW3Page;
    ApplyPage();
    return;
  }
  PostClose();
  PostAppEvent(kOpenKindForValueQueue, kTaxFormsKind, 0);
}

std::int32_t W2SetupWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t id = own >= 0 ? GetFieldIdAt(fieldIndex, own) : 0;
  if (id > kListCellIdBase) return ListWindowController::UpdateFieldEnable(fieldIndex, force, recordId);
  return WindowController::UpdateFieldEnable(fieldIndex, force, GetCompanyInfoRecord());
}

sys::CString W2SetupWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kW2SetupPageField) return GetIndString(kPageNames, static_cast<std::int16_t>(page_ + 1));
  if (fieldId == kW2SetupEmployerTextField) return W2Setup_EmployerText().c_str();
  if (fieldId == kW2SetupFederalIdField) return GetCompanyText(kFederalIdText);
  if (IsDefaultField(fieldId)) return W2Setup_Default(SlotOfField(fieldId)).c_str();
  if (IsW3Field(fieldId)) return W3_Text(fieldId - kW2SetupFirstW3Field + 1).c_str();
  if (fieldId == kW2SetupCompanyField) return EmployerNameAndAddress().c_str();
  if (IsSelectorField(fieldId)) {
    return GetIndString(kTexts, static_cast<std::int16_t>(kFirstSelectorItem + fieldId - kW2SetupFirstSelectorField));
  }
  if (fieldId == kW2SetupCaptionField) {
    return (std::string("  ") + GetIndString(kTexts, kBoxWordItem).c_str() + "  " +
            GetIndString(kTexts, static_cast<std::int16_t>(kFirstCaptionItem + box_)).c_str())
        .c_str();
  }
  return sys::CString();
}

std::int32_t W2SetupWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field == kW2SetupEmployerTextField || field == kW2SetupFederalIdField) {
    AllowTextKeys(kTextLength);
  } else if (IsDefaultField(field)) {
    if (SlotOfField(field) < kCodeSlots) {
      AllowCodeKeys(GetIndString(kTexts, kCodeKeysItem).c_str(), kCodeLength, true);
    } else {
      AllowTextKeys(kLabelLength);
    }
  } else if (IsW3Field(field)) {
    AllowTextKeys(kW3Lengths[field - kW2SetupFirstW3Field]);
  } else {
    return 0;
  }
  EditString = FieldText(field);
  editing_ = 1;
  return 1;
}

std::int32_t W2SetupWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  const std::string text = Trimmed(EditString);
  if (field == kW2SetupEmployerTextField) W2Setup_StoreEmployerText(text);
  if (field == kW2SetupFederalIdField && text != GetCompanyText(kFederalIdText).c_str() && BeginUpdate()) {
    CompareCompanyText(kFederalIdText, kFieldFederalId, text.c_str());
    EndUpdate();
  }
  if (IsDefaultField(field)) {
    // A refused code keeps the edit open with the error flag set.
    if (SlotOfField(field) < kCodeSlots && !W2_CheckBox12Code(text)) return 0;
    W2Setup_StoreDefault(SlotOfField(field), text);
  }
  if (IsW3Field(field)) W3_StoreText(field - kW2SetupFirstW3Field + 1, text);
  InvalidateFieldInWindow(field, ControllerWindowIndex());
  return ListWindowController::OnFieldEditEnd(failed);
}

std::int32_t W2SetupWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id == kW2SetupPageField) {
    if (!sequence_ && CommitCurrentField(1) != 0) ChoosePage(PopupFieldSelectAt(fieldIndex, kPageNames, page_));
    return 1;
  }
  if (IsSelectorField(id)) {
    ChooseBox(id - kW2SetupFirstSelectorField);
    return 1;
  }
  // A default belongs to a box: the list shows that box while it is typed.
  if (IsDefaultField(id) && BoxOfField(id) != box_) {
    ChooseBox(BoxOfField(id));
    return 1;
  }
  return ListWindowController::OnFieldHit(fieldIndex);
}

std::int32_t W2SetupWindow::IsCellChecked(std::int32_t recordId, std::int32_t /*cellId*/) {
  return recordId != 0 && W2Setup_BoxHasCategory(box_, recordId) ? 1 : 0;
}

std::int32_t W2SetupWindow::SetCellChecked(std::int32_t recordId, std::int32_t /*cellId*/, std::int32_t checked) {
  if (recordId == 0 || page_ != kW2SetupBoxPage) return 0;
  W2Setup_SetBoxCategory(box_, recordId, checked != 0);
  return IsCellChecked(recordId, 0);
}

std::int32_t W2SetupWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kW2SetupNextButton: Next(); return 1;
    case kW2SetupCompanyButton:
      if (CommitCurrentField(1) != 0) PostAppEvent(kOpenKindQueue, kCompanyInformationKind);
      return 1;
    default: return ListWindowController::OnItemHit(control);
  }
}

std::int32_t W2SetupWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t i = 0; i < GetFieldCount(own); ++i) {
    const std::int32_t id = GetFieldIdAt(i, own);
    if (id > kListCellIdBase || IsFieldHidden(i, own) || AppWindows[own].editFieldId == id) continue;
    const gdi::RECT rect = GetFieldRect(i, own);
    if (id == kW2SetupCaptionField) {
      DrawCaptionedBox(FieldText(id).c_str(), &rect, false, true);
      continue;
    }
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    if (IsSelectorField(id)) {
      const bool current = id - kW2SetupFirstSelectorField == box_;
      DrawInsetFrame(&rect, current ? 2 : 1);
      DrawTextJustified((current ? std::string("[") + FieldText(id).c_str() + "]" : std::string(FieldText(id).c_str())).c_str(), 1,
                        &inset);
      continue;
    }
    if (id == kW2SetupCompanyField) {
      DrawEmployerNameAndAddress(&inset);
      continue;
    }
    DrawTextJustified(FieldText(id).c_str(), 0, &inset);
  }
  if (page_ == kW2SetupBoxPage) DrawRows(0, VisibleRows() - 1);
  return 1;
}

void W2SetupWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& p) {
    win::RECT rect = GetFieldRectById(p.firstCell + 1, CurrentWindow);
    gdi::FillRect(p.dc, &rect, p.white);
    if (p.id != 0) DrawCellText(p.dc, rect, PayrollCategory_GetName(p.id).c_str(), 0, gdi::DT_LEFT, false);
    DrawCellCheck(p.firstCell, p.id != 0 ? IsCellChecked(p.id, p.firstCell) : 0);
  });
}

void ShowW2SetupWindow(std::int32_t parameter) {
  WindowController** slot = KindControllerSlot(kW2SetupKind);
  if (slot == nullptr) return;
  if (*slot == nullptr) *slot = new W2SetupWindow();
  if (Controller()->OnOpenWithRecord(parameter, 1) == 0 && FindWindowNumberOfKind(kW2SetupKind) == -1) {
    DestroyKindControllers(kW2SetupKind);
  }
}

void RegisterW2SetupWindow() { RegisterKindProc(kOpenWithTable, kW2SetupKind, ShowW2SetupWindow); }
