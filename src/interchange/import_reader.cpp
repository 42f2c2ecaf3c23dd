// The import file reader: the one program-wide reader state and the
// operations that walk it (see the design notes in the header).
#include "interchange/import_reader.h"

#include <string>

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

// A quoted field: runs to the quote that is not doubled, line ends
// included; whatever follows it up to the next comma or line end is dropped.
void ReadQuotedField(FieldBytes& field) {
  AdvanceImportChar();
  bool escape = false;
  for (;;) {
    if (AtImportFileEnd()) {
      ImportReader.quoteOpenAtEnd = true;
      NoteImportError(kImportQuoteOpenAtEnd);
      return;
    }
    if (Failing()) return;
    if (!escape && ImportCurrentChar() == kQuote) {
      AdvanceImportChar();
      escape = ImportCurrentChar() == kQuote;
      if (!escape || AtImportFieldEnd() || Failing()) break;
      continue;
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

// A UTF-16 file: its byte-order mark, or a NUL byte among the first bytes
// (text in the program's encodings never holds one).
bool LooksLikeUtf16(const std::uint8_t* bytes, std::int32_t count) {
  if (StartsWith(bytes, count, {0xFF, 0xFE}) || StartsWith(bytes, count, {0xFE, 0xFF})) return true;
  for (std::int32_t i = 0; i < count; ++i) {
    if (bytes[i] == 0) return true;
  }
  return false;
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
  std::uint8_t head[64];
  win::DWORD headLength = 0;
  if (!sys::ReadFile(file, head, sizeof head, &headLength, nullptr)) headLength = 0;
  if (LooksLikeUtf16(head, static_cast<std::int32_t>(headLength))) {
    sys::CloseHandle(file);
    return kImportFileUtf16;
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

sys::CString ImportOpenErrorText(std::int32_t answer) { return GetIndString(kImportReaderTexts, static_cast<std::int16_t>(answer)); }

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
  if (block != ImportReader.blockNumber) {
    ImportReader.blockNumber = block - 1;
    ImportReader.index = kImportBlockSize + 1;
    if (!SeekImportFile(block * kImportBlockSize)) return;
    ReadImportBlock();
  }
  ImportReader.index = pop();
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
