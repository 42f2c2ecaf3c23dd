// Control drawing. Fills and one-pixel lines are drawn with solid brushes in
// exact colours on the port's context, so a bevel looks the same whatever
// the port's pen and colours are; texts go through the port (its font and
// the text colour set here).

#include "windows/control_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/checked_calls.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/memory.h"
#include "core/pictures.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "win/menus.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

gdi::COLORREF StandardColours[kStandardColourCount];
gdi::COLORREF SelectionColour = kLightGrey;

namespace {

constexpr gdi::COLORREF kFixedColours[] = {
    0x2EFFFF, 0x259CFF, 0x2560FF, 0xFF1E08, 0x89FFFF, 0x7512FF, 0x130DFF, 0xFF0DF1, 0xFF80AC, 0xFF8952, 0xFFE224, 0xE9FF10,
    0x08FF8F, 0xFFFFFF, 0xFF1358, 0xFF551A, 0xFFAA10, 0xF6FF16, 0xFF1517, 0x7BFF17, 0x17FF14, 0x1CFF8B, 0x1BEDFF, 0x2126FF,
    0x0B23FF, 0x5312FF, 0xFFFDF2, 0xFF29B2};
static_assert(10 + sizeof kFixedColours / sizeof kFixedColours[0] == kStandardColourCount);

constexpr int kItemsPerColumn = 20;
// The marker of choices that are not available in style 5.
constexpr std::int32_t kUnavailableMarkerList = 20071;
constexpr std::int32_t kUnavailableMarkerItem = 185;
constexpr std::int32_t kLineWidthWindowKind = 201;

// The port's context for one drawing routine.
class PortContext {
 public:
  PortContext() : dc_(GetPortDC(&release_)) {}
  ~PortContext() {
    if (release_ && dc_ != nullptr) ReleasePortDC(dc_);
  }
  PortContext(const PortContext&) = delete;
  PortContext& operator=(const PortContext&) = delete;
  gdi::HDC get() const { return dc_; }

 private:
  bool release_ = false;
  gdi::HDC dc_;
};

void Fill(gdi::HDC dc, int left, int top, int right, int bottom, gdi::COLORREF colour) {
  if (dc == nullptr || right <= left || bottom <= top) return;
  gdi::RECT r{left, top, right, bottom};
  gdi::HBRUSH brush = CreateSolidBrushChecked(colour);
  gdi::FillRect(dc, &r, brush);
  gdi::DeleteObject(brush);
}

gdi::RECT Inset(const gdi::RECT& r, int dx, int dy) { return gdi::RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy}; }

// A filled downward triangle: rows of 2n - 1, 2n - 3, ... 1 pixels centred on
// centreX, the first row at top.
void FillDownTriangle(gdi::HDC dc, int centreX, int top, int halfWidth, gdi::COLORREF colour) {
  for (int row = 0; row < halfWidth; ++row) {
    const int half = halfWidth - 1 - row;
    Fill(dc, centreX - half, top + row, centreX + half + 1, top + row + 1, colour);
  }
}

void ArrowButton(bool pressed, const gdi::RECT* rect, gdi::COLORREF colour) {
  DrawBevelFrame(rect, pressed);
  PortContext dc;
  const gdi::RECT inner = Inset(*rect, 1, 1);
  const int height = inner.bottom - inner.top;
  const int width = inner.right - inner.left;
  int half = std::max(4, (height + 1) / 3);
  while (half > 1 && 2 * half - 1 > width - 2) --half;
  const int centre = inner.left + width / 2;
  const int tip = inner.bottom - 1 + (pressed ? 1 : 0);
  const int triangleTop = tip - half + 1;
  FillDownTriangle(dc.get(), centre, triangleTop, half, colour);
  const int d = std::max(2, (triangleTop - inner.top - (pressed ? 1 : 0)) / 3);
  const int thickness = std::max(1, d / 2);
  int y = triangleTop - d;
  for (int bar = 0; bar < 3; ++bar, y -= d) {
    if (y < rect->top || y + thickness > rect->bottom) break;
    Fill(dc.get(), centre - half + 1, y, centre + half, y + thickness, colour);
  }
}

