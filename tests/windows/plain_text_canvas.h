// A white bitmap with the data font selected, to draw a text plainly on and
// compare, pixel by pixel, with what a window shows.
#pragma once

#include "core/port_text_style.h"
#include "gfx/gdi.h"

namespace window_test {

class PlainTextCanvas {
 public:
  PlainTextCanvas(int width, int height) {
    gdi::HDC screen = gdi::CreateScreenDC();
    dc_ = gdi::CreateCompatibleDC(screen);
    bitmap_ = gdi::CreateCompatibleBitmap(screen, width, height);
    gdi::DeleteDC(screen);
    oldBitmap_ = gdi::SelectObject(dc_, bitmap_);
    oldFont_ = gdi::SelectObject(dc_, DataFont.font);
    gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
    gdi::RECT all{0, 0, width, height};
    gdi::FillRect(dc_, &all, white);
    gdi::DeleteObject(white);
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
  bool Ink(int x, int y) const { return (gdi::GetPixel(dc_, x, y) & 0xFF) < 0x80; }

 private:
  gdi::HDC dc_ = nullptr;
  gdi::HBITMAP bitmap_ = nullptr;
  gdi::HGDIOBJ oldBitmap_ = nullptr, oldFont_ = nullptr;
};

}  // namespace window_test
