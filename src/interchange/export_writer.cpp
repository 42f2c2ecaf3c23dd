// The export file writer (see the design notes in the header).
#include "interchange/export_writer.h"

#include <cstring>
#include <string>

#include "core/failure.h"
#include "core/file_access.h"
#include "core/file_errors.h"
#include "data/file_error_alert.h"
#include "interchange/import_reader.h"
#include "sys/codepage.h"

namespace {

constexpr std::int16_t kFileOpWrite = 4;
constexpr char kTab = '\t';
constexpr char kQuote = '"';
constexpr char kFormulaMark = '\'';

// Stays as last set from one export file to the next: BeginExportOutput does not reset it.
bool FormulaGuard = true;
// The last bytes written are a field's separator, which a line end drops.
bool SeparatorPending = false;

bool Failing() { return ProgramFailureFlag != 0; }

bool TabMode() { return ImportReader.delimiterType == kImportTab; }

bool IsUtf8Continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Writes the block's bytes, asking again after each error until they are
// all written or the user cancels.
void FlushBlock() {
  // FSWrite gets the wanted count and hands back the count it wrote, so a retry goes on after the
  // bytes already in the file and repeats none.
  std::int32_t done = 0;
  while (done < ImportReader.index && !Failing()) {
    std::int32_t count = ImportReader.index - done;
    const std::int32_t error = FSWrite(ImportReader.file, &count, ImportReader.buffer + done);
    done += count;
    if (error != 0) {
      SetLastFileError(error, kFileOpWrite);
      CheckFileIoError();
    }
  }
  // After a cancel the index and counters stay as they were, so the block is not counted as
  // written.
  if (Failing()) return;
  ImportReader.fileLength += ImportReader.index;
  ImportReader.blockNumber += 1;
  ImportReader.index = 0;
}

bool OpensAsFormula(const sys::CString& text) {
  const char first = text.GetLength() > 0 ? text.c_str()[0] : '\0';
  return first == '=' || first == '+' || first == '-' || first == '@';
}

bool NeedsQuotes(const std::string& text, char separator) {
  return text.find_first_of(std::string{separator, kQuote, '\r', '\n'}) != std::string::npos;
}

// The text 5" pipe becomes "5"" pipe".
std::string Quoted(const std::string& text) {
  std::string quoted(1, kQuote);
  for (const char c : text) {
    quoted += c;
    if (c == kQuote) quoted += kQuote;
  }
  quoted += kQuote;
  return quoted;
}

}  // namespace

void BeginExportOutput() {
  ImportReader.index = 0;
  ImportReader.bufferLength = 0;
  ImportReader.blockNumber = 0;
  ImportReader.fileLength = 0;
  SeparatorPending = false;
}

void SetExportFormulaGuard(bool on) { FormulaGuard = on; }

bool ExportFormulaGuard() { return FormulaGuard; }

void WriteExportBytes(const char* bytes, std::int32_t length) {
  const auto* source = reinterpret_cast<const std::uint8_t*>(bytes);
  std::int32_t remaining = length;
  if (remaining > 0) SeparatorPending = false;
  while (remaining > 0 && !Failing()) {
    std::int32_t chunk = remaining;
    if (ImportReader.index + remaining > kExportBlockSize) {
      // With 1023 bytes held and a two-byte character next, chunk starts at 1, source[1] is a
      // continuation byte, and chunk drops to 0. The block is then flushed one byte short and the
      // character opens the next one. source[chunk] is always inside the input, because chunk is
      // less than remaining here.
      chunk = kExportBlockSize - ImportReader.index;
      // Back off to the start of the character the block would cut.
      while (chunk > 0 && IsUtf8Continuation(source[chunk])) --chunk;
    }
    if (chunk > 0) {
      std::memcpy(ImportReader.buffer + ImportReader.index, source, static_cast<std::size_t>(chunk));
      ImportReader.index += chunk;
      source += chunk;
      remaining -= chunk;
    } else {
      FlushBlock();
    }
  }
}

void WriteExportField(const sys::CString& text, char separator, ExportValueKind kind) {
  if (Failing()) return;
  sys::CString value = text;
  // The mark is added before quoting, so it ends up inside the quotes: =A1,2 is written as
  // "'=A1,2" when the separator is a comma.
  if (FormulaGuard && kind == ExportValueKind::kUserText && OpensAsFormula(value)) {
    value = sys::CString(std::string(1, kFormulaMark).c_str()) + value;
  }
  std::string bytes = sys::Utf8FromAnsi(value.c_str());
  if (TabMode()) {
    for (char& c : bytes) {
      if (c == kTab || c == '\r' || c == '\n') c = ' ';
    }
  } else if (NeedsQuotes(bytes, separator)) {
    bytes = Quoted(bytes);
  }
  const char mark = TabMode() ? kTab : separator;
  bytes += mark;
  WriteExportBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  // Set only after the write, because WriteExportBytes clears it for whatever bytes it is given.
  SeparatorPending = !Failing();
}

void EndExportRecord() {
  if (Failing()) return;
  // Takes the separator back out of the block, which works because a full block is not flushed
  // until more bytes come. From a full 1024 the index goes to 1023, the CR fills the block and the
  // LF starts the next.
  if (SeparatorPending && ImportReader.index > 0) ImportReader.index -= 1;
  WriteExportBytes("\r\n", 2);
}

// Has to be called between the line's last field and EndExportRecord; a further field would set
// the flag again.
void KeepExportSeparator() { SeparatorPending = false; }

void FlushExportOutput() {
  if (Failing() || ImportReader.index == 0) return;
  FlushBlock();
}

// A flush moves bytes from index to fileLength, so the sum does not change. After a failed write
// it still includes the bytes held in the block.
std::int32_t ExportBytesWritten() { return ImportReader.fileLength + ImportReader.index; }
