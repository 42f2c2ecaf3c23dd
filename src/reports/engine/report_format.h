// The loaded report format: a report's layout read from its 'Rfm2' resource
// (or the older 'Rfmt', whose items lack the width word) into tables of
// links, criteria, sort levels, sections with their items, totals and
// cells. One format is loaded at a time, as LoadedReportFormat. The items'
// running-value slots are the report's working values
// (reports/fields/report_run_values.h), zeroed when a format loads.
//
// Policy: the resource comes from a file on disk, so every count, offset and
// index is checked when the format loads: a section kind outside 0 to 8, a
// criterion, link, section or running-value slot that does not exist, an
// item column above 81, line outside 1 to 49, width above 255, position
// above 1500 or level step beyond 255 characters, a criterion of an unknown
// operator or value size, more than 350 cells, or bytes missing or left
// over make the format refused with a message (string list 20055 item 6),
// the failure flag set and nothing loaded. A missing format and a report
// the user may not run are refused the same way with their own messages.
#pragma once

#include <cstdint>
#include <vector>

constexpr std::int32_t kReportSectionKinds = 9;
constexpr std::int32_t kMaxReportColumn = 81;
constexpr std::int32_t kMaxReportCells = 350;
constexpr std::int32_t kMaxSectionLine = 49;
// Item widths and level steps in characters, and item positions.
constexpr std::int32_t kMaxItemWidth = 255;
constexpr std::int32_t kMaxItemX = 1500;
// An 'Rfmt' format's title sections (kinds 0 to 3) are this wide.
constexpr std::int32_t kOldFormatTitleWidth = 75;

// Section kinds.
constexpr std::int32_t kSectionPageHeader = 1;
constexpr std::int32_t kSectionReportHeader = 2;
constexpr std::int32_t kSectionTitle = 3;
constexpr std::int32_t kSectionColumnHeadings = 4;
constexpr std::int32_t kSectionDetail = 6;
constexpr std::int32_t kSectionSubtotals = 7;
constexpr std::int32_t kSectionReportFooter = 8;

// Section flags.
constexpr std::uint32_t kSectionHasCriterion = 0x80000000u;
constexpr std::uint32_t kSectionNoRule = 0x40000000u;

// Item flags.
constexpr std::uint32_t kItemRowLabel = 0x1000;
constexpr std::uint32_t kItemLink = 0x2000;
constexpr std::uint32_t kItemNoColumns = 0x4000;
constexpr std::uint32_t kItemSuppressZero = 0x8000;
constexpr std::uint32_t kItemAccumulated = 0x10000;
constexpr std::uint32_t kItemNoSubtotalFormula = 0x20000;
constexpr std::uint32_t kItemOpeningValue = 0x40000;
constexpr std::uint32_t kItemHasCriterion = 0x80000;
constexpr std::uint32_t kItemRunningValue = 0x100000;
constexpr std::uint32_t kItemShown = 0x200000;
constexpr std::uint32_t kItemRuleCell = 0x400000;
constexpr std::uint32_t kItemRule1 = 0x800000;
constexpr std::uint32_t kItemLevelShift = 0x1000000;
constexpr std::uint32_t kItemAccumulateBeforeDetail = 0x2000000;
constexpr std::uint32_t kItemRule3 = 0x4000000;
constexpr std::uint32_t kItemRule4 = 0x8000000;
constexpr std::uint32_t kItemRule2 = 0x10000000;
constexpr std::uint32_t kItemRule5 = 0x20000000;
constexpr std::uint32_t kItemRule6 = 0x40000000;
// Tested against its criterion even when it is a total.
constexpr std::uint32_t kItemGatedAlways = 0x80000000u;

// Sort-level flags.
constexpr std::uint32_t kSortNewPage = 4;
constexpr std::uint32_t kSortDescending = 8;

// Justification of an item's text.
enum ReportJustify : std::int32_t {
  kJustifyLeft = 0,
  kJustifyCentre = 1,
  kJustifyRight = 2,
  kJustifyDecimal = 3,
  kJustifyRightSpare1 = 4,
  kJustifyRightSpare1b = 5,
  kJustifyRightSpare2 = 6,
  kJustifyAutomatic = 7,
};

// Criterion operators: the field's value compared with the criterion's.
enum ReportCriterionOp : std::int32_t {
  kCriterionLess = 0,
  kCriterionLessOrEqual = 1,
  kCriterionEqual = 2,
  kCriterionGreaterOrEqual = 3,
  kCriterionGreater = 4,
  kCriterionNotEqual = 5,
};

