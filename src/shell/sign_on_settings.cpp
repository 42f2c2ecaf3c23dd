// The last sign-on's choices in the settings file; see sign_on_settings.h.
#include "shell/sign_on_settings.h"

#include <strings.h>

#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "shell/ini_settings.h"
#include "sys/profile.h"

namespace {

constexpr std::int16_t kSignOnSettingsList = 20046;
constexpr std::int16_t kFileItem = 2;
constexpr std::int16_t kSectionItem = 3;
constexpr std::int16_t kOpenModeKeyItem = 4;
constexpr std::int16_t kUserKeyItem = 5;
constexpr std::int16_t kDefaultOpenModeItem = 6;
constexpr std::int16_t kSharedItem = 7;
constexpr std::int16_t kSingleUserItem = 8;
constexpr std::int16_t kConnectionKeyItem = 9;
constexpr std::int16_t kLastUserKeyItem = 14;
constexpr std::int16_t kCompanyUsersSectionItem = 15;
constexpr std::int16_t kConnectionKindList = 310;
constexpr std::int16_t kDefaultConnectionList = 311;
constexpr int kLastNameLength = 26;

std::string Item(std::int16_t item) { return GetIndString(kSignOnSettingsList, item).c_str(); }

// The connection kind (0-based) whose name is the text; -1 when none is.
// The list's items are its names up to the first empty one.
std::int32_t ConnectionKindNamed(const std::string& name) {
  for (std::int32_t item = 1;; ++item) {
    const sys::CString kindName = GetIndString(kConnectionKindList, item);
    if (kindName.IsEmpty()) return -1;
    if (strcasecmp(kindName.c_str(), name.c_str()) == 0) return item - 1;
  }
}

// A company file's key in the section of each file's last user: its path,
// with "%", "=" and control characters written as "%" and two hex digits so
// that any path makes one key.
std::string CompanyKey(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string key;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || c == '%' || c == '=') {
      key += '%';
      key += kHex[byte >> 4];
      key += kHex[byte & 0x0F];
    } else {
      key += c;
    }
  }
  return key;
}

}  // namespace

void ReadLastSignOnChoices() {
  const std::string file = Item(kFileItem), section = Item(kSectionItem);
  const std::string mode =
      EnsureProfileString(Item(kOpenModeKeyItem).c_str(), Item(kDefaultOpenModeItem).c_str(), section.c_str(),
                          file.c_str());
  CompanyFile.openMode =
      strcasecmp(mode.c_str(), Item(kSingleUserItem).c_str()) == 0 ? kOpenModeSingleUser : kOpenModeShared;
  const std::string connection =
      EnsureProfileString(Item(kConnectionKeyItem).c_str(), GetIndString(kDefaultConnectionList, 1).c_str(),
                          section.c_str(), file.c_str());
  if (connection.empty()) return;
  const std::int32_t kind = ConnectionKindNamed(connection);
  if (kind >= 0) CompanyFile.connectionKind = static_cast<std::int16_t>(kind);
}

void RecordSignOnChoices(const std::string& userName) {
  const std::string file = Item(kFileItem), section = Item(kSectionItem);
  const std::string mode = Item(CompanyFile.openMode == kOpenModeSingleUser ? kSingleUserItem : kSharedItem);
  sys::WritePrivateProfileString(section.c_str(), Item(kOpenModeKeyItem).c_str(), mode.c_str(), file.c_str());
  sys::WritePrivateProfileString(section.c_str(), Item(kUserKeyItem).c_str(), userName.c_str(), file.c_str());
  sys::WritePrivateProfileString(section.c_str(), Item(kLastUserKeyItem).c_str(), userName.c_str(), file.c_str());
  const std::string connection = GetIndString(kConnectionKindList, CompanyFile.connectionKind + 1).c_str();
  sys::WritePrivateProfileString(section.c_str(), Item(kConnectionKeyItem).c_str(), connection.c_str(),
                                 file.c_str());
  const std::string company = CompanyFileSpec.GetPath().c_str();
  if (!company.empty()) {
    sys::WritePrivateProfileString(Item(kCompanyUsersSectionItem).c_str(), CompanyKey(company).c_str(),
                                   userName.c_str(), file.c_str());
  }
}

std::string ReadCompanyLastUserName(const std::string& path) {
  if (path.empty()) return {};
  char name[kLastNameLength + 1] = {};
  sys::GetPrivateProfileString(Item(kCompanyUsersSectionItem).c_str(), CompanyKey(path).c_str(), "", name,
                               sizeof name, Item(kFileItem).c_str());
  return name;
}

std::string ReadLastSignOnName() {
  char name[kLastNameLength + 1] = {};
  sys::GetPrivateProfileString(Item(kSectionItem).c_str(), Item(kLastUserKeyItem).c_str(), "", name, sizeof name,
                               Item(kFileItem).c_str());
  return name;
}
