// Painting a content window (window_painting.h).
#include "shell/window_painting.h"

#include "core/checked_calls.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/gdi_reference_table.h"
#include "core/memory.h"
#include "gfx/gdi.h"
#include "shell/command_centre.h"
#include "win/caret.h"
#include "win/painting.h"
#include "win/rects.h"
#include "win/sysmetrics.h"
#include "windows/display_items.h"
#include "windows/event_queues.h"
#include "windows/field_drawing.h"
#include "windows/field_state.h"
#include "windows/procedure_registry.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

bool ProgramActivatedFlag = false;

namespace {

constexpr std::int32_t kCommandCentreKind = 0;
constexpr std::int32_t kUnframedControlsKind = 68;
constexpr std::uint32_t kFieldBottomLine = 0x10;
constexpr std::int32_t kEditFrameMargin = 2;
constexpr std::int32_t kActivationWatcherKind = 63;
constexpr std::int32_t kActivationEventValue = -42;
constexpr gdi::COLORREF kPopupMarkColour = MakeColour(0, 0, 128);

// Puts the port's font and pen into a context; the previous ones are let go.
void SelectPortObjects(gdi::HDC dc, const PortRecord* port) {
  ReleaseGdiObjectRef(gdi::SelectObject(dc, port->font));
  RetainGdiObject(port->font);
  ReleaseGdiObjectRef(gdi::SelectObject(dc, port->pen));
  RetainGdiObject(port->pen);
}

// Takes the port's font and pen out of a context again.
void DeselectPortObjects(gdi::HDC dc) {
  ReleaseGdiObjectRef(gdi::SelectObject(dc, gdi::GetStockObject(gdi::SYSTEM_FONT)));
  ReleaseGdiObjectRef(gdi::SelectObject(dc, gdi::GetStockObject(gdi::BLACK_PEN)));
}

// For the time of a paint the paint context is the window's port context,
// set up from the port record; the context the port held before gets the
// system font and black pen meanwhile and is given back afterwards.
class PaintPort {
 public:
  PaintPort(win::HWND hwnd, gdi::HDC dc) : hwnd_(hwnd), dc_(dc) {
    GetPort(&savedPort_);
    PortRecord* port = SetPort(hwnd);
    held_ = port->heldDC;
    if (held_ != nullptr) DeselectPortObjects(held_);
    SetPortHeldDC(hwnd, dc);
    SelectPortObjects(dc, port);
    gdi::SetTextColor(dc, port->textColour);
    gdi::SetBkColor(dc, port->backColour);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
  }
  ~PaintPort() {
    PortRecord* port = GetPortRecord(hwnd_);
    if (port->heldDC == dc_) DeselectPortObjects(dc_);
    SetPortHeldDC(hwnd_, held_);
    if (held_ != nullptr) SelectPortObjects(held_, port);
    SetPort(savedPort_);
  }
  PaintPort(const PaintPort&) = delete;
  PaintPort& operator=(const PaintPort&) = delete;

 private:
  win::HWND hwnd_;
  gdi::HDC dc_;
  gdi::HDC held_ = nullptr;
  PortKey savedPort_ = nullptr;
};

void FillRegion(gdi::HDC dc, gdi::HRGN region, gdi::COLORREF colour) {
  if (region == nullptr) return;
  gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
  gdi::FillRgn(dc, region, brush);
  gdi::DeleteObject(brush);
}

// The command centre draws its whole client area itself.
bool PaintsOwnBackground(std::int32_t kind) { return kind == kCommandCentreKind; }

// The client area less the two field regions, in the window's background.
void FillBackground(const AppWindowSlot& slot, gdi::HDC dc) {
  win::RECT client{};
  win::GetClientRect(slot.hwnd, &client);
  gdi::HRGN rest = CreateRectRgnIndirectChecked(&client);
  if (slot.frameRegion != nullptr) CombineRgnChecked(rest, rest, slot.frameRegion, gdi::RGN_DIFF);
  if (slot.fillRegion != nullptr) CombineRgnChecked(rest, rest, slot.fillRegion, gdi::RGN_DIFF);
  const int colour = IsDialogStyleWindow(slot.hwnd) ? win::COLOR_BTNFACE : win::COLOR_WINDOW;
  FillRegion(dc, rest, win::GetSysColor(colour));
  gdi::DeleteObject(rest);
}

// The shared edit control: kept up to date while a field is in edit (with
// its focus frame, and left out of what the fields paint), hidden otherwise.
void PaintEditControl(const AppWindowSlot& slot, gdi::HDC dc) {
  if (slot.editHwnd == nullptr) return;
  if (slot.editFieldId == 0) {
    if (win::IsWindowVisible(slot.editHwnd)) win::ShowWindow(slot.editHwnd, win::SW_HIDE);
    return;
  }
  win::UpdateWindow(slot.editHwnd);
  if (slot.focusFrameWord == 0) return;
  const win::RECT edit = FrameSharedEditControl(slot);
  win::RECT box{};
  gdi::GetClipBox(dc, &box);
  gdi::HRGN clip = CreateRectRgnIndirectChecked(&box);
  gdi::HRGN hole = CreateRectRgnIndirectChecked(&edit);
  CombineRgnChecked(clip, clip, hole, gdi::RGN_DIFF);
  gdi::SelectClipRgn(dc, clip);
  gdi::DeleteObject(hole);
  gdi::DeleteObject(clip);
}

// A pop-up field's line between its text and its arrow: at the right edge
// of the text part, the entry that follows the frame.
void DrawSeparatorLine(const FieldEntry& frame, const FieldEntry& text) {
  const int x = text.rect.right + 1;
  MoveTo(x, frame.rect.top + 1);
  LineTo(x, frame.rect.bottom - 1);
}

// The small downward triangle at the right end of a pop-up field.
void DrawPopupMark(const FieldEntry& field) {
  const win::RECT& r = field.rect;
  const int side = (r.bottom - r.top) / 2;
  if (side < 2) return;
  const int top = r.top + (r.bottom - r.top - side) / 2;
  const gdi::RECT box{r.right - side - 3, top, r.right - 3, top + side};
  void* mark = MakeArrowPolygon(&box, 2);
  FillPolygonInColour(mark, gdi::POINT{0, 0}, kPopupMarkColour);
  DisposeHandle(mark);
}

bool IsPopupFrameType(const FieldEntry& field) {
  const std::int32_t type = FieldType(field);
  return type == 1 || type == 2;
}

// The fields' own frames (of the active framed fields outside the lists),
// then, on the enabled, visible fields: the pop-up fields' separator lines
// and marks, and the wider frames (or only their bottom lines) of the
// fields that ask for one.
void FrameFields(const AppWindowSlot& slot) {
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const FieldEntry& field = slot.fields[i];
    if (field.id <= kListCellIdBase && (field.flags & kFieldHidden) == 0 && IsFieldDrawnActive(field)) {
      FrameRect(&field.rect);
    }
    if ((field.flags & kFieldEnabled) == 0 || (field.flags & kFieldHidden) != 0) continue;
    const bool inset = (field.flags & kFieldInsetFrame) != 0;
    if (inset && IsPopupFrameType(field) && i + 1 < slot.fieldCount) DrawSeparatorLine(field, slot.fields[i + 1]);
    if (inset && (field.flags & kFieldFramed) != 0) DrawPopupMark(field);
    if ((field.flags & (kFieldBottomLine | kFieldInsetFrame)) == 0) continue;
    win::RECT r = field.rect;
    r.left -= 1;
    r.right += 1;
    r.bottom += 1;
    if ((field.flags & kFieldBottomLine) != 0) {
      MoveTo(r.left, r.bottom - 1);
      LineTo(r.right, r.bottom - 1);
    } else {
      FrameRect(&r);
    }
  }
}

