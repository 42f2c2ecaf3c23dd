// The command centre window (kind 0): opening it at the current centre,
// switching centres, laying its fields out on the window, drawing it, and
// turning clicks on its buttons into queued menu commands.
#include "shell/command_centre.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/todo_list_window.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/pictures.h"
#include "core/quit_flag.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "ledger/transaction_search.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/window_kinds.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_groups.h"
#include "reports/list/report_list_window.h"
#include "setup/optimise.h"
#include "setup/verification_pass.h"
#include "shell/help.h"
#include "shell/status_bar.h"
#include "win/controls.h"
#include "win/menus.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/rects.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/focus_navigation.h"
#include "windows/menu_bar.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kKind = 0;
constexpr std::int32_t kTabPictureField = 20;   // + centre
constexpr std::int32_t kTabCaptionField = 30;   // + centre
constexpr std::int32_t kBarArrowField = 110;    // + k
constexpr std::int32_t kBarFrameField = 140;    // + k
constexpr std::int32_t kBarCaptionField = 160;  // + k
constexpr std::int32_t kFirstBarButton = 2;
constexpr std::int32_t kLastBarButton = 5;
constexpr std::int32_t kLastTabControl = 8;
constexpr std::int32_t kButtonControlOffset = 10;
constexpr std::int32_t kLastButtonControl = 29;

constexpr std::int32_t kCaptionList = 1000;  // + centre
constexpr std::int32_t kBarCaptionList = 1050;
constexpr std::int32_t kFocusListBase = 1000;
constexpr std::int32_t kCentreTextList = 20043;
constexpr std::int32_t kTitleList = 998;
constexpr std::int32_t kFontFaceItem = 7;
constexpr std::int32_t kTitleSizeItem = 8;
constexpr std::int32_t kButtonSizeItem = 10;
// The status-bar text item of each centre.
constexpr std::int32_t kStatusItems[kCentreCount] = {1, 6, 2, 3, 12, 4, 11, 5};

constexpr std::int32_t kHelpIconPicture = 9052;
constexpr std::int32_t kAreaPicture = 9050;
constexpr std::int32_t kIconButtonPicture = 9040;
constexpr std::int32_t kTabPictureBase = 9060;  // + 10 x (centre - 1), + 1 current
constexpr std::int32_t kTitleTop = 5;
constexpr std::int32_t kTitleBottom = 31;
constexpr std::int32_t kBelowTitleTop = 32;
constexpr std::int32_t kMinimumMargin = 15;
constexpr std::int32_t kHelpIconSize = 20;
constexpr std::int32_t kIconButtonSize = 32 + 4;
constexpr std::int32_t kButtonMargin = 5;
constexpr std::int32_t kTitleIndent = 44;
constexpr std::int32_t kHelpIconTop = 6;
constexpr std::int32_t kHelpIconMargin = 6;

constexpr std::int32_t kUserCentreField = 701;
constexpr std::uint32_t kCloseWithoutSaving = kWindowPlacementNotKept;

// Colours.
constexpr gdi::COLORREF Rgb(int r, int g, int b) { return static_cast<gdi::COLORREF>(r | (g << 8) | (b << 16)); }
constexpr gdi::COLORREF kBackground = Rgb(247, 247, 247);
constexpr gdi::COLORREF kBand = Rgb(222, 222, 222);
constexpr gdi::COLORREF kDark = Rgb(64, 64, 64);
constexpr gdi::COLORREF kLight = Rgb(255, 255, 255);
constexpr gdi::COLORREF kCaptionNormal = Rgb(0, 64, 64);
constexpr gdi::COLORREF kCaptionCurrent = Rgb(0, 128, 128);
constexpr gdi::COLORREF kCaptionHot = Rgb(0, 192, 192);
constexpr gdi::COLORREF kCaptionDisabled = Rgb(150, 150, 150);

// Menu-command and window-kind numbers the bottom bar reaches.
constexpr std::int32_t kFindTransactionsKind = 57;
constexpr std::int32_t kStartupKindOffset = 522;
constexpr std::int32_t kOnlineKind = 202;
constexpr std::int32_t kOnlineLinkedAccount = 3;
constexpr std::int16_t kOnlineOptions[2] = {958, 959};

// The window last arranged, and the centre it shows.
win::HWND arrangedWindow = nullptr;
std::int32_t shownCentre = 0;

bool ModuleAvailable(std::int32_t centre) {
  if (centre == kPayrollCentre) return PayrollAvailable;
  if (centre == kTimeBillingCentre) return TimeBillingAvailable;
  return true;
}

