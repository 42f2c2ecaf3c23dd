// The integrity check window; see integrity_check_window.h.
#include "setup/integrity_check_window.h"

#include <cstdio>

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/list_window_controller.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/window_kinds.h"
#include "setup/integrity_summary.h"
#include "setup/layout_pages.h"
#include "setup/positions_view.h"
#include "setup/preferences_window.h"
#include "setup/purge_window.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

// Drives a four-page assistant: facts about the file, the reconciled accounts, and two pages of
// checks over a date range. ShowPage picks the fields and controls of a page through PageItems,
// RunPage calls RunIntegrityCheck for each check of the page, and FieldText turns the stored state
// into the text that PaintTexts draws. The results and the range live outside the window object:
// opening the window resets the results, while the range survives a close. ProgramFailureFlag
// doubles as the stop signal during a run, so RunPage clears it at the end.
constexpr std::int16_t kTexts = 1850;
constexpr std::int16_t kPrefJobs = 953;
constexpr std::int16_t kAccountRows = 293;
constexpr std::int16_t kFileMenu = 202, kSetupMenu = 206;
constexpr std::int16_t kBackUpItem = 10, kVerifyItem = 12, kPreferencesItem = 4;
constexpr int kPreferencesTab = 8;
// Items of the texts.
constexpr std::int16_t kFileLabels = 1;        // + row, rows 0 to 9 (2 unused)
// Added to the page number, which counts from 0, so page 3 takes item 14 here and item 47 from
// kPageTitles.
constexpr std::int16_t kPageIntros = 11;       // + page
constexpr std::int16_t kNotRunItem = 15, kProblemItem = 16, kRunningItem = 17;
constexpr std::int16_t kStartLabel = 18, kEndLabel = 19, kAccountHeader = 28;
constexpr std::int16_t kNeverReconciled = 42, kEndBeforeStart = 43, kPageTitles = 44;
constexpr std::int16_t kCleanItem = 52, kCheckNames = 63;  // + check - 34
constexpr int kFileRows = 10;
// Fields drawn by the window.
constexpr std::int32_t kTitle = 200, kIntro = 201, kFileValues = 210, kFileLabelFields = 220;  // + row
constexpr std::int32_t kAccountHeaderField = 230, kStartLabelField = 240, kEndLabelField = 241;
constexpr std::int32_t kRunStatus = 64;
constexpr std::int32_t kFirstAccountCell = 5001;
constexpr int kAccountColumns = 4;
constexpr std::size_t kDateLength = 10;
constexpr int kPages = 4;

// Negative when the window is not open; callers test for that before using it as an index.
std::int32_t OwnWindow() { return FindWindowSlot(kIntegrityCheckKind); }

// One mark for each check, at index check - kIntegrityFirstCheck.
CheckResult results[kIntegrityLastCheck - kIntegrityFirstCheck + 1] = {};
// A day of 0 means the date has not been set. Once filled, the range is kept for the next time the
// window opens.
IntegrityRange range;

std::string Text(std::int16_t item) { return GetIndString(kTexts, item).c_str(); }

// Checks up to 43 stand on page 2, and 44 and 45 on page 3.
int PageOfCheck(int check) { return check <= 43 ? 2 : 3; }
bool JobsKept() { return GetPreferenceFlag(kPrefJobs) != 0; }

// The result mark a check shows: only checks whose feature is on.
bool CheckShown(int check) {
  // The two job checks depend on the preference and are asked about afresh each time, so a change
  // of the preference takes effect when the page is next laid out.
  if (check == 41 || check == 42) return JobsKept();
  if (check == 43) return PayrollAvailable;
  return true;
}

int ResultField(int check) { return check - kIntegrityFirstCheck + kIntegrityFirstResult; }

std::string DateText(const FiscalDate& date) { return FormatDate(date.day, 0).c_str(); }

