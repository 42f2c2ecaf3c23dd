// The catalogue of form layouts of one form group: its standard layouts
// (named by string list 4018) and the custom layout files of the forms
// folder, entry 0 always empty and the layouts from entry 1 sorted by name
// without regard to case. The main catalogue serves printing, batch
// printing and the designer; the card catalogue a card's default layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr std::int32_t kCatalogueNameLength = 50;
constexpr std::int32_t kCatalogueFormNameLength = 30;
constexpr std::int32_t kCatalogueSourceOptional = 3;

struct FormLayoutEntry {
  std::string name;      // for a custom layout its file name without extension
  std::string formName;  // empty for a standard layout
  std::int32_t formType = 0;
  std::int32_t source = 0;  // 0, 1 standard, 2 custom file, 3 the optional one
  bool operator==(const FormLayoutEntry&) const = default;
};
using FormCatalogue = std::vector<FormLayoutEntry>;

// Inserts the entry before the first from position 1 whose name is not
// below its own (an empty catalogue gets the empty entry 0 first); the
// texts are cut to their lengths. Answers the new entry's position.
std::int32_t FormCatalogue_InsertSorted(FormCatalogue* catalogue, const FormLayoutEntry& entry);
// The standard layouts of the form group; with optional, the further
// packing slip of form type 6 too.
void FormCatalogue_Build(FormCatalogue* catalogue, std::int32_t group, bool optional);
// Every "*.frm" file of the folder whose header belongs to the group.
void FormCatalogue_AddCustomFiles(FormCatalogue* catalogue, const std::string& folder, std::int32_t group);
// The main catalogue, built afresh for the group from the standard layouts
// and the forms folder.
const FormCatalogue& FormCatalogue_Rebuild(std::int32_t group);
const FormCatalogue& MainFormCatalogue();
// The position of the layout of that name and form type in the main
// catalogue rebuilt for its group, -1 when there is none; with prefer, a
// standard layout of source 0 gives way to one of source 1 of the type.
std::int32_t FindLayoutByName(const std::string& name, std::int32_t formType, bool prefer);
