// The report preview (kind 68): the lines of the report the dispatch last
// ran to the screen, one row each in a fixed-pitch font, scrolled with the
// keys, the wheel and the scroll bar. The from and to dates above the rows
// take a typed date: the report runs again over the new range (a report of
// one date takes the from date only; a date the options then refuse is not
// taken). Print prints the shown lines in the printing window (the preview
// closes when they are printed); Save Report keeps the report with its
// options as a custom report in the report list; Customize opens the
// customise window for the shown report. The rows are record list 324, whose
// entries are line numbers from 1.
//
// A figure the report links to a record is a link: the cursor turns into
// the magnifying glass over it, and a click opens the linked record in its
// own window (preview_links.h); closing that window returns to the
// preview.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"
#include "objects/list_window_controller.h"

constexpr std::int16_t kPreviewRows = 324;
constexpr std::int32_t kPreviewPrintButton = 0x4010;
constexpr std::int32_t kPreviewSaveButton = 0x4021;
constexpr std::int32_t kPreviewCustomiseButton = 0x4022;
constexpr std::int32_t kPreviewFromField = 10;
constexpr std::int32_t kPreviewToField = 11;

class ReportPreviewWindow : public ListWindowController {
 public:
  ReportPreviewWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) override { return OnOpen(); }
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  // A click on a linked figure follows its link; elsewhere the row is
  // selected as in any list.
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnPrint() override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  // The from date is always open; the to date only for a range.
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t OpenSelected() override { return 0; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }

 private:
  void RunAgain();
  // Takes a typed date into the request; false after a refusal.
  bool TakeDate(std::int32_t fieldId, DayNumber day);
};

// The lines the preview shows.
const std::vector<std::string>& PreviewLines();
struct PreviewHotSpot;
// The linked figure under the point of the preview window (the current
// window), in the window's coordinates; false when there is none.
bool ReportPreview_LinkAt(win::POINT point, PreviewHotSpot* out);

// Runs the prepared report into the preview's lines.
void FillPreviewLines();
void RegisterReportPreviewWindow();
