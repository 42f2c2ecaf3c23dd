// The tracked mouse point: a write through either reference reaches its
// own coordinate, and GetMouse's POINT is the point's own.
#include "core/mouse_point.h"

#include <gtest/gtest.h>

namespace {

TEST(MousePoint, TheReferencesReachTheirOwnCoordinates) {
  MousePoint point;
  point.at = {7, 9};
  EXPECT_EQ(MousePoint_Init(&point), &point);
  EXPECT_EQ(point.at.x, 0);
  EXPECT_EQ(point.at.y, 0);
  *point.h = 12;
  EXPECT_EQ(point.at.x, 12);
  EXPECT_EQ(point.at.y, 0);
  *point.v = -3;
  EXPECT_EQ(point.at.y, -3);
  point.at = {40, 50};  // as GetMouse fills it
  EXPECT_EQ(*point.h, 40);
  EXPECT_EQ(*point.v, 50);
}

}  // namespace
