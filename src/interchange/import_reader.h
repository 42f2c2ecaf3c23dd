// The import file reader: turns a delimited text file into records and
// fields, one character at a time through one 1024-byte buffer, for every
// importer of the program. Three dialects: tab-separated, comma-separated
// with double quotes, and the line-per-field QIF layout (two variants).
//
// Design notes
// - The state is one program-wide ImportReaderState; only one import (or
//   export, which shares the buffer) runs at a time.
// - Absolute position = block number * 1024 + index. The current character
//   is the buffer's byte at the index; past the buffer's length it reads 0.
// - A record ends at a line end: CR LF, CR or LF alike. After a record the
//   reader skips one CR and then one LF.
// - In the comma dialect a quoted field runs to its closing quote, line ends
//   included (spreadsheets write multi-line cells so). A quote still open at
//   the end of the file is a stray one: the field keeps only the rest of the
//   line where the quote opened, the record ends with that line, the reader
//   goes on with the next line, and the record is refused (code -303 at the
//   quote's line) for the run to report. Once a quote ran to the file end,
//   every later quoted field closes, so the file is read at most twice.
// - Files are read as UTF-8 (a byte-order mark is skipped) and each field is
//   handed out in the program's Windows-1252 text; a field that is not valid
//   UTF-8 is taken as Windows-1252 already. A file is refused when opened
//   when it is UTF-16 text, when it holds a NUL byte near its start, or
//   when its first line ends with CR CR LF or LF CR (a file converted twice
//   or written with its line-end bytes swapped), which would read as a
//   blank line after every line.
// - At most 1023 characters of a field are kept; the rest is read and
//   dropped.
// - Every operation returns at once while the program-wide failure flag is
//   set, except AtImportFileEnd. A failed read or seek shows the file error
//   alert; Cancel sets the failure flag and the reader stops where it is.
#pragma once

#include <cstdint>
#include <vector>

#include "base/wintypes.h"
#include "sys/cstring.h"

constexpr std::int32_t kImportBlockSize = 1024;
constexpr std::int32_t kImportFieldLimit = 1023;

// ImportDelimiter: the dialect; any other value reads as comma.
constexpr std::int32_t kImportTab = 0;
constexpr std::int32_t kImportComma = 1;
constexpr std::int32_t kImportQif = 2;
constexpr std::int32_t kImportQifVariant = 3;

// Answers of OpenImportFile.
constexpr std::int32_t kImportFileOpened = 0;
constexpr std::int32_t kImportFileCannotOpen = 1;
constexpr std::int32_t kImportFileTooLarge = 2;
constexpr std::int32_t kImportFileUtf16 = 3;
constexpr std::int32_t kImportFileNulByte = 4;
constexpr std::int32_t kImportFileDoubledLineEnds = 5;
constexpr std::int32_t kImportFileSwappedLineEnds = 6;

struct ImportReaderState {
  win::HANDLE file = nullptr;
  sys::CString filePath;
  std::int32_t fileLength = 0;
  std::uint8_t buffer[kImportBlockSize] = {};
  std::int32_t bufferLength = 0;
  std::int32_t blockNumber = -1;
  std::int32_t index = kImportBlockSize;
  std::int32_t delimiterType = kImportComma;
  bool endOfRecord = false;
  std::int32_t recordStart = 0;
  std::int32_t previousRecordStart = 0;
  // Where the text starts: 3 after a UTF-8 byte-order mark, else 0.
  std::int32_t textStart = 0;
  // The last field read was a quoted field of the comma dialect whose quote
  // ran to the end of the file.
  bool quoteOpenAtEnd = false;
  // The line of the problem OpenImportFile refused the file for.
  std::int32_t refusedLine = 0;
  // Where line numbers were last counted to: the position, its line and
  // whether the byte before it was a CR.
  std::int32_t countedPosition = 0;
  std::int32_t countedLine = 1;
  bool countedAfterReturn = false;
  std::vector<std::int32_t> positionStack;
};

extern ImportReaderState ImportReader;

// Opens the file for reading, reads its length and checks its encoding; the
// file stays open until CloseImportFile. A UTF-16 file is closed again and
// refused.
std::int32_t OpenImportFile(const char* path, std::int32_t delimiterType);
void CloseImportFile();
// The string list item (list kImportReaderTexts) that explains an answer of
// OpenImportFile other than kImportFileOpened, with the line it concerns.
constexpr std::int16_t kImportReaderTexts = 25101;
sys::CString ImportOpenErrorText(std::int32_t answer);

void ResetImportReader();
void ReadImportBlock();
bool AtImportFileEnd();
void AdvanceImportChar();
bool AtImportFieldEnd();
bool AtImportRecordEnd();
void BeginImportRecord();
sys::CString ReadImportField();
void PushImportPosition();
void PopImportPosition();
// Forgets the last position pushed without going back to it.
void DropImportPosition();
// -1 when the current record has no amount line, 5 when its amount is
// negative ("-" or "(" after the amount code), else 3; the position stays.
std::int32_t FindImportAmountSign();

// The current character (0 past the buffer's bytes) and the absolute
// position of the next character to read.
std::uint8_t ImportCurrentChar();
std::int32_t ImportPosition();
// Whether the last field read was a quoted field left open at the file end.
bool ImportQuoteOpenAtEnd();
// The line (from 1) of the open file that holds the absolute position: CR
// LF, CR and LF each end a line. Reads the file apart from the reader,
// onward from the position last asked about when it is not before it.
std::int32_t ImportLineOfPosition(std::int32_t position);
