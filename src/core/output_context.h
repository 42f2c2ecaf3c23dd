// Where drawing of reports and forms goes: the output context and port of the
// current print or preview run, and, while a PDF file is written, the PDF
// text output that measures and draws text lines itself. The printing code
// sets these; the text drawing reads them.
#pragma once

#include <cstdint>

#include "core/drawing_port.h"

struct DoubleRect {
  double left = 0, top = 0, right = 0, bottom = 0;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
};

// A field's text style: font number, point size, style bits (1 bold,
// 2 italic, 4 underline, 8 strike-out), justification, colour and a word
// the drawing does not read.
struct TextFormat {
  std::int16_t fontNumber = 0;
  std::int16_t pointSize = 8;
  std::uint16_t styleFlags = 0;
  std::int16_t justification = 0;
  gdi::COLORREF colour = 0;
  std::int32_t extra = 0;
};

// What text drawing needs of the PDF device.
class PdfTextOutput {
 public:
  virtual ~PdfTextOutput() = default;
  // Width of the text in the current font, in device units.
  virtual double StringWidth(const char* text) = 0;
  virtual double LineHeight() = 0;
  virtual bool DrawText(const char* text, const DoubleRect& box, const TextFormat& format) = 0;
};

// The active PDF output; null while drawing goes to a screen or a printer.
void SetActivePdfTextOutput(PdfTextOutput* output);
PdfTextOutput* ActivePdfTextOutput();
bool IsPdfOutputActive();

// The device context and port of the current print or preview run.
extern gdi::HDC OutputDC;
extern PortKey OutputPort;
