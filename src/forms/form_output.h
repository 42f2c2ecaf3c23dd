// What the form renderer draws on, in device units with y downward: the
// PDF device (PDF files and e-mail attachments), or page pictures recorded
// for the printer or the preview, each behind the same few operations.
#pragma once

#include <cstdint>
#include <vector>

#include "core/output_context.h"
#include "gfx/gdi.h"

class PdfDevice;
struct PictureList;

class FormOutput {
 public:
  virtual ~FormOutput() = default;
  // Device units per inch across and down.
  virtual double UnitsPerInchX() const = 0;
  virtual double UnitsPerInchY() const = 0;
  virtual double TextWidth(const char* text, const TextFormat& format) = 0;
  virtual double LineHeight(const TextFormat& format) = 0;
  virtual void Text(const char* text, const DoubleRect& box, const TextFormat& format) = 0;
  virtual void Fill(const DoubleRect& box, std::uint32_t colour) = 0;
  // The frame of the box with a pen of the width in points.
  virtual void Frame(const DoubleRect& box, double points, std::uint32_t colour) = 0;
  virtual void Line(double x1, double y1, double x2, double y2, double points, std::uint32_t colour) = 0;
  virtual void Picture(const std::vector<std::uint8_t>& dib, const DoubleRect& box, std::int32_t number) = 0;
  // Ends the page and begins the next; false when that failed.
  virtual bool NextPage() = 0;
};

// Drawing on the PDF device, whose units are thousandths of an inch.
class PdfFormOutput : public FormOutput {
 public:
  explicit PdfFormOutput(PdfDevice* device) : device_(device) {}
  double UnitsPerInchX() const override { return 1000; }
  double UnitsPerInchY() const override { return 1000; }
  double TextWidth(const char* text, const TextFormat& format) override;
  double LineHeight(const TextFormat& format) override;
  void Text(const char* text, const DoubleRect& box, const TextFormat& format) override;
  void Fill(const DoubleRect& box, std::uint32_t colour) override;
  void Frame(const DoubleRect& box, double points, std::uint32_t colour) override;
  void Line(double x1, double y1, double x2, double y2, double points, std::uint32_t colour) override;
  void Picture(const std::vector<std::uint8_t>& dib, const DoubleRect& box, std::int32_t number) override;
  bool NextPage() override;

 private:
  PdfDevice* device_;
};

// Drawing into page pictures of the printing manager, in the units of the
// measured page; each page is added to the list when the next begins and
// when Finish is called.
class PictureFormOutput : public FormOutput {
 public:
  PictureFormOutput(PictureList* pages, const gdi::RECT& page, double unitsX, double unitsY);
  ~PictureFormOutput() override;
  double UnitsPerInchX() const override { return unitsX_; }
  double UnitsPerInchY() const override { return unitsY_; }
  double TextWidth(const char* text, const TextFormat& format) override;
  double LineHeight(const TextFormat& format) override;
  void Text(const char* text, const DoubleRect& box, const TextFormat& format) override;
  void Fill(const DoubleRect& box, std::uint32_t colour) override;
  void Frame(const DoubleRect& box, double points, std::uint32_t colour) override;
  void Line(double x1, double y1, double x2, double y2, double points, std::uint32_t colour) override;
  void Picture(const std::vector<std::uint8_t>& dib, const DoubleRect& box, std::int32_t number) override;
  bool NextPage() override;
  // Closes the page being drawn.
  void Finish();

 private:
  bool BeginPage();
  void UseFont(const TextFormat& format);
  gdi::HPEN Pen(double points, std::uint32_t colour);

  PictureList* pages_;
  gdi::RECT page_;
  double unitsX_, unitsY_;
  gdi::HDC dc_ = nullptr;
  gdi::HFONT font_ = nullptr;
  TextFormat fontFormat_;
};
