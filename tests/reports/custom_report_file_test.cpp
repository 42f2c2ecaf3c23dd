// Saved custom report files: random files survive the round trip through
// the bytes, the bytes lie where the layout puts them (read back by a
// Python reader written from the layout alone), damaged files are refused
// whole, and a file read into a report context gives back the context it
// was saved from, with the guards of reading: a report and record list
// that must match the report's layout, fonts found without adding and
// repaired column numbers.
#include "reports/engine/custom_report_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <filesystem>
#include <unistd.h>
#include <random>

#include "../services/python_run.h"
#include "core/font_names.h"
#include "objects/field_dictionary.h"
#include "reports/engine/replacing_file.h"
#include "reports/engine/request_report.h"
#include "reports/list/report_contexts.h"
#include "reports/list/saved_custom_reports.h"
#include "report_format_words.h"
#include "report_resources.h"
#include "sys/paths.h"
#include "scoped_env.h"
#include "temp_folder.h"

namespace {

std::string RandomText(std::mt19937& random, std::size_t most) {
  std::string text(random() % (most + 1), ' ');
  for (char& c : text) c = static_cast<char>(1 + random() % 255);
  return text;
}

CustomReportFile RandomFile(std::mt19937& random) {
  auto word = [&random] { return static_cast<std::int32_t>(random()); };
  auto small = [&random] { return static_cast<std::int16_t>(random()); };
  CustomReportFile file;
  file.styleSource = random() % 2 == 0 ? 0 : word();
  file.extraWord = random() % 2 == 0 ? 0 : word();
  file.reportId = small();
  file.reportGroup = small();
  file.reportSubKey = small();
  file.description = RandomText(random, kCustomReportMaxDescription);
  file.columns.resize(random() % (kCustomReportMaxColumns + 1));
  for (SavedColumnEntry& c : file.columns) c = {word(), word(), word()};
  file.styles.topMargin = small();
  file.styles.leftMargin = small();
  for (SavedTextStyle& s : file.styles.styles)
    s = {static_cast<std::int16_t>(random() % kCustomReportStyles), small(), small(), small(),
         static_cast<std::uint32_t>(random() & 0xFFFFFF)};
  file.styles.negativeStyle = small();
  file.styles.displayFlags = static_cast<std::uint8_t>(random());
  file.styles.displayFlags2 = static_cast<std::uint8_t>(random());
  for (std::string& name : file.fontNames) name = RandomText(random, kCustomReportMaxFontName);
  SavedReportOptions& o = file.options;
  o.rangeFromAmount = static_cast<double>(word()) / 100;
  o.rangeToAmount = -1e300;
  for (std::int32_t* w : {&o.includeZero, &o.checkOption516, &o.reportMode, &o.yearChoice, &o.listNumber, &o.reportId,
                          &o.checkOption505, &o.reportChoice7, &o.listOption4, &o.customListOwner, &o.spareChoice})
    *w = word();
  for (std::int32_t& f : o.popupFlags) f = word();
  for (SavedTextFilter& t : o.textFilters) t = {word(), word(), RandomText(random, 39)};
  for (std::uint8_t& b : o.rangeCode) b = static_cast<std::uint8_t>(random());
  o.extraText1 = RandomText(random, 10);
  o.rangeToText = RandomText(random, 9);
  o.longText = RandomText(random, 255);
  o.shortText2 = RandomText(random, 21);
  o.numberToText = RandomText(random, 9);
  for (auto& slot : file.filterSlots) {
    slot.resize(random() % 4);
    for (std::int32_t& id : slot) id = word();
  }
  return file;
}

std::vector<std::uint8_t> Encoded(const CustomReportFile& file) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(EncodeCustomReportFile(file, &bytes));
  return bytes;
}

bool Decodes(const std::vector<std::uint8_t>& bytes) {
  CustomReportFile file;
  return DecodeCustomReportFile(bytes.data(), bytes.size(), &file);
}

