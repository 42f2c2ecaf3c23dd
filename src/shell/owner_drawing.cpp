// Owner-drawn buttons and menu items (owner_drawing.h).
#include "shell/owner_drawing.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/drawing_port.h"
#include "core/pictures.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/memory.h"
#include "gfx/gdi.h"
#include "win/controls.h"
#include "win/painting.h"
#include "win/rects.h"
#include "win/sysmetrics.h"
#include "windows/posted_commands.h"

// The id of the menu item now shown inverted, -1 for none. DrawMenuItem sets it on a selection
// change and reads it on a full redraw.
std::int32_t HighlightedMenuItem = -1;

namespace {

// Both limits divide by 16 to 135, so these are entries 0 to 10 of one picture resource.
constexpr std::int32_t kFocusInsideFirst = 2160;
constexpr std::int32_t kFocusInsideLast = 2170;
constexpr std::int32_t kWideIndexResource = 200;
constexpr std::int32_t kSideTextResource = 300;
constexpr std::int32_t kRowTextFirst = 400;
constexpr std::int32_t kRowTextLast = 403;
constexpr std::int32_t kRowTextIndent = 20;
constexpr std::int32_t kDisabledPictureFactor = 10;
constexpr std::int32_t kPictureButtonTextMax = 10;
constexpr std::int32_t kCheckMarkSize = 13;
constexpr std::int32_t kPenWidthLineKind = 201;
// Picture alignment: centred in the rectangle, at the picture's own size.
constexpr std::int32_t kCentred = 2;

// The property's handle value is the number itself, not a pointer to it; a property that is not
// set reads as 0.
std::int32_t PropertyValue(win::HWND control, const char* name) {
  return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(win::GetProp(control, name)));
}

std::int32_t DrawingCode(win::HWND control) { return PropertyValue(control, "PROCID"); }

// The value of a toggle or of a code above 2047; 0 for the others.
std::int32_t ButtonValue(win::HWND control) { return GetControlDisplayValue(control); }

void FillWithColour(gdi::HDC dc, const win::RECT& r, int colourIndex) {
  gdi::HBRUSH brush = gdi::CreateSolidBrush(win::GetSysColor(colourIndex));
  gdi::FillRect(dc, &r, brush);
  gdi::DeleteObject(brush);
}

void Line(gdi::HDC dc, int x1, int y1, int x2, int y2) {
  gdi::MoveToEx(dc, x1, y1, nullptr);
  gdi::LineTo(dc, x2, y2);
}

// A 3-D frame on the rectangle's edges: light on the left and top when
// raised, shadow there when sunken.
void Draw3dFrame(gdi::HDC dc, const win::RECT& r, bool sunken) {
  gdi::HPEN light = gdi::CreatePen(gdi::PS_SOLID, 1, win::GetSysColor(win::COLOR_BTNHIGHLIGHT));
  gdi::HPEN shadow = gdi::CreatePen(gdi::PS_SOLID, 1, win::GetSysColor(win::COLOR_BTNSHADOW));
  gdi::HGDIOBJ previous = gdi::SelectObject(dc, sunken ? shadow : light);
  // LineTo leaves out its end point, so each side stops at the corner where the next begins. The
  // right and bottom edges lie outside the rectangle, hence the - 1.
  Line(dc, r.left, r.bottom - 1, r.left, r.top);
  Line(dc, r.left, r.top, r.right - 1, r.top);
  gdi::SelectObject(dc, sunken ? light : shadow);
  Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1);
  // Ends one pixel beyond the left edge so that the corner is painted: for a rectangle from 0 to
  // 10 the line runs from x = 9 to -1 and colours 9 down to 0.
  Line(dc, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1);
  // The old pen goes back first, because a pen still selected into a context must not be deleted.
  gdi::SelectObject(dc, previous);
  gdi::DeleteObject(light);
  gdi::DeleteObject(shadow);
}

