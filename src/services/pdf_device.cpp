// The PDF device over libharu. libharu works in points with y upwards; the
// device keeps the program's units (the domain unit is the size of one in
// points) and flips y against the crop box's height. The standard 14 fonts
// are written without embedding; a mapped name the library does not have
// falls back to the Helvetica face of the same style.

#include "services/pdf_device.h"

#include <hpdf.h>
#include <strings.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

#include "core/font_names.h"
#include "core/string_lists.h"
#include "core/system_version.h"
#include "data/disk_space.h"
#include "services/pdf_printing.h"
#include "sys/codepage.h"
#include "sys/paths.h"

namespace {

constexpr std::int32_t kStyleWordList = 5302;
constexpr std::int32_t kBoldWordItem = 1;
constexpr std::int32_t kStyleRemovedItems[] = {5, 6};
constexpr std::int32_t kFamilyPairList = 5303;
constexpr std::int32_t kFallbackFamilyItem = 7;
constexpr int kMaxFamilyPairs = 40;

constexpr const char* kBuiltInFonts[] = {
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Times-Roman", "Times-Bold",
    "Times-Italic", "Times-BoldItalic", "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique",
    "Symbol", "ZapfDingbats", "AvantGarde-Book", "AvantGarde-BookOblique", "AvantGarde-Demi",
    "AvantGarde-DemiOblique", "Bookman-Demi", "Bookman-DemiItalic", "Bookman-Light", "Bookman-LightItalic",
    "Helvetica-Narrow", "Helvetica-Narrow-Oblique", "Helvetica-Narrow-Bold", "Helvetica-Narrow-BoldOblique",
    "NewCenturySchlbk-Roman", "NewCenturySchlbk-Italic", "NewCenturySchlbk-Bold", "NewCenturySchlbk-BoldItalic",
    "Palatino-Roman", "Palatino-Italic", "Palatino-Bold", "Palatino-BoldItalic", "ZapfChancery-MediumItalic",
    "Helvetica-Condensed", "Helvetica-Condensed-Bold", "Helvetica-Condensed-Oblique",
    "Helvetica-Condensed-BoldObl", "CPDF-Monospace", "CPDF-SmallCap", "HeiseiKakuGo-W5", "HeiseiMin-W3",
    "HYGoThic-Medium", "HYSMyeongJo-Medium", "MHei-Medium", "MSung-Light", "STSong-Light"};
constexpr const char* kDefaultFonts[] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"};

void ErrorHandler(HPDF_STATUS, HPDF_STATUS, void* lastError) { *static_cast<bool*>(lastError) = true; }
bool gLibraryError = false;

HPDF_Doc Doc(void* document) { return static_cast<HPDF_Doc>(document); }

// The word lists are read for every text drawn: kept once read, and read
// again when a document is opened.
std::map<std::pair<std::int32_t, std::int32_t>, std::string>& ListCache() {
  static std::map<std::pair<std::int32_t, std::int32_t>, std::string> cache;
  return cache;
}

const std::string& ListText(std::int32_t list, std::int32_t item) {
  auto& cache = ListCache();
  auto found = cache.find({list, item});
  if (found != cache.end()) return found->second;
  return cache[{list, item}] = GetIndString(list, item).c_str();
}

bool Contains(const std::string& text, const std::string& word) { return !word.empty() && text.find(word) != std::string::npos; }

bool HasItalicWord(const std::string& name) {
  const std::string item3 = ListText(kStyleWordList, 3);
  return Contains(name, ListText(kStyleWordList, 2)) || Contains(name, item3) || Contains(name, item3.substr(0, 3)) ||
         Contains(name, ListText(kStyleWordList, 4));
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Writes the bytes beside the target and renames them over it, so that a
// failed write leaves an older file as it was.
bool WriteFileAtomically(const std::string& path, const std::vector<HPDF_BYTE>& bytes) {
  std::string temp = path + ".partial";
  FILE* file = std::fopen(temp.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  ok = fsync(fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace

DoubleRect GetPdfDefaultPage() { return DoubleRect{0, 0, 8500, 11000}; }

PdfDevice::PdfDevice() = default;

PdfDevice::~PdfDevice() { Close(nullptr); }

void* PdfDevice::Page() const {
  if (currentPage_ < 1 || currentPage_ > static_cast<std::int32_t>(pages_.size())) return nullptr;
  return pages_[static_cast<std::size_t>(currentPage_ - 1)];
}

bool PdfDevice::Open() { return Open(0.072, GetPdfDefaultPage(), GetPdfDefaultPage(), 0); }

bool PdfDevice::Open(double domainUnit, const DoubleRect& mediaBox, const DoubleRect& cropBox, std::int32_t rotation) {
  if (document_ != nullptr) {
    Finish(nullptr);
    Close(nullptr);
  }
  ListCache().clear();
  HPDF_Doc doc = HPDF_New(ErrorHandler, &gLibraryError);
  if (doc == nullptr) return false;
  document_ = doc;
  HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
  HPDF_SetInfoAttr(doc, HPDF_INFO_CREATOR, "zorv");
  pageCount_ = currentPage_ = 0;
  pages_.clear();
  initialised_ = true;
  finished_ = false;
  rotation_ = rotation;
  domainUnit_ = domainUnit == 0 ? 1.0 : domainUnit;
  mediaBox_ = mediaBox;
  cropBox_ = cropBox;
  return true;
}

void PdfDevice::NewPage() {
  if (document_ == nullptr) return;
  EndText();
  HPDF_Page page = HPDF_AddPage(Doc(document_));
  if (page == nullptr) return;
  HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(mediaBox_.Width() * domainUnit_));
  HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(mediaBox_.Height() * domainUnit_));
  if (rotation_ != 0) HPDF_Page_SetRotate(page, static_cast<HPDF_UINT16>(rotation_));
  pages_.push_back(page);
  currentPage_ = ++pageCount_;
  font_ = nullptr;
}

bool PdfDevice::GoToPage(std::int32_t n) {
  if (n < 1 || n > pageCount_) return false;
  if (n != currentPage_) {
    EndText();
    currentPage_ = n;
    font_ = nullptr;
  }
  return true;
}

void PdfDevice::EndPage() { EndText(); }

bool PdfDevice::Finish(const char* path) {
  EndText();
  if (finished_ || document_ == nullptr) return true;
  finished_ = true;
  std::string name = path == nullptr ? "" : path;
  std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  HPDF_SetInfoAttr(Doc(document_), HPDF_INFO_TITLE, name.c_str());
  if (path == nullptr) return true;
  HPDF_Doc doc = Doc(document_);
  if (HPDF_SaveToStream(doc) != HPDF_OK) return false;
  std::vector<HPDF_BYTE> bytes(HPDF_GetStreamSize(doc));
  HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
  if (!bytes.empty() && HPDF_ReadFromStream(doc, bytes.data(), &size) != HPDF_OK && size == 0) return false;
  bytes.resize(size);
  return WriteFileAtomically(path, bytes);
}

void PdfDevice::Close(const char* path) {
  if (document_ != nullptr) {
    Finish(path);
    HPDF_Free(Doc(document_));
  }
  document_ = nullptr;
  pages_.clear();
  pageCount_ = currentPage_ = 0;
  initialised_ = finished_ = textOpen_ = false;
  font_ = nullptr;
}

std::string PdfDevice::BoxString(const DoubleRect& box) const {
  char text[128];
  std::snprintf(text, sizeof text, "%.0f %.0f %.0f %.0f", box.left * domainUnit_, box.top * domainUnit_,
                box.right * domainUnit_, box.bottom * domainUnit_);
  return text;
}

void PdfDevice::FillRect(const DoubleRect& box) {
  auto page = static_cast<HPDF_Page>(Page());
  if (page == nullptr) return;
  EndText();
  HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(box.left * domainUnit_), static_cast<HPDF_REAL>(FlipY(box.bottom)),
                      static_cast<HPDF_REAL>(box.Width() * domainUnit_), static_cast<HPDF_REAL>(box.Height() * domainUnit_));
  HPDF_Page_Fill(page);
}

bool PdfDevice::StrokeRect(const DoubleRect& box) {
  auto page = static_cast<HPDF_Page>(Page());
  if (box.IsEmpty() || page == nullptr) return true;
  EndText();
  HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(box.left * domainUnit_), static_cast<HPDF_REAL>(FlipY(box.bottom)),
                      static_cast<HPDF_REAL>(box.Width() * domainUnit_), static_cast<HPDF_REAL>(box.Height() * domainUnit_));
  HPDF_Page_Stroke(page);
  return true;
}

void PdfDevice::DrawLine(double x1, double y1, double x2, double y2) {
  auto page = static_cast<HPDF_Page>(Page());
  if (page == nullptr) return;
  EndText();
  HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(x1 * domainUnit_), static_cast<HPDF_REAL>(FlipY(y1)));
  HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(x2 * domainUnit_), static_cast<HPDF_REAL>(FlipY(y2)));
  HPDF_Page_Stroke(page);
}

