// The word processors the mail-merge driver (services/merge_driver.h)
// reports, asked once at start-up: each one's driver id, display name and
// whether it can take part in a merge; the id of the single one that can merge; the driver's command
// file name. The INI library keeps the word processor's merge settings in an
// INI file; here it is the program's own INI routines (sys/profile.h), so it
// is always there and nothing is loaded for it.
#pragma once

#include <cstdint>
#include <string>

#include "base/wintypes.h"
#include "services/merge_driver.h"

constexpr int kWordProcessorSlots = 4;
constexpr int kDriverTextSize = 256;

struct WordProcessorEntry {
  char id[kDriverTextSize];
  char name[kDriverTextSize];
  std::int32_t canMerge;
};

extern WordProcessorEntry WordProcessors[kWordProcessorSlots];
extern std::string MergeWordProcessorId;
extern std::string MergeCommandFileName;
extern bool CannotMergeFlag;
extern bool CanMergeFlag;

class IniLibrary {
 public:
  // Always true: the routines are the program's own.
  bool Load() { return true; }
  void Unload() {}
  // GetPrivateProfileString's and WritePrivateProfileString's arguments,
  // passed through in their order.
  win::DWORD GetIniString(const char* section, const char* key, const char* defaultValue, char* buffer,
                          win::DWORD size, const char* iniFile);
  win::BOOL WriteIniString(const char* section, const char* key, const char* value, const char* iniFile);
};

// Fills the table from the driver's answers; true when every question
// succeeded and the INI library loads, otherwise both flags are clear.
bool LoadWordProcessorTable(MergeDriver& driver, IniLibrary& ini);
// Start-up: the built-in merge driver and the INI library; without a merge
// target the table stays empty and the flags clear.
bool LoadWordProcessorTable();
