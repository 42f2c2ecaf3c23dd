// Long texts spread over report lines, the command fields that windows and
// the report engine trigger through the dictionary, the row-selector fields
// that say which id a row stands for, and report state fields that always
// give the same answer.
//
// The report run keeps one current text wrapper: a wrapped-text field
// replaces it and the continuation fields read it, line by line.
#pragma once

#include <cstdint>

// Puts the text into the current window's edit field and commits it, as if
// typed, then starts editing again. The command field of the dictionary
// takes its text through this entry: a record id cannot carry a text.
void PutTextIntoCurrentField(const char* text);
// Sets the check state of the current window's control.
void SetCurrentWindowCheck(std::int32_t controlId, std::uint8_t state);
// Releases the current text wrapper (at the end of a report run).
void ReleaseReportTextWrapper();
// The row-field selector the row-selector fields share: which id a row
// stands for, numbered as the request's row sources (0 account, 1 card,
// 2 item, 3 and 4 document, 5 category, 6 job, 7 payroll category).
extern std::int32_t RowFieldSelector;

// Field routines.
void WrappedRowTextField(std::int32_t id, char* out);
void WrappedCardTextField(std::int32_t id, char* out);
void NextWrappedLineField(std::int32_t id, char* out);
void MoreWrappedLinesField(std::int32_t id, char* out);
void AlwaysTrueField(std::int32_t id, char* out);
// The text command field has no value: its text comes through
// PutTextIntoCurrentField.
void CommandNoValueField(std::int32_t id, char* out);
// Sets the current window's control id to the check state in the buffer.
void CheckCommandField(std::int32_t id, char* out);
void AsOfFlagField(std::int32_t id, char* out);
void StatusOnlyField(std::int32_t id, char* out);
void AsOfDateTextField(std::int32_t id, char* out);
void SelectionTextAField(std::int32_t id, char* out);
void SelectionTextBField(std::int32_t id, char* out);
// Sets the selector to the request's row source, then yields the id the row
// stands for: from an allocation row (row sources 5 and 6, or report 376)
// its job (its account in report 376), from a journal line its account,
// card, item, document or payroll category; 0 for other row sources and
// missing records.
void RowSourceIdField(std::int32_t id, char* out);               // 25977
// For a positive row: sets the selector to 0 and yields the row's tax
// account (field 26740); otherwise writes nothing.
void TaxAccountRowField(std::int32_t id, char* out);             // 26748
