// Fonts and text through pango. Face names are pinned to installed fonts so
// that metrics are the same on every machine, and rendering options are set
// explicitly (greyscale antialiasing, slight hinting, metrics hinted to whole
// pixels) so that output does not depend on the desktop's settings.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>
#include <strings.h>

#include "gfx/gdiInt.h"
#include "gfx/surface.h"
#include "sys/codepage.h"

// After our own headers: glib defines TRUE and FALSE as macros.
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
// Set only where the compiler reports AddressSanitizer through __has_feature. The two tests are
// nested because a preprocessor without __has_feature could not parse the call form on the outer
// line.
#define ZORV_LEAK_CHECKED 1
#endif
#endif

namespace gdi {

using namespace detail;

namespace {

// One accepted face name and the installed family that draws it. The low bits of pitchAndFamily
// hold the pitch and the high four bits the family; Resolve takes the two apart.
struct FaceMapping {
  const char* face;
  const char* family;
  BYTE pitchAndFamily;
};

// The faces offered by enumeration come first; the rest are accepted names.
constexpr FaceMapping kFaces[] = {
    {"Arial", "Liberation Sans", VARIABLE_PITCH | FF_SWISS},
    {"Courier New", "Liberation Mono", FIXED_PITCH | FF_MODERN},
    {"MS Sans Serif", "Liberation Sans", VARIABLE_PITCH | FF_SWISS},
    {"Times New Roman", "Liberation Serif", VARIABLE_PITCH | FF_ROMAN},
    {"Helv", "Liberation Sans", VARIABLE_PITCH | FF_SWISS},
    {"System", "DejaVu Sans", VARIABLE_PITCH | FF_SWISS},
};
// EnumFonts walks exactly this many entries from the top of kFaces, so a face added among the
// first ones, or moved, must be matched by this count.
constexpr int kEnumeratedFaces = 4;

// Compares without regard to case. A null or unknown name gives null; otherwise the pointer leads
// into the constant table and stays valid.
const FaceMapping* FindFace(const char* face) {
  for (const FaceMapping& m : kFaces) {
    if (face && strcasecmp(face, m.face) == 0) return &m;
  }
  return nullptr;
}

// Fontconfig's configuration parser loses a pattern as it loads. In the
// leak-checked test build it loads with the checker looking away, so a test
// program ends without a leak to look up (which would start a symbolizer).
void LoadFontConfiguration() {
#ifdef ZORV_LEAK_CHECKED
  // Allocations made between these two calls are left out of the leak report. The calls must stay
  // paired, or later leaks would be hidden as well.
  __lsan_disable();
  FcInit();
  __lsan_enable();
#else
  FcInit();
#endif
}

PangoContext* NewContext() {
  // Comes before the font map is made, so that the configuration is loaded here, under the leak
  // checker's exception, and not by pango on its own first need of it.
  LoadFontConfiguration();
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* c = pango_font_map_create_context(map);
  // The context holds its own reference to the map, so ours can be dropped at once.
  g_object_unref(map);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(c, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(c, 96);
  // Keeps glyphs on whole pixels, in step with the hinted metrics above, so that measured widths
  // and drawn positions agree.
  pango_context_set_round_glyph_positions(c, TRUE);
  return c;
}

// A logical font resolved to a pango description and its classic metrics.
struct Resolved {
  // Freed by FontState's destructor through the cached entry. Copies of a Resolved share the
  // pointer and must not free it.
  PangoFontDescription* description = nullptr;
  TEXTMETRIC metrics{};
  int emPixels = 0;
};

// The pango context and the resolved fonts live until the program ends.
// Fontconfig's own caches are left to the process's end: releasing them
// asserts when the font libraries still hold a cache.
struct FontState {
  PangoContext* context = NewContext();
  // The transparent comparison lets ResolvedFont search with a string_view without building a
  // string. Map nodes do not move, so references to entries survive later insertions.
  std::map<std::string, Resolved, std::less<>> resolved;
  ~FontState() {
    for (auto& [key, font] : resolved) pango_font_description_free(font.description);
    g_object_unref(context);
  }
};

// The state is built on the first call. NewContext runs during that construction and so must not
// call TheFonts or TheContext itself, since re-entering the initialisation of a local static is
// undefined.
FontState& TheFonts() {
  static FontState state;
  return state;
}

PangoContext* TheContext() { return TheFonts().context; }

// The caller owns the result and frees it, or hands it to the cache. Only two weights are chosen:
// 600 and above is bold, anything lower, 0 included, is normal.
PangoFontDescription* Describe(const LOGFONT& lf, double pixels) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, MappedFontFamily(lf.lfFaceName).c_str());
  pango_font_description_set_weight(d, lf.lfWeight >= 600 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // An absolute size is in device units, so the context's resolution does not scale it. Pango
  // counts 1024 units to a pixel: 16 pixels become 16384.
  pango_font_description_set_absolute_size(d, pixels * PANGO_SCALE);
  return d;
}

// The caller must unref the layout. It keeps its own copies of the description and the text, so
// both arguments may go away afterwards.
PangoLayout* NewLayout(PangoFontDescription* d, const std::string& utf8) {
  PangoLayout* layout = pango_layout_new(TheContext());
  pango_layout_set_font_description(layout, d);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  return layout;
}

int PixelWidth(PangoFontDescription* d, const std::string& utf8) {
  PangoLayout* layout = NewLayout(d, utf8);
  PangoRectangle logical;
  // The logical rectangle counts advances, not ink, so blanks and side bearings are part of the
  // width.
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return logical.width;
}

void VerticalMetrics(PangoFontDescription* d, int& ascent, int& descent, int& lineHeight) {
  PangoFontMetrics* m = pango_context_get_metrics(TheContext(), d, nullptr);
  // Ascent and descent round up so that the cell does not cut into them, while the line height
  // rounds to nearest. The line can therefore come out smaller than the sum: 14.2 and 3.8 give 15
  // + 4 = 19, but a height of 18.0 stays 18.
  ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(m));
  descent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(m));
  lineHeight = PANGO_PIXELS(pango_font_metrics_get_height(m));
  pango_font_metrics_unref(m);
}

