// Saving a layout under a new name: the names Save Form As proposes, the
// check of a file name (it must name a file inside the forms folder: only
// the characters string list 9940 allows, so no "/" or control character,
// and a first character that may start a name, so no leading "."), and the
// save itself, which writes the whole file beside an existing one and
// renames it over, so that a failure keeps the old file.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_catalogue.h"
#include "forms/form_layout.h"

constexpr std::int16_t kSaveFormAsList = 9940;
constexpr std::int32_t kSaveFormFileNameLength = 31;
constexpr std::int32_t kSaveFormNameLength = 30;

struct SaveFormAsNames {
  std::string fileName;
  std::string formName;
};

// A custom layout keeps its names; a standard one proposes the form type's
// file prefix with the month and day (MMDD) and the form type's form name.
// The file name is cut to 31 characters and the form name to 30.
SaveFormAsNames ProposedSaveFormAsNames(std::int32_t formType, const FormLayoutEntry& entry, std::int32_t month,
                                        std::int32_t day);
// The item of list 9940 a file name is refused with (5 empty, 6 a character
// or first character it may not hold); 0 when it names a file of the forms
// folder.
std::int16_t RefusalOfFormFileName(const std::string& name);
// Writes the layout as the file name's layout file in the forms folder,
// asking first before an existing file is replaced. False when the name is
// refused, the replacement declined or the file not written (each said,
// the old file kept).
bool SaveFormLayoutAs(std::int32_t formType, FormLayout* layout, const SaveFormAsNames& names);
