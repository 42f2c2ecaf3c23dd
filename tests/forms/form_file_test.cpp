// Custom form files: the header check, the form codes, a layout written and
// read back, files of older versions and their upgrade, and damaged files
// refused whole.
#include "forms/form_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/font_names.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "forms/form_test_bytes.h"
#include "data/path_text.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

using formstest::Put16;
using formstest::Put32;

void PutAt32(std::vector<std::uint8_t>* b, std::size_t at, std::int64_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A 58-byte header padded to 512, as a file of any creator and version has it.
std::vector<std::uint8_t> HeaderBytes(std::int16_t code, std::int32_t major, std::int32_t minor,
                                      const char* creator = "ZRVP", const char* tag = "Emxx", std::int32_t mark = 1,
                                      std::int32_t lock = 0) {
  std::vector<std::uint8_t> b;
  Put32(&b, mark);
  Put16(&b, code);
  Put32(&b, major);
  Put32(&b, minor);
  b.insert(b.end(), tag, tag + 4);
  b.insert(b.end(), creator, creator + 4);
  Put32(&b, lock);
  const char name[32] = "Plain invoice";
  b.insert(b.end(), name, name + 32);
  b.resize(kFormFileHeaderArea, 0);
  return b;
}

// A 1 x 1 packed DIB of 24 bits.
std::vector<std::uint8_t> SmallDib() {
  std::vector<std::uint8_t> b;
  Put32(&b, 40);
  Put32(&b, 1);
  Put32(&b, 1);
  Put16(&b, 1);
  Put16(&b, 24);
  for (int i = 0; i < 6; ++i) Put32(&b, 0);
  Put32(&b, 0x00123456);
  return b;
}

FormElement Element(std::uint32_t kind, AppRect rect, std::int32_t item, std::uint32_t band = kFormBandBody) {
  FormElement e;
  SetFormElementKind(&e, kind);
  SetFormElementBand(&e, band);
  e.rect = rect;
  e.item = item;
  return e;
}

class FormFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
    ClearFontNames();
    arial_ = FindFontNameIndex("Arial", true);
    courier_ = FindFontNameIndex("Courier New", true);
    ProgramFailureFlag = 0;
    questions_.clear();
    answer_ = 1;
    SetAlertResponder([](std::int16_t) -> std::int16_t {
      questions_.push_back(GetParamText(0).c_str());
      return answer_;
    });
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    CloseResourceFiles();
  }

  // A layout with one element of every kind, the selected bit set on one.
  FormLayout EveryKind() {
    FormLayout layout;
    layout.form = {0, 0, 8500, 11000};
    layout.formsDown = 1;
    layout.formsAcross = 1;
    layout.paperSize = 0;
    FormElement data = Element(kFormElementData, {500, 400, 3000, 600}, 12);
    data.font = courier_;
    data.fontSize = 10;
    data.fontStyle = 1;
    data.flags |= kFormFlagSelected | (kFormJustifyRight << 4) | kFormFlagBorderTop;
    FormElement own = Element(kFormElementText, {500, 700, 3000, 900}, 0);
    own.flags |= kFormFlagOwnText;
    own.text = "Thank you for your business.";
    own.font = arial_;
    own.fontSize = 9;
    FormElement line = Element(kFormElementData, {500, 2000, 1500, 2200}, 40, kFormBandLines);
    line.font = arial_;
    line.fontSize = 9;
    FormElement picture = Element(kFormElementPicture, {6000, 300, 8000, 1300}, 7);
    picture.picture = SmallDib();
    picture.picturePlacement = kFormPictureCentred;
    FormElement box = Element(kFormElementRectangle, {400, 1800, 8100, 9000}, 0);
    box.font = 2;
    box.fillColour = 0x00EEEEEE;
    FormElement rule = Element(kFormElementLine, {400, 2100, 8100, -100}, 0);
    rule.font = 1;
    FormElement barcode = Element(kFormElementBarcode, {500, 9500, 4000, 10000}, 25, kFormBandFoot);
    barcode.font = 5;  // a company font number, written as it is
    barcode.fontSize = 8;
    layout.elements = {data, own, line, picture, box, rule, barcode};
    return layout;
  }

  static inline std::vector<std::string> questions_;
  static inline std::int16_t answer_ = 1;
  std::int16_t arial_ = 0, courier_ = 0;
};

