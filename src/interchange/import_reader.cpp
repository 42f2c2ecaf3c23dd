// The import file reader: the one program-wide reader state and the
// operations that walk it (see the design notes in the header).
#include "interchange/import_reader.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/failure.h"
#include "core/file_access.h"
#include "core/file_errors.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/file_error_alert.h"
#include "interchange/import_run.h"
#include "sys/codepage.h"
#include "sys/files.h"

ImportReaderState ImportReader;

namespace {

constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kReturn = 13;
constexpr std::uint8_t kQuote = '"';
constexpr std::uint8_t kComma = ',';
constexpr std::uint8_t kQifRecordEnd = '^';

// File operation numbers of the file error alert.
constexpr std::int16_t kFileOpRead = 2;
constexpr std::int16_t kFileOpSetPosition = 5;

// Bytes of the file's start looked at when it is opened.
constexpr std::int32_t kImportHeadSize = 4096;

// Raw bytes kept of one field: enough for 1023 characters of four UTF-8
// bytes each.
constexpr std::size_t kRawFieldLimit = 4 * kImportFieldLimit;

constexpr std::int16_t kAmountCodeList = 20510;
constexpr std::int16_t kAmountCodeItem = 26;

bool Failing() { return ProgramFailureFlag != 0; }

bool IsQif() { return ImportReader.delimiterType == kImportQif || ImportReader.delimiterType == kImportQifVariant; }

bool IsLineEnd(std::uint8_t c) { return c == kReturn || c == kLineFeed; }

// Runs a file step again while it fails and the user answers Retry; false
// once the user cancelled (the failure flag is then set).
template <typename Step>
bool RetryFileStep(std::int16_t operation, Step step) {
  for (;;) {
    const std::int32_t error = step();
    if (error == 0) return true;
    SetLastFileError(error, operation);
    CheckFileIoError();
    if (Failing()) return false;
  }
}

bool SeekImportFile(std::int32_t offset) {
  return RetryFileStep(kFileOpSetPosition, [offset] { return SetFPos(ImportReader.file, kFromStart, offset); });
}

// Drops the bytes of a UTF-8 sequence cut short at the end of the text.
void TrimCutUtf8Sequence(std::string& raw) {
  std::size_t lead = raw.size();
  int continuation = 0;
  while (lead > 0 && (static_cast<std::uint8_t>(raw[lead - 1]) & 0xC0) == 0x80 && continuation < 3) {
    --lead;
    ++continuation;
  }
  if (lead == 0) return;
  const auto first = static_cast<std::uint8_t>(raw[lead - 1]);
  const int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  if (length > 1 && continuation < length - 1) raw.resize(lead - 1);
}

sys::CString FieldText(std::string& raw, bool cut) {
  if (cut) TrimCutUtf8Sequence(raw);
  sys::CString text(sys::AnsiFromUtf8(raw.data(), raw.size()).c_str());
  if (text.GetLength() > kImportFieldLimit) TruncateString(text, kImportFieldLimit, true);
  return text;
}

class FieldBytes {
 public:
  void Take() {
    if (raw_.size() < kRawFieldLimit) {
      raw_ += static_cast<char>(ImportCurrentChar());
    } else {
      cut_ = true;
    }
  }
  sys::CString Text() { return FieldText(raw_, cut_); }
  // What was taken so far, to go back to with KeepOnly.
  std::pair<std::size_t, bool> Taken() const { return {raw_.size(), cut_}; }
  void KeepOnly(std::pair<std::size_t, bool> taken) {
    raw_.resize(taken.first);
    cut_ = taken.second;
  }

