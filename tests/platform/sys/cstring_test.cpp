// The program's string type and the Windows-1252 / UTF-8 boundary.
#include "sys/cstring.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sys/codepage.h"

namespace {

using sys::CString;

TEST(CString, PartsAndSearch) {
  CString s("Hello, World");
  EXPECT_EQ(12, s.GetLength());
  EXPECT_EQ(CString("Hello"), s.Left(5));
  EXPECT_EQ(CString("World"), s.Right(5));
  EXPECT_EQ(CString("lo, W"), s.Mid(3, 5));
  EXPECT_EQ(CString("World"), s.Mid(7));
  // Out-of-range positions clamp instead of failing.
  EXPECT_EQ(CString(""), s.Mid(50));
  EXPECT_EQ(s, s.Left(100));
  EXPECT_EQ(CString(""), s.Left(-3));
  EXPECT_EQ(4, s.Find('o'));
  // The search includes the start position, and the result still counts from the beginning of the
  // string, not from 5.
  EXPECT_EQ(8, s.Find('o', 5));
  EXPECT_EQ(-1, s.Find('z'));
  EXPECT_EQ(7, s.Find("World"));
  // "World" begins at 7, so a search from 8 misses it even though most of its letters follow.
  EXPECT_EQ(-1, s.Find("World", 8));
  EXPECT_EQ(8, s.ReverseFind('o'));
  EXPECT_EQ(5, s.FindOneOf(",!"));
  EXPECT_EQ('H', s[0]);
  EXPECT_EQ('\0', s.GetAt(99));
}

TEST(CString, EditingCalls) {
  CString s("a-b-c");
  // Returns the number of replacements. The inserted text is not searched again, or the new dashes
  // would be replaced without end.
  EXPECT_EQ(2, s.Replace("-", "--"));
  EXPECT_EQ(CString("a--b--c"), s);
  // Counts characters removed, here the four dashes left by the replacement above.
  EXPECT_EQ(4, s.Remove('-'));
  EXPECT_EQ(CString("abc"), s);
  s.Insert(1, "XY");
  EXPECT_EQ(CString("aXYbc"), s);
  s.Delete(1, 2);
  EXPECT_EQ(CString("abc"), s);
  // An empty search text matches nothing, so the string stays as it is.
  EXPECT_EQ(0, s.Replace("", "x"));
  CString t(" \t padded \r\n");
  t.Trim();
  EXPECT_EQ(CString("padded"), t);
  CString u("xxvalxx");
  // TrimLeft hands back the string itself, so the chained TrimRight changes u too. One takes a
  // character, the other a set given as text.
  u.TrimLeft('x').TrimRight("x");
  EXPECT_EQ(CString("val"), u);
  CString blank("   ");
  blank.TrimRight();
  EXPECT_TRUE(blank.IsEmpty());
}

TEST(CString, FormatAndBuffer) {
  CString s;
  s.Format("%s has %d items at %.2f", "Cart", 3, 1.5);
  EXPECT_EQ(CString("Cart has 3 items at 1.50"), s);
  s.AppendFormat(" (%05ld)", 42L);
  EXPECT_EQ(CString("Cart has 3 items at 1.50 (00042)"), s);
  CString long_text;
  // Pads to 300 characters, so the result must be sized to fit and not cut at a short fixed
  // buffer.
  long_text.Format("%300s", "x");
  EXPECT_EQ(300, long_text.GetLength());

  CString b("abc");
  // Asks for room for 10 characters, with the terminator on top, which is why snprintf may write
  // 11 bytes. The old contents are kept.
  char* buffer = b.GetBuffer(10);
  EXPECT_STREQ("abc", buffer);
  std::snprintf(buffer, 11, "0123456789");
  // With no length given, the new length is found from the terminator, so the buffer must hold
  // one.
  b.ReleaseBuffer();
  EXPECT_EQ(CString("0123456789"), b);
  b.GetBuffer(20);
  // An explicit length cuts the text there, whatever follows in the buffer.
  b.ReleaseBuffer(4);
  EXPECT_EQ(CString("0123"), b);
}

TEST(CString, CaseAndComparisonFollowWindows1252) {
  CString s("\xE9t\xE9 \x9A ab\xFF");  // été š abÿ
  // The case pairs lie at different distances: 0xE9 and 0xC9 are 0x20 apart, 0x9A and 0x8A 0x10,
  // 0xFF and 0x9F 0x60. Flipping the ASCII case bit would get the last two wrong.
  s.MakeUpper();
  EXPECT_EQ(CString("\xC9T\xC9 \x8A AB\x9F"), s);
  s.MakeLower();
  EXPECT_EQ(CString("\xE9t\xE9 \x9A ab\xFF"), s);
  EXPECT_EQ(0, CString("\xC9T\xC9").CompareNoCase("\xE9t\xE9"));
  // Bytes compare unsigned: 0xE9 sorts after 'z'.
  EXPECT_GT(CString("\xE9").Compare("z"), 0);
  EXPECT_LT(CString("abc"), CString("abd"));
  EXPECT_TRUE(CString("abc") == "abc");
  EXPECT_EQ(CString("ab12"), CString("ab") + "1" + '2');
  EXPECT_EQ(CString("cba"), CString("abc").MakeReverse());
  EXPECT_EQ(CString("xxx"), CString('x', 3));
}

struct CodePageCase {
  const char* ansi;
  const char* utf8;
};

TEST(CodePage, AnsiAndUtf8RoundTrip) {
  const CodePageCase cases[] = {
      {"plain", "plain"},
      {"\x80", "\xE2\x82\xAC"},            // euro sign
      {"\xAE", "\xC2\xAE"},                // registered sign
      {"\xE9", "\xC3\xA9"},                // e acute
      {"\x9F", "\xC5\xB8"},                // Y diaeresis
      {"\x81", "\xC2\x81"},                // undefined byte keeps its value
      {"a\x93q\x94", "a\xE2\x80\x9Cq\xE2\x80\x9D"},  // curly quotes
  };
  for (const CodePageCase& c : cases) {
    // Each pair is checked both ways, so the table can hold only text that survives the round
    // trip.
    EXPECT_EQ(c.utf8, sys::Utf8FromAnsi(c.ansi)) << c.ansi;
    EXPECT_EQ(c.ansi, sys::AnsiFromUtf8(c.utf8)) << c.utf8;
  }
}

TEST(CodePage, InvalidUtf8IsTakenAsAnsiAndUnmappableBecomesQuestionMark) {
  const CodePageCase cases[] = {
      {"caf\xE9", "caf\xE9"},              // a lone high byte: not UTF-8
      {"\xC3", "\xC3"},                    // truncated sequence
      {"\xC0\xAF", "\xC0\xAF"},            // overlong form
      {"\xED\xA0\x80", "\xED\xA0\x80"},    // surrogate
      {"?", "\xE4\xB8\xAD"},               // CJK ideograph
      {"a?b", "a\xF0\x9F\x98\x80" "b"},    // emoji beyond the BMP
  };
  // One direction only, since a question mark can't be turned back. The four-byte emoji gives a
  // single mark: one per character, not per byte.
  for (const CodePageCase& c : cases) EXPECT_EQ(c.ansi, sys::AnsiFromUtf8(c.utf8)) << c.utf8;
  // The length is passed in, so a sequence cut off by it is invalid whatever byte comes next.
  EXPECT_FALSE(sys::IsValidUtf8("\xC3", 1));
  EXPECT_TRUE(sys::IsValidUtf8("\xC3\xA9", 2));
}

TEST(CodePage, ExactConversionRefusesWhatHasNoWindows1252Form) {
  struct Case {
    const char* utf8;
    bool converts;
    const char* ansi;
  } cases[] = {
      {"caf\xC3\xA9 \xE2\x82\xAC", true, "caf\xE9 \x80"},
      {"\xE4\xB8\xAD", false, ""},   // CJK ideograph
      {"caf\xE9", false, ""},          // not UTF-8
      {"\xC3", false, ""},             // truncated sequence
  };
  for (const Case& c : cases) {
    std::string ansi;
    // Unlike AnsiFromUtf8, which substitutes a question mark or keeps the bytes, this conversion
    // reports failure.
    EXPECT_EQ(sys::ExactAnsiFromUtf8(c.utf8, std::strlen(c.utf8), &ansi), c.converts) << c.utf8;
    // On refusal the output's contents are left unchecked, so callers shouldn't depend on them.
    if (c.converts) {
      EXPECT_EQ(ansi, c.ansi);
    }
  }
  EXPECT_TRUE(sys::IsDefinedAnsiByte(0x80));
  // 0x81 has no character in Windows-1252, although the conversions above carry it through
  // unchanged.
  EXPECT_FALSE(sys::IsDefinedAnsiByte(0x81));
  EXPECT_TRUE(sys::IsDefinedAnsiByte('A'));
}

}  // namespace
