// Toolbox windows (see toolbox_windows.h).
#include "core/toolbox_windows.h"

#include "core/checked_calls.h"
#include "core/drawing_port.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "win/focus.h"
#include "win/mdi.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/rects.h"
#include "win/scrollbars.h"
#include "win/sysmetrics.h"

win::HWND FrameWindow = nullptr;
win::HWND MdiClientWindow = nullptr;
std::int32_t KindBeingOpened = -1;
bool FreeStandingWindowRequest = false;

namespace {

// 'WIND' as converted: rectangle (top, left, bottom, right), procID,
// visible, close box, reference value, title.
constexpr std::int32_t kWindRectOffset = 0;
// The fields lie packed: four 16-bit coordinates fill bytes 0 to 7, and the 32-bit reference value
// at 14 runs right up to the title at 18.
constexpr std::int32_t kWindProcIdOffset = 8;
constexpr std::int32_t kWindRefConOffset = 14;
constexpr std::int32_t kWindTitleOffset = 18;
constexpr std::int32_t kFieldEditId = 0x8000000;

PlacementReader placementReader = nullptr;
PlacementWriter placementWriter = nullptr;

// Copies bytes instead of casting the pointer, because the fields need not be aligned: the
// reference value sits at offset 14, which is no multiple of 4.
std::int16_t Read16(const std::uint8_t* data, std::int32_t at) {
  std::int16_t v;
  MoveBytes(data + at, &v, 2);
  return v;
}
std::int32_t Read32(const std::uint8_t* data, std::int32_t at) {
  std::int32_t v;
  MoveBytes(data + at, &v, 4);
  return v;
}

// Must not return: GetNewWindow goes on to use the resource pointer without another test.
[[noreturn]] void WindowMissing() {
  char text[256];
  char title[256];
  LoadProgramText(kStrWindowNotAvailable, text);
  LoadProgramText(kStrFatalErrorTitle, title);
  win::MessageBox(nullptr, text, title, win::MB_ICONERROR);
  ExitProgram();
}

// Takes left, top, right, bottom. All zeros count as no placement and reversed edges are refused,
// but equal edges pass: {10, 0, 200, 0} is accepted although it has no height.
bool ValidPlacement(const std::int16_t r[4]) {
  std::int16_t left = r[0], top = r[1], right = r[2], bottom = r[3];
  bool vertical = (top != 0 || bottom != 0) ? bottom >= top : (right != 0 || left != 0);
  return vertical && right >= left;
}

bool RememberedPlacement(win::RECT* rect) {
  if (KindBeingOpened == -1 || placementReader == nullptr) return false;
  std::int16_t stored[4] = {};
  // The array starts as zeros, so a reader that answers true without filling it is still refused
  // by ValidPlacement.
  if (!placementReader(KindBeingOpened, stored) || !ValidPlacement(stored)) return false;
  *rect = win::RECT{stored[0], stored[1], stored[2], stored[3]};
  ScaleRect(rect);
  return true;
}

// Cascades an MDI child from the front window's corner.
void Cascade(win::RECT* rect) {
  // One step is a frame plus a caption, so the front window's title stays visible. With a frame of
  // 4 and a caption of 19, a front window at (50, 60) puts the new one at (73, 83). Kind 0, or no
  // front window, starts at (23, 23).
  std::int32_t h = win::GetSystemMetrics(win::SM_CYFRAME) + win::GetSystemMetrics(win::SM_CYCAPTION);
  win::POINT corner{h, h};
  win::HWND front = FrontWindow();
  if (KindBeingOpened != 0 && front != nullptr) {
    win::RECT frontRect;
    GetWindowRectInParent(front, &frontRect);
    corner = win::POINT{frontRect.left + h, frontRect.top + h};
  }
  win::OffsetRect(rect, corner.x - rect->left, corner.y - rect->top);
}

// Works in screen coordinates, with the whole screen standing in when there is no MDI client. A
// client from 100 to 900 and a width of 300 give x = 100 + (800 - 300) / 2 = 350.
void CentreOverClient(win::RECT* rect) {
  win::RECT client{0, 0, win::GetSystemMetrics(win::SM_CXSCREEN), win::GetSystemMetrics(win::SM_CYSCREEN)};
  if (MdiClientWindow != nullptr) win::GetWindowRect(MdiClientWindow, &client);
  std::int32_t width = rect->right - rect->left;
  std::int32_t height = rect->bottom - rect->top;
  std::int32_t x = client.left + (client.right - client.left - width) / 2;
  std::int32_t y = client.top + (client.bottom - client.top - height) / 2;
  win::OffsetRect(rect, x - rect->left, y - rect->top);
}

}  // namespace