Resolved Resolve(const LOGFONT& lf) {
  Resolved r;
  // A negative height is the em size; a positive one the whole cell.
  double em = lf.lfHeight < 0 ? -lf.lfHeight : 16;
  int ascent = 0, descent = 0, line = 0;
  // The em that yields a wanted cell height is not known beforehand, so a probe font with em
  // lfHeight is measured and the em scaled by the ratio of wanted to measured cell.
  if (lf.lfHeight > 0) {
    PangoFontDescription* probe = Describe(lf, lf.lfHeight);
    VerticalMetrics(probe, ascent, descent, line);
    pango_font_description_free(probe);
    // For height 16 with a probe cell of 19 pixels, 16 * 16 / 19 = 13.47, floored to 13. The
    // product is taken in double so that it cannot overflow a LONG, and the two lower bounds
    // prevent a zero divisor and a zero em.
    em = std::max(1.0, std::floor(lf.lfHeight * static_cast<double>(lf.lfHeight) / std::max(1, ascent + descent)));
  }
  r.emPixels = static_cast<int>(em);
  r.description = Describe(lf, em);
  VerticalMetrics(r.description, ascent, descent, line);
  TEXTMETRIC& tm = r.metrics;
  tm.tmAscent = ascent;
  tm.tmDescent = descent;
  tm.tmHeight = ascent + descent;
  // The part of the cell beyond the em: a 19 pixel cell with a 16 pixel em has 3. Both leadings
  // are held at 0 or more, because the separate roundings can make a difference negative.
  tm.tmInternalLeading = std::max(0, tm.tmHeight - r.emPixels);
  tm.tmExternalLeading = std::max(0, line - tm.tmHeight);
  // Both widths come from a single sample character measured in this font, not from a survey of
  // its glyphs.
  tm.tmAveCharWidth = PixelWidth(r.description, "0");
  tm.tmMaxCharWidth = PixelWidth(r.description, "W");
  // An unspecified weight of 0 is reported as 400. Other values are returned as asked for, even
  // though Describe draws with just two weights.
  tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = '?';
  tm.tmBreakChar = ' ';
  tm.tmItalic = lf.lfItalic;
  tm.tmUnderlined = lf.lfUnderline;
  tm.tmStruckOut = lf.lfStrikeOut;
  const FaceMapping* face = FindFace(lf.lfFaceName);
  // FIXED_PITCH is bit 1 and VARIABLE_PITCH bit 2, so this test tells them apart. Courier New then
  // reports 0x34 (outline, modern); Arial reports 0x25 (variable, outline, swiss), as does a name
  // not in the table.
  const bool fixed = face && (face->pitchAndFamily & FIXED_PITCH);
  // Classic quirk: the low bit set means variable pitch; 4 marks an outline font.
  tm.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : 1) | 4 | (face ? face->pitchAndFamily & 0xF0 : FF_SWISS));
  tm.tmCharSet = ANSI_CHARSET;
  return r;
}

