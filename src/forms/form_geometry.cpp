#include "forms/form_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/memory.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"

namespace {

constexpr std::int32_t kPaperWidthsList = 536;
constexpr std::int32_t kPaperHeightsList = 537;
constexpr std::size_t kLongestCaption = 22;

bool IsTypeWithExtraSampleLine(std::int32_t formType) {
  return formType == 0 || formType == 24 || (formType >= 28 && formType <= 31);
}

}  // namespace

std::vector<PaperSize> BuildPaperSizeTable(const std::vector<std::int16_t>& widths,
                                           const std::vector<std::int16_t>& heights) {
  std::vector<PaperSize> table;
  if (widths.empty() || widths.size() != heights.size()) return table;
  for (std::size_t i = 0; i < widths.size(); ++i) table.push_back({widths[i], heights[i]});
  for (std::size_t i = 0; i < widths.size(); ++i) table.push_back({heights[i], widths[i]});
  return table;
}

std::vector<std::int16_t> ParseCountedInt16List(const std::uint8_t* data, std::size_t size) {
  std::vector<std::int16_t> values;
  if (data == nullptr || size < 2) return values;
  std::int16_t count = 0;
  std::memcpy(&count, data, 2);
  for (std::size_t i = 0; static_cast<std::int32_t>(i) < count && 2 + 2 * (i + 1) <= size; ++i) {
    std::int16_t v;
    std::memcpy(&v, data + 2 + 2 * i, 2);
    values.push_back(v);
  }
  return values;
}

std::vector<std::int16_t> LoadCountedInt16List(const char (&type)[5], std::int32_t id) {
  void* block = GetResource(MakeResType(type), id);
  if (block == nullptr) return {};
  std::vector<std::int16_t> values =
      ParseCountedInt16List(static_cast<const std::uint8_t*>(block), static_cast<std::size_t>(GetHandleSize(block)));
  ReleaseResource(block);
  return values;
}

std::vector<PaperSize> LoadPaperSizeTable() {
  return BuildPaperSizeTable(LoadCountedInt16List("IntU", kPaperWidthsList), LoadCountedInt16List("IntU", kPaperHeightsList));
}

bool IsPaperIndexValid(const std::vector<PaperSize>& table, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return false;
  return table[static_cast<std::size_t>(index)].width > 0 && table[static_cast<std::size_t>(index)].height > 0;
}

bool IsLandscapePaperIndex(const std::vector<PaperSize>& table, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) >= table.size() / 2;
}

std::int32_t ScaleFormLength(std::int32_t length, double scale) {
  return static_cast<std::int32_t>(std::lround(length / 1000.0 * scale));
}

bool NextFormCell(FormCell* cell, std::int32_t formsAcross, std::int32_t formsDown) {
  if (++cell->column < std::max(formsAcross, 1)) return false;
  cell->column = 0;
  if (++cell->row < std::max(formsDown, 1)) return false;
  cell->row = 0;
  ++cell->sheet;
  return true;
}

std::vector<PlacedLine> PlaceFormLines(const std::vector<std::int32_t>& lineHeights, std::int32_t areaHeight,
                                       bool sample) {
  std::vector<PlacedLine> placed;
  PlacedLine at;
  for (const std::int32_t height : lineHeights) {
    const bool firstOnForm = placed.empty() || at.offset == 0;
    if (!firstOnForm && !sample && static_cast<std::int64_t>(at.offset) + height > areaHeight) {
      ++at.form;
      at.offset = 0;
    }
    placed.push_back(at);
    at.offset += height;
  }
  return placed;
}

std::vector<FormCell> CellsOfRun(std::int32_t records, std::int32_t copies, std::int32_t formsAcross,
                                 std::int32_t formsDown) {
  std::vector<FormCell> cells;
  FormCell cell;
  for (std::int32_t record = 0; record < records; ++record) {
    for (std::int32_t copy = 0; copy < copies; ++copy) {
      if (copy > 0) NextFormCell(&cell, formsAcross, formsDown);
      cells.push_back(cell);
    }
    if (record + 1 < records) NextFormCell(&cell, formsAcross, formsDown);
  }
  return cells;
}

std::int32_t SampleLineCount(std::int32_t formType, std::int32_t areaHeight, std::int32_t sampleLineHeight) {
  const std::int32_t fit = sampleLineHeight > 0 ? areaHeight / sampleLineHeight : 0;
  const std::int32_t lines = std::max(fit, 1);
  return IsTypeWithExtraSampleLine(formType) ? lines + 1 : lines;
}

std::vector<AppRect> TileRects(const AppRect& form, std::int32_t width, std::int32_t height) {
  std::vector<AppRect> tiles;
  if (width <= 0 || height <= 0) return tiles;
  for (std::int64_t top = form.top; top < form.bottom; top += height) {
    for (std::int64_t left = form.left; left < form.right; left += width) {
      const auto l = static_cast<std::int32_t>(left), t = static_cast<std::int32_t>(top);
      tiles.push_back({l, t, l + width, t + height});
    }
  }
  return tiles;
}

std::string BarcodeCaption(const std::string& value, bool toPaperOrPdf) {
  if (!toPaperOrPdf) return "*" + value;
  std::string caption = "*" + value.substr(0, std::min<std::size_t>(3, value.size())) + " ";
  std::size_t from = std::min<std::size_t>(4, value.size());
  std::size_t zeros = 0;
  while (from < value.size() && value[from] == '0') {
    ++from;
    ++zeros;
  }
  caption += value.substr(from);
  const std::size_t longest = kLongestCaption > zeros ? kLongestCaption - zeros : 0;
  return caption.substr(0, longest);
}
