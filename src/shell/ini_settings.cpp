// Start-up settings read from (and written back to) the settings files.
#include "shell/ini_settings.h"

#include <algorithm>

#include "core/port_text_style.h"
#include "sys/paths.h"
#include "sys/profile.h"

namespace {

// Fills in the settings files at start-up through thin wrappers over the profile calls.
// InitEnvironment first makes sure that the port and font keys exist, then has the standard fonts
// made from that file, and last records the program's folder for the drivers.
constexpr unsigned kValueLength = 256;
constexpr const char* kFontSubstitutesSection = "FontSubstitutes";
constexpr const char* kSmallFont = "Helv";
constexpr const char* kButtonFontDefault = "MS Sans Serif";
constexpr const char* kFontSizeDefault = "8";

}  // namespace

std::string EnsureProfileString(const char* key, const char* defaultValue, const char* section, const char* file) {
  char value[kValueLength] = {};
  // The default comes back for an absent key, so the write below either stores the default or
  // repeats the value read. A value longer than 255 characters is written back cut.
  ReadProfileString(section, key, defaultValue, value, sizeof value, file);
  sys::WritePrivateProfileString(section, key, value, file);
  return value;
}

std::uint32_t ReadProfileString(const char* section, const char* key, const char* defaultValue, char* value,
                                std::uint32_t maxLength, const char* file) {
  return sys::GetPrivateProfileString(section, key, defaultValue, value, maxLength, file);
}

std::uint32_t ReadWinIniString(const char* section, const char* key, const char* defaultValue, char* value,
                               std::uint32_t maxLength) {
  return sys::GetProfileString(section, key, defaultValue, value, maxLength);
}

void InitEnvironment() {
  char small[kValueLength] = {};
  // The user's substitute for "Helv" becomes the default data and label font: with Helv=Arial it
  // is "Arial", without an entry "Helv" itself. A font name already in the settings file wins over
  // both.
  ReadWinIniString(kFontSubstitutesSection, kSmallFont, kSmallFont, small, sizeof small);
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
  // This has to come before CreateStandardFonts, which is given the same file.
  for (const Key& key : keys) EnsureProfileString(key.name, key.defaultValue, kSettingsSection, kSettingsFile);
  CreateStandardFonts(kSettingsFile, false);
  // The drivers read the folder as this system writes paths: "/" separators.
  std::string folder = sys::GetModuleFolder();
  std::replace(folder.begin(), folder.end(), '\\', '/');
  sys::WritePrivateProfileString(kDriversSection, kDriversFolderKey, folder.c_str(), kDriversFile);
}