// The returned reference stays good until the program ends, since entries are not erased. A font
// is resolved once for each distinct key, and later calls cost only the lookup.
const Resolved& ResolvedFont(const LOGFONT& lf) {
  std::map<std::string, Resolved, std::less<>>& cache = TheFonts().resolved;
  // The key (the fields before the face name, then the name) is looked up
  // in place; only a font met for the first time stores a copy of it.
  char bytes[sizeof(LOGFONT)];
  // This is 28 bytes: five LONGs and eight BYTEs, with no padding. Each of these fields is in the
  // key, so fonts differing only in one that Resolve ignores, such as lfWidth, get separate
  // entries.
  const std::size_t fields = offsetof(LOGFONT, lfFaceName);
  std::memcpy(bytes, &lf, fields);
  // Bytes after the terminator may hold leftovers and would split equal fonts into different keys,
  // so only the name itself is taken. The bound also covers an unterminated name: 28 + 32 just
  // fills the buffer.
  const std::size_t nameLength = strnlen(lf.lfFaceName, LF_FACESIZE);
  std::memcpy(bytes + fields, lf.lfFaceName, nameLength);
  const std::string_view key(bytes, fields + nameLength);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(std::string(key), Resolve(lf)).first;
  return it->second;
}

const Resolved& FontOf(const DC& dc) { return ResolvedFont(CurrentFont(dc).logFont); }

// A negative length means zero-terminated text. The text must not be null in that case; DrawText
// checks this beforehand.
int Length(LPCSTR text, int length) { return length < 0 ? static_cast<int>(std::strlen(text)) : length; }

// Text with "&" prefixes taken out; underline marks the byte after a single "&".
std::string StripPrefixes(const std::string& text, int& underline) {
  std::string out;
  underline = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "&&" gives one plain "&", and a lone "&" at the very end is kept as text. "Save && E&xit"
    // becomes "Save & Exit" with underline 8, the x.
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      // The offset counts bytes of the stripped output, not of the input. With several prefixes
      // the last one wins.
      if (text[i] != '&') underline = static_cast<int>(out.size());
    }
    out += text[i];
  }
  return out;
}

