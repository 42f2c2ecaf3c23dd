// A bitmap of one colour (white unless told) with the data font (or the
// font given) selected,
// to draw a text plainly on and compare, pixel by pixel, with what a window
// shows on the same colour.
#pragma once

#include "core/port_text_style.h"
#include "gfx/gdi.h"

namespace window_test {

class PlainTextCanvas {
 public:
  PlainTextCanvas(int width, int height, gdi::COLORREF background = 0xFFFFFF, gdi::HGDIOBJ font = DataFont.font)
      : background_(background) {
    gdi::HDC screen = gdi::CreateScreenDC();
    dc_ = gdi::CreateCompatibleDC(screen);
    bitmap_ = gdi::CreateCompatibleBitmap(screen, width, height);
    gdi::DeleteDC(screen);
    oldBitmap_ = gdi::SelectObject(dc_, bitmap_);
    oldFont_ = gdi::SelectObject(dc_, font);
    gdi::HBRUSH fill = gdi::CreateSolidBrush(background);
    gdi::RECT all{0, 0, width, height};
    gdi::FillRect(dc_, &all, fill);
    gdi::DeleteObject(fill);
    gdi::SetBkMode(dc_, gdi::TRANSPARENT);
  }
  ~PlainTextCanvas() {
    gdi::SelectObject(dc_, oldFont_);
    gdi::SelectObject(dc_, oldBitmap_);
    gdi::DeleteObject(bitmap_);
    gdi::DeleteDC(dc_);
  }
  PlainTextCanvas(const PlainTextCanvas&) = delete;
  PlainTextCanvas& operator=(const PlainTextCanvas&) = delete;

  gdi::HDC Dc() const { return dc_; }
  // Ink is a pixel less than half as bright as the background.
  bool IsInk(gdi::COLORREF pixel) const { return (pixel & 0xFF) < ((background_ & 0xFF) + 1) / 2; }
  bool Ink(int x, int y) const { return IsInk(gdi::GetPixel(dc_, x, y)); }

 private:
  gdi::HDC dc_ = nullptr;
  gdi::HBITMAP bitmap_ = nullptr;
  gdi::HGDIOBJ oldBitmap_ = nullptr, oldFont_ = nullptr;
  gdi::COLORREF background_ = 0xFFFFFF;
};

}  // namespace window_test
