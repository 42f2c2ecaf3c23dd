// Saving a layout under a new name (save_form_as.h).
#include "forms/designer/save_form_as.h"

#include <filesystem>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/path_text.h"
#include "forms/form_file.h"
#include "forms/pending_layouts.h"
#include "sys/paths.h"

namespace {

constexpr std::int16_t kAllowedItem = 3;
constexpr std::int16_t kAllowedFirstItem = 4;
constexpr std::int16_t kEmptyNameItem = 5;
constexpr std::int16_t kRefusedNameItem = 6;
constexpr std::int16_t kNotCreatedItem = 7;
constexpr std::int16_t kReplaceItem = 12;
constexpr std::int16_t kFormNamesList = 4018;
constexpr std::int16_t kFormNameItem = 69;

std::string ListText(std::int16_t item) { return GetIndString(kSaveFormAsList, item).c_str(); }

}  // namespace

SaveFormAsNames ProposedSaveFormAsNames(std::int32_t formType, const FormLayoutEntry& entry, std::int32_t month,
                                        std::int32_t day) {
  SaveFormAsNames names;
  if (entry.source == kLayoutSourceCustom) {
    names = {entry.name, entry.formName};
  } else {
    names.fileName = PendingLayoutFileName(formType, month, day);
    names.formName = GetIndString(kFormNamesList, static_cast<std::int16_t>(kFormNameItem + formType)).c_str();
  }
  names.fileName = names.fileName.substr(0, kSaveFormFileNameLength);
  names.formName = names.formName.substr(0, kSaveFormNameLength);
  return names;
}

std::int16_t RefusalOfFormFileName(const std::string& name) {
  if (name.empty()) return kEmptyNameItem;
  if (ListText(kAllowedFirstItem).find(name[0]) == std::string::npos) return kRefusedNameItem;
  if (name.find_first_not_of(ListText(kAllowedItem)) != std::string::npos) return kRefusedNameItem;
  return 0;
}

bool SaveFormLayoutAs(std::int32_t formType, FormLayout* layout, const SaveFormAsNames& names) {
  if (const std::int16_t refusal = RefusalOfFormFileName(names.fileName)) {
    AlertFromStringList(kSaveFormAsList, refusal);
    return false;
  }
  const std::string folder = GetFormsFolder(true, true);
  if (folder.empty()) return false;
  const std::string path = JoinPath(folder.c_str(), SetFormFileExtension(names.fileName).c_str()).c_str();
  std::error_code error;
  if (std::filesystem::exists(sys::NativePath(path.c_str()).c_str(), error) &&
      !AskQuestionFromList(kSaveFormAsList, kReplaceItem, 0, 1))
    return false;
  if (!FormFile_Save(formType, layout, path, names.formName)) {
    AlertListStringParams(kSaveFormAsList, kNotCreatedItem, path.c_str(), "", "", "");
    return false;
  }
  return true;
}