std::int32_t Window() { return FindWindowSlot(kKind); }

FieldEntry* Field(std::int32_t n, std::int32_t id) {
  const std::int32_t index = FindFieldIndexById(id, n);
  return index < 0 ? nullptr : &AppWindows[n].fields[index];
}

bool IsButtonOf(std::int32_t id, std::int32_t centre) {
  return id >= kCentreButtonBase && id / 100 == centre + 10;
}
std::int32_t ButtonItem(std::int32_t id) { return id % 100; }
std::int32_t ButtonCentre(std::int32_t id) { return id / 100 % 10; }

std::string Caption(std::int32_t list, std::int32_t item) { return GetIndString(list, item).c_str(); }
std::string ButtonCaption(std::int32_t id) { return Caption(kCaptionList + ButtonCentre(id), ButtonItem(id)); }

void QueueMenuCommand(std::int32_t menu, std::int32_t item) { PostAppEvent(kMenuCommandQueue, menu, item); }

win::HWND ChildButton(std::int32_t n, std::int32_t controlId) { return win::GetDlgItem(AppWindows[n].hwnd, controlId); }

void ShowChild(win::HWND child, bool show, const char* caption) {
  if (child == nullptr) return;
  if (caption != nullptr) win::SetWindowText(child, caption);
  win::ShowWindow(child, show ? win::SW_SHOW : win::SW_HIDE);
  win::EnableWindow(child, show ? win::TRUE : win::FALSE);
}

bool IsButtonEnabled(const FieldEntry& field) { return (field.flags & kFieldEnabled) != 0; }

// Shows or hides the centre's flowchart buttons and their child buttons. A
// button whose command the centre's menu does not offer (its window is not
// in the program yet) is shown disabled.
void ShowCentreButtons(std::int32_t n, std::int32_t centre, bool show) {
  AppWindowSlot& slot = AppWindows[n];
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    FieldEntry& field = slot.fields[i];
    if (!IsButtonOf(field.id, centre)) continue;
    field.flags = show ? field.flags & ~kFieldHidden : field.flags | kFieldHidden;
    const bool offered = IsMenuCommandOffered((kCentreMenuBase + centre) * 100 + ButtonItem(field.id));
    field.flags = offered ? field.flags | kFieldEnabled : field.flags & ~kFieldEnabled;
    const std::string caption = ButtonCaption(field.id);
    win::HWND child = ChildButton(n, ButtonItem(field.id) + kButtonControlOffset);
    ShowChild(child, show, show ? caption.c_str() : nullptr);
    if (show && !offered && child != nullptr) win::EnableWindow(child, win::FALSE);
  }
}

// First opening: every child button above the tabs hidden, and the tabs of
// modules whose resource files are not open.
void HideUnusedChildren(std::int32_t n) {
  for (std::int32_t id = kLastTabControl + 1; id <= kLastButtonControl; ++id) ShowChild(ChildButton(n, id), false, nullptr);
  for (std::int32_t centre : {kPayrollCentre, kTimeBillingCentre}) {
    if (ModuleAvailable(centre)) continue;
    ShowChild(ChildButton(n, centre), false, nullptr);
    if (FieldEntry* tab = Field(n, kCentreTabField + centre)) tab->flags |= kFieldHidden;
  }
}

void ShrinkTabCaptions(std::int32_t n) {
  for (std::int32_t centre = 1; centre <= kCentreCount; ++centre) {
    if (FieldEntry* caption = Field(n, kTabCaptionField + centre)) {
      caption->rect.left += 3;
      caption->rect.right -= 3;
      caption->rect.bottom -= 3;
    }
  }
}

void FocusCentre(std::int32_t n, std::int32_t centre) {
  AppWindowSlot& slot = AppWindows[n];
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = n;
  LoadFocusOrderList(kFocusListBase + centre + (centre == kTimeBillingCentre && PayrollAvailable ? 1 : 0));
  if (slot.focusFieldId != kCentreTabField + centre) {
    SetFocusToFieldId(n, kFocusKindControl, centre, kCentreTabField + centre, 1);
  }
  CurrentWindow = saved;
}