void PdfDevice::SetRgbColour(gdi::COLORREF colour) {
  auto page = static_cast<HPDF_Page>(Page());
  if (page == nullptr) return;
  const auto r = static_cast<HPDF_REAL>((colour & 0xFF) / 255.0);
  const auto g = static_cast<HPDF_REAL>(((colour >> 8) & 0xFF) / 255.0);
  const auto b = static_cast<HPDF_REAL>(((colour >> 16) & 0xFF) / 255.0);
  HPDF_Page_SetRGBFill(page, r, g, b);
  HPDF_Page_SetRGBStroke(page, r, g, b);
}

void PdfDevice::SetDash(bool on) {
  auto page = static_cast<HPDF_Page>(Page());
  if (page == nullptr) return;
  EndText();  // the library takes line settings outside text objects only
  static const HPDF_UINT16 kDash[] = {2, 2};
  HPDF_Page_SetDash(page, on ? kDash : nullptr, on ? 2 : 0, 0);
}

void PdfDevice::SetLineWidth(double width) {
  auto page = static_cast<HPDF_Page>(Page());
  if (page == nullptr) return;
  EndText();
  HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(width));
}

bool PdfDevice::DrawPicture(const void* picture, const DoubleRect& box, std::int32_t /*pictureNumber*/) {
  if (box.IsEmpty() || !FindImageEncoder("image/jpeg")) return false;
  // The picture passes through a private temporary file (in a folder only
  // this user can reach), gone once the document has read it.
  std::string path;
  if (!sys::CreatePrivateTempFile(".jpg", &path)) return false;
  PictureExporter exporter;
  exporter.SetPicture(picture, 0);
  bool placed = false;
  if (exporter.ExportToFile(path.c_str(), kExportJpeg, nullptr)) {
    EndText();
    placed = PlaceImageFile(sys::NativePath(path.c_str()).c_str(), box);
  }
  sys::RemovePrivateTempFile(path);
  return placed;
}

