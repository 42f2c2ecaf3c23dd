// The Start a New Fiscal Year assistant; see new_fiscal_year_window.h.
#include "setup/new_fiscal_year_window.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/company_links.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "inventory/cost_layer_record.h"
#include "objects/fiscal_periods.h"
#include "objects/period_rollover.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/window_kinds.h"
#include "setup/layout_pages.h"
#include "setup/new_fiscal_year.h"
#include "setup/positions_view.h"
#include "setup/purge_window.h"
#include "setup/selection_list.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/progress_window.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

// Runs the assistant that closes the fiscal year, from taking the company file for single use to
// giving it back. Opening takes the hold, sets the maintenance mark and creates the controller,
// whose destructor undoes both. Next moves one page forward at a time, and the year page must be
// accepted before it is left. The typed year, pop-up choices, check boxes and account marks stay
// in the controller or its window until Start gathers them into one NewYearPurges and passes it to
// NewFiscalYear_Run. Painting asks FieldText for the texts, so what is shown follows the current
// choices.
constexpr std::int16_t kTexts = 1382;
constexpr std::int16_t kMonthNames = 513;
constexpr std::int16_t kPeriodNames = 519;
constexpr std::int16_t kMaintenanceMark = 3;
constexpr std::int16_t kCostLayersAlert = 695;
constexpr std::int16_t kCostTexts = 20203;
constexpr std::int16_t kCostFirstItem = 13;
constexpr std::int16_t kFileMenu = 202;
constexpr std::int16_t kBackUpItem = 10;
constexpr std::int16_t kAccountRows = 298;
// Items of the texts: heading and text of each shown page, labels.
constexpr std::int16_t kIntroTexts = 1, kBackUpTexts = 3, kChoiceTexts = 5, kConfirmTexts = 11;
constexpr std::int16_t kCurrentYearLabel = 7, kNewYearLabel = 8, kLastMonthLabel = 9, kPeriodsLabel = 10;
constexpr std::int16_t kProgressTitle = 17, kStartedItem = 18, kPeriodsFixedItem = 19;
constexpr std::int16_t kProtectTexts = 20, kAuditTexts = 22, kHistoryTexts = 24, kAccountTexts = 26;
constexpr std::int16_t kRemovedBeforeItem = 34;
constexpr std::int16_t kYearNotEndedItem = 37;
constexpr std::int16_t kContinueCancelAlert = 132;
constexpr std::int16_t kYearNames = 623;
// Seven years give choices 0 to 6, the range historyYears allows.
constexpr int kYearChoices = 7;
constexpr std::size_t kYearLength = 4;
// Fields drawn by the window.
constexpr std::int32_t kHeading = 200, kPageText = 201;
constexpr std::int32_t kCurrentYearText = 300, kNewYearText = 301, kLastMonthText = 302, kPeriodsText = 303;
constexpr std::int32_t kPeriodsFixedNote = 304, kRemovedBeforeText = 305;
constexpr std::int32_t kFirstAccountCell = 6001;
// Each entry is the first of three consecutive field ids: the pop-up itself, its text at + 1 and
// its arrow at + 2. Hits, enabling and drawing all rely on that spacing.
constexpr std::int32_t kPopups[] = {kNewYearLastMonth, kNewYearPeriods, kNewYearHistoryYears, kNewYearPayrollYears};
// Journal lines of an account in a year and period, on journal index 5.
constexpr std::int16_t kJournalByAccountPeriod = 5;
// Offsets of two doubles in the account record; HasPeriod13History takes a nonzero value in either
// as history.
constexpr int kAccountPeriod13[] = {144, 248};  // last year's and this year's

std::int32_t OwnWindow() { return FindWindowSlot(kNewFiscalYearKind); }

std::string Text(std::int16_t item) { return GetIndString(kTexts, item).c_str(); }