std::string ResultText(int check) {
  // A mark that is neither a problem nor clean reads as not run.
  const CheckResult result = results[check - kIntegrityFirstCheck];
  return Text(result == CheckResult::kProblem ? kProblemItem
              : result == CheckResult::kClean ? kCleanItem
                                              : kNotRunItem);
}

// Row 2 stays hidden, and row 9 needs payroll. The labels and the values both go by this, so they
// disappear together.
bool FileRowShown(int row) { return row != 2 && (row != 9 || PayrollAvailable); }


// The heading of a column of the accounts: the heading text's parts are
// three blanks apart.
std::string AccountHeading(int column) {
  // Cuts off one heading for each column to the left. With "A   B   C" and column 1, one cut
  // leaves "B   C" and the part before the next gap is "B". A column past the last heading gives
  // an empty text.
  std::string rest = Text(kAccountHeader);
  for (int k = 0; k < column; ++k) {
    const std::size_t gap = rest.find("   ");
    rest = gap == std::string::npos ? "" : rest.substr(gap + 3);
  }
  return rest.substr(0, rest.find("   "));
}

// An account's row: number, name, balance and last reconciled date.
std::vector<std::string> AccountRow(std::int32_t id) {
  // An unreadable account gives an empty row, for which DrawRows draws no cells.
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (r == nullptr) return {};
  double balance = GetField<double>(r, account::kBalance);
  // Accounts with the lowest flag bit set show their balance with the sign turned. Only the
  // displayed copy changes, not the record.
  if ((GetField<std::uint32_t>(r, account::kFlags) & 1u) != 0) balance = -balance;
  // Read before the release, since the record pointer must not be used after it. The number and
  // name below are fetched by id instead.
  const DayNumber reconciled = GetField<DayNumber>(r, account::kReconciledDate);
  ReleaseRecord(kRecordTypeAccount, id);
  return {Account_GetNumberText(id, true).c_str(), Account_GetName(id).c_str(), FormatAmount(balance, 0).c_str(),
          reconciled == 0 ? Text(kNeverReconciled) : std::string(FormatDate(reconciled, 0).c_str())};
}

// The range's first use: the first day of the fiscal year to the session
// date (or the end of the start's month when that comes first).
void DefaultRange() {
  // A range already set, by an earlier opening or by typing, is left alone.
  if (range.start.day != 0 && range.end.day != 0) return;
  range.start = {static_cast<DayNumber>(CompanyReloaded.fiscalYearStart), false};
  range.end = {TodayDayNumber, false};
  // Happens when the session date lies before the fiscal year. With a start of 1 March and a
  // session date of 20 February, the end becomes 31 March, so the range is not reversed from the
  // outset.
  if (range.end.day < range.start.day) {
    DateRec date;
    DayNumberToDateRec(range.start.day, &date);
    range.end = {DayNumberOf(date.year, date.month, DaysInMonth(date.month, date.year)), false};
  }
}

// The details report of each check.
struct DetailsRow {
  int check;
  IntegrityDetails details;
};
// Looked up by check number, not by position. Rows 44 and 45 share their first three values and
// differ in the fourth, which the other rows leave at its default.
constexpr DetailsRow kDetails[] = {
    {34, {192, 0, 444}}, {35, {193, 1, 444}}, {36, {194, 2, 445}},     {37, {195, 0, 446}},
    {38, {196, 0, 447}}, {39, {204, 0, 453}}, {40, {198, 7, 449}},     {41, {186, 6, 437}},
    {42, {187, 6, 438}}, {43, {209, 0, 461}}, {44, {158, 2, 414, 10}}, {45, {158, 2, 414, 11}},
};
constexpr int kPayrollCheck = 43;
constexpr int kJobLinesCheck = 41;

// Null until SetIntegrityDetailsRunner installs one; until then ShowIntegrityDetails does nothing
// and returns false.
IntegrityDetailsRunner detailsRunner = nullptr;

