// The report format loader (report_format.h): reads the converted resource
// with a bounded reader, checks every count and index before anything is
// kept, numbers the totals from the last section back, and lays out the
// cells of the items.
#include "reports/engine/report_format.h"

#include <algorithm>
#include <iterator>
#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "objects/field_dictionary.h"
#include "objects/user_restrictions.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_values.h"
#include "reports/fields/report_run_values.h"

ReportFormat LoadedReportFormat;

namespace {

constexpr std::int32_t kHeaderWords = 8;
constexpr std::int32_t kLinkWords = 6;
constexpr std::int32_t kSectionHeadWords = 6;
constexpr std::int32_t kNewItemWords = 15;
constexpr std::int32_t kOldItemWords = 14;
constexpr std::int32_t kMaxValueSize = 3;
constexpr std::int32_t kMaxCriterionOp = kCriterionNotEqual;
// The fields that draw a rule of their own.
constexpr std::int32_t kRuleField3a = 27985;
constexpr std::int32_t kRuleField3b = 27988;
constexpr std::int32_t kRuleField4a = 27986;
constexpr std::int32_t kRuleField4b = 27987;

// Reads host-order 32-bit words from a block, failing once past its end.
class WordReader {
 public:
  WordReader(const void* block, std::int32_t size) : bytes_(static_cast<const std::uint8_t*>(block)), size_(size) {}
  std::int32_t Word() {
    std::int32_t value = 0;
    Bytes(&value, 4);
    return value;
  }
  void Bytes(void* out, std::int32_t n) {
    if (!ok_ || n > size_ - at_) {
      ok_ = false;
      std::memset(out, 0, static_cast<std::size_t>(n));
      return;
    }
    std::memcpy(out, bytes_ + at_, static_cast<std::size_t>(n));
    at_ += n;
  }
  // Whether count entries of the given size can still be read.
  bool Fits(std::int32_t count, std::int32_t entrySize) {
    if (count < 0 || (entrySize > 0 && count > (size_ - at_) / entrySize)) ok_ = false;
    return ok_;
  }
  bool ok() const { return ok_; }
  bool AtEnd() const { return at_ == size_; }