bool IsVisibleControl(const AppWindowSlot& slot, const ControlEntry& control) {
  win::HWND child = win::GetDlgItem(slot.hwnd, control.id);
  return child == nullptr || win::IsWindowVisible(child);
}

// A frame one pixel outside each visible control, except where the kind
// draws its own.
void FrameControls(const AppWindowSlot& slot) {
  if (slot.kind == kUnframedControlsKind) return;
  const bool ownListFrame = slot.kind == 228 || slot.kind == 236;
  for (std::int32_t i = 0; i < slot.controlCount; ++i) {
    const ControlEntry& control = slot.controls[i];
    if ((control.flags & kControlNoFrame) != 0 || !IsVisibleControl(slot, control)) continue;
    if (ownListFrame && i == slot.focusListIndex - 1) continue;
    win::RECT r = control.rect;
    win::InflateRect(&r, 1, 1);
    if (control.frameStyle == kControlFrameBevel) {
      DrawBevelRing(&r, control.frameRaised);
    } else {
      FrameRect(&r);
    }
  }
}

// A window of the activation watcher kind hears once, at the first paint
// after the program became active again.
void PostActivationEvent() {
  if (!ProgramActivatedFlag || !IsKindOpen(kActivationWatcherKind)) return;
  PostAppEvent(kOpenKindForValueQueue, kActivationWatcherKind, kActivationEventValue);
  ProgramActivatedFlag = false;
}

}  // namespace

win::RECT FrameSharedEditControl(const AppWindowSlot& slot) {
  win::RECT edit{};
  win::GetWindowRect(slot.editHwnd, &edit);
  win::MapWindowPoints(nullptr, slot.hwnd, reinterpret_cast<win::POINT*>(&edit), 2);
  win::RECT frame = edit;
  win::InflateRect(&frame, kEditFrameMargin, kEditFrameMargin);
  FrameRect(&frame);
  return edit;
}

void PaintAppWindow(std::int32_t n) {
  if (!IsOpenWindowIndex(n)) return;
  PostActivationEvent();
  win::HWND hwnd = AppWindows[n].hwnd;
  win::PAINTSTRUCT ps{};
  gdi::HDC dc = win::BeginPaint(hwnd, &ps);
  win::HideCaret(hwnd);
  const std::int32_t savedWindow = CurrentWindow;
  CurrentWindow = n;
  {
    PaintPort port(hwnd, dc);
    const int savedState = SaveDCState(dc);
    const AppWindowSlot& slot = AppWindows[n];
    if (!slot.fullRedraw && !PaintsOwnBackground(slot.kind)) FillBackground(slot, dc);
    // A coloured field is the background of the fields over it, whose
    // white and grey boxes are painted on top.
    FillFieldColours();
    FillRegion(dc, slot.frameRegion, win::GetSysColor(win::COLOR_WINDOW));
    FillRegion(dc, slot.fillRegion, kFilledFieldColour);
    DrawFieldPictures();
    DrawDisplayItems();
    PaintEditControl(slot, dc);
    FrameFields(slot);
    FrameControls(slot);
    DrawArrowFields();
    if (slot.kind == kCommandCentreKind) {
      DrawCommandCentre(0);
    } else if (WindowProcRegistryExists()) {
      DispatchKindTable2(slot.kind);
    }
    RestoreDCState(dc, savedState);
  }
  CurrentWindow = savedWindow;
  win::ShowCaret(hwnd);
  win::EndPaint(hwnd, &ps);
}
