#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx_test_canvas.h"

// Last: glib defines TRUE and FALSE as macros.
#include <pango/pangocairo.h>

namespace gdi_test {
namespace {

LOGFONT Font(const char* face, LONG height, LONG weight = FW_NORMAL) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
  return lf;
}

// Selects a font into a fresh context for the length of a test.
struct WithFont {
  explicit WithFont(const LOGFONT& lf) : font(CreateFontIndirect(&lf)) { old = SelectObject(canvas.dc(), font); }
  ~WithFont() {
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
  }
  TestCanvas canvas{200, 100};
  HFONT font;
  HGDIOBJ old;
};

TEST(Fonts, FaceNamesMapToPinnedFamilies) {
  EXPECT_EQ(MappedFontFamily("MS Sans Serif"), "Liberation Sans");
  EXPECT_EQ(MappedFontFamily("helv"), "Liberation Sans");
  EXPECT_EQ(MappedFontFamily("Arial"), "Liberation Sans");
  EXPECT_EQ(MappedFontFamily("Times New Roman"), "Liberation Serif");
  EXPECT_EQ(MappedFontFamily("Courier New"), "Liberation Mono");
  EXPECT_EQ(MappedFontFamily("No Such Face"), "DejaVu Sans");
}

// Dialogs are laid out in units of the dialog font's average letter width
// and height; the 8-point dialog font must give 6 by 13 pixels at 96 dpi.
TEST(Fonts, DialogFontGivesSixByThirteenBaseUnits) {
  for (const char* face : {"MS Sans Serif", "Helv"}) {
    WithFont f(Font(face, -11));
    SIZE letters{};
    GetTextExtentPoint32(f.canvas.dc(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    TEXTMETRIC tm{};
    GetTextMetrics(f.canvas.dc(), &tm);
    EXPECT_EQ((letters.cx / 26 + 1) / 2, 6) << face;
    EXPECT_EQ(tm.tmHeight, 13) << face;
  }
}

TEST(Fonts, MetricsAreSensibleAndRepeatable) {
  struct Case {
    const char* face;
    LONG height;
  } cases[] = {{"MS Sans Serif", -11}, {"Arial", -13}, {"Times New Roman", -16}, {"Courier New", -12}, {"Arial", 20}};
  for (const Case& c : cases) {
    WithFont f(Font(c.face, c.height));
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(f.canvas.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << c.face;
    if (c.height < 0) {
      EXPECT_GE(tm.tmHeight, -c.height) << c.face;
      EXPECT_LE(tm.tmHeight, -c.height * 3 / 2 + 1) << c.face;
    } else {
      EXPECT_NEAR(tm.tmHeight, c.height, 1) << "a positive height is the cell height";
    }
    EXPECT_GT(tm.tmAscent, tm.tmDescent);
    SIZE zero;
    GetTextExtentPoint32(f.canvas.dc(), "0", 1, &zero);
    EXPECT_EQ(tm.tmAveCharWidth, zero.cx);
    EXPECT_GT(zero.cx, 2);
    EXPECT_LT(zero.cx, tm.tmHeight);
    TEXTMETRIC again{};
    WithFont g(Font(c.face, c.height));
    GetTextMetrics(g.canvas.dc(), &again);
    EXPECT_EQ(std::memcmp(&tm, &again, sizeof tm), 0);
  }
  // Pinned values for the program's main face: a change here moves every
  // scaled rectangle of the program.
  WithFont sans(Font("MS Sans Serif", -11));
  TEXTMETRIC tm{};
  GetTextMetrics(sans.canvas.dc(), &tm);
  EXPECT_EQ(tm.tmHeight, 13);
  EXPECT_EQ(tm.tmAscent, 10);
  EXPECT_EQ(tm.tmAveCharWidth, 6);
}

TEST(Fonts, BoldIsWiderAndMonospaceIsEven) {
  SIZE plain, bold, narrow, wide;
  {
    WithFont f(Font("Arial", -13));
    GetTextExtentPoint32(f.canvas.dc(), "Balance", 7, &plain);
  }
  {
    WithFont f(Font("Arial", -13, FW_BOLD));
    GetTextExtentPoint32(f.canvas.dc(), "Balance", 7, &bold);
  }
  EXPECT_GT(bold.cx, plain.cx);
  WithFont mono(Font("Courier New", -12));
  GetTextExtentPoint32(mono.canvas.dc(), "iiii", 4, &narrow);
  GetTextExtentPoint32(mono.canvas.dc(), "WWWW", 4, &wide);
  EXPECT_EQ(narrow.cx, wide.cx);
}

TEST(Fonts, EnumerationAndFaceName) {
  std::vector<std::string> faces;
  TestCanvas canvas(1, 1);
  const int result = EnumFonts(canvas.dc(), nullptr, [](const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type,
                                                         LPARAM data) {
    reinterpret_cast<std::vector<std::string>*>(data)->push_back(lf->lfFaceName);
    return tm->tmHeight > 0 && type == TRUETYPE_FONTTYPE ? 1 : 0;
  }, reinterpret_cast<LPARAM>(&faces));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(faces, (std::vector<std::string>{"Arial", "Courier New", "MS Sans Serif", "Times New Roman"}));
  WithFont f(Font("Times New Roman", -12));
  char face[32];
  EXPECT_GT(GetTextFace(f.canvas.dc(), sizeof face, face), 0);
  EXPECT_STREQ(face, "Times New Roman");
}

TEST(Text, DrawTextWordBreakCountsLinesAndCalculatesRectangle) {
  WithFont f(Font("Arial", -13));
  HDC dc = f.canvas.dc();
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SIZE word;
  GetTextExtentPoint32(dc, "Invoice", 7, &word);
  struct Case {
    const char* text;
    int width;
    UINT format;
    int lines;
  } cases[] = {
      {"Invoice", 1000, DT_WORDBREAK, 1},
      {"Invoice Invoice Invoice", word.cx + 2, DT_WORDBREAK, 3},
      {"Invoice Invoice Invoice", 1000, DT_WORDBREAK, 1},
      {"Invoice\r\nInvoice", 1000, DT_WORDBREAK, 2},
      {"Invoice\r\nInvoice", 1000, DT_SINGLELINE, 1},
      {"Invoices", word.cx / 2, DT_WORDBREAK, 1},  // a long word is not split
  };
  for (const Case& c : cases) {
    RECT r{10, 20, 10 + c.width, 20};
    const int height = DrawText(dc, c.text, -1, &r, c.format | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(height, c.lines * tm.tmHeight) << c.text << " in " << c.width;
    EXPECT_EQ(r.bottom - r.top, height);
    EXPECT_EQ(r.left, 10);
    EXPECT_LE(r.right - r.left, std::max(c.width, word.cx * 2)) << c.text;
  }
  RECT one{0, 0, 0, 0};
  DrawText(dc, "&File", -1, &one, DT_CALCRECT | DT_SINGLELINE);
  RECT plain{0, 0, 0, 0};
  DrawText(dc, "File", -1, &plain, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(one.right, plain.right) << "the prefix mark takes no room";
}

TEST(Text, DrawTextAlignsAndClips) {
  WithFont f(Font("Arial", -13));
  HDC dc = f.canvas.dc();
  SetBkMode(dc, TRANSPARENT);
  RECT box{0, 0, 200, 40};
  auto inkColumns = [&](int from, int to) {
    int n = 0;
    for (int x = from; x < to; ++x) n += f.canvas.Count({x, 0, x + 1, 100}, RGB(255, 255, 255)) < 100;
    return n;
  };
  DrawText(dc, "Total", -1, &box, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
  EXPECT_EQ(inkColumns(0, 140), 0);
  EXPECT_GT(inkColumns(160, 200), 10);
  RECT small{0, 60, 20, 70};
  DrawText(dc, "Clipped text", -1, &small, DT_LEFT | DT_SINGLELINE);
  EXPECT_EQ(f.canvas.Count({20, 60, 200, 100}, RGB(255, 255, 255)), 180 * 40);
}

TEST(Text, TextOutAlignmentAndOpaqueBackground) {
  WithFont f(Font("Arial", -13));
  HDC dc = f.canvas.dc();
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(0, 0, 255));
  SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  TextOut(dc, 10, 50, "Wy", 2);
  EXPECT_EQ(f.canvas.At(10, 50 - tm.tmAscent), RGB(0, 0, 255)) << "the cell top is ascent above the baseline";
  EXPECT_EQ(f.canvas.At(10, 50 - tm.tmAscent - 1), RGB(255, 255, 255));
  EXPECT_NE(f.canvas.At(10, 50 + tm.tmDescent - 1), RGB(255, 255, 255));
  EXPECT_EQ(f.canvas.At(10, 50 + tm.tmDescent), RGB(255, 255, 255));
  SetTextAlign(dc, TA_RIGHT | TA_TOP);
  TextOut(dc, 100, 0, "W", 1);
  EXPECT_EQ(f.canvas.At(100, 2), RGB(255, 255, 255));
  EXPECT_EQ(f.canvas.At(99, 0), RGB(0, 0, 255));
}

TEST(Text, WindowsCharactersReachTheFont) {
  auto ink = [](const char* text) {
    WithFont f(Font("Arial", -20));
    TextOut(f.canvas.dc(), 0, 0, text, 1);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 16; ++x) pixels.push_back(f.canvas.At(x, y));
    return pixels;
  };
  EXPECT_NE(ink("\x80"), ink("?")) << "0x80 is the euro sign, not a replacement";
  EXPECT_NE(ink("\xE9"), ink("e"));
}

// The grey levels of a line drawn by pango alone, black on white, its
// cell's top-left at (x, y), with the rendering options the drawing layer
// promises (greyscale antialiasing, slight hinting, hinted metrics, glyphs
// on whole pixels, 96 dpi).
std::vector<int> DrawnByPango(const char* family, int pixels, const char* text, int width, int height, int x, int y) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(context, options);
  pango_cairo_context_set_resolution(context, 96);
  pango_context_set_round_glyph_positions(context, TRUE);
  PangoFontDescription* face = pango_font_description_from_string(family);
  pango_font_description_set_absolute_size(face, pixels * PANGO_SCALE);
  PangoFontMetrics* metrics = pango_context_get_metrics(context, face, nullptr);
  const int ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics));
  pango_font_metrics_unref(metrics);
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, face);
  pango_layout_set_text(layout, text, -1);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, x, y + ascent - pango_layout_get_baseline(layout) / PANGO_SCALE);
  pango_cairo_update_context(cr, context);
  pango_layout_context_changed(layout);
  pango_cairo_show_layout(cr, layout);
  cairo_surface_flush(surface);
  std::vector<int> grey;
  const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) grey.push_back(static_cast<int>(data[row * stride + column] & 0xFF));
  g_object_unref(layout);
  pango_font_description_free(face);
  cairo_font_options_destroy(options);
  g_object_unref(context);
  g_object_unref(map);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return grey;
}

// A line of text drawn at a layout's size reads as evenly as pango alone
// draws it at that size: the same grey in every pixel, so no letter is
// shaped at one size and placed at another ("Sam ple", "Exlt").
TEST(Text, ALineIsDrawnAsPangoAloneDrawsItAtItsSize) {
  const char* text = "Explore the Sample Company Exit";
  constexpr int kWidth = 360, kHeight = 40;
  for (int pixels = 9; pixels <= 24; ++pixels) {
    SCOPED_TRACE(pixels);
    TestCanvas canvas(kWidth, kHeight);
    LOGFONT lf = Font("Arial", -pixels);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOut(canvas.dc(), 4, 3, text, static_cast<int>(std::strlen(text)));
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
    const std::vector<int> expected = DrawnByPango("Liberation Sans", pixels, text, kWidth, kHeight, 4, 3);
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        differing += static_cast<int>(GetRValue(canvas.At(x, y))) != expected[static_cast<std::size_t>(y * kWidth + x)];
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
}  // namespace gdi_test
