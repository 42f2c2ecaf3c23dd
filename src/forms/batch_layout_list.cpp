// List 130 of the forms batch (batch_layout_list.h).
#include "forms/batch_layout_list.h"

#include <strings.h>

#include <string>

#include "forms/default_layout_names.h"
#include "forms/form_catalogue.h"
#include "forms/form_layout.h"
#include "objects/record_list_build.h"
#include "objects/record_lookup.h"
#include "objects/record_lists.h"

namespace {

// Builds the list of layouts for one form type and picks the one a batch selection starts on. The
// list holds positions in the main form catalogue, and its build callback takes the form type from
// this variable, so PrepareLayoutList sets it before building. InstallBatchLayoutList must have
// registered the callbacks by then. SelectBatchLayout prepares the list, then searches it for the
// remembered layout.
std::int32_t listedFormType = kNoFormType;

void AppendBatchLayouts(std::int16_t) {
  const FormCatalogue& catalogue = MainFormCatalogue();
  // Starts at 1 because position 0 means no layout to the code that reads the list.
  for (std::size_t k = 1; k < catalogue.size(); ++k) {
    if (catalogue[k].formType == listedFormType)
      AppendToRecordList(kBatchLayoutsList, static_cast<std::int32_t>(k));
  }
}

// The first listed entry that passes the test; 0 for none.
template <typename Test>
std::int32_t FirstListedLayout(Test passes) {
  const FormCatalogue& catalogue = MainFormCatalogue();
  const std::int32_t* positions = RecordListBlock(kBatchLayoutsList);
  for (std::int32_t k = 0; k < RecordListCount(kBatchLayoutsList); ++k) {
    const auto position = static_cast<std::size_t>(positions[k]);
    if (position < catalogue.size() && passes(catalogue[position])) return positions[k];
  }
  return 0;
}

// The name a lookup of the list shows for a catalogue entry.
sys::CString LayoutNameOfEntry(std::int32_t position) {
  const FormCatalogue& catalogue = MainFormCatalogue();
  if (position <= 0 || static_cast<std::size_t>(position) >= catalogue.size()) return {};
  return catalogue[static_cast<std::size_t>(position)].name.c_str();
}

}  // namespace

void InstallBatchLayoutList() {
  SetRecordListCase(kBatchLayoutsList, AppendBatchLayouts);
  SetListEntryText(kBatchLayoutsList, LayoutNameOfEntry);
}

void PrepareLayoutList(std::int32_t formType) {
  // Each step feeds the next: the build reads the form type and the rebuilt catalogue, and the old
  // list is freed so that its positions don't outlast that catalogue. A negative type leaves the
  // catalogue as it is.
  listedFormType = formType;
  if (formType >= 0) FormCatalogue_Rebuild(FormGroupOfType(formType));
  FreeRecordList(kBatchLayoutsList);
  BuildRecordList(kBatchLayoutsList);
}

void SelectBatchLayout(BatchSelection* selection, std::int32_t formType) {
  PrepareLayoutList(formType);
  // The first listed layout is the fallback, or 0 when the list is empty. With positions 4, 7 and
  // 9 listed and the remembered layout at 9, the index goes from 4 to 9; with no match it stays 4.
  selection->layoutIndex = FirstListedLayout([](const FormLayoutEntry&) { return true; });
  if (formType < 0 || formType >= kBatchLayoutSourceCount) return;
  const std::int16_t source = selection->layoutSources[static_cast<std::size_t>(formType)];
  std::int32_t remembered = 0;
  // Custom layouts share one source value, so they are told apart by name, ignoring case; for
  // another source the first listed entry that has it is taken.
  if (source == kLayoutSourceCustom) {
    const std::string name = GetCustomLayoutName(formType);
    if (!name.empty())
      remembered = FirstListedLayout(
          [&name](const FormLayoutEntry& e) { return strcasecmp(e.name.c_str(), name.c_str()) == 0; });
  } else {
    remembered = FirstListedLayout([source](const FormLayoutEntry& e) { return e.source == source; });
  }
  if (remembered != 0) selection->layoutIndex = remembered;
}
