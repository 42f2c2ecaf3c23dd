// Opening, creating and closing the company file, starting and stopping the
// two engines, the version block kept with every company file, and the raw
// reads of the file's first block.
#pragma once

#include <cstdint>

#include "base/wintypes.h"
#include "data/version_block.h"

// Results of OpenCompanyFile.
constexpr std::int32_t kOpenDone = 0;       // see IsCompanyFileOpen
constexpr std::int32_t kOpenAgain = 1;      // the user accepted single-user mode
constexpr std::int32_t kOpenCancelled = 3;
constexpr std::int32_t kOpenUpgrade = 4;    // run the upgrader, then open again

constexpr double kMinimumFreeSpace = 204800.0;

// Starts both engines (registering the data layer's hooks with core first).
void InitDataEngine(win::HWND frame, win::UINT preProcessMessage, win::UINT eventsMessage, win::UINT usersMessage);
void ExitDataEngine();
std::int32_t OpenCompanyFile();
void OpenCompanyFileAndSignOn();
void CloseCompanyFile();
void CreateCompanyDataFile();
std::int32_t CheckFileVersion(bool useOpenFile, bool checkPending, bool quiet);
std::int32_t CheckDiskSpace();
std::int32_t IsPathWithoutBang(const char* path);

std::int32_t OpenRecordFile(std::int16_t recordType);
void CloseRecordFile(std::int16_t recordType);
// Checks one record file; progress, when given, is called with the steps
// done and the steps in all every few thousand records or index rows.
using VerifyProgressProc = void (*)(void* data, std::int64_t done, std::int64_t total);
std::int32_t VerifyRecordFile(std::int16_t recordType, bool report, VerifyProgressProc progress = nullptr,
                              void* data = nullptr);
// Opens record files 1 to 47; on a failure closes those opened, in reverse.
bool OpenAllRecordFiles();
void SetVersionBlockField(std::int16_t value);
// Whether the open company file's version block carries the 4-character
// creator tag; false when the block cannot be read.
bool CompanyFileCreatorIs(const char* tag);

// The steps the shell provides: finishing the sign-on after an open (1 asks
// for another round) and running the upgrader (true when it succeeded).
using FinishOpenProc = std::int32_t (*)();
using RunUpgraderProc = bool (*)();
void SetCompanyFileOpenSteps(FinishOpenProc finishOpen, RunUpgraderProc runUpgrader);

// The data layer's hooks with core: the record-cache purge steps and the
// fatal path's shutdown of the engines.
void RegisterDataAccessHooks();
