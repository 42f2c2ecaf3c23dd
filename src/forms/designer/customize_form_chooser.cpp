// The customise-form chooser (customize_form_chooser.h).
#include "forms/designer/customize_form_chooser.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/memory.h"
#include "core/pictures.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "forms/default_layout_names.h"
#include "forms/designer/designer_request.h"
#include "forms/designer/form_chooser.h"
#include "forms/form_catalogue.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kLayoutField = 1;
constexpr std::int32_t kLayoutBox = 2;
constexpr std::int32_t kArrowField = 4;
constexpr std::int32_t kDescriptionField = 5;
constexpr std::int32_t kFirstOptionField = 6;
constexpr std::int32_t kLastOptionField = 11;
constexpr std::int32_t kPreviewFrame = 12;
constexpr std::int32_t kPreviewField = 13;
constexpr std::int32_t kTitleBox = 14;
constexpr std::int32_t kCustomiseButton = 2;
constexpr std::int32_t kCancelButton = 3;
constexpr std::int32_t kProcOpen = 16;

constexpr std::int16_t kChooserTexts = 4070;
constexpr std::int16_t kNoLayoutItem = 6;
constexpr std::int16_t kCommandMessages = 20044;
constexpr std::int16_t kOtherTemplateItem = 1;
// The sales option the pop-up leaves out without the time-billing files.
constexpr std::int16_t kTimeBillingSalesItem = 4;

std::int32_t requestedTemplate = 0;

CustomizeFormChooser* Controller() {
  WindowController** slot = KindControllerSlot(kCustomizeFormChooserKind);
  if (*slot == nullptr) *slot = new CustomizeFormChooser();
  return static_cast<CustomizeFormChooser*>(*slot);
}


// The option texts of the template's pop-up, as it offers them.
std::vector<std::string> OptionTexts(std::int32_t chooserTemplate) {
  const ChooserTemplate& row = ChooserTemplateOf(chooserTemplate);
  const bool skipTimeBilling = chooserTemplate == kChooserSalesTemplate && !TimeBillingInstalled();
  std::vector<std::string> texts;
  const std::int16_t count = GetResourceCount(MakeResType("STR#"), row.optionList);
  for (std::int16_t item = 1; item <= count; ++item) {
    if (skipTimeBilling && item == kTimeBillingSalesItem) continue;
    texts.emplace_back(GetIndString(row.optionList, item).c_str());
  }
  return texts;
}

std::vector<std::int32_t> LayoutsOfFormType(std::int32_t formType) {
  std::vector<std::int32_t> positions;
  const FormCatalogue& catalogue = MainFormCatalogue();
  for (std::size_t k = 1; k < catalogue.size(); ++k)
    if (catalogue[k].formType == formType) positions.push_back(static_cast<std::int32_t>(k));
  return positions;
}

const FormLayoutEntry* CatalogueEntry(std::int32_t position) {
  const FormCatalogue& catalogue = MainFormCatalogue();
  if (position < 1 || position >= static_cast<std::int32_t>(catalogue.size())) return nullptr;
  return &catalogue[static_cast<std::size_t>(position)];
}

bool HasField(std::int32_t own, std::int32_t field) { return FindFieldIndexById(field, own) >= 0; }

}  // namespace

char* NewChoiceList(const std::vector<std::string>& texts) {
  std::string bytes(2, '\0');
  const auto count = static_cast<std::int16_t>(texts.size());
  std::memcpy(bytes.data(), &count, 2);
  for (const std::string& text : texts) bytes += text + '\0';
  char* list = nullptr;
  NewZeroedBlock(&list, static_cast<std::int32_t>(bytes.size()));
  if (list != nullptr) std::memcpy(list, bytes.data(), bytes.size());
  return list;
}

CustomizeFormChooser::CustomizeFormChooser() : WindowController(kCustomizeFormChooserKind) {}

std::int32_t CustomizeFormChooser::FormType() const { return ChooserFormType(requestedTemplate, choices_.options); }

std::int32_t CustomizeFormChooser::Option() const { return ChooserOptionValue(requestedTemplate, choices_.options); }

std::int32_t CustomizeFormChooser::ChosenSource() const {
  const FormLayoutEntry* entry = CatalogueEntry(chosen_);
  return entry == nullptr ? 0 : entry->source;
}