TEST_F(FormFileTest, HeaderChecksInOrder) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::int32_t typeOrGroup;
    bool exact;
    std::int16_t refusal;
  };
  const Case cases[] = {
      {HeaderBytes(0, 13, 0, "ZRVP", "Emxx", 2), 0, true, kFormFileBadMarkItem},
      {HeaderBytes(0, 13, 0, "ZRVP", "Emxy"), 0, true, kFormFileBadCreatorItem},
      {HeaderBytes(0, 13, 0, "ABCD"), 0, true, kFormFileBadCreatorItem},
      {HeaderBytes(0, 13, 0, "ZRVP", "Emxx", 1, 1), 0, true, kFormFileLockedItem},
      {HeaderBytes(0, 13, 1), 0, true, kFormFileBadVersionItem},
      {HeaderBytes(0, 12, 0, "ZRFE"), 0, true, 0},
      {HeaderBytes(0, 13, 0, "ZRV+"), 0, true, 0},
      {HeaderBytes(0, 2, 0, "ZORV"), 0, true, kFormFileBadVersionItem},
      {HeaderBytes(0, 1, 0, "ZORV"), 0, true, 0},
      {HeaderBytes(0, -1, 0), 0, true, kFormFileBadVersionItem},
      {HeaderBytes(0, 0x7FFFFFFF, 0x7FFFFFFF), 0, true, kFormFileBadVersionItem},
      {HeaderBytes(99, 13, 0), 0, true, kFormFileUnknownCodeItem},
      {HeaderBytes(1, 13, 0), 0, true, kFormFileWrongTypeItem},
      {HeaderBytes(25, 13, 0), 18, true, 0},
      {HeaderBytes(23, 13, 0), 1, false, 0},
      {HeaderBytes(10, 13, 0), 1, false, -1},
      {HeaderBytes(17, 13, 0), 6, false, 0},
      {HeaderBytes(17, 13, 0), 7, false, 0},
  };
  for (const Case& c : cases) {
    FormFileHeader header;
    ASSERT_TRUE(ParseFormFileHeader(c.bytes.data(), kFormFileHeaderSize, &header));
    EXPECT_EQ(CheckFormFileHeader(&header, c.typeOrGroup, c.exact), c.refusal)
        << header.creator << " " << header.major << "." << header.minor << " code " << header.formCode;
  }
  FormFileHeader header;
  const std::vector<std::uint8_t> eighteen = HeaderBytes(25, 13, 0);
  ParseFormFileHeader(eighteen.data(), eighteen.size(), &header);
  CheckFormFileHeader(&header, 18, true);
  EXPECT_EQ(header.formCode, 18);
  EXPECT_EQ(header.formName, "Plain invoice");
}

TEST_F(FormFileTest, ShortFileRefusedWithoutAMessage) {
  TempFolder folder;
  std::vector<std::uint8_t> bytes = HeaderBytes(0, 13, 0);
  bytes.resize(57);
  std::ofstream(folder.Native("short.frm"), std::ios::binary).write(reinterpret_cast<char*>(bytes.data()), 57);
  FormFileHeader header;
  EXPECT_FALSE(ReadFormFileHeader(folder.Program("short.frm"), 0, true, &header, true));
  EXPECT_TRUE(questions_.empty());
  bytes = HeaderBytes(0, 13, 1);
  std::ofstream(folder.Native("newer.frm"), std::ios::binary).write(reinterpret_cast<char*>(bytes.data()), 58);
  EXPECT_FALSE(ReadFormFileHeader(folder.Program("newer.frm"), 0, true, &header, true));
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0], std::string(GetIndString(kFormFileList, kFormFileBadVersionItem).c_str()) + "");
}