// The button's background: its "BACKCOLOR" brush, else the button face.
void FillButtonFace(gdi::HDC dc, win::HWND control, const win::RECT& inside) {
  // The brush belongs to the control's property and is used on every redraw, so it is not deleted
  // here.
  auto brush = reinterpret_cast<gdi::HBRUSH>(win::GetProp(control, "BACKCOLOR"));
  if (brush != nullptr) {
    gdi::FillRect(dc, &inside, brush);
  } else {
    FillWithColour(dc, inside, win::COLOR_BTNFACE);
  }
}

// Draws a numbered picture centred in the rectangle of the item's context.
void DrawPictureInContext(gdi::HDC dc, std::int32_t picture, const win::RECT& r) {
  // CodedButtonPicture returns 0 when it finds no picture, and the button is then drawn without
  // one.
  if (picture <= 0) return;
  PortKey saved = nullptr;
  // The picture is drawn into the current port, so the item's context is made current for the call
  // and the former port put back afterwards.
  GetPort(&saved);
  SetPort(dc);
  // The picture call takes inclusive edges: a rectangle from 0 to 20 is passed as 0 to 19.
  const gdi::RECT inclusive{r.left, r.top, r.right - 1, r.bottom - 1};
  DrawPictureInRect(kCentred, picture, &inclusive, 0, false);
  SetPort(saved);
  // Done only after the former port is current again, so the record dropped is not the one in use.
  DisposePortRecord(dc);
}

void DrawButtonText(gdi::HDC dc, const char* text, win::RECT* r, gdi::UINT format, bool disabled) {
  // Transparent mode keeps the button face visible between the letters, and DT_NOPREFIX draws an
  // ampersand as it stands.
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::SetTextColor(dc, win::GetSysColor(disabled ? win::COLOR_GRAYTEXT : win::COLOR_BTNTEXT));
  gdi::DrawText(dc, text, -1, r, format | gdi::DT_NOPREFIX);
}

