// The new company file assistant, opened from its window layout; see
// new_company_assistant.h.
//
// Design notes
//  Every page's fields and controls are in the one layout; a page is shown
//  by hiding the others' (layout_pages.h). Pages map to the six steps of
//  the step list: 0, 1, 2 to steps 0, 1, 2; 3 to 2; 4 and 5 to 3; 6 and 7
//  to 4; 8 to 5. Leaving a page stores its fields into NewCompany after
//  checking them; a page that does not pass keeps the edit in the failing
//  field. Next from page 4 with a short accounts list, and from page 5, goes
//  to page 6; Back from page 4 goes to 2, and from 6 with a short list to 4.
//  Showing page 7 runs the creation at once; it ends on page 8, or back on
//  page 6 after a failure.
#include "setup/new_company_assistant.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <vector>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/file_dialogs.h"
#include "core/memory.h"
#include "core/pictures.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/disk_space.h"
#include "data/file_spec.h"
#include "gfx/gdi.h"
#include "objects/list_window_controller.h"
#include "objects/record_list_build.h"
#include "objects/window_kinds.h"
#include "setup/company_creation.h"
#include "setup/layout_pages.h"
#include "setup/new_company_settings.h"
#include "setup/positions_view.h"
#include "sys/paths.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/progress_window.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTexts = 2240;
constexpr std::int16_t kLabels = 2243;
constexpr std::int16_t kMonthNames = 513;
constexpr std::int16_t kPeriodNames = 519;
constexpr std::int16_t kIndustryNames = 2242;
constexpr std::int16_t kFirstUserList = 20045;
constexpr std::int16_t kFirstUserItem = 80;
constexpr std::int16_t kSaveTitle = 300;
constexpr std::int16_t kCompanyFileFilter = 144;
constexpr std::int32_t kWelcomeKind = 58;
constexpr int kSteps = 6;
constexpr int kLowestYear = 1990;
constexpr int kHighestYear = 2100;
constexpr std::size_t kLongestFileName = 31;
constexpr double kLeastFreeBytes = 1048576;
// Items of list 2240.
constexpr std::int16_t kStepName = 53;  // + step
constexpr std::int16_t kYearRangeItem = 65, kNoFileNameItem = 66, kLaterCharsItem = 68, kExtensionItem = 69;
constexpr std::int16_t kFallbackNameItem = 70, kFirstCharsItem = 71, kPeriodStartItem = 73, kPeriodCountItem = 74;
constexpr std::int16_t kConversionItem = 75, kBangItem = 81, kBadNameItem = 82, kNoSpaceItem = 83;
constexpr std::int16_t kReplaceItem = 87, kNoNameItem = 88, kCancelItem = 89, kNoFolderItem = 90;
constexpr std::int16_t kProgressItem = 91, kFailedItem = 92;
// Items of list 2243: the heading and text of each page; the labels shown
// in fields 301 to 314, in that order.
constexpr std::int16_t kPageTexts[kAssistantPages][2] = {{1, 2},   {3, 4},   {11, 12}, {17, 18}, {19, 20},
                                                           {21, 22}, {26, 27}, {30, 31}, {32, 33}};
constexpr std::int16_t kLabelItems[] = {5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 23, 24, 25, 28};
// Fields drawn by the window.
constexpr std::int32_t kHeading = 200, kPageText = 201, kFirstLabel = 301;
constexpr std::int32_t kConfirmationTexts[] = {1012, 1013, 1014};
constexpr std::int32_t kProgressText = 1037, kProgressArea = 1038;
constexpr std::int32_t kPopups[] = {kAssistantLastMonth, kAssistantConversionMonth, kAssistantPeriods,
                                    kAssistantIndustry};
// The fields typed in place and the most characters each takes.
constexpr struct {
  std::int32_t field;
  std::size_t length;
} kTypedFields[] = {{kAssistantCompanyName, 40}, {kAssistantAddress, 255}, {kAssistantPhone, 20},
                    {kAssistantFax, 20},         {kAssistantTaxId, 19},    {kAssistantEmail, 255},
                    {kAssistantFiscalYear, 4},   {kAssistantFilePath, 259}};
constexpr std::int32_t kAddressLines = 4;
// The record lists of the two lists: positions in the kinds of business
// and in the preview's rows.
constexpr std::int16_t kBusinessTypesList = 237;
constexpr std::int16_t kPreviewList = 417;
constexpr std::int32_t kPreviewIndent = 12;  // pixels a level
constexpr std::int32_t kProgressSteps = 1000;
constexpr int kStepOfPage[kAssistantPages] = {0, 1, 2, 2, 3, 3, 4, 4, 5};
// The step list, drawn over the background picture in the panel (field
// 101) left of the pages; step k's line is field 102 + 2k, its mouse-over
// zone.
constexpr std::int32_t kBackgroundPicture = 398;
constexpr std::int32_t kPanel = 101, kFirstStepZone = 102;
constexpr int kBulletSize = 10, kStepFontHeight = -11;
// Bullet styles: the step under the mouse, pending, current, visited.
constexpr int kHoverBullet = 1, kPendingBullet = 2, kCurrentBullet = 3, kVisitedBullet = 4;

NewCompanyFinishProc finishProc = nullptr;

std::int32_t OwnWindow() { return FindWindowSlot(kNewCompanyAssistantKind); }