// The check whose details a button opens; 0 for none.
int CheckOfDetailsButton(int button) {
  // Searches through IntegrityDetailsButton instead of subtracting, because a button can belong to
  // another check: without jobs, the button of check 41 leads to check 43.
  for (int check = kIntegrityFirstCheck; check <= kIntegrityLastCheck; ++check) {
    if (IntegrityDetailsButton(check) == button) return check;
  }
  return 0;
}

// Resets the marks of the given page and leaves those of the other check page as they are.
void ClearPageResults(int shown) {
  for (int check = kIntegrityFirstCheck; check <= kIntegrityLastCheck; ++check) {
    if (PageOfCheck(check) == shown) results[check - kIntegrityFirstCheck] = CheckResult::kNotRun;
  }
}

// The window: its page, the range's dates as typed, the accounts shown.
class IntegrityCheckWindow : public LayoutAssistant {
 public:
  IntegrityCheckWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  int Page() const { return page_; }
  const std::vector<std::int32_t>& Accounts() const { return accounts_; }
  // Public so that TypeIntegrityDate can put text into a field from outside the class.
  void TypeDate(int field, const char* text);

 protected:
  std::size_t TypedLength(std::int32_t field) const override {
    return field == kIntegrityStart || field == kIntegrityEnd ? kDateLength : 0;
  }
  std::string TypedText(std::int32_t field) const override {
    // Any field but the start counts as the end here, as it does in TypeDate.
    return field == kIntegrityStart ? startText_ : endText_;
  }
  void SetTypedText(std::int32_t field, const char* text) override { TypeDate(field, text); }

 private:
  std::vector<PageItem> PageItems() const;
  void ShowPage(int shown);
  bool ReadDate(const std::string& typed, FiscalDate* date);
  bool RangeAccepted();
  void ShowRunning(int check);
  void RunPage();
  void SetEnabled(int id, bool enabled);
  void PaintTexts();

  int page_ = 0;
  // The check now running, or 0 when none is; FieldText builds the status line from it.
  int running_ = 0;
  // The dates as typed. They can differ from the range until RangeAccepted has read them.
  std::string startText_, endText_;
  // Loaded again whenever page 1 is shown. The list's row numbers are indexes into it.
  std::vector<std::int32_t> accounts_;
  LayoutPages pages_;
};

// The cast holds because OpenIntegrityCheck creates this class for the kind. Callers must still
// expect null.
IntegrityCheckWindow* Controller() {
  return static_cast<IntegrityCheckWindow*>(GetKindController(kIntegrityCheckKind));
}

