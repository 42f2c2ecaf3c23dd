// The spreadsheet merge table (report_merge_table.h).
#include "reports/engine/report_merge_table.h"

#include <algorithm>

#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "reports/engine/report_cell_text.h"
#include "reports/engine/report_export.h"
#include "reports/fields/report_request.h"

namespace {

// Builds the text of a merge table for a spreadsheet, in which '^' separates the cells of a line
// and numbered keys such as "2=" start the rows. StartMergeTable resets the state kept in the
// current report run, PlaceMergeCell then puts cell texts into a section's line buffer, and
// FinishMergeTableLines turns the buffered lines into keyed rows. The marker in that state picks
// the form of heading lines, and its row counter runs on from one body section to the next. The
// subtotal functions decide when a total is written as a spreadsheet formula and build it.
constexpr std::int16_t kPrefReportAmountStyle = 738;
// The two offsets differ by one because the closing row number is one past the last row summed:
// rows 1 to 3 arrive as 1 and 4 and give sheet rows 11 and 13.
constexpr std::int32_t kFirstSheetRowOffset = 10;
constexpr std::int32_t kLastSheetRowOffset = 9;

MergeTableState& Merge() { return CurrentReportRun.merge; }

std::string PartText(std::int16_t item) { return GetIndString(kMergePartTexts, item).c_str(); }

// The offset where cell n (from 1) of the line starts, adding the
// separators that reach it.
std::size_t CellStart(std::string* line, std::int32_t cellNumber) {
  std::size_t at = 0;
  for (std::int32_t n = 1; n < cellNumber; ++n) {
    const std::size_t mark = line->find('^', at);
    if (mark == std::string::npos) {
      // For "a^b" and cell 4 the search stops at n = 2, so two separators are added and the cell
      // starts at the end of "a^b^^".
      line->append(static_cast<std::size_t>(cellNumber - n), '^');
      return line->size();
    }
    at = mark + 1;
  }
  return at;
}

// The line with separators added until it has count - 1 of them.
std::string Padded(const std::string& line, std::int32_t count) {
  const auto marks = static_cast<std::int32_t>(std::count(line.begin(), line.end(), '^'));
  return marks + 1 >= count ? line : line + std::string(static_cast<std::size_t>(count - 1 - marks), '^');
}

// A row counter of 0 means no body row is written yet, so the first line also carries the table
// header. From then on the counter holds the number of the next row.
std::string BodyLine(const std::string& line) {
  MergeTableState& m = Merge();
  std::string out;
  if (m.mergeRow == 0) {
    out = "[BodyTable]\r\nColCnt=" + std::to_string(m.columnCount) + "\r\n1=";
    // Measuring restarts here, so heading lines do not count towards the longest body line.
    m.longestLine = 0;
    m.mergeRow = 1;
  }
  if (m.mergeRow != 1) out = std::to_string(m.mergeRow) + "=";
  ++m.mergeRow;
  return out + Padded(line, m.columnCount);
}

// A block of one line gives row 1 directly; in a taller one row 1 comes from the third line, and
// the other lines' text is not written.
std::string HeadingsLine(const std::string& line, std::int32_t i, std::int32_t height) {
  const std::string count = std::to_string(Merge().columnCount);
  if (i == 0) {
    const std::string header = "[HeaderTable]\r\nNum=1\r\nColCnt=" + count + "\r\n";
    return height == 1 ? header + "1=" + line : header;
  }
  return i == 2 ? "1=" + Padded(line, Merge().columnCount) : std::string();
}

std::string HeadingLine(const std::string& line, std::int32_t i, std::int32_t height) {
  switch (Merge().marker) {
    case kMergeTitlePart: return PartText(kMergeTitlePart) + std::to_string(i + 1) + "=" + line;
    case kMergePageHeaderPart:
      return line.empty() ? line : PartText(kMergePageHeaderPart) + std::to_string(i) + "=" + line;
    case kMergeHeadingsPart: return HeadingsLine(line, i, height);
    default: return line.empty() ? line : PartText(kMergeReportHeaderPart) + line;
  }
}

}  // namespace