// String lists count from 1 and pop-up choices from 0, so choice n shows item n + 1.
std::vector<std::string> ListItems(std::int16_t list, int count) {
  std::vector<std::string> items;
  for (int item = 1; item <= count; ++item) items.push_back(GetIndString(list, static_cast<std::int16_t>(item)).c_str());
  return items;
}

// The position in the list is the number of years back: with current year 2024, choice 0 is 2024
// and choice 6 is 2018. When the new year is 2025, NewYearGeneralCutoff takes 2025 - 0 - 1 = 2024
// for choice 0, so the year shown is the oldest one kept.
std::vector<std::string> YearItems() {
  std::vector<std::string> items;
  for (int i = 0; i < kYearChoices; ++i) {
    const std::string year = std::to_string(GetCurrentFiscalYear() - i);
    items.push_back(NewListStringParams2(kYearNames, 1, year.c_str(), "", "", "").c_str());
  }
  return items;
}

// Closing a year before its last day leaves its remaining days without a
// year to be entered in: the user confirms it first.
bool ConfirmYearNotEnded() {
  const DayNumber nextYearStart = GetFiscalYearStartDate(2);
  // The last day itself still asks: if the next year starts on 1 January, the question comes on 31
  // December and not on 1 January.
  if (TodayDayNumber >= nextYearStart) return true;
  const std::string year = std::to_string(GetCurrentFiscalYear());
  const sys::CString lastDay = FormatDate(nextYearStart - 1, 0);
  ParamText(NewListStringParams2(kTexts, kYearNotEndedItem, year.c_str(), lastDay.c_str(), "", "").c_str(), "", "", "");
  // Any answer but 2 goes on, whereas the cost record question below goes on only with 1.
  return ShowAlert(kContinueCancelAlert, 0) != 2;
}

// Cost records of items sold before they were in stock are corrected only
// when the items come in; the user confirms going on with them left.
bool ConfirmCostLayers() {
  if (GetRecordCount(kRecordTypeCostLayer) == 0) return true;
  ParamText(GetIndString(kCostTexts, kCostFirstItem).c_str(), GetIndString(kCostTexts, kCostFirstItem + 1).c_str(),
            GetIndString(kCostTexts, kCostFirstItem + 2).c_str(), GetIndString(kCostTexts, kCostFirstItem + 3).c_str());
  return AlertKind3(kCostLayersAlert) == 1;
}

bool AccountHasPeriod13Lines(std::int32_t account) {
  // The key is packed by hand as 4 bytes of account, 2 of year index and 2 of period, 8 in all.
  // The sizes and their order must match the index, or the equal search finds nothing.
  std::uint8_t key[8];
  const std::int16_t yearIndex = 1;
  const std::int16_t period = 13;
  std::memcpy(key, &account, 4);
  std::memcpy(key + 4, &yearIndex, 2);
  std::memcpy(key + 6, &period, 2);
  return FindRecordId(kRecordTypeJournal, kJournalByAccountPeriod, key, 8, kRelationEqual) != 0;
}


// The assistant: its page, its choices and the accounts' marks.
class NewFiscalYearWindow : public LayoutAssistant {
 public:
  explicit NewFiscalYearWindow(bool period13History);
  ~NewFiscalYearWindow() override;

  std::int32_t OnOpen() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  int Page() const { return page_; }
  const std::vector<SelectionRow>& Rows() const { return accounts_.Rows(); }
  void TypeYear(const char* text);
  const std::string& Typed() const { return typed_; }
  // Toggles the mark of the list's current row.
  void ToggleCurrent();

 protected:
  // The year is the one field with a typed length; other fields get 0. That is why the two methods
  // below can ignore which field they are asked about.
  std::size_t TypedLength(std::int32_t field) const override { return field == kNewYearYearField ? kYearLength : 0; }
  std::string TypedText(std::int32_t /*field*/) const override { return typed_; }
  void SetTypedText(std::int32_t /*field*/, const char* text) override { TypeYear(text); }