void PutWord(std::vector<std::uint8_t>* bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint32_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

// A small file: description "Month summar" (13 bytes with its zero),
// five columns, font names of 5 characters.
CustomReportFile SmallFile() {
  CustomReportFile file;
  file.reportId = 17;
  file.reportGroup = 1;
  file.description = "Month summar";
  for (int c = 0; c < 5; ++c) file.columns.push_back({c % 2, 10 + c, 5 - c});
  for (int k = 0; k < kCustomReportStyles; ++k) {
    file.styles.styles[static_cast<std::size_t>(k)] = {static_cast<std::int16_t>(k), static_cast<std::int16_t>(8 + k),
                                                       static_cast<std::int16_t>(k % 2), 0, 0};
    file.fontNames[static_cast<std::size_t>(k)] = "Font" + std::to_string(k);
  }
  file.styles.styles[2].colour = 0xFF0000;
  file.styles.topMargin = 500;
  file.options.reportId = 17;
  file.options.listNumber = 339;
  file.options.longText = "Long text";
  file.options.rangeFromAmount = 12.5;
  file.filterSlots[5] = {7, 8};
  file.filterSlots[0] = {3};
  return file;
}

TEST(CustomReportFile, RandomFilesSurviveTheRoundTrip) {
  std::mt19937 random(20261215);
  for (int i = 0; i < 200; ++i) {
    const CustomReportFile file = RandomFile(random);
    const std::vector<std::uint8_t> bytes = Encoded(file);
    CustomReportFile back;
    ASSERT_TRUE(DecodeCustomReportFile(bytes.data(), bytes.size(), &back)) << i;
    ASSERT_EQ(back, file) << i;
  }
}

TEST(CustomReportFile, BytesLieWhereTheLayoutPutsThem) {
  const std::vector<std::uint8_t> bytes = Encoded(SmallFile());
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "TwxyZRVP");
  EXPECT_EQ(WordAt(bytes, 8), 13u);
  EXPECT_EQ(WordAt(bytes, 512), 13u) << "n counts the zero";
  EXPECT_EQ(WordAt(bytes, 516), 5u);
  EXPECT_EQ(WordAt(bytes, 539 + 8), 5u) << "column entries from 539: first column number";
  EXPECT_EQ(bytes[599 + 1], 500 & 0xFF) << "style block from 599";
  const std::size_t blue = 599 + 4 + 14 * 2 + 12;
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + blue - 4, bytes.begin() + blue + 2),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 255}))
      << "0xFF0000 is stored as red 0, green 0, blue 255";
  const std::uint32_t fontListSize = WordAt(bytes, 733);
  EXPECT_EQ(fontListSize, 2u + 9 * 6);
  const std::size_t options = 737 + fontListSize;
  EXPECT_EQ(WordAt(bytes, options + 252), 17u);
  EXPECT_EQ(WordAt(bytes, options + 256), 339u);
  EXPECT_EQ(WordAt(bytes, options + 108), 1u) << "slot 0 counted first";
  EXPECT_EQ(WordAt(bytes, options + 108 + 4 * 8), 2u) << "slot 5 counted ninth";
  EXPECT_EQ(bytes.size(), options + 1132 + 12);
  EXPECT_EQ(WordAt(bytes, options + 1132), 3u);
  EXPECT_EQ(WordAt(bytes, options + 1136), 7u);
}

