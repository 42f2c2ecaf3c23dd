/*
 * Exercises bounded copying, substring, bit, rectangle and window-text helpers at their limits.
 * Sizes passed to the copy helpers include the terminator. Some tests change shared state, the
 * code page and the cached company field, and put it back before they end.
 */
#include "core/small_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sys/codepage.h"
#include "win/window.h"

namespace {

TEST(SmallUtils, BoundedCopiesAlwaysTerminate) {
  struct Case {
    const char* source;
    std::int32_t size;
    const char* result;
  };
  const Case cases[] = {{"", 10, ""}, {"abcdefghijklmnopqrst", 10, "abcdefghi"}, {"abc", 1, ""}, {"abc", 4, "abc"}};
  for (const auto& c : cases) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    CopyStringBounded(c.source, buffer, c.size);
    EXPECT_STREQ(buffer, c.result) << c.source << " " << c.size;
  }
  char untouched[4] = "xyz";
  // A size of 0 leaves no room even for a terminator, so nothing is written.
  CopyStringBounded("abc", untouched, 0);
  EXPECT_STREQ(untouched, "xyz");
  char joined[6];
  ConcatToBuffer("abc", "defgh", joined, 6);
  EXPECT_STREQ(joined, "abcde");
  sys::SetACP(950);
  // abc, d and the two-byte character need 6 bytes plus a terminator, so the whole character is
  // left out and joined holds abcd.
  ConcatToBuffer("abc", "d\xA4\x40", joined, 6);  // the double-byte character would be split
  sys::SetACP(1252);
  EXPECT_STREQ(joined, "abcd");
}

TEST(SmallUtils, SafeStringParts) {
  sys::CString s("abcdef");
  EXPECT_EQ(std::string(CStringLeftSafe(s, 10)), "abcdef");
  EXPECT_EQ(std::string(CStringRightSafe(s, 2)), "ef");
  EXPECT_EQ(std::string(CStringMidSafe(s, 6, 2)), "");
  EXPECT_EQ(std::string(CStringMidSafe(s, 1, 2)), "bc");
  EXPECT_EQ(std::string(CStringMidFrom(s, 4)), "ef");
  EXPECT_EQ(CStringReverseFind(s, 'z'), -1);
  EXPECT_EQ(std::string(TakeLeftChars(s, 0)), "");
  // TakeLeftChars removes what it returns, so the order of these calls matters: abcdef becomes
  // cdef, then empty.
  EXPECT_EQ(std::string(TakeLeftChars(s, 2)), "ab");
  EXPECT_EQ(std::string(s), "cdef");
  EXPECT_EQ(std::string(TakeLeftChars(s, 9)), "cdef");
  EXPECT_TRUE(CStringIsEmpty(s));
  EXPECT_TRUE(StringsEqual("Name", "nAME", false));
  EXPECT_FALSE(StringsEqual("Name", "nAME", true));
}

TEST(SmallUtils, BitsAndSmallTests) {
  std::uint8_t bytes[2] = {};
  // Bit 9 is bit 1 of byte 1, hence the value 0x02.
  SetBit(bytes, 9);
  EXPECT_EQ(bytes[1], 0x02);
  EXPECT_TRUE(TestBit(bytes, 9));
  EXPECT_FALSE(TestBit(bytes, 8));
  EXPECT_TRUE(IsCurrencyControlId(16384));
  EXPECT_TRUE(IsCurrencyControlId(16402));
  EXPECT_FALSE(IsCurrencyControlId(16403));
  // The left and top edges belong to the rectangle, the right edge does not.
  win::RECT rect{0, 0, 10, 5};
  EXPECT_TRUE(PointInRect(0, 0, rect));
  EXPECT_FALSE(PointInRect(10, 2, rect));
  CachedCompanyField148 = 7;
  std::int32_t word = 0;
  // A word of 0 takes the cached value; the 3 below is kept.
  DefaultToCompanyField148(&word);
  EXPECT_EQ(word, 7);
  word = 3;
  DefaultToCompanyField148(&word);
  EXPECT_EQ(word, 3);
  CachedCompanyField148 = 0;
}

TEST(SmallUtils, WindowTextIsBoundedTo255Characters) {
  win::WNDCLASS wc{};
  wc.lpfnWndProc = win::DefWindowProc;
  wc.lpszClassName = "SmallUtilsTestClass";
  win::RegisterClass(&wc);
  std::string title(300, 't');
  win::HWND window = win::CreateWindow("SmallUtilsTestClass", title.c_str(), win::WS_POPUP, 0, 0, 10, 10, nullptr,
                                       nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetWindowTextString(window).GetLength(), 255);
  win::DestroyWindow(window);
  EXPECT_EQ(GetWindowTextString(nullptr).GetLength(), 0);
}

}  // namespace