std::string Text(std::int16_t list, std::int32_t item) { return GetIndString(list, item).c_str(); }

std::string Trimmed(const std::string& value) {
  const auto first = value.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

int CountItems(std::int16_t list) {
  void* block = GetResource(MakeResType("STR#"), list);
  if (block == nullptr) return 0;
  std::int16_t count = 0;
  if (GetHandleSize(block) >= 2) std::memcpy(&count, block, 2);
  ReleaseResource(block);
  return count;
}

std::vector<std::string> ListItems(std::int16_t list, int first, int last) {
  std::vector<std::string> items;
  for (int item = first; item <= last; ++item) items.push_back(Text(list, item));
  return items;
}

std::string MonthName(int month) { return Text(kMonthNames, (month + 11) % 12 + 1); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// A row of the preview: an account of the chosen chart, indented by its
// level, headers in bold.
struct PreviewRow {
  std::string text;
  int level = 1;
  bool header = false;
};

std::vector<std::string> BusinessTypeNames() {
  std::vector<std::string> names;
  const std::int16_t list = static_cast<std::int16_t>(kBusinessTypeLists + NewCompany.industryGroup);
  for (int type = 1; !GetIndString(list, 3 * type).IsEmpty(); ++type) names.push_back(Text(list, 3 * type - 2));
  return names;
}

std::vector<PreviewRow> ChartPreview() {
  std::vector<PreviewRow> rows;
  const std::int16_t chart = NewCompanyChartTemplate(NewCompany);
  auto* block = static_cast<const std::uint8_t*>(GetResource(MakeResType("CAct"), chart));
  if (block == nullptr) return rows;
  const std::int32_t size = GetHandleSize(const_cast<std::uint8_t*>(block));
  std::int32_t count = 0;
  if (size >= 4) std::memcpy(&count, block, 4);
  for (std::int32_t i = 0; i < count && 4 + 52 * (i + 1) <= size; ++i) {
    const std::uint8_t* entry = block + 4 + 52 * i;
    std::int32_t number = 0, level = 0;
    std::uint32_t flags = 0;
    std::memcpy(&number, entry, 4);
    std::memcpy(&level, entry + 40, 4);
    std::memcpy(&flags, entry + 48, 4);
    if (level <= 0) continue;
    const auto* text = reinterpret_cast<const char*>(entry + 4);
    const std::string name(text, strnlen(text, 32));
    rows.push_back({number != 0 ? std::to_string(number) + "  " + name : name, level, (flags & 1u) != 0});
  }
  ReleaseResource(const_cast<std::uint8_t*>(block));
  return rows;
}

class NewCompanyAssistant;
NewCompanyAssistant* Controller();

// The assistant: its page, the steps, the texts typed and the lists.
class NewCompanyAssistant : public LayoutAssistant {
 public:
  NewCompanyAssistant();
  ~NewCompanyAssistant() override;

  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnKey(KeyEvent key) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  void HotFieldStyle(std::int32_t fieldId, std::int32_t* fieldIdOut, sys::CString* text, gdi::COLORREF* colour,
                     gdi::COLORREF* hoverColour) override;

  int Page() const { return page_; }
  std::string Typed(std::int32_t field) const;
  const std::vector<std::string>& BusinessTypes() const { return businessTypes_; }
  const std::vector<PreviewRow>& Preview() const { return preview_; }
  void SetBusinessType(int type);
  void ShowProgress(float percent);

 protected:
  std::size_t TypedLength(std::int32_t field) const override;
  std::string TypedText(std::int32_t field) const override { return Typed(field); }
  void SetTypedText(std::int32_t field, const char* text) override;

 private:
  std::vector<PageItem> PageItems() const;
  std::vector<std::string> PopupItems(std::int32_t popup) const;
  int PopupChoice(std::int32_t popup) const;
  void Choose(std::int32_t popup, int choice);
  void RunPopup(std::int32_t popup);
  std::string ConfirmationText(std::int32_t field) const;
  void SetStep(int page);
  void ShowPage(int page);
  void FocusFirst();
  void ShowChoice();
  void RefreshLists(bool businessTypes);
  void Refuse(std::int16_t item, std::int32_t field);
  bool ReadFiscalYear();
  bool CheckFilePage();
  bool LeavePage();
  void GoNext();
  void GoBack();
  void RunCreation();
  void Finish();
  void Cancel();
  void ChooseFile();
  void DrawSteps();

  int page_ = 0;
  int stepStates_[kSteps] = {};
  std::map<std::int32_t, std::string> typed_;
  std::vector<std::string> businessTypes_;
  std::vector<PreviewRow> preview_;
  std::string createdPath_;
  std::string progress_;
  LayoutPages pages_;
};

NewCompanyAssistant* Controller() {
  return static_cast<NewCompanyAssistant*>(GetKindController(kNewCompanyAssistantKind));
}

// The kinds of business of the chosen industry, one a row; the current
// row is the chosen kind.
class BusinessTypesView : public PositionsView {
 public:
  BusinessTypesView() : PositionsView(kAssistantBusinessType, kAssistantBusinessTypeCell, kBusinessTypesList) {}
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  std::int32_t SelectRow(std::int32_t row, bool scroll) override {
    ListView::SelectRow(row, scroll);
    if (CurrentRow() >= 0 && CurrentRow() + 1 != NewCompany.businessType) {
      if (NewCompanyAssistant* assistant = Controller()) assistant->SetBusinessType(CurrentRow() + 1);
    }
    return 1;
  }
  void DrawRows(std::int32_t first, std::int32_t last) override {
    const NewCompanyAssistant* assistant = Controller();
    if (assistant == nullptr) return;
    Paint([this, assistant](gdi::HDC dc, std::int32_t v, std::size_t row) {
      if (row >= assistant->BusinessTypes().size()) return;
      gdi::SetTextColor(dc, 0x000000);
      DrawCellText(dc, GetFieldRectById(CellOf(v, 0), CurrentWindow), assistant->BusinessTypes()[row].c_str(), 0,
                   gdi::DT_LEFT, false);
    });
    ListView::DrawRows(first, last);
  }
};

// The accounts the chosen kind of business starts with, shown only.
class PreviewView : public PositionsView {
 public:
  PreviewView() : PositionsView(kAssistantPreview, kAssistantPreviewCell, kPreviewList) {}
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  void DrawRows(std::int32_t first, std::int32_t last) override {
    const NewCompanyAssistant* assistant = Controller();
    if (assistant == nullptr) return;
    Paint([this, assistant](gdi::HDC dc, std::int32_t v, std::size_t row) {
      if (row >= assistant->Preview().size()) return;
      const PreviewRow& shown = assistant->Preview()[row];
      gdi::SetTextColor(dc, 0x000000);
      DrawCellText(dc, GetFieldRectById(CellOf(v, 0), CurrentWindow), shown.text.c_str(),
                   kPreviewIndent * (shown.level - 1), gdi::DT_LEFT, shown.header);
    });
    ListView::DrawRows(first, last);
  }
};

void CreationProgress(int step, float percent) {
  if (NewCompanyAssistant* assistant = OwnWindow() >= 0 ? Controller() : nullptr) {
    if (step % 8 == 0) assistant->ShowProgress(percent);
  }
  SetProgressPosition(static_cast<std::int32_t>(percent * kProgressSteps / 100), kProgressSteps);
}

NewCompanyAssistant::NewCompanyAssistant() : LayoutAssistant(kNewCompanyAssistantKind) {
  AddListView(new BusinessTypesView());
  AddListView(new PreviewView());
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  ResetNewCompanySettings(static_cast<std::int16_t>(local.tm_year + 1900), static_cast<std::int16_t>(local.tm_mon + 1));
  typed_[kAssistantFiscalYear] = std::to_string(NewCompany.fiscalYear);
  businessTypes_ = BusinessTypeNames();
  preview_ = ChartPreview();
}

NewCompanyAssistant::~NewCompanyAssistant() { CloseProgressWindow(); }

std::vector<PageItem> NewCompanyAssistant::PageItems() const {
  using K = PageItemKind;
  std::vector<PageItem> items = {
      {kHeading, kOnEveryPage, K::kField},
      {kPageText, kOnEveryPage, K::kField},
      {kAssistantCompanyName, 1, K::kField},
      {kAssistantAddress, 1, K::kField},
      {kAssistantPhone, 1, K::kField},
      {kAssistantFax, 1, K::kField},
      {kAssistantTaxId, 1, K::kField},
      {kAssistantEmail, 1, K::kField},
      {kAssistantFiscalYear, 2, K::kField},
      {kAssistantLastMonth, 2, K::kPopup},
      {kAssistantConversionMonth, 2, K::kPopup},
      {kAssistantPeriods, 2, K::kPopup},
      {kAssistantIndustry, 5, K::kPopup},
      {kAssistantBusinessType, 5, K::kList},
      {kAssistantPreview, 5, K::kList},
      {kAssistantFilePath, 6, K::kField},
      {kAssistantBrowse, 6, K::kControl},
      {kProgressText, 7, K::kField},
      {kAssistantBack, kOnEveryPage, K::kControl},
      {kAssistantCancel, kOnEveryPage, K::kControl},
      {kAssistantNext, page_ != 8 ? page_ : kNeverShown, K::kControl},
      {kAssistantFinish, 8, K::kControl},
  };
  for (std::int32_t field : kConfirmationTexts) items.push_back({field, 3, K::kField});
  for (int k = 1; k <= 3; ++k) items.push_back({kAssistantChoiceBase + k, 4, K::kControl});
  static constexpr int kLabelPages[] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 5, 5, 5, 6};
  for (std::size_t k = 0; k < std::size(kLabelPages); ++k) {
    items.push_back({kFirstLabel + static_cast<std::int32_t>(k), kLabelPages[k], K::kField});
  }
  return items;
}

std::int32_t NewCompanyAssistant::OnOpen() {
  SetRecordListCase(kBusinessTypesList, [](std::int16_t n) {
    if (NewCompanyAssistant* assistant = Controller()) FillPositions(n, assistant->BusinessTypes().size());
  });
  SetRecordListCase(kPreviewList, [](std::int16_t n) {
    if (NewCompanyAssistant* assistant = Controller()) FillPositions(n, assistant->Preview().size());
  });
  if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  CurrentWindow = ControllerWindowIndex();
  SetHoverMode(kHoverTracks | kHoverDraws);
  for (int step = 0; step < kSteps; ++step) AddHotField(kFirstStepZone + 2 * step);
  // A pop-up's frame, which Tab stops on, takes the keyboard like its text.
  for (std::int32_t popup : kPopups) SetFieldEnabledById(popup, 1, 0, CurrentWindow);
  SetListActive(kAssistantBusinessType, true);
  SetListActive(kAssistantPreview, true);
  ShowChoice();
  RefreshLists(true);
  ShowPage(0);
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// The close box: as Cancel, which asks first; never while the file is made.
std::int32_t NewCompanyAssistant::OnClose() {
  if (page_ == 7 || (page_ < 8 && !AskQuestionFromList(kTexts, kCancelItem, 0, 1))) {
    ProgramFailureFlag = 1;
    return 0;
  }
  PostAppEvent(kOpenKindQueue, kWelcomeKind);
  return LayoutAssistant::OnClose();
}

std::string NewCompanyAssistant::Typed(std::int32_t field) const {
  const auto found = typed_.find(field);
  return found != typed_.end() ? found->second : std::string();
}

std::size_t NewCompanyAssistant::TypedLength(std::int32_t field) const {
  for (const auto& typed : kTypedFields) {
    if (typed.field == field) return typed.length;
  }
  return 0;
}

void NewCompanyAssistant::SetTypedText(std::int32_t field, const char* text) {
  typed_[field] = std::string(text).substr(0, TypedLength(field));
  ShowTypedText(ControllerWindowIndex(), field, typed_[field].c_str());
}

// The address has several lines: Return starts a new one there.
std::int32_t NewCompanyAssistant::OnFieldEditBegin(sys::CString& text) {
  const std::int32_t begun = LayoutAssistant::OnFieldEditBegin(text);
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && slot->editFieldId == kAssistantAddress) AllowMultilineTextKeys(kAddressLines);
  return begun;
}

std::vector<std::string> NewCompanyAssistant::PopupItems(std::int32_t popup) const {
  switch (popup) {
    case kAssistantLastMonth:
    case kAssistantConversionMonth: return ListItems(kMonthNames, 1, 12);
    case kAssistantPeriods: return ListItems(kPeriodNames, 1, 2);
    default: return ListItems(kIndustryNames, 2, CountItems(kIndustryNames));
  }
}

int NewCompanyAssistant::PopupChoice(std::int32_t popup) const {
  switch (popup) {
    case kAssistantLastMonth: return NewCompany.lastFiscalMonth - 1;
    case kAssistantConversionMonth: return NewCompany.conversionMonth - 1;
    case kAssistantPeriods: return NewCompany.periodCount == 13 ? 1 : 0;
    default: return NewCompany.industryGroup - 1;
  }
}

void NewCompanyAssistant::Choose(std::int32_t popup, int choice) {
  const auto value = static_cast<std::int16_t>(choice + 1);
  switch (popup) {
    case kAssistantLastMonth: NewCompany.lastFiscalMonth = value; break;
    case kAssistantConversionMonth: NewCompany.conversionMonth = value; break;
    case kAssistantPeriods: NewCompany.periodCount = static_cast<std::int16_t>(choice + 12); break;
    default:
      if (value == NewCompany.industryGroup) break;
      NewCompany.industryGroup = value;
      NewCompany.businessType = 1;
      businessTypes_ = BusinessTypeNames();
      preview_ = ChartPreview();
      RefreshLists(true);
      break;
  }
}

std::string NewCompanyAssistant::ConfirmationText(std::int32_t field) const {
  const NewCompanySettings& s = NewCompany;
  if (field == kConfirmationTexts[0]) {
    const int firstMonth = s.lastFiscalMonth % 12 + 1;
    const int firstYear = s.lastFiscalMonth == 12 ? s.fiscalYear : s.fiscalYear - 1;
    const std::string end =
        MonthName(s.lastFiscalMonth) + " " + std::to_string(DaysInMonth(s.fiscalYear, s.lastFiscalMonth)) + ",";
    return NewListStringParams2(kTexts, kPeriodStartItem, MonthName(firstMonth).c_str(),
                                std::to_string(firstYear).c_str(), end.c_str(), std::to_string(s.fiscalYear).c_str())
        .c_str();
  }
  if (field == kConfirmationTexts[1]) {
    return NewListStringParams2(kTexts, kPeriodCountItem, Text(kTexts, s.periodCount + 67).c_str(), "", "", "")
        .c_str();
  }
  const int conversionYear = s.conversionMonth > s.lastFiscalMonth ? s.fiscalYear - 1 : s.fiscalYear;
  return NewListStringParams2(kTexts, kConversionItem, MonthName(s.conversionMonth).c_str(),
                              std::to_string(conversionYear).c_str(), "", "")
      .c_str();
}

sys::CString NewCompanyAssistant::FieldText(std::int32_t fieldId) {
  if (fieldId == kHeading) return Text(kLabels, kPageTexts[page_][0]).c_str();
  if (fieldId == kPageText) return Text(kLabels, kPageTexts[page_][1]).c_str();
  if (fieldId == kProgressText) return progress_.c_str();
  const std::int32_t label = fieldId - kFirstLabel;
  if (label >= 0 && label < static_cast<std::int32_t>(std::size(kLabelItems))) {
    return Text(kLabels, kLabelItems[label]).c_str();
  }
  for (std::int32_t field : kConfirmationTexts) {
    if (field == fieldId) return ConfirmationText(field).c_str();
  }
  if (TypedLength(fieldId) != 0) return Typed(fieldId).c_str();
  for (std::int32_t popup : kPopups) {
    if (fieldId != popup + 1) continue;
    return PopupChoiceText(PopupItems(popup), PopupChoice(popup));
  }
  return sys::CString();
}

// A step line under the mouse or left by it is drawn again by the window
// with the others; the window holds the mouse while a step is marked, so
// that leaving it by the window's edge still clears the mark.
void NewCompanyAssistant::HotFieldStyle(std::int32_t fieldId, std::int32_t* fieldIdOut, sys::CString* /*text*/,
                                        gdi::COLORREF* /*colour*/, gdi::COLORREF* /*hoverColour*/) {
  *fieldIdOut = -1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const AppWindowSlot& slot = AppWindows[own];
  const win::RECT zone = GetFieldRectById(fieldId, own);
  win::InvalidateRect(slot.hwnd, &zone, 1);
  if (slot.hoverField != -1 && win::GetCapture() != slot.hwnd) win::SetCapture(slot.hwnd);
  if (slot.hoverField == -1 && win::GetCapture() == slot.hwnd) win::ReleaseCapture();
}

void NewCompanyAssistant::ShowProgress(float percent) {
  progress_ = NewListStringParams2(kTexts, kProgressItem, std::to_string(static_cast<int>(percent)).c_str(), "", "", "")
                  .c_str();
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  InvalidateFieldInWindow(kProgressText, own);
  win::UpdateWindow(AppWindows[own].hwnd);
}

void NewCompanyAssistant::ShowChoice() {
  for (int k = 1; k <= 3; ++k) {
    CheckLayoutBox(ControllerWindowIndex(), kAssistantChoiceBase + k, k == NewCompany.accountsListChoice);
  }
}

// Both lists again from the chosen industry and kind of business (the
// kinds only when asked), the chosen kind selected.
void NewCompanyAssistant::RefreshLists(bool businessTypes) {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = own;
  for (std::int32_t i = businessTypes ? 0 : 1; i < 2; ++i) {
    ListView* view = ListViewAt(i);
    view->BuildList(1);
    view->RefreshRows(1);
  }
  if (businessTypes) ListViewAt(0)->SelectRow(NewCompany.businessType - 1, true);
  RefreshListScrollBars();
  InvalidateWindowClient(own);
  CurrentWindow = saved;
}

void NewCompanyAssistant::SetBusinessType(int type) {
  NewCompany.businessType = static_cast<std::int16_t>(type);
  preview_ = ChartPreview();
  RefreshLists(false);
}

void NewCompanyAssistant::SetStep(int page) {
  const int step = kStepOfPage[page];
  for (int& state : stepStates_) {
    if (state == 1) state = 2;
  }
  stepStates_[step] = 1;
}

void NewCompanyAssistant::FocusFirst() {
  const std::int32_t own = ControllerWindowIndex();
  switch (page_) {
    case 1: BeginEditField(kAssistantCompanyName); return;
    case 2: BeginEditField(kAssistantFiscalYear); return;
    case 5: FocusFieldInWindow(kAssistantIndustry, 1, own); return;
    case 6: BeginEditField(kAssistantFilePath); return;
    default: break;
  }
  const std::int32_t button = page_ == 4   ? kAssistantChoiceBase + NewCompany.accountsListChoice
                              : page_ == 7 ? kAssistantCancel
                              : page_ == 8 ? kAssistantFinish
                                           : kAssistantNext;
  if (win::HWND control = FindChildWindowById(button, own)) FocusChildWindow(control, 1, own);
}

void NewCompanyAssistant::ShowPage(int page) {
  const std::int32_t own = ControllerWindowIndex();
  CurrentWindow = own;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  page_ = page;
  SetStep(page);
  pages_.Show(own, PageItems(), page_);
  SetItemEnabled(kAssistantNext, page_ <= 6 ? 1 : 0);
  SetItemEnabled(kAssistantBack, page_ >= 1 && page_ <= 6 ? 1 : 0);
  SetItemEnabled(kAssistantCancel, page_ != 7 ? 1 : 0);
  AppWindowSlot& slot = AppWindows[own];
  slot.defaultButton = FindChildWindowById(page_ == 8 ? kAssistantFinish : kAssistantNext, own);
  for (int button : {kAssistantNext, kAssistantFinish}) {
    win::HWND control = FindChildWindowById(button, own);
    if (control == nullptr) continue;
    win::SendMessage(control, win::BM_SETSTYLE,
                     control == slot.defaultButton ? win::BS_DEFPUSHBUTTON : win::BS_PUSHBUTTON, 1);
  }
  if (page_ == 5) RefreshLists(true);
  FocusFirst();
  win::UpdateWindow(slot.hwnd);
  if (page_ == 7) RunCreation();
}

void NewCompanyAssistant::Refuse(std::int16_t item, std::int32_t field) {
  AlertFromStringList(kTexts, item);
  BeginEditField(field);
  ProgramFailureFlag = 1;
}

// The fiscal year as typed: empty is this year, two digits take this
// century.
bool NewCompanyAssistant::ReadFiscalYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int thisYear = local.tm_year + 1900;
  const std::string text = Trimmed(Typed(kAssistantFiscalYear));
  int year = thisYear;
  if (!text.empty()) {
    if (text.find_first_not_of("0123456789") != std::string::npos) {
      Refuse(kYearRangeItem, kAssistantFiscalYear);
      return false;
    }
    year = std::atoi(text.c_str());
    if (year < 100) year += thisYear / 100 * 100;
  }
  if (year < kLowestYear || year > kHighestYear) {
    Refuse(kYearRangeItem, kAssistantFiscalYear);
    return false;
  }
  NewCompany.fiscalYear = static_cast<std::int16_t>(year);
  SetTypedText(kAssistantFiscalYear, std::to_string(year).c_str());
  return true;
}