 private:
  std::vector<PageItem> PageItems() const;
  std::vector<std::string> PopupItems(int popup) const;
  bool Checked(int id) const;
  void Check(int id, bool on);
  // Sets page_ and brings the fields, controls and focus in line with it. Page changes go through
  // here, so that an edit in progress is ended first.
  void ShowPage(int shown);
  void ShowHistoryChoices();
  std::int16_t TypedYear() const;
  // Choices count from 0, so December is choice 11 and becomes month 12.
  std::int16_t ChosenLastMonth() const { return static_cast<std::int16_t>(choices_.at(kNewYearLastMonth) + 1); }
  std::int16_t ChosenPeriods() const { return static_cast<std::int16_t>(choices_.at(kNewYearPeriods) == 1 ? 13 : 12); }
  NewYearPurges ChosenPurges() const;
  std::string RemovedBeforeText() const;
  std::string ConfirmationText() const;
  void Refuse(std::int16_t item);
  bool ChoiceAccepted();
  void Next();
  void Start();

  int page_ = kNewYearIntroPage;
  // Found once before the window opens. When true, the period count is locked at the company's
  // present value and a note on the year page says so.
  bool period13History_;
  std::string typed_;
  // The chosen position of each pop-up, by the pop-up's first id. The constructor fills all four,
  // which the at() calls depend on, since at() throws for a missing key.
  std::map<int, int> choices_;
  SelectionList accounts_;
  LayoutPages pages_;
};

// Null when the kind has no controller, so callers test it. The cast holds as long as this window
// kind is opened with a NewFiscalYearWindow and no other class.
NewFiscalYearWindow* Controller() {
  return static_cast<NewFiscalYearWindow*>(GetKindController(kNewFiscalYearKind));
}

// Starts from the year after the current one with the company's own year end and period count, so
// an unchanged year page describes a plain next year. The list's callbacks capture nothing and
// find the window through Controller() each time they run.
NewFiscalYearWindow::NewFiscalYearWindow(bool period13History)
    : LayoutAssistant(kNewFiscalYearKind), period13History_(period13History) {
  AddListView(new MarkedRowsView(
      kNewYearAccountList, kFirstAccountCell, kAccountRows,
      [] {
        NewFiscalYearWindow* window = Controller();
        return window != nullptr ? &window->Rows() : nullptr;
      },
      [] {
        if (NewFiscalYearWindow* window = Controller()) window->ToggleCurrent();
      }));
  typed_ = std::to_string(GetCurrentFiscalYear() + 1);
  choices_[kNewYearLastMonth] = GetLastFiscalMonth() - 1;
  choices_[kNewYearPeriods] = CompanyFiscal.periodCount == 13 ? 1 : 0;
  choices_[kNewYearHistoryYears] = 0;
  choices_[kNewYearPayrollYears] = 0;
  std::vector<SelectionRow> rows = AccountSelectionRows();
  // Accounts already kept until reconciled start out marked, and marked accounts end up in
  // reconciledOnly.
  for (SelectionRow& row : rows) row.marked = AccountKeptUntilReconciled(row.id);
  accounts_.SetRows(std::move(rows));
}

// Closing the assistant, however it closes, ends its hold on the file.
NewFiscalYearWindow::~NewFiscalYearWindow() {
  CloseProgressWindow();
  // The mark is cleared before single-user mode ends, the reverse of the order in which
  // OpenNewFiscalYearWindow sets them, so the mark is not left standing once others may use the
  // file.
  SetVersionBlockField(0);
  EndSingleUserMode();
}

