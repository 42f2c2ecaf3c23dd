// The text format dialog (text_format_dialog.h).
#include "forms/designer/text_format_dialog.h"

#include <algorithm>
#include <cstring>

#include "core/font_names.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "forms/designer/dialog_caption_bar.h"
#include "forms/designer/element_font.h"
#include "services/printing_manager.h"
#include "win/commdlg.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"

namespace {

constexpr int kNameLabel = 1103;
constexpr int kName = 1104;
constexpr int kTextLabel = 1102;
constexpr int kTextBox = 1161;
constexpr int kJustify = 1151;
constexpr int kColourButton = 1032;
constexpr int kActive = 1050;
constexpr int kSample = 1092;
constexpr int kFirstMeasure = 1162;
constexpr int kHelpButton = 1028;
constexpr int kDataHelp = 20122;
constexpr int kTextHelp = 20123;
constexpr int kFirstJustifyString = 310;
constexpr int kJustifications = 4;
constexpr std::int16_t kDataFieldNames = 4011;
constexpr std::uint32_t kJustifyBits = 3u << 4;

bool IsDataField(const TextFormatValues& v) { return v.values.variant == kElementValuesData; }

// The text as one line: line breaks become blanks.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

void Show(win::HWND dialog, int id, bool shown) {
  if (win::HWND control = win::GetDlgItem(dialog, id)) {
    win::ShowWindow(control, shown ? win::SW_SHOW : win::SW_HIDE);
    win::EnableWindow(control, shown ? 1 : 0);
  }
}

void Fill(win::HWND dialog, const TextFormatValues& v) {
  ShowCaptionTitle(dialog, v.values.title);
  const double measures[] = {v.values.top, v.values.left, v.values.height, v.values.width};
  for (int k = 0; k < 4; ++k) win::SetDlgItemText(dialog, kFirstMeasure + k, FormatMeasurement(measures[k], 3).c_str());
  for (int k = 0; k < kJustifications; ++k) {
    const std::string name = ElementDialogString(kFirstJustifyString + k);
    win::SendDlgItemMessage(dialog, kJustify, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(name.c_str()));
  }
  win::SendDlgItemMessage(dialog, kJustify, win::CB_SETCURSEL, static_cast<win::WPARAM>(v.justification), 0);
  const bool data = IsDataField(v);
  Show(dialog, kNameLabel, data);
  Show(dialog, kName, data);
  Show(dialog, kActive, data);
  Show(dialog, kTextLabel, !data);
  Show(dialog, kTextBox, !data);
  if (data) {
    win::SetDlgItemText(dialog, kName, v.text.c_str());
    win::CheckDlgButton(dialog, kActive, v.active ? 1 : 0);
  } else {
    win::SetDlgItemText(dialog, kTextBox, v.text.c_str());
    win::SetDlgItemText(dialog, kSample, OneLine(v.text).c_str());
  }
}

void TakeControls(win::HWND dialog, TextFormatValues& v) {
  const auto chosen = win::SendDlgItemMessage(dialog, kJustify, win::CB_GETCURSEL, 0, 0);
  if (chosen >= 0 && chosen < kJustifications) v.justification = static_cast<std::int32_t>(chosen);
  if (IsDataField(v)) v.active = win::IsDlgButtonChecked(dialog, kActive) != 0;
}

std::uintptr_t TextFormatHook(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  static TextFormatValues* run = nullptr;
  if (message == win::WM_INITDIALOG) {
    const auto* request = reinterpret_cast<const win::CHOOSEFONT*>(lParam);
    run = request == nullptr ? nullptr : reinterpret_cast<TextFormatValues*>(request->lCustData);
    if (run != nullptr) Fill(dialog, *run);
    return 0;
  }
  std::intptr_t brush = 0;
  if (message == win::WM_CTLCOLORSTATIC &&
      CaptionBarColours(dialog, reinterpret_cast<gdi::HDC>(wParam), reinterpret_cast<win::HWND>(lParam), &brush))
    return static_cast<std::uintptr_t>(brush);
  if (message != win::WM_COMMAND || run == nullptr) return 0;
  switch (win::LOWORD(wParam)) {
    case win::IDOK: TakeControls(dialog, *run); return 0;
    case kHelpButton:
      win::PostMessage(FrameWindow, win::WM_COMMAND, IsDataField(*run) ? kDataHelp : kTextHelp, 0);
      return 1;
    case kColourButton:
      run->colour = ChooseFormColor(dialog, run->colour);
      win::InvalidateRect(win::GetDlgItem(dialog, kSample), nullptr, 1);
      return 1;
    default: return 0;
  }
}

}  // namespace

TextFormatValues TextFormatValuesOf(const FormLayout& layout, const FormElement& element) {
  TextFormatValues v;
  v.values = ElementValuesOf(layout, element);
  if (v.values.variant == kElementValuesData)
    v.text = GetIndString(kDataFieldNames, static_cast<std::int16_t>(element.item)).c_str();
  else
    v.text = element.text.value_or(std::string());
  v.justification = static_cast<std::int32_t>((element.flags & kJustifyBits) >> 4);
  v.active = (element.flags & kFormFlagInactive) == 0;
  std::strncpy(v.font.lfFaceName, FontNameByIndex(element.font).c_str(), sizeof v.font.lfFaceName - 1);
  v.pointSize = element.fontSize;
  v.style = element.fontStyle;
  v.colour = element.textColour;
  return v;
}

bool TextFormatDialog(win::HWND owner, TextFormatValues* values) {
  gdi::HDC printer = GetPrinterIC();
  win::CHOOSEFONT request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.hDC = printer;
  request.lpLogFont = &values->font;
  request.Flags = win::CF_SCREENFONTS | win::CF_PRINTERFONTS | win::CF_ENABLEHOOK | win::CF_ENABLETEMPLATE |
                  win::CF_EFFECTS | win::CF_FORCEFONTEXIST;
  request.lCustData = reinterpret_cast<win::LPARAM>(values);
  request.lpfnHook = TextFormatHook;
  request.lpTemplateName = reinterpret_cast<win::LPCSTR>(static_cast<std::uintptr_t>(kTextFormatTemplate));
  if (values->font.lfFaceName[0] != '\0') {
    request.Flags |= win::CF_INITTOLOGFONTSTRUCT;
    SetLogFontStyle(&values->font, values->style);
    gdi::HDC screen = win::GetDC(owner);
    const std::int32_t dpi = screen != nullptr ? gdi::GetDeviceCaps(screen, gdi::LOGPIXELSY) : 0;
    if (screen != nullptr) win::ReleaseDC(owner, screen);
    values->font.lfHeight = dpi != 0 ? -(dpi * values->pointSize / 72) : -values->pointSize;
  }
  const bool chosen = win::ChooseFont(&request) != 0;
  if (printer != nullptr) ReleasePrinterIC(printer);
  if (!chosen) return false;
  values->pointSize = PointsOfTenths(request.iPointSize);
  values->style = ElementFontStyleOf(values->font);
  return true;
}

void TakeTextFormat(const TextFormatValues& values, FormElement* element) {
  element->flags = (element->flags & ~kJustifyBits) | (static_cast<std::uint32_t>(values.justification & 3) << 4);
  if (values.values.variant == kElementValuesData) {
    element->flags &= ~kFormFlagInactive;
    if (!values.active) element->flags |= kFormFlagInactive;
  }
  element->font = FindFontNameIndex(values.font.lfFaceName, true);
  element->fontSize = static_cast<std::int16_t>(values.pointSize);
  element->fontStyle = values.style;
  element->textColour = values.colour;
}
