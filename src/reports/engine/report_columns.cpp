// The heading columns of the loaded format (report_columns.h).
#include "reports/engine/report_columns.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/string_lists.h"
#include "objects/field_dictionary.h"
#include "reports/engine/report_cell_text.h"
#include "reports/engine/report_format.h"
#include "reports/fields/report_request.h"

static_assert(kReportColumnTableSize == kMaxReportColumn);

namespace {

constexpr std::int16_t kColumnNames = 9157;
constexpr std::int16_t kCustomiseTexts = 9100;
constexpr std::int16_t kColumnNumberItem = 180;
constexpr std::int16_t kMaxColumnNameItems = 400;

bool IsColumn(std::int32_t m) { return m >= 1 && m <= kMaxReportColumn; }

// The first section of kind 6, 7 or 8, in that order; -1 when none.
std::int32_t FirstBodySection() {
  for (std::int32_t kind : {kSectionDetail, kSectionSubtotals, kSectionReportFooter}) {
    if (LoadedReportFormat.firstSectionOfKind[kind] != -1) return LoadedReportFormat.firstSectionOfKind[kind];
  }
  return -1;
}

// The shown state of each column as the table gives it.
std::array<bool, kMaxReportColumn + 1> VisibleColumns(const ReportColumnTable& table, std::int32_t count) {
  std::array<bool, kMaxReportColumn + 1> visible{};
  for (std::int32_t p = 0; p < count; ++p) {
    const ReportColumn& column = table[static_cast<std::size_t>(p)];
    if (IsColumn(column.columnNumber) && column.fieldId != 0) visible[column.columnNumber] = column.visible != 0;
  }
  return visible;
}

// Hidden columns' items lose their shown flag; a shown column whose items
// the format hides by default shows them all.
void SetItemsShown(const std::array<bool, kMaxReportColumn + 1>& visible) {
  std::array<bool, kMaxReportColumn + 1> anyShown{};
  for (const ReportSection& section : LoadedReportFormat.sections) {
    for (const ReportItem& item : section.items) {
      if (IsColumn(item.column) && (item.itemFlags & kItemShown)) anyShown[item.column] = true;
    }
  }
  for (ReportSection& section : LoadedReportFormat.sections) {
    for (ReportItem& item : section.items) {
      if (!IsColumn(item.column)) continue;
      if (!visible[item.column]) {
        item.itemFlags &= ~kItemShown;
      } else if (!anyShown[item.column]) {
        item.itemFlags |= kItemShown;
      }
    }
  }
  for (ReportCell& cell : LoadedReportFormat.cells) {
    if (IsColumn(cell.column) && !visible[cell.column]) cell.shown = 0;
  }
}

// Drops the lines of the first body section whose items all belong to
// hidden columns.
void DropHiddenLines(const std::array<bool, kMaxReportColumn + 1>& visible) {
  const std::int32_t s = FirstBodySection();
  if (s < 0) return;
  ReportSection& section = LoadedReportFormat.sections[static_cast<std::size_t>(s)];
  for (std::int32_t line = section.lineCount; line >= 1; --line) {
    bool any = false;
    bool allHidden = true;
    for (const ReportItem& item : section.items) {
      if (item.line != line) continue;
      any = true;
      if (!IsColumn(item.column) || visible[item.column]) allHidden = false;
    }
    if (!any || !allHidden) continue;
    for (ReportItem& item : section.items) {
      if (item.line > line) --item.line;
    }
    for (ReportCell& cell : LoadedReportFormat.cells) {
      if (cell.sectionIndex == s && cell.line > line) --cell.line;
    }
    section.lineCount = std::max(section.lineCount - 1, 0);
  }
}

}  // namespace

ReportColumnTable EmptyColumnTable() {
  ReportColumnTable table{};
  for (std::int32_t c = 0; c < kMaxReportColumn; ++c) table[static_cast<std::size_t>(c)].columnNumber = static_cast<std::int16_t>(c + 1);
  return table;
}