// The one route from ANSI text to a layout, used for measuring and for drawing alike, so that the
// widths match. underline is a byte offset into ansi, or -1 for none; the caller must unref the
// result.
PangoLayout* TextLayout(const DC& dc, const std::string& ansi, int underline) {
  const Resolved& font = FontOf(dc);
  const LOGFONT& lf = CurrentFont(dc).logFont;
  const std::string utf8 = Utf8Text(ansi.data(), static_cast<int>(ansi.size()));
  PangoLayout* layout = NewLayout(font.description, utf8);
  PangoAttrList* attrs = pango_attr_list_new();
  // A new attribute covers the whole text unless its indices are set, which suits the font's own
  // underline and strikeout. The list takes ownership of what is inserted.
  if (lf.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (lf.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  if (underline >= 0) {
    // Pango's indices count UTF-8 bytes, so the offset is found by converting the text up to and
    // through the marked byte. In "éx" with underline 1, if é takes two bytes in UTF-8, the range
    // is 2 to 3.
    const std::string before = Utf8Text(ansi.data(), underline);
    const std::string through = Utf8Text(ansi.data(), underline + 1);
    PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    a->start_index = static_cast<guint>(before.size());
    a->end_index = static_cast<guint>(through.size());
    pango_attr_list_insert(attrs, a);
  }
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  return layout;
}

int LayoutWidth(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  return logical.width;
}

// Draws one line with its cell's top-left at (x, y) in logical units.
void DrawLine(DC& dc, int x, int y, const std::string& ansi, int underline) {
  Canvas canvas;
  // Tested before the layout is made, so this exit has nothing to release.
  if (!GetCanvas(dc, canvas)) return;
  const Resolved& font = FontOf(dc);
  PangoLayout* layout = TextLayout(dc, ansi, underline);
  const int width = LayoutWidth(layout);
  const POINT at = ToCanvas(dc, POINT{x, y});
  if (dc.state.backMode == OPAQUE) {
    Mask cell = MakeMask({at.x, at.y, at.x + width, at.y + font.metrics.tmHeight});
    MaskRect(cell, cell.box);
    // The background is to replace what lies below whatever raster mode the DC holds, so the mode
    // is switched to a plain copy for this one call and then put back.
    const int rop2 = std::exchange(dc.state.rop2, R2_COPYPEN);
    Composite(dc, cell, SourceFromColour(dc.state.backColour));
    dc.state.rop2 = rop2;
  }
  // The surface wraps the canvas's own pixels without copying. The canvas stride counts 32-bit
  // pixels and cairo wants bytes, hence the factor 4. The background above is filled before cairo
  // first sees the buffer.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(canvas.pixels), CAIRO_FORMAT_RGB24, canvas.width, canvas.height,
      canvas.stride * 4);
  cairo_t* cr = cairo_create(surface);
  // The rectangles together form one path, and the clip is their union. With no rectangles the
  // path is empty, and cairo then clips everything away.
  for (const RECT& c : CanvasClip(dc, canvas)) cairo_rectangle(cr, c.left, c.top, c.right - c.left, c.bottom - c.top);
  cairo_clip(cr);
  const COLORREF colour = dc.state.textColour;
  cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
  // Cairo places the layout by its top, whereas the cell is defined by the font's ascent. The
  // shift puts the baseline at at.y + tmAscent even if the layout's own differs: with tmAscent 15
  // and baseline 14 the layout starts one pixel lower.
  const int baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
  cairo_move_to(cr, at.x, at.y + font.metrics.tmAscent - baseline);
  // A context the update changes makes the layout lay itself out again; an
  // unchanged one keeps the lines measured above instead of shaping twice.
  pango_cairo_update_context(cr, TheContext());
  pango_cairo_show_layout(cr, layout);
  cairo_destroy(cr);
  // Cairo must have finished with the buffer before FixMono works on the same pixels directly.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  g_object_unref(layout);
  FixMono(canvas, {at.x, at.y, at.x + width, at.y + font.metrics.tmHeight});
}

int TextWidthOf(const DC& dc, const std::string& ansi) {
  PangoLayout* layout = TextLayout(dc, ansi, -1);
  const int width = LayoutWidth(layout);
  g_object_unref(layout);
  return width;
}

}  // namespace