 private:
  std::string raw_;
  bool cut_ = false;
};

void ReadTabField(FieldBytes& field) {
  if (ImportCurrentChar() != kTab) {
    while (!AtImportFieldEnd() && !Failing()) {
      field.Take();
      AdvanceImportChar();
      if (ImportCurrentChar() == kTab) break;
    }
  }
  if (ImportCurrentChar() == kTab) {
    AdvanceImportChar();
  } else {
    ImportReader.endOfRecord = true;
  }
}

void ReadQifField(FieldBytes& field) {
  while (!IsLineEnd(ImportCurrentChar())) {
    if (AtImportFieldEnd() || Failing()) break;
    field.Take();
    AdvanceImportChar();
  }
  if (IsLineEnd(ImportCurrentChar())) BeginImportRecord();
  if (ImportCurrentChar() == kQifRecordEnd) ImportReader.endOfRecord = true;
}

// The first line end met inside a quoted field: where it stands and what
// the field had taken before it.
struct LineEndInQuote {
  bool met = false;
  std::int32_t block = 0;
  std::int32_t index = 0;
  std::pair<std::size_t, bool> taken;
};

void GoToImportPosition(std::int32_t block, std::int32_t index) {
  if (block != ImportReader.blockNumber) {
    ImportReader.blockNumber = block - 1;
    ImportReader.index = kImportBlockSize + 1;
    if (!SeekImportFile(block * kImportBlockSize)) return;
    ReadImportBlock();
  }
  ImportReader.index = index;
}

// A quote that ran to the file end: the field ends at the first line end
// after the quote, where the reader goes back to, and the record is
// refused at the quote's line (not while looking ahead, when the record
// it belongs to is not the current one).
void QuoteLeftOpen(FieldBytes& field, std::int32_t quotePosition, const LineEndInQuote& lineEnd) {
  ImportReader.quoteOpenAtEnd = true;
  if (ImportReader.positionStack.empty()) NoteImportErrorAt(kImportQuoteOpenAtEnd, quotePosition);
  if (!lineEnd.met) return;
  GoToImportPosition(lineEnd.block, lineEnd.index);
  field.KeepOnly(lineEnd.taken);
}

// A quoted field: runs to the quote that is not doubled, line ends
// included; whatever follows it up to the next comma or line end is dropped.
void ReadQuotedField(FieldBytes& field) {
  const std::int32_t quotePosition = ImportPosition();
  AdvanceImportChar();
  bool escape = false;
  LineEndInQuote lineEnd;
  for (;;) {
    if (AtImportFileEnd()) {
      QuoteLeftOpen(field, quotePosition, lineEnd);
      return;
    }
    if (Failing()) return;
    if (!escape && ImportCurrentChar() == kQuote) {
      AdvanceImportChar();
      escape = ImportCurrentChar() == kQuote;
      if (!escape || AtImportFieldEnd() || Failing()) break;
      continue;
    }
    if (!lineEnd.met && IsLineEnd(ImportCurrentChar())) {
      lineEnd = {true, ImportReader.blockNumber, ImportReader.index, field.Taken()};
    }
    field.Take();
    escape = false;
    AdvanceImportChar();
  }
  while (ImportCurrentChar() != kComma && !AtImportFieldEnd() && !Failing()) AdvanceImportChar();
}

void ReadCommaField(FieldBytes& field) {
  if (ImportCurrentChar() == kQuote) {
    ReadQuotedField(field);
  } else {
    while (!AtImportFieldEnd() && !Failing() && ImportCurrentChar() != kComma) {
      field.Take();
      AdvanceImportChar();
    }
  }
  if (AtImportFieldEnd()) {
    ImportReader.endOfRecord = true;
  } else if (!Failing()) {
    AdvanceImportChar();
  }
}

bool StartsWith(const std::uint8_t* bytes, std::int32_t count, std::initializer_list<std::uint8_t> prefix) {
  if (count < static_cast<std::int32_t>(prefix.size())) return false;
  std::int32_t i = 0;
  for (std::uint8_t b : prefix) {
    if (bytes[i++] != b) return false;
  }
  return true;
}

// Bytes looked at for a UTF-16 file without byte-order mark.
constexpr std::int32_t kUtf16Sample = 64;

// A UTF-16 file: its byte-order mark, or NUL bytes all on even or all on
// odd offsets among the first bytes, at least one in four there (the high
// bytes of Latin text in UTF-16).
bool LooksLikeUtf16(const std::uint8_t* bytes, std::int32_t count) {
  if (StartsWith(bytes, count, {0xFF, 0xFE}) || StartsWith(bytes, count, {0xFE, 0xFF})) return true;
  std::int32_t nuls[2] = {0, 0};
  const std::int32_t sample = count < kUtf16Sample ? count : kUtf16Sample;
  for (std::int32_t i = 0; i < sample; ++i) nuls[i % 2] += bytes[i] == 0 ? 1 : 0;
  const std::int32_t most = nuls[0] > nuls[1] ? nuls[0] : nuls[1];
  const std::int32_t least = nuls[0] > nuls[1] ? nuls[1] : nuls[0];
  return least == 0 && most > 0 && most * 8 >= sample;
}

// The line (from 1) of the byte at the offset of the head.
std::int32_t LineInHead(const std::uint8_t* bytes, std::int32_t offset) {
  std::int32_t line = 1;
  for (std::int32_t i = 0; i < offset; ++i) {
    if (bytes[i] == kReturn || (bytes[i] == kLineFeed && (i == 0 || bytes[i - 1] != kReturn))) ++line;
  }
  return line;
}

// Why the head of a UTF-8 file makes it unreadable, or kImportFileOpened:
// a NUL byte, or a first line ending in CR CR LF or LF CR; the line
// concerned goes to the reader's refused line.
std::int32_t HeadProblem(const std::uint8_t* bytes, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (bytes[i] != 0) continue;
    ImportReader.refusedLine = LineInHead(bytes, i);
    return kImportFileNulByte;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    if (!IsLineEnd(bytes[i])) continue;
    ImportReader.refusedLine = 1;
    if (StartsWith(bytes + i, count - i, {kReturn, kReturn, kLineFeed})) return kImportFileDoubledLineEnds;
    if (StartsWith(bytes + i, count - i, {kLineFeed, kReturn})) return kImportFileSwappedLineEnds;
    break;
  }
  return kImportFileOpened;
}

}  // namespace

