// Programs run as child processes. The program and its arguments are given
// as an argument array and started directly, never through a shell, so that
// blanks, quotes and shell characters in an argument reach the child as
// they are. Arguments are Windows-1252 and reach the child as UTF-8.
#pragma once

#include "sys/sys_types.h"

namespace sys {

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD STILL_ACTIVE = 259;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  DWORD dwProcessId;
};

// argv[0] is the program (a path, or a name looked up on PATH); the array
// ends with a null pointer. currentFolder, when not null, is the child's
// working folder. The process handle is closed with CloseHandle.
BOOL CreateProcess(const char* const* argv, const char* currentFolder, PROCESS_INFORMATION* info);

// Waits for the process to end, at most timeout milliseconds.
DWORD WaitForSingleObject(HANDLE process, DWORD timeout);

// STILL_ACTIVE while the process runs; its exit status once it has ended,
// 128 + the signal number when a signal ended it.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

// Ends a running process at once (SIGKILL) and collects it; FALSE when the
// handle is not a process. A process that has ended already stays as it is.
BOOL TerminateProcess(HANDLE process);

}  // namespace sys
