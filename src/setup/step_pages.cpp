// The step list of the set-up pages; see step_pages.h.
#include "setup/step_pages.h"

#include <cstdio>
#include <map>
#include <utility>

#include "core/string_lists.h"
#include "gfx/gdi.h"
#include "win/painting.h"

namespace {

constexpr int kTop = 24;
constexpr int kRowHeight = 36;
constexpr int kBulletLeft = 18;
constexpr int kBulletSize = 12;
constexpr int kLabelHeight = 12;
constexpr int kLabelLeft = 40;
constexpr int kListRight = 190;
constexpr gdi::COLORREF kNormal = 0x000000;
constexpr gdi::COLORREF kGrey = 0x808080;
constexpr gdi::COLORREF kCurrentBullet = 0x804000;

void PaintBullet(gdi::HDC dc, int top, bool current, bool visited) {
  gdi::HBRUSH brush = gdi::CreateSolidBrush(current ? kCurrentBullet : visited ? kGrey : 0xFFFFFF);
  gdi::HPEN pen = gdi::CreatePen(0, 1, current ? kCurrentBullet : kGrey);
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush);
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
  gdi::Ellipse(dc, kBulletLeft, top, kBulletLeft + kBulletSize, top + kBulletSize);
  gdi::SelectObject(dc, oldBrush);
  gdi::SelectObject(dc, oldPen);
  gdi::DeleteObject(brush);
  gdi::DeleteObject(pen);
}

}  // namespace

gdi::HFONT StepLabelFont(bool bold, int height) {
  static std::map<std::pair<bool, int>, gdi::HFONT> fonts;
  gdi::HFONT& font = fonts[{bold, height}];
  if (font == nullptr) {
    gdi::LOGFONT face{};
    face.lfHeight = -height;
    face.lfWeight = bold ? gdi::FW_BOLD : gdi::FW_NORMAL;
    std::snprintf(face.lfFaceName, sizeof face.lfFaceName, "%s", "MS Sans Serif");
    font = gdi::CreateFontIndirect(&face);
  }
  return font;
}

void StepList_Reset(StepList& steps, std::int16_t labels, int count) {
  steps = StepList{};
  steps.labels = labels;
  steps.count = count < kMaxSteps ? count : kMaxSteps;
}

void StepList_Paint(const StepList& steps, win::HWND window) {
  win::PAINTSTRUCT paint{};
  gdi::HDC dc = win::BeginPaint(window, &paint);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  for (int step = 0; step < steps.count; ++step) {
    const int top = kTop + kRowHeight * step;
    const bool current = step == steps.current;
    PaintBullet(dc, top + 2, current, steps.visited[step]);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, StepLabelFont(current, kLabelHeight));
    gdi::SetTextColor(dc, steps.visited[step] || current ? kNormal : kGrey);
    const sys::CString label = GetIndString(steps.labels, static_cast<std::int16_t>(step + steps.firstLabel));
    gdi::TextOut(dc, kLabelLeft, top, label.c_str(), static_cast<int>(label.GetLength()));
    gdi::SelectObject(dc, old);
  }
  win::EndPaint(window, &paint);
}

int StepList_StepAt(const StepList& steps, int x, int y) {
  if (x < kBulletLeft || x > kListRight || y < kTop) return -1;
  const int step = (y - kTop) / kRowHeight;
  return step < steps.count && (y - kTop) % kRowHeight < kRowHeight - 10 ? step : -1;
}

void StepList_Enter(StepList& steps, win::HWND window, int step) {
  if (step < 0 || step >= steps.count) return;
  steps.current = step;
  steps.visited[step] = true;
  win::RECT list{0, 0, kListRight + 4, kTop + kRowHeight * steps.count};
  win::InvalidateRect(window, &list, 1);
}