TEST(CustomReportFile, PythonReadsTheLayout) {
  TempFolder folder;
  const std::string path = folder.Native("month.rpt");
  const std::vector<std::uint8_t> bytes = Encoded(SmallFile());
  ASSERT_EQ(ReplaceFileWith(path, bytes.data(), bytes.size()), 0);
  const char* reader = R"(
import struct, sys
b = open(sys.argv[1], 'rb').read()
tag, creator, major, minor = struct.unpack_from('>4s4sii', b, 0)
n, m, rid, group, sub = struct.unpack_from('>iihhh', b, 512)
desc = b[526:526 + n].split(b'\0')[0].decode()
at = 526 + n
cols = [struct.unpack_from('>iii', b, at + 12 * j) for j in range(m)]
at += 12 * m
top, left = struct.unpack_from('>hh', b, at)
styles = [struct.unpack_from('>7h', b, at + 4 + 14 * k) for k in range(9)]
at += 134
size, count = struct.unpack_from('>ih', b, at)
names = b[at + 6:at + 4 + size].split(b'\0')[:count]
at += 4 + size
lo, hi = struct.unpack_from('>dd', b, at)
counts = struct.unpack_from('>11i', b, at + 108)
rid2, lst = struct.unpack_from('>ii', b, at + 252)
longtext = b[at + 796:at + 1052].split(b'\0')[0].decode()
ids = struct.unpack_from('>%di' % sum(counts), b, at + 1132)
print(tag.decode(), creator.decode(), major, minor, n, m, rid, group, sub, desc)
print(cols)
print(top, left, styles[2], [x.decode() for x in names][8])
print(lo, counts, rid2, lst, longtext, ids)
)";
  EXPECT_EQ(RunPython(reader, {path}),
            "Twxy ZRVP 13 1 13 5 17 1 0 Month summar\n"
            "[(0, 10, 5), (1, 11, 4), (0, 12, 3), (1, 13, 2), (0, 14, 1)]\n"
            "500 0 (2, 10, 0, 0, 0, 0, 255) Font8\n"
            "12.5 (1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0) 17 339 Long text (3, 7, 8)\n");
}

TEST(CustomReportFile, DamagedFilesAreRefusedWhole) {
  const std::vector<std::uint8_t> good = Encoded(SmallFile());
  const std::size_t options = 737 + WordAt(good, 733);
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>*)> damage;
  } cases[] = {
      {"empty", [](auto* b) { b->clear(); }},
      {"cut in the header", [](auto* b) { b->resize(520); }},
      {"cut in the options", [options](auto* b) { b->resize(options + 600); }},
      {"cut in the slot ids", [](auto* b) { b->pop_back(); }},
      {"another tag", [](auto* b) { (*b)[3] = 'z'; }},
      {"description length 0", [](auto* b) { PutWord(b, 512, 0); }},
      {"description longer than 256", [](auto* b) { PutWord(b, 512, 300); }},
      {"description past the file", [](auto* b) { PutWord(b, 512, 0x7FFFFFFF); }},
      {"description without its zero", [](auto* b) { (*b)[538] = 'x'; }},
      {"negative column count", [](auto* b) { PutWord(b, 516, 0xFFFFFFFF); }},
      {"82 columns", [](auto* b) { PutWord(b, 516, 82); }},
      {"font position 9", [](auto* b) { (*b)[599 + 4 + 1] = 9; }},
      {"negative font position", [](auto* b) { (*b)[599 + 4] = 0xFF; }},
      {"colour byte above 255", [](auto* b) { (*b)[599 + 4 + 8] = 1; }},
      {"font list past the file", [](auto* b) { PutWord(b, 733, 0x10000); }},
      {"font list shorter than its names", [](auto* b) { PutWord(b, 733, 20); }},
      {"eight fonts", [](auto* b) { (*b)[738] = 8; }},
      {"font name without its zero", [](auto* b) { (*b)[737 + 2 + 5] = 'x'; }},
      {"text filter without its zero", [options](auto* b) { std::memset(b->data() + options + 364, 'x', 40); }},
      {"long text without its zero", [options](auto* b) { std::memset(b->data() + options + 796, 'x', 256); }},
      {"short text filling its field",
       [options](auto* b) { std::memset(b->data() + options + 1052, 'x', 22); }},
      {"range amount not a number", [options](auto* b) { std::memset(b->data() + options + 8, 0xFF, 8); }},
      {"negative slot count", [options](auto* b) { PutWord(b, options + 108, 0xFFFFFFFF); }},
      {"slot count past the file", [options](auto* b) { PutWord(b, options + 112, 0x40000000); }},
  };
  EXPECT_TRUE(Decodes(good));
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    c.damage(&bytes);
    CustomReportFile file = SmallFile();
    file.description = "untouched";
    EXPECT_FALSE(DecodeCustomReportFile(bytes.data(), bytes.size(), &file)) << c.what;
    EXPECT_EQ(file.description, "untouched") << c.what;
  }
}