// The reconciled accounts, a row each.
class AccountsView : public PositionsView {
 public:
  AccountsView() : PositionsView(kIntegrityAccountList, kFirstAccountCell, kAccountRows) {}
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  void DrawRows(std::int32_t first, std::int32_t last) override {
    IntegrityCheckWindow* window = Controller();
    if (window == nullptr) return;
    Paint([this, window](gdi::HDC dc, std::int32_t v, std::size_t row) {
      // The view can have more rows than there are accounts, and the extra ones stay blank.
      if (row >= window->Accounts().size()) return;
      const std::vector<std::string> cells = AccountRow(window->Accounts()[row]);
      gdi::SetTextColor(dc, 0x000000);
      for (std::size_t k = 0; k < cells.size(); ++k) {
        const win::RECT cell = GetFieldRectById(CellOf(v, static_cast<std::int32_t>(k)), CurrentWindow);
        // Column 2 is the balance and is set to the right; the other columns are set to the left.
        DrawCellText(dc, cell, cells[k].c_str(), 0, k == 2 ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
      }
    });
    ListView::DrawRows(first, last);
  }
};

IntegrityCheckWindow::IntegrityCheckWindow() : LayoutAssistant(kIntegrityCheckKind) {
  AddListView(new AccountsView());
  // Comes before the two texts, which are made from the range.
  DefaultRange();
  startText_ = DateText(range.start);
  endText_ = DateText(range.end);
}

std::vector<PageItem> IntegrityCheckWindow::PageItems() const {
  using K = PageItemKind;
  // An item names a single page, so the items shared by pages 2 and 3 give whichever of the two is
  // current. On page 3 they say 3, and on pages 0 and 1 they say never. The Next button uses the
  // same device, which is why the list is built anew for each page.
  const int checks = page_ >= 2 ? page_ : kNeverShown;
  std::vector<PageItem> items{
      {kTitle, kOnEveryPage, K::kField},
      {kIntro, kOnEveryPage, K::kField},
      {kIntegrityBackUp, 0, K::kControl},
      {kIntegrityVerify, 0, K::kControl},
      {kIntegrityPreferences, 0, K::kControl},
      {kAccountHeaderField, 1, K::kField},
      {kAccountHeaderField + 1, 1, K::kField},
      {kAccountHeaderField + 2, 1, K::kField},
      {kAccountHeaderField + 3, 1, K::kField},
      {kIntegrityAccountList, 1, K::kList},
      {kStartLabelField, checks, K::kField},
      {kEndLabelField, checks, K::kField},
      {kIntegrityStart, checks, K::kField},
      {kIntegrityEnd, checks, K::kField},
      {kRunStatus, checks, K::kField},
      {kIntegrityRun, checks, K::kControl},
      {kIntegrityStop, checks, K::kControl},
      {kIntegrityPrint, kPages - 1, K::kControl},
      {kIntegrityNext, page_ < kPages - 1 ? page_ : kNeverShown, K::kControl},
  };
  for (int row = 0; row < kFileRows; ++row) {
    const int shown = FileRowShown(row) ? 0 : kNeverShown;
    items.push_back({kFileLabelFields + row, shown, K::kField});
    items.push_back({kFileValues + row, shown, K::kField});
  }
  for (int check = kIntegrityFirstCheck; check <= kIntegrityLastCheck; ++check) {
    const int shown = CheckShown(check) ? PageOfCheck(check) : kNeverShown;
    items.push_back({check, shown, K::kField});
    items.push_back({ResultField(check), shown, K::kField});
  }
  // Each details button once: without jobs, check 41's belongs to the
  // payroll check and the payroll check's own stays hidden.
  for (int check = kIntegrityFirstCheck; check <= kIntegrityLastCheck; ++check) {
    // Button ids run parallel to the check numbers, but the owner found below decides whether and
    // where a button shows.
    const int button = check - kIntegrityFirstCheck + kIntegrityFirstDetails;
    const int owner = CheckOfDetailsButton(button);
    // A button needs an owner that is shown, has found a problem and has a details row. With jobs
    // off, check 43 owns the button of check 41, and the button at 43's own place finds no owner.
    const bool details = owner != 0 && CheckShown(owner) &&
                         IntegrityCheckResult(owner) == CheckResult::kProblem && IntegrityDetailsOf(owner) != nullptr;
    items.push_back({button, details ? PageOfCheck(owner) : kNeverShown, K::kControl});
  }
  return items;
}

std::int32_t IntegrityCheckWindow::OnOpen() {
  // The function captures nothing and looks the window up on each call, so it fills no rows when
  // no controller is found.
  SetRecordListCase(kAccountRows, [](std::int16_t n) {
    if (IntegrityCheckWindow* window = Controller()) FillPositions(n, window->Accounts().size());
  });
  if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  CurrentWindow = ControllerWindowIndex();
  SetListActive(kIntegrityAccountList, true);
  // Marks left from an earlier opening would describe a check not made in this one. This must come
  // before ShowPage, which reads them to place the details buttons.
  for (CheckResult& r : results) r = CheckResult::kNotRun;
  ShowPage(0);
  // ShowPage clears the flag early on, so a failure seen here arose while the page was being
  // built.
  return ProgramFailureFlag == 0 ? 1 : 0;
}

void IntegrityCheckWindow::SetEnabled(int id, bool enabled) {
  // A control that cannot be found is passed over.
  if (win::HWND control = FindChildWindowById(id, ControllerWindowIndex())) win::EnableWindow(control, enabled ? 1 : 0);
}

void IntegrityCheckWindow::ShowPage(int shown) {
  const std::int32_t own = ControllerWindowIndex();
  CurrentWindow = own;
  // A date in edit ends before its page goes.
  CommitCurrentField(0);
  // Whatever the commit flagged is dropped here, as the page changes regardless. Callers who care
  // about a bad date ask RangeAccepted first.
  ProgramFailureFlag = 0;
  // Must be set before PageItems is called, because that list depends on the current page.
  page_ = shown;
  // The accounts are fetched before BuildLists, since their number decides how many rows the list
  // gets.
  if (page_ == 1) accounts_ = IntegrityReconciledAccounts();
  // The texts are made again from the range, so a date typed in another accepted form appears in
  // the standard one.
  if (page_ >= 2) {
    startText_ = DateText(range.start);
    endText_ = DateText(range.end);
  }
  pages_.Show(own, PageItems(), page_);
  if (page_ == 1) {
    // CurrentWindow points at this window for the list calls and is put back afterwards.
    const std::int32_t saved = CurrentWindow;
    CurrentWindow = own;
    BuildLists(1);
    RefreshList(1);
    RefreshListScrollBars();
    CurrentWindow = saved;
  }
  SetEnabled(kIntegrityBack, page_ > 0);
  // Stop is live only while RunPage is working.
  SetEnabled(kIntegrityStop, false);
  // The focus goes to Run on the two check pages and to Next on the pages before them.
  const int focus = page_ >= 2 ? kIntegrityRun : page_ < kPages - 1 ? kIntegrityNext : kIntegrityClose;
  if (win::HWND button = FindChildWindowById(focus, own)) FocusChildWindow(button, 1, own);
}

// Keeps the first 10 characters and shows them at once. The range itself does not change until
// ReadDate reads the text.
void IntegrityCheckWindow::TypeDate(int field, const char* text) {
  std::string& typed = field == kIntegrityStart ? startText_ : endText_;
  typed = std::string(text).substr(0, kDateLength);
  ShowTypedText(ControllerWindowIndex(), field, typed.c_str());
}

// A date as typed into a range field; a changed date clears the page's
// results. False for a date that cannot be read.
bool IntegrityCheckWindow::ReadDate(const std::string& typed, FiscalDate* date) {
  sys::CString text(typed.c_str());
  if (ParseDate(text, 0) == 0) return false;
  // ParseDate leaves its result in this global, so it is copied before another parse can replace
  // it.
  const DayNumber day = ParsedDayNumber;
  // Typing the same day again keeps both the results and the adjustment mark. A different day
  // drops the mark, which typed text cannot carry.
  if (day != date->day) {
    date->day = day;
    date->adjustment = false;
    ClearPageResults(page_);
  }
  return true;
}

// The range as typed; refused with a message when the end comes first.
bool IntegrityCheckWindow::RangeAccepted() {
  // The first two pages have no dates, so there is nothing to refuse.
  if (page_ < 2) return true;
  // An edit still open has to be committed first, or the old text would be read.
  if (CommitCurrentField(1) == 0) return false;
  const bool read = ReadDate(startText_, &range.start) && ReadDate(endText_, &range.end);
  // Tests that the end is not before the start, so a range of a single day passes. A date that
  // cannot be read gets the same message as a reversed range.
  if (read && FiscalDateBefore(range.end.day, range.end.adjustment, range.start.day, range.start.adjustment) == 0) {
    return true;
  }
  AlertFromStringList(kTexts, kEndBeforeStart);
  // The start date goes back into edit, with the keys, before the refusal
  // is flagged.
  BeginEditField(kIntegrityStart);
  ProgramFailureFlag = 1;
  return false;
}

void IntegrityCheckWindow::ShowRunning(int check) {
  running_ = check;
  const std::int32_t own = ControllerWindowIndex();
  InvalidateWindowClient(own);
  // Paints at once instead of waiting for the message loop, which does not get its turn while a
  // check is working.
  win::UpdateWindow(AppWindows[own].hwnd);
}

// While a check runs, a click on Stop is seen at each progress step.
void PumpStopClicks(double) {
  // Looked up at each step, and the function gives up when the button is not there.
  win::HWND stop = FindChildWindowById(kIntegrityStop, OwnWindow());
  if (stop == nullptr) return;
  win::MSG msg;
  // Takes mouse messages for the Stop button alone, so other input waits until the run is over.
  // The dispatched click reaches OnItemHit, which sets ProgramFailureFlag.
  while (win::PeekMessage(&msg, stop, win::WM_MOUSEFIRST, win::WM_MOUSELAST, win::PM_REMOVE)) {
    win::DispatchMessage(&msg);
  }
}

void IntegrityCheckWindow::RunPage() {
  if (!RangeAccepted()) return;
  // Installed for the length of the run and removed after the loop.
  IntegrityProgress = PumpStopClicks;
  // The old marks go first, so a run that is stopped halfway does not mix results of two runs.
  ClearPageResults(page_);
  SetEnabled(kIntegrityRun, false);
  SetEnabled(kIntegrityBack, false);
  SetEnabled(kIntegrityStop, true);
  for (int check = kIntegrityFirstCheck; check <= kIntegrityLastCheck && ProgramFailureFlag == 0; ++check) {
    // A run covers the checks of the current page alone.
    if (PageOfCheck(check) != page_) continue;
    ShowRunning(check);
    const bool problem = RunIntegrityCheck(check, range);
    // A check that was stopped or failed has no valid answer, so its mark stays at not run. If
    // Stop is pressed during check 37, checks 34 to 36 keep their marks and 37 to 43 read as not
    // run.
    if (ProgramFailureFlag != 0) break;
    results[check - kIntegrityFirstCheck] = problem ? CheckResult::kProblem : CheckResult::kClean;
  }
  IntegrityProgress = nullptr;
  // The flag has done its work as a stop signal; left set, it would look like a failure to later
  // code.
  ProgramFailureFlag = 0;
  // The page is laid out again because the new results decide which details buttons appear.
  pages_.Show(ControllerWindowIndex(), PageItems(), page_);
  // Sets the running check back to none and repaints, which brings the last result on screen.
  ShowRunning(0);
  SetEnabled(kIntegrityRun, true);
  SetEnabled(kIntegrityBack, true);
  SetEnabled(kIntegrityStop, false);
}

std::int32_t IntegrityCheckWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kIntegrityNext:
      // The range is checked before the page changes, because ShowPage would overwrite a refused
      // date with the stored one.
      if (page_ < kPages - 1 && RangeAccepted()) ShowPage(page_ + 1);
      return 1;
    case kIntegrityBack:
      if (page_ > 0 && RangeAccepted()) ShowPage(page_ - 1);
      return 1;
    case kIntegrityRun: RunPage(); return 1;
    // Only sets the flag. The run itself ends when its loop sees it, after which RunPage clears
    // it.
    case kIntegrityStop: ProgramFailureFlag = 1; return 1;
    case kIntegrityClose: PostClose(); return 1;
    case kIntegrityPrint:
      if (RangeAccepted()) IntegrityCheck_PrintSummary();
      // Cleared after a refused range too, since RangeAccepted leaves it set.
      ProgramFailureFlag = 0;
      return 1;
    case kIntegrityBackUp:
      AskToReopenAfterBackUp(kIntegrityCheckKind);
      // The command goes into the queue instead of being carried out inside this click.
      PostAppEvent(kMenuCommandQueue, kFileMenu, kBackUpItem);
      return 1;
    case kIntegrityVerify: PostAppEvent(kMenuCommandQueue, kFileMenu, kVerifyItem); return 1;
    case kIntegrityPreferences:
      // The tab is chosen before the command that opens the preferences is queued.
      SetPreferencesStartTab(kPreferencesTab);
      PostAppEvent(kMenuCommandQueue, kSetupMenu, kPreferencesItem);
      return 1;
    default: {
      // Controls without a case of their own may be details buttons, and what is not one goes on
      // to the base class.
      const int check = CheckOfDetailsButton(GetControlId(control));
      if (check != 0) {
        ShowIntegrityDetails(check);
        return 1;
      }
      return LayoutAssistant::OnItemHit(control);
    }
  }
}

