// The word-processor table and the INI library.
#include "shell/word_processors.h"

#include <cstring>

#include "sys/library.h"
#include "sys/paths.h"
#include "win/program_resources.h"

WordProcessorEntry WordProcessors[kWordProcessorSlots];
std::string MergeWordProcessorId;
std::string MergeCommandFileName;
bool CannotMergeFlag = false;
bool CanMergeFlag = false;

namespace {

std::string ProgramFolder() {
  std::string folder = sys::GetModuleFolder();
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

template <typename Proc>
Proc Lookup(win::HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(sys::GetProcAddress(module, name));
}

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

bool IniLibrary::Load() {
  if (module_ != nullptr) return true;
  char name[kDriverTextSize] = {};
  if (win::LoadString(nullptr, kIniLibraryNameString, name, sizeof name) <= 0) return false;
  // Only the program's own copy: a bare name would let the loader take any
  // library of that name on its search path.
  std::string folder = folder_.empty() ? ProgramFolder() : folder_;
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  const std::string path = folder + name;
  if (!sys::FileExists(path.c_str())) return false;
  module_ = sys::LoadLibrary(path.c_str());
  return module_ != nullptr;
}

void IniLibrary::Unload() {
  if (module_ != nullptr) sys::FreeLibrary(module_);
  module_ = nullptr;
  get_ = nullptr;
  write_ = nullptr;
}

win::DWORD IniLibrary::GetIniString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                    win::DWORD size, const char* iniFile) {
  if (!Load()) return 0;
  if (get_ == nullptr) get_ = Lookup<GetProc>(module_, "GetZORVIniString");
  return get_ != nullptr ? get_(section, key, defaultValue, buffer, size, iniFile) : 0;
}

win::BOOL IniLibrary::WriteIniString(const char* section, const char* key, const char* value, const char* iniFile) {
  if (!Load()) return 0;
  if (write_ == nullptr) write_ = Lookup<WriteProc>(module_, "WriteZORVIniString");
  return write_ != nullptr ? write_(section, key, value, iniFile) : 0;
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
