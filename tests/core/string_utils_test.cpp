/*
 * Checks the string helpers with tables of inputs and exact results: number formatting and
 * parsing, padding and cutting, searching, comparing and character sets. Many helpers change the
 * string passed by reference; others return a new string, a number or an index. Several tests
 * carry one string through a row of calls, so an expectation can depend on the calls before it.
 * Cutting and deleting follow the active code page, which CodePageScope switches for one test and
 * sets back to 1252.
 */
#include "core/string_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "sys/codepage.h"

using sys::CString;

namespace {

// Takes the length from the string, so a stray zero byte inside would make a comparison fail
// instead of ending it early.
std::string Text(const CString& s) { return std::string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// Runs a test body under a double-byte code page and puts 1252 back.
class CodePageScope {
 public:
  explicit CodePageScope(win::UINT codePage) { sys::SetACP(codePage); }
  ~CodePageScope() { sys::SetACP(1252); }
};

TEST(StringUtils, NumbersToText) {
  CString s;
  // The low 16 bits are read as signed here and as unsigned below, so 0xFFFF gives -1 and 65535.
  FormatShort(s, 0xFFFF);
  EXPECT_EQ(Text(s), "-1");
  FormatUShort(s, 0xFFFF);
  EXPECT_EQ(Text(s), "65535");
  FormatULong(s, 0xFFFFFFFFu);
  EXPECT_EQ(Text(s), "4294967295");
  EXPECT_EQ(Text(LongToString(-2147483647 - 1)), "-2147483648");
  // The last argument keeps trailing zeros: ten decimals of 2.5 give 2.5 or 2.5000000000.
  FormatDouble(s, 2.5, 10, false);
  EXPECT_EQ(Text(s), "2.5");
  FormatDouble(s, 2.5, 10, true);
  EXPECT_EQ(Text(s), "2.5000000000");
  SetDouble(s, 3.0);
  EXPECT_EQ(Text(s), "3");
  EXPECT_EQ(Text(NewStringFromDoublePrec(1.23456, 2)), "1.23");
}

TEST(StringUtils, TextToNumbers) {
  EXPECT_DOUBLE_EQ(ParseDouble("12.345", 2), 12.35);
  EXPECT_DOUBLE_EQ(ParseDouble("12.345", -1), 12.345);
  EXPECT_DOUBLE_EQ(ParseLong("7.6"), 8.0);
  EXPECT_TRUE(IsAllDigits(""));
  EXPECT_FALSE(IsAllDigits("12a"));
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  // Texts compare by value, so 007 equals 7. A text with a non-digit gives -2, and an empty one on
  // either side gives 0.
  const Case cases[] = {{"10", "9", 1}, {"9", "10", -1}, {"007", "7", 0}, {"1a", "9", -2}, {"", "9", 0}, {"9", "", 0}};
  for (const auto& c : cases) EXPECT_EQ(CompareNumericTexts(c.a, c.b), c.result) << c.a << " / " << c.b;
  // While a failure is pending the comparison answers 0, though 10 against 9 gave 1 above.
  ProgramFailureFlag = 1;
  EXPECT_EQ(CompareNumericTexts("10", "9"), 0);
  ProgramFailureFlag = 0;
}

TEST(StringUtils, WidthOperations) {
  struct Case {
    const char* text;
    void (*pad)(CString&, std::int32_t);
    std::int32_t width;
    const char* result;
  };
  const Case cases[] = {
      {"7", PadLeftZeros, 3, "007"},    {"12345", PadLeftZeros, 3, "123"}, {"7", PadRightZeros, 3, "700"},
      {"ab", PadLeftSpaces, 4, "  ab"}, {"ab", PadRightSpaces, 4, "ab  "}, {"ab", PadRightSpaces, 0, ""},
  };
  // Each function sets the exact width, so it also cuts: 12345 at width 3 becomes 123.
  for (const auto& c : cases) {
    CString s(c.text);
    c.pad(s, c.width);
    EXPECT_EQ(Text(s), c.result) << c.text << " " << c.width;
  }
  struct TrimCase {
    const char* text;
    const char* result;
  };
  for (const auto& c : {TrimCase{"12.500", "12.5"}, TrimCase{"12.000", "12"}, TrimCase{"1200", "1200"}}) {
    CString s(c.text);
    TrimTrailingZeros(s);
    EXPECT_EQ(Text(s), c.result);
  }
  CString s("3");
  PadDecimals(s, 2);
  EXPECT_EQ(Text(s), "3.00");
  s = "3.1";
  PadDecimals(s, 2);
  EXPECT_EQ(Text(s), "3.10");
  s = "abcdef";
  // False keeps the end of the text, true its beginning.
  TruncateString(s, 2, false);
  EXPECT_EQ(Text(s), "ef");
  s = "abc";
  // A count of -1 fills the present length; 0 leaves the string as it is.
  FillWithChar(s, '*', -1);
  EXPECT_EQ(Text(s), "***");
  FillWithChar(s, '-', 0);
  EXPECT_EQ(Text(s), "***");
  s = " \t a b \r\n";
  // False strips blanks alone, so the tab stops it; true strips tabs and line ends too.
  TrimString(s, false);
  EXPECT_EQ(Text(s), "\t a b \r\n");
  TrimString(s, true);
  EXPECT_EQ(Text(s), "a b");
  char buffer[16] = "  padded  ";
  TrimText(buffer);
  EXPECT_STREQ(buffer, "padded");
}

TEST(StringUtils, DoubleByteCharactersAreNeverSplit) {
  CodePageScope scope(936);
  // "a", one double-byte character, "b".
  const char text[] = "a\xB0\xA1" "b";
  EXPECT_TRUE(IsLeadByteAt(text, 1));
  EXPECT_TRUE(IsTrailByteAt(text, 2));
  EXPECT_FALSE(IsLeadByteAt(text, 2));
  CString s(text);
  EXPECT_EQ(NextCharIndex(s, 1), 3);
  EXPECT_EQ(GetCharAtMB(s, 2), 'b');
  CString cut(text);
  // Two bytes from the left would end on the lead byte, so the whole character goes and "a" alone
  // is left.
  TruncateString(cut, 2, true);
  EXPECT_EQ(Text(cut), "a");
  cut = text;
  TruncateString(cut, 2, false);
  EXPECT_EQ(Text(cut), "b");
  CString removed(text);
  DeleteChars(removed, 1, 1);  // starts on the character, ends on its lead byte
  EXPECT_EQ(Text(removed), "ab");
  removed = text;
  DeleteChars(removed, 2, 1);  // starts on the trail byte: the lead becomes a blank
  EXPECT_EQ(Text(removed), "a b");
  CString inserted(text);
  // Position 2 is the trail byte, so the dash goes in behind the character; the result is the new
  // length.
  EXPECT_EQ(InsertString(inserted, "-", 2, -1), 5);
  EXPECT_EQ(Text(inserted), "a\xB0\xA1-b");
  CString digits("1\xB0\xB1" "2x");
  KeepDigitsOnly(digits);
  EXPECT_EQ(Text(digits), "12");
}

TEST(StringUtils, SingleByteCodePageHasNoLeadBytes) {
  CString s("a\xB0\xA1" "b");
  EXPECT_FALSE(IsLeadByteAt(s, 1));
  TruncateString(s, 2, true);
  EXPECT_EQ(Text(s), "a\xB0");
}

TEST(StringUtils, Characters) {
  CString s("abc");
  EXPECT_EQ(GetCharAt(s, 3), '\0');
  EXPECT_EQ(GetCharAt(s, -1), '\0');
  // Writing at the length appends, so abc grows by d; positions 9 and -1 are ignored.
  SetCharAt(s, 3, 'd');
  SetCharAt(s, 9, 'x');
  SetCharAt(s, -1, 'x');
  SetCharAt(s, 0, 'A');
  EXPECT_EQ(Text(s), "Abcd");
  SetChar(s, '\0');
  EXPECT_EQ(Text(s), "");
  ToUpper(s, "mixed");
  EXPECT_EQ(Text(s), "MIXED");
  s = "abcdef";
  DeleteChars(s, 4, 10);
  EXPECT_EQ(Text(s), "abcd");
  DeleteChars(s, 4, 1);
  EXPECT_EQ(Text(s), "abcd");
  // The last argument limits the length: abXYZcd is cut to 5 characters.
  EXPECT_EQ(InsertString(s, "XYZ", 2, 5), 5);
  EXPECT_EQ(Text(s), "abXYZ");
  s = "A-1 b_2!";
  KeepLettersAndDigits(s);
  EXPECT_EQ(Text(s), "A1b2");
  s = "&Save && E&xit";
  RemoveMnemonics(s);
  EXPECT_EQ(Text(s), "Save & Exit");
  AssignBounded(s, "abcdef", 4);
  EXPECT_EQ(Text(s), "abc");
  AssignBounded(s, "ab", 10);
  EXPECT_EQ(Text(s), "ab");
  const unsigned char counted[] = {3, 'x', 'y', 'z', 'w'};
  AssignCounted(s, counted);
  EXPECT_EQ(Text(s), "xyz");
}

TEST(StringUtils, SearchAndReplace) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    bool all;
    bool found;
    const char* result;
  };
  // A search goes on behind the replacement, so aaa with a replaced by aa ends at six characters.
  // An empty search text matches nothing, and replacing b by b still counts as found.
  const Case cases[] = {
      {"aaa", "a", "aa", true, true, "aaaaaa"},   {"a-b-c", "-", "+", false, true, "a+b-c"},
      {"a-b-c", "-", "", true, true, "abc"},      {"abc", "x", "y", true, false, "abc"},
      {"abc", "", "y", true, false, "abc"},       {"abc", "", "y", false, false, "abc"},
      {"abc", "b", "b", true, true, "abc"},       {"abc", "z", "z", false, false, "abc"},
      {"^0 and ^0", "^0", "x", true, true, "x and x"},
  };
  for (const auto& c : cases) {
    CString s(c.text);
    bool found = c.all ? ReplaceAll(s, c.find, c.replacement) : ReplaceFirst(s, c.find, c.replacement);
    EXPECT_EQ(found, c.found) << c.text << " " << c.find;
    EXPECT_EQ(Text(s), c.result) << c.text << " " << c.find;
  }
  CString s("a.b.c");
  EXPECT_TRUE(ReplaceFirst(s, '.', '/'));
  EXPECT_TRUE(RemoveFirst(s, '.'));
  EXPECT_EQ(Text(s), "a/bc");
  EXPECT_EQ(ReverseFindText("abcabc", "bc"), 4);
  EXPECT_EQ(ReverseFindText("abc", "x"), -1);
  EXPECT_EQ(CountOccurrences("aaaa", "aa"), 2);
  EXPECT_EQ(CountOccurrences("", "a"), 0);
  EXPECT_EQ(CountOccurrences("a", ""), 0);
  EXPECT_EQ(Text(OverwriteAt("ab", 4, "xy")), "ab  xy");
  EXPECT_EQ(Text(OverwriteAt("abcdef", 1, "XY")), "aXYdef");
  EXPECT_EQ(Text(OverwriteCharAt("abc", 2, 'Z')), "abZ");
  EXPECT_EQ(Text(RemoveBlanks(" a b ")), "ab");
  // A CR LF pair or a lone CR becomes one blank; a lone LF stays.
  EXPECT_EQ(Text(LineBreaksToSpaces("one\r\ntwo\rthree\nfour")), "one two three\nfour");
}