// Finds the text by id range, so the ranges must not overlap. Field 222 is file label row 2 and
// takes item 3, field 212 is the value of the same row, and check 36 takes item 65.
sys::CString IntegrityCheckWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kTitle) return Text(static_cast<std::int16_t>(kPageTitles + page_)).c_str();
  if (fieldId == kIntro) return Text(static_cast<std::int16_t>(kPageIntros + page_)).c_str();
  if (fieldId >= kFileLabelFields && fieldId < kFileLabelFields + kFileRows) {
    return Text(static_cast<std::int16_t>(kFileLabels + fieldId - kFileLabelFields)).c_str();
  }
  if (fieldId >= kFileValues && fieldId < kFileValues + kFileRows) return IntegrityFileFact(fieldId - kFileValues).c_str();
  if (fieldId >= kIntegrityFirstCheck && fieldId <= kIntegrityLastCheck) {
    return Text(static_cast<std::int16_t>(kCheckNames + fieldId - kIntegrityFirstCheck)).c_str();
  }
  // The upper bound is the field a check after the last would have, so it is itself excluded.
  if (fieldId >= kIntegrityFirstResult && fieldId < ResultField(kIntegrityLastCheck + 1)) {
    return ResultText(fieldId - kIntegrityFirstResult + kIntegrityFirstCheck).c_str();
  }
  if (fieldId >= kAccountHeaderField && fieldId < kAccountHeaderField + kAccountColumns) {
    return AccountHeading(fieldId - kAccountHeaderField).c_str();
  }
  switch (fieldId) {
    case kStartLabelField: return Text(kStartLabel).c_str();
    case kEndLabelField: return Text(kEndLabel).c_str();
    case kIntegrityStart: return startText_.c_str();
    case kIntegrityEnd: return endText_.c_str();
    case kRunStatus:
      // With no check running the status line is empty.
      if (running_ == 0) return "";
      return NewListStringParams2(kTexts, kRunningItem,
                                  Text(static_cast<std::int16_t>(kCheckNames + running_ - kIntegrityFirstCheck)).c_str(),
                                  "", "", "");
    default: return sys::CString();
  }
}