void QueueStartupWindows() {
  const std::int32_t id = GetUserSettingsRecord();
  std::uint8_t* record = id == 0 ? nullptr : UseRecord(kRecordTypeSystem, id);
  if (record != nullptr) {
    const std::int16_t kind = GetField<std::int16_t>(record, kStartupKindOffset);
    ReleaseRecord(kRecordTypeSystem, id);
    if (kind > 0 && kind < kWindowKindCount) PostAppEvent(kOpenKindQueue, kind);
  }
  if (GetPreferenceFlag(kOnlineOptions[0]) != 0 && GetPreferenceFlag(kOnlineOptions[1]) != 0) {
    PostAppEvent(kOpenKindForValueQueue, kOnlineKind, GetLinkedAccount(kOnlineLinkedAccount, 0));
  }
}

gdi::HFONT MakeFont(std::int32_t sizeItem, bool bold);

// A flowchart button is as wide as its caption and 5 pixels each side,
// about the centre of its caption; one of 1 or 2 characters is an icon
// button of the icon's size, anchored at its bottom right.
void SizeButtonsToCaptions(std::int32_t n) {
  AppWindowSlot& slot = AppWindows[n];
  gdi::HDC dc = win::GetDC(slot.hwnd);
  gdi::HFONT font = MakeFont(kButtonSizeItem, false);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, font);
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    FieldEntry& field = slot.fields[i];
    if (field.id < kCentreButtonBase) continue;
    const std::string caption = ButtonCaption(field.id);
    win::RECT& r = field.rect;
    if (caption.size() <= 2) {
      r.left = r.right - kIconButtonSize;
      r.top = r.bottom - kIconButtonSize;
      continue;
    }
    gdi::SIZE size{};
    gdi::GetTextExtentPoint32(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    const int centre = (r.left + r.right) / 2;
    r.left = centre - size.cx / 2 - kButtonMargin;
    r.right = centre + (size.cx + 1) / 2 + kButtonMargin;
  }
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(font);
  win::ReleaseDC(slot.hwnd, dc);
}

void ArrangeNewWindow(std::int32_t n) {
  SetCommandCentreTitle(0);
  HideUnusedChildren(n);
  for (std::int32_t centre = 1; centre <= kCentreCount; ++centre) ShowCentreButtons(n, centre, false);
  SizeButtonsToCaptions(n);
  ShrinkTabCaptions(n);
  CommandCentre_Relayout(n, false);
}

gdi::HFONT MakeFont(std::int32_t sizeItem, bool bold) {
  gdi::LOGFONT font{};
  font.lfHeight = -std::max(8, std::atoi(Caption(kCentreTextList, sizeItem).c_str()));
  font.lfWeight = bold ? gdi::FW_BOLD : gdi::FW_NORMAL;
  std::strncpy(font.lfFaceName, Caption(kCentreTextList, kFontFaceItem).c_str(), sizeof font.lfFaceName - 1);
  return gdi::CreateFontIndirect(&font);
}

void Fill(gdi::HDC dc, const win::RECT& rect, gdi::COLORREF colour) {
  gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
  gdi::FillRect(dc, &rect, brush);
  gdi::DeleteObject(brush);
}

void Frame(gdi::HDC dc, const win::RECT& rect, gdi::COLORREF colour) {
  gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
  gdi::FrameRect(dc, &rect, brush);
  gdi::DeleteObject(brush);
}

void HorizontalLine(gdi::HDC dc, int left, int right, int y, gdi::COLORREF colour) {
  Fill(dc, win::RECT{left, y, right, y + 1}, colour);
}

void Text(gdi::HDC dc, const std::string& text, win::RECT rect, gdi::COLORREF colour, gdi::UINT format) {
  gdi::SetTextColor(dc, colour);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  const gdi::UINT line = gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX;
  gdi::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | line);
}

void DrawHeader(gdi::HDC dc, const win::RECT& client) {
  Fill(dc, client, kBackground);
  HorizontalLine(dc, client.left, client.right, kTitleTop - 2, Rgb(123, 123, 123));
  HorizontalLine(dc, client.left, client.right, kTitleTop - 1, Rgb(90, 90, 90));
  Fill(dc, win::RECT{client.left, kTitleTop, client.right, kTitleBottom}, kBand);
  HorizontalLine(dc, client.left, client.right, kTitleBottom, Rgb(239, 239, 239));
  HorizontalLine(dc, client.left, client.right, kTitleBottom + 1, Rgb(239, 239, 239));
}

void DrawPanel(gdi::HDC dc, win::RECT rect) {
  Frame(dc, rect, kDark);
  win::InflateRect(&rect, -1, -1);
  Frame(dc, rect, kLight);
  win::InflateRect(&rect, -1, -1);
  Fill(dc, rect, kBackground);
}

