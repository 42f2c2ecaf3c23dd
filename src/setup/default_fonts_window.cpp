// The default fonts window and the default-font dialog; see
// default_fonts_window.h.
#include "setup/default_fonts_window.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/font_names.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/system_chunks.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/record_fields.h"
#include "objects/window_kinds.h"
#include "services/printing_manager.h"
#include "setup/setup_windows.h"
#include "sys/profile.h"
#include "win/commdlg.h"
#include "win/controls.h"
#include "win/messagebox.h"
#include "win/focus.h"
#include "win/messages.h"
#include "win/painting.h"

namespace {

// Shows the report, forms and windows fonts in one window and lets the user change the last two
// through the common font dialog. EditDefaultFont drives a change: StartingFont supplies the
// present font, FontDialogHook adapts the dialog while it runs, and the choice goes to
// StoreFormsFont or StoreWindowsFont. The forms font is kept in the user's settings record and
// written inside an update, the windows font in the settings file. Fill then reads all three lines
// back from where they are stored, so the window shows what was saved and not what was picked.
constexpr const char* kDefaultFontsClass = "ZORVDefaultFontsClass";
constexpr const char* kSettingsFile = "ZORVT.INI";
constexpr const char* kSettingsSection = "ZORVT";
constexpr std::int16_t kFontTexts = 2180;
constexpr std::int16_t kReportLabelItem = 2;
constexpr std::int16_t kFormsLabelItem = 4;
constexpr std::int16_t kWindowsLabelItem = 6;
constexpr std::int16_t kDefaultFaceItem = 8;
constexpr std::int16_t kDefaultSizeItem = 9;
constexpr std::int16_t kDialogTitleItem = 10;  // 11 for the windows font
constexpr std::int16_t kAcrossBeforeItem = 13;
constexpr std::int16_t kAcrossAfterItem = 14;
constexpr std::int16_t kFormsButtonItem = 15;
constexpr std::int16_t kWindowsButtonItem = 16;
constexpr std::int16_t kCloseItem = 17;
constexpr std::int16_t kNextStartItem = 18;
// The two offsets are byte positions within the settings record, while the two field numbers below
// are what MarkRecordChanged takes; one cannot stand in for the other.
constexpr int kFormsFontIndexOffset = 682;
constexpr int kFormsFontSizeOffset = 694;
constexpr std::int32_t kFormsFontIndexField = 688;
constexpr std::int32_t kFormsFontSizeField = 691;
constexpr std::size_t kReportStyleBytes = 134;
constexpr int kReportFontIndexOffset = 88;
constexpr int kReportFontSizeOffset = 90;
constexpr std::int16_t kDefaultWindowsSize = 8;
// A private message the hook posts to its own dialog, so that the information line is worked out
// after the dialog has dealt with the current message.
constexpr win::UINT kRefreshInformation = win::WM_USER + 100;
constexpr int kNoticeLine = 206;

win::HWND window = nullptr;

// What the font dialog's hook needs to know.
struct FontDialogState {
  int which;
  std::string title;
};

win::HWND Item(int id) { return win::GetDlgItem(window, id); }

// Copies the bytes because the offset need not be aligned for a 16-bit read. The length is not
// checked here, so callers make sure that at + 2 bytes exist.
std::int16_t Read16(const std::uint8_t* data, int at) {
  std::int16_t value = 0;
  std::memcpy(&value, data + at, 2);
  return value;
}

void Write16(std::uint8_t* data, int at, std::int16_t value) { std::memcpy(data + at, &value, 2); }

std::string SettingsValue(const char* key, const char* fallback) {
  char value[257] = {};
  // The fallback is returned when the key is absent; a longer value is cut to the 256 characters
  // that fit before the terminator.
  sys::GetPrivateProfileString(kSettingsSection, key, fallback, value, sizeof value, kSettingsFile);
  return value;
}

// A size read from the settings; the fallback unless it is a whole number of points.
std::int16_t SettingsSize(const char* key, std::int16_t fallback) {
  const std::string text = SettingsValue(key, "");
  char* end = nullptr;
  const long size = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number from 1 to 400: "8" gives 8, while "8pt", "8.5", "0", "401" and
  // an empty value give the fallback.
  return text.empty() || *end != '\0' || size < 1 || size > 400 ? fallback : static_cast<std::int16_t>(size);
}

// What a face draws with, measured at the height the font list measures at.
gdi::TEXTMETRIC FaceMetrics(gdi::HDC dc, const char* face) {
  gdi::LOGFONT logFont{};
  logFont.lfHeight = -16;
  logFont.lfWeight = gdi::FW_NORMAL;
  logFont.lfCharSet = gdi::ANSI_CHARSET;
  // The structure starts zeroed and one byte is held back, so a face name that is too long is cut
  // but still terminated.
  std::strncpy(logFont.lfFaceName, face, sizeof logFont.lfFaceName - 1);
  gdi::HFONT font = gdi::CreateFontIndirect(&logFont);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, font);
  gdi::TEXTMETRIC metrics{};
  // These are the measures of the font GDI really selected. For a face that is not installed that
  // is its substitute, which is what lets OfferedFace find a listed face that draws the same.
  gdi::GetTextMetrics(dc, &metrics);
  // The old font goes back first, because a font must not be deleted while it is selected into a
  // device context.
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(font);
  return metrics;
}

