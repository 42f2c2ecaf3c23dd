// The Start a New Payroll Year assistant; see new_payroll_year_window.h.
#include "setup/new_payroll_year_window.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "objects/window_kinds.h"
#include "payroll/new_payroll_year.h"
#include "setup/layout_pages.h"
#include "setup/purge_window.h"
#include "windows/event_queues.h"
#include "windows/focus_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/progress_window.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

// Guides the user through four pages, from the introduction to the run of the change, as one
// controller object that owns both the page and the typed year. The open procedure takes
// single-user mode and sets the file's mark before the controller exists; the destructor gives
// both back. Next commits the field in edit, checks the year on its page and lets ShowPage turn
// the page. The typed text is the shared state: typing replaces it, FieldText draws from it, and
// Start turns it into the number handed to ChangePayrollYear.
constexpr std::int16_t kPayrollYearMark = 4;
constexpr std::int16_t kGoBackAlert = 148;
constexpr std::int16_t kFileMenu = 202;
constexpr std::int16_t kBackUpItem = 10;
constexpr std::size_t kYearLength = 4;
// Items of the texts: heading and text of each page, labels, refusals.
constexpr std::int16_t kPageTexts[] = {1, 3, 5, 7};
constexpr std::int16_t kCurrentYearLabel = 9, kNewYearLabel = 10;
constexpr std::int16_t kBadYearItem = 25, kProgressTitle = 26, kYearNoteItem = 35, kGoBackItem = 38;
// Fields drawn by the window.
constexpr std::int32_t kHeading = 200, kPageText = 201;
constexpr std::int32_t kCurrentYearText = 300, kNewYearText = 301;
constexpr std::int32_t kCurrentYear = 461, kYearNote = 462;

// Negative when no assistant is open, which is why callers test for >= 0 before they fetch the
// controller.
std::int32_t OwnWindow() { return FindWindowSlot(kNewPayrollYearKind); }

std::string Text(std::int16_t item) { return GetIndString(kPayrollYearTexts, item).c_str(); }

// The assistant: its page and the year typed.
class NewPayrollYearWindow : public LayoutAssistant {
 public:
  NewPayrollYearWindow();
  ~NewPayrollYearWindow() override;

  std::int32_t OnOpen() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  int Page() const { return page_; }
  const std::string& Typed() const { return typed_; }
  void TypeYear(const char* text);

 protected:
  // Only the year field accepts typing, up to four characters; a length of 0 is the answer for
  // every other field.
  std::size_t TypedLength(std::int32_t field) const override { return field == kPayrollYearField ? kYearLength : 0; }
  std::string TypedText(std::int32_t /*field*/) const override { return typed_; }
  void SetTypedText(std::int32_t /*field*/, const char* text) override { TypeYear(text); }

 private:
  std::vector<PageItem> PageItems() const;
  std::int32_t TypedYear() const;
  void ShowPage(int shown);
  bool ChoiceAccepted();
  void Next();
  void Start();

  int page_ = kPayrollYearIntroPage;
  std::string typed_;
  LayoutPages pages_;
};

NewPayrollYearWindow* Controller() {
  return static_cast<NewPayrollYearWindow*>(GetKindController(kNewPayrollYearKind));
}

NewPayrollYearWindow::NewPayrollYearWindow()
    : LayoutAssistant(kNewPayrollYearKind), typed_(std::to_string(GetCurrentPayrollYear() + 1)) {}

// Closing the assistant, however it closes, ends its hold on the file.
NewPayrollYearWindow::~NewPayrollYearWindow() {
  // A progress window still open goes first. The mark is then cleared while single-user mode still
  // holds, so the file is not given back to others with the mark standing.
  CloseProgressWindow();
  SetVersionBlockField(0);
  EndSingleUserMode();
}

std::vector<PageItem> NewPayrollYearWindow::PageItems() const {
  using K = PageItemKind;
  // The Next entry is built from the page shown now: on page 1 it is listed for page 1, on the
  // confirmation page for no page at all. The list therefore has to be built anew after page_
  // changes.
  return {
      {kHeading, kOnEveryPage, K::kField},
      {kPageText, kOnEveryPage, K::kField},
      {kPayrollYearCancel, kOnEveryPage, K::kControl},
      {kPayrollYearBackUp, kPayrollYearIntroPage, K::kControl},
      {kCurrentYearText, kPayrollYearChoicePage, K::kField},
      {kNewYearText, kPayrollYearChoicePage, K::kField},
      {kCurrentYear, kPayrollYearChoicePage, K::kField},
      {kPayrollYearField, kPayrollYearChoicePage, K::kField},
      {kYearNote, kPayrollYearChoicePage, K::kField},
      {kPayrollYearStart, kPayrollYearConfirmPage, K::kControl},
      {kPayrollYearNext, page_ != kPayrollYearConfirmPage ? page_ : kNeverShown, K::kControl},
  };
}

