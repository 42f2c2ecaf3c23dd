#include "forms/form_output.h"

#include "services/pdf_device.h"

double PdfFormOutput::TextWidth(const char* text, const TextFormat& format) {
  return device_->StringWidthForFormat(text, format);
}

double PdfFormOutput::LineHeight(const TextFormat& format) { return device_->LineHeightForFormat(format); }

void PdfFormOutput::Text(const char* text, const DoubleRect& box, const TextFormat& format) {
  device_->DrawText(text, box, format);
}

void PdfFormOutput::Fill(const DoubleRect& box, std::uint32_t colour) {
  device_->SetRgbColour(colour);
  device_->FillRect(box);
}

void PdfFormOutput::Frame(const DoubleRect& box, double points, std::uint32_t colour) {
  device_->SetRgbColour(colour);
  device_->SetLineWidth(points);
  device_->StrokeRect(box);
}

void PdfFormOutput::Line(double x1, double y1, double x2, double y2, double points, std::uint32_t colour) {
  device_->SetRgbColour(colour);
  device_->SetLineWidth(points);
  device_->DrawLine(x1, y1, x2, y2);
}

void PdfFormOutput::Picture(const std::vector<std::uint8_t>& dib, const DoubleRect& box, std::int32_t number) {
  if (!dib.empty()) device_->DrawPicture(dib.data(), box, number);
}

bool PdfFormOutput::NextPage() {
  const std::int32_t before = device_->PageCount();
  device_->EndPage();
  device_->NewPage();
  return device_->PageCount() > before;
}