std::int32_t FormatReportColumns(ReportColumnTable* table) {
  *table = EmptyColumnTable();
  const ReportFormat& format = LoadedReportFormat;
  if (!format.columnLayoutOn) return 0;
  std::int32_t count = 0;
  std::array<bool, kMaxReportColumn + 1> fromHeading{};
  for (const ReportSection& section : format.sections) {
    const bool heading = section.sectionKind == kSectionColumnHeadings;
    for (const ReportItem& item : section.items) {
      if (!IsColumn(item.column)) continue;
      ReportColumn& column = (*table)[static_cast<std::size_t>(item.column - 1)];
      if (column.fieldId == 0 || (heading && !fromHeading[item.column])) {
        column.fieldId = item.fieldId;
        fromHeading[item.column] = heading;
      }
      if (item.itemFlags & kItemShown) column.visible = 1;
      if (!heading && column.formatCode <= 0) {
        const ReportFieldEntry* entry = LookupReportField(item.fieldId);
        if (entry != nullptr) column.formatCode = static_cast<std::int16_t>(entry->format);
      }
      count = std::max(count, item.column);
    }
  }
  for (const ReportCell& cell : format.cells) {
    if (!IsColumn(cell.column) || !cell.shown) continue;
    ReportColumn& column = (*table)[static_cast<std::size_t>(cell.column - 1)];
    column.width = std::max(column.width, cell.naturalWidth);
  }
  return count;
}

void MergeReportColumns(const ReportColumnTable& format, std::int32_t count, ReportColumnTable* user) {
  std::vector<ReportColumn> merged;
  std::array<bool, kMaxReportColumn + 1> taken{};
  for (const ReportColumn& entry : *user) {
    const std::int32_t m = entry.columnNumber;
    if (m < 1 || m > count || taken[m]) continue;
    ReportColumn column = format[static_cast<std::size_t>(m - 1)];
    column.visible = column.fieldId != 0 ? entry.visible : 0;
    if (entry.width > 0) column.width = entry.width;
    merged.push_back(column);
    taken[m] = true;
  }
  for (std::int32_t m = 1; m <= count; ++m) {
    if (!taken[m]) merged.push_back(format[static_cast<std::size_t>(m - 1)]);
  }
  for (std::int32_t p = count; p < kMaxReportColumn; ++p) merged.push_back(format[static_cast<std::size_t>(p)]);
  std::copy(merged.begin(), merged.end(), user->begin());
}

namespace {

// The period column's cells stand against the report's right edge (at its
// left margin when they are wider than the report).
void PlacePeriodCellsAtRightEdge(ReportFormat* format) {
  for (ReportCell& cell : format->cells) {
    if (cell.fieldId == kPeriodColumnField)
      cell.x = static_cast<std::int16_t>(std::max(format->reportWidth - cell.width - 2, 0));
  }
}

}  // namespace