std::string EscapeMergeText(const std::string& text) {
  std::string out = text;
  std::replace(out.begin(), out.end(), '^', ' ');
  return out;
}

void PlaceMergeCell(const std::string& text, ReportLineBuffer* buffer, std::int32_t line, std::int32_t cellNumber,
                    bool isNumber) {
  MergeTableState& m = Merge();
  // Widened before the checks below, so even an empty or out-of-range cell counts as a column.
  m.columnCount = std::max(m.columnCount, cellNumber);
  if (line < 1 || line >= kSectionLines) return;
  const std::string cell = EscapeMergeText(DelimitedCellText(text, kSinkTabs, isNumber));
  if (cell.empty()) return;
  if (buffer->lines.size() < static_cast<std::size_t>(kSectionLines)) buffer->lines.resize(kSectionLines);
  std::string& target = buffer->lines[static_cast<std::size_t>(line - 1)];
  buffer->usedLines.push_back(line - 1);
  // Page header lines are not split into cells. Text goes in ahead of what the cell already holds.
  const std::size_t at = m.marker == kMergePageHeaderPart || cellNumber < 2 ? 0 : CellStart(&target, cellNumber);
  target.insert(at, cell);
  if (line > buffer->height) buffer->height = line;
}

// Run it once per filled buffer, in output order: each body line advances the row counter, and a
// second pass would add the keys again.
void FinishMergeTableLines(ReportLineBuffer* buffer, bool body) {
  if (buffer->lines.size() < static_cast<std::size_t>(buffer->height)) buffer->lines.resize(buffer->height);
  for (std::int32_t i = 0; i < buffer->height; ++i) {
    std::string& line = buffer->lines[static_cast<std::size_t>(i)];
    line = body ? BodyLine(line) : HeadingLine(line, i, buffer->height);
    buffer->usedLines.push_back(i);
    Merge().longestLine = std::max(Merge().longestLine, static_cast<std::int32_t>(line.size()));
  }
}

void StartMergeTable() {
  MergeTableState& m = CurrentReportRun.merge;
  m = MergeTableState{};
  m.firstMergeRows.assign(LoadedReportFormat.sections.size(), 0);
  for (const ReportSection& section : LoadedReportFormat.sections) {
    // The width is needed up front, since the table headers state it before later cells are
    // placed; the format must therefore be loaded first.
    for (const ReportItem& item : section.items) m.columnCount = std::max({m.columnCount, item.column, item.delimitedColumn});
  }
}

bool SubtotalFormulaApplies(const ReportItem& item, std::int32_t s) {
  if (CurrentReportRequest.destination != kDestinationSpreadsheet || (item.itemFlags & kItemNoSubtotalFormula) ||
      GetPreferenceFlag(kPrefReportAmountStyle) == 0 || s < 0 ||
      static_cast<std::size_t>(s) >= LoadedReportFormat.sections.size())
    return false;
  const std::int32_t kind = LoadedReportFormat.sections[static_cast<std::size_t>(s)].sectionKind;
  const std::int32_t last = Merge().lastBodySection;
  // A subtotal needs an earlier body section to sum, and index 0 does not count as one.
  return kind == kSectionReportFooter || (kind == kSectionSubtotals && last >= 1 && last < s);
}

// Function 9 of SUBTOTAL sums the range but skips other SUBTOTAL cells in it, so a footer total
// does not count nested subtotals twice.
std::string SubtotalFormula(std::int32_t column, std::int32_t firstRow, std::int32_t mergeRow) {
  const std::string letters = SpreadsheetColumnLetters(column).c_str();
  const std::string formula = "=SUBTOTAL(9" + std::string(GetIntlSettings().ListSeparator().c_str()) + letters +
                              std::to_string(firstRow + kFirstSheetRowOffset) + PartText(kMergeRangeMark) + letters +
                              std::to_string(mergeRow + kLastSheetRowOffset) + ")";
  return formula.substr(0, kFixedLineWidth);
}
