// The colour dialog (see commdlg.h). The colours are owner-drawn buttons;
// the chosen colour lives in the red, green and blue fields, so typing a
// value and clicking a colour change the same answer.
#include <cstdint>

#include "gfx/gdi.h"
#include "win/commdlg.h"
#include "win/controlsInt.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/painting.h"
#include "win/rects.h"
#include "win/sysmetrics.h"

namespace win {
namespace {

inline const LPCSTR kStateProperty = "ColourDialog";
constexpr int kColumns = 8;
constexpr int kBasicCount = 48, kCustomCount = 16;

// Six rows of eight: pale, light, pure, dark, deep tints of the same hues,
// then a row of greys.
constexpr COLORREF kBasic[kBasicCount] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),  RGB(128, 255, 255),
    RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),
    RGB(128, 255, 0),   RGB(0, 255, 64),    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192),
    RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),   RGB(128, 0, 0),
    RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),
    RGB(0, 64, 64),     RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),
    RGB(192, 192, 192), RGB(224, 224, 224), RGB(255, 255, 255),
};

// Control ids: the basic colours, then the custom ones, then the rest.
constexpr int kFirstBasic = 0x0500, kFirstCustom = kFirstBasic + kBasicCount;
constexpr int kSample = 0x0540, kRed = 0x0541, kGreen = 0x0542, kBlue = 0x0543, kAddCustom = 0x0544;

struct ColourDialog {
  CHOOSECOLOR* cc;
  COLORREF custom[kCustomCount];
  int customSlot = 0;  // where Add to Custom Colors puts the next colour
};

ColourDialog* StateOf(HWND dialog) { return static_cast<ColourDialog*>(GetProp(dialog, kStateProperty)); }

BYTE FieldValue(HWND dialog, int id) {
  BOOL translated = FALSE;
  UINT value = GetDlgItemInt(dialog, id, &translated, FALSE);
  if (!translated) return 0;
  return static_cast<BYTE>(value > 255 ? 255 : value);
}

COLORREF ChosenColour(HWND dialog) {
  return RGB(FieldValue(dialog, kRed), FieldValue(dialog, kGreen), FieldValue(dialog, kBlue));
}

void ShowColour(HWND dialog, COLORREF colour) {
  SetDlgItemInt(dialog, kRed, GetRValue(colour), FALSE);
  SetDlgItemInt(dialog, kGreen, GetGValue(colour), FALSE);
  SetDlgItemInt(dialog, kBlue, GetBValue(colour), FALSE);
}

void RepaintControl(HWND dialog, int id) {
  if (HWND control = GetDlgItem(dialog, id); control != nullptr) InvalidateRect(control, nullptr, TRUE);
}

COLORREF SwatchColour(HWND dialog, const ColourDialog& d, UINT id) {
  if (id == static_cast<UINT>(kSample)) return ChosenColour(dialog);
  if (id >= static_cast<UINT>(kFirstCustom)) return d.custom[id - kFirstCustom];
  return kBasic[id - kFirstBasic];
}