// Every shown field but the list's cells is text the window draws; the
// dates, the results and the check running stand on a cleared background.
void IntegrityCheckWindow::PaintTexts() {
  const std::int32_t own = ControllerWindowIndex();
  const AppWindowSlot& slot = AppWindows[own];
  std::vector<std::int32_t> texts;
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    if (slot.fields[i].containerId == 0) texts.push_back(slot.fields[i].id);
  }
  std::vector<std::int32_t> boxed{kIntegrityStart, kIntegrityEnd, kRunStatus};
  for (int check = kIntegrityFirstCheck; check <= kIntegrityLastCheck; ++check) boxed.push_back(ResultField(check));
  PaintLayoutTexts(*this, own, texts, boxed, {});
}

std::int32_t IntegrityCheckWindow::OnPaintExtra(std::int32_t queryOnly) {
  // A query is answered with yes, and nothing is drawn.
  if (queryOnly != 0) return 1;
  if (ControllerWindowIndex() == -1) return 0;
  PaintTexts();
  // The list is drawn after the texts, and only on the page that has one.
  if (page_ == 1) LoadList(-1);
  return 1;
}

}  // namespace

// True means a problem was found. An unknown check number gives false, which a caller cannot tell
// from a check that found nothing.
bool RunIntegrityCheck(int check, const IntegrityRange& checked) {
  switch (check) {
    case 34: return IntegrityCheck_TradeTotals(TradeSide::kCustomers, checked);
    case 35: return IntegrityCheck_TradeTotals(TradeSide::kVendors, checked);
    case 36: return IntegrityCheck_InventoryValue(checked);
    case 37: return IntegrityCheck_FutureDated(checked);
    case 38: return IntegrityCheck_PaymentsBeforeDocuments(checked);
    case 39: return IntegrityCheck_OrderDeposits(checked);
    case 40: return IntegrityCheck_AuditEntries(checked);
    // Without jobs the check is not carried out and counts as having found nothing; CheckShown
    // keeps its line off the page in that case.
    case 41: return JobsKept() && IntegrityCheck_JobsOnJournalLines(checked);
    case 42: return JobsKept() && IntegrityCheck_JobsOnDocumentLines(checked);
    case 43: return IntegrityCheck_PayrollLiabilities(checked);
    case 44: return IntegrityCheck_TaxAmounts(TaxSide::kCollected, checked);
    case 45: return IntegrityCheck_TaxAmounts(TaxSide::kPaid, checked);
    default: return false;
  }
}

