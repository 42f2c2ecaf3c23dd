// The text-style guard; see text_style.h.
#include "windows/text_style.h"

#include "core/drawing_port.h"
#include "core/port_text_style.h"

std::int32_t PointsToPixels(std::int32_t points, std::int32_t resolution) { return points * resolution / 72; }

TextStyle::TextStyle() {
  std::int16_t font = 0, size = 0;
  std::uint16_t face = 0;
  GetPortTextState(CurrentPortKey(), &font, &face, &size);
  savedFont_ = font_ = font;
  savedSize_ = size_ = size;
}

TextStyle::~TextStyle() { Apply(); }

void TextStyle::SetSize(std::int32_t size) {
  size_ = size;
  TextSize(static_cast<std::int16_t>(size));
}

void TextStyle::SetFace(std::int32_t face) {
  face_ = face;
  TextFace(static_cast<std::uint16_t>(face));
}

void TextStyle::Set(std::int32_t font, std::int32_t face, std::int32_t size) {
  font_ = font;
  face_ = face;
  size_ = size;
  SetTextStyle(static_cast<std::int16_t>(font), static_cast<std::uint16_t>(face), static_cast<std::int16_t>(size));
}

void TextStyle::Apply() {
  if (font_ == savedFont_ && size_ == savedSize_ && face_ == savedFace_) return;
  SetTextStyle(static_cast<std::int16_t>(savedFont_), static_cast<std::uint16_t>(savedFace_),
               static_cast<std::int16_t>(savedSize_));
  font_ = savedFont_;
  size_ = savedSize_;
  face_ = savedFace_;
}