std::int16_t ReadCount(const void* list) {
  std::int16_t count = 0;
  std::memcpy(&count, list, sizeof count);
  return count;
}

}  // namespace

void InitStandardColours() {
  StandardColours[0] = win::GetSysColor(win::COLOR_BACKGROUND);
  StandardColours[1] = win::GetSysColor(win::COLOR_BACKGROUND);
  StandardColours[2] = win::GetSysColor(win::COLOR_BTNTEXT);
  StandardColours[3] = 0;
  StandardColours[4] = win::GetSysColor(win::COLOR_INACTIVECAPTION);
  StandardColours[5] = win::GetSysColor(win::COLOR_ACTIVECAPTION);
  StandardColours[6] = win::GetSysColor(win::COLOR_HIGHLIGHT);
  StandardColours[7] = win::GetSysColor(win::COLOR_BTNFACE);
  StandardColours[8] = win::GetSysColor(win::COLOR_CAPTIONTEXT);
  StandardColours[9] = 0xFFFFFF;
  std::copy(std::begin(kFixedColours), std::end(kFixedColours), StandardColours + 10);
}

PortColourSaver::PortColourSaver() {
  SavePortColours(&savedText_, &savedBackground_);
  text_ = savedText_;
  background_ = savedBackground_;
}

PortColourSaver::~PortColourSaver() { Restore(); }

void PortColourSaver::SetColours(const gdi::COLORREF& text, const gdi::COLORREF& background) {
  text_ = text;
  background_ = background;
  SetPortColours(text, background);
}

void PortColourSaver::Restore() {
  if (text_ == savedText_ && background_ == savedBackground_) return;
  SetPortColours(savedText_, savedBackground_);
  text_ = savedText_;
  background_ = savedBackground_;
}

void AppRect_Set(AppRect* rect, std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right) {
  *rect = AppRect{left, top, right, bottom};
}

void AppRect_Assign(const AppRect& from, AppRect* to) { *to = from; }

void CopyEmptyString(char* buffer) { buffer[0] = '\0'; }

void MoveWindowToRect(win::HWND window, const win::RECT& rect) {
  win::MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, win::TRUE);
}

bool ClientRectToScreen(win::HWND window, win::RECT* rect) {
  win::POINT topLeft{rect->left, rect->top}, bottomRight{rect->right, rect->bottom};
  if (!win::ClientToScreen(window, &topLeft) || !win::ClientToScreen(window, &bottomRight)) return false;
  *rect = win::RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  return true;
}

bool ClientRectToScreenOfCurrent(win::RECT* rect) {
  AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr && ClientRectToScreen(slot->hwnd, rect);
}

bool ScreenRectToClient(win::HWND window, win::RECT* rect) {
  win::POINT topLeft{rect->left, rect->top}, bottomRight{rect->right, rect->bottom};
  if (!win::ScreenToClient(window, &topLeft) || !win::ScreenToClient(window, &bottomRight)) return false;
  *rect = win::RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  return true;
}

bool ScreenRectToClientOfCurrent(win::RECT* rect) {
  AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr && ScreenRectToClient(slot->hwnd, rect);
}

void* NewEmptyStringList() { return NewHandle(sizeof(std::int16_t)); }

void AppendStringToList(const char* text, void** list) {
  const std::int32_t oldSize = GetHandleSize(*list);
  const std::int32_t length = static_cast<std::int32_t>(std::strlen(text)) + 1;
  SetHandleSize(list, oldSize + length);
  char* bytes = static_cast<char*>(*list);
  std::memcpy(bytes + oldSize, text, static_cast<std::size_t>(length));
  const std::int16_t count = static_cast<std::int16_t>(ReadCount(*list) + 1);
  std::memcpy(bytes, &count, sizeof count);
}