void OpenIntegrityCheck(std::int32_t) {
  // An open window is handed to OpenWindowOfKind, so no second controller is made and the page and
  // results stay.
  if (OwnWindow() >= 0) {
    OpenWindowOfKind(kIntegrityCheckKind);
    return;
  }
  OpenWithController(kIntegrityCheckKind, new IntegrityCheckWindow());
}

void CloseIntegrityCheck() {
  const std::int32_t open = OwnWindow();
  if (open >= 0) DisposeAppWindow(open);
}

win::HWND IntegrityCheckHandle() {
  const std::int32_t open = OwnWindow();
  return open >= 0 ? AppWindows[open].hwnd : nullptr;
}

// Gives 0 for the first page and also when the window is closed; IntegrityCheckHandle tells the
// two apart.
int IntegrityCheckPage() {
  IntegrityCheckWindow* window = OwnWindow() >= 0 ? Controller() : nullptr;
  return window != nullptr ? window->Page() : 0;
}

// Does not test its argument: the check must lie between kIntegrityFirstCheck and
// kIntegrityLastCheck, or the index falls outside the array.
CheckResult IntegrityCheckResult(int check) { return results[check - kIntegrityFirstCheck]; }
// Refers to the live range, so a date accepted later shows through it.
const IntegrityRange& IntegrityCheckRange() { return range; }

