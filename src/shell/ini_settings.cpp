// Start-up settings read from (and written back to) the settings files.
#include "shell/ini_settings.h"

#include "core/port_text_style.h"
#include "sys/paths.h"
#include "sys/profile.h"

namespace {

constexpr unsigned kValueLength = 256;
constexpr const char* kFontSubstitutesSection = "FontSubstitutes";
constexpr const char* kSmallFont = "Helv";
constexpr const char* kButtonFontDefault = "MS Sans Serif";
constexpr const char* kFontSizeDefault = "8";

}  // namespace

std::string EnsureProfileString(const char* key, const char* defaultValue, const char* section, const char* file) {
  char value[kValueLength] = {};
  sys::GetPrivateProfileString(section, key, defaultValue, value, sizeof value, file);
  sys::WritePrivateProfileString(section, key, value, file);
  return value;
}

void LoadStartupSettings() {
  char small[kValueLength] = {};
  sys::GetProfileString(kFontSubstitutesSection, kSmallFont, kSmallFont, small, sizeof small);
  struct Key {
    const char* name;
    const char* defaultValue;
  };
  const Key keys[] = {{"Port", "COM1"},
                      {"DataFontName", small},
                      {"DataFontSize", kFontSizeDefault},
                      {"LabelFontName", small},
                      {"LabelFontSize", kFontSizeDefault},
                      {"ButtonFontName", kButtonFontDefault},
                      {"ButtonFontSize", kFontSizeDefault}};
  for (const Key& key : keys) EnsureProfileString(key.name, key.defaultValue, kSettingsSection, kSettingsFile);
  CreateStandardFonts(kSettingsFile, false);
  sys::WritePrivateProfileString(kDriversSection, kDriversFolderKey, sys::GetModuleFolder().c_str(), kDriversFile);
}
