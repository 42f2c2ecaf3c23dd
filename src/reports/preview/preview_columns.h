// The screen report's columns: where the shown columns' headings lie on
// the report's lines, and moving a column whose heading was dragged, in
// the column arrangement of the preview's report context (what Customize
// and Save Report keep).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/engine/report_columns.h"

// The shown columns' places on the lines of the loaded format laid out by
// the current context's table; none for a format without column layout.
// Taken before a run, which frees the format.
std::vector<ReportColumnSpan> PreviewColumns_Spans();
// The names of the spans' columns, as the customise window lists them; a
// name wider than its column gives way to the column's short name (string
// list 9158) when one fits.
std::vector<std::string> PreviewColumns_Names(const std::vector<ReportColumnSpan>& spans);
// Moves shown column `dragged` to where a heading let go with its centre
// at doubledCentre (DroppedColumnIndex) lands, in the current context's
// table; a custom report's context is marked as changed. False when
// nothing moved.
bool PreviewColumns_Move(const std::vector<ReportColumnSpan>& spans, std::int32_t dragged, std::int32_t doubledCentre,
                         bool customReport);
// Gives shown column `shown` the width (held to 0 to 255 characters, 0
// hiding it) in the current context's table; a custom report's context is
// marked as changed when the width changed. False when nothing changed.
bool PreviewColumns_SetWidth(const std::vector<ReportColumnSpan>& spans, std::int32_t shown, std::int32_t width,
                             bool customReport);
// The current context's column table; null when there is no context.
const ReportColumnTable* PreviewColumns_Table();
// Whether the current context is marked as changed since it was saved.
bool PreviewColumns_Changed();
