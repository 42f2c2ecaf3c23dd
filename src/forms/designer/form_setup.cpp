// The form setup window's working state (form_setup.h).
#include "forms/designer/form_setup.h"

#include <algorithm>

namespace {

bool SameRect(const AppRect& a, const AppRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool PageSettingsDiffer(const FormLayout& a, const FormLayout& b) {
  return a.formsDown != b.formsDown || a.formsAcross != b.formsAcross || a.paperSize != b.paperSize;
}

// The new background: the chosen picture at the form's top-left, keeping
// the old element's right and bottom.
FormElement NewBackground(const FormSetupWork& work) {
  FormElement element = work.background;
  element.picture = work.chosenPicture;
  element.picturePlacement = work.chosenPlacement;
  element.rect.left = 0;
  element.rect.top = 0;
  SetFormElementKind(&element, kFormElementPicture);
  element.flags |= kFormFlagBackground;
  return element;
}

bool SetCount(std::int16_t* count, std::int32_t value) {
  if (value <= 0) return false;
  *count = static_cast<std::int16_t>(value);
  return true;
}

}  // namespace

FormSetupWork BeginFormSetup(const FormLayout& layout) {
  FormSetupWork work;
  work.header.form = layout.form;
  work.header.formsDown = layout.formsDown;
  work.header.formsAcross = layout.formsAcross;
  work.header.paperSize = layout.paperSize;
  const auto found = std::find_if(layout.elements.begin(), layout.elements.end(),
                                  [](const FormElement& e) { return (e.flags & kFormFlagBackground) != 0; });
  if (found == layout.elements.end()) {
    work.background.fillColour = 0;
    work.background.borderWidth = 0;
    return work;
  }
  work.background = *found;
  work.backgroundAt = static_cast<std::int32_t>(found - layout.elements.begin());
  work.openingPicture = found->picture;
  work.chosenPicture = found->picture;
  work.chosenPlacement = found->picturePlacement;
  return work;
}

bool SetFormsDown(FormSetupWork* work, std::int32_t count) { return SetCount(&work->header.formsDown, count); }

bool SetFormsAcross(FormSetupWork* work, std::int32_t count) { return SetCount(&work->header.formsAcross, count); }

bool SetWorkMeasurement(FormSetupWork* work, const FormLayout& layout, FormMeasure which, std::int32_t value) {
  FormLayout moved = layout;
  moved.form = work->header.form;
  if (!SetFormMeasurement(&moved, which, value)) return false;
  work->header.form = moved.form;
  return true;
}

bool ConfirmFormSetup(const FormSetupWork& work, FormLayout* layout) {
  const bool pageChanged = PageSettingsDiffer(work.header, *layout);
  const bool formChanged = !SameRect(work.header.form, layout->form);
  layout->form = work.header.form;
  layout->formsDown = work.header.formsDown;
  layout->formsAcross = work.header.formsAcross;
  layout->paperSize = work.header.paperSize;
  // Without a picture the placement has nothing to place.
  const bool placementKept = work.chosenPicture.empty() || work.chosenPlacement == work.background.picturePlacement;
  if (work.chosenPicture == work.openingPicture && placementKept) return pageChanged || formChanged;
  if (work.backgroundAt >= 0 && work.backgroundAt < static_cast<std::int32_t>(layout->elements.size()))
    layout->elements.erase(layout->elements.begin() + work.backgroundAt);
  if (!work.chosenPicture.empty()) layout->elements.push_back(NewBackground(work));
  return true;
}
