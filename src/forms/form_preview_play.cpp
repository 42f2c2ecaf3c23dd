/*
 * Replays a metafile record by record, scaling the coordinates inside the records.
 * PlayPictureScaled works out the two factors, moves the viewport origin and passes the factors
 * through the enumeration's data parameter. PlayScaledRecord then patches a copy of each record at
 * the words that WordsToScale names and plays it.
 */
#include "forms/form_preview_play.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Words of a metafile record before its parameters (its size and function).
constexpr std::size_t kRecordHeaderWords = 3;

struct Scaling {
  double x = 1;
  double y = 1;
};

// The word is read as signed before scaling: 0xFFF6 is -10, and at 0.5 it becomes -5, stored as
// 0xFFFB.
std::uint16_t ScaledWord(std::uint16_t word, double factor) {
  return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(static_cast<std::int16_t>(word) * factor)));
}

// A record's parameter words that hold vertical and horizontal coordinates
// or sizes. Records keep their parameters last to first, so y comes before
// x.
struct ScaledWords {
  std::vector<std::size_t> vertical;
  std::vector<std::size_t> horizontal;
};

ScaledWords WordsToScale(const gdi::METARECORD& record, std::size_t words) {
  switch (record.rdFunction) {
    case gdi::META_MOVETO:
    case gdi::META_LINETO:
    case gdi::META_CREATEFONTINDIRECT: return {{0}, {1}};
    case gdi::META_RECTANGLE:
    case gdi::META_ELLIPSE:
    case gdi::META_INTERSECTCLIPRECT: return {{0, 2}, {1, 3}};
    // The first two words hold the raster operation and must stay as they are.
    case gdi::META_PATBLT: return {{2, 4}, {3, 5}};
    // Words 0 to 5 hold the raster operation and the source rectangle, which counts in the
    // bitmap's own pixels; only the destination is scaled.
    case gdi::META_DIBSTRETCHBLT: return {{6, 8}, {7, 9}};
    case gdi::META_TEXTOUT: {
      // The text follows its length, padded to whole words: 5 characters fill words 1 to 3, so y
      // is word 4 and x word 5.
      const std::size_t at = 1 + (static_cast<std::size_t>(record.rdParm[0]) + 1) / 2;
      if (at + 1 >= words) return {};
      return {{at}, {at + 1}};
    }
    default: return {};
  }
}

int PlayScaledRecord(gdi::HDC dc, gdi::HANDLETABLE* table, gdi::METARECORD* record, int objects, gdi::LPARAM data) {
  const Scaling& scaling = *reinterpret_cast<const Scaling*>(data);
  // Returning 0 ends the enumeration; the test also keeps the subtraction of the header words
  // below from wrapping.
  if (record->rdSize < kRecordHeaderWords) return 0;
  // An unstretched picture of bits cannot take another size: left out.
  if (record->rdFunction == gdi::META_DIBBITBLT || record->rdFunction == gdi::META_BITBLT) return 1;
  // Only this copy is changed, so the picture can be played again at another zoom.
  std::vector<std::uint16_t> copy(record->rdSize);
  std::copy_n(reinterpret_cast<const std::uint16_t*>(record), copy.size(), copy.data());
  auto* scaled = reinterpret_cast<gdi::METARECORD*>(copy.data());
  const std::size_t words = record->rdSize - kRecordHeaderWords;
  const ScaledWords scale = WordsToScale(*record, words);
  for (std::size_t i : scale.vertical) {
    if (i < words) scaled->rdParm[i] = ScaledWord(record->rdParm[i], scaling.y);
  }
  for (std::size_t i : scale.horizontal) {
    if (i < words) scaled->rdParm[i] = ScaledWord(record->rdParm[i], scaling.x);
  }
  gdi::PlayMetaFileRecord(dc, table, scaled, static_cast<gdi::UINT>(objects));
  return 1;
}

}  // namespace

void PlayPictureScaled(gdi::HDC dc, const PictureRecord& picture, const gdi::RECT& frame) {
  const std::int32_t width = picture.bounds.right - picture.bounds.left;
  const std::int32_t height = picture.bounds.bottom - picture.bounds.top;
  if (picture.metafile == nullptr || width <= 0 || height <= 0) return;
  Scaling scaling{static_cast<double>(frame.right - frame.left) / width,
                  static_cast<double>(frame.bottom - frame.top) / height};
  gdi::POINT origin{};
  gdi::GetViewportOrgEx(dc, &origin);
  // Brings the scaled corner of the bounds onto the frame's corner: with bounds.left 100, factor
  // 0.5 and frame.left 30 the origin moves by 30 - 50 = -20, and a recorded x of 100 lands on 30.
  gdi::SetViewportOrgEx(dc, origin.x + frame.left - static_cast<std::int32_t>(std::lround(picture.bounds.left * scaling.x)),
                        origin.y + frame.top - static_cast<std::int32_t>(std::lround(picture.bounds.top * scaling.y)),
                        nullptr);
  gdi::EnumMetaFile(dc, picture.metafile, PlayScaledRecord, reinterpret_cast<gdi::LPARAM>(&scaling));
  gdi::SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
}
