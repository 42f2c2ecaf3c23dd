#include "forms/form_catalogue.h"

#include <strings.h>

#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "data/path_text.h"
#include "forms/form_file.h"
#include "forms/form_layout.h"
#include "forms/form_rects.h"
#include "sys/files.h"
#include "sys/paths.h"

namespace {

constexpr std::int16_t kLayoutNamesList = 4018;
constexpr std::int16_t kOptionalNameItem = 117;
constexpr std::int16_t kOptionalFormNameItem = 118;

// A standard layout of the catalogue: its form type and the items of list
// 4018 naming its sources 0 and 1 (0: none).
struct StandardEntry {
  std::int32_t group, formType, source0, source1;
};
constexpr StandardEntry kStandardEntries[] = {
    {0, 0, 115, 116},  {1, 1, 104, 4},   {1, 2, 103, 4},  {1, 3, 105, 4},  {1, 4, 106, 4},  {1, 5, 108, 6},
    {1, 6, 107, 6},    {1, 7, 109, 6},   {2, 12, 113, 10}, {2, 13, 112, 10}, {2, 14, 114, 10}, {3, 15, 110, 12},
    {3, 16, 111, 12},  {6, 18, 21, 22},  {6, 19, 23, 24}, {7, 20, 19, 20}, {7, 21, 25, 26}, {8, 24, 27, 28},
    {10, 28, 0, 32},   {11, 29, 0, 29},  {11, 30, 0, 30}, {11, 31, 0, 31}, {12, 32, 0, 33}};

std::string Item(std::int16_t item) { return GetIndString(kLayoutNamesList, item).c_str(); }

void AddStandard(FormCatalogue* catalogue, std::int32_t formType, std::int32_t source, std::int16_t item) {
  if (item > 0) FormCatalogue_InsertSorted(catalogue, {Item(item), "", formType, source});
}

FormCatalogue& Main() {
  static FormCatalogue catalogue;
  return catalogue;
}

}  // namespace

std::int32_t FormCatalogue_InsertSorted(FormCatalogue* catalogue, const FormLayoutEntry& entry) {
  if (catalogue->empty()) catalogue->push_back(FormLayoutEntry{});
  FormLayoutEntry bounded = entry;
  bounded.name = bounded.name.substr(0, kCatalogueNameLength);
  bounded.formName = bounded.formName.substr(0, kCatalogueFormNameLength);
  std::size_t at = 1;
  while (at < catalogue->size() && strcasecmp((*catalogue)[at].name.c_str(), bounded.name.c_str()) < 0) ++at;
  catalogue->insert(catalogue->begin() + static_cast<std::ptrdiff_t>(at), bounded);
  return static_cast<std::int32_t>(at);
}

void FormCatalogue_Build(FormCatalogue* catalogue, std::int32_t group, bool optional) {
  for (const StandardEntry& entry : kStandardEntries) {
    if (entry.group != group) continue;
    AddStandard(catalogue, entry.formType, 0, static_cast<std::int16_t>(entry.source0));
    AddStandard(catalogue, entry.formType, 1, static_cast<std::int16_t>(entry.source1));
  }
  if (group == 1) {
    const bool metric = UsesMetric() != 0;
    for (std::int32_t formType = 8; formType <= 11; ++formType) {
      AddStandard(catalogue, formType, 0, metric ? 7 : 13);
      AddStandard(catalogue, formType, 1, metric ? 8 : 14);
    }
    if (optional)
      FormCatalogue_InsertSorted(catalogue, {Item(kOptionalNameItem), Item(kOptionalFormNameItem), 6, kCatalogueSourceOptional});
  }
  if (group == 4) {
    const bool metric = UsesMetric() != 0;
    AddStandard(catalogue, 17, 0, metric ? 15 : 17);
    AddStandard(catalogue, 17, 1, metric ? 16 : 18);
  }
}

void FormCatalogue_AddCustomFiles(FormCatalogue* catalogue, const std::string& folder, std::int32_t group) {
  const sys::CString pattern = JoinPath(folder.c_str(), ("*" + SetFormFileExtension("")).c_str());
  sys::WIN32_FIND_DATA found{};
  const sys::HANDLE search = sys::FindFirstFile(pattern, &found);
  if (search == sys::INVALID_HANDLE_VALUE) return;
  do {
    const std::string file(found.cFileName);
    FormFileHeader header;
    if (ReadFormFileHeader(JoinPath(folder.c_str(), file.c_str()).c_str(), group, false, &header, false))
      FormCatalogue_InsertSorted(catalogue, {StripLastExtension(file), header.formName, header.formCode, kLayoutSourceCustom});
  } while (sys::FindNextFile(search, &found));
  sys::FindClose(search);
}

const FormCatalogue& FormCatalogue_Rebuild(std::int32_t group) {
  FormCatalogue& catalogue = Main();
  catalogue.clear();
  FormCatalogue_Build(&catalogue, group, false);
  const std::string folder = GetFormsFolder(false, true);
  if (!folder.empty()) FormCatalogue_AddCustomFiles(&catalogue, folder, group);
  return catalogue;
}

const FormCatalogue& MainFormCatalogue() { return Main(); }

std::int32_t FindLayoutByName(const std::string& name, std::int32_t formType, bool prefer) {
  if (name.empty() || formType < 0) return -1;
  const FormCatalogue& catalogue = FormCatalogue_Rebuild(FormGroupOfType(formType));
  std::int32_t match = -1;
  for (std::size_t i = 1; i < catalogue.size() && match < 0; ++i) {
    if (catalogue[i].formType == formType && strcasecmp(catalogue[i].name.c_str(), name.c_str()) == 0)
      match = static_cast<std::int32_t>(i);
  }
  if (match < 0 || !prefer || catalogue[static_cast<std::size_t>(match)].source != 0) return match;
  for (std::size_t i = catalogue.size() - 1; i >= 1; --i) {
    if (catalogue[i].formType == formType && catalogue[i].source == 1) return static_cast<std::int32_t>(i);
  }
  return match;
}
