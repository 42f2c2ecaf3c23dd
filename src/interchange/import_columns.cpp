// Import columns: the field each file column feeds.
#include "interchange/import_columns.h"

#include "core/failure.h"
#include "interchange/import_reader.h"

// Pairs file columns with import fields through ImportFieldOrder, whose entry p - 1 holds the
// column matched to list position p. With the order {3, 1}, column 1 feeds the field at position
// 2. The readers walk a record column by column through this lookup, and the peek looks at a row
// without using it up.
std::int16_t ImportFieldOfColumn(const ImportFieldList& fields, std::int32_t column) {
  const auto count = static_cast<std::int32_t>(ImportFieldOrder.size());
  for (std::int32_t p = 1; p <= count && p <= fields.Count(); ++p) {
    if (ImportFieldOrder[static_cast<std::size_t>(p - 1)] == column) return fields.GetField(p);
  }
  return 0;
}

bool ReadMatchedImportFields(const std::function<void(std::int16_t field, const sys::CString& text)>& readField) {
  return ReadMatchedImportFields(ImportFieldList(ImportSettings.importKind), readField);
}

bool ReadMatchedImportFields(const ImportFieldList& fields,
                             const std::function<void(std::int16_t field, const sys::CString& text)>& readField) {
  return ReadMatchedImportFields(fields, false, readField);
}

bool ReadMatchedImportFields(const ImportFieldList& fields, bool everyField,
                             const std::function<void(std::int16_t field, const sys::CString& text)>& readField) {
  bool any = false;
  std::int32_t column = 0;
  do {
    sys::CString text = ReadImportField();
    ++column;
    text.Trim();
    const std::int16_t field = ImportFieldOfColumn(fields, column);
    if (text.IsEmpty() || field == 0) continue;
    any = true;
    // After a refusal the columns are still read, only not handed on, so that the reader ends at
    // the next record.
    if (everyField || ImportStatusCode >= 0) readField(field, text);
  } while (!AtImportRecordEnd() && ProgramFailureFlag == 0);
  // A quote left open ends its record at the line where it opened.
  return any || ImportQuoteOpenAtEnd();
}

bool PeekImportRowCode(sys::CString* code) {
  const bool endOfRecord = ImportReader.endOfRecord;
  PushImportPosition();
  bool any = false;
  bool first = true;
  do {
    sys::CString text = ReadImportField();
    text.Trim();
    // Only the first column gives the code: a row of an empty column and "abc" returns true with
    // an empty code.
    if (first) *code = text;
    first = false;
    any = any || !text.IsEmpty();
  } while (!AtImportRecordEnd() && ProgramFailureFlag == 0 && !any);
  PopImportPosition();
  // The flag is put back with the position, so that the next read does not see the peek.
  ImportReader.endOfRecord = endOfRecord;
  return any;
}
