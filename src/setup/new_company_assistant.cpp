// The new company file assistant; see new_company_assistant.h.
//
// Design notes
//  Pages 0..8 share one window: every control belongs to one page (or to
//  all) and is shown only there. Pages map to the six steps of the step
//  list: 0, 1, 2 to steps 0, 1, 2; 3 to 2; 4 and 5 to 3; 6 and 7 to 4; 8 to
//  5. Leaving a page stores its controls into NewCompany after checking
//  them; a page that does not pass keeps the focus in the failing control.
//  Next from page 4 with a short accounts list, and from page 5, goes to
//  page 6; Back from page 4 goes to 2, and from 6 with a short list to 4.
//  Showing page 7 runs the creation at once; it ends on page 8, or back on
//  page 6 after a failure.
#include "setup/new_company_assistant.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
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
#include "core/toolbox_windows.h"
#include "data/disk_space.h"
#include "data/file_spec.h"
#include "gfx/gdi.h"
#include "setup/company_creation.h"
#include "setup/new_company_settings.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/message_queue.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "windows/event_queues.h"
#include "windows/progress_window.h"

namespace {

constexpr const char* kAssistantClass = "ZORVNewCompanyClass";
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
constexpr std::int16_t kChoiceCaption = 35;  // + choice - 1
constexpr std::int16_t kStepName = 53;       // + step
constexpr std::int16_t kYearRangeItem = 65, kNoFileNameItem = 66, kLaterCharsItem = 68, kExtensionItem = 69;
constexpr std::int16_t kFallbackNameItem = 70, kFirstCharsItem = 71, kPeriodStartItem = 73, kPeriodCountItem = 74;
constexpr std::int16_t kConversionItem = 75, kBangItem = 81, kBadNameItem = 82, kNoSpaceItem = 83;
constexpr std::int16_t kReplaceItem = 87, kNoNameItem = 88, kCancelItem = 89, kNoFolderItem = 90;
constexpr std::int16_t kProgressItem = 91, kFailedItem = 92;
// Items of list 2243: the heading and text of each page, then labels.
constexpr std::int16_t kPageTexts[kAssistantPages][2] = {{1, 2},   {3, 4},   {11, 12}, {17, 18}, {19, 20},
                                                           {21, 22}, {26, 27}, {30, 31}, {32, 33}};
constexpr std::int16_t kBackLabel = 34, kNextLabel = 35, kCancelLabel = 36, kFinishLabel = 37, kTitleLabel = 38;
constexpr int kHeading = 200, kPageText = 201, kProgressText = 1037, kProgressBarArea = 1038;
constexpr std::int32_t kProgressSteps = 1000;
constexpr int kStepOfPage[kAssistantPages] = {0, 1, 2, 2, 3, 3, 4, 4, 5};
// Window geometry (pixels).
constexpr int kWidth = 640, kHeight = 470, kLeft = 190, kRight = 620, kLabelWidth = 170;
// The step list, drawn over the background picture in the panel left of
// the pages; each step's line is its mouse-over zone.
constexpr std::int32_t kBackgroundPicture = 398;
constexpr int kPanelWidth = 180, kStepLeft = 16, kStepTop = 20, kStepPitch = 30, kStepWidth = 160, kStepHeight = 20;
constexpr int kBulletSize = 10, kStepFontHeight = -11;
// Bullet styles: the step under the mouse, pending, current, visited.
constexpr int kHoverBullet = 1, kPendingBullet = 2, kCurrentBullet = 3, kVisitedBullet = 4;

struct PageControl {
  win::HWND hwnd;
  int page;  // -1 on every page
};

win::HWND assistant = nullptr;
int currentPage = 0;
int stepStates[kSteps] = {};
int hoverStep = -1;
std::vector<PageControl> controls;
NewCompanyFinishProc finishProc = nullptr;
std::string createdPath;

std::string Text(std::int16_t list, std::int32_t item) { return GetIndString(list, item).c_str(); }

win::HWND Control(int id) { return win::GetDlgItem(assistant, id); }

std::string ControlText(int id) {
  char text[512] = {};
  win::GetWindowText(Control(id), text, sizeof text);
  std::string value = text;
  const auto first = value.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

win::HWND Add(int page, const char* cls, const std::string& text, win::DWORD style, int x, int y, int w, int h,
              int id) {
  win::HWND hwnd = win::CreateWindow(cls, text.c_str(), win::WS_CHILD | style, x, y, w, h, assistant,
                                     reinterpret_cast<win::HMENU>(static_cast<win::UINT_PTR>(id)), nullptr, nullptr);
  // Each control goes below the ones before it, so that Tab follows the
  // order in which the controls are made.
  win::SetWindowPos(hwnd, win::HWND_BOTTOM, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
  controls.push_back({hwnd, page});
  return hwnd;
}

void AddLabelled(int page, int y, std::int16_t label, const char* cls, win::DWORD style, int height, int id,
                 int limit) {
  Add(page, "static", Text(kLabels, label), 0, kLeft, y + 3, kLabelWidth, 18, 0);
  win::HWND field = Add(page, cls, "", style | win::WS_TABSTOP, kLeft + kLabelWidth, y, kRight - kLeft - kLabelWidth,
                        height, id);
  if (limit > 0) win::SendMessage(field, win::EM_LIMITTEXT, limit, 0);
}

void FillList(int id, std::int16_t list, int count, bool combo) {
  for (int item = 1; item <= count; ++item) {
    win::SendMessage(Control(id), combo ? win::CB_ADDSTRING : win::LB_ADDSTRING, 0,
                     reinterpret_cast<win::LPARAM>(Text(list, item).c_str()));
  }
}

int Selection(int id, bool combo) {
  return static_cast<int>(win::SendMessage(Control(id), combo ? win::CB_GETCURSEL : win::LB_GETCURSEL, 0, 0));
}

void Select(int id, int index, bool combo) {
  win::SendMessage(Control(id), combo ? win::CB_SETCURSEL : win::LB_SETCURSEL, index, 0);
}

int CountItems(std::int16_t list) {
  void* block = GetResource(MakeResType("STR#"), list);
  if (block == nullptr) return 0;
  std::int16_t count = 0;
  if (GetHandleSize(block) >= 2) std::memcpy(&count, block, 2);
  ReleaseResource(block);
  return count;
}

void BuildControls() {
  const win::DWORD edit = win::WS_BORDER | win::ES_AUTOHSCROLL;
  const win::DWORD combo = win::CBS_DROPDOWNLIST | win::WS_VSCROLL;
  const win::DWORD list = win::WS_BORDER | win::WS_VSCROLL | win::LBS_NOTIFY | win::LBS_NOINTEGRALHEIGHT;
  Add(-1, "static", "", 0, kLeft, 16, kRight - kLeft, 22, kHeading);
  Add(-1, "static", "", 0, kLeft, 44, kRight - kLeft, 70, kPageText);
  AddLabelled(1, 120, 5, "edit", edit, 22, kAssistantCompanyName, 40);
  AddLabelled(1, 150, 6, "edit", win::WS_BORDER | win::ES_MULTILINE | win::ES_WANTRETURN | win::ES_AUTOVSCROLL, 66,
              kAssistantFieldBase + 4, 255);
  AddLabelled(1, 224, 7, "edit", edit, 22, kAssistantFieldBase + 5, 20);
  AddLabelled(1, 254, 8, "edit", edit, 22, kAssistantFieldBase + 6, 20);
  AddLabelled(1, 284, 9, "edit", edit, 22, kAssistantFieldBase + 3, 19);
  AddLabelled(1, 314, 10, "edit", edit, 22, kAssistantFieldBase + 7, 255);
  AddLabelled(2, 120, 13, "edit", edit, 22, kAssistantFiscalYear, 4);
  AddLabelled(2, 154, 14, "combobox", combo, 200, kAssistantLastMonth, 0);
  AddLabelled(2, 188, 15, "combobox", combo, 200, kAssistantConversionMonth, 0);
  AddLabelled(2, 222, 16, "combobox", combo, 80, kAssistantFieldBase + 11, 0);
  for (int k = 0; k < 3; ++k) {
    Add(3, "static", "", 0, kLeft, 120 + 34 * k, kRight - kLeft, 30, kAssistantFieldBase + 12 + k);
  }
  for (int k = 0; k < 3; ++k) {
    Add(4, "button", Text(kTexts, kChoiceCaption + k),
        win::BS_AUTORADIOBUTTON | win::WS_TABSTOP | (k == 0 ? win::WS_GROUP : 0), kLeft, 124 + 32 * k,
        kRight - kLeft, 22, kAssistantChoiceBase + 1 + k);
  }
  AddLabelled(5, 120, 23, "combobox", combo, 220, kAssistantIndustry, 0);
  AddLabelled(5, 154, 24, "listbox", list, 96, kAssistantBusinessType, 0);
  AddLabelled(5, 258, 25, "listbox", list, 120, kAssistantPreview, 0);
  AddLabelled(6, 120, 28, "edit", edit, 22, kAssistantFilePath, 259);
  Add(6, "button", Text(kLabels, 29), win::WS_TABSTOP, kRight - 100, 152, 100, 26, kAssistantBrowse);
  Add(7, "static", "", 0, kLeft, 130, kRight - kLeft, 22, kProgressText);
  Add(7, "static", "", 0, kLeft - 36, 160, kRight - kLeft + 36, 100, kProgressBarArea);
  const int y = kHeight - 78;
  Add(-1, "button", Text(kLabels, kBackLabel), win::WS_TABSTOP, kRight - 330, y, 100, 28, kAssistantBack);
  Add(-1, "button", Text(kLabels, kNextLabel), win::WS_TABSTOP, kRight - 220, y, 100, 28, kAssistantNext);
  Add(8, "button", Text(kLabels, kFinishLabel), win::WS_TABSTOP, kRight - 220, y, 100, 28, kAssistantFinish);
  Add(-1, "button", Text(kLabels, kCancelLabel), win::WS_TABSTOP, kRight - 100, y, 100, 28, kAssistantCancel);
  FillList(kAssistantLastMonth, kMonthNames, 12, true);
  FillList(kAssistantConversionMonth, kMonthNames, 12, true);
  FillList(kAssistantFieldBase + 11, kPeriodNames, 2, true);
  FillList(kAssistantIndustry, kIndustryNames, CountItems(kIndustryNames) - 1, true);
  // The industry list starts at item 2 of its string list: drop item 1's row.
  win::SendMessage(Control(kAssistantIndustry), win::CB_RESETCONTENT, 0, 0);
  for (int item = 2; item <= CountItems(kIndustryNames); ++item) {
    win::SendMessage(Control(kAssistantIndustry), win::CB_ADDSTRING, 0,
                     reinterpret_cast<win::LPARAM>(Text(kIndustryNames, item).c_str()));
  }
}

void FillBusinessTypes() {
  win::HWND types = Control(kAssistantBusinessType);
  win::SendMessage(types, win::LB_RESETCONTENT, 0, 0);
  const std::int16_t list = static_cast<std::int16_t>(kBusinessTypeLists + NewCompany.industryGroup);
  for (int type = 1; !GetIndString(list, 3 * type).IsEmpty(); ++type) {
    win::SendMessage(types, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(Text(list, 3 * type - 2).c_str()));
  }
  Select(kAssistantBusinessType, NewCompany.businessType - 1, false);
}

// The preview of the chosen template: one row per account, indented by
// level, headers in capitals.
void FillPreview() {
  win::HWND preview = Control(kAssistantPreview);
  win::SendMessage(preview, win::LB_RESETCONTENT, 0, 0);
  const std::int16_t chart = NewCompanyChartTemplate(NewCompany);
  auto* block = static_cast<const std::uint8_t*>(GetResource(MakeResType("CAct"), chart));
  if (block == nullptr) return;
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
    std::string name(reinterpret_cast<const char*>(entry + 4), strnlen(reinterpret_cast<const char*>(entry + 4), 32));
    if ((flags & 1u) != 0) {
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::string row(static_cast<std::size_t>(4 * (level - 1)), ' ');
    row += number != 0 ? std::to_string(number) + "  " + name : name;
    win::SendMessage(preview, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(row.c_str()));
  }
  ReleaseResource(const_cast<std::uint8_t*>(block));
}

std::string MonthName(int month) { return Text(kMonthNames, (month + 11) % 12 + 1); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

void FillConfirmation() {
  const NewCompanySettings& s = NewCompany;
  const int firstMonth = s.lastFiscalMonth % 12 + 1;
  const int firstYear = s.lastFiscalMonth == 12 ? s.fiscalYear : s.fiscalYear - 1;
  const std::string end = MonthName(s.lastFiscalMonth) + " " + std::to_string(DaysInMonth(s.fiscalYear, s.lastFiscalMonth)) + ",";
  win::SetWindowText(Control(kAssistantFieldBase + 12),
                     NewListStringParams2(kTexts, kPeriodStartItem, MonthName(firstMonth).c_str(),
                                          std::to_string(firstYear).c_str(), end.c_str(),
                                          std::to_string(s.fiscalYear).c_str())
                         .c_str());
  win::SetWindowText(Control(kAssistantFieldBase + 13),
                     NewListStringParams2(kTexts, kPeriodCountItem, Text(kTexts, s.periodCount + 67).c_str(), "", "", "")
                         .c_str());
  const int conversionYear = s.conversionMonth > s.lastFiscalMonth ? s.fiscalYear - 1 : s.fiscalYear;
  win::SetWindowText(Control(kAssistantFieldBase + 14),
                     NewListStringParams2(kTexts, kConversionItem, MonthName(s.conversionMonth).c_str(),
                                          std::to_string(conversionYear).c_str(), "", "")
                         .c_str());
}

win::RECT StepZone(int step) {
  const int top = kStepTop + kStepPitch * step;
  return {kStepLeft, top, kStepLeft + kStepWidth, top + kStepHeight};
}

int StepAt(int x, int y) {
  for (int step = 0; step < kSteps; ++step) {
    const win::RECT zone = StepZone(step);
    if (x >= zone.left && x < zone.right && y >= zone.top && y < zone.bottom) return step;
  }
  return -1;
}

void ShowStepList() {
  const win::RECT panel{0, 0, kPanelWidth, kStepTop + kStepPitch * kSteps};
  win::InvalidateRect(assistant, &panel, 1);
}

void DrawBackground(gdi::HDC dc) {
  win::RECT client{};
  win::GetClientRect(assistant, &client);
  PortKey saved = nullptr;
  GetPort(&saved);
  SetPort(dc);
  const gdi::RECT inclusive{0, 0, kPanelWidth - 1, client.bottom - 1};
  DrawPictureInRect(0, kBackgroundPicture, &inclusive, 1, true);
  SetPort(saved);
  DisposePortRecord(dc);
}

void DrawBullet(gdi::HDC dc, const win::RECT& zone, int style) {
  const gdi::COLORREF highlight = win::GetSysColor(win::COLOR_HIGHLIGHT);
  const gdi::COLORREF ink = win::GetSysColor(win::COLOR_WINDOWTEXT);
  const gdi::COLORREF grey = win::GetSysColor(win::COLOR_GRAYTEXT);
  const gdi::COLORREF line = style == kHoverBullet ? highlight : style == kCurrentBullet ? ink : grey;
  gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, line);
  gdi::HBRUSH brush = style == kPendingBullet ? nullptr : gdi::CreateSolidBrush(line);
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
  gdi::HGDIOBJ oldBrush =
      gdi::SelectObject(dc, brush != nullptr ? static_cast<gdi::HGDIOBJ>(brush) : gdi::GetStockObject(gdi::NULL_BRUSH));
  const int top = zone.top + (kStepHeight - kBulletSize) / 2;
  gdi::Ellipse(dc, zone.left, top, zone.left + kBulletSize, top + kBulletSize);
  gdi::SelectObject(dc, oldBrush);
  gdi::SelectObject(dc, oldPen);
  if (brush != nullptr) gdi::DeleteObject(brush);
  gdi::DeleteObject(pen);
}

// A step's line: its bullet and name; grey while pending, bold while
// current, in the highlight colour under the mouse.
void DrawStep(gdi::HDC dc, int step, bool hover) {
  const int state = stepStates[step];
  const win::RECT zone = StepZone(step);
  const int bullet = hover ? kHoverBullet : state == 1 ? kCurrentBullet : state == 2 ? kVisitedBullet : kPendingBullet;
  DrawBullet(dc, zone, bullet);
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

void Paint() {
  win::PAINTSTRUCT paint{};
  gdi::HDC dc = win::BeginPaint(assistant, &paint);
  if (dc == nullptr) return;
  DrawBackground(dc);
  for (int step = 0; step < kSteps; ++step) DrawStep(dc, step, step == hoverStep);
  win::EndPaint(assistant, &paint);
}

void MouseMoved(win::LPARAM where) {
  const int zone = StepAt(static_cast<std::int16_t>(win::LOWORD(where)), static_cast<std::int16_t>(win::HIWORD(where)));
  if (zone == hoverStep) return;
  const int previous = hoverStep;
  hoverStep = zone;
  // The window holds the mouse while a step is marked, so that leaving it
  // by its edge still clears the mark.
  if (zone >= 0 && win::GetCapture() != assistant) win::SetCapture(assistant);
  if (zone < 0 && win::GetCapture() == assistant) win::ReleaseCapture();
  NewCompanyAssistant_Hover(previous);
}

void SetStep(int page) {
  const int step = kStepOfPage[page];
  for (int& state : stepStates) {
    if (state == 1) state = 2;
  }
  stepStates[step] = 1;
  ShowStepList();
}

void SetDefaultButton(int id) {
  for (int button : {kAssistantNext, kAssistantFinish}) {
    win::SendMessage(Control(button), win::BM_SETSTYLE, button == id ? win::BS_DEFPUSHBUTTON : win::BS_PUSHBUTTON,
                     1);
  }
}

void RunCreation();

void ShowPage(int page) {
  currentPage = page;
  SetStep(page);
  for (const PageControl& c : controls) {
    win::ShowWindow(c.hwnd, c.page == -1 || c.page == page ? win::SW_SHOW : win::SW_HIDE);
  }
  win::SetWindowText(Control(kHeading), Text(kLabels, kPageTexts[page][0]).c_str());
  win::SetWindowText(Control(kPageText), Text(kLabels, kPageTexts[page][1]).c_str());
  win::EnableWindow(Control(kAssistantNext), page <= 6);
  win::EnableWindow(Control(kAssistantBack), page >= 1 && page <= 6);
  win::EnableWindow(Control(kAssistantCancel), page != 7);
  win::ShowWindow(Control(kAssistantNext), page == 8 ? win::SW_HIDE : win::SW_SHOW);
  SetDefaultButton(page == 8 ? kAssistantFinish : kAssistantNext);
  if (page == 3) FillConfirmation();
  if (page == 5) FillPreview();
  const int first[kAssistantPages] = {kAssistantNext, kAssistantCompanyName, kAssistantFiscalYear, kAssistantNext,
                                      kAssistantChoiceBase + NewCompany.accountsListChoice, kAssistantIndustry, kAssistantFilePath,
                                      kAssistantCancel, kAssistantFinish};
  win::SetFocus(Control(first[page]));
  win::InvalidateRect(assistant, nullptr, 1);
  win::UpdateWindow(assistant);
  if (page == 7) RunCreation();
}

void Refuse(std::int16_t item, int focus) {
  AlertFromStringList(kTexts, item);
  ProgramFailureFlag = 1;
  win::SetFocus(Control(focus));
}

// Fiscal year as typed: empty is this year, two digits take this century.
bool ReadFiscalYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int thisYear = local.tm_year + 1900;
  const std::string text = ControlText(kAssistantFiscalYear);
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
  win::SetWindowText(Control(kAssistantFiscalYear), std::to_string(year).c_str());
  return true;
}

bool FolderExists(const std::string& path) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return !folder.empty() && std::filesystem::is_directory(folder, error);
}

bool CheckFilePage() {
  std::string path = ControlText(kAssistantFilePath);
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
    ProgramFailureFlag = 1;
    return false;
  }
  std::error_code error;
  if (std::filesystem::exists(path, error) && !AskQuestionFromList(kTexts, kReplaceItem, 0, 1)) {
    win::SetFocus(Control(kAssistantFilePath));
    return false;
  }
  createdPath = path;
  win::SetWindowText(Control(kAssistantFilePath), path.c_str());
  return true;
}

// Checks the page's controls and stores them in NewCompany.
bool LeavePage(int page) {
  ProgramFailureFlag = 0;
  switch (page) {
    case 1:
      NewCompany.companyName = ControlText(kAssistantCompanyName);
      NewCompany.companyText1 = ControlText(kAssistantFieldBase + 4);
      NewCompany.companyText2 = ControlText(kAssistantFieldBase + 5);
      NewCompany.companyText3 = ControlText(kAssistantFieldBase + 3);
      NewCompany.companyText18 = ControlText(kAssistantFieldBase + 6);
      NewCompany.companyText19 = ControlText(kAssistantFieldBase + 7);
      if (NewCompany.companyName.empty()) {
        Refuse(kNoNameItem, kAssistantCompanyName);
        return false;
      }
      return true;
    case 2:
      NewCompany.lastFiscalMonth = static_cast<std::int16_t>(Selection(kAssistantLastMonth, true) + 1);
      NewCompany.conversionMonth = static_cast<std::int16_t>(Selection(kAssistantConversionMonth, true) + 1);
      NewCompany.periodCount = static_cast<std::int16_t>(Selection(kAssistantFieldBase + 11, true) + 12);
      return ReadFiscalYear();
    case 4:
      for (int k = 1; k <= 3; ++k) {
        if (win::SendMessage(Control(kAssistantChoiceBase + k), win::BM_GETCHECK, 0, 0) != 0) {
          NewCompany.accountsListChoice = static_cast<std::int16_t>(k);
        }
      }
      return true;
    default: return true;
  }
}

void GoNext() {
  if (!LeavePage(currentPage)) return;
  if (currentPage == 6 && !CheckFilePage()) return;
  int next = currentPage + 1;
  if ((currentPage == 4 && NewCompany.accountsListChoice != 1) || currentPage == 5) next = 6;
  if (next == 6 && ControlText(kAssistantFilePath).empty()) {
    win::SetWindowText(Control(kAssistantFilePath),
                       (CompanyFilesFolder() + "/" + DefaultFileName(NewCompany.companyName)).c_str());
  }
  ShowPage(next);
}

void GoBack() {
  if (!LeavePage(currentPage)) return;
  int previous = currentPage - 1;
  if (currentPage == 4) previous = 2;
  if (currentPage == 6 && NewCompany.accountsListChoice != 1) previous = 4;
  ShowPage(previous);
}

void CreationProgress(int step, float percent) {
  if (assistant == nullptr) return;
  const std::string text =
      NewListStringParams2(kTexts, kProgressItem, std::to_string(static_cast<int>(percent)).c_str(), "", "", "").c_str();
  win::SetWindowText(Control(kProgressText), text.c_str());
  if (step % 8 == 0) win::UpdateWindow(assistant);
  SetProgressPosition(static_cast<std::int32_t>(percent * kProgressSteps / 100), kProgressSteps);
}

// The page shows the percentage as text and, below it, the program's
// progress bar drawn in an area of the page.
void RunCreation() {
  OpenProgressWindow(Control(kProgressBarArea));
  SetProgressMessage("", true);
  SetCreationProgressProc(CreationProgress);
  const bool made = CreateCompanyFile(createdPath);
  SetCreationProgressProc(nullptr);
  CloseProgressWindow();
  ProgramFailureFlag = 0;
  if (made) {
    ShowPage(8);
    return;
  }
  AlertFromStringList(kTexts, kFailedItem);
  ProgramFailureFlag = 0;
  ShowPage(6);
}

void Finish() {
  const std::string path = createdPath;
  CloseNewCompanyAssistant();
  if (finishProc != nullptr) finishProc(path, Text(kFirstUserList, kFirstUserItem));
}

void Cancel() {
  if (currentPage == 7) return;
  if (currentPage < 8 && !AskQuestionFromList(kTexts, kCancelItem, 0, 1)) return;
  CloseNewCompanyAssistant();
  PostAppEvent(kOpenKindQueue, kWelcomeKind);
}

void ChooseFile() {
  FileSpec chosen;
  chosen.SetPath(ControlText(kAssistantFilePath).c_str());
  const std::string proposed = std::filesystem::path(ControlText(kAssistantFilePath)).filename().string();
  ProgramFailureFlag = 0;
  ShowSaveFileDialog(kSaveTitle, &chosen, proposed.empty() ? DefaultFileName(NewCompany.companyName).c_str()
                                                         : proposed.c_str(),
                     kCompanyFileFilter, 0);
  if (ProgramFailureFlag == 0) win::SetWindowText(Control(kAssistantFilePath), chosen.GetPathText());
  ProgramFailureFlag = 0;
  win::SetFocus(Control(kAssistantFilePath));
}

void Command(int id, int code) {
  if (id == win::IDOK) id = currentPage == 8 ? kAssistantFinish : kAssistantNext;
  if (id == win::IDCANCEL) id = kAssistantCancel;
  if (id == kAssistantIndustry && code == win::CBN_SELCHANGE) {
    NewCompany.industryGroup = static_cast<std::int16_t>(Selection(kAssistantIndustry, true) + 1);
    NewCompany.businessType = 1;
    FillBusinessTypes();
    FillPreview();
    return;
  }
  if (id == kAssistantBusinessType && code == win::LBN_SELCHANGE) {
    NewCompany.businessType = static_cast<std::int16_t>(Selection(kAssistantBusinessType, false) + 1);
    FillPreview();
    return;
  }
  switch (id) {
    case kAssistantNext:
      if (currentPage <= 6) GoNext();
      break;
    case kAssistantBack:
      if (currentPage >= 1 && currentPage <= 6) GoBack();
      break;
    case kAssistantCancel: Cancel(); break;
    case kAssistantBrowse: ChooseFile(); break;
    case kAssistantFinish:
      if (currentPage == 8) Finish();
      break;
    default: break;
  }
}

win::LRESULT AssistantProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_COMMAND) {
    Command(win::LOWORD(wParam), win::HIWORD(wParam));
    return 0;
  }
  if (message == win::WM_CLOSE) {
    Cancel();
    return 0;
  }
  if (message == win::WM_PAINT && hwnd == assistant) {
    Paint();
    return 0;
  }
  if (message == win::WM_MOUSEMOVE && hwnd == assistant) {
    MouseMoved(lParam);
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

bool IsIn(char c, const std::string& set) { return c != '\0' && set.find(c) != std::string::npos; }

}  // namespace

