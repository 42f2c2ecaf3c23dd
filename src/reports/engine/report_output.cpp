// Report output objects for the fixed-column text and the preview's screen
// report: one section's items turned into cell text and placed by the
// format's cells (report_run.h). Items are visited in layout order, so the
// row's values are fetched in that order.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "core/failure.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "objects/field_dictionary.h"
#include "reports/engine/report_export.h"
#include "reports/engine/report_merge_table.h"
#include "reports/engine/report_run.h"
#include "reports/engine/report_values.h"

namespace {

constexpr std::int32_t kPeriodField = 25232;
constexpr std::int32_t kFormatPercent = 11;
constexpr std::int16_t kFieldTextList = 20056;
constexpr std::int16_t kCreditSuffixItem = 7;

// The item's cell; a negative record id takes the item's rule cell when it
// has one.
std::int32_t FindReportCell(const ReportItem& item, std::int32_t recordId) {
  return recordId < 0 && item.ruleCellIndex != -1 ? item.ruleCellIndex : item.cellIndex;
}

std::int32_t LevelOf(const ReportItem& item, std::int32_t recordId) {
  if (item.step == 0 || LookupReportField(item.levelFieldId) == nullptr) return 0;
  std::uint32_t level = 0;
  const ReportFieldEntry* entry = LookupReportField(item.levelFieldId);
  std::uint8_t value[kReportValueSize] = {};
  FetchRowValue(recordId, item.levelFieldId, value);
  switch (FormatSize(entry->format)) {
    case 1: level = value[0]; break;
    case 2: {
      std::int16_t v;
      std::memcpy(&v, value, 2);
      level = static_cast<std::uint32_t>(v);
      break;
    }
    case 4: std::memcpy(&level, value, 4); break;
    default: break;
  }
  return static_cast<std::int32_t>(level);
}

// Places left of the decimal point that a decimal-aligned amount leaves for
// its whole part within width w.
std::int32_t WholePartWidth(std::int32_t w, const ReportFieldEntry* entry, const std::string& align) {
  const std::int32_t code = entry != nullptr ? entry->format : 0;
  std::int32_t decimals = entry != nullptr ? entry->decimals : 0;
  if (decimals == 0 && (code == kFormatMoney || code == kFormatCurrencyMoney)) decimals = DefaultDecimals();
  const bool amount = code == kFormatMoney || (code >= kFormatPercent && code <= kFormatCurrencyMoneyDecimals);
  const bool currencyPlace = code == kFormatMoney || (code >= 13 && code <= kFormatCurrencyMoneyDecimals);
  const NumberFormat& local = LocalNumberFormat;
  std::int32_t width = w - decimals - static_cast<std::int32_t>(align.size());
  if (currencyPlace && !local.currencyText.IsEmpty() && (local.currencyAfter == 1 || local.negativeCurrencyAfter == 1))
    --width;
  if (code == kFormatPercent) --width;
  if (amount && local.negativeStyle == 0) --width;
  return width;
}

// Shortens the text to its width (the cell's, else the field's) and moves
// the anchor by the justification; answers the length of the part that
// ends at the anchor for the aligned justifications.
std::int32_t FitCellText(std::string* text, const ReportItem& item, std::int32_t cell, std::int32_t* anchor) {
  const ReportFieldEntry* entry = LookupReportField(item.fieldId);
  std::int32_t w = cell >= 0                                       ? LoadedReportFormat.cells[cell].width
                   : entry != nullptr && entry->format == kFormatLabel ? static_cast<std::int32_t>(text->size())
                   : entry != nullptr                              ? entry->width
                                                                   : 0;
  const std::int32_t justify = item.justify;
  if (justify == kJustifyDecimal || justify == kJustifyRightSpare1b || justify == kJustifyRightSpare2) {
    const std::string align = justify == kJustifyDecimal ? std::string(LocalNumberFormat.decimalSeparator)
                              : justify == kJustifyRightSpare1b ? std::string(")")
                                                                : std::string(GetIndString(kFieldTextList, kCreditSuffixItem));
    const std::size_t at = align.empty()                   ? std::string::npos
                           : justify == kJustifyRightSpare2 ? text->find(align)
                                                            : text->rfind(align);
    const std::size_t split = at == std::string::npos ? text->size() : at;
    std::string left = text->substr(0, split);
    std::string rest = text->substr(split);
    std::int32_t room = justify == kJustifyDecimal ? WholePartWidth(w, entry, align)
                        : justify == kJustifyRightSpare1b ? w - 1
                                                          : w - 2;
    if (room < 0) {
      left.clear();
      rest.erase(0, std::min<std::size_t>(rest.size(), static_cast<std::size_t>(-room)));
      room = 0;
    } else if (left.size() > static_cast<std::size_t>(room)) {
      left.erase(0, left.size() - static_cast<std::size_t>(room));
    }
    *anchor += room;
    *text = left + rest;
    return static_cast<std::int32_t>(left.size());
  }
  if (text->size() > static_cast<std::size_t>(std::max(w, 0))) {
    if (justify == kJustifyRight) {
      text->erase(0, text->size() - static_cast<std::size_t>(std::max(w, 0)));
    } else {
      text->resize(static_cast<std::size_t>(std::max(w, 0)));
    }
  }
  if (justify == kJustifyCentre) *anchor += w / 2;
  if (justify == kJustifyRight) *anchor += w;
  return static_cast<std::int32_t>(text->size());
}

// A text field that holds a formatted amount (the statements' amounts with
// their marks): a sign or an opening parenthesis first, then the amount.
bool IsNegativeAmountText(const std::string& text) {
  if (text.size() < 2 || (text[0] != '-' && text[0] != '(')) return false;
  const std::string symbol = LocalNumberFormat.currencyText.c_str();
  std::string rest = text.substr(1);
  if (!symbol.empty() && rest.compare(0, symbol.size(), symbol) == 0) rest.erase(0, symbol.size());
  return !rest.empty() && std::isdigit(static_cast<unsigned char>(rest[0])) != 0;
}

// A negative amount of a money, percent or number field (its text holds a
// sign or an opening parenthesis), or of a text field holding an amount.
bool IsNegativeNumberText(const std::string& text, std::int32_t fieldId) {
  const ReportFieldEntry* entry = LookupReportField(fieldId);
  const std::int32_t code = entry != nullptr ? entry->format : 0;
  if (code == kFormatText) return IsNegativeAmountText(text);
  const bool number = code == kFormatShort || code == 6 || (code >= 9 && code <= kFormatCurrencyMoneyDecimals);
  return number && text.find_first_of("-(") != std::string::npos;
}

// The parentheses style: the first of each sign mark taken out, the text
// put between parentheses.
void ApplyFormatNegativeStyle(std::string* text, std::int16_t style) {
  constexpr std::int16_t kParentheses = 2;
  if (style != kParentheses) return;
  for (const char mark : {')', '(', '-'}) {
    const std::size_t at = text->find(mark);
    if (at != std::string::npos) text->erase(at, 1);
  }
  *text = "(" + *text + ")";
}

bool IsBodySection(const ReportSection& section) {
  return section.sectionKind >= kSectionDetail && section.sectionKind <= kSectionReportFooter;
}

bool SectionHasPreviewRule(const ReportSection& section) {
  if (section.sectionKind != kSectionSubtotals || (section.sectionFlags & kSectionNoRule)) return false;
  const std::int32_t detail = LoadedReportFormat.firstSectionOfKind[kSectionDetail];
  if (detail != -1) return true;
  for (const ReportSection& other : LoadedReportFormat.sections) {
    if (other.sectionKind == kSectionDetail && other.lineCount > 2) return true;
  }
  return false;
}

std::int32_t MarkerCell() {
  const std::vector<ReportCell>& cells = LoadedReportFormat.cells;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].sectionIndex == -1) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void SetPreviewRule(ReportLineBuffer* buffer, std::int32_t line, std::int32_t cell) {
  if (line < 1 || line >= kSectionLines || cell < 0 || cell >= kPreviewCellsPerLine) return;
  const std::int32_t at = (line - 1) * kPreviewCellsPerLine + cell;
  buffer->cells[at] = PreviewCell{static_cast<std::int16_t>(cell + 1), 0, std::string()};
  buffer->usedCells.push_back(at);
  if (line > buffer->height) buffer->height = line;
}

