// The form designer's layout files (designer_file.h).
#include "forms/designer/designer_file.h"

#include "core/alerts.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "data/disk_space.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/updates.h"
#include "data/path_text.h"
#include "forms/designer/designer_editing.h"
#include "forms/designer/save_form_as.h"
#include "forms/designer/designer_undo.h"
#include "forms/default_layout_names.h"
#include "forms/form_file.h"
#include "forms/form_rects.h"
#include "forms/standard_layouts.h"
#include "sys/paths.h"

namespace {

// Moves a form layout between its file and the DesignerState being edited. Loading puts equal
// copies in layout and savedLayout once the text fields have their words. Saving writes layout out
// and refreshes savedLayout only after the write succeeds. The changed flag decides whether a save
// writes at all, and a successful load, save or delete clears it. Deleting also drops the name
// remembered for the form type if it meant that file, and then notifies other programs.
constexpr std::int16_t kStandardTextList = 4012;
// The forms list of other programs hears of a changed layout file by
// function update 5 with parameter 618.
constexpr std::int16_t kLayoutFilesUpdate = 5;
constexpr std::int16_t kLayoutFilesParameter = 618;

// Every text field holds its words in its own block, an own text naming
// no standard text.
void GiveTextFieldsTheirWords(FormLayout* layout) {
  for (FormElement& element : layout->elements) {
    if (FormElementKind(element) != kFormElementText) continue;
    // An own text gets item 0 and, if it has no block, an empty one, so after this loop text can
    // be read on every text field. Other fields keep their item, and any words they held are
    // replaced from the list.
    if ((element.flags & kFormFlagOwnText) != 0) {
      element.item = 0;
      if (!element.text) element.text = std::string();
    } else {
      element.text = std::string(GetIndString(kStandardTextList, static_cast<std::int16_t>(element.item)).c_str());
    }
  }
}

// Reads state.layout without a check, so the layout must already be set.
bool HasVariants(const DesignerState& state) {
  for (const FormElement& element : state.fieldList) {
    if (element.variant != 0) return true;
  }
  for (const FormElement& element : state.layout->elements) {
    if (element.variant != 0) return true;
  }
  return false;
}

// Warns when the layout leaves too little memory to edit it: twice its
// blocks and the reserve should fit.
void CheckMemoryForLayout(const FormLayout& layout) {
  // Summed as a double. A total of 1,000,000 bytes needs 2,000,000 plus the reserve to be
  // available; otherwise the user is warned, but loading goes on.
  double total = kFormFileLayoutHeaderSize + static_cast<double>(layout.elements.size()) * kFormElementSize;
  for (const FormElement& element : layout.elements) {
    total += static_cast<double>(element.picture.size());
    if (element.text) total += static_cast<double>(element.text->size() + 1);
  }
  if (!MemoryReserveExists() || AvailableVirtualMemory() < 2 * total + kMemoryReserveSize) {
    AlertFromStringList(kDesignerMessageList, kDesignerLowMemoryItem);
  }
}

}  // namespace

std::string DesignerLayoutPath(const std::string& name) {
  // The name is tested before it is joined to the folder, so a refused name never becomes a path.
  if (RefusalOfFormFileName(name) != 0) return {};
  const std::string folder = GetFormsFolder(false, false);
  if (folder.empty()) return {};
  return JoinPath(folder.c_str(), SetFormFileExtension(name).c_str()).c_str();
}

bool LoadDesignerLayout(DesignerState* state, const FormDesignerRequest& request) {
  state->formType = request.formType;
  state->layoutSource = request.layoutSource;
  state->entry = request.entry;
  // Both layouts are dropped first, so a load that fails leaves none behind, although the form
  // type, source and entry already belong to the new request.
  state->layout.reset();
  state->savedLayout.reset();
  state->fieldList = BuildDesignerFieldList(request.formType);
  FormLayout layout;
  if (request.layoutSource == kLayoutSourceCustom) {
    if (RefusalOfFormFileName(request.entry.name) != 0 || !FormFile_Load(request.formType, &layout, request.entry.name)) {
      return false;
    }
  } else {
    layout = LoadStandardLayoutOfSource(request.formType, request.layoutSource);
    if (layout.elements.empty()) {
      AlertFromStringList(kDesignerMessageList, kDesignerLayoutMissingItem);
      return false;
    }
  }
  GiveTextFieldsTheirWords(&layout);
  // The copy must come before the move, which empties the local layout; the steps below therefore
  // read state->layout.
  state->layout = layout;
  state->savedLayout = std::move(layout);
  state->selectionCount = CountSelectedElements(*state->layout);
  state->currentVariant = 0;
  state->currentTool = kDesignerToolSelect;
  state->variantPopupDisabled = !HasVariants(*state);
  state->changed = false;
  CheckMemoryForLayout(*state->layout);
  return true;
}

bool SaveDesignerLayoutInPlace(DesignerState* state) {
  if (!state->layout || state->layoutSource != kLayoutSourceCustom || !state->changed) return true;
  const std::string path = DesignerLayoutPath(state->entry.name);
  if (path.empty()) return true;
  // The save gets a copy through a mutable pointer, so anything it alters there stays out of the
  // edited layout.
  FormLayout written = *state->layout;
  if (!FormFile_Save(state->formType, &written, path, state->entry.formName)) {
    AlertListStringParams(kDesignerMessageList, kDesignerSaveFailedItem, path.c_str(), "", "", "");
    return false;
  }
  state->savedLayout = *state->layout;
  state->changed = false;
  return true;
}

bool DeleteDesignerLayoutFile(DesignerState* state) {
  // A standard layout yields an empty path and so takes the failure branch without touching the
  // disk.
  const std::string path = state->layoutSource == kLayoutSourceCustom ? DesignerLayoutPath(state->entry.name) : "";
  if (path.empty() || sys::DeleteFile(path.c_str()) == 0) {
    AlertListStringParams(kDesignerMessageList, kDesignerDeleteFailedItem, state->entry.name.c_str(), "", "", "");
    return false;
  }
  // With the mark cleared, a later SaveDesignerLayoutInPlace returns early instead of writing the
  // deleted file again.
  state->changed = false;
  ForgetDeletedLayoutName(state->formType, state->entry.name);
  return true;
}

void ForgetDeletedLayoutName(std::int32_t formType, const std::string& deletedName) {
  // The update is opened only when the name matches, which keeps it paired with EndUpdate below.
  // If it cannot be opened, the name stays and nobody is notified.
  if (!RemembersDeletedLayout(GetCustomLayoutName(formType), deletedName) || BeginUpdate() == 0) return;
  SetDefaultLayoutName(formType, "");
  EndUpdate();
  TellOfChangedLayoutFiles();
}

void TellOfChangedLayoutFiles() {
  void* block = nullptr;
  const std::int16_t one = 1;
  AppendPackedParameter(&block, kLayoutFilesParameter, kRelationEqual, &one);
  NotifyFunctionUpdate(kLayoutFilesUpdate, block);
}

bool RemembersDeletedLayout(const std::string& remembered, const std::string& deletedName) {
  // Both names are compared without their last extension, so a remembered "Invoice" matches a
  // deleted "Invoice.abc". An empty remembered name matches nothing.
  return !remembered.empty() && StripLastExtension(remembered) == StripLastExtension(deletedName);
}
