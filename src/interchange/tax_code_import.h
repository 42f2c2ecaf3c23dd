// The tax code importer (import kind 19): one record of a tax codes import
// file creates a plain tax code or, when the user chose to update existing
// records, changes the given fields of the code with the same text. Every
// refusal or remark is the record's status code; a refused record changes
// nothing.
//
// Design notes
// - Fields: 1 code, 2 description, 3 code type, 4 rate, 5 sales-side
//   account number, 6 purchases-side account number, 7 linked card name,
//   8 threshold (the 'Ints' field list of kind 19).
// - A type change of an existing code is refused while anything recorded,
//   a card, an item or a company default depends on the code's type.
// - A description with a character that is not allowed is left out.
#pragma once

#include <cstdint>

constexpr std::int32_t kTaxCodeImportKind = 19;

// Imports the current record; the id of the code written, 0 when none.
std::int32_t ImportRecordsKind19();
void ImportTaxCodeRecord();