void SetNewCompanyFinishProc(NewCompanyFinishProc proc) { finishProc = proc; }

win::HWND NewCompanyAssistantHandle() { return assistant; }

int NewCompanyAssistantPage() { return currentPage; }

int NewCompanyAssistantHoverStep() { return hoverStep; }

void NewCompanyAssistant_Hover(int previousStep) {
  if (assistant == nullptr) return;
  for (int step : {previousStep, hoverStep}) {
    if (step < 0 || step >= kSteps) continue;
    const win::RECT zone = StepZone(step);
    win::InvalidateRect(assistant, &zone, 1);
  }
}

std::string CompanyFilesFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string folder = data != nullptr && data[0] == '/' ? std::string(data)
                                                          : std::string(home != nullptr ? home : "") + "/.local/share";
  folder += "/zorv";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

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
  if (assistant != nullptr) {
    win::BringWindowToTop(assistant);
    return;
  }
  win::WNDCLASS cls{0,       AssistantProc, 0, 0, nullptr, nullptr, nullptr, win::GetSysColorBrush(win::COLOR_BTNFACE),
                    nullptr, kAssistantClass};
  win::RegisterClass(&cls);  // fails harmlessly once registered
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  ResetNewCompanySettings(static_cast<std::int16_t>(local.tm_year + 1900), static_cast<std::int16_t>(local.tm_mon + 1));
  createdPath.clear();
  for (int& state : stepStates) state = 0;
  hoverStep = -1;
  controls.clear();
  assistant = win::CreateWindow(kAssistantClass, Text(kLabels, kTitleLabel).c_str(),
                                win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_VISIBLE, 180, 90, kWidth,
                                kHeight, FrameWindow, nullptr, nullptr, nullptr);
  BuildControls();
  win::SetWindowText(Control(kAssistantFiscalYear), std::to_string(NewCompany.fiscalYear).c_str());
  Select(kAssistantLastMonth, NewCompany.lastFiscalMonth - 1, true);
  Select(kAssistantConversionMonth, NewCompany.conversionMonth - 1, true);
  Select(kAssistantFieldBase + 11, 0, true);
  Select(kAssistantIndustry, NewCompany.industryGroup - 1, true);
  win::SendMessage(Control(kAssistantChoiceBase + NewCompany.accountsListChoice), win::BM_SETCHECK, 1, 0);
  FillBusinessTypes();
  win::BringWindowToTop(assistant);
  ShowPage(0);
}

void CloseNewCompanyAssistant() {
  if (assistant == nullptr) return;
  win::HWND closing = assistant;
  assistant = nullptr;
  controls.clear();
  win::DestroyWindow(closing);
  if (FrameWindow != nullptr && win::IsWindow(FrameWindow)) {
    win::SetActiveWindow(FrameWindow);
    win::SetFocus(FrameWindow);
  }
}
