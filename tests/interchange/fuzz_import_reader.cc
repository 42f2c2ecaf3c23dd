// Fuzz target of the import file reader: the first byte of the input picks
// the dialect (tab, comma and the two QIF forms), the rest is the file. The
// file is read to its end record by record and field by field as an
// importer reads it; every read must stay inside the reader's buffer, every
// field within its limit, and each record must move the reader on, so the
// number of records can never exceed the bytes of the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/failure.h"
#include "interchange/import_reader.h"

namespace {

std::string FilePath() {
  static std::string path;
  if (path.empty()) {
    char folder[] = "/tmp/fuzz_import_reader.XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    path = std::string(folder) + "/input.txt";
  }
  return path;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::int32_t dialect = data[0] % 4;
  const std::string path = FilePath();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 1) std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);
  ProgramFailureFlag = 0;
  if (OpenImportFile(path.c_str(), dialect) == kImportFileOpened) {
    ResetImportReader();
    ReadWholeFile(static_cast<std::int32_t>(size));
    CloseImportFile();
  }
  ProgramFailureFlag = 0;
  return 0;
}
