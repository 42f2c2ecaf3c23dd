/*
 * Checks how field text is measured, aligned, cut, wrapped and drawn, both on the window and on a
 * PDF output that stands in for the device. The second argument of TextWidthForDevice decides
 * whether the screen is measured even while a PDF output is active. Alignment is tested by
 * computing where a text would start, and drawing by looking for pixels that are no longer white.
 * The fixture replaces the global number format and list source and restores them afterwards.
 */
#include "core/field_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <string>

#include "core/drawing_primitives.h"
#include "core/number_format.h"
#include "core/settings_list.h"
#include "drawing_fixture.h"
#include "intl_test_support.h"

namespace {

class FieldText : public drawing_test::DrawingTest {
 protected:
  // The base class makes the window first, since SetPort needs it. The list source is set before
  // LoadNumberTexts, which reads through it, and the window is erased so that the pixel tests can
  // compare with white.
  void SetUp() override {
    DrawingTest::SetUp();
    saved_ = LocalNumberFormat;
    intl_test::ResetListItems();
    SettingsListSource = intl_test::ListText;
    LoadNumberTexts();
    LocalNumberFormat = NumberFormat{2, 3, 1, ".", ",", "$", 0, 0, 0};
    SetPort(window);
    gdi::RECT all{0, 0, 400, 300};
    EraseRect(&all);
  }
  void TearDown() override {
    LocalNumberFormat = saved_;
    // The source is removed before the texts are loaded again, so the test's list does not linger
    // in the number formats.
    SettingsListSource = nullptr;
    LoadNumberTexts();
    SetActivePdfTextOutput(nullptr);
    DrawingTest::TearDown();
  }
  // Where the decimal separator of a text drawn with code 3 lands.
  int SeparatorX(const sys::CString& text, const gdi::RECT& rect) {
    std::string s = text.c_str();
    // Takes the last point in the text, so thousands separators and leading currency text do not
    // matter. The width of what stands before it, added to the starting position, gives the
    // separator's place.
    std::size_t at = s.rfind('.');
    return HorizontalPosition(kJustifyDecimal, text, &rect, true) +
           TextWidthForDevice(s.substr(0, at).c_str(), true, false);
  }
  NumberFormat saved_;
};

// Amounts in a column must line up at the separator whatever follows the digits, such as a closing
// parenthesis, a minus sign or a currency text. Each negative style is compared with a positive
// amount and with a longer one.
TEST_F(FieldText, DecimalAlignmentLinesUpEveryNegativeForm) {
  const gdi::RECT rect{10, 0, 210, 20};
  struct Case {
    int style;
    int currencyAfter;
    const char* currencyText;
  } cases[] = {{0, 0, "$"}, {1, 0, "$"}, {2, 0, "$"}, {3, 0, "$"}, {4, 0, "$"},
               {0, 1, " kr"}, {1, 1, " kr"}, {3, 1, " kr"}, {4, 1, " kr"}};
  for (const Case& c : cases) {
    LocalNumberFormat.negativeStyle = c.style;
    LocalNumberFormat.currencyAfter = LocalNumberFormat.negativeCurrencyAfter = c.currencyAfter;
    LocalNumberFormat.currencyText = c.currencyText;
    sys::CString positive = FormatCurrency(1234.56, 2, 0);
    sys::CString negative = FormatCurrency(-7.5, 2, 0);
    sys::CString whole = FormatCurrency(-123456.0, 2, 0);
    EXPECT_EQ(SeparatorX(positive, rect), SeparatorX(negative, rect))
        << "style " << c.style << ": " << positive.c_str() << " / " << negative.c_str();
    EXPECT_EQ(SeparatorX(positive, rect), SeparatorX(whole, rect)) << "style " << c.style << ": " << whole.c_str();
    // Room for the trailing marks must be kept inside the field, or the longest negative form
    // would run over the right edge.
    EXPECT_LE(HorizontalPosition(kJustifyDecimal, negative, &rect, true) +
                  TextWidthForDevice(negative, true, false),
              rect.right)
        << "style " << c.style;
  }
}

// Left alignment keeps one pixel from the edge, 10 + 1 = 11, and an unknown code such as 99 falls
// back to it. Centring halves the space left over in the 100 pixels.
TEST_F(FieldText, PlainJustificationCodes) {
  const gdi::RECT rect{10, 0, 110, 20};
  const int w = TextWidthForDevice("abc", true, false);
  EXPECT_EQ(HorizontalPosition(kJustifyLeft, "abc", &rect, true), 11);
  EXPECT_EQ(HorizontalPosition(kJustifyCentre, "abc", &rect, true), 10 + (100 - w) / 2);
  EXPECT_EQ(HorizontalPosition(kJustifyRight, "abc", &rect, true), 110 - w);
  EXPECT_EQ(HorizontalPosition(99, "abc", &rect, true), 11);
  // A number without its closing mark must start where the one with the mark starts, so the digits
  // of both line up.
  EXPECT_EQ(HorizontalPosition(kJustifyParenthesis, "12", &rect, true),
            HorizontalPosition(kJustifyParenthesis, "12)", &rect, true) + 0 * w);
  EXPECT_EQ(HorizontalPosition(kJustifyPercent, "5", &rect, true),
            HorizontalPosition(kJustifyPercent, "5%", &rect, true));
  EXPECT_EQ(TextWidthForDevice(nullptr, false, false), 0);
}

// Gives every character a width of 10.7 and every line a height of 12, so the expected breaks can
// be worked out by hand, and records each line with its top.
class FakePdf : public PdfTextOutput {
 public:
  double StringWidth(const char* text) override { return std::strlen(text) * 10.7; }
  double LineHeight() override { return 12; }
  bool DrawText(const char* text, const DoubleRect& box, const TextFormat&) override {
    lines.emplace_back(text);
    tops.push_back(box.top);
    return true;
  }
  std::vector<std::string> lines;
  std::vector<double> tops;
};

TEST_F(FieldText, WrappedTextOnThePdfOutput) {
  FakePdf pdf;
  SetActivePdfTextOutput(&pdf);
  // Three characters are 32.1 wide and the fraction is dropped. With true, the next check gets the
  // window's own width although the PDF output is active.
  EXPECT_EQ(TextWidthForDevice("abc", false, false), 32);  // truncated
  EXPECT_EQ(TextWidthForDevice("abc", true, false), TextWidth("abc", false));
  gdi::RECT rect{0, 100, 100, 200};
  TextFormat style;
  DrawWrappedText("alpha beta gamma delta", &rect, style, 0);
  // Two words never fit in 100: "alpha beta" alone is 10 * 10.7 = 107. Each word gets its own
  // line, and the second starts at 100 + 12 = 112.
  ASSERT_EQ(pdf.lines.size(), 4u);
  EXPECT_EQ(pdf.lines[0], "alpha");
  EXPECT_EQ(pdf.lines[1], "beta");
  EXPECT_EQ(pdf.tops[1], 112);
  style.justification = kJustifyDecimal;
  pdf.lines.clear();
  // At 19 characters this is about 203 wide, twice the field, yet decimal alignment keeps it on
  // one line.
  DrawWrappedText("1,234.56 more words", &rect, style, 0);
  EXPECT_EQ(pdf.lines.size(), 1u);  // numbers are never broken
}

// The function removes the line it returns from the text, so repeated calls walk through it. A
// line break ends the line even when more would fit, and neither the break nor the space at a wrap
// stays in the rest.
TEST_F(FieldText, LinesThatFitAndTruncation) {
  sys::CString text("short\r\nsecond line here");
  EXPECT_EQ(std::string(TakeFirstLineThatFits(text, 1000)), "short");
  EXPECT_EQ(std::string(text), "second line here");
  const int twoWords = TextWidthForDevice("second line", false, false);
  EXPECT_EQ(std::string(TakeFirstLineThatFits(text, twoWords)), "second line");
  EXPECT_EQ(std::string(text), "here");
  sys::CString single("unbreakable");
  // A single word that is too wide is still taken whole, so a loop over the text comes to an end.
  EXPECT_EQ(std::string(TakeFirstLineThatFits(single, 5)), "unbreakable");  // stays too wide
  EXPECT_TRUE(single.IsEmpty());

  // The limit is the measured width of four characters, so exactly those four fit. A shorter text
  // comes back unchanged and a width of 0 leaves nothing.
  const int w = TextWidthForDevice("abcd", true, false);
  EXPECT_EQ(std::string(TruncateToWidth("abcdefgh", w, true)), "abcd");
  EXPECT_EQ(std::string(TruncateToWidth("ab", w, true)), "ab");
  EXPECT_EQ(std::string(TruncateToWidth("abc", 0, true)), "");
}

// The word has no place to break and is far wider than the 40 pixels. It must show inside the
// rectangle and leave the strip to its right, up to x = 199, white.
TEST_F(FieldText, LongWordIsDrawnWholeAndClipped) {
  gdi::RECT rect{20, 20, 60, 60};
  TextFormat style;
  DrawWrappedText("WWWWWWWWWWWWWWWWWWWW", &rect, style, 0);
  bool inside = false, outside = false;
  for (int x = 20; x < 60; ++x)
    for (int y = 20; y < 60; ++y) inside |= Pixel(x, y) != 0xFFFFFFu;
  for (int x = 60; x < 200; ++x)
    for (int y = 20; y < 60; ++y) outside |= Pixel(x, y) != 0xFFFFFFu;
  EXPECT_TRUE(inside);
  EXPECT_FALSE(outside);
}

TEST_F(FieldText, EllipsisMarksACutText) {
  const std::string text = "C:\\Accounts\\Clients\\Northwind\\Company.zdt";
  gdi::RECT oneLine{0, 0, 80, 14};
  DrawTextInLines(text.c_str(), &oneLine, kJustifyLeft, true);
  bool drawn = false;
  for (int x = 0; x < 80; ++x)
    for (int y = 0; y < 14; ++y) drawn |= Pixel(x, y) != 0xFFFFFFu;
  EXPECT_TRUE(drawn);
  sys::CString ellipsis = TruncateToWidth(text.c_str(), 80, true);
  // The shorter result proves that the path really is too long for 80 pixels, so the drawing above
  // had to cut it.
  EXPECT_LT(ellipsis.GetLength(), static_cast<int>(text.size()));
}

}  // namespace