// Built anew for each page change because some entries depend on state: payroll items have no page
// without payroll, and the note on fixed periods needs period 13 history. Next is listed under
// whatever page_ is now, which puts it on each page except the confirmation, where Start takes its
// place.
std::vector<PageItem> NewFiscalYearWindow::PageItems() const {
  using K = PageItemKind;
  const int payroll = PayrollAvailable ? kNewYearHistoryPage : kNeverShown;
  return {
      {kHeading, kOnEveryPage, K::kField},
      {kPageText, kOnEveryPage, K::kField},
      {kNewYearCancel, kOnEveryPage, K::kControl},
      {kNewYearBackUp, kNewYearBackUpPage, K::kControl},
      {kCurrentYearText, kNewYearChoicePage, K::kField},
      {kNewYearText, kNewYearChoicePage, K::kField},
      {kLastMonthText, kNewYearChoicePage, K::kField},
      {kPeriodsText, kNewYearChoicePage, K::kField},
      {kNewYearCurrentYear, kNewYearChoicePage, K::kField},
      {kNewYearYearField, kNewYearChoicePage, K::kField},
      {kNewYearLastMonth, kNewYearChoicePage, K::kPopup},
      {kNewYearPeriods, kNewYearChoicePage, K::kPopup},
      {kPeriodsFixedNote, period13History_ ? kNewYearChoicePage : kNeverShown, K::kField},
      {kNewYearProtect4, kNewYearProtectPage, K::kControl},
      {kNewYearProtect3, kNewYearProtectPage, K::kControl},
      {kNewYearProtectPayroll, PayrollAvailable ? kNewYearProtectPage : kNeverShown, K::kControl},
      {kNewYearPurgeAudit, kNewYearAuditPage, K::kControl},
      {kNewYearKeepHistory, kNewYearHistoryPage, K::kControl},
      {kNewYearHistoryYears, kNewYearHistoryPage, K::kPopup},
      {kNewYearKeepPayroll, payroll, K::kControl},
      {kNewYearPayrollYears, payroll, K::kPopup},
      {kRemovedBeforeText, kNewYearHistoryPage, K::kField},
      {kNewYearAccountList, kNewYearAccountPage, K::kList},
      {kNewYearMark, kNewYearAccountPage, K::kControl},
      {kNewYearSelectAll, kNewYearAccountPage, K::kControl},
      {kNewYearStart, kNewYearConfirmPage, K::kControl},
      {kNewYearNext, page_ != kNewYearConfirmPage ? page_ : kNeverShown, K::kControl},
  };
}

std::int32_t NewFiscalYearWindow::OnOpen() {
  // Supplies the account list with one position per row; with no controller it fills nothing.
  SetRecordListCase(kAccountRows, [](std::int16_t n) {
    if (NewFiscalYearWindow* window = Controller()) FillPositions(n, window->Rows().size());
  });
  if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  const std::int32_t own = ControllerWindowIndex();
  CurrentWindow = own;
  SetListActive(kNewYearAccountList, true);
  // The payroll box is ticked even without payroll. It is then not shown, and ChosenPurges leaves
  // it out.
  for (int id : {kNewYearProtect4, kNewYearProtect3, kNewYearProtectPayroll, kNewYearPurgeAudit}) Check(id, true);
  // Last year's history stays by default: its ledger and statements can
  // still be printed after the close.
  Check(kNewYearKeepHistory, true);
  Check(kNewYearKeepPayroll, PayrollAvailable);
  // The pop-up, its text and its arrow are switched together, so the period count cannot look
  // editable in one part and locked in another.
  for (std::int32_t id = kNewYearPeriods; id <= kNewYearPeriods + 2; ++id) {
    SetFieldEnabledById(id, period13History_ ? 0 : 1, 0, own);
  }
  // The boxes and the list are set up before the first page is shown, since the pages read their
  // state.
  BuildLists(1);
  RefreshList(1);
  ShowPage(kNewYearIntroPage);
  return ProgramFailureFlag == 0 ? 1 : 0;
}

bool NewFiscalYearWindow::Checked(int id) const { return IsLayoutBoxChecked(ControllerWindowIndex(), id); }

void NewFiscalYearWindow::Check(int id, bool on) { CheckLayoutBox(ControllerWindowIndex(), id, on); }