TEST_F(FormFileTest, FormCodesBothWays) {
  for (std::int32_t type = 0; type < kFormTypeCount; ++type) {
    const std::int16_t code = FormTypeToFileCode(type);
    const bool unwritable = type == 22 || type == 23 || (type >= 25 && type <= 27) || type == 33;
    EXPECT_EQ(code < 0, unwritable) << type;
    if (code >= 0) EXPECT_EQ(FileCodeToFormType(code), type) << type;
  }
  EXPECT_EQ(FormTypeToFileCode(18), 16);
  for (const std::int32_t code : {16, 18, 25}) EXPECT_EQ(FileCodeToFormType(code), 18) << code;
  for (const std::int32_t code : {-1, 21, 22, 27, 30, 36}) EXPECT_EQ(FileCodeToFormType(code), -1) << code;
}

TEST_F(FormFileTest, WrittenLayoutReadsBackEqual) {
  FormLayout layout = EveryKind();
  const std::vector<std::uint8_t> bytes = EncodeFormFile(3, &layout, "Service invoice");
  ASSERT_FALSE(bytes.empty());
  FormFileHeader header;
  ASSERT_TRUE(ParseFormFileHeader(bytes.data(), bytes.size(), &header));
  ASSERT_EQ(CheckFormFileHeader(&header, 3, true), 0);
  EXPECT_EQ(header.formName, "Service invoice");
  FormLayout read;
  ASSERT_TRUE(DecodeFormFile(bytes.data(), bytes.size(), header, &read));
  FormLayout expected = EveryKind();
  expected.elements[0].flags &= ~kFormFlagSelected;
  expected.elements[3].item = 0;  // the first picture
  ASSERT_EQ(read.elements.size(), expected.elements.size());
  for (std::size_t i = 0; i < expected.elements.size(); ++i) EXPECT_TRUE(read.elements[i] == expected.elements[i]) << i;
  EXPECT_TRUE(read == expected);
  EXPECT_FALSE(layout.elements[0].flags & kFormFlagSelected);
  EXPECT_EQ(read.elements[6].font, 5);
}

TEST_F(FormFileTest, StandardTextsAreWrittenAsOwnText) {
  FormLayout layout;
  FormElement standard = Element(kFormElementText, {0, 0, 1000, 200}, 3);
  FormElement second = Element(kFormElementPicture, {0, 0, 100, 100}, 9);
  second.picture = SmallDib();
  FormElement first = second;
  layout.elements = {first, standard, second};
  const std::vector<std::uint8_t> bytes = EncodeFormFile(0, &layout, "Cheque");
  FormFileHeader header;
  ParseFormFileHeader(bytes.data(), bytes.size(), &header);
  FormLayout read;
  ASSERT_TRUE(DecodeFormFile(bytes.data(), bytes.size(), header, &read));
  EXPECT_EQ(read.elements[1].item, 0);
  EXPECT_TRUE(read.elements[1].flags & kFormFlagOwnText);
  EXPECT_EQ(read.elements[1].text, std::string(GetIndString(4012, 3).c_str()));
  EXPECT_EQ(read.elements[0].item, 0);
  EXPECT_EQ(read.elements[2].item, 1);
}

TEST_F(FormFileTest, LayoutWithoutFontsEndsInAnEmptyList) {
  FormLayout layout;
  layout.elements = {Element(kFormElementRectangle, {0, 0, 10, 10}, 0)};
  const std::vector<std::uint8_t> bytes = EncodeFormFile(0, &layout, "Boxes");
  ASSERT_EQ(bytes.size(), 530u + 46 + 4 + 2);
  EXPECT_EQ(bytes[576], 2);
  EXPECT_EQ(bytes[580], 0);
  EXPECT_EQ(bytes[581], 0);
}

