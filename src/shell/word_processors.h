// The word processors the mail-merge driver (services/merge_driver.h)
// reports, asked once at start-up: each one's driver id, display name and
// whether it can take part in a merge; the id of the single one that can merge; the driver's command
// file name. The INI library ("ZORVIN32.DLL", string resource 377) keeps the
// word processor's merge settings; it is loaded only from the program's own
// folder, never from the loader's search path or the current folder.
#pragma once

#include <cstdint>
#include <string>

#include "base/wintypes.h"
#include "services/merge_driver.h"

constexpr int kWordProcessorSlots = 4;
constexpr int kDriverTextSize = 256;
constexpr std::int16_t kIniLibraryNameString = 377;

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
  // folder: where the library is looked for (the program's folder when
  // empty), in program form.
  explicit IniLibrary(std::string folder = "") : folder_(std::move(folder)) {}
  ~IniLibrary() { Unload(); }
  IniLibrary(const IniLibrary&) = delete;
  IniLibrary& operator=(const IniLibrary&) = delete;

  bool Load();
  void Unload();
  // GetPrivateProfileString's arguments, passed through; 0 without the
  // library or its entry point.
  win::DWORD GetIniString(const char* section, const char* key, const char* defaultValue, char* buffer,
                          win::DWORD size, const char* iniFile);
  win::BOOL WriteIniString(const char* section, const char* key, const char* value, const char* iniFile);

 private:
  using GetProc = win::DWORD (*)(const char*, const char*, const char*, char*, win::DWORD, const char*);
  using WriteProc = win::BOOL (*)(const char*, const char*, const char*, const char*);
  std::string folder_;
  win::HMODULE module_ = nullptr;
  GetProc get_ = nullptr;
  WriteProc write_ = nullptr;
};

// Fills the table from the driver's answers; true when every question
// succeeded and the INI library loads, otherwise both flags are clear.
bool LoadWordProcessorTable(MergeDriver& driver, IniLibrary& ini);
// Start-up: the built-in merge driver and the INI library from the
// program's folder; without them the table stays empty and the flags clear.
bool LoadWordProcessorTable();