std::int32_t NewPayrollYearWindow::OnOpen() {
  if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  CurrentWindow = ControllerWindowIndex();
  ShowPage(kPayrollYearIntroPage);
  // ShowPage clears the flag after committing the field, so a failure seen here arose while the
  // first page was being shown.
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// The typed year: digits only; two digits or fewer take today's century;
// 0 when it is below 100 or above 9999 even so.
std::int32_t NewPayrollYearWindow::TypedYear() const {
  // Testing for digits first keeps signs and blanks away from atoi, and with at most four
  // characters typed the number cannot overflow.
  if (typed_.empty() || typed_.find_first_not_of("0123456789") != std::string::npos) return 0;
  std::int32_t year = std::atoi(typed_.c_str());
  if (year < 100) {
    DateRec today;
    DayNumberToDateRec(TodayDayNumber, &today);
    // Integer division drops the years of the century: in 2024, 2024 / 100 * 100 is 2000, so "25"
    // gives 2025. The value counts and not the length, so "0025" gives 2025 too.
    year += today.year / 100 * 100;
  }
  return year < 100 || year > 9999 ? 0 : year;
}

void NewPayrollYearWindow::ShowPage(int shown) {
  const std::int32_t own = ControllerWindowIndex();
  CurrentWindow = own;
  // The year in edit ends before its page goes.
  CommitCurrentField(0);
  // The commit's result is not looked at here, so a failure it raised must not linger and be taken
  // for one of the new page.
  ProgramFailureFlag = 0;
  page_ = shown;
  // page_ must already hold the new page, because PageItems reads it to place the Next button.
  pages_.Show(own, PageItems(), page_);
  if (page_ == kPayrollYearChoicePage) {
    BeginEditField(kPayrollYearField);
    return;
  }
  // The confirmation page puts the focus on Cancel and not on Start, so a stray key press does not
  // begin the change.
  const int focus = page_ == kPayrollYearConfirmPage ? kPayrollYearCancel : kPayrollYearNext;
  if (win::HWND button = FindChildWindowById(focus, own)) FocusChildWindow(button, 1, own);
}

void NewPayrollYearWindow::TypeYear(const char* text) {
  // Text beyond four characters is cut, so "20256" becomes "2025". The pointer must not be null,
  // since a std::string is built from it.
  typed_ = std::string(text).substr(0, kYearLength);
  ShowTypedText(ControllerWindowIndex(), kPayrollYearField, typed_.c_str());
  // The whole client area is repainted because the year note is drawn from the typed text as well.
  InvalidateWindowClient(ControllerWindowIndex());
}

// Leaving the year page: a year the program can keep, and an earlier one
// than the current payroll year only once the user confirms it.
bool NewPayrollYearWindow::ChoiceAccepted() {
  const std::int32_t year = TypedYear();
  if (year == 0) {
    AlertFromStringList(kPayrollYearTexts, kBadYearItem);
    // Next has already committed the field, so editing must be started again for the user to
    // correct the year.
    BeginEditField(kPayrollYearField);
    ProgramFailureFlag = 1;
    return false;
  }
  // The full year replaces what was typed, so "25" reads "2025" in the confirmation text, and
  // TypedYear gives the same number again when Start asks for it.
  typed_ = std::to_string(year);
  if (year >= GetCurrentPayrollYear()) return true;
  ParamText(Text(kGoBackItem).c_str(), "", "", "");
  // Answer 2 keeps the user on the year page; any other answer accepts the earlier year.
  if (ShowAlert(kGoBackAlert, 0) != 2) return true;
  BeginEditField(kPayrollYearField);
  return false;
}

void NewPayrollYearWindow::Next() {
  if (CommitCurrentField(1) == 0) return;
  if (page_ == kPayrollYearChoicePage && !ChoiceAccepted()) return;
  // The test stops at the last page, so the page number never passes the end of kPageTexts.
  if (page_ < kPayrollYearConfirmPage) ShowPage(page_ + 1);
}

void NewPayrollYearWindow::Start() {
  OpenProgressWindow(nullptr);
  SetProgressTitle(Text(kProgressTitle).c_str(), 0, false, Text(kProgressTitle).c_str());
  // TypedYear returns at most 9999, so the cast to 16 bits loses nothing.
  const bool changed = ChangePayrollYear(GetCurrentPayrollYear(), static_cast<std::int16_t>(TypedYear()));
  CloseProgressWindow();
  ProgramFailureFlag = 0;
  // After a change that did not succeed the assistant stays open on its last page, where the user
  // can press Start again or cancel.
  if (changed) PostClose();
}

std::int32_t NewPayrollYearWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kPayrollYearNext: Next(); return 1;
    case kPayrollYearStart: Start(); return 1;
    case kPayrollYearCancel: PostClose(); return 1;
    case kPayrollYearBackUp:
      // The request to reopen is made before the menu command is posted, so it already stands when
      // the back up runs.
      AskToReopenAfterBackUp(kNewPayrollYearKind);
      PostAppEvent(kMenuCommandQueue, kFileMenu, kBackUpItem);
      return 1;
    default: return LayoutAssistant::OnItemHit(control);
  }
}