 private:
  const std::uint8_t* bytes_;
  std::int32_t size_;
  std::int32_t at_ = 0;
  bool ok_ = true;
};

bool IsIndex(std::int32_t value, std::size_t count) {
  return value >= 0 && static_cast<std::size_t>(value) < count;
}

// A format-code-5 field's criterion value becomes a 32-bit integer widened
// from its stored size.
void WidenCriterionValue(std::int32_t valueSize, ReportCriterion* criterion) {
  const ReportFieldEntry* entry = LookupReportField(static_cast<std::int16_t>(criterion->fieldId));
  if (entry == nullptr || entry->format != kFormatLong) return;
  std::int32_t widened = 0;
  if (valueSize == 0) {
    widened = criterion->value[0];
  } else if (valueSize == 1) {
    std::int16_t stored = 0;
    std::memcpy(&stored, criterion->value, 2);
    widened = stored;
  } else if (valueSize == 2) {
    std::memcpy(&widened, criterion->value, 4);
  }
  std::memset(criterion->value, 0, sizeof criterion->value);
  std::memcpy(criterion->value, &widened, 4);
}

bool ReadLinks(WordReader& in, std::int32_t count, ReportFormat* format) {
  if (!in.Fits(count, (kLinkWords + 1) * 4)) return false;
  format->links.resize(static_cast<std::size_t>(count));
  for (ReportLink& link : format->links) {
    link.targetKind = in.Word();
    link.idFieldId = in.Word();
    link.flagField = in.Word();
    link.conditionFieldId = in.Word();
    link.unused = in.Word();
    link.refreshList = in.Word();
    std::int32_t transfers = in.Word();
    if (!in.Fits(transfers, 16)) return false;
    link.transfers.resize(static_cast<std::size_t>(transfers));
    for (ReportLinkTransfer& t : link.transfers) in.Bytes(t.words, 16);
  }
  return in.ok();
}

bool ReadCriteria(WordReader& in, std::int32_t count, ReportFormat* format) {
  if (!in.Fits(count, 20)) return false;
  format->criteria.resize(static_cast<std::size_t>(count));
  for (ReportCriterion& c : format->criteria) {
    c.fieldId = in.Word();
    c.criterionOp = in.Word();
    std::int32_t valueSize = in.Word();
    in.Bytes(c.value, 8);
    if (c.criterionOp < 0 || c.criterionOp > kMaxCriterionOp || valueSize < 0 || valueSize > kMaxValueSize) return false;
    WidenCriterionValue(valueSize, &c);
  }
  return in.ok();
}

bool ReadSortLevels(WordReader& in, std::int32_t count, ReportFormat* format) {
  if (!in.Fits(count, 16)) return false;
  format->sortLevels.resize(static_cast<std::size_t>(count));
  for (ReportSortLevel& level : format->sortLevels) {
    level.sortFieldId = in.Word();
    level.sortFlags = static_cast<std::uint32_t>(in.Word());
    level.headerSection = in.Word();
    level.footerSection = in.Word();
  }
  return in.ok();
}

bool ItemIsValid(const ReportItem& item, const ReportFormat& format) {
  if (item.column < 0 || item.column > kMaxReportColumn) return false;
  if (item.width < -1 || item.width > kMaxItemWidth || item.x < 0 || item.x > kMaxItemX) return false;
  if (item.step < -kMaxItemWidth || item.step > kMaxItemWidth) return false;
  if (item.line < 1 || item.line > kMaxSectionLine) return false;
  if (item.justify < kJustifyLeft || item.justify > kJustifyAutomatic) return false;
  if ((item.itemFlags & kItemLink) && !IsIndex(item.linkIndex, format.links.size())) return false;
  if ((item.itemFlags & kItemHasCriterion) && !IsIndex(item.criterionIndex, format.criteria.size())) return false;
  if ((item.itemFlags & kItemRunningValue) && !IsIndex(item.runningValueSlot, kWorkingValueCount)) return false;
  return true;
}

// Reads one item; the opening-value words go to the item's total later.
ReportItem ReadItem(WordReader& in, bool oldForm, std::int32_t* totalArg1, std::int32_t* totalArg2) {
  ReportItem item{};
  item.linkIndex = in.Word();
  item.column = in.Word();
  item.fieldId = in.Word();
  item.line = in.Word();
  item.x = in.Word();
  item.width = oldForm ? -1 : in.Word();
  item.delimitedColumn = in.Word();
  item.justify = in.Word();
  item.itemFlags = static_cast<std::uint32_t>(in.Word());
  *totalArg1 = in.Word();
  *totalArg2 = in.Word();
  item.criterionIndex = in.Word();
  item.runningValueSlot = in.Word();
  item.step = in.Word();
  item.levelFieldId = in.Word();
  item.totalIndex = -1;
  item.cellIndex = -1;
  item.ruleCellIndex = -1;
  return item;
}

struct OpeningValue {
  std::int32_t arg1;
  std::int32_t arg2;
};

bool ReadSections(WordReader& in, std::int32_t count, bool oldForm, ReportFormat* format,
                  std::vector<std::vector<OpeningValue>>* openings) {
  const std::int32_t itemSize = (oldForm ? kOldItemWords : kNewItemWords) * 4;
  if (!in.Fits(count, kSectionHeadWords * 4)) return false;
  format->sections.resize(static_cast<std::size_t>(count));
  openings->resize(static_cast<std::size_t>(count));
  if (count > 0) format->columnLayoutOn = true;
  for (std::int32_t s = 0; s < count; ++s) {
    ReportSection& section = format->sections[static_cast<std::size_t>(s)];
    section.sectionKind = in.Word();
    section.sectionFlags = static_cast<std::uint32_t>(in.Word());
    section.sectionCriterion = in.Word();
    section.groupLevel = in.Word();
    section.lineCount = in.Word();
    std::int32_t items = in.Word();
    section.firstTotalIndex = -1;
    if (!IsIndex(section.sectionKind, kReportSectionKinds) || section.lineCount < 0) return false;
    if ((section.sectionFlags & kSectionHasCriterion) && !IsIndex(section.sectionCriterion, format->criteria.size()))
      return false;
    if (format->firstSectionOfKind[section.sectionKind] == -1) format->firstSectionOfKind[section.sectionKind] = s;
    if (!in.Fits(items, itemSize)) return false;
    for (std::int32_t j = 0; j < items; ++j) {
      OpeningValue opening{};
      ReportItem item = ReadItem(in, oldForm, &opening.arg1, &opening.arg2);
      if (!in.ok() || !ItemIsValid(item, *format)) return false;
      if (item.column > format->maxDelimitedColumn) format->maxDelimitedColumn = item.column;
      if (item.delimitedColumn > format->maxDelimitedColumn) format->maxDelimitedColumn = item.delimitedColumn;
      if (item.itemFlags & kItemAccumulateBeforeDetail) format->accumulatesBeforeDetail = true;
      if (item.itemFlags & kItemNoColumns) format->columnLayoutOn = false;
      section.items.push_back(item);
      (*openings)[static_cast<std::size_t>(s)].push_back(opening);
    }
  }
  return in.ok();
}

bool SortLevelsAreValid(const ReportFormat& format) {
  for (const ReportSortLevel& level : format.sortLevels) {
    if (level.headerSection != -1 && !IsIndex(level.headerSection, format.sections.size())) return false;
    if (level.footerSection != -1 && !IsIndex(level.footerSection, format.sections.size())) return false;
  }
  return true;
}

// Totals are numbered from the last section back, items first to last, so
// the report footer's totals come first.
void NumberTotals(const std::vector<std::vector<OpeningValue>>& openings, ReportFormat* format) {
  for (std::size_t s = format->sections.size(); s-- > 0;) {
    ReportSection& section = format->sections[s];
    for (std::size_t j = 0; j < section.items.size(); ++j) {
      ReportItem& item = section.items[j];
      if ((item.itemFlags & kItemAccumulated) == 0) continue;
      ReportTotal total{};
      if (item.itemFlags & kItemOpeningValue) {
        total.totalArg1 = openings[s][j].arg1;
        total.totalArg2 = openings[s][j].arg2;
      }
      if (item.itemFlags & kItemRunningValue) {
        total.storesRunningValue = 1;
        total.runningValueSlot = item.runningValueSlot;
      }
      total.sectionIndex = static_cast<std::int32_t>(s);
      total.itemIndex = static_cast<std::int32_t>(j);
      item.totalIndex = static_cast<std::int32_t>(format->totals.size());
      if (section.firstTotalIndex == -1) section.firstTotalIndex = item.totalIndex;
      ++section.totalCount;
      format->totals.push_back(total);
    }
  }
}

// The offset of an item's text within its width by justification.
std::int32_t TextOffset(std::int32_t justify, std::int32_t width, const ReportFieldEntry* entry) {
  switch (justify) {
    case kJustifyCentre: return width / 2;
    case kJustifyRight: return width - 1;
    case kJustifyRightSpare1:
    case kJustifyRightSpare1b: return width - 2;
    case kJustifyRightSpare2: return width - 3;
    case kJustifyDecimal: {
      const std::int32_t code = entry != nullptr ? entry->format : 0;
      std::int32_t decimals = entry != nullptr ? entry->decimals : 0;
      if (decimals == 0 && (code == kFormatMoney || code == kFormatCurrencyMoney)) decimals = 2;
      const bool amount = code == kFormatMoney || code == 11 || code == 13 || code == kFormatCurrencyMoney ||
                          code == kFormatCurrencyMoneyDecimals;
      const bool currencyPlace = code == kFormatMoney || code == 13 || code == kFormatCurrencyMoney ||
                                 code == kFormatCurrencyMoneyDecimals;
      const NumberFormat& local = LocalNumberFormat;
      std::int32_t n = code == 11 ? 1 : 0;
      std::int32_t m = amount && local.negativeStyle == 0 ? 1 : 0;
      std::int32_t p = currencyPlace && !local.currencyText.IsEmpty() &&
                               (local.currencyAfter == 1 || local.negativeCurrencyAfter == 1)
                           ? 1
                           : 0;
      return width - decimals - n - m - p;
    }
    default: return 0;
  }
}

std::int16_t RuleKindOf(const ReportItem& item) {
  const std::uint32_t f = item.itemFlags;
  if (f & kItemRule1) return 1;
  if (f & kItemRule2) return 2;
  if (f & kItemRule5) return 5;
  if (f & kItemRule6) return 6;
  if ((f & kItemRule3) || item.fieldId == kRuleField3a || item.fieldId == kRuleField3b) return 3;
  if ((f & kItemRule4) || item.fieldId == kRuleField4a || item.fieldId == kRuleField4b) return 4;
  return 0;
}

ReportCell MarkerCell(std::int32_t kind) {
  ReportCell cell{};
  cell.sectionIndex = -1;
  cell.itemNumber = -1;
  cell.sectionKind = static_cast<std::int16_t>(kind);
  cell.line = -1;
  cell.column = -1;
  cell.x = 1;
  cell.shown = 1;
  return cell;
}

bool ItemShown(const ReportItem& item, std::int32_t kind, const ReportFormat& format) {
  if ((item.itemFlags & kItemShown) == 0) return false;
  if (kind != kSectionColumnHeadings || (item.itemFlags & kItemHasCriterion) == 0) return true;
  return EvalCriteria(0, 1, &format.criteria[static_cast<std::size_t>(item.criterionIndex)]);
}

// The cells of every item, with the marker before the detail rows and rule
// cells under the items that ask for one; false beyond 350 cells.
bool BuildCells(ReportFormat* format) {
  std::int32_t columnWidth[kMaxReportColumn + 1] = {};
  std::int32_t highestColumn = 0;
  bool markerAdded = false;
  const bool hasDetail = format->firstSectionOfKind[kSectionDetail] != -1;
  format->leftMargin = 0;
  for (std::size_t s = 0; s < format->sections.size(); ++s) {
    ReportSection& section = format->sections[s];
    const std::int32_t kind = section.sectionKind;
    if (!markerAdded && ((kind == kSectionSubtotals && hasDetail) || (kind == kSectionDetail && section.lineCount > 2))) {
      format->cells.push_back(MarkerCell(kind));
      markerAdded = true;
    }
    for (std::size_t j = 0; j < section.items.size(); ++j) {
      ReportItem& item = section.items[j];
      const ReportFieldEntry* entry = LookupReportField(item.fieldId);
      ReportCell cell{};
      cell.sectionIndex = static_cast<std::int16_t>(s);
      cell.itemNumber = static_cast<std::int16_t>(j);
      cell.sectionKind = static_cast<std::int16_t>(kind);
      cell.line = static_cast<std::int16_t>(item.line);
      cell.fieldId = item.fieldId;
      cell.justify = item.justify;
      cell.rowLabel = (item.itemFlags & kItemRowLabel) ? 1 : 0;
      cell.shown = ItemShown(item, kind, *format) ? 1 : 0;
      cell.column = static_cast<std::int16_t>(format->columnLayoutOn ? item.column : 0);
      std::int32_t width = item.width != -1 ? item.width : entry != nullptr ? entry->width : 0;
      const std::int32_t offset = TextOffset(item.justify, width, entry);
      if (format->oldForm && kind <= kSectionTitle) width = kOldFormatTitleWidth;
      cell.width = cell.naturalWidth = static_cast<std::int16_t>(width);
      if (cell.column == 0) {
        cell.x = static_cast<std::int16_t>(item.x - offset);
      } else {
        cell.x = static_cast<std::int16_t>(item.x);
        const std::int32_t start = item.x - offset;
        if ((format->leftMargin == 0 || start < format->leftMargin) && kind >= kSectionDetail && item.x != 0)
          format->leftMargin = start;
        if (cell.shown) {
          if (cell.column > highestColumn) highestColumn = cell.column;
          if (width > columnWidth[cell.column]) columnWidth[cell.column] = width;
        }
      }
      cell.ruleKind = RuleKindOf(item);
      item.cellIndex = static_cast<std::int32_t>(format->cells.size());
      format->cells.push_back(cell);
      if (item.itemFlags & kItemRuleCell) {
        cell.itemNumber = static_cast<std::int16_t>(-static_cast<std::int32_t>(j));
        cell.ruleKind = 3;
        item.ruleCellIndex = static_cast<std::int32_t>(format->cells.size());
        format->cells.push_back(cell);
      }
      if (format->cells.size() > kMaxReportCells) return false;
    }
  }
  if (format->columnLayoutOn && highestColumn > 0) {
    format->reportRightEdge = format->leftMargin;
    for (std::int32_t m = 1; m <= highestColumn; ++m) {
      for (ReportCell& cell : format->cells) {
        if (cell.column != m) continue;
        cell.x = static_cast<std::int16_t>(format->reportRightEdge);
        cell.width = static_cast<std::int16_t>(columnWidth[m]);
      }
      format->reportRightEdge += columnWidth[m] + 1;
    }
    format->reportRightEdge -= 1;
    format->reportWidth = format->reportRightEdge - 1;
  } else {
    std::int32_t edge = 0;
    for (const ReportCell& cell : format->cells) {
      if (cell.shown && cell.sectionKind > kSectionTitle && cell.x != 0 && cell.x + cell.width > edge)
        edge = cell.x + cell.width;
    }
    format->reportRightEdge = edge;
    format->reportWidth = edge;
  }
  for (ReportCell& cell : format->cells) {
    if (cell.shown && cell.sectionKind >= 0 && cell.sectionKind <= kSectionTitle) {
      cell.x = 0;
      cell.width = static_cast<std::int16_t>(format->reportRightEdge);
    }
  }
  return true;
}

}  // namespace