TEST(StringUtils, ComparingAndSets) {
  EXPECT_TRUE(EqualStrings("Abc", "aBC", false));
  EXPECT_FALSE(EqualStrings("Abc", "aBC", true));
  EXPECT_TRUE(StringsDiffer("a", "b"));
  EXPECT_TRUE(EqualsChar("x", 'x'));
  EXPECT_TRUE(CharDiffers("xy", 'x'));
  EXPECT_GT(CompareBytes("\x90", "\x10", 1), 0);  // unsigned bytes
  EXPECT_EQ(CompareBytes("abc", "abd", 2), 0);
  const char field[6] = {'a', 'b', 0, 0, 0, 0};
  EXPECT_EQ(CompareTextPrefix("ab", field, 6), 0);
  EXPECT_EQ(CompareTextPrefix("abcdefgh", "abcde", 6), 0);  // cut to 5 and terminated
  EXPECT_NE(CompareTextPrefix("abc", field, 6), 0);
  std::uint8_t set[32] = {};
  AddCharToSet(set, 'A');
  AddStringToSet(set, "\xff");
  // 'A' is 65, which is bit 1 of byte 8; 0xff is bit 7 of byte 31.
  EXPECT_EQ(set['A' / 8], 1 << ('A' % 8));
  EXPECT_EQ(set[31], 0x80);
}

}  // namespace
