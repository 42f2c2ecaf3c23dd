// The export file writer: quoting in comma mode, blanks for tabs in tab
// mode, the formula guard, line ends and the 1024-byte block rule, checked
// against the exact bytes of the file.
#include "interchange/export_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/file_access.h"
#include "interchange/import_reader.h"

namespace {

// The kind defaults to user text, so a bare string is subject to the formula guard; a number has
// to say kProgramValue to escape it.
struct Field {
  std::string text;
  ExportValueKind kind = ExportValueKind::kUserText;
};

// The writer works on the global ImportReader, which holds the file, the delimiter mode and the
// block position. SetUp therefore installs the open file before BeginExportOutput, and TearDown
// puts the globals back for the next test.
class ExportWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run side by side from sharing a file.
    path_ = (std::filesystem::temp_directory_path() / ("export_writer_" + std::to_string(::getpid()) + ".txt")).string();
    ASSERT_EQ(CreateEmptyFile(path_.c_str()), 0);
    FileHandle file = InvalidFileHandle();
    ASSERT_EQ(FSOpen(path_.c_str(), &file), 0);
    ImportReader.file = file;
    ImportReader.filePath = path_.c_str();
    BeginExportOutput();
    SetExportFormulaGuard(true);
  }
  void TearDown() override {
    CloseImportFile();
    std::filesystem::remove(path_);
    // A failure flag left set would make the writer drop everything the next test writes.
    ProgramFailureFlag = 0;
    ImportReader.delimiterType = kImportComma;
    SetExportFormulaGuard(true);
  }

  // The file's bytes once the writer's block is flushed.
  std::string Bytes() {
    // Short records stay in the writer's block until it is flushed, so reading the file without
    // this would miss them.
    FlushExportOutput();
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static void WriteRecord(const std::vector<Field>& fields) {
    // The comma is passed in tab mode too, where a tab comes out instead. The separator after the
    // last field does not reach the file, because the record end takes its place.
    for (const Field& f : fields) WriteExportField(f.text.c_str(), ',', f.kind);
    EndExportRecord();
  }

  std::string path_;
};

TEST_F(ExportWriterTest, FieldsAreQuotedAndGuardedAsTheModeSays) {
  const ExportValueKind number = ExportValueKind::kProgramValue;
  struct Case {
    const char* name;
    std::int32_t mode;
    bool guard;
    std::vector<Field> fields;
    std::string bytes;
  };
  // The guard acts before the quoting: =1,2 first becomes '=1,2 and is then quoted for its comma,
  // with the apostrophe inside the quotes.
  const std::vector<Case> cases = {
      {"comma in a text", kImportComma, true, {{"Smith, Jones"}, {"c"}}, "\"Smith, Jones\",c\r\n"},
      {"quotes alone are quoted and doubled", kImportComma, true, {{"say \"hi\""}}, "\"say \"\"hi\"\"\"\r\n"},
      {"comma and quotes", kImportComma, true, {{"a,\"b\""}}, "\"a,\"\"b\"\"\"\r\n"},
      {"line ends are quoted", kImportComma, true, {{"two\r\nlines"}, {"x"}}, "\"two\r\nlines\",x\r\n"},
      {"empty middle field", kImportComma, true, {{"x"}, {""}, {"z"}}, "x,,z\r\n"},
      {"tab mode never quotes", kImportTab, true, {{"a,\"b\""}, {"c"}}, "a,\"b\"\tc\r\n"},
      {"tab and line ends become blanks", kImportTab, true, {{"c\td\r\ne"}, {"f"}}, "c d  e\tf\r\n"},
      {"formula texts are guarded", kImportComma, true, {{"=SUM(A1)"}, {"+1 free"}, {"-note"}, {"@cmd"}}, "'=SUM(A1),'+1 free,'-note,'@cmd\r\n"},
      {"numbers are never guarded", kImportComma, true, {{"-5.00", number}, {"+3", number}}, "-5.00,+3\r\n"},
      {"a guarded text is still quoted", kImportComma, true, {{"=1,2"}}, "\"'=1,2\"\r\n"},
      {"guard turned off", kImportComma, false, {{"=SUM(A1)"}, {"@cmd"}}, "=SUM(A1),@cmd\r\n"},
      {"Windows-1252 text leaves as UTF-8", kImportComma, true, {{"Caf\xE9"}, {"\x80"}}, "Caf\xC3\xA9,\xE2\x82\xAC\r\n"},
  };
  for (const Case& c : cases) {
    // Each case gets an empty file this way. The mode and guard must be set afterwards, since
    // these two calls reset them.
    TearDown();
    SetUp();
    ImportReader.delimiterType = c.mode;
    SetExportFormulaGuard(c.guard);
    WriteRecord(c.fields);
    EXPECT_EQ(Bytes(), c.bytes) << c.name;
  }
}

// The second record end has no separator to replace, so it adds a bare line end.
TEST_F(ExportWriterTest, TwoLineEndsInARowMakeAnEmptyLine) {
  WriteRecord({{"a"}, {"b"}});
  EndExportRecord();
  WriteRecord({{"c"}});
  EXPECT_EQ(Bytes(), "a,b\r\n\r\nc\r\n");
}

TEST_F(ExportWriterTest, ARecordEndingAtTheBlockEndLosesItsSeparator) {
  // 1023 bytes of text and its comma fill the block exactly.
  const std::string text(kExportBlockSize - 1, 'x');
  WriteExportField(text.c_str(), ',');
  // 1023 bytes and the comma make 1024. The full block must not have gone out yet, or the record
  // end could no longer take the comma back.
  EXPECT_EQ(ImportReader.index, kExportBlockSize);
  EndExportRecord();
  EXPECT_EQ(Bytes(), text + "\r\n");
}

TEST_F(ExportWriterTest, ABlockNeverEndsInsideACharacter) {
  // The two UTF-8 bytes of "é" would straddle the block's end: the first
  // block ends before them, and the file holds the same bytes.
  const std::string text = std::string(kExportBlockSize - 1, 'x') + "\xE9" + "yz";
  WriteExportField(text.c_str(), ',', ExportValueKind::kUserText);
  EndExportRecord();
  // At 1023 bytes only one more fits, so the block is written short. The six bytes of "é", "yz"
  // and the line end still wait in the next block, which is why the length is checked before Bytes
  // flushes them.
  EXPECT_EQ(ImportReader.fileLength, kExportBlockSize - 1);
  EXPECT_EQ(Bytes(), std::string(kExportBlockSize - 1, 'x') + "\xC3\xA9yz\r\n");
}

TEST_F(ExportWriterTest, NothingIsWrittenWhileTheFailureFlagIsSet) {
  WriteRecord({{"kept"}});
  ProgramFailureFlag = 1;
  WriteRecord({{"dropped"}});
  WriteExportBytes("more", 4);
  // Clearing the flag before the flush shows that the refused texts were dropped for good and not
  // held back for later.
  ProgramFailureFlag = 0;
  EXPECT_EQ(Bytes(), "kept\r\n");
}

}  // namespace