void DrawTitle(gdi::HDC dc, const FieldEntry& field, std::int32_t centre) {
  std::string title = Caption(kCaptionList + centre, 1);
  for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  gdi::HFONT font = MakeFont(kTitleSizeItem, true);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, font);
  win::RECT rect = field.rect;
  rect.left += kTitleIndent;
  Text(dc, title, win::RECT{rect.left + 1, rect.top + 1, rect.right, rect.bottom + 1}, kBackground, 0);
  Text(dc, title, win::RECT{rect.left, rect.top + 1, rect.right, rect.bottom + 1}, kDark, 0);
  Text(dc, title, rect, kCaptionCurrent, 0);
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(font);
}

gdi::COLORREF CaptionColour(bool hot, bool current) {
  if (hot) return kCaptionHot;
  return current ? kCaptionCurrent : kCaptionNormal;
}

void DrawBevel(gdi::HDC dc, win::RECT rect, bool raised) {
  for (int i = 0; i < 3; ++i) {
    HorizontalLine(dc, rect.left, rect.right, rect.top, raised ? kLight : kDark);
    Fill(dc, win::RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, raised ? kLight : kDark);
    HorizontalLine(dc, rect.left, rect.right, rect.bottom - 1, raised ? kDark : kLight);
    Fill(dc, win::RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, raised ? kDark : kLight);
    win::InflateRect(&rect, -1, -1);
  }
}

void DrawTab(gdi::HDC dc, std::int32_t n, std::int32_t centre, bool hot) {
  const FieldEntry* tab = Field(n, kCentreTabField + centre);
  if (tab == nullptr || (tab->flags & kFieldHidden) != 0) return;
  const bool current = centre == GetCurrentCentre();
  Fill(dc, tab->rect, current ? kLight : kBackground);
  if (const FieldEntry* picture = Field(n, kTabPictureField + centre)) {
    DrawPictureCentred(kTabPictureBase + 10 * (centre - 1), current ? 1 : 0, &picture->rect);
  }
  if (current) DrawBevel(dc, tab->rect, true);
  if (const FieldEntry* caption = Field(n, kTabCaptionField + centre)) {
    Text(dc, Caption(kCaptionList + centre, 1), caption->rect, CaptionColour(hot, current), gdi::DT_CENTER);
  }
}

void DrawFlowchartButton(gdi::HDC dc, std::int32_t n, const FieldEntry& field, bool hot, bool focused) {
  const std::string caption = ButtonCaption(field.id);
  const bool enabled = IsButtonEnabled(field);
  hot = hot && enabled;
  if (caption.size() <= 2) {
    DrawPictureCentred(kIconButtonPicture, hot ? 1 : 0, &field.rect);
  } else {
    Fill(dc, field.rect, hot ? kLight : kBackground);
    Frame(dc, field.rect, enabled ? kBand : kCaptionDisabled);
    Text(dc, caption, field.rect, enabled ? CaptionColour(hot, false) : kCaptionDisabled, gdi::DT_CENTER);
  }
  if (focused) {
    win::RECT frame = field.rect;
    win::InflateRect(&frame, 2, 2);
    Frame(dc, frame, kCaptionCurrent);
  }
  (void)n;
}

void DrawBarButton(gdi::HDC dc, std::int32_t n, std::int32_t k, bool hot) {
  const FieldEntry* frame = Field(n, kBarFrameField + k);
  if (frame == nullptr) return;
  Fill(dc, frame->rect, hot ? kLight : kBand);
  Frame(dc, frame->rect, kDark);
  if (const FieldEntry* arrow = Field(n, kBarArrowField + k)) {
    const win::RECT& r = arrow->rect;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const gdi::POINT points[3] = {{cx - 4, cy - 2}, {cx + 5, cy - 2}, {cx, cy + 3}};
    gdi::HBRUSH brush = gdi::CreateSolidBrush(kDark);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, brush);
    gdi::Polygon(dc, points, 3);
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(brush);
    Fill(dc, win::RECT{r.left, r.top + 4, r.left + 1, r.bottom - 4}, kDark);
  }
  if (const FieldEntry* caption = Field(n, kBarCaptionField + k)) {
    Text(dc, Caption(kBarCaptionList, k - 1), caption->rect, CaptionColour(hot, false), gdi::DT_CENTER);
  }
}