TEST(CustomReportFile, FieldsThatDoNotFitAreNotWritten) {
  struct Case {
    const char* what;
    void (*change)(CustomReportFile*);
  } cases[] = {
      {"description of 256", [](CustomReportFile* f) { f->description.assign(256, 'd'); }},
      {"82 columns", [](CustomReportFile* f) { f->columns.resize(82); }},
      {"font name of 32", [](CustomReportFile* f) { f->fontNames[3].assign(32, 'f'); }},
      {"style naming font 9", [](CustomReportFile* f) { f->styles.styles[0].fontIndex = 9; }},
      {"extra text of 11", [](CustomReportFile* f) { f->options.extraText2.assign(11, 'e'); }},
      {"long text of 256", [](CustomReportFile* f) { f->options.longText.assign(256, 'l'); }},
      {"text filter of 40", [](CustomReportFile* f) { f->options.textFilters[8].text.assign(40, 't'); }},
  };
  for (const Case& c : cases) {
    CustomReportFile file = SmallFile();
    c.change(&file);
    std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_FALSE(EncodeCustomReportFile(file, &bytes)) << c.what;
    EXPECT_EQ(bytes.size(), 3u) << c.what;
  }
}

TEST(CustomReportFile, OlderFilesReadTheirShortColumns) {
  std::vector<std::uint8_t> bytes = Encoded(SmallFile());
  PutWord(&bytes, 8, 6);
  PutWord(&bytes, 12, 4);
  // Rebuild the columns as 8-byte entries and drop the options.
  std::vector<std::uint8_t> older(bytes.begin(), bytes.begin() + 539);
  for (int j = 0; j < 5; ++j) {
    older.insert(older.end(), bytes.begin() + 539 + 12 * j, bytes.begin() + 539 + 12 * j + 4);
    older.insert(older.end(), bytes.begin() + 539 + 12 * j + 8, bytes.begin() + 539 + 12 * j + 12);
  }
  older.insert(older.end(), bytes.begin() + 599, bytes.begin() + 737 + WordAt(bytes, 733));
  CustomReportFile file;
  ASSERT_TRUE(DecodeCustomReportFile(older.data(), older.size(), &file));
  EXPECT_FALSE(file.hasOptions);
  EXPECT_EQ(file.columns[1], (SavedColumnEntry{1, 0, 4}));
  EXPECT_EQ(file.styles, SmallFile().styles);
}

// --- Into a report context ----------------------------------------------------

const char* kCatalogue =
    "'RInd' 9000 \"Report\" 0 \"\" 0 0 1 17 \"\" end\n"
    "'STR#' 20055 \"\" \"\" \"missing ^0\" \"\" \"barred\" \"damaged ^0\" end\n";

