// The custom list importer (import kind 28): one record of the file names
// an entry, its group letter and its list number, and, in the rename mode,
// a new name. By the matching mode chosen in the import window the entry
// is added (a repeated name is refused), renamed or deleted; a name the
// list does not hold is added in every mode. Every refusal or remark is
// the record's status code.
//
// Design notes
// - Fields: 1 entry name, 2 group letter (I, C, V, E or P), 3 list number
//   (1 to 3), 4 new name (the 'Ints' field list of kind 28).
// - Names are compared ignoring case, as the entry window compares them.
#pragma once

#include <cstdint>

constexpr std::int32_t kCustomListImportKind = 28;
constexpr std::int32_t kCustomListAddMode = 0;
constexpr std::int32_t kCustomListRenameMode = 1;
constexpr std::int32_t kCustomListDeleteMode = 2;

// Imports the current record of the run.
void ImportCustomListRecord();
