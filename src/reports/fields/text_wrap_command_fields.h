// Long texts spread over report lines, the command fields that windows and
// the report engine trigger through the dictionary, and report state fields
// that always give the same answer.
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