std::vector<std::string> NewFiscalYearWindow::PopupItems(int popup) const {
  switch (popup) {
    case kNewYearLastMonth: return ListItems(kMonthNames, 12);
    case kNewYearPeriods: return ListItems(kPeriodNames, 2);
    default: return YearItems();
  }
}

// The typed year: digits only; below 1000 it takes 1900 more; 0 when it is
// outside the program's years.
std::int16_t NewFiscalYearWindow::TypedYear() const {
  // An empty text or any character other than a digit gives 0, which ChoiceAccepted reports as a
  // bad year. For the rest, 99 becomes 1999, 124 becomes 2024 and 2025 stays. Four digits reach at
  // most 9999, so the cast fits.
  if (typed_.empty() || typed_.find_first_not_of("0123456789") != std::string::npos) return 0;
  int year = std::atoi(typed_.c_str());
  if (year < 1000) year += 1900;
  if (year < EarliestDate.year || year > LatestDate.year) return 0;
  return static_cast<std::int16_t>(year);
}

// Reads the boxes as they stand at the moment of the call, for the preview text as well as for the
// run. purgeStockAudit is not offered on any page and keeps its default of false.
NewYearPurges NewFiscalYearWindow::ChosenPurges() const {
  NewYearPurges purges;
  purges.protectAccount4 = Checked(kNewYearProtect4);
  purges.protectAccount3 = Checked(kNewYearProtect3);
  purges.protectPayroll = PayrollAvailable && Checked(kNewYearProtectPayroll);
  purges.purgeAudit = Checked(kNewYearPurgeAudit);
  purges.keepHistory = Checked(kNewYearKeepHistory);
  purges.historyYears = static_cast<std::int16_t>(choices_.at(kNewYearHistoryYears));
  // Payroll choices are tied to PayrollAvailable here as well as on the pages, so a hidden box
  // cannot change the purge.
  purges.keepPayrollHistory = PayrollAvailable && Checked(kNewYearKeepPayroll);
  purges.payrollYears = static_cast<std::int16_t>(PayrollAvailable ? choices_.at(kNewYearPayrollYears) : 0);
  purges.reconciledOnly = accounts_.MarkedIds();
  return purges;
}

// The history choices: the years pop-ups follow their boxes, and the text
// below says from which day records are removed.
void NewFiscalYearWindow::ShowHistoryChoices() {
  const std::int32_t own = ControllerWindowIndex();
  for (std::int32_t id = kNewYearHistoryYears; id <= kNewYearHistoryYears + 2; ++id) {
    SetFieldEnabledById(id, Checked(kNewYearKeepHistory) ? 1 : 0, 1, own);
  }
  for (std::int32_t id = kNewYearPayrollYears; id <= kNewYearPayrollYears + 2; ++id) {
    SetFieldEnabledById(id, PayrollAvailable && Checked(kNewYearKeepPayroll) ? 1 : 0, 1, own);
  }
  // The repaint makes FieldText work out the removal date again from the boxes just changed.
  InvalidateWindowClient(own);
}

// Uses the same cut-off function as the purge, so the date shown is the one applied. With 2025 and
// a June year end, keeping history from choice 0 gives 1 July 2023, the first day of fiscal 2024;
// without history it gives 1 July 2024.
std::string NewFiscalYearWindow::RemovedBeforeText() const {
  const DayNumber cutoff = NewYearGeneralCutoff(TypedYear(), ChosenLastMonth(), ChosenPurges()).day;
  DateRec date;
  DayNumberToDateRec(cutoff, &date);
  return NewListStringParams2(kTexts, kRemovedBeforeItem, GetIndString(kMonthNames, date.month).c_str(),
                              std::to_string(date.day).c_str(), std::to_string(date.year).c_str(), "")
      .c_str();
}

std::string NewFiscalYearWindow::ConfirmationText() const {
  return NewListStringParams2(kTexts, kConfirmTexts + 1, std::to_string(TypedYear()).c_str(),
                              GetIndString(kMonthNames, ChosenLastMonth()).c_str(),
                              std::to_string(ChosenPeriods()).c_str(), "")
      .c_str();
}