class CustomReportContexts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(resources_.compiled());
    AllocFieldTables();
    RegisterDataField(reporttest::kDefaultLongField, 0, 0, kFormatLong, 8, 0);
    RegisterDataField(reporttest::kDefaultTextField, 12, 0, kFormatText, 30, 0);
    ClearFontNames();
    for (const char* name : {"Arial", "Courier New", "Times New Roman"}) FindFontNameIndex(name, true);
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.fromDate = 1000;
    CurrentReportRequest.toDate = 1030;
    CurrentReportRequest.destination = kDestinationPdf;
    CurrentReportRequest.yearChoice = 2;
  }
  void TearDown() override {
    DisposeReportContexts();
    FreeFieldTables();
    ClearFontNames();
    CurrentReportRequest = ReportRequest{};
  }
  std::string Path(const char* name) { return folder_.Native(name); }

  // Context 0 as a customised general report 17 on list 339.
  static void MakeContext() {
    AllocateReportContext(0);
    ReportContext& c = *ReportContexts[0];
    c.reportId = 17;
    c.reportGroup = 1;
    c.savedColumnCount = 3;
    c.columns[0] = {0, 1, 40, 2, 0};
    c.columns[1] = {0, 0, 12, 3, 0};
    c.columns[2] = {0, 1, 9, 1, 0};
    SavedStyleBlock styles = StyleBlockFromBytes(c.styleBlock.data());
    for (std::size_t k = 0; k < styles.styles.size(); ++k) styles.styles[k] = {static_cast<std::int16_t>(k % 3), 9, 1, 0, 0x0000FF};
    styles.leftMargin = 250;
    StyleBlockToBytes(styles, c.styleBlock.data());
    c.request.reportId = 17;
    c.request.listNumber = 339;
    c.request.includeZeroRows = 1;
    c.request.reportMode = 3;
    c.request.yearChoice = 1;
    c.request.checkOption504 = 1;
    c.request.reportChoice2 = 1;
    c.request.reportChoice5 = 1;
    c.request.filterSlots[0] = {11, 12};
    c.request.filterSlots[9] = {4};
    c.request.fromDate = 5;
    c.keptOptions.longText = "kept";
    c.keptOptions.reportChoice6 = 6;
  }

  reporttest::ReportResources resources_{std::string(kCatalogue) + reporttest::Source(reporttest::FormatWords{})};
  TempFolder folder_;
};

TEST_F(CustomReportContexts, ASavedContextReadsBackIntoAnother) {
  MakeContext();
  ASSERT_EQ(SaveCustomReportAt(0, Path("a.rpt"), "Ledger for the bank"), 0);
  EXPECT_EQ(ReportContexts[0]->savedRequest, ReportContexts[0]->request);
  ASSERT_EQ(LoadCustomReportAt(1, Path("a.rpt")), kCustomReportRead);
  const ReportContext& saved = *ReportContexts[0];
  const ReportContext& read = *ReportContexts[1];
  EXPECT_EQ(read.description, "Ledger for the bank");
  EXPECT_EQ(read.fileName, "a.rpt");
  EXPECT_EQ(read.reportId, 17);
  EXPECT_EQ(read.reportGroup, 1);
  EXPECT_EQ(read.savedColumnCount, 3);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(read.columns[c].visible, saved.columns[c].visible);
    EXPECT_EQ(read.columns[c].width, saved.columns[c].width);
    EXPECT_EQ(read.columns[c].columnNumber, saved.columns[c].columnNumber);
  }
  EXPECT_EQ(read.styleBlock, saved.styleBlock);
  EXPECT_EQ(read.keptOptions, OptionsFromRequest(saved.request, saved.keptOptions));
  EXPECT_EQ(read.keptOptions.longText, "kept");
  EXPECT_TRUE(read.holdsRequest);
  EXPECT_EQ(read.savedRequest, read.request);
  // The options come from the file; dates, destination and the year choice
  // of a list that takes it from the dates from the current request.
  ReportRequest expected = saved.request;
  expected.fromDate = 1000;
  expected.toDate = 1030;
  expected.destination = kDestinationPdf;
  expected.yearChoice = 2;
  EXPECT_EQ(read.request, expected);
}

