// The heading columns of the loaded report format as the user arranges
// them: which show, in which order, how wide. A column table holds one
// entry per column number in the user's order; its first `count` entries
// are the columns the format uses, the rest keep their numbers.
//
// Laying a format out by a table moves the shown columns next to one
// another from the format's left margin in the table's order, hides the
// items of hidden columns (their values are neither shown nor totalled),
// drops the lines of the first detail, subtotal or footer section that
// only hidden columns use, and numbers the delimited output's cells in the
// shown order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ReportRequest;

struct ReportColumn {
  std::int32_t fieldId = 0;  // 0 for an unused column
  std::int16_t visible = 0;
  std::int16_t width = 0;
  std::int16_t columnNumber = 0;  // 1 to 81
  std::int16_t formatCode = 0;
  bool operator==(const ReportColumn&) const = default;
};

// One entry per heading column a format may have (1 to 81).
constexpr std::int32_t kReportColumnTableSize = 81;
using ReportColumnTable = std::array<ReportColumn, kReportColumnTableSize>;

// A table of unused columns numbered 1 to 81.
ReportColumnTable EmptyColumnTable();
// The columns as the loaded format defines them, in number order: each
// column's field (its heading's when it has one, else its first item's),
// shown when any of its items is, as wide as its widest shown item. The
// count is the highest column number used; 0 for a format laid out
// without columns.
std::int32_t FormatReportColumns(ReportColumnTable* table);
// Brings a user's table up to date with the format's: the user's order,
// visibility and widths are kept for the columns the format still uses,
// the fields come from the format, columns the user's table lacks are
// added after the others as the format has them, and the entries from
// `count` on are the format's.
void MergeReportColumns(const ReportColumnTable& format, std::int32_t count, ReportColumnTable* user);
// Lays the loaded format out by the table (see above). The period column's
// cells (field 25232) are put against the right edge, also in a format
// without columns.
void ApplyReportColumns(const ReportColumnTable& table, std::int32_t count);
// The period column's field: the item of the column headings that stands
// against the report's right edge.
constexpr std::int32_t kPeriodColumnField = 25232;
// Widens the loaded format for one column per period when the request
// chooses its dates as periods: the period column of the column headings
// (its level step the width of one period) sets the right edge to that
// many steps from its place, the period column's cells stand against the
// new edge, and the title sections span it. A range of periods takes one
// column more (a total) except in reports 62 and 84. Nothing without
// periods.
void StretchPeriodColumns(const ReportRequest& request);
// Entry index of the column number in the table, -1 when none.
std::int32_t FindColumnEntry(std::int32_t columnNumber, const ReportColumnTable& table);
// Moves the entry at position `from` to position `to`, the entries between
// shifting by one; nothing when either lies outside 0 to count - 1.
void MoveColumnEntry(ReportColumnTable* table, std::int32_t count, std::int32_t from, std::int32_t to);
// Where a shown column's heading lies on the report's fixed-column lines:
// its table position and its characters [first, end) from 0, laid out as
// ApplyReportColumns lays the columns out.
struct ReportColumnSpan {
  std::int32_t position = 0;
  std::int32_t first = 0;
  std::int32_t end = 0;
  bool operator==(const ReportColumnSpan&) const = default;
};
std::vector<ReportColumnSpan> ShownColumnSpans(const ReportColumnTable& table, std::int32_t count,
                                              std::int32_t leftMargin);
// Where a heading dragged from shown column `dragged` and let go with its
// centre at doubledCentre (in the spans' characters, doubled so that
// halves count) lands: moving right, the last shown column from the dragged one on whose
// centre lies at or left of it; moving left, the first from the dragged
// one down whose centre lies at or right of it. The dragged column when
// it lands on its own place or is out of range.
std::int32_t DroppedColumnIndex(const std::vector<ReportColumnSpan>& spans, std::int32_t dragged,
                                std::int32_t doubledCentre);
// Moves shown column `dragged` to the place of shown column `target` in the
// table (the entries between shifting by one); false when nothing moved.
bool MoveShownColumn(ReportColumnTable* table, std::int32_t count, const std::vector<ReportColumnSpan>& spans,
                     std::int32_t dragged, std::int32_t target);
// Widths a column may take: 0 hides it, 255 characters at most.
constexpr std::int32_t kMaxReportColumnWidth = 255;
// Gives shown column `shown` the width, held to 0 to kMaxReportColumnWidth;
// a width of 0 hides the column. False when the width is the one it had.
bool SetShownColumnWidth(ReportColumnTable* table, const std::vector<ReportColumnSpan>& spans, std::int32_t shown,
                         std::int32_t width);
// The column's name as the customise window lists it: its field's name
// from the column names (string list 9157, items "field id=name"), else
// the text its field gives without a record (a heading's), less a trailing
// ":", else "Column n".
std::string ReportColumnName(const ReportColumn& column);