sys::CString NewPayrollYearWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    // Each page has two neighbouring items, heading then text: page 2 uses items 5 and 6. On page
    // 3 the text, item 8, also takes the new and the current year as parameters.
    case kHeading: return Text(kPageTexts[page_]).c_str();
    case kPageText:
      if (page_ != kPayrollYearConfirmPage) return Text(kPageTexts[page_] + 1).c_str();
      return NewListStringParams2(kPayrollYearTexts, kPageTexts[page_] + 1, typed_.c_str(),
                                  std::to_string(GetCurrentPayrollYear()).c_str(), "", "");
    case kCurrentYearText: return Text(kCurrentYearLabel).c_str();
    case kNewYearText: return Text(kNewYearLabel).c_str();
    case kCurrentYear: return std::to_string(GetCurrentPayrollYear()).c_str();
    case kPayrollYearField: return typed_.c_str();
    case kYearNote: return NewListStringParams2(kPayrollYearTexts, kYearNoteItem, typed_.c_str(), "", "", "");
    default: return sys::CString();
  }
}

std::int32_t NewPayrollYearWindow::OnPaintExtra(std::int32_t queryOnly) {
  // A query only asks whether there is something extra to paint; it is answered without drawing.
  if (queryOnly != 0) return 1;
  if (ControllerWindowIndex() == -1) return 0;
  PaintLayoutTexts(*this, ControllerWindowIndex(),
                   {kHeading, kPageText, kCurrentYearText, kNewYearText, kCurrentYear, kPayrollYearField, kYearNote},
                   {kCurrentYear, kPayrollYearField}, {});
  return 1;
}

}  // namespace

void OpenNewPayrollYearWindow(std::int32_t) {
  // This test comes before single-user mode is entered, so a second opening does not enter it
  // again while one destructor call would end it.
  if (OwnWindow() >= 0) {
    OpenWindowOfKind(kNewPayrollYearKind);
    return;
  }
  if (BeginSingleUserMode() == 0) {
    ProgramFailureFlag = 1;
    return;
  }
  // The mark is set only once single-user mode is granted; after a refusal there is no controller
  // that would clear it.
  SetVersionBlockField(kPayrollYearMark);
  // From here the controller's end gives the file back.
  OpenWithController(kNewPayrollYearKind, new NewPayrollYearWindow());
}

int NewPayrollYearPage() {
  // With no assistant open the answer is the introduction page, so a caller cannot tell the two
  // cases apart by the page alone.
  NewPayrollYearWindow* window = OwnWindow() >= 0 ? Controller() : nullptr;
  return window != nullptr ? window->Page() : kPayrollYearIntroPage;
}

void TypeNewPayrollYear(const char* text) {
  if (NewPayrollYearWindow* window = OwnWindow() >= 0 ? Controller() : nullptr) window->TypeYear(text);
}

std::string NewPayrollYearTyped() {
  NewPayrollYearWindow* window = OwnWindow() >= 0 ? Controller() : nullptr;
  return window != nullptr ? window->Typed() : std::string();
}
