// The word-processor table and the INI library.
#include "shell/word_processors.h"

#include <cstring>

#include "sys/profile.h"

WordProcessorEntry WordProcessors[kWordProcessorSlots];
std::string MergeWordProcessorId;
std::string MergeCommandFileName;
bool CannotMergeFlag = false;
bool CanMergeFlag = false;

namespace {

// Asks about the word processor whose id is in id into entry; false on a
// failed question.
bool AskAboutEntry(MergeDriver& driver, const char* id, WordProcessorEntry* entry) {
  std::memcpy(entry->id, id, kDriverTextSize);
  char name[kDriverTextSize] = {};
  if (driver.GetName(id, name, kDriverTextSize) == 0) return false;
  name[kDriverTextSize - 1] = '\0';
  std::memcpy(entry->name, name, kDriverTextSize);
  int answer = 0;
  if (driver.CanMerge(id, &answer) == 0) return false;
  entry->canMerge = answer;
  if (answer == 0) {
    CannotMergeFlag = true;
  } else if (!CanMergeFlag) {
    MergeWordProcessorId = id;
    CanMergeFlag = true;
  } else {
    MergeWordProcessorId.clear();
  }
  return true;
}

}  // namespace

win::DWORD IniLibrary::GetIniString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                    win::DWORD size, const char* iniFile) {
  return sys::GetPrivateProfileString(section, key, defaultValue, buffer, size, iniFile);
}

win::BOOL IniLibrary::WriteIniString(const char* section, const char* key, const char* value, const char* iniFile) {
  return sys::WritePrivateProfileString(section, key, value, iniFile);
}

bool LoadWordProcessorTable(MergeDriver& driver, IniLibrary& ini) {
  for (WordProcessorEntry& entry : WordProcessors) entry = WordProcessorEntry{};
  MergeWordProcessorId.clear();
  CannotMergeFlag = false;
  CanMergeFlag = false;
  char id[kDriverTextSize] = {};
  bool ok = driver.GetFirstID(id, kDriverTextSize) != 0;
  for (int slot = 0; ok && slot < kWordProcessorSlots; ++slot) {
    id[kDriverTextSize - 1] = '\0';
    ok = AskAboutEntry(driver, id, &WordProcessors[slot]);
    std::memset(id, 0, sizeof id);
    if (ok && driver.GetNextID(id, kDriverTextSize) == 0) break;
  }
  char command[kDriverTextSize] = {};
  if (ok) ok = driver.GetCmdFileName(command, kDriverTextSize) != 0;
  command[kDriverTextSize - 1] = '\0';
  MergeCommandFileName = command;
  if (ok) {
    ok = ini.Load();
    ini.Unload();
  }
  if (!ok) {
    CannotMergeFlag = false;
    CanMergeFlag = false;
  }
  return ok;
}

bool LoadWordProcessorTable() {
  MergeDriver driver;
  IniLibrary ini;
  return LoadWordProcessorTable(driver, ini);
}