void* LoadStringListAsChoices(std::int32_t id) {
  void* resource = GetResource(MakeResType("STR#"), id);
  if (resource == nullptr) return nullptr;
  void* list = nullptr;
  NewHandleFromBytes(resource, GetHandleSize(resource), &list);
  ReleaseResource(resource);
  if (list == nullptr) return nullptr;
  // Each length-prefixed item becomes its bytes and a terminator, in place.
  auto* bytes = static_cast<std::uint8_t*>(list);
  const std::int32_t size = GetHandleSize(list);
  std::int32_t at = sizeof(std::int16_t);
  for (std::int16_t i = 0; i < ReadCount(list) && at < size; ++i) {
    const std::int32_t length = std::min<std::int32_t>(bytes[at], size - at - 1);
    std::memmove(bytes + at, bytes + at + 1, static_cast<std::size_t>(length));
    bytes[at + length] = 0;
    at += length + 1;
  }
  return list;
}

std::int32_t PopupItemCount(const void* list) { return list == nullptr ? 0 : ReadCount(list); }

const char* GetPopupItemText(const void* list, std::int32_t n) {
  if (list == nullptr || n <= 0 || n > ReadCount(list)) return "";
  const char* bytes = static_cast<const char*>(list);
  const std::int32_t size = GetHandleSize(list);
  std::int32_t at = sizeof(std::int16_t);
  for (std::int32_t i = 1; i < n; ++i) {
    const void* end = std::memchr(bytes + at, 0, static_cast<std::size_t>(std::max(0, size - at)));
    if (end == nullptr) return "";
    at = static_cast<std::int32_t>(static_cast<const char*>(end) - bytes) + 1;
  }
  if (at >= size || std::memchr(bytes + at, 0, static_cast<std::size_t>(size - at)) == nullptr) return "";
  return bytes + at;
}

void CopyPopupItemText(char* buffer, const void* list, std::int32_t n) {
  std::strncpy(buffer, GetPopupItemText(list, n), 255);
  buffer[255] = '\0';
}

void DrawBevelFrame(const gdi::RECT* rect, bool pressed) {
  PortContext dc;
  const gdi::RECT& r = *rect;
  Fill(dc.get(), r.left, r.top, r.right, r.bottom, kLightGrey);
  const gdi::COLORREF lit = pressed ? kGrey : 0xFFFFFF;
  const gdi::COLORREF shaded = pressed ? 0xFFFFFF : kGrey;
  Fill(dc.get(), r.left, r.top, r.right, r.top + 1, lit);
  Fill(dc.get(), r.left, r.top, r.left + 1, r.bottom, lit);
  Fill(dc.get(), r.left + 1, r.bottom - 1, r.right, r.bottom, shaded);
  Fill(dc.get(), r.right - 1, r.top + 1, r.right, r.bottom, shaded);
}

void DrawPopupArrow(const gdi::RECT* rect, bool pressed) {
  DrawBevelFrame(rect, pressed);
  PortContext dc;
  const gdi::RECT inner = Inset(*rect, 1, 1);
  const int height = inner.bottom - inner.top;
  const int width = inner.right - inner.left;
  int half = std::max(4, (height + 1) / 3);
  while (half > 1 && 2 * half - 1 > width - 2) --half;
  const int top = inner.top + (height - half + 1) / 2 + (pressed ? 1 : 0);
  FillDownTriangle(dc.get(), inner.left + width / 2, top, half, kNavy);
}

void DrawPopupArrowButton(bool pressed, const gdi::RECT* rect) { ArrowButton(pressed, rect, kNavy); }

void DrawPopupArrowButtonGrey(bool pressed, const gdi::RECT* rect) { ArrowButton(pressed, rect, kGrey); }

