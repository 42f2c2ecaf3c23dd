// The tracked mouse point (mouse_point.h).
#include "core/mouse_point.h"

MousePoint* MousePoint_Init(MousePoint* point) {
  point->at = gdi::POINT{};
  point->h = &point->at.x;
  point->v = &point->at.y;
  return point;
}
