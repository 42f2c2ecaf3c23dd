// The period cursor of layouts that print one column or row per fiscal
// period: fields that reset and advance it, and the headings that name the
// cursor's month. The cursor lives for the program; a layout resets it
// before it reads it.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

struct PeriodCursorState {
  std::int16_t period = 1;  // 1 to 13
  std::int16_t year = 0;    // which stored year the period fields read
  std::int16_t steps = 0;   // advances since the last reset
};

extern PeriodCursorState PeriodCursor;

// The month name of the cursor's period (period 13: the adjustment
// period's name) in the heading form of the cursor's year.
sys::CString PeriodHeading();

void ResetCursorToFirstYearField(std::int32_t recordId, char* out);   // 26264
void ResetCursorToSecondYearField(std::int32_t recordId, char* out);  // 26271
void AdvanceCursorField(std::int32_t recordId, char* out);            // 26266
void NextCursorYearField(std::int32_t recordId, char* out);           // 26268
void PeriodHeadingField(std::int32_t recordId, char* out);            // 26265
// The heading put into item Item of the formatting texts.
template <std::int16_t Item>
void PeriodHeadingInItemField(std::int32_t recordId, char* out);      // 26284 to 26289
void FiscalYearTextField(std::int32_t recordId, char* out);           // 26312
