// The font dialog (see commdlg.h). The chosen font is read from the
// controls whenever it is wanted, so a hook that changes a control changes
// the answer too; a control the template leaves out keeps the starting
// font's value.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/gdi.h"
#include "win/commdlg.h"
#include "win/controlsInt.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/painting.h"
#include "win/program_resources.h"
#include "win/sysmetrics.h"

namespace win {
namespace {

// Property under which the dialog window carries its FontDialog. FontDialogProc sets it on
// WM_INITDIALOG and Message removes it on WM_DESTROY, so outside that span StateOf finds nothing.
inline const LPCSTR kStateProperty = "FontDialog";
// Suggestions only: the size field in OwnTemplate can be typed in, and TypedTenths accepts sizes
// not listed here.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// Style list entries in order; the item data: bit 0 italic, bit 1 bold.
constexpr const char* kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
// The bits add up to the entry's index in kStyles (Bold Italic is 2 + 1 = 3), which lets
// SelectStart use them as a list position.
constexpr LPARAM kItalic = 1, kBold = 2;

struct Colour {
  const char* name;
  COLORREF value;
};
constexpr Colour kColours[] = {
    {"Black", RGB(0, 0, 0)},         {"Maroon", RGB(128, 0, 0)},   {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)},     {"Navy", RGB(0, 0, 128)},     {"Purple", RGB(128, 0, 128)},
    {"Teal", RGB(0, 128, 128)},      {"Gray", RGB(128, 128, 128)}, {"Silver", RGB(192, 192, 192)},
    {"Red", RGB(255, 0, 0)},         {"Lime", RGB(0, 255, 0)},     {"Yellow", RGB(255, 255, 0)},
    {"Blue", RGB(0, 0, 255)},        {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
    {"White", RGB(255, 255, 255)},
};

// State of one open dialog. It lives on ChooseFont's stack, which outlasts the dialog because
// ChooseFont runs the modal loop itself.
struct FontDialog {
  CHOOSEFONT* cf;
  gdi::LOGFONT start;  // what controls left out keep
  // Font now shown in the sample, owned here: ShowSample replaces it and WM_DESTROY deletes it.
  HFONT sample = nullptr;
};

FontDialog* StateOf(HWND dialog) { return static_cast<FontDialog*>(GetProp(dialog, kStateProperty)); }

int ScreenPixelsPerInch() {
  HDC dc = GetDC(nullptr);
  int dpi = dc != nullptr ? gdi::GetDeviceCaps(dc, gdi::LOGPIXELSY) : 0;
  if (dc != nullptr) ReleaseDC(nullptr, dc);
  // The fallback also keeps SelectSize from dividing by zero when there is no screen DC.
  return dpi > 0 ? dpi : 96;
}

bool Has(HWND dialog, int id) { return GetDlgItem(dialog, id) != nullptr; }

LRESULT Selection(HWND dialog, int id) { return SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0); }

// CB_ERR when nothing is selected, which tells ChosenFont and ChosenColour to keep the starting
// value.
LRESULT SelectedData(HWND dialog, int id) {
  LRESULT at = Selection(dialog, id);
  return at == CB_ERR ? CB_ERR : SendDlgItemMessage(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
}

// The data goes to the position CB_ADDSTRING answers, not to the end of the list, since a sorted
// list may insert the text anywhere.
LRESULT Add(HWND dialog, int id, const char* text, LPARAM data) {
  LRESULT at = SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (at != CB_ERR) SendDlgItemMessage(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
  return at;
}

constexpr int kFewestTenths = 10, kMostTenths = 9990;  // 1 to 999 points

// The cast matters: a char above 127 may be negative, and isdigit is undefined for that.
bool IsDigit(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }

// The size field's size in tenths of a point: digits with at most one
// decimal, from 1 to 999 points; 0 for anything else.
int TypedTenths(HWND dialog) {
  char text[32];
  GetDlgItemText(dialog, cmb3, text, sizeof text);
  const char* p = text;
  int tenths = 0;
  // Each digit shifts the sum and counts as ten tenths: "12" gives 10, then 100 + 20 = 120. The
  // loop stops once the limit is passed, so a long row of digits cannot overflow.
  for (; IsDigit(*p) && tenths <= kMostTenths; ++p) tenths = tenths * 10 + (*p - '0') * 10;
  // Needs a digit before the point: an empty field and ".5" are both refused.
  if (p == text) return 0;
  if (*p == '.') {
    ++p;
    // "10.5" gives 100 + 5 = 105 and "10." stays 100. A second decimal is left unread, so "10.55"
    // fails the end-of-text test below.
    if (IsDigit(*p)) tenths += *p++ - '0';
  }
  // The range is checked after the decimal is added: "0.9" is 9 tenths and "999.5" is 9995, and
  // both give 0.
  return *p == '\0' && tenths >= kFewestTenths && tenths <= kMostTenths ? tenths : 0;
}

// Whether the face field names a face; with CF_FORCEFONTEXIST, a listed one.
bool FaceGiven(HWND dialog, DWORD flags) {
  char face[gdi::LF_FACESIZE];
  GetDlgItemText(dialog, cmb1, face, sizeof face);
  if (face[0] == '\0') return false;
  // A start index of -1, the value of CB_ERR, makes the search cover the list from its first
  // entry.
  return !(flags & CF_FORCEFONTEXIST) || SendDlgItemMessage(dialog, cmb1, CB_FINDSTRINGEXACT,
                                                            static_cast<WPARAM>(CB_ERR),
                                                            reinterpret_cast<LPARAM>(face)) != CB_ERR;
}

// Lays what the controls say over the starting font. The sample, the final answer and
// WM_CHOOSEFONT_GETLOGFONT all go through here, so they agree.
gdi::LOGFONT ChosenFont(HWND dialog, const FontDialog& d) {
  gdi::LOGFONT lf = d.start;
  if (Has(dialog, cmb1)) GetDlgItemText(dialog, cmb1, lf.lfFaceName, sizeof lf.lfFaceName);
  if (LRESULT style = SelectedData(dialog, cmb2); style != CB_ERR) {
    lf.lfWeight = (style & kBold) ? gdi::FW_BOLD : gdi::FW_NORMAL;
    lf.lfItalic = (style & kItalic) ? 1 : 0;
  }
  // While the size field holds no valid size, as in the middle of typing, the starting height
  // stays.
  if (int tenths = TypedTenths(dialog); tenths > 0) {
    // 720 is 72 points to the inch times ten tenths. 12 points at 96 pixels per inch is 120 * 96 /
    // 720 = 16, stored as -16: a negative height asks for that character height, without the
    // internal leading.
    lf.lfHeight = -static_cast<LONG>(std::lround(tenths * ScreenPixelsPerInch() / 720.0));
  }
  // Without CF_EFFECTS the boxes are hidden, so the starting font's strikeout and underline pass
  // through unchanged.
  if (d.cf->Flags & CF_EFFECTS) {
    if (Has(dialog, chx1)) lf.lfStrikeOut = IsDlgButtonChecked(dialog, chx1) == BST_CHECKED ? 1 : 0;
    if (Has(dialog, chx2)) lf.lfUnderline = IsDlgButtonChecked(dialog, chx2) == BST_CHECKED ? 1 : 0;
  }
  return lf;
}

// With no colour selected, as when the list was never filled, the caller's own colour is the
// answer.
COLORREF ChosenColour(HWND dialog, const FontDialog& d) {
  LRESULT colour = SelectedData(dialog, cmb4);
  return colour != CB_ERR ? static_cast<COLORREF>(colour) : d.cf->rgbColors;
}

void ShowSample(HWND dialog, FontDialog& d) {
  if (!Has(dialog, stc5)) return;
  gdi::LOGFONT lf = ChosenFont(dialog, d);
  HFONT font = gdi::CreateFontIndirect(&lf);
  SendDlgItemMessage(dialog, stc5, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  // The old font goes only after the control has been given the new one, so the control is not
  // left drawing with a deleted font.
  if (d.sample != nullptr) gdi::DeleteObject(d.sample);
  d.sample = font;
  InvalidateRect(GetDlgItem(dialog, stc5), nullptr, TRUE);
}

// Callback for EnumFonts in FillLists, with the dialog passed through the last parameter.
// Returning nonzero keeps the enumeration going.
int AddFace(const gdi::LOGFONT* lf, const gdi::TEXTMETRIC*, DWORD, LPARAM dialog) {
  Add(reinterpret_cast<HWND>(dialog), cmb1, lf->lfFaceName, lf->lfPitchAndFamily);
  return 1;
}

void FillLists(HWND dialog, const CHOOSEFONT& cf) {
  HDC dc = GetDC(nullptr);
  // A null face name asks for one font of each typeface, so a face is not repeated for its sizes.
  gdi::EnumFonts(dc, nullptr, AddFace, reinterpret_cast<LPARAM>(dialog));
  ReleaseDC(nullptr, dc);
  // The index doubles as the item data, so the style list must keep this order: SelectStart
  // selects by position, while ChosenFont reads the data.
  for (LPARAM i = 0; i < 4; ++i) Add(dialog, cmb2, kStyles[i], i);
  for (int size : kSizes) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", size);
    Add(dialog, cmb3, text, size);
  }
  if (cf.Flags & CF_EFFECTS) {
    for (const Colour& c : kColours) Add(dialog, cmb4, c.name, static_cast<LPARAM>(c.value));
  }
}

void SelectSize(HWND dialog, const gdi::LOGFONT& lf) {
  // Height 0 means a default size, which has no number to show. The field is left as it is, and
  // Complete refuses OK while it holds no size.
  if (lf.lfHeight == 0) return;
  // Whole points: a height in pixels is itself a rounded size.
  long points = std::lround(std::abs(lf.lfHeight) * 72.0 / ScreenPixelsPerInch());
  char text[16];
  std::snprintf(text, sizeof text, "%ld", points);
  SetDlgItemText(dialog, cmb3, text);
}

// Selects by item data, not by name. A colour that is not in the list selects the first entry,
// black in the list FillLists makes.
void SelectColour(HWND dialog, COLORREF colour) {
  auto count = static_cast<int>(SendDlgItemMessage(dialog, cmb4, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (static_cast<COLORREF>(SendDlgItemMessage(dialog, cmb4, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == colour) {
      SendDlgItemMessage(dialog, cmb4, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
  SendDlgItemMessage(dialog, cmb4, CB_SETCURSEL, 0, 0);
}

// Sets the controls from the starting font only with CF_INITTOLOGFONTSTRUCT; otherwise the style
// is Regular and the effects are off. The colour comes from rgbColors either way.
void SelectStart(HWND dialog, const FontDialog& d) {
  const gdi::LOGFONT& lf = d.start;
  DWORD flags = d.cf->Flags;
  bool fromFont = (flags & CF_INITTOLOGFONTSTRUCT) != 0;
  if (fromFont && lf.lfFaceName[0] != '\0') SetDlgItemText(dialog, cmb1, lf.lfFaceName);
  // Weights below FW_BOLD count as Regular. A bold italic font gives 2 | 1 = 3, the last entry.
  WPARAM style = fromFont ? (lf.lfWeight >= gdi::FW_BOLD ? kBold : 0) | (lf.lfItalic ? kItalic : 0) : 0;
  SendDlgItemMessage(dialog, cmb2, CB_SETCURSEL, style, 0);
  if (fromFont && !(flags & CF_NOSIZESEL)) SelectSize(dialog, lf);
  if (flags & CF_EFFECTS) {
    CheckDlgButton(dialog, chx1, fromFont && lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, chx2, fromFont && lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    SelectColour(dialog, d.cf->rgbColors);
  }
}

// Does nothing for a control the caller's template leaves out.
void Hide(HWND dialog, int id) {
  if (HWND control = GetDlgItem(dialog, id); control != nullptr) ShowWindow(control, SW_HIDE);
}

// The order counts: selections need filled lists, and the sample reads the selections.
void Init(HWND dialog, FontDialog& d) {
  FillLists(dialog, *d.cf);
  SelectStart(dialog, d);
  if (!(d.cf->Flags & CF_EFFECTS)) {
    for (int id : {grp1, chx1, chx2, stc4, cmb4}) Hide(dialog, id);
  }
  // Apply is of use only to a program that asked for it: Command does nothing on psh3, so the
  // caller's hook has to act on it.
  if (!(d.cf->Flags & CF_APPLY)) Hide(dialog, psh3);
  SetDlgItemText(dialog, stc6, "The same font is used on the screen and on the printer.");
  ShowSample(dialog, d);
}

// Refuses a missing face and a size that is not a number.
bool Complete(HWND dialog, DWORD flags) {
  // The face is judged first, so when both fields are wrong the message and the focus concern the
  // face.
  bool face = FaceGiven(dialog, flags);
  if (face && TypedTenths(dialog) > 0) return true;
  MessageBox(dialog,
             face ? "The size must be a number from 1 to 999.\nType one or choose one from the list."
                  : "There is no font with that name.\nChoose a font from the list.",
             "Font", MB_OK | MB_ICONEXCLAMATION);
  SetFocus(GetDlgItem(dialog, face ? cmb3 : cmb1));
  return false;
}

// Writes the choice into the caller's structure. Command calls it only after Complete has agreed,
// so the size is valid here; a cancelled dialog never gets this far.
void Answer(HWND dialog, FontDialog& d) {
  CHOOSEFONT& cf = *d.cf;
  gdi::LOGFONT lf = ChosenFont(dialog, d);
  if (cf.lpLogFont != nullptr) *cf.lpLogFont = lf;
  cf.iPointSize = TypedTenths(dialog);
  bool bold = lf.lfWeight >= gdi::FW_BOLD;
  // Regular is set only when the font is neither bold nor italic; bold and italic may be set
  // together.
  cf.nFontType = static_cast<WORD>(SCREEN_FONTTYPE | (bold ? BOLD_FONTTYPE : 0) |
                                   (lf.lfItalic ? ITALIC_FONTTYPE : 0) |
                                   (!bold && !lf.lfItalic ? REGULAR_FONTTYPE : 0));
  if (cf.Flags & CF_EFFECTS) cf.rgbColors = ChosenColour(dialog, d);
}

void Command(HWND dialog, FontDialog& d, WORD id, WORD code) {
  // Notification codes are numbered separately for each kind of control, so a code means something
  // only together with the control's id.
  bool changed = ((id == cmb1 || id == cmb2 || id == cmb3 || id == cmb4) && code == CBN_SELCHANGE) ||
                 ((id == cmb1 || id == cmb3) && code == CBN_EDITCHANGE) ||
                 ((id == chx1 || id == chx2) && code == BN_CLICKED);
  if (changed) ShowSample(dialog, d);
  // Refused input leaves the dialog open, with the focus moved by Complete.
  if (id == IDOK && code == BN_CLICKED && Complete(dialog, d.cf->Flags)) {
    Answer(dialog, d);
    EndDialog(dialog, IDOK);
  }
  if (id == IDCANCEL) EndDialog(dialog, IDCANCEL);
}

// Answers 0 when there is no hook, the same as a hook that leaves the message alone.
std::intptr_t CallHook(HWND dialog, const FontDialog& d, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!(d.cf->Flags & CF_ENABLEHOOK) || d.cf->lpfnHook == nullptr) return 0;
  return static_cast<std::intptr_t>(d.cf->lpfnHook(dialog, message, wParam, lParam));
}

std::intptr_t Message(HWND dialog, FontDialog& d, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHOOSEFONT_GETLOGFONT:
      // Lets a hook read the current choice while the dialog is still open, for instance when
      // Apply is pressed.
      if (lParam != 0) *reinterpret_cast<gdi::LOGFONT*>(lParam) = ChosenFont(dialog, d);
      return TRUE;
    case WM_COMMAND: Command(dialog, d, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_CTLCOLORSTATIC:
      // Only the sample takes the chosen colour; the other labels get their default colours.
      if (reinterpret_cast<HWND>(lParam) != GetDlgItem(dialog, stc5)) return FALSE;
      gdi::SetTextColor(reinterpret_cast<HDC>(wParam), ChosenColour(dialog, d));
      return reinterpret_cast<std::intptr_t>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_DESTROY:
      if (d.sample != nullptr) gdi::DeleteObject(d.sample);
      d.sample = nullptr;
      // Messages arriving after this find no state and are left to the default handling.
      RemoveProp(dialog, kStateProperty);
      return FALSE;
    default: return FALSE;
  }
}

std::intptr_t FontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* d = reinterpret_cast<FontDialog*>(lParam);
    // Set before Init, because filling and setting controls can send messages back here that need
    // the state.
    SetProp(dialog, kStateProperty, d);
    Init(dialog, *d);
    // The hook runs after Init, so it sees filled controls and can change them. It gets the
    // caller's CHOOSEFONT in lParam, not the FontDialog.
    std::intptr_t hooked = CallHook(dialog, *d, message, wParam, reinterpret_cast<LPARAM>(d->cf));
    // With a hook enabled, its answer decides whether the default control gets the focus; TRUE
    // asks for that.
    return (d->cf->Flags & CF_ENABLEHOOK) ? hooked : TRUE;
  }
  FontDialog* d = StateOf(dialog);
  if (d == nullptr) return FALSE;
  // A nonzero answer from the hook ends the handling of the message here.
  if (std::intptr_t hooked = CallHook(dialog, *d, message, wParam, lParam); hooked != 0) return hooked;
  return Message(dialog, *d, message, wParam, lParam);
}

// Items starting 0x80 are buttons, 0x82 static texts and 0x85 combo boxes. Their order is also the
// tab order, and each label stands just before the control its underlined letter leads to.
internal::DialogTemplateWriter OwnTemplate() {
  internal::DialogTemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME | DS_CENTER, "Font",
                                   0, 0, 276, 150);
  t.Item(0x82, "&Font:", stc1, SS_LEFT, 7, 7, 98, 9);
  t.Item(0x85, "", cmb1, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 7, 17, 98, 80);
  t.Item(0x82, "Font st&yle:", stc2, SS_LEFT, 112, 7, 70, 9);
  t.Item(0x85, "", cmb2, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 112, 17, 70, 60);
  t.Item(0x82, "&Size:", stc3, SS_LEFT, 189, 7, 30, 9);
  // The one list with an edit field, so that sizes outside kSizes can be typed.
  t.Item(0x85, "", cmb3, CBS_DROPDOWN | WS_TABSTOP | WS_GROUP, 189, 17, 34, 90);
  t.Item(0x80, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 226, 17, 43, 14);
  t.Item(0x80, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 226, 34, 43, 14);
  t.Item(0x80, "&Apply", psh3, BS_PUSHBUTTON | WS_TABSTOP, 226, 51, 43, 14);
  t.Item(0x80, "Effects", grp1, BS_GROUPBOX, 7, 40, 98, 80);
  t.Item(0x80, "Stri&keout", chx1, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 13, 53, 86, 10);
  t.Item(0x80, "&Underline", chx2, BS_AUTOCHECKBOX | WS_TABSTOP, 13, 66, 86, 10);
  t.Item(0x82, "&Color:", stc4, SS_LEFT, 13, 83, 86, 9);
  t.Item(0x85, "", cmb4, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 13, 94, 86, 100);
  t.Item(0x80, "Sample", grp2, BS_GROUPBOX, 112, 70, 157, 50);
  t.Item(0x82, "AaBbYyZz", stc5, SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, 118, 81, 145, 34);
  t.Item(0x82, "", stc6, SS_LEFT | SS_NOPREFIX, 112, 124, 157, 20);
  return t;
}

// The caller's template, copied so that it is read on 16-bit boundaries.
bool CallerTemplate(const CHOOSEFONT& cf, std::vector<WORD>* words) {
  const ProgramResource* r = IS_INTRESOURCE(cf.lpTemplateName)
                                 ? FindProgramResource(RT_DIALOG, static_cast<std::int32_t>(
                                                                      reinterpret_cast<std::uintptr_t>(cf.lpTemplateName)))
                                 : FindProgramResourceByName(RT_DIALOG, cf.lpTemplateName);
  if (r == nullptr || r->size < sizeof(DLGTEMPLATE)) return false;
  // Rounds an odd size up to whole words and adds a spare zero word: 25 bytes take 13 + 1 = 14
  // words.
  words->assign((r->size + 1) / 2 + 1, 0);
  std::memcpy(words->data(), r->data, r->size);
  return true;
}

}  // namespace

// FALSE means cancelled as well as failed; a template that cannot be found also sets
// CDERR_FINDRESFAILURE.
BOOL ChooseFont(CHOOSEFONT* cf) {
  internal::SetCommonDialogError(0);
  if (cf == nullptr) return FALSE;
  FontDialog d{cf, {}, nullptr};
  if (cf->lpLogFont != nullptr) d.start = *cf->lpLogFont;
  // Without the flag the caller's font is only a place for the answer, so its contents must not
  // leak into the starting font.
  if (!(cf->Flags & CF_INITTOLOGFONTSTRUCT)) d.start = gdi::LOGFONT{};
  std::vector<WORD> callerTemplate;
  if ((cf->Flags & CF_ENABLETEMPLATE) && !CallerTemplate(*cf, &callerTemplate)) {
    internal::SetCommonDialogError(CDERR_FINDRESFAILURE);
    return FALSE;
  }
  internal::DialogTemplateWriter own = OwnTemplate();
  // A template read by CallerTemplate has at least one word, so an empty vector means the built-in
  // one. Both are kept in locals so that the data outlasts the creation below.
  auto* chosen = callerTemplate.empty() ? own.Get() : reinterpret_cast<const DLGTEMPLATE*>(callerTemplate.data());
  // If the owner already has a popup open and last active, the dialog belongs to that popup and so
  // opens in front of it.
  HWND owner = cf->hwndOwner != nullptr ? GetLastActivePopup(cf->hwndOwner) : nullptr;
  HWND dialog = CreateDialogIndirectParam(nullptr, chosen, owner, FontDialogProc, reinterpret_cast<LPARAM>(&d));
  if (dialog == nullptr) return FALSE;
  return internal::RunModalDialogLoop(dialog, owner) == IDOK ? TRUE : FALSE;
}

}  // namespace win