void DrawHotState(std::int32_t n, std::int32_t id, bool hot) {
  bool mustRelease = false;
  gdi::HDC dc = GetPortDC(&mustRelease);
  if (dc == nullptr) return;
  gdi::HFONT font = MakeFont(kButtonSizeItem, false);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, font);
  if (id > kCentreTabField && id <= kCentreTabField + kCentreCount) {
    DrawTab(dc, n, id - kCentreTabField, hot);
  } else if (id >= kCentreButtonBase) {
    if (const FieldEntry* field = Field(n, id)) DrawFlowchartButton(dc, n, *field, hot, AppWindows[n].focusFieldId == id);
  } else if (id > kBarFrameField && id <= kBarFrameField + kLastBarButton) {
    DrawBarButton(dc, n, id - kBarFrameField, hot);
  }
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(font);
  if (mustRelease) ReleasePortDC(dc);
}

// The bottom bar's pop-up menus: k = 2 To Do List tabs, 3 Find
// Transactions tabs, 4 analysis windows, 5 report groups (another menu when
// both payroll and time billing are available).
constexpr std::int32_t kBarMenus[kLastBarButton + 1] = {0, 0, 1010, 1020, 1030, 1040};
constexpr std::int32_t kBarMenuWithBothModules = 1041;
constexpr std::int32_t kBarAnchorField = 150;  // + k
constexpr std::int32_t kAnalysisKinds[9] = {48, 49, 129, 25, 50, 52, 53, 114, 51};
constexpr std::int32_t kPayrollAnalysisChoice = 7;
constexpr std::int32_t kInventoryAnalysisKind = 51;

std::int32_t AnalysisKind(std::int32_t choice) {
  if (choice < 0 || choice > 8) return 0;
  if (choice == kPayrollAnalysisChoice && !PayrollAvailable) return kInventoryAnalysisKind;
  return kAnalysisKinds[choice];
}

// The window kind a choice of bar button k opens; 0 where it opens none.
std::int32_t BarChoiceKind(std::int32_t k, std::int32_t choice) {
  switch (k) {
    case 2:
      return kToDoListKind;
    case 3:
      return choice == kFindPayrollCategory && !PayrollAvailable ? 0 : kFindTransactionsKind;
    case 4:
      return AnalysisKind(choice);
    case kLastBarButton:
      return ReportGroupAtTab(choice + 1) >= 0 ? kReportListKind : 0;
    default:
      return 0;
  }
}

// Opens what choice (counted from 0) of bar button k names.
void RunBarChoice(std::int32_t k, std::int32_t choice) {
  switch (k) {
    case 2:
      ToDoList_RequestedTab() = choice;
      PostAppEvent(kOpenKindQueue, kToDoListKind);
      break;
    case 3:
      FindCriteria.requestedType = choice;
      PostAppEvent(kOpenKindForValueQueue, kFindTransactionsKind, 0);
      break;
    case 4:
      PostAppEvent(kOpenKindQueue, AnalysisKind(choice));
      break;
    default:
      OpenReportListAtTab(choice + 1);
      break;
  }
}

// The bottom bar's default for the current centre (a click left of the
// button's arrow).
void RunBarDefault(std::int32_t k) {
  static constexpr std::int32_t kFindTabs[kCentreCount] = {0, 0, 3, 4, 2, 1, 7, 0};
  static constexpr std::int32_t kAnalysisChoices[kCentreCount] = {0, 3, 4, 6, 8, 0, 7, 0};
  const std::int32_t centre = GetCurrentCentre();
  if (k == kLastBarButton) {
    OpenReportListForCentre(centre);
    return;
  }
  RunBarChoice(k, k == 3 ? kFindTabs[centre - 1] : k == 4 ? kAnalysisChoices[centre - 1] : 0);
}

std::int32_t BarMenuResource(std::int32_t k) {
  if (k == 5 && PayrollAvailable && TimeBillingAvailable) return kBarMenuWithBothModules;
  return kBarMenus[k];
}

}  // namespace

win::HMENU BuildBarMenu(std::int32_t k) {
  if (k < kFirstBarButton || k > kLastBarButton) return nullptr;
  win::HMENU menu = BuildPopupMenuFromResource(BarMenuResource(k));
  if (menu == nullptr) return nullptr;
  const int count = win::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const std::int32_t choice = static_cast<std::int32_t>(win::GetMenuItemID(menu, i)) - 1;
    const std::int32_t kind = BarChoiceKind(k, choice);
    if (kind <= 0 || !IsWindowKindBuilt(kind)) {
      win::EnableMenuItem(menu, static_cast<win::UINT>(i), win::MF_BYPOSITION | win::MF_GRAYED);
    }
  }
  return menu;
}

