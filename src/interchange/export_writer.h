// The export file writer: every delimited export file and every
// accountants' file is written through these calls, over the import
// reader's 1024-byte buffer, which an export uses as its output block.
//
// Design notes
// - Output state: ImportReader.buffer holds ImportReader.index bytes not yet
//   written; fileLength counts the bytes passed to the file, blockNumber the
//   blocks flushed. A full buffer stays in memory until a later write needs
//   room, so a line that ends exactly at the block's end can still lose its
//   trailing separator; FlushExportOutput writes what is left at the end.
// - The program's texts are Windows-1252 bytes; a field reaches the file as
//   UTF-8, like every file exchanged with other programs. A block never ends
//   inside a character (a UTF-8 sequence, or a double-byte character of a
//   double-byte code page): the file's bytes are the same either way.
// - Comma mode (any delimiter type but tab) quotes a field as RFC 4180 says:
//   a text holding the separator, a double quote, a CR or an LF goes between
//   double quotes with its quotes doubled. Tab mode never quotes: a TAB, CR
//   or LF inside a text becomes a blank, so a field never splits a line.
// - A text field starting with "=", "+", "-" or "@" would open as a formula
//   in a spreadsheet: while the guard is on (the default) such a field is
//   written with "'" before it. Numbers, dates and amounts are never
//   guarded; the record writers say which fields are texts.
// - Lines end in CR LF. A write error shows the file error alert; Retry
//   writes again, Cancel sets the failure flag, and from then on nothing is
//   written.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

constexpr std::int32_t kExportBlockSize = 1024;

// Whether a field value is text typed by a user (guarded against formulas)
// or a value the program formatted (numbers, amounts, dates, fixed words).
enum class ExportValueKind { kUserText, kProgramValue };

// Empties the output block and its counters for a new export file, open in
// ImportReader.file.
void BeginExportOutput();
// Turns the formula guard on or off (on by default).
void SetExportFormulaGuard(bool on);
bool ExportFormulaGuard();

void WriteExportBytes(const char* bytes, std::int32_t length);
void WriteExportField(const sys::CString& text, char separator, ExportValueKind kind = ExportValueKind::kUserText);
void EndExportRecord();
// Makes the next EndExportRecord keep the separator just written (files
// whose lines end in their separator).
void KeepExportSeparator();
// Writes what the block still holds (nothing while the failure flag is set).
void FlushExportOutput();
// The bytes written so far: passed to the file and held in the block.
std::int32_t ExportBytesWritten();
