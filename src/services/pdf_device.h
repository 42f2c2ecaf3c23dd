// The PDF device: reports and printed forms drawn into a PDF document instead
// of a printer. A thin class over the PDF library: one document, its page
// boxes and page sequence, the program's drawing coordinates (thousandths of
// an inch, y downwards) turned into PDF space, the program's fonts mapped to
// the PDF standard fonts, which are written without embedding.
//
// Failure policy: operations answer false when they could not do their
// work; a document that could not be saved is never left half-written in
// place of an older file (it is written beside it and renamed over it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/output_context.h"

// The default page: US Letter portrait in device units.
DoubleRect GetPdfDefaultPage();

class PdfDevice : public PdfTextOutput {
 public:
  PdfDevice();
  ~PdfDevice() override;
  PdfDevice(const PdfDevice&) = delete;
  PdfDevice& operator=(const PdfDevice&) = delete;

  bool Open();
  bool Open(double domainUnit, const DoubleRect& mediaBox, const DoubleRect& cropBox, std::int32_t rotation);
  void NewPage();
  bool GoToPage(std::int32_t n);
  void EndPage();
  // Finishes the document and, with a path, saves it there; true on success.
  bool Finish(const char* path);
  void Close(const char* path = nullptr);

  void FillRect(const DoubleRect& box);
  bool StrokeRect(const DoubleRect& box);
  void DrawLine(double x1, double y1, double x2, double y2);
  void SetRgbColour(gdi::COLORREF colour);
  void SetDash(bool on);
  void SetLineWidth(double width);
  // Places a picture (a packed DIB block) as a JPEG file written to the
  // temporary folder under its number; false when it could not be placed.
  bool DrawPicture(const void* picture, const DoubleRect& box, std::int32_t pictureNumber);
  // Places a JPEG file into the box; false for an empty box, a set flag or
  // a file the library refuses.
  bool PlaceImageFile(const char* path, const DoubleRect& box, bool flag = false);
  // Places raw 24-bit pixels (top row first) into the box.
  bool PlaceImage(const std::uint8_t* rgb, int width, int height, const DoubleRect& box);

  void BeginText();
  void EndText();
  void SetFont(const TextFormat& format);
  double StringWidth(const char* text) override;
  double LineHeight() override;
  double LineHeightForFormat(const TextFormat& format);
  double StringWidthForFormat(const char* text, const TextFormat& format);
  bool DrawText(const char* text, const DoubleRect& box, const TextFormat& format) override;

  // The standard font a format is drawn with; empty when none fits and no
  // default is asked for.
  static std::string MapFontName(const TextFormat& format, bool withDefault);
  static std::string SubstituteFontFamily(const std::string& family, bool towardsPdf);
  static const char* EncodingName();
  // The font number the format ends up with, and its point size.
  static std::int16_t NormalizeFontRequest(TextFormat& format);
  std::string BoxString(const DoubleRect& box) const;

  bool IsOpen() const { return document_ != nullptr; }
  std::int32_t PageCount() const { return pageCount_; }
  std::int32_t CurrentPage() const { return currentPage_; }
  double DomainUnit() const { return domainUnit_; }
  const DoubleRect& CropBox() const { return cropBox_; }

 private:
  double FlipY(double y) const { return (cropBox_.Height() - y) * domainUnit_; }
  void* Page() const;

  void* document_ = nullptr;
  std::vector<void*> pages_;
  double domainUnit_ = 0.072;
  DoubleRect mediaBox_, cropBox_;
  std::int32_t rotation_ = 0;
  std::int32_t pageCount_ = 0;
  std::int32_t currentPage_ = 0;
  bool textOpen_ = false;
  bool initialised_ = false;
  bool finished_ = false;
  void* font_ = nullptr;
  double fontSize_ = 0;
  std::string fontName_;
};