// Carries the search through EnumFonts, which hands MatchOfferedFace a single LPARAM; found stays
// empty until a face fits.
struct OfferedFaceSearch {
  std::string wanted;
  gdi::TEXTMETRIC metrics;
  std::string found;
};

bool SameMetrics(const gdi::TEXTMETRIC& a, const gdi::TEXTMETRIC& b) {
  return a.tmHeight == b.tmHeight && a.tmAscent == b.tmAscent && a.tmAveCharWidth == b.tmAveCharWidth &&
         a.tmMaxCharWidth == b.tmMaxCharWidth;
}

// Called once for each face. Returning 0 ends the enumeration at an exact name, and 1 goes on,
// because a face that only measures the same may still be followed by the name itself.
int MatchOfferedFace(const gdi::LOGFONT* logFont, const gdi::TEXTMETRIC* metrics, gdi::DWORD, gdi::LPARAM data) {
  auto* search = reinterpret_cast<OfferedFaceSearch*>(data);
  if (strcasecmp(logFont->lfFaceName, search->wanted.c_str()) == 0) {
    search->found = logFont->lfFaceName;
    return 0;
  }
  // Only the first face with equal metrics is kept; a later exact name still replaces it above.
  if (search->found.empty() && SameMetrics(*metrics, search->metrics)) search->found = logFont->lfFaceName;
  return 1;
}

// The face of the font list that draws as the named one: the name itself
// when the list offers it (an older name such as "Helv" is not offered),
// else the first offered face with the same metrics, else the name.
std::string OfferedFace(const std::string& face) {
  gdi::HDC dc = win::GetDC(nullptr);
  if (dc == nullptr) return face;
  OfferedFaceSearch search{face, FaceMetrics(dc, face.c_str()), {}};
  gdi::EnumFonts(dc, nullptr, MatchOfferedFace, reinterpret_cast<gdi::LPARAM>(&search));
  win::ReleaseDC(nullptr, dc);
  return search.found.empty() ? face : search.found;
}

// Reads the settings file first, so a newly chosen face shows at once although the running program
// still draws with the old one.
std::string WindowsFace() { return OfferedFace(SettingsValue("LabelFontName", LabelFontName())); }

FontSetting StoredFormsFont() {
  const std::int32_t id = GetUserSettingsRecord();
  // Asks for 696 bytes, enough to reach the end of the size at offset 694. Without a record the
  // result is size 0, which GetFormsFontSetting takes as no choice made.
  const std::uint8_t* record = id != 0 ? UseRecordAtLeast(kRecordTypeSystem, id, kFormsFontSizeOffset + 2) : nullptr;
  if (record == nullptr) return {0, 0};
  // Both values are copied out before the record is released, as the pointer must not be used
  // afterwards.
  const FontSetting font{Read16(record, kFormsFontIndexOffset), Read16(record, kFormsFontSizeOffset)};
  ReleaseRecord(kRecordTypeSystem, id);
  return font;
}