TEST_F(FormFileTest, UnwritableFormTypeWritesNothing) {
  FormLayout layout;
  EXPECT_TRUE(EncodeFormFile(26, &layout, "Other").empty());
  EXPECT_EQ(questions_.size(), 1u);
}

// Every damage to a good file, and the file cut at every length, refuse it
// whole.
TEST_F(FormFileTest, DamagedFilesAreRefusedWhole) {
  FormLayout layout = EveryKind();
  const std::vector<std::uint8_t> good = EncodeFormFile(1, &layout, "Item invoice");
  FormFileHeader header;
  ParseFormFileHeader(good.data(), good.size(), &header);
  CheckFormFileHeader(&header, 1, true);
  const std::size_t first = 530;  // the data field's record
  const std::size_t ownText = first + 46;
  const std::size_t fontList = good.size() - (4 + 2 + std::strlen("Courier New") + 1 + std::strlen("Arial") + 1);
  struct Damage {
    const char* what;
    std::size_t at;
    std::int64_t value;
  };
  const Damage damages[] = {
      {"count past the file", 526, 8},
      {"huge count", 526, 0x7FFFFFFF},
      {"count times 54 past 32 bits", 526, 0x04BDA12F},
      {"negative count", 526, -1},
      {"block on a data field", first + 42, 4},
      {"negative block", ownText + 42, -5},
      {"block past the file", ownText + 42, 0x10000000},
      {"text without its end", ownText + 42, 28},
      {"font index past the list", first + 36, 2},
      {"negative font index", first + 36, 0xFFFF},
      {"font list past the file", fontList, 1000},
      {"font list shorter than its count", fontList, 2},
  };
  for (const Damage& d : damages) {
    std::vector<std::uint8_t> bytes = good;
    if (d.what == std::string("font index past the list") || d.what == std::string("negative font index")) {
      bytes[d.at] = static_cast<std::uint8_t>(d.value);
      bytes[d.at + 1] = static_cast<std::uint8_t>(d.value >> 8);
    } else {
      PutAt32(&bytes, d.at, d.value);
    }
    FormLayout read = EveryKind();
    EXPECT_FALSE(DecodeFormFile(bytes.data(), bytes.size(), header, &read)) << d.what;
    EXPECT_TRUE(read.elements.empty()) << d.what;
  }
  std::vector<std::uint8_t> notDib = good;
  const std::size_t pictureBlock = ownText + 46 + 29 + 46 + 46;
  PutAt32(&notDib, pictureBlock, 12);  // a header size no DIB has
  FormLayout read;
  EXPECT_FALSE(DecodeFormFile(notDib.data(), notDib.size(), header, &read));
  std::vector<std::uint8_t> longName = good;
  longName.insert(longName.end() - 1, 40, 'x');
  PutAt32(&longName, fontList, 2 + 12 + 6 + 40);
  EXPECT_FALSE(DecodeFormFile(longName.data(), longName.size(), header, &read));
  for (std::size_t size = 0; size < good.size(); ++size)
    EXPECT_FALSE(DecodeFormFile(good.data(), size, header, &read)) << size;
  EXPECT_TRUE(DecodeFormFile(good.data(), good.size(), header, &read));
}