TEST_F(CustomReportContexts, FontsTheCompanyLacksTakeTheDefaultWithoutAdding) {
  MakeContext();
  ASSERT_EQ(SaveCustomReportAt(0, Path("a.rpt"), ""), 0);
  CustomReportFile file;
  ASSERT_EQ(ReadCustomReportAt(Path("a.rpt"), &file), kCustomReportRead);
  EXPECT_EQ(file.fontNames[1], "Courier New");
  file.fontNames[1] = "Nowhere Sans";
  std::vector<std::uint8_t> bytes = Encoded(file);
  ASSERT_EQ(ReplaceFileWith(Path("b.rpt"), bytes.data(), bytes.size()), 0);
  ASSERT_EQ(LoadCustomReportAt(1, Path("b.rpt")), kCustomReportRead);
  const SavedStyleBlock read = StyleBlockFromBytes(ReportContexts[1]->styleBlock.data());
  EXPECT_EQ(read.styles[0].fontIndex, 0);
  EXPECT_EQ(read.styles[1].fontIndex, 0) << "the default font";
  EXPECT_EQ(read.styles[2].fontIndex, 2);
  EXPECT_EQ(FontNameCount(), 3);
}

TEST_F(CustomReportContexts, FilesThatDoNotMatchTheirReportAreRefused) {
  MakeContext();
  ASSERT_EQ(SaveCustomReportAt(0, Path("a.rpt"), ""), 0);
  CustomReportFile good;
  ASSERT_EQ(ReadCustomReportAt(Path("a.rpt"), &good), kCustomReportRead);
  struct Case {
    const char* what;
    void (*change)(CustomReportFile*);
    std::int32_t result;
  } cases[] = {
      {"as saved", [](CustomReportFile*) {}, kCustomReportRead},
      {"a report not in the catalogue", [](CustomReportFile* f) { f->reportId = 18; }, kCustomReportNotMatching},
      {"options of another report", [](CustomReportFile* f) { f->options.reportId = 12; }, kCustomReportNotMatching},
      {"options of another list", [](CustomReportFile* f) { f->options.listNumber = 338; }, kCustomReportNotMatching},
  };
  for (const Case& c : cases) {
    CustomReportFile file = good;
    c.change(&file);
    std::vector<std::uint8_t> bytes = Encoded(file);
    ASSERT_EQ(ReplaceFileWith(Path("c.rpt"), bytes.data(), bytes.size()), 0);
    EXPECT_EQ(LoadCustomReportAt(1, Path("c.rpt")), c.result) << c.what;
    EXPECT_EQ(ReportContexts[1]->loaded, c.result == kCustomReportRead) << c.what;
  }
  EXPECT_EQ(LoadCustomReportAt(1, Path("missing.rpt")), kCustomReportNotOpened);
}

TEST_F(CustomReportContexts, RepeatedAndMissingColumnNumbersTakeTheLowestFree) {
  MakeContext();
  ASSERT_EQ(SaveCustomReportAt(0, Path("a.rpt"), ""), 0);
  CustomReportFile file;
  ASSERT_EQ(ReadCustomReportAt(Path("a.rpt"), &file), kCustomReportRead);
  file.columns = {{1, 5, 2}, {1, 6, 2}, {0, 7, 0}};
  std::vector<std::uint8_t> bytes = Encoded(file);
  ASSERT_EQ(ReplaceFileWith(Path("a.rpt"), bytes.data(), bytes.size()), 0);
  ASSERT_EQ(LoadCustomReportAt(1, Path("a.rpt")), kCustomReportRead);
  const auto& columns = ReportContexts[1]->columns;
  EXPECT_EQ(columns[0].columnNumber, 2);
  EXPECT_EQ(columns[1].columnNumber, 1);
  EXPECT_EQ(columns[2].columnNumber, 3);
  EXPECT_EQ(columns[0].width, 5);
}

