// The user's window-position and settings records.
#include "setup/user_records.h"

#include <cstring>
#include <vector>

#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "data/company_record.h"
#include "objects/window_kinds.h"

namespace {

constexpr std::int32_t kDefaultSettingsOwner = 0;
constexpr std::size_t kSettingsBodySize = 600;
// The rectangle (top, left, bottom, right) that opens a 'WIND' resource.
constexpr std::size_t kWindRectSize = 8;

// The body of window-position record item: the rectangle of each of its
// kinds as the kind's window resource has it (zero for a kind without one),
// stored as every placement is: left, top, right, bottom in layout units.
std::vector<std::uint8_t> WindowPositionsBody(std::int16_t item) {
  std::vector<std::uint8_t> body(kWindowRectOffset - kSystemBodyOffset + kWindowKindsPerItem * kWindowRectSize, 0);
  for (int k = 0; k < kWindowKindsPerItem; ++k) {
    const std::int32_t resource = WindowResourceOfKind(item * kWindowKindsPerItem + k);
    const auto* wind = resource == 0 ? nullptr : static_cast<const std::uint8_t*>(GetResource(MakeResType("WIND"), resource));
    if (wind == nullptr) continue;
    std::int16_t rect[4] = {};  // top, left, bottom, right
    std::memcpy(rect, wind, kWindRectSize);
    win::RECT units{rect[1], rect[0], rect[3], rect[2]};
    UnscaleRect(&units);  // placements are kept in layout units
    const std::int16_t placement[4] = {static_cast<std::int16_t>(units.left), static_cast<std::int16_t>(units.top),
                                       static_cast<std::int16_t>(units.right), static_cast<std::int16_t>(units.bottom)};
    std::memcpy(body.data() + kWindowRectOffset - kSystemBodyOffset + k * kWindowRectSize, placement, kWindRectSize);
    ReleaseResource(const_cast<std::uint8_t*>(wind));
  }
  return body;
}

}  // namespace

bool HasUserRecords(std::int32_t userId) {
  return FindUserKindRecord(kKindWindowPositions, userId, 0) != 0 && FindUserKindRecord(kKindUserExtra, userId, 0) != 0;
}

bool CreateUserWindowPositions(std::int32_t userId) {
  for (std::int16_t item = 0; item < kWindowPositionRecords; ++item) {
    if (FindUserKindRecord(kKindWindowPositions, userId, item) != 0) continue;
    if (NewUserKindRecord(kKindWindowPositions, userId, item, WindowPositionsBody(item)) == 0) return false;
  }
  return true;
}

bool CreateUserSettings(std::int32_t userId) {
  if (FindUserKindRecord(kKindUserExtra, userId, 0) != 0) return true;
  std::int32_t defaults = FindUserKindRecord(kKindUserExtra, kDefaultSettingsOwner, 0);
  if (defaults == 0) {
    defaults = NewUserKindRecord(kKindUserExtra, kDefaultSettingsOwner, 0, std::vector<std::uint8_t>(kSettingsBodySize, 0));
  }
  if (defaults == 0) return false;
  return NewUserKindRecord(kKindUserExtra, userId, 0, SystemRecordBody(defaults)) != 0;
}