// A file before 7.05 (26-byte records) and a "ZORV" 1.0 file (24-byte
// records, items sign-extended), each with a data field and a rectangle.
TEST_F(FormFileTest, OlderRecordsGetTheDefaults) {
  struct Case {
    const char* creator;
    std::int32_t major, minor, recordSize;
  };
  const Case cases[] = {{"ZRVP", 7, 4, 26}, {"ZRFE", 5, 0, 26}, {"ZORV", 1, 0, 24}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> b = HeaderBytes(0, c.major, c.minor, c.creator);
    for (const std::int32_t v : {0, 0, 8500, 3500, 1, 1, 0}) Put16(&b, v);
    Put32(&b, 2);
    for (const std::int32_t kindItem : {0, 3}) {
      for (const std::int32_t v : {100, 200, 1100, 400}) Put16(&b, v);
      if (c.recordSize == 26)
        Put32(&b, kindItem == 0 ? -2 : 0);
      else
        Put16(&b, kindItem == 0 ? -2 : 0);
      Put16(&b, 1);                          // variant
      Put16(&b, kindItem | (1 << 12));       // kind and band 1
      Put16(&b, 0);                          // font index or pen width
      Put16(&b, 11);                         // size
      Put16(&b, c.recordSize == 26 ? 2 : 0); // style, or bytes not read
      Put32(&b, 0);
    }
    Put32(&b, 2 + 6);
    Put16(&b, 1);
    b.insert(b.end(), {'T', 'i', 'm', 'e', 's', 0});
    FormFileHeader header;
    ParseFormFileHeader(b.data(), b.size(), &header);
    ASSERT_EQ(CheckFormFileHeader(&header, 0, true), 0) << c.creator;
    FormLayout read;
    ASSERT_TRUE(DecodeFormFile(b.data(), b.size(), header, &read)) << c.creator;
    ASSERT_EQ(read.elements.size(), 2u);
    const FormElement& data = read.elements[0];
    EXPECT_EQ(data.item, -2) << c.creator;
    EXPECT_EQ(data.variant, 1);
    EXPECT_EQ(FormElementBand(data), 1u);
    EXPECT_EQ(data.font, FindFontNameIndex("Times", false));
    EXPECT_EQ(data.fontSize, 11);
    EXPECT_EQ(data.fontStyle, c.recordSize == 26 ? 2 : 0);
    EXPECT_EQ(data.borderWidth, 1);
    EXPECT_EQ(data.fillColour, kWhite);
    EXPECT_EQ(data.textColour, 0u);
    EXPECT_EQ(read.elements[1].fillColour, kWhite) << "an old rectangle is not filled";
    EXPECT_EQ(read.form.bottom, 3500);
  }
}

TEST_F(FormFileTest, OldBitmapsBecomePackedDibs) {
  // A 10 x 2 monochrome bitmap with 2 bytes a row, rows top first.
  std::vector<std::uint8_t> old;
  for (const std::int32_t v : {0, 10, 2, 2}) Put16(&old, v);
  old.push_back(1);
  old.push_back(1);
  old.resize(16, 0);
  old.insert(old.end(), {0xF0, 0x00, 0x0F, 0xC0});
  const std::vector<std::uint8_t> dib = OldBitmapToPackedDib(old);
  ASSERT_EQ(dib.size(), 40u + 8 + 8);
  std::int32_t width, height;
  std::memcpy(&width, dib.data() + 4, 4);
  std::memcpy(&height, dib.data() + 8, 4);
  EXPECT_EQ(width, 10);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(dib[48], 0x0F);  // the bottom row first
  EXPECT_EQ(dib[52], 0xF0);
  struct Bad {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  };
  const Bad bads[] = {{"rows past the block", 4, 9}, {"row shorter than the width", 6, 1}, {"no planes", 8, 0},
                      {"four bits a pixel", 9, 4}, {"zero width", 2, 0}};
  for (const Bad& b : bads) {
    std::vector<std::uint8_t> damaged = old;
    damaged[b.at] = b.value;
    EXPECT_TRUE(OldBitmapToPackedDib(damaged).empty()) << b.what;
  }
}

TEST_F(FormFileTest, OldPictureFittedToItsProportions) {
  FormLayout layout;
  FormElement picture = Element(kFormElementPicture, {1000, 1000, 3000, 3000}, 0);
  for (const std::int32_t v : {0, 10, 2, 2}) Put16(&picture.picture, v);
  picture.picture.push_back(1);
  picture.picture.push_back(1);
  picture.picture.resize(20, 0);
  layout.elements = {picture};
  FormFileHeader header;
  header.major = 1;
  header.minor = 50;
  UpgradeFormLayout(0, header, &layout);
  EXPECT_EQ(layout.elements[0].rect.left, 1000);
  EXPECT_EQ(layout.elements[0].rect.top, 1000);
  EXPECT_EQ(layout.elements[0].rect.right, 3000);
  EXPECT_EQ(layout.elements[0].rect.bottom, 1400);
  EXPECT_EQ(layout.elements[0].picture.size(), 40u + 8 + 8);
}

