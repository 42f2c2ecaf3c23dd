// The user's window-position and settings records, and the report text
// styles and font list that the company's first settings record brings.
#include "setup/user_records.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/font_names.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/system_chunks.h"
#include "objects/window_kinds.h"
#include "sys/profile.h"

namespace {

constexpr std::int32_t kDefaultSettingsOwner = 0;
constexpr std::size_t kSettingsBodySize = 600;
// The rectangle (top, left, bottom, right) that opens a 'WIND' resource.
constexpr std::size_t kWindRectSize = 8;

// The report text styles block: a header, nine 14-byte styles from byte 4
// (font number, point size, style flags, second flag, colour 0x00BBGGRR)
// and two marks at its end.
constexpr std::int16_t kUserTexts = 2240;
constexpr std::int16_t kReportFontItem = 77;
constexpr int kReportStyleCount = 9;
constexpr std::size_t kFirstStyleOffset = 4;
constexpr std::size_t kStyleEntrySize = 14;
constexpr std::size_t kStyleKindMarkOffset = 132;
constexpr std::size_t kStyleEndMarkOffset = 133;
constexpr std::uint8_t kStoredStylesMark = 3;
constexpr std::uint32_t kNavy = 0x800000;
constexpr std::uint32_t kMaroon = 0x000080;
constexpr const char* kSettingsFile = "ZORVT.INI";
constexpr const char* kSettingsSection = "ZORVT";
constexpr std::size_t kFontNameLength = 255;

struct ReportTextStyle {
  std::int16_t size, flags, second;
  std::uint32_t colour;
};
constexpr ReportTextStyle kDefaultReportStyles[kReportStyleCount] = {
    {9, 1, 1, kNavy}, {12, 1, 1, kMaroon}, {12, 1, 1, kNavy}, {10, 0, 1, kNavy}, {9, 1, 1, kNavy},
    {9, 1, 0, 0},     {9, 0, 0, 0},        {9, 0, 0, 0},       {9, 0, 0, 0}};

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

// The company's first settings record also starts its font list (label,
// button and data fonts) and its report text styles.
void CreateCompanyStyleDefaults() {
  char dataFont[kFontNameLength + 1] = {};
  sys::GetPrivateProfileString(kSettingsSection, "DataFontName", LabelFontName(), dataFont, sizeof dataFont,
                               kSettingsFile);
  // The styles name their font by its place in this list, which the
  // program's font list becomes when the company is loaded.
  std::vector<std::string> names{LabelFontName(), ButtonFontName(), dataFont};
  const std::string reportFont = GetIndString(kUserTexts, kReportFontItem).c_str();
  auto found = std::find_if(names.begin(), names.end(),
                            [&reportFont](const std::string& n) { return strcasecmp(n.c_str(), reportFont.c_str()) == 0; });
  if (found == names.end()) found = names.insert(names.end(), reportFont);
  SaveCompanyStringList(names);
  SaveUserBlob(BuildDefaultReportStyles(static_cast<std::int16_t>(found - names.begin())), kDefaultSettingsOwner);
}

}  // namespace

UserBlob BuildDefaultReportStyles(std::int16_t font) {
  UserBlob block(kUserBlobEntrySize, 0);
  for (int i = 0; i < kReportStyleCount; ++i) {
    const ReportTextStyle& style = kDefaultReportStyles[i];
    const std::int16_t words[4] = {font, style.size, style.flags, style.second};
    std::uint8_t* entry = block.data() + kFirstStyleOffset + kStyleEntrySize * static_cast<std::size_t>(i);
    std::memcpy(entry, words, sizeof words);
    std::memcpy(entry + sizeof words, &style.colour, sizeof style.colour);
  }
  block[kStyleKindMarkOffset] = kStoredStylesMark;
  block[kStyleEndMarkOffset] = 1;
  return block;
}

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
    if (defaults == 0) return false;
    CreateCompanyStyleDefaults();
  }
  if (NewUserKindRecord(kKindUserExtra, userId, 0, SystemRecordBody(defaults)) == 0) return false;
  const UserBlob styles = LoadUserBlob(kDefaultSettingsOwner);
  if (!styles.empty()) SaveUserBlob(styles, userId);
  return true;
}
