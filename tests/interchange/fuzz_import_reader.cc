// Fuzz target of the import file reader: the first byte of the input picks
// the dialect (tab, comma and the two QIF forms) or a bank statement, the
// rest is the file. The file is read to its end record by record and field
// by field as an importer reads it; every read must stay inside the
// reader's buffer, every field within its limit, and each record must move
// the reader on, so the number of records can never exceed the bytes of the
// file. A bank statement is detected and read in its form as the statement
// import reads it: it can never give more transactions than it has bytes,
// nor accept more than it read, nor a number over 8 characters.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "banking/statement_files.h"
#include "core/failure.h"
#include "fuzz_scratch.h"
#include "core/resource_files.h"
#include "interchange/import_reader.h"

namespace {

std::string FilePath() {
  return fuzzscratch::File("input.txt");
}

void ReadWholeFile(std::int32_t fileBytes) {
  std::int32_t records = 0;
  while (!AtImportFileEnd() && ProgramFailureFlag == 0) {
    if (ImportReader.delimiterType >= kImportQif) FindImportAmountSign();
    do {
      const sys::CString field = ReadImportField();
      if (field.GetLength() > kImportFieldLimit) std::abort();
    } while (!AtImportRecordEnd() && !AtImportFileEnd() && ProgramFailureFlag == 0);
    // A QIF record ends at its "^" line, which the reader of QIF records
    // steps over itself.
    if (ImportReader.delimiterType >= kImportQif && ImportCurrentChar() == '^') AdvanceImportChar();
    BeginImportRecord();
    if (++records > fileBytes + 1) std::abort();  // the reader stopped moving
  }
}

// The tags and header lines of the statement forms are texts of the
// resource files built beside the target.
void OpenResourcesOnce() {
  static bool opened = false;
  if (opened) return;
  opened = true;
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) std::abort();
  std::string folder(exe, static_cast<std::size_t>(n));
  folder.resize(folder.rfind('/') + 1);  // the folder with its separator
  SetResourceFolder(folder.c_str());
  OpenApplicationResourceFiles();
}

void ReadStatement(std::int32_t fileBytes) {
  OpenResourcesOnce();
  bool tagForm = false;
  if (!BankStatement_DetectFormat(&tagForm) || ProgramFailureFlag != 0) return;
  BankStatementRead result;
  BankStatement_Parse(tagForm, &result);
  if (result.read > fileBytes || result.rejected > result.read ||
      static_cast<std::int32_t>(result.lines.size()) != result.read - result.rejected) {
    std::abort();
  }
  for (const StatementLine& line : result.lines) {
    if (line.number.GetLength() > 8) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::int32_t dialect = data[0] % 5;
  const std::string path = FilePath();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 1) std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);
  ProgramFailureFlag = 0;
  const bool statement = dialect == 4;
  if (OpenImportFile(path.c_str(), statement ? kImportComma : dialect) == kImportFileOpened) {
    ResetImportReader();
    if (statement) {
      ReadStatement(static_cast<std::int32_t>(size));
    } else {
      ReadWholeFile(static_cast<std::int32_t>(size));
    }
    CloseImportFile();
  }
  ProgramFailureFlag = 0;
  return 0;
}