const IntegrityDetails* IntegrityDetailsOf(int check) {
  for (const DetailsRow& row : kDetails) {
    if (row.check == check) return &row.details;
  }
  return nullptr;
}

// With jobs kept, each check has the button at its own place. Without them, check 41 has none and
// gives 0, while check 43 takes over the place of 41. PageItems and the click handling both rely
// on this rule through CheckOfDetailsButton.
int IntegrityDetailsButton(int check) {
  if (check == kJobLinesCheck && !JobsKept()) return 0;
  if (check == kPayrollCheck && !JobsKept()) return kJobLinesCheck - kIntegrityFirstCheck + kIntegrityFirstDetails;
  return check - kIntegrityFirstCheck + kIntegrityFirstDetails;
}

void SetIntegrityDetailsRunner(IntegrityDetailsRunner installed) { detailsRunner = installed; }

bool ShowIntegrityDetails(int check) {
  const IntegrityDetails* details = IntegrityDetailsOf(check);
  // Details open only for a check whose last result was a problem, so a call for one that is clean
  // or not run returns false.
  if (details == nullptr || IntegrityCheckResult(check) != CheckResult::kProblem || detailsRunner == nullptr) {
    return false;
  }
  detailsRunner(*details, range);
  return true;
}

void TypeIntegrityDate(int field, const char* text) {
  // Has no effect while the window is closed. The text is only shown at this point; it reaches the
  // range when a page change, a run or a print accepts it.
  if (IntegrityCheckWindow* window = OwnWindow() >= 0 ? Controller() : nullptr) window->TypeDate(field, text);
}