TEST(CustomReportOptions, TheYearChoiceFollowsTheDatesOnlyWhereTheListSaysSo) {
  ReportRequest current;
  current.yearChoice = 2;
  current.filterSlots[3] = {99};
  for (const auto& [list, year] : {std::pair{339, 2}, std::pair{338, 1}, std::pair{458, 2}, std::pair{472, 1}}) {
    SavedReportOptions options;
    options.listNumber = list;
    options.yearChoice = 1;
    const ReportRequest read = RequestFromOptions(options, {}, current);
    EXPECT_EQ(read.yearChoice, year) << list;
    EXPECT_TRUE(read.filterSlots[3].empty()) << "slots start empty";
  }
}

TEST(ReplacingFile, AFailedWriteLeavesTheOldFile) {
  TempFolder folder;
  const std::string path = folder.Native("x.rpt");
  ASSERT_EQ(ReplaceFileWith(path, "old", 3), 0);
  {
    ReplacingFile file;
    ASSERT_EQ(file.Open(path), 0);
    file.Write("new and longer");
  }
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old") << "an abandoned file replaces nothing";
  EXPECT_NE(ReplaceFileWith(folder.Native("no/such/folder/x.rpt"), "x", 1), 0);
  ASSERT_EQ(ReplaceFileWith(path, "new", 3), 0);
  std::ifstream again(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "new");
}

// Writes gathered in memory reach the file whole and in order, across the
// buffer's 64 KB: many small ones, one of exactly the buffer's size, one
// larger, and small ones after.
TEST(ReplacingFile, WritesOfEverySizeReachTheFileInOrder) {
  TempFolder folder;
  const std::string path = folder.Native("export.txt");
  std::string expected;
  ReplacingFile file;
  ASSERT_EQ(file.Open(path), 0);
  const auto write = [&](std::size_t size, char fill) {
    std::string piece(size, fill);
    piece.front() = '<';
    piece.back() = '>';
    expected += piece;
    file.Write(piece);
  };
  for (int i = 0; i < 3000; ++i) write(1 + i % 40, static_cast<char>('a' + i % 26));
  write(64 * 1024, 'B');
  write(200 * 1024, 'C');
  write(7, 'd');
  write(64 * 1024 - 1, 'E');
  write(2, 'f');
  ASSERT_EQ(file.Commit(), 0);
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == expected);
}

}  // namespace

namespace {

// The report list's loading of a file in the custom report folder (a folder
// of this test's own beside the program), with its messages answered.
class CustomReportFolder : public ::testing::Test {
 protected:
  static std::string Folder() { return "zorv-test-custom-" + std::to_string(getpid()); }
  static std::string Resources() {
    std::string source = kCatalogue;
    source += "'STR#' 9800 \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"empty\" \"" + Folder() + "\" \"not made\" end\n";
    source += "'STR#' 9000";
    for (int i = 1; i <= 25; ++i) source += " \"m" + std::to_string(i) + " ^0\"";
    source += " end\n";
    // A layout on a list whose option set-up has no rules of its own.
    std::string format = reporttest::Source(reporttest::FormatWords{});
    format.replace(format.find(" 339 "), 5, " 460 ");
    return source + format;
  }
  void SetUp() override {
    ASSERT_TRUE(resources_.compiled());
    AllocFieldTables();
    RegisterDataField(reporttest::kDefaultLongField, 0, 0, kFormatLong, 8, 0);
    RegisterDataField(reporttest::kDefaultTextField, 12, 0, kFormatText, 30, 0);
    ClearFontNames();
    FindFontNameIndex("Arial", true);
    CurrentReportRequest = ReportRequest{};
    folder_ = sys::NativePath(GetCustomReportFolder().c_str());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    DisposeReportContexts();
    FreeFieldTables();
    ClearFontNames();
    CustomReportNames.clear();
    CurrentReportRequest = ReportRequest{};
  }
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(ReplaceFileWith(folder_ + "/" + name, bytes.data(), bytes.size()), 0);
  }

  reporttest::ReportResources resources_{Resources()};
  // The custom reports folder lies in a data folder of the case's own.
  TempFolder data_;
  ScopedEnv dataHome_{"XDG_DATA_HOME", data_.Path().c_str()};
  std::string folder_;
};

