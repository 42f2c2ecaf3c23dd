// The element dialogs' caption bar (dialog_caption_bar.h).
#include "forms/designer/dialog_caption_bar.h"

#include <algorithm>

#include "win/message_queue.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/sysmetrics.h"

// Lays out and colours the caption bar of the element dialogs. ShowCaptionTitle sets the title,
// measures it in the label's own font and moves the label to the middle of the caption area.
// CaptionBarColours answers the colour request of the title and the bar, and leaves other controls
// to the dialog.
void ShowCaptionTitle(win::HWND dialog, const std::string& title) {
  win::HWND label = win::GetDlgItem(dialog, kCaptionTitle);
  win::HWND area = win::GetDlgItem(dialog, kCaptionArea);
  if (label == nullptr) return;
  win::SetWindowText(label, title.c_str());
  if (area == nullptr) return;
  win::RECT r{};
  win::GetWindowRect(area, &r);
  win::POINT corner{r.left, r.top};
  win::ScreenToClient(dialog, &corner);
  win::SIZE extent{};
  gdi::HDC dc = win::GetDC(label);
  if (dc == nullptr) return;
  // A fresh device context holds the system font, so the label's font is selected first or the
  // width measured would be wrong.
  auto* font = reinterpret_cast<gdi::HFONT>(win::SendMessage(label, win::WM_GETFONT, 0, 0));
  gdi::HGDIOBJ previous = font != nullptr ? gdi::SelectObject(dc, font) : nullptr;
  gdi::GetTextExtentPoint32(dc, title.c_str(), static_cast<int>(title.size()), &extent);
  if (previous != nullptr) gdi::SelectObject(dc, previous);
  win::ReleaseDC(label, dc);
  const int areaWidth = r.right - r.left;
  const int width = std::min<int>(extent.cx, areaWidth);
  // A title 80 wide in an area of 200 starts 60 in; one wider than the area is cut to the area's
  // width.
  win::MoveWindow(label, corner.x + (areaWidth - width) / 2, corner.y, width, r.bottom - r.top, 1);
}

bool CaptionBarColours(win::HWND dialog, gdi::HDC dc, win::HWND control, std::intptr_t* brush) {
  // GetDlgItem gives null for a missing control, so a null control would otherwise match it.
  if (control == nullptr ||
      (control != win::GetDlgItem(dialog, kCaptionTitle) && control != win::GetDlgItem(dialog, kCaptionBar)))
    return false;
  gdi::SetTextColor(dc, win::GetSysColor(win::COLOR_CAPTIONTEXT));
  // The text background is left unpainted so that the caption brush shows behind the letters.
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  *brush = reinterpret_cast<std::intptr_t>(win::GetSysColorBrush(win::COLOR_ACTIVECAPTION));
  return true;
}
