// Child processes started with posix_spawnp from an argument array.
#include "sys/process.h"

#include <cerrno>
#include <csignal>
#include <chrono>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "sys/codepage.h"
#include "sys/errors.h"
#include "sys/handle_table.h"
#include "sys/paths.h"

extern char** environ;

namespace sys {

namespace {

// Collects the exit status once the child has ended; answers whether it has.
bool Reap(HandleEntry* process, bool block) {
  if (process->ended) return true;
  int status = 0;
  pid_t done;
  do {
    done = waitpid(process->pid, &status, block ? 0 : WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done != process->pid) return false;
  process->ended = true;
  process->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

}  // namespace

BOOL CreateProcess(const char* const* argv, const char* currentFolder, PROCESS_INFORMATION* info) {
  if (!argv || !argv[0] || !info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The program path is converted like any path; arguments only change code page.
  std::vector<std::string> texts{NativePath(argv[0])};
  for (const char* const* arg = argv + 1; *arg; ++arg) texts.push_back(Utf8FromAnsi(*arg));
  std::vector<char*> args;
  for (std::string& text : texts) args.push_back(text.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string folder = currentFolder ? NativePath(currentFolder) : std::string();
  if (currentFolder) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    SetLastErrorFromErrno(error);
    return FALSE;
  }
  HandleEntry entry;
  entry.kind = HandleKind::kProcess;
  entry.pid = pid;
  info->hProcess = AddHandle(entry);
  info->dwProcessId = static_cast<DWORD>(pid);
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE process, DWORD timeout) {
  HandleEntry* entry = FindHandle(process, HandleKind::kProcess);
  if (!entry) return WAIT_FAILED;
  if (timeout == INFINITE) return Reap(entry, true) ? WAIT_OBJECT_0 : WAIT_FAILED;
  // waitpid has no timeout: poll, with a short pause between looks.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  while (!Reap(entry, false)) {
    if (std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WAIT_OBJECT_0;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  HandleEntry* entry = FindHandle(process, HandleKind::kProcess);
  if (!entry || !exitCode) return FALSE;
  *exitCode = Reap(entry, false) ? static_cast<DWORD>(entry->exitCode) : STILL_ACTIVE;
  return TRUE;
}

BOOL TerminateProcess(HANDLE process) {
  HandleEntry* entry = FindHandle(process, HandleKind::kProcess);
  if (!entry) return FALSE;
  if (!Reap(entry, false)) {
    kill(entry->pid, SIGKILL);
    Reap(entry, true);
  }
  return TRUE;
}

}  // namespace sys