void NewFiscalYearWindow::ShowPage(int shown) {
  const std::int32_t own = ControllerWindowIndex();
  CurrentWindow = own;
  // The year in edit ends before its page goes.
  CommitCurrentField(0);
  // A flag left by an earlier refusal would otherwise count against the page now being shown, and
  // OnOpen would report it as a failed opening.
  ProgramFailureFlag = 0;
  // Must be set before PageItems is called, because the entry for Next is built from it.
  page_ = shown;
  pages_.Show(own, PageItems(), page_);
  if (page_ == kNewYearHistoryPage) ShowHistoryChoices();
  if (page_ == kNewYearChoicePage) {
    BeginEditField(kNewYearYearField);
    return;
  }
  // The year page starts in its edit field; the others put the focus on the button that leads on.
  const int focus = page_ == kNewYearConfirmPage ? kNewYearStart : kNewYearNext;
  if (win::HWND button = FindChildWindowById(focus, own)) FocusChildWindow(button, 1, own);
}

void NewFiscalYearWindow::TypeYear(const char* text) {
  // Text beyond four characters is cut, so 20255 is held and shown as 2025. The digits are not
  // checked here but in TypedYear, when the value is needed.
  typed_ = std::string(text).substr(0, kYearLength);
  ShowTypedText(ControllerWindowIndex(), kNewYearYearField, typed_.c_str());
}

// The item is taken from kNewYearTexts, the list NewFiscalYearRefusal numbers its answers by, and
// not from this window's own kTexts.
void NewFiscalYearWindow::Refuse(std::int16_t item) {
  AlertFromStringList(kNewYearTexts, item);
  // The year goes back into edit, with the keys, before the refusal is
  // flagged.
  BeginEditField(kNewYearYearField);
  ProgramFailureFlag = 1;
}

// Leaving the year page: the typed year must be one of the program's, its
// end after the conversion date and within reach of the current year.
bool NewFiscalYearWindow::ChoiceAccepted() {
  const std::int16_t year = TypedYear();
  if (year == 0) {
    Refuse(kNewYearBadYearItem);
    return false;
  }
  // The year is tested together with the chosen last month, since the refusal depends on the day
  // the year ends. NewFiscalYear_Run repeats the test before it changes anything.
  const std::int16_t refusal = NewFiscalYearRefusal(year, ChosenLastMonth());
  if (refusal != 0) {
    Refuse(refusal);
    return false;
  }
  return true;
}

void NewFiscalYearWindow::Next() {
  // A field that refuses to be left keeps the page as it is, before the year is judged.
  if (CommitCurrentField(1) == 0) return;
  if (page_ == kNewYearChoicePage && !ChoiceAccepted()) return;
  // The last step is to the confirmation page; going on from there is Start's work.
  if (page_ < kNewYearConfirmPage) ShowPage(page_ + 1);
}

// Nothing is changed until both questions are answered with yes; a refusal leaves the assistant on
// its page with its choices intact. After the run it closes whether the change succeeded or not,
// and the message that the year has started appears only on success.
void NewFiscalYearWindow::Start() {
  if (!ConfirmYearNotEnded() || !ConfirmCostLayers()) return;
  // Opened before the run, because the purges and the year steps set headings in it as they go.
  OpenProgressWindow(nullptr);
  SetProgressTitle(Text(kProgressTitle).c_str(), 0, false, Text(kProgressTitle).c_str());
  const std::int16_t year = TypedYear();
  // The purges as fourth argument select the overload that purges and changes the year in one
  // update. Its default callback shows each step's heading.
  const bool started = NewFiscalYear_Run(year, ChosenLastMonth(), ChosenPeriods(), ChosenPurges());
  CloseProgressWindow();
  ProgramFailureFlag = 0;
  if (started) AlertListStringParams(kTexts, kStartedItem, std::to_string(year).c_str(), "", "", "");
  PostClose();
}