// The text's own box when centred with word breaks in the area.
win::RECT CentredTextBox(gdi::HDC dc, const char* text, const win::RECT& area) {
  // DT_CALCRECT draws nothing; it wraps the text to the given width and sets the height it needs.
  win::RECT measured{0, 0, area.right - area.left, 0};
  gdi::DrawText(dc, text, -1, &measured, gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
  // Width and height are capped at the area, so the box never leaves it. A text of 60 x 16 in an
  // area of 100 x 40 at the origin gets left 20 and top 12, giving the box 20, 12, 80, 28.
  const int width = measured.right < area.right - area.left ? measured.right : area.right - area.left;
  const int height = measured.bottom < area.bottom - area.top ? measured.bottom : area.bottom - area.top;
  const int left = area.left + (area.right - area.left - width) / 2;
  const int top = area.top + (area.bottom - area.top - height) / 2;
  return win::RECT{left, top, left + width, top + height};
}

// A coded button: the raised (sunken while pressed) frame, its face, the
// picture of its code and its text beside or below it.
void DrawCodedButton(const win::DRAWITEMSTRUCT* item, std::int32_t code) {
  gdi::HDC dc = item->hDC;
  const win::RECT whole = item->rcItem;
  const bool focusInside = IsFocusInsideButtonCode(code);
  if (item->itemAction == win::ODA_FOCUS) {
    win::RECT focus = whole;
    win::InflateRect(&focus, -2, -2);
    gdi::DrawFocusRect(dc, &focus);
    return;
  }
  const bool pressed = (item->itemState & win::ODS_SELECTED) != 0;
  const bool disabled = (item->itemState & win::ODS_DISABLED) != 0;
  Draw3dFrame(dc, whole, pressed);
  win::RECT inside = whole;
  win::InflateRect(&inside, -1, -1);
  FillButtonFace(dc, item->hwndItem, inside);
  // A code is resource x 16 + entry, so code 4803 belongs to resource 300, entry 3.
  const std::int32_t resource = code / 16;
  char text[256] = {};
  win::GetWindowText(item->hwndItem, text, sizeof text);
  win::RECT pictureArea = inside, textArea = inside;
  gdi::UINT format = gdi::DT_CENTER | gdi::DT_WORDBREAK;
  const int width = inside.right - inside.left, height = inside.bottom - inside.top;
  // Without a title the picture has the whole face and the focus frame
  // sits inside the button.
  const bool titled = text[0] != '\0';
  // Codes 6400 to 6463 come here: the picture keeps a strip of 20 pixels on the left and the text
  // follows on a single line.
  if (titled && resource >= kRowTextFirst && resource <= kRowTextLast) {
    pictureArea.right = inside.left + kRowTextIndent;
    textArea.left = inside.left + kRowTextIndent;
    format = gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE;
  } else if (titled && resource == kSideTextResource) {
    // The picture gets the left third and the text the rest: 30 and 60 pixels of a width of 90.
    pictureArea.right = inside.left + width / 3;
    textArea.left = pictureArea.right;
  } else if (titled) {
    // The picture gets the upper part and the text the lowest third: 20 and 10 pixels of a height
    // of 30.
    pictureArea.bottom = inside.bottom - height / 3;
    textArea.top = pictureArea.bottom;
  }
  DrawPictureInContext(dc, CodedButtonPicture(code, ButtonValue(item->hwndItem), disabled), pictureArea);
  // DT_VCENTER works only on single lines, so text with word breaks is centred through a measured
  // box instead.
  win::RECT textBox = (format & gdi::DT_WORDBREAK) != 0 ? CentredTextBox(dc, text, textArea) : textArea;
  DrawButtonText(dc, text, &textBox, format, disabled);
  if ((item->itemState & win::ODS_FOCUS) == 0) return;
  win::RECT focus = whole;
  if (focusInside || !titled) {
    win::InflateRect(&focus, -2, -2);
  } else {
    focus = textBox;
    win::InflateRect(&focus, 1, 1);
  }
  gdi::DrawFocusRect(dc, &focus);
}

void DrawCheckMark(gdi::HDC dc, const win::RECT& item) {
  // Two strokes, each drawn twice one pixel apart for thickness. In an item with left 0, top 0 and
  // bottom 20, the first pass goes from (3, 9) to (6, 12) and up to (12, 6), left of the text.
  const int x = item.left + 3, y = (item.top + item.bottom) / 2;
  for (int i = 0; i < 2; ++i) {
    Line(dc, x, y - 1 + i, x + 3, y + 2 + i);
    Line(dc, x + 3, y + 2 + i, x + 9, y - 4 + i);
  }
}

// Kind 201's items show a line as thick as the width their text names.
void DrawPenWidthLine(gdi::HDC dc, const win::RECT& area, const char* text) {
  // atoi reads the leading number and gives 0 for text without one, so such an item shows its text
  // but no line.
  const int width = std::atoi(text);
  if (width <= 0) return;
  gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, width, win::GetSysColor(win::COLOR_WINDOWTEXT));
  gdi::HGDIOBJ previous = gdi::SelectObject(dc, pen);
  const int y = (area.top + area.bottom) / 2;
  // The line starts a third into the text area, to the right of the number: in an area from 16 to
  // 136 it runs from 56 to 132.
  Line(dc, area.left + (area.right - area.left) / 3, y, area.right - 4, y);
  gdi::SelectObject(dc, previous);
  gdi::DeleteObject(pen);
}

