// The rows of the lookup list window: one routine per lookup type (0 to
// 153) draws the columns of the row's record into the row's text rectangle
// through the current port. Column boundaries are layout units from the
// rectangle's left edge, moved 14 units right in a multiple-choice window
// (its check column); a record that cannot be used draws only the columns
// known before it is read.
#pragma once

#include <cstdint>
#include <functional>

#include "gfx/gdi.h"
#include "sys/cstring.h"

constexpr std::int32_t kLookupTypeCount = 154;

// The texts a row of the lookup type shows for the record, one per column,
// with the column's right boundary (layout units, 0 = the rectangle's right
// edge) and justification; count 0 for a type outside 0-153 or a missing
// record.
struct LookupRowColumn {
  sys::CString text;
  std::int32_t right = 0;
  std::int32_t justification = 0;
  bool bold = false;
};
struct LookupRow {
  std::int32_t count = 0;
  LookupRowColumn columns[4];
};
LookupRow LookupRowColumns(std::int32_t lookupType, std::int32_t id);

// Where the row's columns are drawn inside rect: each column to its
// boundary, except that a left-justified text wider than its box runs on
// into the room the next column's text leaves free (a long account name
// before a short type), measured by textWidth.
struct LookupRowBoxes {
  gdi::RECT box[4] = {};
};
LookupRowBoxes LayOutLookupRow(const LookupRow& row, const gdi::RECT& rect, bool multipleChoice,
                               const std::function<std::int32_t(const char*)>& textWidth);

// Draws the row of the record into rect (the row cell inset by 2 units).
void DrawLookupRow(std::int32_t lookupType, const gdi::RECT& rect, std::int32_t id, bool multipleChoice);
