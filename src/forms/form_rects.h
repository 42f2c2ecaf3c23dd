// Small helpers of the forms: rectangles between the 16-bit form of files
// and resources and the 32-bit one of layouts, a file name's last
// extension, and a field's value for a record.
#pragma once

#include <cstdint>
#include <string>

#include "windows/dialog_manager.h"

struct ShortRect {
  std::int16_t left, top, right, bottom;
};

AppRect ShortRectToAppRect(const ShortRect& rect);
// Each value cut to its low 16 bits.
ShortRect AppRectToShortRect(const AppRect& rect);
void AppRect_OffsetByPoint(AppRect* rect, std::int32_t x, std::int32_t y);
bool AppRect_Differs(const AppRect& rect, const AppRect& other);
std::int32_t RectWidth(const AppRect& rect);
std::int32_t RectHeight(const AppRect& rect);

// The text cut at its last "." (the dot too); a text without one stays.
std::string StripLastExtension(const std::string& text);

// The value of a data or computed field for the record, through the report
// field dictionary, into the 256-byte buffer.
void GetRecordFieldValue(std::int32_t record, std::int32_t fieldId, std::uint8_t* out);
