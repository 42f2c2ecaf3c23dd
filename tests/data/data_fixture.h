// The fixture of the data-access tests: both engines started, a fresh
// company file created in a temporary folder and opened shared, and every
// alert answered by a scripted responder that remembers what it was asked.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "temp_folder.h"
#include "windows/event_queues.h"

extern char** environ;

namespace datatest {

// Alerts shown since the last reset, and the answer every alert gets.
inline std::vector<std::int16_t> alertsShown;
inline std::int16_t alertAnswer = 1;

inline std::int16_t ScriptedAnswer(std::int16_t alertId) {
  alertsShown.push_back(alertId);
  return alertAnswer;
}

// A small record of type 37 (index 3 orders by kind, then the 32-bit value
// at 16, then id; index 2 by kind, 16, 20, id).
constexpr std::int16_t kWalkType = 37;
constexpr int kWalkValueOffset = 16;

// Starts this test program again as another program running one helper
// test, with ZORV_DATA_HELPER naming the folder of the company file.
inline pid_t SpawnHelper(const char* testName, const std::string& folder) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  std::string env = "ZORV_DATA_HELPER=" + folder;
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  envp.push_back(env.data());
  envp.push_back(nullptr);
  std::string filter = std::string("--gtest_filter=") + testName;
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return 0;
  return pid;
}

// The helper's folder, or null when the test runs as the test program itself.
inline const char* HelperFolder() { return std::getenv("ZORV_DATA_HELPER"); }

// Opens the company file of the helper's folder shared, as another program.
inline void OpenAsOtherProgram(const std::string& folder) {
  InitDataEngine(nullptr, 0, 0, 0);
  CompanyFileSpec.SetPath((folder + "/company.zrv").c_str());
  CompanyFile.openMode = kOpenModeShared;
  OpenCompanyFile();
}

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramFailureFlag = 0;
    alertsShown.clear();
    alertAnswer = 1;
    SetAlertResponder(ScriptedAnswer);
    ClearAppEventQueues();
    ASSERT_FALSE(dir_.empty());
    InitDataEngine(nullptr, 0, 0, 0);
    ASSERT_NE(CompanyFile.db, 0);
    CompanyFileSpec.SetPath(path_.c_str());
    CompanyFile.openMode = kOpenModeShared;
    CreateCompanyDataFile();
    ASSERT_TRUE(IsCompanyFileOpen());
    SetVersionBlockField(0);
    CloseCompanyFile();
    ASSERT_EQ(OpenCompanyFile(), kOpenDone);
    ASSERT_TRUE(IsCompanyFileOpen());
  }

  void TearDown() override {
    CloseCompanyFile();
    CompanyFile.userId = 0;
    ExitDataEngine();
    SetAlertResponder(nullptr);
  }

  // Gives the file its company record (fiscal year 2005 ending in June) and
  // signs a new user on, registered with the notification engine.
  void CreateCompanyAndUser() {
    if (!CompanyFile.registered) {
      ASSERT_EQ(RegisterMultiUserSession(1), 0);
    }
    ASSERT_TRUE(BeginUpdate());
    company_ = CreateCompanyRecord(6, 2005);
    CompanyFile.userId = CreateUserSettingsRecord("Ada");
    EndUpdate();
    ClearAppEventQueues();
    ASSERT_NE(company_, 0);
    ASSERT_NE(CompanyFile.userId, 0);
  }

  // Writes one record of the walk type in an update of its own.
  std::int32_t AddWalkRecord(std::int16_t kind, std::uint32_t value) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kWalkType, kind, &id);
    std::uint8_t* record = UseRecord(kWalkType, id);
    std::memcpy(record + kWalkValueOffset, &value, 4);
    ReleaseRecord(kWalkType, id);
    EndUpdate();
    return id;
  }

  std::int32_t company_ = 0;
  TempFolder folder_;
  const std::string dir_ = folder_.Path();
  const std::string path_ = folder_.Native("company.zrv");
};

// The native prefix of index 3 of the walk type: kind, then value.
inline std::vector<std::uint8_t> WalkPrefix(std::int16_t kind, std::uint32_t value) {
  std::vector<std::uint8_t> prefix(6);
  std::memcpy(prefix.data(), &kind, 2);
  std::memcpy(prefix.data() + 2, &value, 4);
  return prefix;
}

}  // namespace datatest
