// Report contexts: what the user has made of one report between runs (its
// columns and cells, text styles, options, and for a saved custom report its
// file name, description and change marks). Context 0 belongs to the report
// list and the customise window, context 1 to the preview while it shows
// another report than the list.
//
// A context holds everything by value: copying one copies its request with
// the request's filter slots, and emptying or dropping it frees them, so two
// contexts never share a slot.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reports/engine/custom_report_file.h"
#include "reports/engine/report_columns.h"
#include "reports/engine/report_format.h"
#include "reports/fields/report_request.h"

constexpr std::int32_t kReportContextCount = 2;
constexpr std::int32_t kReportStyleBlockSize = 134;

struct ReportContext {
  std::vector<ReportCell> cells;
  ReportColumnTable columns{};
  std::int32_t savedColumnCount = 0;
  // The report whose columns the table holds; 0 none.
  std::int16_t columnsReportId = 0;
  std::array<std::uint8_t, kReportStyleBlockSize> styleBlock{};
  ReportRequest request;
  std::int16_t reportSubKey = 0;
  std::int16_t reportGroup = 0;
  std::int16_t reportId = 0;
  std::string fileName;
  std::string description;
  bool changed = false;
  bool loaded = false;
  bool holdsRequest = false;
  bool hasSavedRequest = false;
  std::optional<ReportRequest> savedRequest;
  // The options of a saved file that the request has no place for, kept to
  // be written back when the report is saved again.
  SavedReportOptions keptOptions;
};

// The two contexts; either may be empty.
extern std::optional<ReportContext> ReportContexts[kReportContextCount];

// The negative-number style of context i's text styles (0 as formatted, 1
// red, 2 in parentheses); 0 for an empty context.
std::int16_t ContextNegativeStyle(std::int32_t i);

// A new context: columns numbered 1 to 81, everything else empty.
void AllocateReportContext(std::int32_t i);
void DisposeReportContext(std::int32_t i);
void ResetReportContext(std::int32_t i);
void DisposeReportContexts();
// Context i becomes a copy of context 1 - i (empty when that is empty).
void CopyReportContext(std::int32_t i);
// True when the current request's options differ from the saved request of
// context i, or there is none. Dates, periods, years and the destination
// do not count, nor the year choice of the reports that take it from the
// dates.
bool ReportChangedSinceSaved(std::int32_t i);
// Lays the loaded format of the report out by context i's columns: the
// context's table when it holds this report's, brought up to date with the
// format, else the format's own, which the context then keeps.
void LayOutContextColumns(std::int32_t i, std::int16_t reportId);