// Number fields' cells are never taken for formulas in exports.
bool IsNumberField(std::int32_t fieldId) {
  const ReportFieldEntry* entry = LookupReportField(fieldId);
  if (entry == nullptr) return false;
  return entry->format == kFormatByte || (entry->format >= kFormatShort && entry->format <= kFormatCurrencyMoneyDecimals);
}

// A total of the spreadsheet merge table as a formula over its group's
// rows, in its delimited column moved by its level when the item asks.
std::string MergeSubtotalText(const ReportItem& item, std::int32_t s, std::int32_t recordId) {
  std::int32_t column = item.delimitedColumn;
  if (item.step != 0 && (item.itemFlags & kItemLevelShift)) column += LevelOf(item, recordId);
  const MergeTableState& merge = CurrentReportRun.merge;
  const std::int32_t firstRow =
      static_cast<std::size_t>(s) < merge.firstMergeRows.size() ? merge.firstMergeRows[static_cast<std::size_t>(s)] : 0;
  return SubtotalFormula(column, firstRow, merge.mergeRow);
}

// Header sections align by their kind's style instead of the item.
void ApplyHeaderJustify(std::int32_t kind, std::int32_t* justify, std::int32_t* anchor) {
  if (kind < kSectionPageHeader || kind > kSectionTitle) return;
  switch (CurrentReportRun.kindJustify[kind]) {
    case 0:
      *justify = kJustifyLeft;
      *anchor = 1;
      break;
    case 1:
      *justify = kJustifyCentre;
      *anchor = LoadedReportFormat.reportRightEdge / 2;
      break;
    case 2:
      *justify = kJustifyRight;
      *anchor = LoadedReportFormat.reportRightEdge - 1;
      break;
    default: break;
  }
}

}  // namespace

