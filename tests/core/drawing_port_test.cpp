/*
 * Exercises the port records that hold the pen, font, colours and device context for a window or
 * memory context, and the font name list their font numbers index. SetPort makes a record current,
 * the setters change it, and GetPortDC with ReleasePortDC brackets the actual drawing. The fixture
 * gives each test a fresh window and standard fonts. Several tests compare GDI handles before and
 * after a call, to show when an object is replaced, kept or deleted.
 */
#include "core/drawing_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/font_names.h"
#include "core/gdi_reference_table.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "drawing_fixture.h"
#include "win/painting.h"

namespace {

using drawing_test::DrawingTest;

// A new record starts from DataFont, a one-pixel pen and a white background, and holds no device
// context until drawing asks for one.
TEST_F(DrawingTest, NewPortTakesTheDataFontAndDefaults) {
  PortRecord* record = SetPort(window);
  ASSERT_NE(record, nullptr);
  // The start values differ from the expected ones, so an output that the call leaves unwritten
  // fails the checks.
  std::int16_t font = -1, size = -1;
  std::uint16_t style = 99;
  GetPortTextState(window, &font, &style, &size);
  EXPECT_EQ(font, DataFont.fontNumber);
  EXPECT_EQ(size, 8);
  EXPECT_EQ(style, 0);
  EXPECT_EQ(record->penWidth, 1);
  EXPECT_EQ(record->penStyle, gdi::PS_INSIDEFRAME);
  EXPECT_EQ(record->backColour, 0xFFFFFFu);
  EXPECT_EQ(record->heldDC, nullptr);
  EXPECT_EQ(GetPortRecord(window), record);  // found again, not made twice
  PortKey key = nullptr;
  GetPort(&key);
  EXPECT_EQ(key, window);
}

// The flag tells a caller whether it was the one to obtain the context and so must release it. A
// nested caller gets the same context with false; releasing it there would take it from the outer
// caller.
TEST_F(DrawingTest, PortDCIsGotOnceAndGivenBack) {
  SetPort(window);
  bool first = false, second = true;
  gdi::HDC dc = GetPortDC(&first);
  gdi::HDC again = GetPortDC(&second);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(dc, again);
  EXPECT_EQ(GetPortRecord(window)->heldDC, dc);
  ReleasePortDC(dc);
  EXPECT_EQ(GetPortRecord(window)->heldDC, nullptr);
  EXPECT_EQ(CurrentPortDC(), nullptr);
}

TEST_F(DrawingTest, PenSizeThenPenNormalDeletesTheWidePen) {
  SetPort(window);
  // Red is 0x0000FF in a COLORREF, which has red in its low byte. PenNormal resets width and style
  // but must keep this colour, as the line drawn below shows.
  SetPortTextColour(0x0000FF);
  PenSize(3);
  gdi::HPEN wide = GetPortRecord(window)->pen;
  EXPECT_EQ(GetPortRecord(window)->penWidth, 3);
  PenNormal();
  PortRecord* record = GetPortRecord(window);
  EXPECT_EQ(record->penWidth, 1);
  EXPECT_EQ(record->penStyle, gdi::PS_INSIDEFRAME);
  // An index of -1 means the reference table no longer lists the wide pen, so its last user has
  // let it go.
  EXPECT_EQ(FindGdiObjectRef(wide), -1);
  EXPECT_FALSE(gdi::DeleteObject(wide));  // already deleted
  bool mustRelease = false;
  gdi::HDC dc = GetPortDC(&mustRelease);
  gdi::MoveToEx(dc, 10, 20, nullptr);
  gdi::LineTo(dc, 50, 20);
  EXPECT_EQ(Pixel(30, 20), 0xFF0000u);  // red, as 0x00RRGGBB
  EXPECT_NE(Pixel(30, 21), 0xFF0000u);  // one pixel wide
  ReleasePortDC(dc);
}

TEST_F(DrawingTest, SameTextColourMakesNoPen) {
  SetPort(window);
  gdi::HPEN pen = GetPortRecord(window)->pen;
  // Black is already the text colour of a new port, so asking for it again must keep the same pen
  // handle.
  SetPortTextColour(0);
  EXPECT_EQ(GetPortRecord(window)->pen, pen);
  gdi::COLORREF grey = 0x808080;
  SetPortBackColour(&grey);
  gdi::COLORREF back = 0;
  GetPortBackColour(&back);
  EXPECT_EQ(back, grey);
}

TEST_F(DrawingTest, DisposingTheHeadMakesTheNextTheHead) {
  gdi::HDC memory = gdi::CreateCompatibleDC(nullptr);
  // The window's record is made first and heads the list. Disposing it must move the head to the
  // memory context's record and clear that record's back link.
  GetPortRecord(window);
  GetPortRecord(memory);
  EXPECT_EQ(GetPortRecord(memory)->heldDC, memory);  // a bare context holds itself
  std::int32_t refsBefore = GdiReferenceCount();
  DisposePortRecord(window);
  ASSERT_NE(FirstPortRecord(), nullptr);
  EXPECT_EQ(FirstPortRecord()->key, memory);
  EXPECT_EQ(FirstPortRecord()->previous, nullptr);
  EXPECT_LT(GdiReferenceCount(), refsBefore);
  DisposePortRecord(memory);
  EXPECT_EQ(FirstPortRecord(), nullptr);
  // The context is deleted only after its record is gone, since the record holds it.
  gdi::DeleteDC(memory);
}

TEST_F(DrawingTest, SetTextStyleMakesAFontOnlyForAChange) {
  SetPort(window);
  PortRecord* record = GetPortRecord(window);
  gdi::HFONT font = record->font;
  // Passing the record's own values back must keep the font handle; only a real change makes a new
  // font.
  SetTextStyle(record->fontNumber, record->styleFlags, record->fontSize);
  EXPECT_EQ(record->font, font);
  SetTextStyle(record->fontNumber, kStyleBold, 12);
  EXPECT_NE(record->font, font);
  EXPECT_EQ(GetPortTextSize(window), 12);
  EXPECT_EQ(GetPortTextStyle(window), kStyleBold);
  EXPECT_GT(GetPortLineHeight(), 12);
  gdi::LOGFONT lf{};
  ASSERT_NE(gdi::GetObject(record->font, sizeof lf, &lf), 0);
  // A negative height asks for character height without internal leading. 12 points at 96 dots per
  // inch are 12 * 96 / 72 = 16 pixels.
  EXPECT_EQ(lf.lfHeight, -(12 * 96 / 72));
  EXPECT_EQ(lf.lfWeight, gdi::FW_BOLD);
}

// Names match regardless of case. An unknown name gives -1 and an index out of range gives an
// empty name, so neither needs a check beforehand.
TEST_F(DrawingTest, FontNumbersAndAliases) {
  std::int16_t arial = GetFontNumber("Arial");
  EXPECT_EQ(GetFontNumber("ARIAL"), arial);
  EXPECT_EQ(FontNameByIndex(arial), sys::CString("Arial"));
  EXPECT_EQ(FindFontNameIndex("Nowhere", false), -1);
  EXPECT_EQ(FontNameByIndex(-1), sys::CString());
}

// Font numbers are positions in the name list, so replacing the list must renumber the standard
// fonts and the open ports, or they would silently change face. The second case starts from the
// list that the first one left.
TEST_F(DrawingTest, TheCompanysFontNamesRenumberFontsAndPortsWhichKeepTheirFaces) {
  // The fixture has already made fonts and names; both go first so that the list holds only the
  // three faces named here.
  DisposeStandardFonts();
  ClearFontNames();
  SetUpDefaultFonts("Data Face", 8, "Label Face", 8, "Button Face", 8, false);
  PortRecord* port = SetPort(window);
  port->fontNumber = FindFontNameIndex("Button Face", false);
  struct Case {
    const char* what;
    std::vector<std::string> company;
    std::vector<std::string> list;
  };
  const Case cases[] = {
      {"the company's names, the standard fonts added after them", {"Courier", "Button Face"},
       {"Courier", "Button Face", "Data Face", "Label Face"}},
      {"none: the settings file's fonts, label, button, data", {}, {"Label Face", "Button Face", "Data Face"}},
  };
  for (const Case& c : cases) {
    UseCompanyFontNames(c.company);
    // The count is asserted before the loop so that its indexes stay within the list.
    ASSERT_EQ(FontNameCount(), static_cast<std::int32_t>(c.list.size())) << c.what;
    for (std::size_t i = 0; i < c.list.size(); ++i) EXPECT_STREQ(FontNameByIndex(static_cast<std::int32_t>(i)).c_str(), c.list[i].c_str()) << c.what;
    EXPECT_STREQ(FontNameByIndex(DataFont.fontNumber).c_str(), "Data Face") << c.what;
    EXPECT_STREQ(FontNameByIndex(LabelFont.fontNumber).c_str(), "Label Face") << c.what;
    EXPECT_STREQ(FontNameByIndex(ButtonFont.fontNumber).c_str(), "Button Face") << c.what;
    EXPECT_STREQ(FontNameByIndex(port->fontNumber).c_str(), "Button Face") << c.what;
  }
  // Data Face stands third in both lists, so its number is 2 after the last case as well.
  EXPECT_EQ(DataFont.fontNumber, 2) << "the window font number of a new company";
}

// The function has the shape of a GDI font enumeration callback, where 1 means go on. The block
// travels as the address of its pointer, because growing it may move it.
TEST_F(DrawingTest, AppendFontEntryGrowsTheBlockByOneEntry) {
  void* block = NewHandle(0);
  gdi::LOGFONT lf{};
  lf.lfHeight = 13;
  gdi::TEXTMETRIC tm{};
  tm.tmAscent = 11;
  EXPECT_EQ(AppendFontEntry(&lf, &tm, gdi::TRUETYPE_FONTTYPE, reinterpret_cast<gdi::LPARAM>(&block)), 1);
  EXPECT_EQ(AppendFontEntry(&lf, &tm, gdi::RASTER_FONTTYPE, reinterpret_cast<gdi::LPARAM>(&block)), 1);
  ASSERT_EQ(GetHandleSize(block), 2 * kFontEntrySize);
  auto* bytes = static_cast<std::uint8_t*>(block);
  EXPECT_EQ(bytes[0], 13);
  EXPECT_EQ(bytes[kFontEntryMetricsOffset + 4], 11);  // ascent follows height
  EXPECT_EQ(bytes[kFontEntryTypeOffset], gdi::TRUETYPE_FONTTYPE);
  // Looking one entry further on shows that the second call added its entry behind the first and
  // did not overwrite it.
  EXPECT_EQ(bytes[kFontEntrySize + kFontEntryTypeOffset], gdi::RASTER_FONTTYPE);
  DisposeHandle(block);
}

// The font with the larger cell sets the scale, and the design height goes with it: 13 where the
// label wins, 12 where the data font does. A data cell of 9 by 16 against a label of 5 by 13 gives
// 9 over 6 and 16 over 12.
TEST(LayoutScaleTest, LabelAndDataCells) {
  struct Case {
    int lw, lh, dw, dh;
    double width, designWidth, height, designHeight;
  } cases[] = {
      {7, 13, 6, 12, 8, 6, 13, 13},   // wider label cell
      {5, 13, 9, 16, 9, 6, 16, 12},   // data font wins both ways
      {0, 0, 0, 0, 6, 6, 13, 13},     // nothing measured: the minimums
  };
  for (const Case& c : cases) {
    LayoutScale s = ComputeLayoutScale(c.lw, c.lh, c.dw, c.dh);
    EXPECT_EQ(s.width, c.width) << c.lw;
    EXPECT_EQ(s.designWidth, c.designWidth);
    EXPECT_EQ(s.height, c.height) << c.lh;
    EXPECT_EQ(s.designHeight, c.designHeight) << c.lh;
  }
}

}  // namespace
