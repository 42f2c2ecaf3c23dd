// The moves of the two report contexts between the report list and the
// preview, for windows whose headers cannot meet the contexts' own
// (reports/list/report_contexts.h): context 0 belongs to the list's
// selection; while the preview shows another report, the preview's work is
// context 1.
#pragma once

#include <cstdint>

// The contexts for a change of the list's selection: the preview, when
// open, showed the old selection or shows the new one. Its context goes to
// context 1 while the list selects another report and back to context 0
// when the list selects it again. A switch of group (emptyOnSwitch) with
// no preview empties context 0, and with the preview on a third report
// whose context is still 0, hands context 0 to it.
void MoveReportContextsForSelection(bool previewOpen, bool showedOld, bool showsNew, bool emptyOnSwitch);
// Empties context i (0 or 1).
void EmptyReportContext(std::int32_t i);
// The report id context i holds a request for; 0 when it is empty or
// holds none.
std::int32_t ReportContextReportId(std::int32_t i);
// Whether either context holds unsaved changes.
bool AnyReportContextChanged();
// Forgets the unsaved changes of both contexts (a saved report's file gone).
void ForgetReportContextChanges();