bool ParseReportFormat(const void* block, std::int32_t size, bool oldForm, ReportFormat* format) {
  *format = ReportFormat{};
  format->oldForm = oldForm;
  WordReader in(block, size);
  std::int32_t header[kHeaderWords];
  for (std::int32_t& word : header) word = in.Word();
  format->listNumber = header[0];
  format->rowRecordType = header[1];
  format->reportWidth = header[3];
  std::vector<std::vector<OpeningValue>> openings;
  bool ok = in.ok() && ReadLinks(in, header[4], format) && ReadCriteria(in, header[5], format) &&
            ReadSortLevels(in, header[6], format) && ReadSections(in, header[7], oldForm, format, &openings) &&
            in.AtEnd() && SortLevelsAreValid(*format);
  if (ok) {
    NumberTotals(openings, format);
    format->reportRightEdge = format->reportWidth;
    if (!format->sections.empty()) ok = BuildCells(format);
    if (format->leftMargin < 1) format->leftMargin = 1;
  }
  if (!ok) *format = ReportFormat{};
  return ok;
}

void FreeReportFormat() { LoadedReportFormat = ReportFormat{}; }

void LoadReportFormat(std::int32_t catalogIndex) {
  const std::int32_t reportId = HasReportCatalog() ? GetReportCatalogId(catalogIndex) : 0;
  if (reportId > 0 && IsReportIdRestricted(reportId)) {
    AlertFromStringList(kReportErrorList, kReportErrorRestricted);
    ProgramFailureFlag = 1;
    return;
  }
  bool oldForm = false;
  void* resource = reportId > 0 ? GetResource(MakeResType("Rfm2"), reportId) : nullptr;
  if (resource == nullptr && reportId > 0) {
    resource = GetResource(MakeResType("Rfmt"), reportId);
    oldForm = resource != nullptr;
  }
  FreeReportFormat();
  if (resource == nullptr) {
    ShowReportError(kReportErrorMissingFormat, reportId);
    return;
  }
  const bool ok = ParseReportFormat(resource, GetHandleSize(resource), oldForm, &LoadedReportFormat);
  ReleaseResource(resource);
  ClearReportRunValues();
  if (!ok) ShowReportError(kReportErrorBadFormat, reportId);
}
