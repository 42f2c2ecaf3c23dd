// The screen report's row file: a private file of values that is removed
// with the store, body blocks of 50 rows (the 51st row starts block 1), the
// cache's slot count by visible rows, and a step back of one block loading
// that block into the slot outside the cached window.
#include "reports/preview/preview_rows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/failure.h"
#include "sys/paths.h"

namespace {

// Writes one row per text: the text in cell 3 of line 1.
void WriteRows(int first, int count) {
  ReportLineBuffer buffer{kSinkPreview};
  ResetLineBuffer(&buffer);
  for (int i = first; i < first + count; ++i) {
    SetPreviewCell(("row " + std::to_string(i)).c_str(), &buffer, 1, 2, 3);
    RowFile_WriteLines(buffer, true);
    ResetLineBuffer(&buffer);
  }
}

std::string NativeOf(const std::string& path) {
  std::string native = path;
  for (char& c : native) c = c == '\\' ? '/' : c;
  return native;
}

class PreviewRowFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramFailureFlag = 0;
    PreviewRows_Free();
  }
  void TearDown() override {
    PreviewRows_Free();
    ProgramFailureFlag = 0;
  }
  // The text of body row n, loading its block when needed.
  static std::string BodyText(int n) {
    const PreviewRow* row = PreviewRows_BodyRow(n);
    if (row == nullptr) return "(not cached)";
    return row->cells.empty() ? "" : row->cells[0].text;
  }
};

TEST_F(PreviewRowFile, PrivateFileOfValuesRemovedWithTheStore) {
  WriteRows(0, 2);
  RowFile_StartBody();
  WriteRows(2, 3);
  ASSERT_TRUE(PreviewRows.open);
  const std::string path = NativeOf(sys::NativePath(PreviewRows.path.c_str()));
  struct stat file {};
  struct stat folder {};
  ASSERT_EQ(stat(path.c_str(), &file), 0) << path;
  ASSERT_EQ(stat(path.substr(0, path.rfind('/')).c_str(), &folder), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data(), 4);
  EXPECT_EQ(count, 5);
  // Each row: a count of 1, a 16-byte header with zero words, "row n".
  std::size_t at = 4;
  for (int i = 0; i < 5; ++i) {
    std::int32_t cells = 0;
    std::memcpy(&cells, bytes.data() + at, 4);
    ASSERT_EQ(cells, 1);
    const char* header = bytes.data() + at + 4;
    std::int16_t number, indent, length, link;
    std::int32_t zero1, zero2;
    std::memcpy(&number, header, 2);
    std::memcpy(&indent, header + 2, 2);
    std::memcpy(&length, header + 4, 2);
    std::memcpy(&zero1, header + 6, 4);
    std::memcpy(&link, header + 10, 2);
    std::memcpy(&zero2, header + 12, 4);
    EXPECT_EQ(number, 4);
    EXPECT_EQ(indent, 2);
    EXPECT_EQ(zero1, 0);
    EXPECT_EQ(link, 0);
    EXPECT_EQ(zero2, 0);
    EXPECT_EQ(bytes.substr(at + 20, static_cast<std::size_t>(length)), "row " + std::to_string(i));
    at += 20 + static_cast<std::size_t>(length);
  }
  EXPECT_EQ(at, bytes.size());
  ASSERT_TRUE(RowFile_LoadPageHeader());
  ASSERT_EQ(PreviewRows.pageHeaderRows.size(), 2u);
  EXPECT_EQ(PreviewRows.pageHeaderRows[1].cells[0].text, "row 1");
  PreviewRows_Free();
  EXPECT_NE(stat(path.c_str(), &file), 0);
  EXPECT_NE(stat(path.substr(0, path.rfind('/')).c_str(), &folder), 0);
}

TEST_F(PreviewRowFile, LinkDataComesBackApartFromTheText) {
  ReportLineBuffer buffer{kSinkPreview};
  ResetLineBuffer(&buffer);
  SetPreviewCell("Cash", &buffer, 1, 0, 0);
  SetPreviewCell("125.00", &buffer, 1, 0, 1);
  buffer.cells[1].hasLink = true;
  buffer.cells[1].link = {2, 44, 1001, 7};
  RowFile_WriteLines(buffer, false);
  RowFile_StartBody();
  ASSERT_TRUE(RowFile_LoadPageHeader());
  ASSERT_EQ(PreviewRows.pageHeaderRows.size(), 1u);
  const std::vector<PreviewCell>& cells = PreviewRows.pageHeaderRows[0].cells;
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_FALSE(cells[0].hasLink);
  EXPECT_EQ(cells[1].text, "125.00");
  EXPECT_TRUE(cells[1].hasLink);
  EXPECT_EQ(cells[1].link, (PreviewLinkData{2, 44, 1001, 7}));
}

TEST_F(PreviewRowFile, BlocksOfFiftyRows) {
  struct Case {
    int bodyRows, blocks;
  } cases[] = {{1, 1}, {50, 1}, {51, 2}, {100, 2}, {101, 3}};
  for (const Case& c : cases) {
    PreviewRows_Free();
    WriteRows(0, 1);
    RowFile_StartBody();
    WriteRows(1, c.bodyRows);
    ASSERT_TRUE(RowFile_LoadPageHeader());
    EXPECT_EQ(static_cast<int>(PreviewRows.blockIndex.size()), c.blocks) << c.bodyRows;
    PreviewRows_ShowRows(0, 200);
    EXPECT_EQ(BodyText(0), "row 1") << c.bodyRows;
    EXPECT_EQ(BodyText(c.bodyRows - 1), "row " + std::to_string(c.bodyRows)) << c.bodyRows;
    EXPECT_EQ(BodyText(c.bodyRows), "(not cached)") << c.bodyRows;
    if (c.bodyRows > 50) {
      EXPECT_EQ(BodyText(50), "row 51") << "block 1 starts at the 51st body row";
    }
  }
}

TEST_F(PreviewRowFile, CacheSlotsByVisibleRows) {
  WriteRows(0, 1);
  RowFile_StartBody();
  WriteRows(1, 20);
  ASSERT_TRUE(RowFile_LoadPageHeader());
  struct Case {
    int visible, slots;
  } cases[] = {{0, 2}, {10, 2}, {49, 2}, {50, 3}, {120, 4}, {399, 9}, {400, 10}, {500, 10}};
  for (const Case& c : cases) {
    PreviewRows_ShowRows(0, c.visible);
    EXPECT_EQ(PreviewRows.cacheSlotCount, c.slots) << c.visible;
  }
}

TEST_F(PreviewRowFile, ScrollingBackOneBlockLoadsOnlyThatBlock) {
  WriteRows(0, 1);
  RowFile_StartBody();
  WriteRows(1, 500);
  ASSERT_TRUE(RowFile_LoadPageHeader());
  PreviewRows_ShowRows(250, 20);  // blocks 5 and 6 cached (2 slots)
  EXPECT_EQ(BodyText(250), "row 251");
  EXPECT_EQ(BodyText(200), "(not cached)");
  PreviewRows_ShowRows(240, 20);  // back into block 4
  EXPECT_EQ(PreviewRows.firstCachedBlock, 4);
  EXPECT_EQ(BodyText(240), "row 241");
  EXPECT_EQ(BodyText(250), "row 251") << "block 5 stays in its slot";
  EXPECT_EQ(BodyText(300), "(not cached)") << "block 6 gave its slot to block 4";
}

}  // namespace
