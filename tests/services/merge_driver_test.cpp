// The built-in mail-merge driver over its targets file: no targets until
// one is set up; the target the command file names, else the first that
// can merge, started for the tags and fill steps with
// the command file, which lies in a private folder (0700, file 0600) gone
// after the run; a failing, a slow (time-out) and a stopped target end the
// run, the first two with the merge-failure message; a run asked for
// inside a run is refused.
#include "services/merge_driver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "scoped_env.h"
#include "sys/profile.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

std::vector<std::string> gSaid;
std::int16_t RecordAlert(std::int16_t) {
  gSaid.push_back(GetParamText(0).c_str());
  return 1;
}

struct RunContext {
  MergeDriver* driver = nullptr;
  bool nestedResult = true;
  std::string commandFile;
};

bool WriteCommandFile(const char* commandFile, void* context) {
  auto* run = static_cast<RunContext*>(context);
  run->commandFile = commandFile;
  if (run->driver != nullptr) run->nestedResult = RunWordProcessorMerge(*run->driver, WriteCommandFile, nullptr, 1000);
  return sys::WritePrivateProfileString("BodyTable", "Rows", "3", commandFile) != 0;
}

class MergeDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
    SetAlertResponder(RecordAlert);
    gSaid.clear();
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    ProgramFailureFlag = 0;
    SetAlertResponder(nullptr);
    CloseResourceFiles();
    win::headless::Reset();
  }

  // A target whose program runs body after recording its step, the command
  // file's text and the file's and folder's modes.
  void AddTarget(int n, const std::string& id, int canMerge, const std::string& body) {
    const std::string program = folder_.Native(id + ".sh");
    std::ofstream(program) << "#!/bin/sh\n"
                           << "{ echo \"$1\"; cat \"$2\"; stat -c %a \"$2\" \"$(dirname \"$2\")\"; } >> '"
                           << folder_.Native("record.txt") << "'\n"
                           << body << "\n";
    chmod(program.c_str(), 0700);
    const std::string section = "Target " + std::to_string(n);
    for (auto [key, value] : {std::pair<const char*, std::string>{"Id", id},
                              {"Name", "Writer " + id},
                              {"Can Merge", std::to_string(canMerge)},
                              {"Program", program}}) {
      ASSERT_TRUE(sys::WritePrivateProfileString(section.c_str(), key, value.c_str(), kMergeTargetsFile));
    }
  }
  std::string Record() const {
    std::ifstream in(folder_.Native("record.txt"));
    std::string text, line;
    while (std::getline(in, line)) text += line.substr(0, line.find('\r')) + "|";
    return text;
  }

  TempFolder folder_;
  ScopedEnv profile_{"ZORV_SYSTEM_PROFILE", folder_.Native("win.ini").c_str()};
};

TEST_F(MergeDriverTest, NoTargetsUntilOneIsSetUp) {
  MergeDriver none;
  char id[256] = {};
  EXPECT_EQ(none.GetFirstID(id, sizeof id), 0);
  AddTarget(1, "draft", 0, "");
  AddTarget(2, "writer", 1, "");
  MergeDriver driver;
  ASSERT_EQ(driver.GetFirstID(id, sizeof id), 1);
  EXPECT_STREQ(id, "draft");
  ASSERT_EQ(driver.GetNextID(id, sizeof id), 1);
  EXPECT_STREQ(id, "writer");
  EXPECT_EQ(driver.GetNextID(id, sizeof id), 0);
  char name[256] = {};
  ASSERT_EQ(driver.GetName("writer", name, sizeof name), 1);
  EXPECT_STREQ(name, "Writer writer");
  int can = -1;
  ASSERT_EQ(driver.CanMerge("draft", &can), 1);
  EXPECT_EQ(can, 0);
  EXPECT_EQ(driver.CanMerge("other", &can), 0);
  EXPECT_EQ(driver.GetTags(), 0) << "no command file yet";
}

TEST_F(MergeDriverTest, TheTargetGetsThePrivateCommandFileForBothSteps) {
  AddTarget(1, "draft", 0, "exit 1");
  AddTarget(2, "writer", 1, "");
  MergeDriver driver;
  RunContext context;
  ASSERT_TRUE(RunWordProcessorMerge(driver, WriteCommandFile, &context, 10000));
  EXPECT_TRUE(gSaid.empty());
  EXPECT_EQ(Record(), "--tags|[BodyTable]|Rows=3|600|700|--fill|[BodyTable]|Rows=3|600|700|");
  std::string native = context.commandFile;
  for (char& c : native) c = c == '\\' ? '/' : c;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(native).parent_path())) << "the folder goes after the run";
}

// A command file naming a target by its "AppID" runs that one, even one
// that cannot merge a data file (a spreadsheet).
TEST_F(MergeDriverTest, TheTargetTheCommandFileNamesRunsTheSteps) {
  AddTarget(1, "writer", 1, "exit 1");
  AddTarget(2, "sheet", 0, "");
  MergeDriver driver;
  const auto nameSheet = [](const char* commandFile, void*) {
    return sys::WritePrivateProfileString("Settings", "AppID", "sheet", commandFile) != 0;
  };
  ASSERT_TRUE(RunWordProcessorMerge(driver, nameSheet, nullptr, 10000));
  EXPECT_EQ(Record(), "--tags|[Settings]|AppID=sheet|600|700|--fill|[Settings]|AppID=sheet|600|700|");
}

TEST_F(MergeDriverTest, FailingSlowStoppedAndNestedRunsEnd) {
  struct Case {
    const char* what;
    std::string body;
    std::uint32_t timeoutMs;
    bool stopFirst;
    bool said;
  };
  const Case cases[] = {
      {"a target that fails", "exit 3", 10000, false, true},
      {"a target past the time-out", "sleep 30", 300, false, true},
      {"a run the user stops", "sleep 30", 10000, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(folder_.Native("ZORVMRG.INI"));
    AddTarget(1, "writer", 1, c.body);
    gSaid.clear();
    ProgramFailureFlag = c.stopFirst ? 1 : 0;
    MergeDriver driver;
    RunContext context;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunWordProcessorMerge(driver, WriteCommandFile, &context, c.timeoutMs));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(gSaid, c.said ? std::vector<std::string>{GetIndString(kMergeTexts, kMergeFailedItem).c_str()}
                            : std::vector<std::string>{});
  }
  ProgramFailureFlag = 0;
  std::filesystem::remove(folder_.Native("ZORVMRG.INI"));
  AddTarget(1, "writer", 1, "");
  MergeDriver outer, inner;
  RunContext context;
  context.driver = &inner;
  EXPECT_TRUE(RunWordProcessorMerge(outer, WriteCommandFile, &context, 10000));
  EXPECT_FALSE(context.nestedResult) << "a run inside a run is refused";
}

}  // namespace
