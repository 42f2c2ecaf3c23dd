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
    // Any loadable shared library stands in for the INI library's file.
    for (const char* candidate : {"/lib/x86_64-linux-gnu/libm.so.6", "/usr/lib/x86_64-linux-gnu/libm.so.6"}) {
      std::error_code ignored;
      if (std::filesystem::copy_file(candidate, withLibrary_.Path() + "/ZORVIN32.DLL", ignored)) break;
    }
  }
  void TearDown() override { CloseResourceFiles(); }
  bool Load(const TempFolder& folder) {
    IniLibrary ini(sys::ProgramPath(folder.Path().c_str()));
    ScriptedDriver driver;
    return LoadWordProcessorTable(driver, ini);
  }
  TempFolder withLibrary_;
  TempFolder empty_;
};

TEST_F(WordProcessorsTest, TableFlagsAndMergeId) {
  ASSERT_TRUE(std::filesystem::exists(withLibrary_.Path() + "/ZORVIN32.DLL"));
  script = Scripted{{{"wp1", 0}, {"wp2", 1}}};
  EXPECT_TRUE(Load(withLibrary_));
  EXPECT_STREQ(WordProcessors[1].name, "Name of wp2");
  EXPECT_EQ(MergeWordProcessorId, "wp2");
  EXPECT_TRUE(CanMergeFlag);
  EXPECT_TRUE(CannotMergeFlag);
  EXPECT_EQ(MergeCommandFileName, "merge.cmd");

  script = Scripted{{{"a", 1}, {"b", 1}, {"c", 0}, {"d", 0}, {"e", 1}}};
  EXPECT_TRUE(Load(withLibrary_));
  EXPECT_EQ(MergeWordProcessorId, "");
  EXPECT_TRUE(CanMergeFlag);
  EXPECT_STREQ(WordProcessors[3].id, "d");  // the fifth is not stored

  script = Scripted{{{"wp1", 1}}};
  script.nameFails = true;
  EXPECT_FALSE(Load(withLibrary_));
  EXPECT_FALSE(CanMergeFlag);

  // The driver answers but the INI library is not in the folder.
  script = Scripted{{{"wp1", 1}}};
  EXPECT_FALSE(Load(empty_));
  EXPECT_FALSE(CanMergeFlag);
  EXPECT_FALSE(CannotMergeFlag);
}

TEST_F(WordProcessorsTest, IniLibraryComesOnlyFromItsFolder) {
  IniLibrary missing(sys::ProgramPath(empty_.Path().c_str()));
  EXPECT_FALSE(missing.Load());
  char buffer[16] = {};
  EXPECT_EQ(missing.GetIniString("s", "k", "d", buffer, sizeof buffer, "x.ini"), 0u);
  IniLibrary present(sys::ProgramPath(withLibrary_.Path().c_str()));
  EXPECT_TRUE(present.Load());
  // The stand-in has no such entry point.
  EXPECT_EQ(present.WriteIniString("s", "k", "v", "x.ini"), 0);
}

}  // namespace