void ApplyReportColumns(const ReportColumnTable& table, std::int32_t count) {
  ReportFormat& format = LoadedReportFormat;
  if (!format.columnLayoutOn || count <= 0) {
    PlacePeriodCellsAtRightEdge(&format);
    return;
  }
  const std::array<bool, kMaxReportColumn + 1> visible = VisibleColumns(table, count);
  std::array<std::int32_t, kMaxReportColumn + 1> start{};
  std::array<std::int32_t, kMaxReportColumn + 1> width{};
  std::array<std::int32_t, kMaxReportColumn + 1> ordinal{};
  std::int32_t x = format.leftMargin;
  std::int32_t shown = 0;
  for (std::int32_t p = 0; p < count; ++p) {
    const ReportColumn& column = table[static_cast<std::size_t>(p)];
    if (!IsColumn(column.columnNumber) || !visible[column.columnNumber]) continue;
    start[column.columnNumber] = x;
    width[column.columnNumber] = column.width;
    ordinal[column.columnNumber] = ++shown;
    x += column.width + 1;
  }
  SetItemsShown(visible);
  for (ReportCell& cell : format.cells) {
    if (!IsColumn(cell.column) || !visible[cell.column]) continue;
    cell.x = static_cast<std::int16_t>(start[cell.column]);
    cell.width = static_cast<std::int16_t>(width[cell.column]);
  }
  for (ReportSection& section : format.sections) {
    for (ReportItem& item : section.items) {
      if (IsColumn(item.column) && visible[item.column]) {
        item.delimitedColumn += ordinal[item.column] - item.column;
        item.x = start[item.column];
      }
    }
  }
  DropHiddenLines(visible);
  format.reportRightEdge = shown > 0 ? x - 1 : format.leftMargin;
  format.reportWidth = format.reportRightEdge;
  PlacePeriodCellsAtRightEdge(&format);
  for (ReportCell& cell : format.cells) {
    if (cell.shown && cell.sectionKind >= 0 && cell.sectionKind <= kSectionTitle) {
      cell.x = 0;
      cell.width = static_cast<std::int16_t>(format.reportRightEdge);
    }
  }
}

void StretchPeriodColumns(const ReportRequest& request) {
  if (request.usePeriods == 0) return;
  ReportFormat& format = LoadedReportFormat;
  std::int32_t periods = request.lastPeriod - request.firstPeriod + 1;
  if (request.lastPeriod != request.firstPeriod && request.reportId != 62 && request.reportId != 84) ++periods;
  const std::int32_t s = format.firstSectionOfKind[kSectionColumnHeadings];
  if (s >= 0 && static_cast<std::size_t>(s) < format.sections.size()) {
    for (const ReportItem& item : format.sections[static_cast<std::size_t>(s)].items) {
      if (item.fieldId != kPeriodColumnField) continue;
      format.reportRightEdge = item.step * periods + item.x + 2;
      format.reportWidth = format.reportRightEdge;
      break;
    }
  }
  for (ReportCell& cell : format.cells) {
    if (cell.fieldId == kPeriodColumnField) cell.x = static_cast<std::int16_t>(format.reportWidth - cell.width - 2);
    if (cell.shown && cell.sectionKind >= 0 && cell.sectionKind <= kSectionTitle) {
      cell.x = 0;
      cell.width = static_cast<std::int16_t>(format.reportRightEdge);
    }
  }
}

std::int32_t FindColumnEntry(std::int32_t columnNumber, const ReportColumnTable& table) {
  for (std::size_t p = 0; p < table.size(); ++p) {
    if (table[p].columnNumber == columnNumber) return static_cast<std::int32_t>(p);
  }
  return -1;
}

void MoveColumnEntry(ReportColumnTable* table, std::int32_t count, std::int32_t from, std::int32_t to) {
  if (from < 0 || to < 0 || from >= count || to >= count || from == to) return;
  auto first = table->begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else {
    std::rotate(first + to, first + from, first + from + 1);
  }
}

std::vector<ReportColumnSpan> ShownColumnSpans(const ReportColumnTable& table, std::int32_t count,
                                              std::int32_t leftMargin) {
  const std::array<bool, kMaxReportColumn + 1> visible = VisibleColumns(table, count);
  std::vector<ReportColumnSpan> spans;
  std::int32_t x = leftMargin;
  for (std::int32_t p = 0; p < count && p < kReportColumnTableSize; ++p) {
    const ReportColumn& column = table[static_cast<std::size_t>(p)];
    if (!IsColumn(column.columnNumber) || !visible[column.columnNumber]) continue;
    // The lines count characters from 0, the layout from 1.
    spans.push_back({p, x - 1, x - 1 + column.width});
    x += column.width + 1;
  }
  return spans;
}