TEST_F(FormFileTest, FieldNumbersMovedBeforeTwelve) {
  struct Case {
    std::int32_t formType, major, item, expected;
  };
  const Case cases[] = {{15, 11, 20, 762}, {15, 11, 39, 764}, {15, 12, 20, 20},
                        {29, 11, 12, 768}, {16, 11, 20, 20},  {29, 11, 11, 11}};
  for (const Case& c : cases) {
    FormLayout layout;
    layout.elements = {Element(kFormElementText, {0, 0, 1, 1}, c.item)};
    FormFileHeader header;
    header.major = c.major;
    UpgradeFormLayout(c.formType, header, &layout);
    EXPECT_EQ(layout.elements[0].item, c.expected) << c.formType << " " << c.item;
  }
}

// An older file in the forms folder is asked about, read, upgraded and
// saved back as a current file; declining leaves it alone.
TEST_F(FormFileTest, OlderFileUpgradedOnLoad) {
  TempFolder data;
  ScopedEnv env("XDG_DATA_HOME", data.Path().c_str());
  const std::string folder = GetFormsFolder(true, false);
  ASSERT_FALSE(folder.empty());
  FormLayout layout;
  layout.elements = {Element(kFormElementLine, {0, 0, 100, 0}, 0)};
  std::vector<std::uint8_t> bytes = EncodeFormFile(2, &layout, "Old");
  const std::vector<std::uint8_t> head = HeaderBytes(2, 12, 0, "ZRFE");
  std::copy(head.begin(), head.begin() + kFormFileHeaderSize, bytes.begin());
  const std::string native = data.Path() + "/zorv/Forms/old.frm";
  std::ofstream(native, std::ios::binary).write(reinterpret_cast<char*>(bytes.data()), bytes.size());

  answer_ = 2;
  FormLayout read;
  EXPECT_FALSE(FormFile_Load(2, &read, "old"));
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_NE(questions_[0].find("another program"), std::string::npos);

  answer_ = 1;
  questions_.clear();
  EXPECT_TRUE(FormFile_Load(2, &read, "old.txt")) << (questions_.empty() ? "" : questions_[0]);
  EXPECT_EQ(read.elements.size(), 1u);
  FormFileHeader header;
  ASSERT_TRUE(ReadFormFileHeader(JoinPath(folder.c_str(), "old.frm").c_str(), 2, true, &header, false));
  EXPECT_EQ(header.creator, "ZRVP");
  EXPECT_EQ(header.Version(), kFormFileVersion);
  EXPECT_EQ(header.formName, "Plain invoice");
  questions_.clear();
  EXPECT_TRUE(FormFile_Load(2, &read, "old"));
  EXPECT_TRUE(questions_.empty());
}

TEST_F(FormFileTest, FailedSaveKeepsTheOldFile) {
  TempFolder data;
  FormLayout layout;
  layout.elements = {Element(kFormElementLine, {0, 0, 100, 0}, 0)};
  EXPECT_FALSE(FormFile_Save(0, &layout, data.Program("missing/none.frm"), "x"));
  const std::string path = data.Program("kept.frm");
  ASSERT_TRUE(FormFile_Save(0, &layout, path, "first"));
  EXPECT_FALSE(FormFile_Save(26, &layout, path, "second"));
  FormFileHeader header;
  ASSERT_TRUE(ReadFormFileHeader(path, 0, true, &header, false));
  EXPECT_EQ(header.formName, "first");
  EXPECT_EQ(std::filesystem::file_size(data.Native("kept.frm")), 530u + 46 + 4 + 2);
}

}  // namespace
