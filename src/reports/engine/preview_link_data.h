// What a linked figure of a report carries: the link, the row's record,
// the record to open and the record type to check; and where the figure
// lies. Kept apart from the format so that windows can hold them.
#pragma once

#include <cstdint>

struct PreviewLinkData {
  std::int16_t linkIndex = 0;
  std::int32_t recordId = 0;
  std::int32_t targetId = 0;
  std::int16_t targetKind = 0;  // the record type to check, 0 none

  bool operator==(const PreviewLinkData&) const = default;
};

// A linked figure's place on the report and its link data. In the fixed-
// column lines of the screen report the rectangle counts in characters and
// lines: columns left to right (from 0), line top to bottom (the line
// index and the next).
struct PreviewHotSpot {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  PreviewLinkData link;

  bool Contains(std::int32_t x, std::int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const PreviewHotSpot&) const = default;
};