// An older file: version 6.4, 8-byte columns, no options.
std::vector<std::uint8_t> OlderFile() {
  CustomReportFile file = SmallFile();
  file.options.listNumber = 460;
  std::vector<std::uint8_t> bytes = Encoded(file);
  PutWord(&bytes, 8, 6);
  PutWord(&bytes, 12, 4);
  std::vector<std::uint8_t> older(bytes.begin(), bytes.begin() + 539);
  for (int j = 0; j < 5; ++j) {
    older.insert(older.end(), bytes.begin() + 539 + 12 * j, bytes.begin() + 539 + 12 * j + 4);
    older.insert(older.end(), bytes.begin() + 539 + 12 * j + 8, bytes.begin() + 539 + 12 * j + 12);
  }
  older.insert(older.end(), bytes.begin() + 599, bytes.begin() + 737 + WordAt(bytes, 733));
  return older;
}

TEST_F(CustomReportFolder, TheListFindsSortedFilesAndBringsAnOlderOneUpToDate) {
  Write("b older.rpt", OlderFile());
  Write("A damaged.rpt", {1, 2, 3});
  Write("not a report.txt", {1});
  RebuildCustomReportList();
  EXPECT_EQ(CustomReportNames, (std::vector<std::string>{"A damaged.rpt", "b older.rpt"}));
  EXPECT_EQ(FindCustomReportIndex("B OLDER.RPT"), 1001);

  EXPECT_EQ(LoadCustomReportForRun(1000, 0), -1);
  ASSERT_FALSE(reporttest::ShownAlerts().empty());
  EXPECT_EQ(reporttest::ShownAlerts().back().text, "m17 A damaged.rpt") << "the damaged-file message names it";

  EXPECT_EQ(LoadCustomReportForRun(1001, 0), 0) << "the catalogue entry of report 17";
  const ReportContext& context = *ReportContexts[0];
  EXPECT_TRUE(context.holdsRequest);
  EXPECT_EQ(context.request.listNumber, 460);
  EXPECT_EQ(context.columns[1].columnNumber, 4);
  EXPECT_EQ(context.columns[1].width, 0) << "older files keep no widths";
  CustomReportFile upgraded;
  ASSERT_EQ(ReadCustomReportAt(folder_ + "/b older.rpt", &upgraded), kCustomReportRead);
  EXPECT_EQ(upgraded.majorVersion, 13);
  EXPECT_TRUE(upgraded.hasOptions);
  EXPECT_EQ(upgraded.options.listNumber, 460);
  EXPECT_EQ(upgraded.options.reportId, 17);
  EXPECT_EQ(upgraded.description, "Month summar");
  EXPECT_EQ(LoadCustomReportForRun(1001, 1), 0) << "and it reads as a current file from then on";
}

}  // namespace

// The name a report proposes for its file: refused characters stand in as
// one "_" each run, a refused first character goes, 27 characters at most.
TEST(SavedReportNames, AProposedNameKeepsTheAllowedCharacters) {
  reporttest::ReportResources resources(
      "'STR#' 9800 \"\" \"\" \"_ ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789[]&\" "
      "\"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789\" end\n");
  ASSERT_TRUE(resources.compiled());
  const std::pair<const char*, const char*> cases[] = {
      {"General Ledger [Detail]", "General Ledger [Detail]"},
      {"Sales/Purchases", "Sales_Purchases"},
      {"Sales//Purchases", "Sales_Purchases"},
      {"Sales_/Purchases", "Sales_Purchases"},
      {"/Sales", "Sales"},
      {"// Sales", "Sales"},
      {"Profit & Loss Statement: Year to Date", "Profit & Loss Statement_ Ye"},
      {"Trial Balance   :", "Trial Balance   _"},
      {"Trial Balance    ", "Trial Balance"},
      {"", ""},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(FitReportFileName(name), want) << name;
}