namespace detail {

// A negative length becomes 0; converted straight to size_t it would turn into a huge count.
std::string Utf8Text(const char* text, int length) {
  return sys::Utf8FromAnsi(text, static_cast<std::size_t>(std::max(0, length)));
}

}  // namespace detail

std::string MappedFontFamily(const char* face) {
  static const char* const kInstalled[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono",
                                           "Liberation Sans", "Liberation Serif", "Liberation Mono"};
  // A mapped name goes first, then an installed family's own name in any case, returned in its
  // proper spelling. Null and unknown names end at the fallback, so the result is never empty.
  if (const FaceMapping* m = FindFace(face)) return m->family;
  for (const char* family : kInstalled) {
    if (face && strcasecmp(face, family) == 0) return family;
  }
  return "DejaVu Sans";
}

// The first use of the context builds the shared state, which loads the fonts' configuration; that
// is the whole effect. Calling it again does nothing more.
void StartLoadingFonts() { TheContext(); }

HFONT CreateFontIndirect(const LOGFONT* logFont) {
  if (!logFont) return nullptr;
  auto font = std::make_unique<Font>();
  font->logFont = *logFont;
  // GetTextFace runs strlen on this stored name and FindFace compares it as a string, so it must
  // end within the array whatever the caller passed. The font itself is resolved only when first
  // used.
  font->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(AddObject(std::move(font)));
}

int EnumFonts(HDC dc, LPCSTR face, FONTENUMPROC proc, LPARAM data) {
  if (!FindDC(dc) || !proc) return 0;
  // Stays 1 if no face matches the filter. A null face offers each enumerated entry, and a
  // callback answering 0 ends the walk and becomes the result.
  int result = 1;
  for (int i = 0; i < kEnumeratedFaces && result; ++i) {
    const FaceMapping& m = kFaces[i];
    if (face && strcasecmp(face, m.face) != 0) continue;
    LOGFONT lf{};
    lf.lfHeight = -16;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = m.pitchAndFamily;
    std::strncpy(lf.lfFaceName, m.face, LF_FACESIZE - 1);
    const TEXTMETRIC tm = ResolvedFont(lf).metrics;
    // The font is resolved from an em of 16 pixels, but the callback sees the full cell height as
    // a positive lfHeight, matching tmHeight.
    lf.lfHeight = tm.tmHeight;
    result = proc(&lf, &tm, TRUETYPE_FONTTYPE, data);
  }
  return result;
}

BOOL GetTextMetrics(HDC handle, TEXTMETRIC* metrics) {
  DC* dc = FindDC(handle);
  if (!dc || !metrics) return FALSE;
  *metrics = FontOf(*dc).metrics;
  return TRUE;
}

int GetTextFace(HDC handle, int size, LPSTR face) {
  DC* dc = FindDC(handle);
  if (!dc) return 0;
  // Answers the name the font was created with, not the installed family that draws it.
  const char* name = CurrentFont(*dc).logFont.lfFaceName;
  const int length = static_cast<int>(std::strlen(name)) + 1;
  // Without a buffer the answer is the room needed, terminator included: 6 for "Arial". With a
  // buffer of 4, "Ari" and a zero are written and the answer is 4.
  if (!face) return length;
  // Has to precede the copy, where a size of 0 would make copied - 1 wrap to a huge count.
  if (size <= 0) return 0;
  const int copied = std::min(length, size);
  std::memcpy(face, name, static_cast<std::size_t>(copied - 1));
  face[copied - 1] = '\0';
  return copied;
}

BOOL GetTextExtentPoint32(HDC handle, LPCSTR text, int length, SIZE* size) {
  DC* dc = FindDC(handle);
  if (!dc || !size || (!text && length != 0)) return FALSE;
  // A negative length counts as empty here, unlike in DrawText, where it means zero-terminated.
  // Empty text has no width but still the height of a line.
  const std::string s = text ? std::string(text, static_cast<std::size_t>(std::max(0, length))) : std::string();
  size->cx = s.empty() ? 0 : TextWidthOf(*dc, s);
  size->cy = FontOf(*dc).metrics.tmHeight;
  return TRUE;
}

