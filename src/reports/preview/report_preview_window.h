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
//
// The view pop-up (field 12) switches between the screen report (the
// lines) and the page view (the pages as they print, preview_pages.h),
// remembered for the signed-on user. The page view scrolls over the pages
// one under another; Page Down and Page Up go to the next and the previous
// page. Its links work as the screen report's; a click beside them beeps.
// Print in the page view prints the pages shown.
//
// In the screen report a band over the rows names the shown columns, each
// over its column's text with a "^" mark after it. A report wider than the
// window scrolls sideways, the band with the lines: by the scroll bar under
// them, and by Left and Right while no date is being typed. A heading
// there can be dragged along the band: let go over another column's place, the column
// moves there, in the column arrangement of the report (what Customize and
// Save Report keep), and the report is shown again. The "^" mark dragged
// sideways sets its column's width in characters (none hides the column).
//
// The strip above the body shows the report's own options
// (preview_header.h): its dates, its first and last periods and its report
// mode. A period or a mode chosen there runs the report again, in place, as
// Redisplay does. Send To sends the report elsewhere (report_send_to.h);
// picture 650 beside the view says that the user's restrictions hold back
// some of the report's records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"
#include "objects/list_window_controller.h"
#include "reports/preview/preview_header.h"

constexpr std::int16_t kPreviewRows = 324;
constexpr std::int32_t kPreviewPrintButton = 0x4010;
constexpr std::int32_t kPreviewSaveButton = 0x4021;
constexpr std::int32_t kPreviewCustomiseButton = 0x4022;
constexpr std::int32_t kPreviewRedisplayButton = 0x4023;
constexpr std::int32_t kPreviewSendToButton = 0x4024;
constexpr std::int32_t kPreviewViewField = 12;
// The band of the shown columns' headings over the screen report's rows.
constexpr std::int32_t kPreviewHeadingsField = 210;
// The keys that scroll the screen report sideways (key codes + 256).
constexpr std::int32_t kKeyLeft = 0x125;
constexpr std::int32_t kKeyRight = 0x127;
// The view pop-up's choices.
constexpr std::int16_t kPreviewViewNames = 9501;
constexpr std::int16_t kPreviewScreenReport = 0;
constexpr std::int16_t kPreviewPageView = 1;
// The user's preference that keeps the view.
constexpr std::int16_t kPrefPreviewView = 939;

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
  // A change of the window's size (and any refresh of the rows): the band,
  // the rows and the sideways list follow the window's width.
  std::int32_t RefreshList(std::int32_t flag) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  // The from date is always open; the to date only for a range.
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  // The report's lines are read, not chosen: no line is marked (the mark
  // showed as a black square at the end of the first line).
  bool ShowsMark() override { return false; }
  std::int32_t OpenSelected() override { return 0; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  // Space, F4 or Alt+Down on a header pop-up that has the focus drops its
  // list, as a click does; other keys as below.
  std::int32_t OnKey(KeyEvent key) override;
  // The page view scrolls by pages and rows instead of selecting; Left and
  // Right scroll the screen report sideways.
  std::int32_t OnKey(std::int32_t code) override;
  // Switches the view and shows the report in it; false when there was
  // nothing to show (why has been said) and the window closes.
  bool ShowView(std::int16_t mode);
  // Scrolls the page view to the top of page n; false when there is no
  // such page or it is there already.
  bool ShowPage(std::int32_t n);
  // The page at the top of the body.
  std::int32_t TopPage();
  // Scrolls the body so that the row is the first shown; false when it
  // was already.
  bool ScrollToRow(std::int32_t row);
  // Moves shown column `dragged` to where a heading let go with its
  // doubled centre at `doubledCentre` characters lands; the report is
  // shown again when the column moved.
  bool DropHeading(std::int32_t dragged, std::int32_t doubledCentre);
  // Sets shown column `shown`'s width from the "^" mark let go at window x
  // (held between the heading's left edge and the band's right edge); the
  // report is shown again. False when the width stayed.
  bool DropDivider(std::int32_t shown, std::int32_t x);
  // Takes period p (1 to 13) chosen in field 10 or 11 and runs the report
  // again; false when nothing changed or the options were refused.
  bool ChoosePeriod(std::int32_t fieldId, std::int32_t p);
  // Takes report mode m chosen in field 13 or 14 and runs the report again;
  // false when it was the mode already.
  bool ChooseMode(std::int32_t m);
  // Runs the report again with the header's options after checking them;
  // false (the failure flag set, the user told why) when they are refused.
  bool Redisplay();
  // Whether the report shown has records the user's restrictions hold back.
  bool ShowsRestrictedMark() const { return restricted_; }
  // Scrolls the band and the lines sideways by a scroll-bar request
  // (SB_LINEUP to SB_PAGEDOWN, or SB_THUMBPOSITION to the left edge);
  // false when they stayed.
  bool ScrollColumns(std::int32_t request);

 private:
  void RunAgain();
  void FillView();
  // Gives the columns list a column for each scroll step across the
  // widest line (none in the page view); toStart scrolls back to the left
  // edge, else the scroll stays as far as the new width allows.
  void FitColumnsScroll(bool toStart);
  // Widens or narrows the band, the rows' cells and the sideways list to
  // the window's width (never below the layout's), the vertical scroll bar
  // at the rows' right and the sideways one under the rows; true when the
  // width changed.
  bool FitBodyToWindow();
  std::int32_t ChooseView(std::int32_t fieldIndex);
  bool ClickInPageView();
  void DrawHeadings();
  bool DragHeading(win::POINT start);
  bool DragDivider(win::POINT start);
  // Shows, hides and places the header's fields and captions for the
  // report shown.
  void SetUpHeader();
  std::int32_t ChoosePeriodAt(std::int32_t fieldIndex);
  std::int32_t ChooseModeAt(std::int32_t fieldIndex);
  void SendTo();
  void DrawHeaderFields();
  bool restricted_ = false;
  // Takes a typed date into the request; false after a refusal.
  bool TakeDate(std::int32_t fieldId, DayNumber day);
};

// The view shown: kPreviewScreenReport or kPreviewPageView.
extern std::int16_t PreviewViewMode;
// The lines the preview shows.
const std::vector<std::string>& PreviewLines();
struct ReportColumnSpan;
// Where the shown columns' headings lie on the lines.
const std::vector<ReportColumnSpan>& PreviewColumnSpans();
struct PreviewHotSpot;
// The linked figure under the point of the preview window (the current
// window), in the window's coordinates, in either view; false when there
// is none.
bool ReportPreview_LinkAt(win::POINT point, PreviewHotSpot* out);
// The shown column whose heading lies under the point (screen report);
// -1 when none.
std::int32_t ReportPreview_HeadingAt(win::POINT point);
// The shown column whose "^" mark lies under the point (screen report);
// -1 when none.
std::int32_t ReportPreview_DividerAt(win::POINT point);
// The cursor over the point: the column guide over a "^" mark, the hand
// over a column heading, the magnifying glass over a link; null for the
// arrow.
const char* ReportPreview_CursorAt(win::POINT point);
// The pages of the page view, null in the screen report.
struct PictureList;
PictureList* PreviewPagePictures();

// Runs the prepared report into the preview's lines.
void FillPreviewLines();
void RegisterReportPreviewWindow();