bool FolderExists(const std::string& path) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return !folder.empty() && std::filesystem::is_directory(folder, error);
}

bool NewCompanyAssistant::CheckFilePage() {
  std::string path = Trimmed(Typed(kAssistantFilePath));
  if (path.empty()) {
    Refuse(kNoFileNameItem, kAssistantFilePath);
    return false;
  }
  if (path.find('/') == std::string::npos) path = CompanyFilesFolder() + "/" + path;
  const std::string name = std::filesystem::path(path).filename().string();
  if (name.find('!') != std::string::npos) {
    Refuse(kBangItem, kAssistantFilePath);
    return false;
  }
  if (!IsAllowedCompanyFileName(name)) {
    Refuse(kBadNameItem, kAssistantFilePath);
    return false;
  }
  if (!FolderExists(path)) {
    Refuse(kNoFolderItem, kAssistantFilePath);
    return false;
  }
  const std::string extension = Text(kTexts, kExtensionItem);
  if (name.size() < extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
    path += extension;
  }
  const double free = GetFreeDiskSpace(std::filesystem::path(path).parent_path().string().c_str());
  if (free < kLeastFreeBytes) {
    AlertListStringParams(kTexts, kNoSpaceItem, std::to_string(static_cast<long long>((free + 1023) / 1024)).c_str(),
                          "", "", "");
    BeginEditField(kAssistantFilePath);
    ProgramFailureFlag = 1;
    return false;
  }
  std::error_code error;
  if (std::filesystem::exists(path, error) && !AskQuestionFromList(kTexts, kReplaceItem, 0, 1)) {
    BeginEditField(kAssistantFilePath);
    return false;
  }
  createdPath_ = path;
  SetTypedText(kAssistantFilePath, path.c_str());
  return true;
}