UINT SetTextAlign(HDC handle, UINT align) {
  DC* dc = FindDC(handle);
  constexpr UINT kInvalid = 0xFFFFFFFF;
  if (!dc) return kInvalid;
  // The change is recorded and also applied to the DC's state, so GetTextAlign answers correctly
  // while recording.
  if (Recording(*dc)) Record(*dc, META_SETTEXTALIGN, {LOWORD(align), HIWORD(align)});
  return std::exchange(dc->state.textAlign, align);
}

UINT GetTextAlign(HDC handle) {
  DC* dc = FindDC(handle);
  return dc ? dc->state.textAlign : 0xFFFFFFFF;
}

BOOL TextOut(HDC handle, int x, int y, LPCSTR text, int length) {
  DC* dc = FindDC(handle);
  if (!dc || !text || length < 0) return FALSE;
  const std::string s(text, static_cast<std::size_t>(length));
  if (Recording(*dc)) {
    // The record holds the byte count, the text packed two bytes to a word with the first in the
    // low half, then y before x. "Abc" gives 3, 0x6241, 0x0063, y, x; the count tells the padding
    // from the text.
    std::vector<WORD> params{static_cast<WORD>(length)};
    std::string padded = s;
    if (padded.size() % 2) padded += '\0';
    for (std::size_t i = 0; i < padded.size(); i += 2) {
      params.push_back(static_cast<WORD>(static_cast<BYTE>(padded[i]) | (static_cast<BYTE>(padded[i + 1]) << 8)));
    }
    params.insert(params.end(), {static_cast<WORD>(y), static_cast<WORD>(x)});
    RecordWords(*dc, META_TEXTOUT, params);
    return TRUE;
  }
  const UINT align = dc->state.textAlign;
  // The caller's x and y are ignored in this mode; the text starts from the DC's current position.
  if (align & TA_UPDATECP) {
    x = dc->state.position.x;
    y = dc->state.position.y;
  }
  const TEXTMETRIC& tm = FontOf(*dc).metrics;
  const int width = s.empty() ? 0 : TextWidthOf(*dc, s);
  // TA_CENTER (6) contains the bit of TA_RIGHT (2), so the masked value is compared whole; testing
  // the single bit would take centred text for right-aligned. TA_BASELINE (24) and TA_BOTTOM (8)
  // overlap in the same way below.
  const UINT horizontal = align & TA_CENTER;
  const int left = horizontal == TA_CENTER ? x - width / 2 : horizontal == TA_RIGHT ? x - width : x;
  const UINT vertical = align & TA_BASELINE;
  const int top = vertical == TA_BASELINE ? y - tm.tmAscent : vertical == TA_BOTTOM ? y - tm.tmHeight : y;
  if (!s.empty()) DrawLine(*dc, left, top, s, -1);
  // Right-aligned text leaves the position at its left edge, other text at its right end. With
  // width 30, x = 100 moves to 70 when right-aligned and x = 10 to 40 when left-aligned.
  if (align & TA_UPDATECP) dc->state.position.x = horizontal == TA_RIGHT ? left : left + width;
  return TRUE;
}

