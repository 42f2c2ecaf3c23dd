// The report format dialog (report_format_dialog.h).
#include "reports/customise/report_format_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/font_names.h"
#include "core/intl_settings.h"
#include "core/number_parse.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/record_lists.h"
#include "objects/user_restrictions.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_format.h"
#include "reports/engine/request_report.h"
#include "reports/list/report_contexts.h"
#include "reports/list/report_dispatch.h"
#include "reports/styles/report_styles.h"
#include "win/commdlg.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/program_resources.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"

namespace {

constexpr std::int16_t kFormatTexts = 9700;
constexpr std::int16_t kLineNames = 9705;
constexpr std::int16_t kDefaultTitleItem = 16;
constexpr std::int16_t kMarginInchesItem = 34;
constexpr std::int16_t kMarginMetricItem = 35;
constexpr std::int16_t kCaptionItem = 39;
constexpr std::int16_t kDefaultQuestion = 9700;
constexpr std::int16_t kRestrictionList = 20071;
constexpr std::int16_t kRestrictedItem = 19;
constexpr int kAlignTexts = 310;
constexpr int kNegativeTexts = 320;
constexpr int kInchesText = 323;
constexpr int kMetricText = 324;

// Control ids of the template.
constexpr int kLineList = 1143;
constexpr int kNegativeList = 1141;
constexpr int kAlignList = 1142;
constexpr int kLeftMarginBox = 1162;
constexpr int kTopMarginBox = 1163;
constexpr int kLeftUnit = 1101;
constexpr int kTopUnit = 1103;
constexpr int kIncludeLabel = 1098;
constexpr int kIncludeName = 1042;
constexpr int kIncludeDate = 1043;
constexpr int kIncludeAddress = 1044;
constexpr int kDefaultButton = 1027;
constexpr int kHelpButton = 1028;
constexpr win::WPARAM kHelpCommand = 20119;
constexpr int kFirstSample = 1107;
constexpr int kAlignGroup = 1075;
constexpr int kAlignLabel = 1097;
constexpr int kMarginControls[] = {1099, 1100, 1102, kLeftMarginBox, kTopMarginBox, 1076, 1077, 1078, 1079, kLeftUnit,
                                   kTopUnit};
constexpr win::UINT kLineChanged = 1124;
constexpr std::int16_t kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8;
constexpr int kMarginDecimals = 3;
constexpr std::int32_t kStyleFlagsMask = kBold | kItalic | kUnderline | kStrikeOut;

constexpr std::uint32_t kColours[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                        0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                        0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The dialog that runs; one at a time, as it is modal.
struct FormatDialogRun {
  FormatDialogState* state = nullptr;
  std::vector<std::int32_t> order;
  std::string title;
  std::array<gdi::HFONT, kFormatLineCount> fonts{};
  std::int32_t pixelsPerInch = 72;
};
FormatDialogRun* gRun = nullptr;

bool IsTitleLine(std::int32_t line) { return line <= 2; }

std::string ProgramString(int id) {
  char text[256] = {};
  win::LoadString(nullptr, static_cast<win::UINT>(id), text, sizeof text);
  return text;
}

gdi::HFONT CreateStyleFont(const SavedTextStyle& style, std::int32_t pixelsPerInch) {
  gdi::LOGFONT font{};
  std::strncpy(font.lfFaceName, FontNameByIndex(style.fontIndex).c_str(), sizeof font.lfFaceName - 1);
  font.lfWeight = (style.styleFlags & kBold) != 0 ? 700 : 400;
  font.lfItalic = (style.styleFlags & kItalic) != 0 ? 1 : 0;
  font.lfUnderline = (style.styleFlags & kUnderline) != 0 ? 1 : 0;
  font.lfStrikeOut = (style.styleFlags & kStrikeOut) != 0 ? 1 : 0;
  font.lfHeight = (style.pointSize * pixelsPerInch + 36) / -72;
  return gdi::CreateFontIndirect(&font);
}

void ShowControl(win::HWND dialog, int id, bool show) {
  if (win::HWND control = win::GetDlgItem(dialog, id)) win::ShowWindow(control, show ? win::SW_SHOW : win::SW_HIDE);
}

int Selection(win::HWND dialog, int id) {
  return static_cast<int>(win::SendDlgItemMessage(dialog, id, win::CB_GETCURSEL, 0, 0));
}

void Select(win::HWND dialog, int id, int index) {
  win::SendDlgItemMessage(dialog, id, win::CB_SETCURSEL, static_cast<win::WPARAM>(index), 0);
}

void FillList(win::HWND dialog, int id, const std::vector<std::string>& texts, int selected) {
  win::SendDlgItemMessage(dialog, id, win::CB_RESETCONTENT, 0, 0);
  for (const std::string& text : texts) {
    win::SendDlgItemMessage(dialog, id, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(text.c_str()));
  }
  Select(dialog, id, selected);
}

std::string DialogText(win::HWND dialog, int id) {
  char text[256] = {};
  win::GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

void ShowMargin(win::HWND dialog, int id, double thousandths) {
  win::SetDlgItemText(dialog, id, FormatMeasurement(thousandths, kMarginDecimals).c_str());
}

void RefreshSample(win::HWND dialog, std::int32_t line) {
  const FormatDialogState& s = *gRun->state;
  if ((s.hiddenLines & (1u << line)) != 0) return;
  gdi::HFONT font = CreateStyleFont(s.lines[static_cast<std::size_t>(line)], gRun->pixelsPerInch);
  win::SendDlgItemMessage(dialog, kFirstSample + line, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(font), 1);
  if (gRun->fonts[static_cast<std::size_t>(line)] != nullptr) gdi::DeleteObject(gRun->fonts[static_cast<std::size_t>(line)]);
  gRun->fonts[static_cast<std::size_t>(line)] = font;
}

// The font controls show the current line.
void ShowLine(win::HWND dialog) {
  const FormatDialogState& s = *gRun->state;
  const SavedTextStyle& style = s.lines[static_cast<std::size_t>(s.currentLine)];
  win::SendDlgItemMessage(dialog, win::cmb1, win::CB_SELECTSTRING, static_cast<win::WPARAM>(-1),
                          reinterpret_cast<win::LPARAM>(FontNameByIndex(style.fontIndex).c_str()));
  Select(dialog, win::cmb2, ((style.styleFlags & kBold) != 0 ? 2 : 0) + ((style.styleFlags & kItalic) != 0 ? 1 : 0));
  win::SetDlgItemText(dialog, win::cmb3, std::to_string(style.pointSize).c_str());
  Select(dialog, win::cmb4, ColourValueToIndex(style.colour));
  win::CheckDlgButton(dialog, win::chx2, (style.styleFlags & kUnderline) != 0 ? 1 : 0);
  win::CheckDlgButton(dialog, win::chx1, (style.styleFlags & kStrikeOut) != 0 ? 1 : 0);
  Select(dialog, kAlignList, style.justify);
  for (int id : {kAlignGroup, kAlignLabel, kAlignList}) ShowControl(dialog, id, IsTitleLine(s.currentLine));
}

void InitDialog(win::HWND dialog) {
  FormatDialogState& s = *gRun->state;
  std::string caption = GetIndString(kFormatTexts, kCaptionItem).c_str();
  if (const std::size_t at = caption.find("^0"); at != std::string::npos) caption.replace(at, 2, gRun->title);
  win::SetWindowText(dialog, caption.c_str());
  ShowControl(dialog, win::psh3, false);
  if (s.editingDefault) {
    ShowControl(dialog, kDefaultButton, false);
    for (int id : kMarginControls) ShowControl(dialog, id, false);
  } else {
    for (int id : {kIncludeLabel, kIncludeName, kIncludeDate, kIncludeAddress}) ShowControl(dialog, id, false);
    ShowMargin(dialog, kLeftMarginBox, s.leftMargin);
    ShowMargin(dialog, kTopMarginBox, s.topMargin);
    const std::string unit = ProgramString(UsesMetric() != 0 ? kMetricText : kInchesText);
    win::SetDlgItemText(dialog, kLeftUnit, unit.c_str());
    win::SetDlgItemText(dialog, kTopUnit, unit.c_str());
  }
  win::CheckDlgButton(dialog, kIncludeName, s.includeName ? 1 : 0);
  win::CheckDlgButton(dialog, kIncludeAddress, s.includeAddress ? 1 : 0);
  win::CheckDlgButton(dialog, kIncludeDate, s.includeDate ? 1 : 0);
  std::vector<std::string> names;
  int current = 0;
  for (std::size_t p = 0; p < gRun->order.size(); ++p) {
    names.push_back(GetIndString(kLineNames, gRun->order[p] + 1).c_str());
    if (gRun->order[p] == s.currentLine) current = static_cast<int>(p);
  }
  FillList(dialog, kLineList, names, current);
  FillList(dialog, kAlignList, {ProgramString(kAlignTexts), ProgramString(kAlignTexts + 1), ProgramString(kAlignTexts + 2)},
           0);
  FillList(dialog, kNegativeList,
           {ProgramString(kNegativeTexts), ProgramString(kNegativeTexts + 1), ProgramString(kNegativeTexts + 2)},
           s.negativeStyle);
  for (std::int32_t line = 0; line < kFormatLineCount; ++line) {
    ShowControl(dialog, kFirstSample + line, (s.hiddenLines & (1u << line)) == 0);
    RefreshSample(dialog, line);
  }
  ShowLine(dialog);
  if (!s.editingDefault) {
    win::SetFocus(win::GetDlgItem(dialog, kLeftMarginBox));
    win::SendDlgItemMessage(dialog, kLeftMarginBox, win::EM_SETSEL, 0, -1);
  }
  s.defaultPressed = false;
}

// What a changed control does to the current line or the report.
void ControlChanged(win::HWND dialog, int id) {
  FormatDialogState& s = *gRun->state;
  SavedTextStyle& style = s.lines[static_cast<std::size_t>(s.currentLine)];
  switch (id) {
    case win::chx1: style.styleFlags = static_cast<std::int16_t>(style.styleFlags ^ kStrikeOut); break;
    case win::chx2: style.styleFlags = static_cast<std::int16_t>(style.styleFlags ^ kUnderline); break;
    case win::cmb1: style.fontIndex = FindFontNameIndex(DialogText(dialog, win::cmb1).c_str(), true); break;
    case win::cmb2: {
      const int chosen = Selection(dialog, win::cmb2);
      if (chosen < 0) break;
      style.styleFlags = static_cast<std::int16_t>((style.styleFlags & (kUnderline | kStrikeOut)) |
                                                   ((chosen & 2) != 0 ? kBold : 0) | ((chosen & 1) != 0 ? kItalic : 0));
      break;
    }
    case win::cmb3: {
      const int size = std::atoi(DialogText(dialog, win::cmb3).c_str());
      if (size > 0) style.pointSize = static_cast<std::int16_t>(size);
      break;
    }
    case win::cmb4: style.colour = ColourIndexToValue(Selection(dialog, win::cmb4)); break;
    case kNegativeList: s.negativeStyle = static_cast<std::int16_t>(std::max(0, Selection(dialog, kNegativeList))); break;
    case kAlignList: style.justify = static_cast<std::int16_t>(std::max(0, Selection(dialog, kAlignList))); break;
    case kLineList: {
      const int position = Selection(dialog, kLineList);
      if (position < 0 || position >= static_cast<int>(gRun->order.size())) break;
      s.currentLine = gRun->order[static_cast<std::size_t>(position)];
      ShowLine(dialog);
      break;
    }
    default: return;
  }
  RefreshSample(dialog, s.currentLine);
  s.defaultPressed = false;
}

// OK: the margins are taken only when both are below the limit; a refused
// one is shown again as stored and keeps the dialog open.
bool TakeMargins(win::HWND dialog) {
  FormatDialogState& s = *gRun->state;
  for (const auto& [box, margin] : {std::pair{kLeftMarginBox, &s.leftMargin}, std::pair{kTopMarginBox, &s.topMargin}}) {
    double typed = 0;
    if (!ReadMarginEntry(DialogText(dialog, box).c_str(), &typed)) {
      AlertFromStringList(kFormatTexts, UsesMetric() != 0 ? kMarginMetricItem : kMarginInchesItem);
      ShowMargin(dialog, box, *margin);
      win::SetFocus(win::GetDlgItem(dialog, box));
      return false;
    }
  }
  for (const auto& [box, margin] : {std::pair{kLeftMarginBox, &s.leftMargin}, std::pair{kTopMarginBox, &s.topMargin}}) {
    ReadMarginEntry(DialogText(dialog, box).c_str(), margin);
    ShowMargin(dialog, box, *margin);
  }
  return true;
}

std::uintptr_t FormatDialogHook(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM /*lParam*/) {
  if (gRun == nullptr) return 0;
  if (message == win::WM_INITDIALOG) {
    InitDialog(dialog);
    return 0;
  }
  if (message == kLineChanged) {
    ControlChanged(dialog, static_cast<int>(wParam));
    return 1;
  }
  if (message != win::WM_COMMAND) return 0;
  FormatDialogState& s = *gRun->state;
  const int id = win::LOWORD(wParam);
  const int notice = win::HIWORD(wParam);
  switch (id) {
    case win::IDOK:
      if (!s.editingDefault && !TakeMargins(dialog)) return 1;
      s.includeName = win::IsDlgButtonChecked(dialog, kIncludeName) != 0;
      s.includeAddress = win::IsDlgButtonChecked(dialog, kIncludeAddress) != 0;
      s.includeDate = win::IsDlgButtonChecked(dialog, kIncludeDate) != 0;
      return 0;
    case kDefaultButton:
      if (AlertKind3(kDefaultQuestion) == 1) {
        s.defaultPressed = true;
        win::PostMessage(dialog, win::WM_COMMAND, win::IDOK, 0);
      }
      return 1;
    case kHelpButton: win::PostMessage(FrameWindow, win::WM_COMMAND, kHelpCommand, 0); return 1;
    case win::chx1:
    case win::chx2:
      if (notice == win::BN_CLICKED) win::PostMessage(dialog, kLineChanged, static_cast<win::WPARAM>(id), 0);
      return 0;
    case win::cmb1: case win::cmb2: case win::cmb3: case win::cmb4:
    case kNegativeList: case kAlignList: case kLineList:
      if (notice == win::CBN_SELCHANGE || (id == win::cmb3 && notice == win::CBN_EDITCHANGE)) {
        win::PostMessage(dialog, kLineChanged, static_cast<win::WPARAM>(id), 0);
      }
      return 0;
    default: return 0;
  }
}

// The report's text styles as the context of the window kind holds them,
// or the user's entry for the report when it holds none.
SavedStyleBlock CurrentStyleBlock(std::int32_t catalogIndex, std::int32_t windowKind) {
  std::array<std::uint8_t, kReportStyleBlockSize> bytes{};
  const std::optional<ReportContext>& context = ReportContexts[GetReportContextIndex(windowKind)];
  const bool held = catalogIndex >= 0 && context.has_value() &&
                    std::any_of(context->styleBlock.begin(), context->styleBlock.end(), [](std::uint8_t b) { return b != 0; });
  if (held) {
    bytes = context->styleBlock;
  } else {
    ReadUserStyleEntry(catalogIndex < 0 ? 0 : GetUserReportStyleNumber(catalogIndex), bytes.data());
  }
  return StyleBlockFromBytes(bytes.data());
}

std::uint8_t HiddenLinesOf(std::int32_t catalogIndex) {
  if (catalogIndex < 0) return 0;
  if (LoadedReportFormat.sections.empty()) {
    const ReportRequest request = CurrentReportRequest;
    LoadReportFormat(catalogIndex);
    CurrentReportRequest = request;
    ProgramFailureFlag = 0;
  }
  return HiddenFormatLines(LoadedReportFormat.firstSectionOfKind);
}

bool RunDialog(FormatDialogState* state, const std::string& title) {
  FormatDialogRun run;
  run.state = state;
  run.order = FormatLineOrder(state->hiddenLines);
  run.title = title;
  const SavedTextStyle& current = state->lines[static_cast<std::size_t>(state->currentLine)];
  gdi::LOGFONT start{};
  std::strncpy(start.lfFaceName, FontNameByIndex(current.fontIndex).c_str(), sizeof start.lfFaceName - 1);
  start.lfHeight = -(current.pointSize * run.pixelsPerInch + 36) / 72;
  start.lfWeight = (current.styleFlags & kBold) != 0 ? 700 : 400;
  start.lfItalic = (current.styleFlags & kItalic) != 0 ? 1 : 0;
  win::CHOOSEFONT request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = FrontPopupWindow();
  request.lpLogFont = &start;
  request.Flags = win::CF_SCREENFONTS | win::CF_ENABLEHOOK | win::CF_ENABLETEMPLATE | win::CF_INITTOLOGFONTSTRUCT |
                  win::CF_EFFECTS | win::CF_APPLY | win::CF_FORCEFONTEXIST;
  request.rgbColors = current.colour;
  request.lCustData = reinterpret_cast<win::LPARAM>(state);
  request.lpfnHook = FormatDialogHook;
  request.lpTemplateName = win::MAKEINTRESOURCE(kReportFormatTemplate);
  gRun = &run;
  const bool chosen = win::ChooseFont(&request) != 0;
  gRun = nullptr;
  for (gdi::HFONT font : run.fonts) {
    if (font != nullptr) gdi::DeleteObject(font);
  }
  return chosen;
}

}  // namespace

FormatDialogState FormatStateFromBlock(const SavedStyleBlock& block, std::uint8_t hiddenLines, bool editingDefault) {
  FormatDialogState s;
  s.editingDefault = editingDefault;
  s.hiddenLines = editingDefault ? 0 : hiddenLines;
  s.topMargin = block.topMargin;
  s.leftMargin = block.leftMargin;
  for (std::int32_t i = 0; i < kFormatLineCount; ++i) s.lines[static_cast<std::size_t>(i)] = block.styles[static_cast<std::size_t>(i + 1)];
  s.negativeStyle = block.negativeStyle;
  s.includeName = (block.displayFlags & 1) != 0;
  s.includeAddress = (block.displayFlags & 2) != 0;
  s.includeDate = block.displayFlags2 != 0;
  s.currentLine = 0;
  while (s.currentLine < kFormatLineCount - 1 && (s.hiddenLines & (1u << s.currentLine)) != 0) ++s.currentLine;
  return s;
}

void StoreFormatState(const FormatDialogState& s, SavedStyleBlock* block) {
  block->topMargin = static_cast<std::int16_t>(s.topMargin);
  block->leftMargin = static_cast<std::int16_t>(s.leftMargin);
  for (std::int32_t i = 0; i < kFormatLineCount; ++i) {
    SavedTextStyle style = s.lines[static_cast<std::size_t>(i)];
    style.styleFlags = static_cast<std::int16_t>(style.styleFlags & kStyleFlagsMask);
    block->styles[static_cast<std::size_t>(i + 1)] = style;
  }
  block->negativeStyle = s.negativeStyle;
  block->displayFlags = static_cast<std::uint8_t>((block->displayFlags & ~3u) | (s.includeName ? 1u : 0u) |
                                                  (s.includeAddress ? 2u : 0u));
  block->displayFlags2 = s.includeDate ? 1 : 0;
}

std::vector<std::int32_t> FormatLineOrder(std::uint8_t hiddenLines) {
  std::vector<std::int32_t> order;
  for (std::int32_t line : {1, 2, 0, 3, 4, 5, 6, 7}) {
    if ((hiddenLines & (1u << line)) == 0) order.push_back(line);
  }
  return order;
}

std::uint8_t HiddenFormatLines(const std::int32_t firstSectionOfKind[]) {
  std::uint8_t hidden = 0;
  for (std::int32_t line = 0; line < kFormatLineCount; ++line) {
    if (firstSectionOfKind[line + 1] < 0) hidden = static_cast<std::uint8_t>(hidden | (1u << line));
  }
  return hidden;
}

bool ReadMarginEntry(const char* text, double* thousandths) {
  sys::CString typed = text;
  typed.TrimLeft();
  typed.TrimRight();
  // Any margin below 0 counts as 0, so a minus sign needs no more reading
  // than that the rest is a number.
  const bool negative = !typed.IsEmpty() && typed[0] == '-';
  if (negative) typed = typed.Mid(1);
  if (typed.IsEmpty() || ParseFractionNumber(typed, kMarginDecimals) == 0) return false;
  const std::int32_t value = negative ? 0 : ParseMeasurement(ParsedNumberValue);
  if (value >= kMarginLimit) return false;
  *thousandths = value < 0 ? 0 : value;
  return true;
}

std::uint32_t ColourIndexToValue(std::int32_t index) { return kColours[index >= 0 && index < 16 ? index : 0]; }

std::int32_t ColourValueToIndex(std::uint32_t value) {
  for (std::int32_t i = 0; i < 16; ++i) {
    if (kColours[i] == value) return i;
  }
  return 0;
}

bool OpenReportFormatDialog(std::int32_t catalogIndex, std::int32_t windowKind) {
  if (IsRestrictionBitSet(UserRestrictions.barredKinds, kReportFormatKind)) {
    AlertFromStringList(kRestrictionList, kRestrictedItem);
    ProgramFailureFlag = 1;
    return false;
  }
  const bool editingDefault = catalogIndex < 0;
  const SavedStyleBlock before = CurrentStyleBlock(catalogIndex, windowKind);
  FormatDialogState state = FormatStateFromBlock(before, HiddenLinesOf(catalogIndex), editingDefault);
  const std::string title = editingDefault ? std::string(GetIndString(kFormatTexts, kDefaultTitleItem).c_str())
                                           : std::string(GetReportCatalogName(catalogIndex).c_str());
  if (!RunDialog(&state, title) || !BeginUpdate()) return false;
  std::array<std::uint8_t, kReportStyleBlockSize> bytes{};
  if (state.defaultPressed) {
    ResetReportStyle(catalogIndex, windowKind, bytes.data());
  } else {
    SavedStyleBlock after = before;
    StoreFormatState(state, &after);
    if (!(after == before)) {
      StyleBlockToBytes(after, bytes.data());
      SaveReportStyleBlock(bytes.data(), catalogIndex, windowKind);
    }
  }
  EndUpdate();
  return true;
}

void RegisterReportFormatDialog() {
  // Both opens are for the report last requested, in the preview's context
  // when the preview shows it, else the report list's.
  const auto open = [](std::int32_t) {
    ProgramFailureFlag = 0;
    const std::int32_t report = RecordListCount(kRequestedReportList) > 0 ? RecordListBlock(kRequestedReportList)[0] : -1;
    if (!IsValidCatalogIndex(report)) return;
    OpenReportFormatDialog(report, report == PreviewReport ? kReportPreviewKind : kReportListKind);
  };
  RegisterKindProc(16, kReportFormatKind, open);
  RegisterKindProc(1, kReportFormatKind, open);
}