void DrawMenuItem(const win::DRAWITEMSTRUCT* item, std::int32_t kind) {
  gdi::HDC dc = item->hDC;
  const win::RECT r = item->rcItem;
  // A selection change inverts the item as it stands instead of redrawing it, and a second
  // inversion restores it; so it must happen once for each change.
  if (item->itemAction == win::ODA_SELECT) {
    gdi::InvertRect(dc, &r);
    HighlightedMenuItem = (item->itemState & win::ODS_SELECTED) != 0 ? static_cast<std::int32_t>(item->itemID) : -1;
    return;
  }
  if (item->itemAction != win::ODA_DRAWENTIRE) return;
  // The item's data is a pointer to its text, and a null one is drawn as empty text.
  const auto* text = reinterpret_cast<const char*>(item->itemData);
  if (text == nullptr) text = "";
  gdi::FillRect(dc, &r, static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::WHITE_BRUSH)));
  gdi::HGDIOBJ previousFont = ButtonFont.font != nullptr ? gdi::SelectObject(dc, ButtonFont.font) : nullptr;
  gdi::SetBkColor(dc, 0xFFFFFF);
  const bool grey = (item->itemState & win::ODS_GRAYED) != 0;
  gdi::SetTextColor(dc, win::GetSysColor(grey ? win::COLOR_GRAYTEXT : win::COLOR_WINDOWTEXT));
  // The text starts 16 pixels in, leaving a column for the check mark.
  win::RECT textArea{r.left + kCheckMarkSize + 3, r.top, r.right, r.bottom};
  gdi::DrawText(dc, text, -1, &textArea, gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
  if (kind == kPenWidthLineKind) DrawPenWidthLine(dc, textArea, text);
  if ((item->itemState & win::ODS_CHECKED) != 0) DrawCheckMark(dc, r);
  // A full redraw paints the item in normal colours, so the highlighted one is inverted again.
  // Otherwise the next deselection would turn it dark instead of restoring it.
  if (static_cast<std::int32_t>(item->itemID) == HighlightedMenuItem) gdi::InvertRect(dc, &r);
  if (previousFont != nullptr) gdi::SelectObject(dc, previousFont);
}

}  // namespace

bool IsFocusInsideButtonCode(std::int32_t code) { return code >= kFocusInsideFirst && code <= kFocusInsideLast; }

std::int32_t CodedButtonPicture(std::int32_t code, std::int32_t value, bool disabled) {
  const std::int32_t resource = code / 16;
  // The resource holds a 16-bit count followed by 16-bit picture numbers. Code 2165 gives resource
  // 135 and entry 5, so index 10, read at byte 22.
  void* values = GetResource(MakeResType("Ints"), resource);
  if (values == nullptr) return 0;
  std::int16_t count = 0;
  std::memcpy(&count, values, sizeof count);
  // The number of entries that really fit in the data; the index must stay below this as well as
  // the stored count, so a count that is too large cannot cause a read past the end.
  const std::int32_t stored = (GetHandleSize(values) - 2) / 2;
  // Each entry takes two numbers, or four in resource 200: code 3203 there gives index 12.
  const std::int32_t index = (code % 16) * (resource == kWideIndexResource ? 4 : 2);
  std::int32_t picture = 0;
  if (index < count && index < stored) {
    std::int16_t entry = 0;
    std::memcpy(&entry, static_cast<const std::uint8_t*>(values) + 2 + 2 * index, sizeof entry);
    picture = entry;
    const bool plain = resource == kSideTextResource || (resource >= kRowTextFirst && resource <= kRowTextLast);
    // The button's value selects a neighbouring picture, except for the buttons with text at the
    // side, whose picture stays the same.
    if (!plain) picture += value;
    // Multiplied after the value is added: a stored 300 with value 1 gives 301, or 3010 when
    // disabled. Codes outside the range keep their picture when disabled.
    if (disabled && IsFocusInsideButtonCode(code)) picture *= kDisabledPictureFactor;
  }
  ReleaseResource(values);
  return picture;
}

namespace {

// A button's frame, sunken while it is pressed, and its face; the rectangle
// inside the frame.
win::RECT DrawButtonFace(const win::DRAWITEMSTRUCT* item) {
  Draw3dFrame(item->hDC, item->rcItem, (item->itemState & win::ODS_SELECTED) != 0);
  win::RECT inside = item->rcItem;
  win::InflateRect(&inside, -1, -1);
  // These buttons use the system face colour and do not look at "BACKCOLOR", unlike
  // FillButtonFace.
  FillWithColour(item->hDC, inside, win::COLOR_BTNFACE);
  return inside;
}

}  // namespace