std::int32_t OpenImportFile(const char* path, std::int32_t delimiterType) {
  CloseImportFile();
  win::HANDLE file = sys::CreateFile(path, sys::GENERIC_READ, sys::FILE_SHARE_READ, nullptr, sys::OPEN_EXISTING,
                                     sys::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == sys::INVALID_HANDLE_VALUE) return kImportFileCannotOpen;
  win::DWORD high = 0;
  const win::DWORD low = sys::GetFileSize(file, &high);
  if (low == sys::INVALID_FILE_SIZE || high != 0 || low > 0x7FFFFFFFu) {
    sys::CloseHandle(file);
    return low == sys::INVALID_FILE_SIZE ? kImportFileCannotOpen : kImportFileTooLarge;
  }
  std::uint8_t head[kImportHeadSize];
  win::DWORD headLength = 0;
  if (!sys::ReadFile(file, head, sizeof head, &headLength, nullptr)) headLength = 0;
  const auto headCount = static_cast<std::int32_t>(headLength);
  const std::int32_t problem = LooksLikeUtf16(head, headCount) ? kImportFileUtf16 : HeadProblem(head, headCount);
  if (problem != kImportFileOpened) {
    sys::CloseHandle(file);
    return problem;
  }
  ImportReader.file = file;
  ImportReader.filePath = path;
  ImportReader.fileLength = static_cast<std::int32_t>(low);
  ImportReader.delimiterType = delimiterType;
  ImportReader.textStart = StartsWith(head, static_cast<std::int32_t>(headLength), {0xEF, 0xBB, 0xBF}) ? 3 : 0;
  return kImportFileOpened;
}

void CloseImportFile() {
  if (ImportReader.file != nullptr) sys::CloseHandle(ImportReader.file);
  ImportReader.file = nullptr;
  ImportReader.filePath = "";
  ImportReader.fileLength = 0;
  ImportReader.positionStack.clear();
}

sys::CString ImportOpenErrorText(std::int32_t answer) {
  std::string text = GetIndString(kImportReaderTexts, static_cast<std::int16_t>(answer)).c_str();
  const std::size_t at = text.find("^0");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(ImportReader.refusedLine));
  return sys::CString(text.c_str());
}

void ResetImportReader() {
  if (Failing()) return;
  if (!SeekImportFile(0)) return;
  ImportReader.blockNumber = -1;
  ImportReader.index = kImportBlockSize;
  ImportReader.endOfRecord = false;
  ImportReader.quoteOpenAtEnd = false;
  ImportReader.positionStack.clear();
  ClearImportRunState();
  ReadImportBlock();
  ImportReader.index = ImportReader.textStart;
  ImportReader.recordStart = ImportReader.textStart;
  ImportReader.previousRecordStart = ImportReader.textStart;
  ImportReader.countedPosition = ImportReader.textStart;
  ImportReader.countedLine = 1;
  ImportReader.countedAfterReturn = false;
}

void ReadImportBlock() {
  if (Failing()) return;
  ImportReader.blockNumber += 1;
  ImportReader.index -= kImportBlockSize;
  const std::int64_t left =
      static_cast<std::int64_t>(ImportReader.fileLength) - static_cast<std::int64_t>(ImportReader.blockNumber) * kImportBlockSize;
  const std::int32_t count = left < kImportBlockSize ? static_cast<std::int32_t>(left < 0 ? 0 : left) : kImportBlockSize;
  ImportReader.bufferLength = 0;
  if (count <= 0) return;
  std::int32_t read = count;
  if (RetryFileStep(kFileOpRead, [&read, count] {
        read = count;
        return FSRead(ImportReader.file, &read, ImportReader.buffer);
      })) {
    ImportReader.bufferLength = read;
  }
}

bool AtImportFileEnd() { return ImportPosition() >= ImportReader.fileLength; }