FixedTextSpan PlaceFixedText(const char* text, ReportLineBuffer* buffer, std::int32_t line, std::int32_t anchor,
                             std::int32_t justify, std::int32_t leftLength) {
  if (line < 1 || line >= kSectionLines) return {};
  std::string placed(text);
  const auto n = static_cast<std::int32_t>(placed.size());
  std::int32_t start = 0;
  switch (justify) {
    case kJustifyLeft: start = anchor; break;
    case kJustifyCentre: start = anchor - n / 2; break;
    case kJustifyRight: start = anchor - n; break;
    case kJustifyDecimal:
    case kJustifyRightSpare1b:
    case kJustifyRightSpare2: start = anchor - leftLength; break;
    default: start = 0; break;
  }
  if (start < 1) {
    placed.erase(0, std::min<std::size_t>(placed.size(), static_cast<std::size_t>(1 - start)));
    start = 1;
  }
  if (start + static_cast<std::int32_t>(placed.size()) > kFixedLineWidth)
    placed.resize(static_cast<std::size_t>(std::max(kFixedLineWidth - start, 0)));
  if (placed.empty()) return {};
  buffer->lines[static_cast<std::size_t>(line - 1)].replace(static_cast<std::size_t>(start - 1), placed.size(), placed);
  std::int32_t& end = buffer->lineEnds[static_cast<std::size_t>(line - 1)];
  end = std::max(end, start - 1 + static_cast<std::int32_t>(placed.size()));
  buffer->usedLines.push_back(line - 1);
  if (line > buffer->height) buffer->height = line;
  return {start, start + static_cast<std::int32_t>(placed.size())};
}

std::string WrittenLineText(const ReportLineBuffer& buffer, std::int32_t index) {
  const std::string& line = buffer.lines[static_cast<std::size_t>(index)];
  std::size_t end = line.size();
  if (static_cast<std::size_t>(index) < buffer.lineEnds.size())
    end = std::min(end, static_cast<std::size_t>(buffer.lineEnds[static_cast<std::size_t>(index)]));
  while (end > 0 && line[end - 1] == ' ') --end;
  return line.substr(0, end);
}