// Checks the page's fields and stores them in NewCompany.
bool NewCompanyAssistant::LeavePage() {
  ProgramFailureFlag = 0;
  switch (page_) {
    case 1:
      NewCompany.companyName = Trimmed(Typed(kAssistantCompanyName));
      NewCompany.companyText1 = Trimmed(Typed(kAssistantAddress));
      NewCompany.companyText2 = Trimmed(Typed(kAssistantPhone));
      NewCompany.companyText3 = Trimmed(Typed(kAssistantTaxId));
      NewCompany.companyText18 = Trimmed(Typed(kAssistantFax));
      NewCompany.companyText19 = Trimmed(Typed(kAssistantEmail));
      if (NewCompany.companyName.empty()) {
        Refuse(kNoNameItem, kAssistantCompanyName);
        return false;
      }
      return true;
    case 2: return ReadFiscalYear();
    default: return true;
  }
}

void NewCompanyAssistant::GoNext() {
  if (!LeavePage()) return;
  if (page_ == 6 && !CheckFilePage()) return;
  int next = page_ + 1;
  if ((page_ == 4 && NewCompany.accountsListChoice != 1) || page_ == 5) next = 6;
  if (next == 6 && Trimmed(Typed(kAssistantFilePath)).empty()) {
    typed_[kAssistantFilePath] = CompanyFilesFolder() + "/" + DefaultFileName(NewCompany.companyName);
  }
  ShowPage(next);
}