std::int32_t CustomizeFormChooser::OnOpen() {
  const bool wasOpen = ControllerWindowIndex() != -1;
  if (WindowController::OnOpen() == 0 || wasOpen) return 0;
  choices_ = LoadFormChoices();
  choices_.options = ChooserOpeningOptions(requestedTemplate, choices_.options, TimeBillingInstalled());
  FormCatalogue_Rebuild(ChooserTemplateOf(requestedTemplate).formGroup);
  SelectLayoutOfFormType();
  if (AppWindowSlot* slot = CurrentSlot()) {
    for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
      FieldEntry& field = slot->fields[i];
      if (field.id < kFirstOptionField || field.id > kLastOptionField) continue;
      if (field.id == ChooserTemplateOf(requestedTemplate).optionField)
        field.flags |= kFieldEnabled;
      else
        field.flags &= ~kFieldEnabled;
    }
  }
  SetTitle(GetIndString(kChooserTexts, ChooserTemplateOf(requestedTemplate).titleItem).c_str());
  UpdateDescription();
  return 1;
}

// The layout of the form type whose source is the one the user keeps for
// it, else the first of the form type.
void CustomizeFormChooser::SelectLayoutOfFormType() {
  const std::vector<std::int32_t> layouts = LayoutsOfFormType(FormType());
  const std::int32_t formType = FormType();
  const std::int32_t kept =
      formType >= 0 && formType < kFormTypeCount ? choices_.sources[static_cast<std::size_t>(formType)] : 0;
  chosen_ = layouts.empty() ? 0 : layouts.front();
  for (const std::int32_t position : layouts) {
    if (CatalogueEntry(position)->source == kept) {
      chosen_ = position;
      break;
    }
  }
}

void CustomizeFormChooser::UpdateDescription() {
  const std::int16_t item = ChooserDescriptionItem(requestedTemplate, Option(), ChosenSource());
  if (item != 0) description_ = item;
  const std::int32_t own = ControllerWindowIndex();
  if (own != -1) InvalidateWindowClient(own);
}

void CustomizeFormChooser::ChooseLayout(std::int32_t position) {
  if (CatalogueEntry(position) == nullptr) return;
  chosen_ = position;
  UpdateDescription();
}

void CustomizeFormChooser::ChooseOption(std::int32_t value) {
  if (value == Option()) return;
  choices_.options = SetChooserOptionValue(requestedTemplate, choices_.options, value);
  SelectLayoutOfFormType();
  UpdateDescription();
}

void CustomizeFormChooser::PickLayout(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::vector<std::int32_t> layouts = LayoutsOfFormType(FormType());
  if (slot == nullptr || layouts.empty()) return;
  std::vector<std::string> names;
  std::int32_t current = 0;
  for (std::size_t k = 0; k < layouts.size(); ++k) {
    names.push_back(CatalogueEntry(layouts[k])->name);
    if (layouts[k] == chosen_) current = static_cast<std::int32_t>(k);
  }
  char* list = NewChoiceList(names);
  gdi::RECT rect = slot->fields[fieldIndex].rect;
  const std::int32_t boxIndex = FindFieldIndexById(kLayoutBox, CurrentWindow);
  if (boxIndex >= 0) rect = slot->fields[boxIndex].rect;
  const std::int32_t picked = TrackPopupList(&rect, list, current, 0, 0, 0, 0);
  DisposeAndClear(&list);
  if (picked >= 0 && picked < static_cast<std::int32_t>(layouts.size()))
    ChooseLayout(layouts[static_cast<std::size_t>(picked)]);
}

void CustomizeFormChooser::PickOption(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  char* list = NewChoiceList(OptionTexts(requestedTemplate));
  const gdi::RECT rect = slot->fields[fieldIndex].rect;
  const bool timeBilling = TimeBillingInstalled();
  const std::int32_t current = ChooserPopupPosition(requestedTemplate, Option(), timeBilling);
  const std::int32_t picked = TrackPopupList(&rect, list, current, 0, 0, 0, 0);
  DisposeAndClear(&list);
  ChooseOption(ChooserPopupValue(requestedTemplate, picked, timeBilling));
}

std::int32_t CustomizeFormChooser::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const FieldEntry& field = slot->fields[fieldIndex];
  if ((field.flags & kFieldEnabled) == 0) return 0;
  if (field.id == kLayoutField || field.id == kArrowField) {
    PickLayout(fieldIndex);
    return 1;
  }
  if (field.id == ChooserTemplateOf(requestedTemplate).optionField) {
    PickOption(fieldIndex);
    return 1;
  }
  return 0;
}

bool CustomizeFormChooser::Customise() {
  const FormLayoutEntry* entry = CatalogueEntry(chosen_);
  if (entry == nullptr) {
    AlertFromStringList(kChooserTexts, kNoLayoutItem);
    ProgramFailureFlag = 1;
    return false;
  }
  const std::int32_t formType = FormType();
  if (formType >= 0 && formType < kFormTypeCount)
    choices_.sources[static_cast<std::size_t>(formType)] = static_cast<std::int16_t>(entry->source);
  const bool changed = !(LoadFormChoices() == choices_) || GetCustomLayoutName(formType) != entry->name;
  if (!SaveFormChoicesAndLayout(choices_, formType, entry->name)) return false;
  FormDesignerRequest& request = CurrentDesignerRequest();
  request.formType = formType;
  request.layoutSource = entry->source;
  request.entry = *entry;
  if (changed && entry->source == kLayoutSourceCustom) request.reopenAfterSave = true;
  if (request.returningWindow == 0 || FindWindowSlot(kFormDesignerKind) < 0) request.returningWindow = kReturnToChooser;
  PostAppEvent(kOpenKindQueue, kFormDesignerKind);
  PostClose();
  return true;
}