struct ReportLinkTransfer {
  std::int32_t words[4];
};

struct ReportLink {
  std::int32_t targetKind;
  std::int32_t idFieldId;
  std::int32_t flagField;
  std::int32_t conditionFieldId;
  std::int32_t unused;
  std::int32_t refreshList;
  std::vector<ReportLinkTransfer> transfers;
};

struct ReportCriterion {
  std::int32_t fieldId;
  std::int32_t criterionOp;
  // For a field of format code 5, a 32-bit integer widened from its stored
  // size; otherwise the 8 bytes as stored.
  std::uint8_t value[8];
};

struct ReportSortLevel {
  std::int32_t sortFieldId;
  std::int32_t headerSection;  // section index or -1
  std::int32_t footerSection;  // section index or -1
  std::uint32_t sortFlags;
};

struct ReportItem {
  std::int32_t column;  // heading column 1 to 81, 0 none
  std::int32_t fieldId;
  std::int32_t line;  // line of the section, from 1
  std::int32_t x;
  std::int32_t width;  // -1: the field's dictionary width
  std::int32_t delimitedColumn;
  std::int32_t justify;
  std::uint32_t itemFlags;
  std::int32_t linkIndex;
  std::int32_t criterionIndex;
  std::int32_t runningValueSlot;
  std::int32_t step;
  std::int32_t levelFieldId;
  std::int32_t totalIndex;  // entry in totals, -1 for none
  std::int32_t cellIndex;      // the item's entry in cells, -1 for none
  std::int32_t ruleCellIndex;  // the entry of its rule cell, -1 for none
};

struct ReportSection {
  std::int32_t sectionKind;
  std::uint32_t sectionFlags;
  std::int32_t sectionCriterion;
  std::int32_t groupLevel;
  std::int32_t lineCount;
  std::vector<ReportItem> items;
  std::int32_t firstTotalIndex;  // -1 when the section has no totals
  std::int32_t totalCount;
  std::int32_t firstMergeRow;
};

struct ReportTotal {
  double value;
  std::int32_t sectionIndex;
  std::int32_t itemIndex;
  std::int32_t totalArg1;  // field id of the opening value
  std::int32_t totalArg2;  // group level at which it is taken
  std::int32_t storesRunningValue;
  std::int32_t runningValueSlot;
};

// One cell per item, plus the marker cell of the detail rows and the rule
// cells under items.
struct ReportCell {
  std::int16_t sectionIndex;  // -1 for the marker
  std::int16_t itemNumber;    // negated for a rule cell; -1 for the marker
  std::int16_t sectionKind;
  std::int16_t line;
  std::int32_t fieldId;
  std::int32_t justify;
  std::int16_t column;  // -1 for the marker
  std::int16_t x;
  std::int16_t width;
  std::int16_t naturalWidth;
  std::int16_t ruleKind;  // 0 to 6
  std::int16_t rowLabel;
  std::int16_t shown;
};

struct ReportFormat {
  std::int32_t listNumber = 0;
  std::int32_t rowRecordType = 0;
  std::int32_t reportWidth = 0;
  std::vector<ReportLink> links;
  std::vector<ReportCriterion> criteria;
  std::vector<ReportSortLevel> sortLevels;
  std::vector<ReportSection> sections;
  std::int32_t firstSectionOfKind[kReportSectionKinds] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::vector<ReportTotal> totals;
  bool columnLayoutOn = false;
  bool accumulatesBeforeDetail = false;
  std::int32_t maxDelimitedColumn = 0;
  bool oldForm = false;  // read from an 'Rfmt' resource
  std::vector<ReportCell> cells;
  std::int32_t leftMargin = 1;
  std::int32_t reportRightEdge = 0;
};

extern ReportFormat LoadedReportFormat;

// Items of the report errors' string list (ShowReportError, field_dictionary.h).
constexpr std::int16_t kReportErrorMissingFormat = 3;
constexpr std::int16_t kReportErrorRestricted = 5;
constexpr std::int16_t kReportErrorBadFormat = 6;

// Loads the format of the catalogue entry; failures set the failure flag.
// A restricted report leaves the loaded format as it was.
void LoadReportFormat(std::int32_t catalogIndex);
// Reads a format from a converted resource block of size bytes into format;
// false, with nothing kept, when the block fails a check. oldForm is true for
// an 'Rfmt' block.
bool ParseReportFormat(const void* block, std::int32_t size, bool oldForm, ReportFormat* format);
void FreeReportFormat();