void DrawToggleButton(const win::DRAWITEMSTRUCT* item) {
  gdi::HDC dc = item->hDC;
  const win::RECT whole = item->rcItem;
  const win::RECT inside = DrawButtonFace(item);
  // kToggleButtonCode serves twice: as the drawing code that leads here and as the picture number
  // for the on state.
  DrawPictureInContext(dc, ButtonValue(item->hwndItem) != 0 ? kToggleButtonCode : kToggleOffPicture, inside);
  if ((item->itemState & win::ODS_FOCUS) == 0) return;
  win::RECT focus = whole;
  win::InflateRect(&focus, -2, -2);
  gdi::DrawFocusRect(dc, &focus);
}

void DrawPictureButton(const win::DRAWITEMSTRUCT* item) {
  gdi::HDC dc = item->hDC;
  const win::RECT whole = item->rcItem;
  const win::RECT inside = DrawButtonFace(item);
  // Room for ten characters and the NUL; GetWindowText cuts a longer title to fit.
  char text[kPictureButtonTextMax + 1] = {};
  win::GetWindowText(item->hwndItem, text, sizeof text);
  // The picture is only for a button without a title; its number is the drawing code itself.
  if (text[0] == '\0') {
    DrawPictureInContext(dc, kPictureButtonCode, inside);
  } else {
    win::RECT box = CentredTextBox(dc, text, inside);
    DrawButtonText(dc, text, &box, gdi::DT_CENTER | gdi::DT_WORDBREAK, (item->itemState & win::ODS_DISABLED) != 0);
  }
  if ((item->itemState & win::ODS_FOCUS) == 0) return;
  win::RECT focus{whole.left + 3, whole.top + 3, whole.right - 2, whole.bottom - 2};
  gdi::DrawFocusRect(dc, &focus);
}

void DrawOwnerItem(const win::DRAWITEMSTRUCT* item, std::int32_t kind) {
  // Menus are handled first because for them hwndItem holds a menu handle, not a window whose
  // properties could be read.
  if (item->CtlType == win::ODT_MENU) {
    DrawMenuItem(item, kind);
    return;
  }
  if (item->CtlType != win::ODT_BUTTON) return;
  const std::int32_t code = DrawingCode(item->hwndItem);
  if (code == kPictureButtonCode) {
    DrawPictureButton(item);
  } else if (code == kToggleButtonCode) {
    DrawToggleButton(item);
  } else {
    DrawCodedButton(item, code);
  }
}

void MeasureOwnerMenuItem(win::HWND window, win::MEASUREITEMSTRUCT* item) {
  if (item->CtlType != win::ODT_MENU) return;
  const auto* text = reinterpret_cast<const char*>(item->itemData);
  if (text == nullptr) text = "";
  gdi::HDC dc = win::GetDC(window);
  // The same font as in DrawMenuItem, so that the measured size fits the text drawn later.
  gdi::HGDIOBJ previous = ButtonFont.font != nullptr ? gdi::SelectObject(dc, ButtonFont.font) : nullptr;
  gdi::SIZE size{};
  gdi::GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
  gdi::TEXTMETRIC metrics{};
  gdi::GetTextMetrics(dc, &metrics);
  // The font is taken out again before the context goes back to the window.
  if (previous != nullptr) gdi::SelectObject(dc, previous);
  win::ReleaseDC(window, dc);
  item->itemWidth = static_cast<win::UINT>(kCheckMarkSize + size.cx);
  const int height = metrics.tmHeight + metrics.tmExternalLeading;
  // An item is never lower than the check mark: a font height of 10 gives 13, while 14 plus 2 of
  // leading gives 16.
  item->itemHeight = static_cast<win::UINT>(height > kCheckMarkSize ? height : kCheckMarkSize);
}