namespace {

// Drops bar button k's menu under its anchor and opens the choice taken.
void TrackBarMenu(std::int32_t n, std::int32_t k) {
  const FieldEntry* anchor = Field(n, kBarAnchorField + k);
  win::HMENU menu = BuildBarMenu(k);
  if (anchor == nullptr || menu == nullptr) {
    if (menu != nullptr) win::DestroyMenu(menu);
    return;
  }
  win::POINT corner{anchor->rect.left, anchor->rect.bottom};
  win::ClientToScreen(AppWindows[n].hwnd, &corner);
  const int chosen = win::TrackPopupMenu(menu, win::TPM_LEFTALIGN | win::TPM_RETURNCMD | win::TPM_NONOTIFY, corner.x,
                                         corner.y, 0, AppWindows[n].hwnd, nullptr);
  win::DestroyMenu(menu);
  if (chosen > 0) RunBarChoice(k, chosen - 1);
}

// Whether the click was on bar button k's arrow (right of its split).
bool ClickOnBarArrow(std::int32_t n, std::int32_t k) {
  const FieldEntry* arrow = Field(n, kBarArrowField + k);
  return arrow != nullptr && LastMousePosition.x >= arrow->rect.left;
}

}  // namespace

std::int32_t GetCurrentCentre() {
  const std::int32_t centre = CompanyReloaded.commandCentre;
  return centre >= 1 && centre <= kCentreCount ? centre : 1;
}

void SetCurrentCentre(std::int32_t centre) {
  if (centre < 1 || centre > kCentreCount || !ModuleAvailable(centre)) return;
  CompanyReloaded.commandCentre = static_cast<std::int16_t>(centre);
}

void ShowCommandCentre(std::int32_t) {
  if (!IsCompanyFileOpen()) return;
  if (OpenWindowOfKind(kKind) != 0 || Window() < 0) {
    QuitFlag = 1;
    return;
  }
  const std::int32_t n = Window();
  const bool isNew = AppWindows[n].hwnd != arrangedWindow;
  const std::int32_t centre = GetCurrentCentre();
  SetStatusText(0, Caption(kCentreTextList, kStatusItems[centre - 1]).c_str(), false);
  AppWindows[n].helpSubContext = centre * 100;
  if (isNew) {
    arrangedWindow = AppWindows[n].hwnd;
    shownCentre = 0;
    ArrangeNewWindow(n);
    // Its close box closes nothing (the window's own procedure refuses), so
    // it shows greyed.
    win::EnableMenuItem(win::GetSystemMenu(arrangedWindow, win::FALSE), static_cast<win::UINT>(win::SC_CLOSE),
                        win::MF_BYCOMMAND | win::MF_GRAYED);
  }
  const std::int32_t previous = shownCentre;
  if (previous != centre) {
    if (previous != 0) ShowCentreButtons(n, previous, false);
    ShowCentreButtons(n, centre, true);
    if (FieldEntry* title = Field(n, kCentreTitleField)) title->value = centre;
    shownCentre = centre;
    FocusCentre(n, centre);
    win::InvalidateRect(AppWindows[n].hwnd, nullptr, win::FALSE);
  }
  if (isNew && ProgramFailureFlag == 0) QueueStartupWindows();
}

void ShowCommandCentreAt(std::int32_t centre) {
  SetCurrentCentre(centre);
  ShowCommandCentre(0);
}

void CentreButtonClick(std::int32_t fieldIndex) {
  const std::int32_t n = Window();
  if (n < 0 || fieldIndex < 0 || fieldIndex >= AppWindows[n].fieldCount) return;
  const std::int32_t id = AppWindows[n].fields[fieldIndex].id;
  if (id == kCentreHelpField) {
    ShowHelpIndex();
  } else if (id >= kCentreButtonBase) {
    if (!IsButtonEnabled(AppWindows[n].fields[fieldIndex])) return;
    SetFocusToFieldId(n, kFocusKindControl, ButtonItem(id) + kButtonControlOffset, id, 1);
    QueueMenuCommand(ButtonCentre(id) + kCentreMenuBase, ButtonItem(id));
  } else if (id > kCentreTabField && id <= kCentreTabField + kCentreCount) {
    const std::int32_t centre = id % 10;
    if (centre != GetCurrentCentre()) QueueMenuCommand(kCentresMenu, centre);
  } else if (id > kBarArrowField + 1 && id <= kBarArrowField + kLastBarButton) {
    TrackBarMenu(n, id % 10);
  } else if (id > kBarFrameField + 1 && id <= kBarFrameField + kLastBarButton) {
    if (ClickOnBarArrow(n, id % 10)) {
      TrackBarMenu(n, id % 10);
    } else {
      RunBarDefault(id % 10);
    }
  }
}