void SetPreviewCell(const char* text, ReportLineBuffer* buffer, std::int32_t line, std::int32_t indent,
                    std::int32_t cell, const ReportItem* item, std::int32_t recordId) {
  if (cell < 0 || cell >= kPreviewCellsPerLine || line < 1 || line >= kSectionLines || text[0] == 0) return;
  const std::int32_t at = (line - 1) * kPreviewCellsPerLine + cell;
  buffer->cells[at] = PreviewCell{static_cast<std::int16_t>(cell + 1), static_cast<std::int16_t>(indent), text};
  if (item != nullptr) buffer->cells[at].hasLink = MakePreviewLinkData(*item, recordId, &buffer->cells[at].link);
  buffer->usedCells.push_back(at);
  if (line > buffer->height) buffer->height = line;
}

void Report_OutputObject(std::int32_t s, std::int32_t recordId, ReportLineBuffer* buffer) {
  if (s < 0 || static_cast<std::size_t>(s) >= LoadedReportFormat.sections.size()) return;
  const ReportSection& section = LoadedReportFormat.sections[s];
  buffer->height = section.lineCount;
  if (buffer->sinkKind == kSinkPreview && SectionHasPreviewRule(section))
    SetPreviewRule(buffer, section.lineCount, MarkerCell());
  if (section.items.empty() || (recordId == 0 && s == LoadedReportFormat.firstSectionOfKind[kSectionDetail])) return;
  for (std::size_t p = 0; p < section.items.size(); ++p) {
    const ReportItem& item = section.items[p];
    const bool shownFlag = (item.itemFlags & kItemShown) != 0;
    if (!shownFlag && item.column != 0 && !(item.itemFlags & kItemRunningValue)) continue;
    std::string text(Report_FormatCell(recordId, item, buffer->sinkKind));
    if (ProgramFailureFlag) return;
    if (buffer->sinkKind == kSinkMergeTable && (item.itemFlags & kItemAccumulated) && SubtotalFormulaApplies(item, s))
      text = MergeSubtotalText(item, s, recordId);
    if (text.empty() || !shownFlag || (item.itemFlags & kItemNoColumns)) continue;
    std::int32_t anchor = item.x;
    const std::int32_t level = LevelOf(item, recordId);
    if (buffer->sinkKind == kSinkText || buffer->sinkKind == kSinkPreview) anchor += level * item.step;
    const std::int32_t cell = FindReportCell(item, recordId);
    if (buffer->sinkKind == kSinkPreview) {
      SetPreviewCell(text.c_str(), buffer, item.line, anchor - item.x, cell, &item, recordId);
    } else if (buffer->sinkKind == kSinkMergeTable) {
      PlaceMergeCell(text, buffer, item.line, item.delimitedColumn, IsNumberField(item.fieldId));
    } else if (IsDelimitedSink(buffer->sinkKind)) {
      PlaceDelimitedCell(text, buffer, item.line, item.delimitedColumn, IsNumberField(item.fieldId));
    } else if (buffer->sinkKind == kSinkText) {
      if (IsBodySection(section) && IsNegativeNumberText(text, item.fieldId)) {
        ApplyFormatNegativeStyle(&text, CurrentReportRun.negativeStyle);
      }
      std::int32_t left = 0;
      if (cell < 0) {
        left = FitCellText(&text, item, cell, &anchor);
      } else {
        anchor = LoadedReportFormat.cells[cell].x;
        left = FitCellText(&text, item, cell, &anchor);
        if (LoadedReportFormat.cells[cell].fieldId != kPeriodField) anchor += level * item.step;
      }
      std::int32_t justify = item.justify;
      ApplyHeaderJustify(section.sectionKind, &justify, &anchor);
      const FixedTextSpan span = PlaceFixedText(text.c_str(), buffer, item.line, anchor, justify, left);
      if (CurrentReportRun.keepsHotSpots && span.end > span.first)
        AddHotSpot(&buffer->hotSpots, recordId, {span.first - 1, item.line - 1, span.end - 1, item.line}, item);
    }
  }
}
