// The company-file upgrader (file_upgrader.h).
#include "services/file_upgrader.h"

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/file_spec.h"
#include "services/program_start.h"
#include "sys/paths.h"
#include "sys/profile.h"
#include "win/program_resources.h"

namespace {

constexpr unsigned kSettingsFileString = 346;
constexpr int kHandBackRoom = 256;

std::string SettingsFileName() {
  char name[kHandBackRoom] = {};
  return win::LoadString(nullptr, kSettingsFileString, name, sizeof name) > 0 ? name : "";
}

std::string ReadHandBack(const std::string& defaultValue) {
  const sys::CString section = GetIndString(kUpgraderTexts, kUpgraderSectionItem);
  const sys::CString key = GetIndString(kUpgraderTexts, kUpgraderKeyItem);
  char value[kHandBackRoom] = {};
  sys::GetPrivateProfileString(section.c_str(), key.c_str(), defaultValue.c_str(), value, sizeof value,
                               SettingsFileName().c_str());
  return value;
}

}  // namespace

std::string UpgraderHandBackPath(const std::string& value, const std::string& defaultValue) {
  if (value.empty() || sys::CString(value.c_str()).CompareNoCase(defaultValue.c_str()) == 0) return "";
  return value;
}

bool RunFileUpgraderProgram(const char* upgrader) {
  const std::string defaultValue = GetIndString(kUpgraderTexts, kUpgraderDefaultItem).c_str();
  ProgramRunner runner(FileSpec_FromPath(upgrader));
  runner.SetDocument(CompanyFileSpec);
  CloseCompanyFile();
  if (RunProgramAndWait(runner, false, true) == 0) {
    ShowMessage(GetIndString(kUpgraderTexts, kUpgraderNotStartedItem).c_str());
    return false;
  }
  const std::string converted = UpgraderHandBackPath(ReadHandBack(defaultValue), defaultValue);
  if (converted.empty() || !sys::FileExists(converted.c_str()) || sys::IsFolder(converted.c_str())) return false;
  CompanyFileSpec.SetPath(converted.c_str());
  return true;
}

bool RunFileUpgrader() {
  const std::string program =
      sys::GetModuleFolder() + GetIndString(kUpgraderTexts, kUpgraderProgramItem).c_str();
  return RunFileUpgraderProgram(program.c_str());
}