void NewCompanyAssistant::GoBack() {
  if (!LeavePage()) return;
  int previous = page_ - 1;
  if (page_ == 4) previous = 2;
  if (page_ == 6 && NewCompany.accountsListChoice != 1) previous = 4;
  ShowPage(previous);
}

// The page shows the percentage as text and, below it, the program's
// progress bar drawn in the page's progress area.
void NewCompanyAssistant::RunCreation() {
  const std::int32_t own = ControllerWindowIndex();
  const win::RECT area = GetFieldRectById(kProgressArea, own);
  win::HWND bar = win::CreateWindow("static", "", win::WS_CHILD | win::WS_VISIBLE, area.left, area.top,
                                    area.right - area.left, area.bottom - area.top, AppWindows[own].hwnd, nullptr,
                                    nullptr, nullptr);
  OpenProgressWindow(bar);
  SetProgressMessage("", true);
  SetCreationProgressProc(CreationProgress);
  const bool made = CreateCompanyFile(createdPath_);
  SetCreationProgressProc(nullptr);
  CloseProgressWindow();
  if (bar != nullptr) win::DestroyWindow(bar);
  progress_.clear();
  ProgramFailureFlag = 0;
  if (made) {
    ShowPage(8);
    return;
  }
  AlertFromStringList(kTexts, kFailedItem);
  ProgramFailureFlag = 0;
  ShowPage(6);
}