void CentreControlClick(std::int32_t control) {
  const std::int32_t n = Window();
  if (n < 0) return;
  for (std::int32_t id = 1; id <= kLastButtonControl; ++id) {
    win::HWND child = ChildButton(n, id);
    if (child == nullptr || static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(child)) != control) continue;
    if (id > kLastTabControl) {
      const std::int32_t centre = GetCurrentCentre();
      SetFocusToFieldId(n, kFocusKindControl, id, id + 100 * centre + 990, 1);
      QueueMenuCommand(centre + kCentreMenuBase, id - kButtonControlOffset);
    } else {
      QueueMenuCommand(kCentresMenu, id);
    }
    return;
  }
}

void DrawCommandCentre(std::int32_t) {
  const std::int32_t n = Window();
  if (n < 0) return;
  gdi::HDC dc = CurrentPortDC();
  if (dc == nullptr) return;
  const AppWindowSlot& slot = AppWindows[n];
  win::RECT client{};
  win::GetClientRect(slot.hwnd, &client);
  DrawHeader(dc, client);
  if (const FieldEntry* panel = Field(n, kCentrePanelField)) DrawPanel(dc, panel->rect);
  if (const FieldEntry* area = Field(n, kCentrePictureField)) DrawPictureCentred(kAreaPicture, 0, &area->rect);
  if (const FieldEntry* help = Field(n, kCentreHelpField)) DrawPictureCentred(kHelpIconPicture, 0, &help->rect);
  if (const FieldEntry* title = Field(n, kCentreTitleField)) DrawTitle(dc, *title, GetCurrentCentre());
  gdi::HFONT font = MakeFont(kButtonSizeItem, false);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, font);
  for (std::int32_t centre = 1; centre <= kCentreCount; ++centre) {
    DrawTab(dc, n, centre, slot.hoverField == kCentreTabField + centre);
  }
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const FieldEntry& field = slot.fields[i];
    if (field.id < kCentreButtonBase || (field.flags & kFieldHidden) != 0) continue;
    DrawFlowchartButton(dc, n, field, slot.hoverField == field.id, slot.focusFieldId == field.id);
  }
  for (std::int32_t k = kFirstBarButton; k <= kLastBarButton; ++k) DrawBarButton(dc, n, k, slot.hoverField == kBarFrameField + k);
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(font);
}

void SaveCommandCentreState(std::int32_t) {
  const std::int32_t n = Window();
  arrangedWindow = nullptr;
  shownCentre = 0;
  if (n >= 0 && (AppWindows[n].windowFlags & kCloseWithoutSaving) != 0) return;
  const std::int32_t id = GetUserSettingsRecord();
  if (id == 0) return;
  const std::int16_t centre = static_cast<std::int16_t>(GetCurrentCentre());
  std::uint8_t* record = UseRecord(kRecordTypeSystem, id);
  if (record == nullptr) return;
  const bool changed = GetField<std::int16_t>(record, kUserCommandCentreOffset) != centre;
  ReleaseRecord(kRecordTypeSystem, id);
  if (!changed) return;
  if (!LockFileForUpdate(false, true)) {
    ProgramFailureFlag = 0;
    return;
  }
  if ((record = UseRecord(kRecordTypeSystem, id)) != nullptr) {
    PutField<std::int16_t>(record, kUserCommandCentreOffset, centre);
    MarkRecordChanged(kUserCentreField, id);
    ReleaseRecord(kRecordTypeSystem, id);
  } else {
    MarkUpdateForAbort();
  }
  EndUpdate();
}

void SetCommandCentreTitle(std::int32_t) {
  const std::int32_t n = Window();
  if (n < 0) return;
  const std::string suffix = Caption(kTitleList, 1);
  const std::string company = GetCompanyName().c_str();
  const std::string title = company.empty() ? suffix : company + " - " + suffix;
  win::SetWindowText(AppWindows[n].hwnd, title.c_str());
}