std::int32_t CustomizeFormChooser::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kCustomiseButton:
      Customise();
      return 1;
    case kCancelButton:
      PostClose();
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

void CustomizeFormChooser::DrawLayoutName(std::int32_t own) {
  if (HasField(own, kLayoutBox)) {
    const gdi::RECT box = GetFieldRectById(kLayoutBox, own);
    DrawBevelBox(&box, true);
  }
  if (HasField(own, kLayoutField)) {
    const gdi::RECT rect = GetFieldRectById(kLayoutField, own);
    EraseRect(&rect);
    const FormLayoutEntry* entry = CatalogueEntry(chosen_);
    const gdi::RECT inside{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(entry == nullptr ? "" : entry->name.c_str(), kJustifyLeft, &inside);
  }
  if (HasField(own, kArrowField)) {
    const gdi::RECT arrow = GetFieldRectById(kArrowField, own);
    DrawPopupArrowButton(false, &arrow);
  }
}

void CustomizeFormChooser::DrawOption(std::int32_t own) {
  const ChooserTemplate& row = ChooserTemplateOf(requestedTemplate);
  if (row.optionField == 0 || !HasField(own, row.optionField)) return;
  const gdi::RECT rect = GetFieldRectById(row.optionField, own);
  const std::vector<std::string> texts = OptionTexts(requestedTemplate);
  const std::int32_t at = ChooserPopupPosition(requestedTemplate, Option(), TimeBillingInstalled());
  const std::string text = at >= 0 && at < static_cast<std::int32_t>(texts.size()) ? texts[static_cast<std::size_t>(at)]
                                                                                    : std::string();
  DrawPopupFieldDefault(&rect, text.c_str(), 0);
}

void CustomizeFormChooser::DrawPreview(std::int32_t own) {
  if (HasField(own, kPreviewFrame)) {
    const gdi::RECT frame = GetFieldRectById(kPreviewFrame, own);
    DrawInsetFrame(&frame, 1);
  }
  if (!HasField(own, kPreviewField)) return;
  gdi::RECT rect = GetFieldRectById(kPreviewField, own);
  FrameRect(&rect);
  rect = {rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
  EraseRect(&rect);
  rect = {rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
  const ChooserPreview preview = ChooserPreviewPicture(requestedTemplate, Option(), ChosenSource());
  if (preview.picture != 0) DrawPictureInRect(2, preview.picture, &rect, preview.scaled ? 2 : 0, true);
}

std::int32_t CustomizeFormChooser::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  gdi::COLORREF text = 0, back = 0;
  SavePortColours(&text, &back);
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  if (HasField(own, kTitleBox)) {
    const gdi::RECT box = GetFieldRectById(kTitleBox, own);
    DrawGroupBox(GetIndString(kChooserTexts, ChooserTemplateOf(requestedTemplate).titleItem).c_str(), &box);
  }
  DrawLayoutName(own);
  DrawOption(own);
  DrawPreview(own);
  if (HasField(own, kDescriptionField) && description_ != 0) {
    const gdi::RECT rect = GetFieldRectById(kDescriptionField, own);
    EraseRect(&rect);
    const sys::CString words = GetIndString(kChooserTexts, description_);
    gdi::RECT inside = rect;
    DrawTextBox(words.c_str(), static_cast<int>(words.GetLength()), &inside, gdi::DT_LEFT | gdi::DT_WORDBREAK);
  }
  SetPortColours(text, back);
  return 1;
}

void OpenCustomizeFormChooser(std::int32_t chooserTemplate) {
  if (chooserTemplate < 0 || chooserTemplate >= kChooserTemplateCount) return;
  const std::int32_t open = FindWindowSlot(kCustomizeFormChooserKind);
  if (open >= 0) {
    if (chooserTemplate != requestedTemplate) AlertFromStringList(kCommandMessages, kOtherTemplateItem);
    win::BringWindowToTop(AppWindows[open].hwnd);
    return;
  }
  requestedTemplate = chooserTemplate;
  PostAppEvent(kOpenKindQueue, kCustomizeFormChooserKind);
}

std::int32_t CustomizeFormChooserTemplate() { return requestedTemplate; }

void RegisterCustomizeFormChooser() {
  RegisterKindProc(kProcOpen, kCustomizeFormChooserKind, [](std::int32_t) { Controller()->OnOpen(); });
}