void SetPlacementReader(PlacementReader reader) { placementReader = reader; }
void SetPlacementWriter(PlacementWriter writer) { placementWriter = writer; }

void SaveWindowPlacement(std::int32_t kind, win::HWND hwnd) {
  if (placementWriter == nullptr || MdiClientWindow == nullptr || win::GetParent(hwnd) != MdiClientWindow) return;
  win::RECT client{};
  win::GetClientRect(hwnd, &client);
  // The client rectangle starts at (0, 0) in the window's own coordinates; mapping its two corners
  // as points moves it into the MDI client's.
  win::MapWindowPoints(hwnd, MdiClientWindow, reinterpret_cast<win::POINT*>(&client), 2);
  placementWriter(kind, client);
}

void ForceDialogWindowResource(std::int32_t id) {
  auto* data = static_cast<std::uint8_t*>(GetResource(MakeResType("WIND"), id));
  if (data == nullptr) return;
  const std::int16_t one16 = 1;
  const std::int32_t one32 = 1;
  MoveBytes(&one16, data + kWindProcIdOffset, 2);
  MoveBytes(&one32, data + kWindRefConOffset, 4);
  ReleaseResource(data);
}

win::HWND GetNewWindow(std::int32_t id) {
  auto* data = static_cast<std::uint8_t*>(GetResource(MakeResType("WIND"), id));
  if (data == nullptr) WindowMissing();
  const bool freeStanding = id == kFreeStandingWindowId && FreeStandingWindowRequest;
  // Has to run while data is held and before the reference value is read below, so that refCon
  // picks up the 1 written here and the dialog branch is taken.
  if (freeStanding) ForceDialogWindowResource(id);
  win::HWND front = FrontWindow();
  // Taken before the new window exists, because afterwards the front window may be the new one. An
  // MDI child then opens maximised like the one before it.
  bool maximised = front != nullptr && win::IsZoomed(front);
  std::int32_t refCon = Read32(data, kWindRefConOffset);
  bool dialogStyle = refCon == 1;
  // The resource stores top before left, while RECT wants left first, hence the crossed offsets 2,
  // 0, 6, 4.
  win::RECT rect{Read16(data, kWindRectOffset + 2), Read16(data, kWindRectOffset),
                 Read16(data, kWindRectOffset + 6), Read16(data, kWindRectOffset + 4)};
  if (!dialogStyle && RememberedPlacement(&rect)) {
    AdjustWindowRectForFrame(&rect, false);
    // The caption and frame stay within the workspace, where they can be
    // reached (a kind never placed remembers its resource's rectangle).
    win::OffsetRect(&rect, rect.left < 0 ? -rect.left : 0, rect.top < 0 ? -rect.top : 0);
  } else {
    AdjustWindowRectForFrame(&rect, dialogStyle);
    if (dialogStyle) {
      CentreOverClient(&rect);
    } else {
      Cascade(&rect);
    }
  }
  // RememberedPlacement and Cascade both read the kind, so it is reset only once the rectangle is
  // settled. Without the reset the next window would take over this kind's placement.
  KindBeingOpened = -1;
  const char* title = reinterpret_cast<const char*>(data + kWindTitleOffset);
  win::HWND hwnd = nullptr;
  if (dialogStyle) {
    win::DWORD style = win::WS_POPUPWINDOW | win::WS_VISIBLE | win::WS_DLGFRAME;
    if (freeStanding) style |= win::WS_THICKFRAME | win::WS_MAXIMIZEBOX;
    // Owning the window by the last active pop-up keeps a dialog opened from another dialog above
    // it.
    win::HWND owner = FrameWindow != nullptr ? win::GetLastActivePopup(FrameWindow) : nullptr;
    hwnd = CreateWindowChecked(kDialogWindowClass, title, style, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, owner, nullptr, nullptr, nullptr);
  } else if (MdiClientWindow != nullptr) {
    win::MDICREATESTRUCT create{kChildWindowClass, title, nullptr, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, maximised ? win::WS_MAXIMIZE : 0u, 0};
    hwnd = reinterpret_cast<win::HWND>(
        win::SendMessage(MdiClientWindow, win::WM_MDICREATE, 0, reinterpret_cast<win::LPARAM>(&create)));
  }
  // Writes the reference value into the window's extra bytes, so the window class must reserve
  // them.
  if (hwnd != nullptr) win::SetWindowLongPtr(hwnd, 0, refCon);
  // The title points into the resource, so the release has to wait until the window is created.
  ReleaseResource(data);
  return hwnd;
}