void CommandCentre_Relayout(std::int32_t n, bool redraw) {
  if (!IsOpenWindowIndex(n)) return;
  AppWindowSlot& slot = AppWindows[n];
  FieldEntry* panel = Field(n, kCentrePanelField);
  if (panel == nullptr) return;
  win::RECT client{};
  win::GetClientRect(slot.hwnd, &client);
  const std::int32_t offset =
      std::max<std::int32_t>((panel->rect.left + client.right - panel->rect.right - client.left) / 2, kMinimumMargin);
  const std::int32_t shift = offset - panel->rect.left;
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    FieldEntry& field = slot.fields[i];
    if (field.id >= 2 && field.id <= 6) continue;
    if (field.rect.right > 0 && field.rect.bottom > 0) win::OffsetRect(&field.rect, shift, 0);
  }
  if (FieldEntry* help = Field(n, kCentreHelpField)) {
    help->rect = win::RECT{client.right - kHelpIconMargin - kHelpIconSize, kHelpIconTop, client.right - kHelpIconMargin,
                           kHelpIconTop + kHelpIconSize};
  }
  if (FieldEntry* title = Field(n, kCentreTitleField)) title->rect = win::RECT{client.left, kTitleTop, client.right, kTitleBottom};
  if (FieldEntry* below = Field(n, kCentreBelowTitleField)) {
    below->rect = win::RECT{client.left, kBelowTitleTop, client.right, client.bottom};
  }
  if (redraw) win::InvalidateRect(slot.hwnd, nullptr, win::FALSE);
}

std::int32_t CommandCentreMinimumWidth(std::int32_t n) {
  if (!IsOpenWindowIndex(n)) return 0;
  const FieldEntry* panel = Field(n, kCentrePanelField);
  if (panel == nullptr) return 0;
  win::RECT window{}, client{};
  win::GetWindowRect(AppWindows[n].hwnd, &window);
  win::GetClientRect(AppWindows[n].hwnd, &client);
  const std::int32_t frame = (window.right - window.left) - (client.right - client.left);
  return panel->rect.right - panel->rect.left + 2 * kMinimumMargin + frame;
}

std::int32_t CommandCentreHotFieldAt(std::int32_t n, win::POINT point) {
  if (!IsOpenWindowIndex(n)) return -1;
  const AppWindowSlot& slot = AppWindows[n];
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const FieldEntry& field = slot.fields[i];
    const std::int32_t id = field.id;
    const bool tab = id > kCentreTabField && id <= kCentreTabField + kCentreCount;
    const bool bar = id > kBarFrameField + 1 && id <= kBarFrameField + kLastBarButton;
    if (!tab && !bar && id < kCentreButtonBase) continue;
    if ((field.flags & kFieldHidden) != 0 || (id >= kCentreButtonBase && !IsButtonEnabled(field))) continue;
    if (win::PtInRect(&field.rect, point) != 0) return id;
  }
  return -1;
}

void CommandCentre_SetHotField(std::int32_t n, std::int32_t fieldId) {
  if (!IsOpenWindowIndex(n) || AppWindows[n].hoverField == fieldId) return;
  const std::int32_t previous = AppWindows[n].hoverField;
  AppWindows[n].hoverField = fieldId;
  if (previous != -1 && previous != kCentreHelpField) DrawHotState(n, previous, false);
  if (fieldId != -1 && fieldId != kCentreHelpField) DrawHotState(n, fieldId, true);
}

std::int32_t LaunchCentreFunction(std::int32_t function) {
  constexpr std::int32_t kLastFunction = 276;
  constexpr std::int32_t kVerifyFunction = 60;
  constexpr std::int32_t kOptimiseFunction = 61;
  if (function < 1 || function > kLastFunction) return 0;
  if (function == kVerifyFunction || function == kOptimiseFunction) {
    if (function == kVerifyFunction) VerifyCommand();
    if (function == kOptimiseFunction) OptimiseCommand();
    return 1;
  }
  // The functions that open a window of their own kind.
  constexpr struct {
    std::int32_t function;
    std::int32_t kind;
  } kOpeners[] = {{83, 137}, {84, 207}, {229, 180}, {271, 189}, {276, 29}};
  for (const auto& opener : kOpeners) {
    if (opener.function == function) return DispatchKindOpen(opener.kind) == 1 ? 1 : 0;
  }
  return 0;
}

void RegisterCommandCentre() {
  RegisterKindProc(16, kKind, ShowCommandCentre);
  RegisterKindProc(1, kKind, ShowCommandCentreAt);
  RegisterKindProc(4, kKind, CentreControlClick);
  RegisterKindProc(5, kKind, SetCommandCentreTitle);
  RegisterKindProc(6, kKind, CentreButtonClick);
  RegisterKindProc(10, kKind, SaveCommandCentreState);
  RegisterKindProc(14, kKind, [](std::int32_t) { MoveFocusToNextField(); });
}