void AdvanceImportChar() {
  if (AtImportFileEnd() || Failing()) return;
  ImportReader.index += 1;
  if (ImportReader.index >= kImportBlockSize) ReadImportBlock();
}

bool AtImportFieldEnd() {
  if (AtImportFileEnd()) return true;
  return IsQif() ? ImportCurrentChar() == kQifRecordEnd : IsLineEnd(ImportCurrentChar());
}

bool AtImportRecordEnd() {
  if (AtImportFileEnd()) return true;
  if (IsQif()) return ImportCurrentChar() == kQifRecordEnd;
  return IsLineEnd(ImportCurrentChar()) && ImportReader.endOfRecord;
}

void BeginImportRecord() {
  if (Failing()) return;
  if (!AtImportFileEnd()) {
    if (ImportCurrentChar() == kReturn) AdvanceImportChar();
    if (ImportCurrentChar() == kLineFeed) AdvanceImportChar();
  }
  ImportReader.endOfRecord = AtImportFileEnd();
  ImportReader.previousRecordStart = ImportReader.recordStart;
  ImportReader.recordStart = ImportPosition();
}

sys::CString ReadImportField() {
  if (Failing()) return "";
  ImportReader.quoteOpenAtEnd = false;
  ImportReader.endOfRecord = AtImportFieldEnd();
  if (ImportReader.endOfRecord) return "";
  FieldBytes field;
  if (ImportReader.delimiterType == kImportTab) {
    ReadTabField(field);
  } else if (IsQif()) {
    ReadQifField(field);
  } else {
    ReadCommaField(field);
  }
  return field.Text();
}

void PushImportPosition() {
  if (Failing()) return;
  ImportReader.positionStack.push_back(ImportReader.index);
  ImportReader.positionStack.push_back(ImportReader.blockNumber);
}

void PopImportPosition() {
  if (Failing()) return;
  auto pop = [] {
    std::vector<std::int32_t>& stack = ImportReader.positionStack;
    if (stack.empty()) return 0;
    const std::int32_t value = stack.back();
    stack.pop_back();
    return value;
  };
  const std::int32_t block = pop();
  const std::int32_t index = pop();
  GoToImportPosition(block, index);
}

void DropImportPosition() {
  std::vector<std::int32_t>& stack = ImportReader.positionStack;
  stack.resize(stack.size() < 2 ? 0 : stack.size() - 2);
}

std::int32_t FindImportAmountSign() {
  if (Failing()) return -1;
  PushImportPosition();
  std::int32_t sign = -1;
  const sys::CString code = GetIndString(kAmountCodeList, kAmountCodeItem);
  if (!AtImportFieldEnd() && code.GetLength() > 0) {
    for (;;) {
      const sys::CString field = ReadImportField();
      if (Failing()) break;
      if (field.GetLength() > 0 && GetCharAt(field, 0) == GetCharAt(code, 0)) {
        const char next = GetCharAt(field, 1);
        sign = next == '-' || next == '(' ? 5 : 3;
        break;
      }
      if (AtImportFieldEnd()) break;
    }
  }
  PopImportPosition();
  return sign;
}

std::uint8_t ImportCurrentChar() {
  const std::int32_t i = ImportReader.index;
  return i >= 0 && i < ImportReader.bufferLength ? ImportReader.buffer[i] : 0;
}

std::int32_t ImportPosition() { return ImportReader.blockNumber * kImportBlockSize + ImportReader.index; }

bool ImportQuoteOpenAtEnd() { return ImportReader.quoteOpenAtEnd; }

std::int32_t ImportLineOfPosition(std::int32_t position) {
  ImportReaderState& r = ImportReader;
  if (position < r.countedPosition) {
    r.countedPosition = r.textStart;
    r.countedLine = 1;
    r.countedAfterReturn = false;
  }
  if (r.file == nullptr || position <= r.countedPosition) return r.countedLine;
  std::int32_t saved = 0;
  if (GetFPos(r.file, &saved) != 0 || SetFPos(r.file, kFromStart, r.countedPosition) != 0) return r.countedLine;
  std::uint8_t piece[kImportBlockSize];
  while (r.countedPosition < position) {
    std::int32_t count = std::min(kImportBlockSize, position - r.countedPosition);
    if (FSRead(r.file, &count, piece) != 0 || count <= 0) break;
    for (std::int32_t i = 0; i < count; ++i) {
      if (piece[i] == kReturn || (piece[i] == kLineFeed && !r.countedAfterReturn)) ++r.countedLine;
      r.countedAfterReturn = piece[i] == kReturn;
    }
    r.countedPosition += count;
  }
  SetFPos(r.file, kFromStart, saved);
  return r.countedLine;
}