void DrawPopupField(const gdi::RECT* rect, const char* text, bool pressed, gdi::COLORREF textColour,
                    std::int32_t style) {
  if (style == 3) return;
  if (style == 1) {
    {
      PortContext dc;
      Fill(dc.get(), rect->left, rect->top, rect->right, rect->bottom, kLightGrey);
    }
    const gdi::RECT inner = Inset(*rect, 1, 1);
    DrawPopupArrow(&inner, pressed);
    return;
  }
  if (style == 2) {
    DrawPopupArrow(rect, pressed);
    return;
  }
  const gdi::RECT inset = Inset(*rect, 3, 2);
  DrawButtonBevel(&inset, style == 4);
  const int side = inset.bottom - inset.top;
  const gdi::RECT box{inset.right - side, inset.top, inset.right, inset.bottom};
  gdi::RECT textArea{inset.left, inset.top, box.left, inset.bottom};
  {
    PortContext dc;
    Fill(dc.get(), inset.left, inset.top, inset.right, inset.bottom, 0xFFFFFF);
  }
  PortColourSaver colours;
  colours.SetColours(textColour, 0xFFFFFF);
  if (GetWindowKind(CurrentWindow) == kLineWidthWindowKind) {
    // The pen-size choices show a line of the width they name.
    PortContext dc;
    const int width = std::max(1, std::atoi(text));
    const int middle = (textArea.top + textArea.bottom) / 2;
    const int from = textArea.left + (textArea.right - textArea.left) / 3;
    Fill(dc.get(), from, middle - width / 2, textArea.right - 2, middle - width / 2 + width, textColour);
  }
  DrawTextJustified(text, kJustifyLeft, &textArea);
  colours.Restore();
  {
    PortContext dc;
    Fill(dc.get(), box.left, box.top, box.right, box.bottom, kLightGrey);
  }
  DrawPopupArrow(&box, pressed);
}

void DrawPopupFieldDefault(const gdi::RECT* rect, const char* text, std::int32_t style) {
  DrawPopupField(rect, text, false, StandardColours[kColourBlack], style);
}

void DrawPopupFieldChoice(std::int32_t fieldId, const void* list, std::int32_t n, std::int32_t style) {
  const gdi::RECT rect = GetFieldRectById(fieldId, CurrentWindow);
  DrawPopupFieldDefault(&rect, GetPopupItemText(list, n + 1), style);
}

void DrawPatternOutline(gdi::HDC dc, const gdi::RECT* rect) {
  if (dc == nullptr || rect == nullptr) return;
  constexpr gdi::DWORD kPatternXorInverted = 0xA50065;
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  gdi::PatBlt(dc, rect->left, rect->top, width, 1, kPatternXorInverted);
  gdi::PatBlt(dc, rect->left, rect->bottom, width, 1, kPatternXorInverted);
  gdi::PatBlt(dc, rect->left, rect->top + 1, 1, height - 1, kPatternXorInverted);
  gdi::PatBlt(dc, rect->right, rect->top, 1, height + 1, kPatternXorInverted);
}

void ClipPortToRegion(gdi::HRGN region) {
  PortContext dc;
  if (dc.get() == nullptr || region == nullptr) return;
  gdi::RECT box{};
  gdi::GetClipBox(dc.get(), &box);
  gdi::HRGN clip = CreateRectRgnIndirectChecked(&box);
  CombineRgnChecked(clip, clip, region, gdi::RGN_AND);
  gdi::SelectClipRgn(dc.get(), clip);
  gdi::DeleteObject(clip);
}

