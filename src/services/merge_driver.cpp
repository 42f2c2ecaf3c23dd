// The built-in mail-merge driver (merge_driver.h).
#include "services/merge_driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/alerts.h"
#include "core/failure.h"
#include "sys/files.h"
#include "win/messages.h"
#include "sys/paths.h"
#include "sys/process.h"
#include "sys/profile.h"
#include "sys/ticks.h"
#include "win/message_queue.h"

namespace {

constexpr int kTextRoom = 256;
constexpr int kMaxTargets = 64;
constexpr std::uint32_t kPollMs = 20;

bool gMergeRunning = false;

std::string TargetValue(int n, const char* key) {
  const std::string section = "Target " + std::to_string(n);
  char value[kTextRoom] = {};
  sys::GetPrivateProfileString(section.c_str(), key, "", value, sizeof value, kMergeTargetsFile);
  return value;
}

int Put(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0 || static_cast<int>(text.size()) >= size) return 0;
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text.c_str());
  return 1;
}

// Keeps the display alive between polls.
void PumpMessages() {
  win::MSG msg{};
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  usleep(kPollMs * 1000);
}

// Polls the running step to its end; false when it failed, was stopped or
// ran past the time-out.
bool RunStepToEnd(MergeDriver& driver, std::uint32_t timeoutMs) {
  const std::uint32_t start = sys::GetTickCount();
  for (;;) {
    const int done = driver.IsDone();
    if (done != 0) return done > 0;
    if (ProgramFailureFlag != 0 || sys::GetTickCount() - start > timeoutMs) {
      driver.Stop();
      return false;
    }
    PumpMessages();
  }
}

}  // namespace

MergeDriver::~MergeDriver() {
  Stop();
  RemoveCommandFile();
}

bool MergeDriver::Load() {
  if (loaded_) return true;
  for (int n = 1; n <= kMaxTargets; ++n) {
    Target target{TargetValue(n, "Id"), TargetValue(n, "Name"), TargetValue(n, "Can Merge") == "1",
                  TargetValue(n, "Program")};
    if (target.id.empty()) break;
    targets_.push_back(target);
  }
  loaded_ = true;
  return true;
}

const MergeDriver::Target* MergeDriver::FindTarget(const char* id) const {
  for (const Target& target : targets_) {
    if (id != nullptr && target.id == id) return &target;
  }
  return nullptr;
}

int MergeDriver::GetFirstID(char* id, int size) {
  if (!Load()) return 0;
  next_ = 0;
  return GetNextID(id, size);
}

int MergeDriver::GetNextID(char* id, int size) {
  if (!Load() || next_ >= targets_.size()) return 0;
  return Put(targets_[next_++].id, id, size);
}

int MergeDriver::GetName(const char* id, char* name, int size) {
  const Target* target = Load() ? FindTarget(id) : nullptr;
  return target != nullptr ? Put(target->name, name, size) : 0;
}

int MergeDriver::CanMerge(const char* id, int* result) {
  const Target* target = Load() ? FindTarget(id) : nullptr;
  if (target == nullptr || result == nullptr) return 0;
  *result = target->canMerge;
  return 1;
}

int MergeDriver::GetCmdFileName(char* buffer, int size) {
  if (!Load()) return 0;
  if (commandFile_.empty()) {
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/zorv-merge-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return 0;  // made 0700
    const std::string file = folder + "/merge.ini";
    std::FILE* made = std::fopen(file.c_str(), "wx");
    if (made == nullptr) {
      rmdir(folder.c_str());
      return 0;
    }
    std::fclose(made);
    chmod(file.c_str(), 0600);
    folder_ = folder;
    commandFile_ = file;
  }
  return Put(sys::ProgramPath(commandFile_.c_str()), buffer, size);
}

const MergeDriver::Target* MergeDriver::TargetOfCommandFile() const {
  char id[kTextRoom] = {};
  sys::GetPrivateProfileString("Settings", "AppID", "", id, sizeof id, sys::ProgramPath(commandFile_.c_str()).c_str());
  return id[0] != 0 ? FindTarget(id) : nullptr;
}

int MergeDriver::Start(const char* step) {
  if (!Load() || commandFile_.empty() || running_ != nullptr) return 0;
  const Target* chosen = TargetOfCommandFile();
  for (const Target& target : targets_) {
    if (chosen == nullptr && target.canMerge != 0) chosen = &target;
  }
  if (chosen == nullptr || chosen->program.empty() || chosen->program[0] != '/') return 0;
  // The caller's profile writes may have made the file anew.
  chmod(commandFile_.c_str(), 0600);
  const char* argv[] = {chosen->program.c_str(), step, commandFile_.c_str(), nullptr};
  sys::PROCESS_INFORMATION process{};
  if (!sys::CreateProcess(argv, nullptr, &process)) return 0;
  running_ = process.hProcess;
  stopped_ = false;
  return 1;
}

int MergeDriver::GetTags() { return Start("--tags"); }

int MergeDriver::Fill() { return Start("--fill"); }

int MergeDriver::IsDone() {
  if (running_ == nullptr) return stopped_ ? -1 : 0;
  sys::DWORD code = sys::STILL_ACTIVE;
  if (!sys::GetExitCodeProcess(running_, &code) || code == sys::STILL_ACTIVE) return 0;
  sys::CloseHandle(running_);
  running_ = nullptr;
  return code == 0 ? 1 : -1;
}

void MergeDriver::Stop() {
  if (running_ == nullptr) return;
  sys::TerminateProcess(running_);
  sys::CloseHandle(running_);
  running_ = nullptr;
  stopped_ = true;
}

void MergeDriver::RemoveCommandFile() {
  if (!commandFile_.empty()) unlink(commandFile_.c_str());
  if (!folder_.empty()) rmdir(folder_.c_str());
  commandFile_.clear();
  folder_.clear();
}

bool RunWordProcessorMerge(MergeDriver& driver, MergeCommandWriter write, void* context, std::uint32_t timeoutMs) {
  if (gMergeRunning) return false;
  gMergeRunning = true;
  char commandFile[kTextRoom] = {};
  bool ok = driver.GetCmdFileName(commandFile, sizeof commandFile) != 0 && write != nullptr &&
            write(commandFile, context);
  ok = ok && driver.GetTags() != 0 && RunStepToEnd(driver, timeoutMs);
  ok = ok && driver.Fill() != 0 && RunStepToEnd(driver, timeoutMs);
  driver.RemoveCommandFile();
  gMergeRunning = false;
  if (!ok && ProgramFailureFlag == 0) AlertFromStringList(kMergeTexts, kMergeFailedItem);
  return ok;
}

std::vector<std::string> MergingTargetIds(MergeDriver& driver) {
  std::vector<std::string> ids;
  char id[kTextRoom] = {};
  for (int found = driver.GetFirstID(id, sizeof id); found != 0; found = driver.GetNextID(id, sizeof id)) {
    int canMerge = 0;
    if (driver.CanMerge(id, &canMerge) != 0 && canMerge != 0) ids.emplace_back(id);
  }
  return ids;
}