// The window and this controller close first; nothing of it is touched
// after.
void NewCompanyAssistant::Finish() {
  const std::string path = createdPath_;
  CloseNewCompanyAssistant();
  if (finishProc != nullptr) finishProc(path, Text(kFirstUserList, kFirstUserItem));
}

void NewCompanyAssistant::Cancel() {
  if (page_ == 7) return;
  if (page_ < 8 && !AskQuestionFromList(kTexts, kCancelItem, 0, 1)) return;
  CloseNewCompanyAssistant();
  PostAppEvent(kOpenKindQueue, kWelcomeKind);
}

void NewCompanyAssistant::ChooseFile() {
  FileSpec chosen;
  chosen.SetPath(Typed(kAssistantFilePath).c_str());
  const std::string proposed = std::filesystem::path(Typed(kAssistantFilePath)).filename().string();
  ProgramFailureFlag = 0;
  ShowSaveFileDialog(kSaveTitle, &chosen, proposed.empty() ? DefaultFileName(NewCompany.companyName).c_str()
                                                         : proposed.c_str(),
                     kCompanyFileFilter, 0);
  if (ProgramFailureFlag == 0) SetTypedText(kAssistantFilePath, chosen.GetPathText());
  ProgramFailureFlag = 0;
  BeginEditField(kAssistantFilePath);
}