bool PdfDevice::PlaceImageFile(const char* path, const DoubleRect& box, bool flag) {
  auto page = static_cast<HPDF_Page>(Page());
  if (box.IsEmpty() || flag || page == nullptr || path == nullptr) return false;
  EndText();
  HPDF_Image image = HPDF_LoadJpegImageFromFile(Doc(document_), path);
  if (image == nullptr) {
    HPDF_ResetError(Doc(document_));
    return false;
  }
  return HPDF_Page_DrawImage(page, image, static_cast<HPDF_REAL>(box.left * domainUnit_),
                             static_cast<HPDF_REAL>(FlipY(box.bottom)), static_cast<HPDF_REAL>(box.Width() * domainUnit_),
                             static_cast<HPDF_REAL>(box.Height() * domainUnit_)) == HPDF_OK;
}

bool PdfDevice::PlaceImage(const std::uint8_t* rgb, int width, int height, const DoubleRect& box) {
  auto page = static_cast<HPDF_Page>(Page());
  if (box.IsEmpty() || page == nullptr || width <= 0 || height <= 0) return false;
  EndText();
  HPDF_Image image = HPDF_LoadRawImageFromMem(Doc(document_), rgb, static_cast<HPDF_UINT>(width),
                                              static_cast<HPDF_UINT>(height), HPDF_CS_DEVICE_RGB, 8);
  if (image == nullptr) {
    HPDF_ResetError(Doc(document_));
    return false;
  }
  return HPDF_Page_DrawImage(page, image, static_cast<HPDF_REAL>(box.left * domainUnit_),
                             static_cast<HPDF_REAL>(FlipY(box.bottom)), static_cast<HPDF_REAL>(box.Width() * domainUnit_),
                             static_cast<HPDF_REAL>(box.Height() * domainUnit_)) == HPDF_OK;
}

