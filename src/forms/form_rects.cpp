#include "forms/form_rects.h"

#include <cstring>

#include "objects/field_dictionary.h"

AppRect ShortRectToAppRect(const ShortRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

ShortRect AppRectToShortRect(const AppRect& rect) {
  return {static_cast<std::int16_t>(rect.left), static_cast<std::int16_t>(rect.top),
          static_cast<std::int16_t>(rect.right), static_cast<std::int16_t>(rect.bottom)};
}

void AppRect_OffsetByPoint(AppRect* rect, std::int32_t x, std::int32_t y) {
  rect->left += x;
  rect->right += x;
  rect->top += y;
  rect->bottom += y;
}

bool AppRect_Differs(const AppRect& rect, const AppRect& other) {
  return rect.left != other.left || rect.top != other.top || rect.right != other.right || rect.bottom != other.bottom;
}

std::int32_t RectWidth(const AppRect& rect) { return rect.right - rect.left; }

std::int32_t RectHeight(const AppRect& rect) { return rect.bottom - rect.top; }

std::string StripLastExtension(const std::string& text) {
  const std::size_t dot = text.rfind('.');
  return dot == std::string::npos ? text : text.substr(0, dot);
}

void GetRecordFieldValue(std::int32_t record, std::int32_t fieldId, std::uint8_t* out) {
  std::memset(out, 0, 256);
  GetReportFieldValue(record, fieldId, out);
}
