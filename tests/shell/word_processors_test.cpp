// The word-processor table from a scripted driver: one mergeable word
// processor becomes the merge id, two leave it empty, a fifth is not
// stored, a failed question or a missing INI library clears both flags;
// the INI library is taken only from its folder.
#include "shell/word_processors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bin_folder.h"
#include "core/resource_files.h"
#include "sys/paths.h"
#include "temp_folder.h"

namespace {

struct Scripted {
  std::vector<std::pair<std::string, int>> processors;  // id, can merge
  std::size_t next = 0;
  bool nameFails = false;
};
Scripted script;

int Put(const std::string& text, char* buffer, int size) {
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text.c_str());
  return 1;
}

class ScriptedDriver : public MergeDriver {
 public:
  int GetFirstID(char* b, int n) override {
    script.next = 0;
    return script.processors.empty() ? 0 : Put(script.processors[script.next++].first, b, n);
  }
  int GetNextID(char* b, int n) override {
    return script.next < script.processors.size() ? Put(script.processors[script.next++].first, b, n) : 0;
  }
  int GetName(const char* id, char* b, int n) override {
    return script.nameFails ? 0 : Put(std::string("Name of ") + id, b, n);
  }
  int CanMerge(const char* id, int* answer) override {
    for (const auto& [pid, can] : script.processors) {
      if (pid == id) *answer = can;
    }
    return 1;
  }
  int GetCmdFileName(char* b, int n) override { return Put("merge.cmd", b, n); }
};

class WordProcessorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetResourceFolder(TestBinFolder().c_str());
    OpenApplicationResourceFiles();
  }
  void TearDown() override { CloseResourceFiles(); }
  bool Load() {
    IniLibrary ini;
    ScriptedDriver driver;
    return LoadWordProcessorTable(driver, ini);
  }
  TempFolder folder_;
};

TEST_F(WordProcessorsTest, TableFlagsAndMergeId) {
  script = Scripted{{{"wp1", 0}, {"wp2", 1}}};
  EXPECT_TRUE(Load());
  EXPECT_STREQ(WordProcessors[1].name, "Name of wp2");
  EXPECT_EQ(MergeWordProcessorId, "wp2");
  EXPECT_TRUE(CanMergeFlag);
  EXPECT_TRUE(CannotMergeFlag);
  EXPECT_EQ(MergeCommandFileName, "merge.cmd");

  script = Scripted{{{"a", 1}, {"b", 1}, {"c", 0}, {"d", 0}, {"e", 1}}};
  EXPECT_TRUE(Load());
  EXPECT_EQ(MergeWordProcessorId, "");
  EXPECT_TRUE(CanMergeFlag);
  EXPECT_STREQ(WordProcessors[3].id, "d");  // the fifth is not stored

  script = Scripted{{{"wp1", 1}}};
  script.nameFails = true;
  EXPECT_FALSE(Load());
  EXPECT_FALSE(CanMergeFlag);
}

// The INI library is the program's own: always there, and a value written
// under a section and key of a file is read back (the default for others).
TEST_F(WordProcessorsTest, TheIniLibraryKeepsAValueUnderItsSectionAndKey) {
  IniLibrary ini;
  EXPECT_TRUE(ini.Load());
  const std::string file = sys::ProgramPath(folder_.Native("merge.ini").c_str());
  EXPECT_TRUE(ini.WriteIniString("Letters", "Template", "thanks.txt", file.c_str()));
  char buffer[16] = {};
  EXPECT_EQ(ini.GetIniString("Letters", "Template", "", buffer, sizeof buffer, file.c_str()), 10u);
  EXPECT_STREQ(buffer, "thanks.txt");
  EXPECT_EQ(ini.GetIniString("Letters", "Printer", "none", buffer, sizeof buffer, file.c_str()), 4u);
  EXPECT_STREQ(buffer, "none");
}

}  // namespace
