// List 130 of the forms batch (batch_layout_list.h).
#include "forms/batch_layout_list.h"

#include "forms/form_catalogue.h"
#include "objects/batch_selection.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"

namespace {

void AppendBatchLayouts(std::int16_t) {
  const std::int32_t formType = FormTypeForGroup(CurrentBatchSelection());
  const FormCatalogue& catalogue = MainFormCatalogue();
  for (std::size_t k = 1; k < catalogue.size(); ++k) {
    if (catalogue[k].formType == formType) AppendToRecordList(kBatchLayoutsList, static_cast<std::int32_t>(k));
  }
}

}  // namespace

void InstallBatchLayoutList() { SetRecordListCase(kBatchLayoutsList, AppendBatchLayouts); }
