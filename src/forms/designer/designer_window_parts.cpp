// Pieces the designer's windows share (designer_window_parts.h).
#include "forms/designer/designer_window_parts.h"

#include <string>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/pictures.h"
#include "core/string_lists.h"
#include "win/painting.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Reports oversized measurements, repaints a window, tests a field and draws numbered pictures for
// the designer's windows. The window functions take the window's index in AppWindows. Drawing goes
// from the number to a resource name, then to a loaded bitmap and its palette, which are released
// once they have been drawn. A missing port or picture ends the drawing without a message.
constexpr std::int16_t kTooLargeList = 4020;
constexpr std::int16_t kTooLargeMetricItem = 4;
constexpr std::int16_t kTooLargeInchesItem = 5;
constexpr std::int16_t kDesignerTexts = 20071;
constexpr std::int16_t kPictureNameItem = 146;

// The resource name of a numbered picture: the designer's name format with
// the number in place of its "%d".
std::string NumberedPictureName(std::int32_t picture) {
  std::string name = GetIndString(kDesignerTexts, kPictureNameItem).c_str();
  const std::size_t at = name.find("%d");
  // The first "%d" alone is replaced; a format without one is used as it stands, giving the same
  // name for every number.
  if (at != std::string::npos) name.replace(at, 2, std::to_string(picture));
  return name;
}

}  // namespace

void ReportMeasurementTooLarge() {
  AlertFromStringList(kTooLargeList, UsesMetric() != 0 ? kTooLargeMetricItem : kTooLargeInchesItem);
  ProgramFailureFlag = 1;
}

void RepaintWindowClient(std::int32_t own) {
  // An index of -1 stands for no window and must not reach AppWindows.
  if (own == -1) return;
  InvalidateWindowClient(own);
  // The content window is a window of its own and needs its own invalidation; the 1 asks for its
  // background to be erased too.
  if (AppWindows[own].contentHwnd != nullptr) win::InvalidateRect(AppWindows[own].contentHwnd, nullptr, 1);
}

bool WindowFieldEnabled(std::int32_t own, std::int32_t id) {
  const std::int32_t index = FindFieldIndexById(id, own);
  // The search gives a negative index for an unknown id, which counts as not enabled.
  return index >= 0 && (AppWindows[own].fields[index].flags & kFieldEnabled) != 0;
}

void DrawNumberedPictureInField(std::int32_t own, std::int32_t field, std::int32_t picture) {
  gdi::HDC dc = CurrentPortDC();
  if (dc == nullptr) return;
  const std::string name = NumberedPictureName(picture);
  gdi::HPALETTE palette = nullptr;
  gdi::SIZE size{};
  gdi::HBITMAP bitmap = LoadPictureResource(nullptr, name.c_str(), &palette, &size);
  if (bitmap == nullptr) return;
  const gdi::RECT rect = GetFieldRectById(field, own);
  // The blit is given inclusive edges: a field from 10 to 110 is passed as 10 to 109.
  const gdi::RECT inclusive{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
  PictureBlit(dc, &inclusive, size, bitmap, palette, true, false);
  ReleasePicture(bitmap, palette, name.c_str());
}