std::int32_t NewCompanyAssistant::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id > kAssistantChoiceBase && id <= kAssistantChoiceBase + 3) {
    NewCompany.accountsListChoice = static_cast<std::int16_t>(id - kAssistantChoiceBase);
    ShowChoice();
    return 1;
  }
  if (id == kAssistantCancel) {
    CommitCurrentField(0);
    ProgramFailureFlag = 0;
    Cancel();
    return 1;
  }
  if (id != kAssistantNext && id != kAssistantBack && id != kAssistantBrowse && id != kAssistantFinish) {
    return LayoutAssistant::OnItemHit(control);
  }
  if (CommitCurrentField(1) == 0) return 1;
  switch (id) {
    case kAssistantNext:
      if (page_ == 8) Finish();
      else if (page_ <= 6) GoNext();
      break;
    case kAssistantBack:
      if (page_ >= 1 && page_ <= 6) GoBack();
      break;
    case kAssistantBrowse: ChooseFile(); break;
    default:
      if (page_ == 8) Finish();
      break;
  }
  return 1;
}

void NewCompanyAssistant::RunPopup(std::int32_t popup) {
  const std::int32_t own = ControllerWindowIndex();
  if (CommitCurrentField(1) != 0) Choose(popup, ChooseFromPopup(own, popup, PopupItems(popup), PopupChoice(popup)));
  InvalidateWindowClient(own);
}

std::int32_t NewCompanyAssistant::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, ControllerWindowIndex());
  for (std::int32_t popup : kPopups) {
    if (id < popup || id > popup + 2) continue;
    RunPopup(popup);
    return 1;
  }
  return LayoutAssistant::OnFieldHit(fieldIndex);
}

// A pop-up with the keyboard drops its list as a click would.
std::int32_t NewCompanyAssistant::OnKey(KeyEvent key) {
  const std::int32_t popup = PopupOpenedByKey(ControllerWindowIndex(), {std::begin(kPopups), std::end(kPopups)}, key);
  if (popup == 0) return LayoutAssistant::OnKey(key);
  RunPopup(popup);
  return 1;
}

// A step's line: its bullet and name; grey while pending, bold while
// current, in the highlight colour under the mouse.
void DrawStep(gdi::HDC dc, const win::RECT& zone, int state, bool hover, int step) {
  const int style = hover ? kHoverBullet : state == 1 ? kCurrentBullet : state == 2 ? kVisitedBullet : kPendingBullet;
  const gdi::COLORREF line = style == kHoverBullet     ? win::GetSysColor(win::COLOR_HIGHLIGHT)
                             : style == kCurrentBullet ? win::GetSysColor(win::COLOR_WINDOWTEXT)
                                                       : win::GetSysColor(win::COLOR_GRAYTEXT);
  gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, line);
  gdi::HBRUSH brush = style == kPendingBullet ? nullptr : gdi::CreateSolidBrush(line);
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
  gdi::HGDIOBJ oldBrush =
      gdi::SelectObject(dc, brush != nullptr ? static_cast<gdi::HGDIOBJ>(brush) : gdi::GetStockObject(gdi::NULL_BRUSH));
  const int top = zone.top + (zone.bottom - zone.top - kBulletSize) / 2;
  gdi::Ellipse(dc, zone.left, top, zone.left + kBulletSize, top + kBulletSize);
  gdi::SelectObject(dc, oldBrush);
  gdi::SelectObject(dc, oldPen);
  if (brush != nullptr) gdi::DeleteObject(brush);
  gdi::DeleteObject(pen);
  gdi::LOGFONT logFont{};
  logFont.lfHeight = kStepFontHeight;
  logFont.lfWeight = state == 1 ? gdi::FW_BOLD : gdi::FW_NORMAL;
  std::strncpy(logFont.lfFaceName, LabelFontName(), sizeof logFont.lfFaceName - 1);
  gdi::HFONT font = gdi::CreateFontIndirect(&logFont);
  gdi::HGDIOBJ oldFont = gdi::SelectObject(dc, font);
  const int colour = hover ? win::COLOR_HIGHLIGHT : state == 0 ? win::COLOR_GRAYTEXT : win::COLOR_WINDOWTEXT;
  gdi::SetTextColor(dc, win::GetSysColor(colour));
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  win::RECT text{zone.left + kBulletSize + 8, zone.top, zone.right, zone.bottom};
  const std::string name = Text(kTexts, kStepName + step);
  gdi::DrawText(dc, name.c_str(), -1, &text, gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX);
  gdi::SelectObject(dc, oldFont);
  gdi::DeleteObject(font);
}

