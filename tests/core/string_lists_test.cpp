/*
 * Reads numbered string lists from a resource file compiled for each test, and checks lookups,
 * character replacement for Chinese code pages and the filling of ^0 and ^1 markers. The fixture
 * opens the resource file before each test; TearDown resets the character set and the stored
 * parameters, which outlive a test, then closes the file and removes its folder.
 */
#include "core/string_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/resource_files.h"
#include "resource_fixture.h"

namespace {

class StringLists : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = resource_test::NewTempFolder();
    // 255 characters and a terminator fill the 256-byte buffer of ItemsByNumber exactly.
    std::string longItem(255, 'w');
    resource_test::CompileSource(folder_, "file L.rsrc\n'STR#' 40\n\"first\" \"\" \"" + longItem +
                                              "\"\nend\n"
                                              "'STR#' 41\n\"a\\x99b\\x99 \\xAE \\xA5\\xA5 \\xD7\\xA3\\xA2\"\nend\n"
                                              "'STR#' 42\n\"Cannot ^0 the ^1 (^0).\"\nend\n");
    ASSERT_NE(OpenResFile((folder_ + "L.rsrc").c_str()), sys::INVALID_HANDLE_VALUE);
  }
  void TearDown() override {
    SetChineseCharacterSet(1252);
    ParamText("", "", "", "");
    CloseResourceFiles();
    std::filesystem::remove_all(folder_);
  }
  std::string folder_;
};

TEST_F(StringLists, ItemsByNumber) {
  struct Case {
    std::int32_t list, item;
    std::string want;
  } cases[] = {{40, 1, "first"}, {40, 2, ""}, {40, 3, std::string(255, 'w')}, {40, 0, ""},
               {40, -1, ""},     {40, 4, ""}, {39, 1, ""}};
  // Items count from 1. Item 0, a negative item, one past the end and a missing list all give an
  // empty text, and the three ways of reading must agree.
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(GetIndString(c.list, c.item)), c.want) << c.list << " " << c.item;
    sys::CString loaded;
    LoadListString(loaded, c.list, c.item);
    EXPECT_EQ(std::string(loaded), c.want);
    char buffer[256];
    GetIndStringToBuffer(buffer, c.list, c.item);
    EXPECT_EQ(std::string(buffer), c.want);
  }
}

TEST_F(StringLists, ChineseCharacterSets) {
  EXPECT_STREQ(GetIndString(41, 1), "a\x99" "b\x99 \xAE \xA5\xA5 \xD7\xA3\xA2");
  SetChineseCharacterSet(936);
  // Just the first 0x99 becomes (TM); the second stays as it was, and so does the second 0xA5.
  EXPECT_STREQ(GetIndString(41, 1), "a(TM)b\x99 (R) \xA3\xA4\xA5 \xA1\xC1\xA1\xEA\xA1\xE9");
  SetChineseCharacterSet(950);
  EXPECT_STREQ(GetIndString(41, 1), "a(TM)b\x99 (R) \xA2\x44\xA5 \xA1\xD1\xA2\x47\xA2\x46");
  SetChineseCharacterSet(1252);
  EXPECT_FALSE(ChineseCharacterSet());
}

TEST_F(StringLists, Parameters) {
  struct Case {
    const char* text;
    const char* p0;
    const char* p1;
    const char* want;
  } cases[] = {
      {"^0 and ^0", "x", "", "x and x"},
      {"^0", "^1", "y", "y"},
      {"^1^0", "^0", "z", "z^0"},
      {"no markers", "x", "y", "no markers"},
  };
  for (const Case& c : cases) {
    sys::CString text = c.text;
    // Parameters go in one after the other: a ^1 brought in by the first is filled by the second,
    // but a ^0 brought in by the first is not filled again.
    SubstituteParams(text, c.p0, c.p1, "", "");
    EXPECT_STREQ(text, c.want) << c.text;
  }
  EXPECT_STREQ(NewListStringParams("open", "file", "", "", 42, 1), "Cannot open the file (open).");
  EXPECT_STREQ(NewListStringParams2(42, 1, "read", "list", nullptr, nullptr), "Cannot read the list (read).");
  EXPECT_STREQ(NewListStringParams("x", "", "", "", 40, 2), "");
  sys::CString loaded;
  LoadListStringParams(loaded, 42, 1, "a", "b", "", "");
  EXPECT_STREQ(loaded, "Cannot a the b (a).");
  ParamText("zero", nullptr, "two", "three");
  EXPECT_STREQ(GetParamText(0), "zero");
  EXPECT_STREQ(GetParamText(1), "");
  EXPECT_STREQ(GetParamText(3), "three");
}

}  // namespace
