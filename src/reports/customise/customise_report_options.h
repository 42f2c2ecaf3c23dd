// The options the customise window edits beyond the request's own words:
// the report context's kept options (those the request has no place for,
// written back when the report is saved) and the two display flags of the
// context's style block (byte 132: bit 0 the header sections, bit 1 the
// title on page 1 only, bit 2 a custom report kept in the recent-reports
// menu; byte 133 a second flag). Kept apart from the window, whose code
// then needs no report format.
#pragma once

#include <array>
#include <cstdint>

#include "reports/engine/custom_report_file.h"
#include "reports/engine/report_columns.h"
#include "reports/fields/report_request.h"

using DisplayFlags = std::array<std::uint8_t, 2>;
constexpr std::uint8_t kHeaderSectionsFlag = 0x1;
constexpr std::uint8_t kTitleOnFirstPageFlag = 0x2;
constexpr std::uint8_t kRecentMenuFlag = 0x4;

struct CustomiseContextFacts {
  bool exists = false;
  std::int32_t reportId = 0;
  std::int32_t subKey = 0;
  std::int32_t savedColumnCount = 0;
};

CustomiseContextFacts CustomiseContextFactsOf(std::int32_t contextIndex);
// Null when the context is empty.
SavedReportOptions* CustomiseKeptOptions(std::int32_t contextIndex);
DisplayFlags ContextDisplayFlags(std::int32_t contextIndex);
// Stores the flags; a custom report's context is marked changed when they
// differ from its own.
void StoreContextDisplayFlags(std::int32_t contextIndex, const DisplayFlags& flags, bool customReport);
// The option word a check box shows: a word of the request or of the kept
// options; null for the other boxes.
std::int32_t* CustomiseOptionWord(std::int32_t box, ReportRequest& request, SavedReportOptions& kept);
// The context names the catalogue report it holds (a custom report's file
// names it too).
void NoteContextReport(std::int32_t contextIndex, std::int32_t catalogIndex);
// The preview's context, when it has none, starts as a copy of the list's.
void SeedPreviewContext();
// The context's column table and the number of columns its report uses;
// null when the context is empty.
ReportColumnTable* ContextColumns(std::int32_t contextIndex, std::int32_t* count);
// Marks a custom report's context as changed since it was saved.
void MarkContextChanged(std::int32_t contextIndex);