// The background picture in the panel left of the pages, and the steps
// over it.
void NewCompanyAssistant::DrawSteps() {
  const std::int32_t own = ControllerWindowIndex();
  win::RECT client{};
  win::GetClientRect(AppWindows[own].hwnd, &client);
  const win::RECT area = GetFieldRectById(kPanel, own);
  const gdi::RECT panel{0, 0, area.right - 1, client.bottom - 1};
  DrawPictureInRect(0, kBackgroundPicture, &panel, 1, true);
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  const std::int32_t hovered = AppWindows[own].hoverField;
  for (int step = 0; step < kSteps; ++step) {
    const std::int32_t zone = kFirstStepZone + 2 * step;
    DrawStep(dc, GetFieldRectById(zone, own), stepStates_[step], zone == hovered, step);
  }
  if (release) ReleasePortDC(dc);
}

std::int32_t NewCompanyAssistant::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  DrawSteps();
  std::vector<std::int32_t> texts = {kHeading, kPageText, kProgressText};
  std::vector<std::int32_t> boxed;
  for (std::size_t k = 0; k < std::size(kLabelItems); ++k) texts.push_back(kFirstLabel + static_cast<std::int32_t>(k));
  for (std::int32_t field : kConfirmationTexts) texts.push_back(field);
  for (const auto& typed : kTypedFields) {
    texts.push_back(typed.field);
    boxed.push_back(typed.field);
  }
  PaintLayoutTexts(*this, own, texts, boxed, {std::begin(kPopups), std::end(kPopups)});
  if (page_ == 5) LoadList(-1);
  return 1;
}

bool IsIn(char c, const std::string& set) { return c != '\0' && set.find(c) != std::string::npos; }

}  // namespace

void SetNewCompanyFinishProc(NewCompanyFinishProc proc) { finishProc = proc; }

win::HWND NewCompanyAssistantHandle() {
  const std::int32_t open = OwnWindow();
  return open >= 0 ? AppWindows[open].hwnd : nullptr;
}

int NewCompanyAssistantPage() {
  NewCompanyAssistant* assistant = OwnWindow() >= 0 ? Controller() : nullptr;
  return assistant != nullptr ? assistant->Page() : 0;
}

std::string NewCompanyAssistantText(int field) {
  NewCompanyAssistant* assistant = OwnWindow() >= 0 ? Controller() : nullptr;
  return assistant != nullptr ? assistant->Typed(field) : std::string();
}

int NewCompanyAssistantHoverStep() {
  const std::int32_t open = OwnWindow();
  if (open < 0) return -1;
  const std::int32_t hovered = AppWindows[open].hoverField;
  if (hovered < kFirstStepZone || hovered >= kFirstStepZone + 2 * kSteps) return -1;
  return (hovered - kFirstStepZone) / 2;
}

std::string CompanyFilesFolder() { return sys::UserDataFolderNativePath(); }

std::string DefaultFileName(const std::string& companyName) {
  const std::string extension = Text(kTexts, kExtensionItem);
  const std::string first = Text(kTexts, kFirstCharsItem), later = Text(kTexts, kLaterCharsItem);
  const std::size_t allowed = kLongestFileName - extension.size();
  const char replacement = later.empty() ? '_' : later[0];
  std::string name;
  for (char c : companyName) {
    if (name.size() >= allowed) break;
    if (name.empty()) {
      if (IsIn(c, first)) name += c;
      continue;
    }
    if (IsIn(c, later)) {
      name += c;
    } else if (name.back() != replacement) {
      name += replacement;
    }
  }
  const auto last = name.find_last_not_of(' ');
  name = last == std::string::npos ? "" : name.substr(0, last + 1);
  if (name.empty()) name = Text(kTexts, kFallbackNameItem);
  return name.substr(0, allowed) + extension;
}

bool IsAllowedCompanyFileName(const std::string& name) {
  const std::string first = Text(kTexts, kFirstCharsItem), later = Text(kTexts, kLaterCharsItem);
  if (name.empty() || name.size() > kLongestFileName + 224 || !IsIn(name[0], first)) return false;
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (!IsIn(name[i], later)) return false;
  }
  return true;
}

void OpenNewCompanyAssistant(std::int32_t) {
  if (OwnWindow() >= 0) {
    OpenWindowOfKind(kNewCompanyAssistantKind);
    return;
  }
  OpenWithController(kNewCompanyAssistantKind, new NewCompanyAssistant());
}

void CloseNewCompanyAssistant() {
  const std::int32_t open = OwnWindow();
  if (open < 0) return;
  DisposeAppWindow(open);
  // The keyboard goes back to the frame (and through it to the menu bar).
  if (FrameWindow != nullptr && win::IsWindow(FrameWindow)) {
    win::SetActiveWindow(FrameWindow);
    win::SetFocus(FrameWindow);
  }
}