// Serves both the list's own callback and the Mark button. With no current row it does nothing;
// otherwise the row number is used directly as the index into the selection.
void NewFiscalYearWindow::ToggleCurrent() {
  ListView* view = ListViewAt(0);
  if (view == nullptr || view->CurrentRow() < 0) return;
  accounts_.Toggle(view->CurrentRow());
  InvalidateWindowClient(ControllerWindowIndex());
}

std::int32_t NewFiscalYearWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  switch (id) {
    case kNewYearNext:
      // The confirmation page has no Next button of its own, but a hit with its id there still
      // means start.
      if (page_ == kNewYearConfirmPage) Start();
      else Next();
      return 1;
    case kNewYearStart: Start(); return 1;
    case kNewYearCancel: PostClose(); return 1;
    case kNewYearBackUp:
      // The reopening is asked for before the backup command is queued, so the request is in place
      // when the command runs.
      AskToReopenAfterBackUp(kNewFiscalYearKind);
      PostAppEvent(kMenuCommandQueue, kFileMenu, kBackUpItem);
      return 1;
    case kNewYearMark: ToggleCurrent(); return 1;
    case kNewYearSelectAll:
      // With two of five accounts marked, the first press marks all five and the next one clears
      // them.
      accounts_.SetAll(!accounts_.AllMarked());
      InvalidateWindowClient(ControllerWindowIndex());
      return 1;
    case kNewYearKeepHistory:
    case kNewYearKeepPayroll:
      // The box changes first, since ShowHistoryChoices reads its new state.
      Check(id, !Checked(id));
      ShowHistoryChoices();
      return 1;
    case kNewYearProtect4:
    case kNewYearProtect3:
    case kNewYearProtectPayroll:
    case kNewYearPurgeAudit: Check(id, !Checked(id)); return 1;
    default: return LayoutAssistant::OnItemHit(control);
  }
}

std::int32_t NewFiscalYearWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t id = GetFieldIdAt(fieldIndex, own);
  for (int popup : kPopups) {
    // A hit on any of the three ids opens the same pop-up.
    if (id < popup || id > popup + 2) continue;
    // When the year in edit cannot be committed the pop-up stays closed and its choice is kept,
    // yet the hit counts as handled.
    if (CommitCurrentField(1) != 0) choices_[popup] = ChooseFromPopup(own, popup, PopupItems(popup), choices_[popup]);
    InvalidateWindowClient(own);
    return 1;
  }
  return LayoutAssistant::OnFieldHit(fieldIndex);
}

sys::CString NewFiscalYearWindow::FieldText(std::int32_t fieldId) {
  // Indexed by page_, so the entries must follow the page numbers from 0. Each gives the heading's
  // item, and the page's text is the item after it.
  static constexpr std::int16_t kPageTexts[] = {kIntroTexts,   kBackUpTexts,  kChoiceTexts,  kProtectTexts,
                                                 kAuditTexts,   kHistoryTexts, kAccountTexts, kConfirmTexts};
  switch (fieldId) {
    case kHeading: return Text(kPageTexts[page_]).c_str();
    case kPageText:
      // The confirmation text needs the year, month and period count filled in, so it is built
      // separately.
      return page_ == kNewYearConfirmPage ? ConfirmationText().c_str() : Text(kPageTexts[page_] + 1).c_str();
    case kCurrentYearText: return Text(kCurrentYearLabel).c_str();
    case kNewYearText: return Text(kNewYearLabel).c_str();
    case kLastMonthText: return Text(kLastMonthLabel).c_str();
    case kPeriodsText: return Text(kPeriodsLabel).c_str();
    case kPeriodsFixedNote: return Text(kPeriodsFixedItem).c_str();
    case kRemovedBeforeText: return RemovedBeforeText().c_str();
    case kNewYearCurrentYear: return std::to_string(GetCurrentFiscalYear()).c_str();
    case kNewYearYearField: return typed_.c_str();
    default: break;
  }
  for (int popup : kPopups) {
    // The choice is drawn in the text field at + 1, not in the pop-up's first id.
    if (fieldId != popup + 1) continue;
    return PopupChoiceText(PopupItems(popup), choices_.at(popup));
  }
  return sys::CString();
}

