// The program-wide state of the company file: the engine handles, whether a
// file is open, and the access mode it is open in. Every data-access
// operation does nothing, or gives 0, while no file is open.
#pragma once

#include <cstdint>

#include "engine/engine.h"

constexpr std::int16_t kOpenModeSingleUser = 1;
constexpr std::int16_t kOpenModeShared = 2;

struct CompanyFileState {
  DMHandle db = 0;
  IMHandle im = 0;
  bool open = false;
  bool registered = false;               // registered with both engines
  std::int16_t openMode = kOpenModeShared;
  bool exclusiveOpenRequest = false;     // the next open is exclusive
  std::int32_t exclusiveDepth = 0;
  std::int32_t singleUserDepth = 0;
  bool upgradeAccepted = false;
  std::int16_t connectionKind = 0;
  std::int32_t userId = 0;               // the signed-on user
  char workstation[26] = {};             // this workstation's name, at most 25 characters
  DMUserBlock userBlock = {};
};

extern CompanyFileState CompanyFile;

inline bool IsCompanyFileOpen() { return CompanyFile.open; }

// The update nesting counter: +1 on each data-file lock, -1 on each unlock.
std::int32_t GetUpdateNesting();
// The abort mark: a step failed inside the open update.
extern bool UpdateAbortMark;
// Set when a journal line (record type 7) is created.
extern bool SessionEntriesFlag;
