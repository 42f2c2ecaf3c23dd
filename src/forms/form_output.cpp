#include "forms/form_output.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/font_names.h"
#include "core/memory.h"
#include "services/packed_dib.h"
#include "services/pdf_device.h"
#include "services/printing_manager.h"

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

// The device takes the picture as a memory block that knows its size.
void PdfFormOutput::Picture(const std::vector<std::uint8_t>& dib, const DoubleRect& box, std::int32_t number) {
  void* block = nullptr;
  if (dib.empty() || NewHandleFromBytes(dib.data(), static_cast<std::int32_t>(dib.size()), &block) != 0) return;
  device_->DrawPicture(block, box, number);
  DisposeHandle(block);
}

bool PdfFormOutput::NextPage() {
  const std::int32_t before = device_->PageCount();
  device_->EndPage();
  device_->NewPage();
  return device_->PageCount() > before;
}

namespace {

int Whole(double v) { return static_cast<int>(std::lround(v)); }

gdi::RECT WholeRect(const DoubleRect& box) { return {Whole(box.left), Whole(box.top), Whole(box.right), Whole(box.bottom)}; }

bool SameFormat(const TextFormat& a, const TextFormat& b) {
  return a.fontNumber == b.fontNumber && a.pointSize == b.pointSize && a.styleFlags == b.styleFlags;
}

}  // namespace

PictureFormOutput::PictureFormOutput(PictureList* pages, const gdi::RECT& page, double unitsX, double unitsY)
    : pages_(pages), page_(page), unitsX_(unitsX), unitsY_(unitsY) {
  BeginPage();
}

PictureFormOutput::~PictureFormOutput() {
  Finish();
  if (font_ != nullptr) gdi::DeleteObject(font_);
}

bool PictureFormOutput::BeginPage() {
  PictureRecord* picture = OpenMemoryPicture(&page_);
  if (picture == nullptr) return false;
  PictureList_Append(pages_, picture);
  dc_ = GetCurrentPrintDC();
  fontFormat_.pointSize = -1;
  if (dc_ != nullptr) gdi::SetBkMode(dc_, gdi::TRANSPARENT);
  return dc_ != nullptr;
}

void PictureFormOutput::Finish() {
  if (dc_ == nullptr) return;
  ClosePicture();
  dc_ = nullptr;
}

bool PictureFormOutput::NextPage() {
  Finish();
  return BeginPage();
}

void PictureFormOutput::UseFont(const TextFormat& format) {
  if (dc_ == nullptr || (font_ != nullptr && SameFormat(format, fontFormat_))) return;
  gdi::LOGFONT logFont{};
  logFont.lfHeight = -Whole(format.pointSize * unitsY_ / 72.0);
  logFont.lfWeight = (format.styleFlags & 1) ? gdi::FW_BOLD : gdi::FW_NORMAL;
  logFont.lfItalic = (format.styleFlags & 2) ? 1 : 0;
  logFont.lfUnderline = (format.styleFlags & 4) ? 1 : 0;
  logFont.lfStrikeOut = (format.styleFlags & 8) ? 1 : 0;
  const std::string face = FontNameByIndex(format.fontNumber).c_str();
  std::strncpy(logFont.lfFaceName, face.c_str(), sizeof logFont.lfFaceName - 1);
  gdi::HFONT font = gdi::CreateFontIndirect(&logFont);
  if (font == nullptr) return;
  gdi::SelectObject(dc_, font);
  if (font_ != nullptr) gdi::DeleteObject(font_);
  font_ = font;
  fontFormat_ = format;
}

double PictureFormOutput::TextWidth(const char* text, const TextFormat& format) {
  UseFont(format);
  gdi::SIZE size{};
  if (dc_ == nullptr || !gdi::GetTextExtentPoint32(dc_, text, static_cast<int>(std::strlen(text)), &size)) return 0;
  return size.cx;
}

double PictureFormOutput::LineHeight(const TextFormat& format) {
  UseFont(format);
  gdi::TEXTMETRIC metrics{};
  if (dc_ == nullptr || !gdi::GetTextMetrics(dc_, &metrics)) return format.pointSize * unitsY_ / 72.0;
  return metrics.tmHeight + metrics.tmExternalLeading;
}

void PictureFormOutput::Text(const char* text, const DoubleRect& box, const TextFormat& format) {
  UseFont(format);
  if (dc_ == nullptr) return;
  gdi::SetTextColor(dc_, format.colour);
  gdi::TextOut(dc_, Whole(box.left), Whole(box.top), text, static_cast<int>(std::strlen(text)));
}

void PictureFormOutput::Fill(const DoubleRect& box, std::uint32_t colour) {
  if (dc_ == nullptr) return;
  gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
  const gdi::RECT r = WholeRect(box);
  gdi::FillRect(dc_, &r, brush);
  gdi::DeleteObject(brush);
}

gdi::HPEN PictureFormOutput::Pen(double points, std::uint32_t colour) {
  return gdi::CreatePen(gdi::PS_SOLID, std::max(1, Whole(points * unitsX_ / 72.0)), colour);
}

void PictureFormOutput::Frame(const DoubleRect& box, double points, std::uint32_t colour) {
  if (dc_ == nullptr) return;
  gdi::HPEN pen = Pen(points, colour);
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc_, pen);
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc_, gdi::GetStockObject(gdi::NULL_BRUSH));
  const gdi::RECT r = WholeRect(box);
  gdi::Rectangle(dc_, r.left, r.top, r.right, r.bottom);
  gdi::SelectObject(dc_, oldBrush);
  gdi::SelectObject(dc_, oldPen);
  gdi::DeleteObject(pen);
}

void PictureFormOutput::Line(double x1, double y1, double x2, double y2, double points, std::uint32_t colour) {
  if (dc_ == nullptr) return;
  gdi::HPEN pen = Pen(points, colour);
  gdi::HGDIOBJ old = gdi::SelectObject(dc_, pen);
  gdi::MoveToEx(dc_, Whole(x1), Whole(y1), nullptr);
  gdi::LineTo(dc_, Whole(x2), Whole(y2));
  gdi::SelectObject(dc_, old);
  gdi::DeleteObject(pen);
}

void PictureFormOutput::Picture(const std::vector<std::uint8_t>& dib, const DoubleRect& box, std::int32_t) {
  PackedDibLayout layout;
  if (dc_ == nullptr || !PackedDibLayoutOf(dib.data(), dib.size(), &layout)) return;
  const gdi::RECT r = WholeRect(box);
  gdi::StretchDIBits(dc_, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, layout.width,
                     std::abs(layout.height), dib.data() + layout.bitsOffset,
                     reinterpret_cast<const gdi::BITMAPINFO*>(dib.data()), gdi::DIB_RGB_COLORS, gdi::SRCCOPY);
}