win::HWND FrontWindow() {
  if (FrameWindow == nullptr) return nullptr;
  // GetLastActivePopup answers the frame itself when no owned pop-up was active last; only then is
  // the MDI client asked for its active child.
  win::HWND popup = win::GetLastActivePopup(FrameWindow);
  if (popup != FrameWindow) return popup;
  if (MdiClientWindow == nullptr) return nullptr;
  return reinterpret_cast<win::HWND>(win::SendMessage(MdiClientWindow, win::WM_MDIGETACTIVE, 0, 0));
}

// Grows a client rectangle to the outer window: fx on each side, fy below, and fy + hc - 1 above.
// With fx = fy = 4 and hc = 19, (100, 100, 300, 200) becomes (96, 78, 304, 204).
void AdjustWindowRectForFrame(win::RECT* rect, bool dialogFrame) {
  std::int32_t fx = win::GetSystemMetrics(dialogFrame ? win::SM_CXDLGFRAME : win::SM_CXFRAME);
  std::int32_t fy = win::GetSystemMetrics(dialogFrame ? win::SM_CYDLGFRAME : win::SM_CYFRAME);
  std::int32_t hc = win::GetSystemMetrics(win::SM_CYCAPTION);
  win::OffsetRect(rect, -fx, 1 - fy - hc);
  rect->right += 2 * fx;
  rect->bottom += hc + 2 * fy - 1;
}

void ScreenRectToParent(win::HWND hwnd, win::RECT* rect) {
  win::HWND parent = win::GetParent(hwnd);
  // A null source window means screen coordinates, and so does a null parent, in which case the
  // rectangle stays as it is.
  win::MapWindowPoints(nullptr, parent, reinterpret_cast<win::POINT*>(rect), 2);
}

void GetWindowRectInParent(win::HWND hwnd, win::RECT* rect) {
  win::GetWindowRect(hwnd, rect);
  ScreenRectToParent(hwnd, rect);
}

void MoveWindowTo(win::HWND hwnd, std::int32_t x, std::int32_t y) {
  win::RECT r;
  GetWindowRectInParent(hwnd, &r);
  // Only the size is taken from the present rectangle; x and y are in the parent's coordinates for
  // a child window.
  win::MoveWindow(hwnd, x, y, r.right - r.left, r.bottom - r.top, win::TRUE);
}

// The flag says whether to disable: true disables, false enables. The call is made only when the
// state has to change, which is when enabled equals disable.
void EnableWindowIf(win::HWND hwnd, bool disable) {
  bool enabled = win::IsWindowEnabled(hwnd) != 0;
  if (enabled == disable) win::EnableWindow(hwnd, disable ? win::FALSE : win::TRUE);
}

std::int32_t GetScrollMin(win::HWND scrollBar) {
  int low = 0, high = 0;
  win::GetScrollRange(scrollBar, win::SB_CTL, &low, &high);
  return low;
}

std::int32_t GetScrollMax(win::HWND scrollBar) {
  int low = 0, high = 0;
  win::GetScrollRange(scrollBar, win::SB_CTL, &low, &high);
  return high;
}

win::HWND CreateFieldEditControl(const win::RECT& rect, win::DWORD style) {
  // The current port's key doubles as the window handle, so it is tested with IsWindow before it
  // becomes a parent.
  auto* parent = static_cast<win::HWND>(CurrentPortKey());
  if (parent == nullptr || !win::IsWindow(parent)) return nullptr;
  return win::CreateWindowEx(0, "EDIT", "", style, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent,
                             reinterpret_cast<win::HMENU>(static_cast<std::intptr_t>(kFieldEditId)), nullptr, nullptr);
}

// Skips the shared field edit control, which is a child of the same parent and would otherwise
// turn up among the real siblings.
win::HWND NextSiblingWindow(win::HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  win::HWND next = win::GetWindow(hwnd, win::GW_HWNDNEXT);
  while (next != nullptr && win::GetDlgCtrlID(next) == kFieldEditId) next = win::GetWindow(next, win::GW_HWNDNEXT);
  return next;
}

// Answers 0 for the first menu and also for a pop-up that is not in the bar, so the result alone
// does not tell the two apart.
std::int32_t FindMenuBarIndex(win::HMENU popup) {
  win::HMENU bar = FrameWindow != nullptr ? win::GetMenu(FrameWindow) : nullptr;
  if (bar == nullptr) return 0;
  std::int32_t count = win::GetMenuItemCount(bar);
  for (std::int32_t i = 0; i < count; ++i) {
    if (win::GetSubMenu(bar, i) == popup) return i;
  }
  return 0;
}
