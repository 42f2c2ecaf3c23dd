// Private declarations shared by the controls, dialogs and menus.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <strings.h>

#include "win/controls.h"
#include "win/winInt.h"

namespace win::internal {

// Registers the control, dialog, menu and tooltip classes among the system
// classes.
void RegisterControlClasses();
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterScrollBarClass();
void RegisterComboBoxClass();
void RegisterListBoxClass();
void RegisterDialogClass();
void RegisterToolTipClass();

// The font a control draws with: its own, else the shared interface font.
HFONT ControlFont(HWND hwnd);
HFONT InterfaceFont();
// Sends WM_COMMAND with the notification to the control's parent.
void NotifyParent(HWND control, WORD code);
// Asks the parent for the control's colours (WM_CTLCOLOR...), setting them
// on the context; answers the background brush.
HBRUSH ControlBrush(HWND control, HDC dc, UINT message);
// A raised (button) or sunken (field) bevel, two pixels wide.
void DrawBevel(HDC dc, const RECT& r, bool sunken);
void DrawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour);
// The etched (grooved) line round a group box: shadow grey with white
// one pixel in and below it.
void DrawEtchedFrame(HDC dc, const RECT& r);
// A label in the ink, or, disabled, embossed: shadow grey over a white copy
// one pixel down and right. Leaves the background mode transparent.
void DrawControlText(HDC dc, const char* text, int length, RECT r, UINT format, bool enabled, COLORREF ink);
// A raised box in the face colour: caption and scroll-bar buttons, thumbs.
void DrawRaisedBox(HDC dc, const RECT& r);
// The dithered (white and face) brush of a scroll bar's track.
HBRUSH ScrollTrackBrush();
DWORD ButtonType(HWND hwnd);
// One check-box or radio-button image in the box (kCheckBoxImageSize square):
// check is BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
constexpr int kCheckBoxImageSize = 13;
void PaintCheckBoxImage(HDC dc, const RECT& box, bool radio, LRESULT check, bool pushed);
bool IsScrollBarControl(const Window* w);

// The first item from start on (wrapping round) whose text starts with, or
// with exact is, the text, ignoring case; -1 when none does. Items need a
// `text` string; list boxes and combo boxes search their items this way.
template <typename Item>
int FindItemText(const std::vector<Item>& items, std::size_t start, const char* text, bool exact) {
  if (text == nullptr || items.empty()) return -1;
  std::size_t count = items.size(), length = std::strlen(text);
  for (std::size_t n = 0; n < count; ++n) {
    const std::string& item = items[(start + n) % count].text;
    bool match = exact ? strcasecmp(item.c_str(), text) == 0 : strncasecmp(item.c_str(), text, length) == 0;
    if (match) return static_cast<int>((start + n) % count);
  }
  return -1;
}

}  // namespace win::internal

// ---- Dialogs ----
namespace win {
struct DLGTEMPLATE;
}

namespace win::internal {

struct DialogItemSpec {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  std::string className;
  std::string title;
  const BYTE* creationData = nullptr;
};

struct DialogSpec {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::string className;  // empty: the dialog class
  std::string title;
  bool hasFont = false;
  WORD pointSize = 0;
  std::string face;
  std::vector<DialogItemSpec> items;
};

// False when an item names a class by an atom no control has.
bool ParseDialogTemplate(const DLGTEMPLATE* dialogTemplate, DialogSpec* parsed);

// Writes dialog templates, for the dialogs the window system makes itself.
class DialogTemplateWriter {
 public:
  DialogTemplateWriter(DWORD style, const char* title, short x, short y, short cx, short cy);
  // atom: 0x80 button, 0x81 edit, 0x82 static, 0x83 list box, 0x84 scroll
  // bar, 0x85 combo box; the item
  // is a visible child.
  void Item(WORD atom, const char* text, WORD id, DWORD style, short x, short y, short cx, short cy);
  const DLGTEMPLATE* Get() const;
  // The template's length in bytes.
  size_t Size() const { return words_.size() * sizeof(WORD); }

 private:
  void Text(const char* text);
  std::vector<WORD> words_;
};

// Runs a modal loop until the dialog ends (or is destroyed); answers its
// result. Used by DialogBoxIndirectParam and the common dialogs.
std::intptr_t RunModalDialogLoop(HWND dialog, HWND owner);

// What CommDlgExtendedError answers next (file_dialog.cpp).
void SetCommonDialogError(DWORD error);

// The code page's bytes for 16-bit characters and back.
std::string AnsiFromWide(const WORD* text, size_t length);

}  // namespace win::internal