// The report font of the user's default report text style; the program
// default while the user has none.
FontSetting ReportFont() {
  const UserBlob style = LoadCurrentUserBlob();
  // The length test comes first, so a short or empty style is never read at offset 90.
  if (style.size() < kReportStyleBytes || Read16(style.data(), kReportFontSizeOffset) == 0) {
    return GetDefaultFontSetting();
  }
  return {Read16(style.data(), kReportFontIndexOffset), Read16(style.data(), kReportFontSizeOffset)};
}

std::string LineText(std::int16_t label, const std::string& face, std::int16_t size) {
  std::string text = GetIndString(kFontTexts, label).c_str();
  // Builds, for example, the label followed by " Arial 10."; the result is cut at 512 characters.
  text += " " + face + " " + std::to_string(size) + ".";
  return text.substr(0, 512);
}

// Needs an open window; both callers check the handle before they come here.
void Fill() {
  for (int line : {kReportFontLine, kFormsFontLine, kWindowsFontLine}) {
    win::SetWindowText(Item(line), DefaultFontLineText(line).c_str());
  }
}

// Stores the forms font in the user's settings record, in its own update.
bool StoreFormsFont(const char* face, std::int16_t size) {
  if (!BeginUpdate()) return false;
  const std::int32_t id = GetUserSettingsRecord();
  std::uint8_t* record = id != 0 ? UseRecordAtLeast(kRecordTypeSystem, id, kFormsFontSizeOffset + 2) : nullptr;
  if (record == nullptr) {
    // An update that has begun must also be ended, so the failure path marks it for abort and then
    // ends it.
    MarkUpdateForAbort();
    EndUpdate();
    return false;
  }
  // The record holds an index into the font names, not the name; FontNameByIndex turns it back
  // when the font is shown.
  const std::int16_t index = FindFontNameIndex(face, true);
  // Face and size are compared and marked separately, so choosing the same font again changes no
  // field, and a new size alone leaves the face unmarked.
  if (Read16(record, kFormsFontIndexOffset) != index) {
    Write16(record, kFormsFontIndexOffset, index);
    MarkRecordChanged(kFormsFontIndexField, id);
  }
  if (Read16(record, kFormsFontSizeOffset) != size) {
    Write16(record, kFormsFontSizeOffset, size);
    MarkRecordChanged(kFormsFontSizeField, id);
  }
  ReleaseRecord(kRecordTypeSystem, id);
  EndUpdate();
  return true;
}

// The windows font goes to both the label and the data keys; the running
// program keeps its fonts until it starts again.
void StoreWindowsFont(const char* face, std::int16_t size) {
  // The size is written as plain digits, the form SettingsSize accepts when it reads the value
  // back.
  const std::string points = std::to_string(size);
  for (const char* key : {"LabelFontName", "DataFontName"}) {
    sys::WritePrivateProfileString(kSettingsSection, key, face, kSettingsFile);
  }
  for (const char* key : {"LabelFontSize", "DataFontSize"}) {
    sys::WritePrivateProfileString(kSettingsSection, key, points.c_str(), kSettingsFile);
  }
}

// The number of "0" characters of the font that fit across the device.
int CharactersAcross(gdi::HDC dc, const gdi::LOGFONT& logFont) {
  if (dc == nullptr) return 0;
  gdi::HFONT font = gdi::CreateFontIndirect(&logFont);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, font);
  gdi::SIZE zero{};
  gdi::GetTextExtentPoint32(dc, "0", 1, &zero);
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(font);
  // Whole characters only: a page 2400 units wide with a "0" of 50 gives 48, and one of 51 gives
  // 47. A zero width would divide by zero, so it counts as none.
  return zero.cx == 0 ? 0 : gdi::GetDeviceCaps(dc, gdi::HORZRES) / zero.cx;
}