void PdfDevice::BeginText() {
  auto page = static_cast<HPDF_Page>(Page());
  if (textOpen_ || page == nullptr) return;
  HPDF_Page_BeginText(page);
  textOpen_ = true;
}

void PdfDevice::EndText() {
  auto page = static_cast<HPDF_Page>(Page());
  if (textOpen_ && page != nullptr) HPDF_Page_EndText(page);
  textOpen_ = false;
}

const char* PdfDevice::EncodingName() {
  switch (sys::GetACP()) {
    case 950: return "B5pc-H";
    case 936: return "GBKp-EUC-H";
    default: return "WinAnsiEncoding";
  }
}

std::string PdfDevice::SubstituteFontFamily(const std::string& family, bool towardsPdf) {
  const unsigned codePage = sys::GetACP();
  if (codePage == 950) return towardsPdf ? "MHei-Medium" : ListText(kFamilyPairList, 1);
  if (codePage == 936) return towardsPdf ? "STSong-Light" : ListText(kFamilyPairList, 1);
  for (int pair = 0; pair < kMaxFamilyPairs; ++pair) {
    const std::string from = ListText(kFamilyPairList, pair * 2 + (towardsPdf ? 1 : 2));
    const std::string to = ListText(kFamilyPairList, pair * 2 + (towardsPdf ? 2 : 1));
    if (from.empty()) break;
    std::size_t at = family.find(from);
    if (at != std::string::npos) return family.substr(0, at) + to + family.substr(at + from.size());
  }
  return family;
}

std::string PdfDevice::MapFontName(const TextFormat& format, bool withDefault) {
  std::string family = SubstituteFontFamily(FontNameByIndex(format.fontNumber).c_str(), true);
  const std::string boldWord = ListText(kStyleWordList, kBoldWordItem);
  const bool bold = (format.styleFlags & 1) != 0 || Contains(family, boldWord);
  const bool italic = (format.styleFlags & 2) != 0 || HasItalicWord(family);
  if (bold || italic) {
    for (std::int32_t item : kStyleRemovedItems) {
      const std::string word = ListText(kStyleWordList, item);
      std::size_t at = word.empty() ? std::string::npos : family.find(word);
      if (at != std::string::npos) family.erase(at, word.size());
    }
  }
  const std::string fallback = withDefault ? kDefaultFonts[(bold ? 1 : 0) + (italic ? 2 : 0)] : "";
  if (family.empty()) return fallback;
  std::string remembered, stopped;
  bool equalSeen = false;
  for (const char* name : kBuiltInFonts) {
    const std::string n = name;
    if (n.find(family) == std::string::npos) continue;
    if (remembered.empty()) remembered = n;
    if (!equalSeen && Lower(n) == Lower(family)) {
      remembered = n;
      equalSeen = true;
    }
    if (bold && italic) {
      if (Contains(n, boldWord) && HasItalicWord(n)) { stopped = n; break; }
    } else if (bold) {
      if (Contains(n, boldWord)) { stopped = n; break; }
    } else if (italic) {
      if (HasItalicWord(n)) { stopped = n; break; }
    } else if (equalSeen) {
      break;
    }
  }
  if (!stopped.empty()) return stopped;
  return remembered.empty() ? fallback : remembered;
}

std::int16_t PdfDevice::NormalizeFontRequest(TextFormat& format) {
  if (MapFontName(format, false).empty()) {
    const std::string name = MapFontName(format, true);
    std::int16_t number = FindFontNameIndex(name.c_str(), false);
    if (number < 0) number = FindFontNameIndex(SubstituteFontFamily(name, false).c_str(), false);
    if (number < 0) number = FindFontNameIndex(ListText(kFamilyPairList, kFallbackFamilyItem).c_str(), false);
    format.fontNumber = number < 0 ? 0 : number;
  }
  return format.pointSize;
}

void PdfDevice::SetFont(const TextFormat& format) {
  auto page = static_cast<HPDF_Page>(Page());
  if (page == nullptr) return;
  TextFormat copy = format;
  const std::int16_t size = NormalizeFontRequest(copy);
  std::string name = MapFontName(copy, true);
  HPDF_Font font = HPDF_GetFont(Doc(document_), name.c_str(), EncodingName());
  if (font == nullptr) {
    // The library lacks this face: the Helvetica face of the same style.
    HPDF_ResetError(Doc(document_));
    const bool bold = name.find("Bold") != std::string::npos || name.find("Demi") != std::string::npos;
    const bool italic = HasItalicWord(name) || name.find("Italic") != std::string::npos ||
                        name.find("Oblique") != std::string::npos;
    name = kDefaultFonts[(bold ? 1 : 0) + (italic ? 2 : 0)];
    font = HPDF_GetFont(Doc(document_), name.c_str(), "WinAnsiEncoding");
  }
  if (font == nullptr) return;
  BeginText();
  HPDF_Page_SetFontAndSize(page, font, size);
  font_ = font;
  fontSize_ = size;
  fontName_ = name;
}

