// The text-style guard: a drawing routine that changes the current port's
// font, size or face through it gets the port's own style back when the
// guard ends.
#pragma once

#include <cstdint>

std::int32_t PointsToPixels(std::int32_t points, std::int32_t resolution);

// Keeps the current port's font and size when made; puts them back, with a
// plain face, when destroyed, unless nothing was changed through it.
class TextStyle {
 public:
  TextStyle();
  virtual ~TextStyle();
  TextStyle(const TextStyle&) = delete;
  TextStyle& operator=(const TextStyle&) = delete;
  void SetSize(std::int32_t size);
  void SetFace(std::int32_t face);
  void Set(std::int32_t font, std::int32_t face, std::int32_t size);
  void Apply();

 private:
  std::int32_t savedFont_ = 0, savedSize_ = 0, savedFace_ = 0;
  std::int32_t font_ = 0, size_ = 0, face_ = 0;
};
