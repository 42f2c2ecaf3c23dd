// Which elements of the customise report window show for a report. The
// window has one layout for every report; these rules decide, for each
// field, child window and display item, whether it shows, from the report's
// record list (L), its catalogue id (R) and sub-key (S), a few words of the
// request and the current page. They are pure functions of
// CustomiseLayoutFacts, which the window fills from the request and the
// company before each layout pass.
//
// Element conventions: an option group is a label field n, a value field
// n + 1 and a pop-up arrow n + 2. A shown label gets value word 1, a hidden
// one 0; a shown value or arrow gets value word 0 and its enabled bit, a
// hidden one neither. Fields 100 to 299 show on the dates page only, 500 to
// 699 on the finishing page only; 300 to 499 never show as fields.
#pragma once

#include <cstdint>

// The page tabs; each is also the id of its child window.
constexpr std::int32_t kCustomiseDatesPage = 11;
constexpr std::int32_t kCustomiseColumnsPage = 12;
constexpr std::int32_t kCustomiseFinishPage = 13;

struct CustomiseLayoutFacts {
  std::int32_t list = 0;      // L, the record list of the loaded format
  std::int32_t reportId = 0;  // R, the report context's report id
  std::int32_t subKey = 0;    // S, the report context's sub-key
  std::int32_t requestReportId = 0;
  std::int32_t requestSubKey = 0;
  std::int32_t reportMode = 0;
  std::int32_t yearChoice = 0;
  std::int32_t cardKind = 0;
  std::int32_t listSubKey2 = 0;
  bool usePeriods = false;
  bool payrollLayout = false;
  bool itemsByNumber = false;
  bool singleRecordFilter = false;
  bool severalLocations = false;
  bool multiCurrency = false;
  bool thirteenPeriods = false;  // the company keeps a year-end period 13
  bool preference955 = false;
  bool hasSavedColumns = false;  // the report offers a choice of columns
  bool previousPayrollYear = false;
  std::int32_t page = kCustomiseDatesPage;
};

struct CustomiseFieldState {
  bool governed = true;  // false: value word 0, enabled bit left as it is
  std::int16_t value = 0;
  bool enabled = false;
};

struct CustomiseControlState {
  bool governed = true;  // false: the child keeps its visibility
  bool shown = false;
  std::int16_t caption = 0;  // item of the window's string list, 0 none
};

CustomiseFieldState CustomiseFieldLayout(std::int32_t fieldId, const CustomiseLayoutFacts& f);
CustomiseControlState CustomiseControlLayout(std::int32_t childId, const CustomiseLayoutFacts& f);
// Items of the window's item list: the fixed indexes and, for the labels of
// the layout resource, the field each one labels.
bool CustomiseItemShown(std::int32_t itemIndex, const CustomiseLayoutFacts& f);
// The text number of item 1, the heading over the record selection; 0 when
// the item is hidden.
std::int32_t CustomiseHeadingText(const CustomiseLayoutFacts& f);

// The recurring sales and purchases' mode display: whatever their sub-key,
// field 154 shows their layout choice, captioned by the text of their mode
// (0 both sides 99, 1 sales 70, 2 purchases 71); 0 for every other report
// and mode.
std::int32_t CustomiseRecurringModeCaption(const CustomiseLayoutFacts& f);
// The caption of the from date's label: the open and aged documents' lists
// run as of their one date, captioned "As of:" (text 42); 0 keeps the
// label's own text.
std::int32_t CustomiseFromDateCaption(const CustomiseLayoutFacts& f);

// Report families the rules share with the window's drawing.
bool IsJobRangeReport(const CustomiseLayoutFacts& f);
bool ReportSelectsCards(const CustomiseLayoutFacts& f);
bool IsInventoryValueReportId(std::int32_t requestReportId);
// Fields 63 to 65, which show the names of the three custom lists.
inline bool IsCustomListNameField(std::int32_t id) { return id >= 63 && id <= 65; }
// The kind of cards (1 customers, 2 vendors, 3 employees) a report of
// record list listNumber looks up.
std::int32_t CardKindForLookup(std::int32_t listNumber, std::int32_t subKey, std::int32_t cardKind);
// The report mode a report of the registers runs in: the open sales and
// purchases (153, 219) by their second choice (0 open 0, 1 orders 4, 2
// both 7, other 6), the closed 2, the quotes 5, the credits 1; 6 (every
// status) for any other report.
std::int32_t DefaultModeForReportId(std::int32_t reportId, std::int32_t reportChoice2);