std::int32_t NewFiscalYearWindow::OnPaintExtra(std::int32_t queryOnly) {
  // A query is answered with 1 without drawing anything.
  if (queryOnly != 0) return 1;
  if (ControllerWindowIndex() == -1) return 0;
  PaintLayoutTexts(*this, ControllerWindowIndex(),
                   {kHeading, kPageText, kCurrentYearText, kNewYearText, kLastMonthText, kPeriodsText,
                    kPeriodsFixedNote, kRemovedBeforeText, kNewYearCurrentYear, kNewYearYearField},
                   {kNewYearYearField, kRemovedBeforeText}, {std::begin(kPopups), std::end(kPopups)});
  // The account list is loaded on its own page only, after the texts are painted.
  if (page_ == kNewYearAccountPage) LoadList(-1);
  return 1;
}

}  // namespace

// Looks through the accounts until one shows period 13 history, first in its two stored amounts
// and then in its journal lines. Zero amounts alone do not settle it, so the journal is searched
// before an account is passed over.
bool HasPeriod13History() {
  for (std::int32_t id : RecordIdsOnIndex(kRecordTypeAccount, account::kIndexByNumber)) {
    const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    if (record == nullptr) continue;
    bool found = false;
    for (int offset : kAccountPeriod13) found = found || GetField<double>(record, offset) != 0;
    // Released before the journal search and before the early return, so each record taken into
    // use is given back on both paths.
    ReleaseRecord(kRecordTypeAccount, id);
    if (found || AccountHasPeriod13Lines(id)) return true;
  }
  return false;
}

void OpenNewFiscalYearWindow(std::int32_t) {
  // An open assistant is reused: a second controller would take the hold twice, and its end would
  // give the file back under the first.
  if (OwnWindow() >= 0) {
    OpenWindowOfKind(kNewFiscalYearKind);
    return;
  }
  // Without sole use of the file the opening stops here, before the mark is set or a controller
  // exists that would have to undo it.
  if (BeginSingleUserMode() == 0) {
    ProgramFailureFlag = 1;
    return;
  }
  SetVersionBlockField(kMaintenanceMark);
  // From here the controller's end gives the file back.
  OpenWithController(kNewFiscalYearKind, new NewFiscalYearWindow(HasPeriod13History()));
}

void CloseNewFiscalYearWindow() {
  const std::int32_t open = OwnWindow();
  // Does nothing when the assistant is not open.
  if (open >= 0) DisposeAppWindow(open);
}

win::HWND NewFiscalYearWindowHandle() {
  const std::int32_t open = OwnWindow();
  return open >= 0 ? AppWindows[open].hwnd : nullptr;
}

// A closed assistant also reports the introduction page, so this does not tell whether it is open;
// the window handle does.
int NewFiscalYearPage() {
  NewFiscalYearWindow* window = OwnWindow() >= 0 ? Controller() : nullptr;
  return window != nullptr ? window->Page() : kNewYearIntroPage;
}

void TypeNewFiscalYear(const char* text) {
  // Takes the same path as typing, with the cut to four characters, and is ignored when the
  // assistant is closed.
  if (NewFiscalYearWindow* window = OwnWindow() >= 0 ? Controller() : nullptr) window->TypeYear(text);
}

// Gives the text as typed, not the year TypedYear makes of it; empty when the assistant is closed.
std::string NewFiscalYearTyped() {
  NewFiscalYearWindow* window = OwnWindow() >= 0 ? Controller() : nullptr;
  return window != nullptr ? window->Typed() : std::string();
}
