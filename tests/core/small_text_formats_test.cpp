/*
 * Runs small text helpers against tables of inputs and exact results: mask and phone formatting,
 * field extraction, line wrapping, and writes into fixed buffers. The fixture opens the
 * application's resource files and installs an alert responder that counts its calls, so a test
 * can tell whether a formatter reported an error. TearDown removes the responder before it closes
 * the resource files.
 */
#include "core/small_text_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "core/alerts.h"
#include "core/resource_files.h"
#include "core/string_lists.h"

namespace {

class SmallTextFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenApplicationResourceFiles();
    SetAlertResponder([](std::int16_t) -> std::int16_t {
      ++alerts;
      return 1;
    });
    // The counter is static because the lambda captures nothing, so it carries over from test to
    // test until it is cleared here.
    alerts = 0;
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    CloseResourceFiles();
  }
  static inline int alerts = 0;
};

// A # takes the next character of the value, letters included, so AB12 under ##-## gives AB-12; an
// empty mask gives an empty text, not the bare value.
TEST_F(SmallTextFormats, TemplateMask) {
  struct Case {
    const char* value;
    const char* mask;
    const char* want;
  } cases[] = {
      {"0298765432", "(##) ####-####", "(02) 9876-5432"},
      {"02987", "(##) ####-####", "(02) 987-"},        // stops before the last group
      {"02 98 76 54 32 11", "(##) ####-####", "(02) 9876-5432"},  // blanks dropped, extra digits too
      {"", "(##) ####-####", "("},
      {"1234", "", ""},
      {"AB12", "##-##", "AB-12"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(ApplyTemplateMask(c.value, c.mask)), c.want) << c.value;
}

TEST_F(SmallTextFormats, PhoneNumbers) {
  struct Case {
    const char* text;
    std::int32_t code;
    const char* formatted;
  } cases[] = {
      {"02 9876 5432", kPhoneWithAreaCode, "(02) 9876-5432"},
      {"(03)1234-5678", kPhoneWithAreaCode, "(03) 1234-5678"},
      {"07x1234x5678", kPhoneWithAreaCode, "(07) 1234-5678"},
      {"0812345678", kPhoneWithAreaCode, "(08) 1234-5678"},
      {"0412 345 678", kPhoneMobile, "0412 345 678"},
      {"12345", kPhoneWrongLength, ""},
      {"", kPhoneWrongLength, ""},
      {"0512345678", kPhoneWrongPrefix, ""},
      {"1212345678", kPhoneWrongPrefix, ""},
  };
  for (const Case& c : cases) {
    PhoneNumber number(c.text);
    EXPECT_EQ(number.Classify(), c.code) << c.text;
    // Format gets an object of its own, so its result cannot depend on the Classify call before
    // it.
    PhoneNumber again(c.text);
    EXPECT_EQ(std::string(again.Format(false)), c.formatted) << c.text;
    EXPECT_EQ(std::string(again.Text()), c.formatted);  // an invalid number is emptied
  }
  PhoneNumber mobileOff("0412345678");
  mobileOff.mobileAllowed = 0;
  EXPECT_EQ(std::string(mobileOff.Format(false)), "");
  PhoneNumberC card("123");
  card.Format(true);
  EXPECT_EQ(alerts, 1);
  PhoneNumber quiet("123");
  quiet.Format(true);
  EXPECT_EQ(alerts, 1);  // the base class reports nothing
}

TEST_F(SmallTextFormats, NthFields) {
  // Fields count from 1, and two separators in a row enclose an empty field: A,B,,C has an empty
  // third field and C as its fourth. A number out of range gives an empty text.
  struct Case {
    const char* text;
    const char* separator;
    int n;
    const char* want;
  } cases[] = {
      {"A,B,,C", ",", 3, ""}, {"A,B,,C", ",", 4, "C"}, {"A,B,,C", ",", 5, ""}, {"A,B,,C", ",", 1, "A"},
      {"A,B", ",", 0, ""},    {"", ",", 1, ""},        {"one\r\ntwo\r\nthree", "\r\n", 2, "two"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(GetNthField(c.text, c.separator, c.n)), c.want) << c.text << " " << c.n;
  EXPECT_EQ(std::string(GetNthFieldDefault("one\r\ntwo", 2)), "two");
}

TEST_F(SmallTextFormats, WrapperCutsIntoLines) {
  std::string seventy(70, 'x');
  TextWrapper three(3);
  three.Wrap(seventy.c_str(), 30);
  EXPECT_EQ(three.Line(0).GetLength(), 30);
  EXPECT_EQ(three.Line(1).GetLength(), 30);
  EXPECT_EQ(three.Line(2).GetLength(), 10);
  TextWrapper two(2);
  two.Wrap(seventy.c_str(), 30);
  EXPECT_EQ(two.Line(1).GetLength(), 30);
  EXPECT_EQ(two.Line(2), sys::CString());  // past the capacity

  TextWrapper words(3);
  // A line breaks at a blank, which is dropped: "the quick" has 9 characters, and "brown" would
  // make it 15, over the width of 12.
  words.Wrap("the quick brown fox jumps over", 12);
  EXPECT_EQ(std::string(words.FirstLine()), "the quick");
  EXPECT_EQ(std::string(words.NextLine()), "brown fox");
  EXPECT_TRUE(words.HasMoreLines());
  EXPECT_EQ(std::string(words.NextLine()), "jumps over");
  EXPECT_FALSE(words.HasMoreLines());

  TextWrapper lines(3);
  lines.Wrap("first\r\nsecond", 28);
  EXPECT_EQ(std::string(lines.Line(0)), "first");
  EXPECT_EQ(std::string(lines.Line(1)), "second");

  TextWrapper empty(2);
  empty.Wrap("", 30);
  EXPECT_FALSE(empty.HasMoreLines());
  empty.Wrap("abc", 0);  // a width below 2 still ends
  EXPECT_EQ(std::string(empty.Line(0)), "ab");
}

TEST_F(SmallTextFormats, BufferOperations) {
  // Digits are padded on the left to eight or cut to the first eight; a text with another
  // character in it stays as it is.
  struct PadCase {
    const char* in;
    const char* want;
  } pads[] = {{"123", "00000123"}, {"", "00000000"}, {"1234567890", "12345678"}, {"12a", "12a"}};
  for (const PadCase& c : pads) {
    sys::CString s(c.in);
    ZeroPadDigits8(s);
    EXPECT_EQ(std::string(s), c.want) << c.in;
  }
  EXPECT_EQ(FindTextIn("lo", "hello"), 3);
  EXPECT_EQ(FindTextIn("z", "hello"), -1);

  char upper[256];
  std::string longText(300, 'a');
  UpperCaseInto(longText.c_str(), upper);
  EXPECT_EQ(std::string(upper), std::string(255, 'A'));

  char buffer[10] = "abcdef";
  // The full result abXYZWcdef needs 10 characters plus a terminator, so the 10-byte buffer loses
  // the f.
  InsertIntoBuffer("XYZW", buffer, 2, sizeof buffer);
  EXPECT_EQ(std::string(buffer), "abXYZWcde");  // cut to size - 1
  char small[4] = "ab";
  InsertIntoBuffer("Q", small, 99, sizeof small);
  EXPECT_EQ(std::string(small), "abQ");

  const std::uint8_t bytes[] = {0x00, 0x41, 0x7F, 0x80, 0xFF, 0x0A};
  char hex[16];
  HexText(bytes, 6, hex);
  EXPECT_EQ(std::string(hex), "00417f80ff0a");
  char escaped[32];
  // Zero takes 2 characters, 0x41 and 0x7F go out as they are, and the other three bytes take 4
  // each: 2 + 1 + 1 + 12 = 16.
  EXPECT_EQ(EscapedText(bytes, 6, escaped), 16);
  EXPECT_EQ(std::string(escaped), "\\0A\x7f\\x80\\xff\\x0a");
  HexText(bytes, 0, hex);
  EXPECT_EQ(std::string(hex), "");
}

}  // namespace