std::int32_t DroppedColumnIndex(const std::vector<ReportColumnSpan>& spans, std::int32_t dragged,
                                std::int32_t doubledCentre) {
  const auto n = static_cast<std::int32_t>(spans.size());
  if (dragged < 0 || dragged >= n) return dragged;
  auto centre = [&](std::int32_t k) { return spans[static_cast<std::size_t>(k)].first + spans[static_cast<std::size_t>(k)].end; };
  std::int32_t target = dragged;
  if (doubledCentre > centre(dragged)) {
    for (std::int32_t k = dragged; k < n && centre(k) <= doubledCentre; ++k) target = k;
  } else {
    for (std::int32_t k = dragged; k >= 0 && centre(k) >= doubledCentre; --k) target = k;
  }
  return target;
}

bool MoveShownColumn(ReportColumnTable* table, std::int32_t count, const std::vector<ReportColumnSpan>& spans,
                     std::int32_t dragged, std::int32_t target) {
  const auto n = static_cast<std::int32_t>(spans.size());
  if (dragged == target || dragged < 0 || target < 0 || dragged >= n || target >= n) return false;
  MoveColumnEntry(table, count, spans[static_cast<std::size_t>(dragged)].position,
                  spans[static_cast<std::size_t>(target)].position);
  return true;
}

bool SetShownColumnWidth(ReportColumnTable* table, const std::vector<ReportColumnSpan>& spans, std::int32_t shown,
                         std::int32_t width) {
  if (shown < 0 || shown >= static_cast<std::int32_t>(spans.size())) return false;
  const std::int32_t position = spans[static_cast<std::size_t>(shown)].position;
  if (position < 0 || position >= kReportColumnTableSize) return false;
  ReportColumn& column = (*table)[static_cast<std::size_t>(position)];
  const auto held = static_cast<std::int16_t>(std::clamp(width, 0, kMaxReportColumnWidth));
  const bool changed = held != column.width;
  column.width = held;
  column.visible = held > 0 ? 1 : 0;
  return changed;
}

namespace {

// The heading the format's column headings print over the column, if any
// (a label, or a text such as an aging period's): two columns of one field
// are told apart by it.
std::string HeadingLabel(std::int16_t columnNumber) {
  const std::int32_t s = LoadedReportFormat.firstSectionOfKind[kSectionColumnHeadings];
  if (s < 0 || static_cast<std::size_t>(s) >= LoadedReportFormat.sections.size()) return {};
  for (const ReportItem& item : LoadedReportFormat.sections[static_cast<std::size_t>(s)].items) {
    if (item.column != columnNumber) continue;
    const ReportFieldEntry* entry = LookupReportField(item.fieldId);
    if (entry == nullptr || (entry->format != kFormatLabel && !IsTextFormat(entry->format))) continue;
    ReportItem heading = item;
    heading.width = -1;
    return Report_FormatCell(1, heading, kSinkText).c_str();
  }
  return {};
}

}  // namespace

std::string ReportColumnName(const ReportColumn& column) {
  if (std::string label = HeadingLabel(column.columnNumber); !label.empty()) return label;
  for (std::int16_t item = 1; column.fieldId != 0 && item <= kMaxColumnNameItems; ++item) {
    const sys::CString entry = GetIndString(kColumnNames, item);
    if (entry.IsEmpty()) break;
    const std::string text(entry.c_str());
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos && std::atoi(text.c_str()) == column.fieldId) return text.substr(equals + 1);
  }
  if (column.fieldId != 0) {
    ReportItem heading{};
    heading.fieldId = column.fieldId;
    heading.width = -1;
    const ReportFieldEntry* entry = LookupReportField(column.fieldId);
    if (entry != nullptr && (entry->format == kFormatLabel || IsTextFormat(entry->format))) {
      std::string text(Report_FormatCell(0, heading, kSinkText).c_str());
      if (!text.empty() && text.back() == ':') text.pop_back();
      if (!text.empty()) return text;
    }
  }
  sys::CString text = GetIndString(kCustomiseTexts, kColumnNumberItem);
  SubstituteParams(text, std::to_string(column.columnNumber).c_str(), "", "", "");
  return text.c_str();
}