gdi::HBITMAP SaveRectBits(const gdi::RECT* rect) {
  PortContext dc;
  if (dc.get() == nullptr) return nullptr;
  const int width = rect->right - rect->left + 1, height = rect->bottom - rect->top + 1;
  gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(dc.get(), width, height);
  if (bitmap == nullptr) return nullptr;
  gdi::HDC memory = CreateCompatibleDCChecked(dc.get());
  gdi::HGDIOBJ old = gdi::SelectObject(memory, bitmap);
  const bool copied = gdi::BitBlt(memory, 0, 0, width, height, dc.get(), rect->left, rect->top, gdi::SRCCOPY);
  gdi::SelectObject(memory, old);
  gdi::DeleteDC(memory);
  if (!copied) {
    gdi::DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

void RestoreRectBits(const gdi::RECT* rect, gdi::HBITMAP bitmap) {
  PortContext dc;
  if (dc.get() == nullptr || bitmap == nullptr) return;
  gdi::HDC memory = CreateCompatibleDCChecked(dc.get());
  gdi::HGDIOBJ old = gdi::SelectObject(memory, bitmap);
  gdi::BitBlt(dc.get(), rect->left, rect->top, rect->right - rect->left + 1, rect->bottom - rect->top + 1, memory, 0, 0,
              gdi::SRCCOPY);
  gdi::SelectObject(memory, old);
  gdi::DeleteDC(memory);
}

void FreeRectBits(gdi::HBITMAP bitmap) {
  if (bitmap != nullptr) gdi::DeleteObject(bitmap);
}

namespace {

sys::CString PictureName(std::int32_t n) {
  sys::CString name;
  name.Format("PICT%d", n);
  return name;
}

}  // namespace

void GetPictureSize(std::int32_t n, gdi::SIZE* size) {
  *size = gdi::SIZE{0, 0};
  const sys::CString name = PictureName(n);
  gdi::HPALETTE palette = nullptr;
  gdi::HBITMAP bitmap = LoadPictureResource(nullptr, name, &palette, size);
  if (bitmap == nullptr) {
    *size = gdi::SIZE{0, 0};
    return;
  }
  ReleasePicture(bitmap, palette, name);
}

void TilePicture(const gdi::RECT* rect, std::int32_t n) {
  PortContext dc;
  if (dc.get() == nullptr) return;
  const sys::CString name = PictureName(n);
  gdi::HPALETTE palette = nullptr;
  gdi::SIZE size{0, 0};
  gdi::HBITMAP bitmap = LoadPictureResource(nullptr, name, &palette, &size);
  if (bitmap == nullptr) return;
  if (size.cx > 0 && size.cy > 0) {
    const int saved = gdi::SaveDC(dc.get());
    gdi::IntersectClipRect(dc.get(), rect->left, rect->top, rect->right, rect->bottom);
    gdi::HPALETTE oldPalette =
        gdi::SelectPalette(dc.get(), palette != nullptr ? palette : DefaultPicturePalette(), gdi::FALSE);
    gdi::RealizePalette(dc.get());
    gdi::HDC memory = CreateCompatibleDCChecked(dc.get());
    gdi::HGDIOBJ old = gdi::SelectObject(memory, bitmap);
    for (int y = rect->top; y < rect->bottom; y += size.cy) {
      for (int x = rect->left; x < rect->right; x += size.cx) {
        gdi::BitBlt(dc.get(), x, y, size.cx, size.cy, memory, 0, 0, gdi::SRCCOPY);
      }
    }
    gdi::SelectObject(memory, old);
    gdi::DeleteDC(memory);
    gdi::SelectPalette(dc.get(), oldPalette, gdi::FALSE);
    gdi::RestoreDC(dc.get(), saved);
  }
  ReleasePicture(bitmap, palette, name);
}

win::HMENU BuildChoiceMenu(const void* list, std::int32_t current, std::int32_t style) {
  win::HMENU menu = CreatePopupMenuChecked();
  const sys::CString marker =
      style == 5 ? GetIndString(kUnavailableMarkerList, kUnavailableMarkerItem) : sys::CString();
  const std::int32_t count = PopupItemCount(list);
  for (std::int32_t i = 1; i <= count; ++i) {
    const char* text = GetPopupItemText(list, i);
    win::UINT flags = win::MF_STRING;
    if (i > 1 && (i - 1) % kItemsPerColumn == 0) flags |= win::MF_MENUBARBREAK;
    if (!marker.IsEmpty() && text[0] != '\0' && std::strstr(text + 1, marker) != nullptr) flags |= win::MF_GRAYED;
    // The current choice opens highlighted, so the keys move on from it.
    if (i == current + 1) flags |= win::MF_HILITE;
    win::AppendMenu(menu, flags, static_cast<win::UINT_PTR>(i), text);
  }
  if (current >= 0) win::CheckMenuItem(menu, static_cast<win::UINT>(current), win::MF_BYPOSITION | win::MF_CHECKED);
  return menu;
}

std::int32_t TrackPopupList(const gdi::RECT* rect, const void* list, std::int32_t current, gdi::COLORREF textColour,
                            gdi::COLORREF /*selectionColour*/, gdi::COLORREF /*highlightColour*/,
                            std::int32_t style) {
  if (PopupItemCount(list) == 0) {
    while (StillDown()) {
    }
    return current;
  }
  DrawPopupField(rect, GetPopupItemText(list, current + 1), true, textColour, style);
  win::HMENU menu = BuildChoiceMenu(list, current, style);
  win::RECT screen = *rect;
  ClientRectToScreenOfCurrent(&screen);
  AppWindowSlot* slot = CurrentSlot();
  const int chosen = win::TrackPopupMenu(menu, win::TPM_LEFTALIGN | win::TPM_RETURNCMD | win::TPM_NONOTIFY,
                                         screen.left, screen.bottom, 0, slot != nullptr ? slot->hwnd : nullptr,
                                         nullptr);
  win::DestroyMenu(menu);
  DrawPopupField(rect, GetPopupItemText(list, (chosen > 0 ? chosen - 1 : current) + 1), false, textColour, style);
  return chosen > 0 ? chosen - 1 : current;
}

std::int32_t PopupListSelectDefault(const gdi::RECT* rect, const void* list, std::int32_t current,
                                    std::int32_t style) {
  return TrackPopupList(rect, list, current, StandardColours[kColourBlack], SelectionColour,
                        StandardColours[kColourHighlight], style);
}

namespace {

std::int32_t IdentityOfSecond(std::int32_t /*first*/, std::int32_t second) { return second; }

std::int32_t TrackAt(const gdi::RECT* rect, std::int32_t listId, std::int32_t* current, std::int32_t style,
                     bool alwaysInvalidate) {
  void* list = LoadStringListAsChoices(listId);
  if (list == nullptr) return 0;
  const std::int32_t before = IdentityOfSecond(listId, *current);
  const std::int32_t chosen = IdentityOfSecond(listId, PopupListSelectDefault(rect, list, before, style));
  DisposeHandle(list);
  if (chosen == *current) return 0;
  *current = chosen;
  AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && (alwaysInvalidate || style != 3)) win::InvalidateRect(slot->hwnd, rect, win::TRUE);
  return 1;
}

}  // namespace

std::int32_t TrackPopupAtRect(const gdi::RECT* rect, std::int32_t listId, std::int32_t* current, std::int32_t style) {
  return TrackAt(rect, listId, current, style, false);
}

std::int32_t TrackFieldPopup(std::int32_t fieldIndex, std::int32_t listId, std::int32_t* current, std::int32_t style) {
  const gdi::RECT rect = GetFieldRect(fieldIndex, CurrentWindow);
  return TrackAt(&rect, listId, current, style, true);
}

std::int32_t TrackFieldPopupOneBased(std::int32_t fieldIndex, std::int32_t listId, std::int32_t* current,
                                     std::int32_t style) {
  std::int32_t zeroBased = *current - 1;
  const std::int32_t changed = TrackFieldPopup(fieldIndex, listId, &zeroBased, style);
  *current = zeroBased + 1;
  return changed;
}