namespace {

// A line ready to draw: text without its prefixes, the byte offset in it to underline (-1 for
// none), and its width in pixels.
struct TextLine {
  std::string text;
  int underline = -1;
  int width = 0;
};

// Greedy word wrap: a line takes words while they fit; a word wider than
// the whole width stands alone on its line.
void WrapParagraph(const DC& dc, const std::string& paragraph, int maxWidth, std::vector<std::string>& out) {
  std::string line;
  std::size_t i = 0;
  while (i < paragraph.size()) {
    std::size_t end = paragraph.find(' ', i);
    if (end == std::string::npos) end = paragraph.size();
    const std::string word = paragraph.substr(i, end - i);
    // Two spaces in a row yield an empty word, and joining it puts the extra space back. Spaces at
    // the start of a line vanish, because an empty line takes the next word without a separator.
    const std::string candidate = line.empty() ? word : line + " " + word;
    if (!line.empty() && TextWidthOf(dc, candidate) > maxWidth) {
      out.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
    i = end + 1;
  }
  // Runs for an empty paragraph too, so a blank line still yields one entry and keeps its height.
  out.push_back(line);
}

std::vector<TextLine> LayOutLines(const DC& dc, const std::string& text, const RECT& rect, UINT format) {
  std::vector<std::string> paragraphs;
  if (format & DT_SINGLELINE) {
    paragraphs.push_back(text);
  } else {
    std::size_t start = 0;
    // A newline at the end leaves an empty last paragraph: "a\r\nb\n" gives "a", "b" and "", three
    // lines of height.
    while (true) {
      const std::size_t nl = text.find('\n', start);
      std::string p = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      if (!p.empty() && p.back() == '\r') p.pop_back();
      paragraphs.push_back(p);
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  std::vector<TextLine> lines;
  for (const std::string& p : paragraphs) {
    int underline = -1;
    // Prefixes are removed before wrapping so that the measured widths are those of the text
    // shown.
    const std::string shown = (format & DT_NOPREFIX) ? p : StripPrefixes(p, underline);
    std::vector<std::string> wrapped;
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
      WrapParagraph(dc, shown, rect.right - rect.left, wrapped);
    } else {
      wrapped.push_back(shown);
    }
    for (std::size_t k = 0; k < wrapped.size(); ++k) {
      // The underline offset counts from the start of the paragraph, so it is kept only when
      // wrapping left a single line.
      TextLine line{wrapped[k], wrapped.size() == 1 ? underline : -1, 0};
      line.width = line.text.empty() ? 0 : TextWidthOf(dc, line.text);
      lines.push_back(line);
    }
  }
  return lines;
}

}  // namespace

int DrawText(HDC handle, LPCSTR text, int length, RECT* rect, UINT format) {
  DC* dc = FindDC(handle);
  if (!dc || !text || !rect) return 0;
  const std::string s(text, static_cast<std::size_t>(Length(text, length)));
  const std::vector<TextLine> lines = LayOutLines(*dc, s, *rect, format);
  const int lineHeight = FontOf(*dc).metrics.tmHeight;
  const int height = lineHeight * static_cast<int>(lines.size());
  // Only right and bottom are changed, and nothing is drawn. Word wrapping has already used the
  // width the rectangle came in with.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& l : lines) widest = std::max(widest, l.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  int top = rect->top;
  // Vertical placement applies to single lines only, and DT_BOTTOM wins if both flags are set. For
  // a rectangle from 0 to 30 and a 19 pixel line, centring gives top 5 and bottom alignment 11.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    if (format & DT_BOTTOM) top = rect->bottom - lineHeight;
  }
  // Saved so that RestoreDC can undo the narrowed clip once the lines are drawn.
  const int saved = SaveDC(handle);
  if (!(format & DT_NOCLIP)) IntersectClipRect(handle, rect->left, rect->top, rect->right, rect->bottom);
  for (const TextLine& l : lines) {
    int left = rect->left;
    if (format & DT_CENTER) left = rect->left + (rect->right - rect->left - l.width) / 2;
    if (format & DT_RIGHT) left = rect->right - l.width;
    // While recording, each line becomes a text record through TextOut, which carries no underline
    // offset. Otherwise DrawLine is called directly, so the DC's text alignment and current
    // position play no part.
    if (Recording(*dc)) {
      TextOut(handle, left, top, l.text.data(), static_cast<int>(l.text.size()));
    } else if (!l.text.empty()) {
      DrawLine(*dc, left, top, l.text, l.underline);
    }
    top += lineHeight;
  }
  RestoreDC(handle, saved);
  return height;
}

}  // namespace gdi
