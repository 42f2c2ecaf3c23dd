// The consolidated tax code importer (import kind 20): one record, made of
// one line per component and ended by an empty line, creates a
// consolidated tax code with its components or, when the user chose to
// update existing records, replaces the components of the code with the
// same text. Every refusal or remark is the record's status code; a
// refused record changes nothing.
//
// Design notes
// - Fields: 9 consolidated code, 10 description, 11 component code (the
//   'Ints' field list of kind 20).
// - A component must be a plain code that exists; each is listed once.
#pragma once

#include <cstdint>

constexpr std::int32_t kConsolidatedTaxCodeImportKind = 20;

// Imports the current record; the id of the code written, 0 when none.
std::int32_t ImportRecordsKind20();
void ImportConsolidatedTaxCodeRecord();
