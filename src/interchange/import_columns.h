// The pairing of an import file's columns with the import kind's fields
// that every importer reads its records through: the field a column feeds,
// after the user matched them.
#pragma once

#include <cstdint>
#include <functional>

#include "interchange/import_run.h"

// The field number the column (from 1) feeds, or 0 when it feeds none.
std::int16_t ImportFieldOfColumn(const ImportFieldList& fields, std::int32_t column);

// Reads the columns of the current record and hands each matched column's
// trimmed text, when it has any, to readField while the record is not
// refused (or, with everyField, to the record's end, so that each of its
// refusals is noted); false when no matched column held text and no quote
// was left open in the record.
bool ReadMatchedImportFields(const std::function<void(std::int16_t field, const sys::CString& text)>& readField);
// The same with the kind's field list already at hand.
bool ReadMatchedImportFields(const ImportFieldList& fields,
                             const std::function<void(std::int16_t field, const sys::CString& text)>& readField);
bool ReadMatchedImportFields(const ImportFieldList& fields, bool everyField,
                             const std::function<void(std::int16_t field, const sys::CString& text)>& readField);

// The trimmed first column of the row ahead, leaving the reader where it
// was; false when the row holds no text at all.
bool PeekImportRowCode(sys::CString* code);