// The forms font's information line: how many characters of the chosen
// font fit across the printer's page.
void RefreshInformation(win::HWND dialog, gdi::HDC dc) {
  gdi::LOGFONT chosen{};
  // Asks the dialog for the font as it stands at this moment, since the caller's LOGFONT is not a
  // guide to the selection while the dialog is open.
  win::SendMessage(dialog, win::WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<win::LPARAM>(&chosen));
  // With no face chosen or no printer context the count is 0, and the line is left blank.
  const int across = chosen.lfFaceName[0] != '\0' ? CharactersAcross(dc, chosen) : 0;
  std::string text;
  if (across > 0) {
    text = std::string(GetIndString(kFontTexts, kAcrossBeforeItem).c_str()) + " " + std::to_string(across) + " " +
           GetIndString(kFontTexts, kAcrossAfterItem).c_str();
  }
  win::SetWindowText(win::GetDlgItem(dialog, win::stc2), text.c_str());
}

// Moves the information line into the place of the word on the font,
// which the dialog then leaves hidden.
void MoveIntoPlaceOf(win::HWND dialog, win::HWND line, win::HWND place) {
  if (line == nullptr || place == nullptr) return;
  win::RECT rect{};
  win::GetWindowRect(place, &rect);
  win::POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  // GetWindowRect gives screen coordinates, but MoveWindow expects those of the parent's client
  // area, so both corners are converted first.
  win::MapWindowPoints(nullptr, dialog, corners, 2);
  win::MoveWindow(line, corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[1].y - corners[0].y, 1);
}

std::uintptr_t FontDialogHook(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // Only WM_INITDIALOG carries the request in lParam, so the pointer is kept for the messages that
  // follow. This allows for one font dialog at a time.
  static const win::CHOOSEFONT* request = nullptr;
  if (message == win::WM_INITDIALOG) {
    request = reinterpret_cast<const win::CHOOSEFONT*>(lParam);
    const auto* state = reinterpret_cast<const FontDialogState*>(request->lCustData);
    win::SetWindowText(dialog, state->title.c_str());
    // The style list is hidden because only a face and a size are stored; its label, stc2, is
    // reused as the information line.
    win::ShowWindow(win::GetDlgItem(dialog, win::cmb2), win::SW_HIDE);
    win::ShowWindow(win::GetDlgItem(dialog, win::stc6), win::SW_HIDE);
    win::HWND information = win::GetDlgItem(dialog, win::stc2);
    win::SetWindowText(information, "");
    MoveIntoPlaceOf(dialog, information, win::GetDlgItem(dialog, win::stc6));
    // The windows font gets a fixed notice about the next start. The forms font gets the character
    // count, posted so that it is taken after the dialog has finished setting itself up.
    if (state->which == kWindowsFont) {
      win::SetWindowText(information, GetIndString(kFontTexts, kNextStartItem).c_str());
    } else {
      win::PostMessage(dialog, kRefreshInformation, 0, 0);
    }
    return 0;
  }
  if (request == nullptr) return 0;
  const auto* state = reinterpret_cast<const FontDialogState*>(request->lCustData);
  if (message == kRefreshInformation) {
    if (state->which == kFormsFont) RefreshInformation(dialog, request->hDC);
    return 1;
  }
  if (message == win::WM_COMMAND && state->which == kFormsFont) {
    const int id = win::LOWORD(wParam);
    const int notice = win::HIWORD(wParam);
    // Face (cmb1) and size (cmb3) both alter the count, whether picked or typed. The refresh is
    // posted because the dialog has not yet handled the change when the hook sees it.
    if ((id == win::cmb1 || id == win::cmb3) && (notice == win::CBN_SELCHANGE || notice == win::CBN_EDITCHANGE)) {
      win::PostMessage(dialog, kRefreshInformation, 0, 0);
    }
  }
  // Zero passes the message on to the dialog's own handling; the private message above returns 1
  // because it is finished there.
  return 0;
}