void DrawSwatch(HWND dialog, const ColourDialog& d, const DRAWITEMSTRUCT& item) {
  RECT box = item.rcItem;
  HBRUSH frame = gdi::CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
  HBRUSH fill = gdi::CreateSolidBrush(SwatchColour(dialog, d, item.CtlID));
  gdi::FillRect(item.hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
  const bool marked = item.CtlID == static_cast<UINT>(kFirstCustom + d.customSlot) || (item.itemState & ODS_FOCUS);
  if (marked) gdi::FrameRect(item.hDC, &box, frame);
  InflateRect(&box, -2, -2);
  gdi::FillRect(item.hDC, &box, fill);
  gdi::FrameRect(item.hDC, &box, frame);
  gdi::DeleteObject(fill);
  gdi::DeleteObject(frame);
}

void MarkCustomSlot(HWND dialog, ColourDialog& d, int slot) {
  const int before = d.customSlot;
  d.customSlot = slot;
  RepaintControl(dialog, kFirstCustom + before);
  RepaintControl(dialog, kFirstCustom + slot);
}

void AddToCustom(HWND dialog, ColourDialog& d) {
  const int slot = d.customSlot;
  d.custom[slot] = ChosenColour(dialog);
  MarkCustomSlot(dialog, d, (slot + 1) % kCustomCount);
  RepaintControl(dialog, kFirstCustom + slot);
}

void KeepCustomColours(const ColourDialog& d) {
  if (d.cc->lpCustColors == nullptr) return;
  for (int i = 0; i < kCustomCount; ++i) d.cc->lpCustColors[i] = d.custom[i];
}

void Command(HWND dialog, ColourDialog& d, WORD id, WORD code) {
  if (id >= kFirstBasic && id < kFirstCustom + kCustomCount && code == BN_CLICKED) {
    if (id >= kFirstCustom) MarkCustomSlot(dialog, d, id - kFirstCustom);
    ShowColour(dialog, SwatchColour(dialog, d, id));
  }
  if ((id == kRed || id == kGreen || id == kBlue) && code == EN_CHANGE) RepaintControl(dialog, kSample);
  if (id == kAddCustom && code == BN_CLICKED) AddToCustom(dialog, d);
  if (id == IDOK && code == BN_CLICKED) {
    d.cc->rgbResult = ChosenColour(dialog);
    KeepCustomColours(d);
    EndDialog(dialog, IDOK);
  }
  if (id == IDCANCEL) {
    KeepCustomColours(d);
    EndDialog(dialog, IDCANCEL);
  }
}

std::intptr_t ColourDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* d = reinterpret_cast<ColourDialog*>(lParam);
    SetProp(dialog, kStateProperty, d);
    ShowColour(dialog, (d->cc->Flags & CC_RGBINIT) ? d->cc->rgbResult : RGB(0, 0, 0));
    return TRUE;
  }
  ColourDialog* d = StateOf(dialog);
  if (d == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: Command(dialog, *d, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_DRAWITEM: DrawSwatch(dialog, *d, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_DESTROY: RemoveProp(dialog, kStateProperty); return FALSE;
    default: return FALSE;
  }
}

void SwatchGrid(internal::DialogTemplateWriter& t, int firstId, int count, short top) {
  for (int i = 0; i < count; ++i) {
    const DWORD style = BS_OWNERDRAW | (i == 0 ? WS_TABSTOP | WS_GROUP : 0);
    t.Item(0x80, "", static_cast<WORD>(firstId + i), style, static_cast<short>(7 + (i % kColumns) * 17),
           static_cast<short>(top + (i / kColumns) * 13), 16, 12);
  }
}

internal::DialogTemplateWriter OwnTemplate() {
  internal::DialogTemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME | DS_CENTER, "Color",
                                   0, 0, 250, 176);
  t.Item(0x82, "&Basic colors:", 0xFFFF, SS_LEFT, 7, 6, 136, 9);
  SwatchGrid(t, kFirstBasic, kBasicCount, 16);
  t.Item(0x82, "&Custom colors:", 0xFFFF, SS_LEFT, 7, 98, 136, 9);
  SwatchGrid(t, kFirstCustom, kCustomCount, 108);
  t.Item(0x80, "", kSample, BS_OWNERDRAW | WS_DISABLED, 152, 16, 90, 44);
  t.Item(0x82, "&Red:", 0xFFFF, SS_LEFT, 152, 68, 40, 9);
  t.Item(0x81, "", kRed, WS_TABSTOP | WS_GROUP | WS_BORDER, 196, 66, 30, 12);
  t.Item(0x82, "&Green:", 0xFFFF, SS_LEFT, 152, 84, 40, 9);
  t.Item(0x81, "", kGreen, WS_TABSTOP | WS_GROUP | WS_BORDER, 196, 82, 30, 12);
  t.Item(0x82, "Bl&ue:", 0xFFFF, SS_LEFT, 152, 100, 40, 9);
  t.Item(0x81, "", kBlue, WS_TABSTOP | WS_GROUP | WS_BORDER, 196, 98, 30, 12);
  t.Item(0x80, "&Add to Custom Colors", kAddCustom, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 152, 120, 90, 14);
  t.Item(0x80, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 7, 154, 50, 14);
  t.Item(0x80, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 63, 154, 50, 14);
  return t;
}

}  // namespace

BOOL ChooseColor(CHOOSECOLOR* cc) {
  internal::SetCommonDialogError(0);
  if (cc == nullptr) return FALSE;
  ColourDialog d{cc, {}, 0};
  for (int i = 0; i < kCustomCount; ++i) {
    d.custom[i] = cc->lpCustColors != nullptr ? cc->lpCustColors[i] : RGB(255, 255, 255);
  }
  internal::DialogTemplateWriter own = OwnTemplate();
  HWND owner = cc->hwndOwner != nullptr ? GetLastActivePopup(cc->hwndOwner) : nullptr;
  HWND dialog = CreateDialogIndirectParam(nullptr, own.Get(), owner, ColourDialogProc, reinterpret_cast<LPARAM>(&d));
  if (dialog == nullptr) return FALSE;
  return internal::RunModalDialogLoop(dialog, owner) == IDOK ? TRUE : FALSE;
}

}  // namespace win