double PdfDevice::StringWidth(const char* text) {
  if (font_ == nullptr || text == nullptr) return 0;
  HPDF_TextWidth tw = HPDF_Font_TextWidth(static_cast<HPDF_Font>(font_), reinterpret_cast<const HPDF_BYTE*>(text),
                                          static_cast<HPDF_UINT>(std::strlen(text)));
  return tw.width * fontSize_ / 1000.0 / domainUnit_;
}

double PdfDevice::LineHeight() {
  if (font_ == nullptr) return 0;
  const double ascent = HPDF_Font_GetAscent(static_cast<HPDF_Font>(font_)) * fontSize_ / 1000.0;
  const double descent = HPDF_Font_GetDescent(static_cast<HPDF_Font>(font_)) * fontSize_ / 1000.0;
  return (ascent - descent + std::fabs(descent)) / domainUnit_;
}

double PdfDevice::LineHeightForFormat(const TextFormat& format) {
  void* font = font_;
  const double size = fontSize_;
  SetFont(format);
  const double height = LineHeight();
  if (font != nullptr && Page() != nullptr) {
    HPDF_Page_SetFontAndSize(static_cast<HPDF_Page>(Page()), static_cast<HPDF_Font>(font), static_cast<HPDF_REAL>(size));
    font_ = font;
    fontSize_ = size;
  }
  return height;
}

double PdfDevice::StringWidthForFormat(const char* text, const TextFormat& format) {
  void* font = font_;
  const double size = fontSize_;
  SetFont(format);
  const double width = StringWidth(text);
  if (font != nullptr && Page() != nullptr) {
    HPDF_Page_SetFontAndSize(static_cast<HPDF_Page>(Page()), static_cast<HPDF_Font>(font), static_cast<HPDF_REAL>(size));
    font_ = font;
    fontSize_ = size;
  }
  return width;
}

bool PdfDevice::DrawText(const char* text, const DoubleRect& box, const TextFormat& format) {
  auto page = static_cast<HPDF_Page>(Page());
  if (page == nullptr || text == nullptr) return true;
  SetFont(format);
  const double lineHeight = LineHeight();
  if (box.IsEmpty() || box.Height() + 1 < lineHeight) return true;
  SetRgbColour(format.colour);
  const auto left = static_cast<HPDF_REAL>(box.left * domainUnit_);
  const auto top = static_cast<HPDF_REAL>(FlipY(box.top));
  std::string s = text;
  if (s.find("\r\n") != std::string::npos) {
    HPDF_Page_TextRect(page, left, top, static_cast<HPDF_REAL>(box.right * domainUnit_),
                       static_cast<HPDF_REAL>(FlipY(box.bottom)), s.c_str(), HPDF_TALIGN_LEFT, nullptr);
    HPDF_ResetError(Doc(document_));  // text that overflows the box is cut, not a failure
    return true;
  }
  while (!s.empty() && StringWidth(s.c_str()) > box.Width() + 1) s.pop_back();
  const double ascent = HPDF_Font_GetAscent(static_cast<HPDF_Font>(font_)) * fontSize_ / 1000.0;
  HPDF_Page_TextOut(page, left, static_cast<HPDF_REAL>(top - ascent), s.c_str());
  if ((format.styleFlags & 12) != 0) {
    const double w = StringWidth(s.c_str());
    const double from = format.justification == 2 ? std::max(box.left, box.right - w) : box.left;
    const double to = format.justification == 2 ? box.right : std::min(box.right, box.left + w);
    if (format.styleFlags & 4) DrawLine(from, box.top + lineHeight, to, box.top + lineHeight);
    if (format.styleFlags & 8) DrawLine(from, box.top + lineHeight / 2, to, box.top + lineHeight / 2);
  }
  return true;
}