// The dialog's starting font: the windows font from the settings, the
// forms font from the user's record or the program default.
void StartingFont(int which, gdi::LOGFONT* font, std::int16_t* size) {
  std::string face;
  if (which == kWindowsFont) {
    face = WindowsFace();
    *size = SettingsSize("LabelFontSize", kDefaultWindowsSize);
  } else {
    const FontSetting forms = GetFormsFontSetting();
    face = FontNameByIndex(forms.fontIndex).c_str();
    *size = forms.size;
  }
  std::strncpy(font->lfFaceName, face.c_str(), sizeof font->lfFaceName - 1);
}

std::int32_t PointHeight(gdi::HDC dc, std::int16_t size) {
  if (dc == nullptr) return -size;
  // Adding 36, half of 72, rounds to the nearest pixel: 10 points at 96 per inch is (960 + 36) /
  // 72 = 13, returned as -13. The minus sign asks for character height rather than cell height.
  return -((size * gdi::GetDeviceCaps(dc, gdi::LOGPIXELSY) + 36) / 72);
}

void Command(int id) {
  if (id == kDefaultFontsClose || id == win::IDCANCEL || id == win::IDOK) {
    CloseDefaultFontsWindow();
  } else if (id == kFormsFontButton || id == kWindowsFontButton) {
    if (id == kFormsFontButton) {
      EditDefaultFont(window, kFormsFont, kScreenAndPrinterFonts);
    } else {
      EditDefaultFont(window, kWindowsFont, kScreenFonts);
    }
    if (window != nullptr) win::SetFocus(Item(id));  // the keys come back to the button pressed
  }
}

win::LRESULT DefaultFontsProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    Command(win::LOWORD(wParam));
    return 0;
  }
  if (message == win::WM_CLOSE) {
    CloseDefaultFontsWindow();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void BuildWindow() {
  window = CreateSetupWindow(kDefaultFontsKind, kDefaultFontsClass, DefaultFontsProc, 520, 220);
  if (window == nullptr) return;
  // The top runs through 20, 50 and 80 for the font lines, 110 for the notice and 146 for the
  // buttons. Another line would push the rest down within a fixed height of 220.
  int top = 20;
  for (int line : {kReportFontLine, kFormsFontLine, kWindowsFontLine}) {
    AddSetupControl(window, "static", "", win::WS_VISIBLE, 20, top, 480, 20, line);
    top += 30;
  }
  AddSetupControl(window, "static", GetIndString(kFontTexts, kNextStartItem).c_str(), win::WS_VISIBLE, 20, top, 480, 20,
                  kNoticeLine);
  top += 36;
  AddSetupControl(window, "button", GetIndString(kFontTexts, kFormsButtonItem).c_str(), win::WS_VISIBLE | win::WS_TABSTOP,
                  20, top, 150, 26, kFormsFontButton);
  AddSetupControl(window, "button", GetIndString(kFontTexts, kWindowsButtonItem).c_str(),
                  win::WS_VISIBLE | win::WS_TABSTOP, 180, top, 150, 26, kWindowsFontButton);
  AddSetupControl(window, "button", GetIndString(kFontTexts, kCloseItem).c_str(), win::WS_VISIBLE | win::WS_TABSTOP, 414,
                  top, 86, 26, kDefaultFontsClose);
}

}  // namespace

FontSetting GetDefaultFontSetting() {
  const std::int16_t index = FindFontNameIndex(GetIndString(kFontTexts, kDefaultFaceItem).c_str(), true);
  const std::string sizeText = GetIndString(kFontTexts, kDefaultSizeItem).c_str();
  char* end = nullptr;
  const long size = std::strtol(sizeText.c_str(), &end, 10);
  // The size text must be a whole number from 1 to 400; otherwise the point size of the program's
  // data font is used with the same face.
  if (!sizeText.empty() && *end == '\0' && size > 0 && size <= 400) return {index, static_cast<std::int16_t>(size)};
  return {index, DataFont.pointSize};
}

FontSetting GetFormsFontSetting() {
  const FontSetting stored = StoredFormsFont();
  // The size decides whether a font was stored, because index 0 alone does not tell.
  return stored.size == 0 ? GetDefaultFontSetting() : stored;
}

std::string DefaultFontLineText(int line) {
  if (line == kReportFontLine) {
    const FontSetting report = ReportFont();
    return LineText(kReportLabelItem, FontNameByIndex(report.fontIndex).c_str(), report.size);
  }
  if (line == kFormsFontLine) {
    const FontSetting forms = GetFormsFontSetting();
    return LineText(kFormsLabelItem, FontNameByIndex(forms.fontIndex).c_str(), forms.size);
  }
  // Any line other than the report and forms lines gets the windows font's text.
  return LineText(kWindowsLabelItem, WindowsFace(), SettingsSize("LabelFontSize", kDefaultWindowsSize));
}

// Returns true only when a choice was stored; a cancelled dialog, an unknown font or a refused
// update gives false.
bool EditDefaultFont(win::HWND owner, int which, std::uint32_t fontKinds) {
  if (which != kFormsFont && which != kWindowsFont) return false;
  if (owner == nullptr) owner = win::GetFocus();
  // The title item follows from the font's number: 1 takes item 10 and 2 takes item 11. The state
  // is a local that the hook reaches by pointer, which works because ChooseFont does not return
  // until the dialog is closed.
  FontDialogState state{which, GetIndString(kFontTexts, static_cast<std::int16_t>(kDialogTitleItem + which - 1)).c_str()};
  gdi::LOGFONT font{};
  std::int16_t size = 0;
  StartingFont(which, &font, &size);
  gdi::HDC printer = GetPrinterIC();
  win::CHOOSEFONT request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.hDC = printer;
  request.lpLogFont = &font;
  // The hook is called only with CF_ENABLEHOOK, and CF_FORCEFONTEXIST makes the dialog refuse a
  // typed face or style that does not exist.
  request.Flags = fontKinds | win::CF_ENABLEHOOK | win::CF_FORCEFONTEXIST;
  request.lCustData = reinterpret_cast<win::LPARAM>(&state);
  request.lpfnHook = FontDialogHook;
  // The starting font is offered only when its size is known; otherwise the dialog opens with its
  // own choice. The height is worked out for the screen, not for the printer context.
  if (size > 0) {
    request.Flags |= win::CF_INITTOLOGFONTSTRUCT;
    gdi::HDC screen = win::GetDC(owner);
    font.lfHeight = PointHeight(screen, size);
    if (screen != nullptr) win::ReleaseDC(owner, screen);
  }
  const bool chosen = win::ChooseFont(&request) != 0;
  bool stored = false;
  if (chosen) {
    // The dialog reports tenths of a point, so 100 becomes 10; a fraction is dropped, and 105 also
    // becomes 10.
    const auto points = static_cast<std::int16_t>(request.iPointSize / 10);
    if (which == kWindowsFont) {
      StoreWindowsFont(font.lfFaceName, points);
      stored = true;
    } else {
      stored = StoreFormsFont(font.lfFaceName, points);
    }
    // The window may be closed, as callers can pass another owner. The lines are refilled even
    // after a failed store and then show the old font again.
    if (window != nullptr) Fill();
  }
  // The context is released only now because the hook measures on it for as long as the dialog is
  // open.
  if (printer != nullptr) ReleasePrinterIC(printer);
  return stored;
}

void OpenDefaultFontsWindow(std::int32_t) {
  if (window == nullptr) {
    if (IsWindowKindRestricted(kDefaultFontsKind, true)) return;
    LoadCompanyStringList(&CompanyFontList);
    BuildWindow();
    if (window == nullptr) return;
  }
  // Runs for a window already open as well, so opening it again also brings its lines up to date.
  Fill();
  win::SetActiveWindow(window);
  win::SetFocus(Item(kFormsFontButton));
  win::BringWindowToTop(window);
}

void CloseDefaultFontsWindow() {
  if (window == nullptr) return;
  win::HWND closing = window;
  // Clearing the handle before the destruction makes a second close return at once, and tells
  // Command and EditDefaultFont that there is no window left to update.
  window = nullptr;
  DestroySetupWindow(closing);
}

win::HWND DefaultFontsWindowHandle() { return window; }
