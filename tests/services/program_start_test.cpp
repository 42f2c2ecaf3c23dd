// Outside programs started from an argument list: every path reaches the
// program whole (blanks, quotes and shell characters included, however
// long), a missing document is left out, a missing program is not
// started, and a waited-for program has ended on return. The upgrader
// hands back the converted file through the settings file.
#include "services/program_start.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/file_spec.h"
#include "scoped_env.h"
#include "services/file_upgrader.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

std::vector<std::string> gAlertTexts;
std::int16_t RecordAlert(std::int16_t) {
  gAlertTexts.push_back(GetParamText(0).c_str());
  return 1;
}

class OutsideProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
    SetAlertResponder(RecordAlert);
    gAlertTexts.clear();
    InstallProgramStarter();
  }
  void TearDown() override {
    SetProgramStarter(nullptr);
    CompanyFileSpec.Clear();
    SetAlertResponder(nullptr);
    CloseResourceFiles();
    win::headless::Reset();
  }

  // A shell script at name that runs body; its path in program form.
  std::string Script(const std::string& name, const std::string& body) {
    const std::string path = folder_.Native(name);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0700);
    return folder_.Program(name);
  }
  // A script that writes its arguments, one a line, to args.txt.
  std::string RecordingScript(const std::string& name) {
    return Script(name, "printf '%s\\n' \"$@\" > '" + folder_.Native("args.txt") + "'");
  }
  std::string File(const std::string& name, const std::string& text = "x") {
    std::ofstream(folder_.Native(name)) << text;
    return folder_.Program(name);
  }
  std::vector<std::string> RecordedArguments() const {
    std::ifstream in(folder_.Native("args.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TempFolder folder_;
  ScopedEnv profile_{"ZORV_SYSTEM_PROFILE", folder_.Native("win.ini").c_str()};
};

TEST_F(OutsideProgramStartTest, EveryPathReachesTheProgramWhole) {
  // A path of 257 characters: past the 255 a joined command line kept.
  ASSERT_LT(folder_.Path().size(), 200u);
  const std::string longName(256 - folder_.Path().size(), 'n');
  struct Case {
    const char* what;
    std::string program;
    std::string document;
    std::string arguments;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"document with blanks and quotes", "run.sh", "my \"books\" & co.dat", "", {"my \"books\" & co.dat"}},
      {"program with a blank", "my run.sh", "books.dat", "", {"books.dat"}},
      {"arguments text, then the document", "run.sh", "books.dat", "/verify now", {"/verify now", "books.dat"}},
      {"a document path past 255 characters", "run.sh", longName, "", {longName}},
      {"a missing document is left out", "run.sh", "", "/x", {"/x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(folder_.Native("args.txt").c_str());
    ProgramRunner runner(FileSpec_FromPath(RecordingScript(c.program).c_str()));
    runner.SetDocument(FileSpec_FromPath(c.document.empty() ? folder_.Program("absent.dat").c_str()
                                                            : File(c.document).c_str()));
    runner.arguments = c.arguments.c_str();
    ASSERT_EQ(runner.Start(true, true), 1);
    std::vector<std::string> expected;
    for (const std::string& e : c.expected) expected.push_back(e == c.document ? folder_.Native(e) : e);
    EXPECT_EQ(RecordedArguments(), expected);
  }
}

TEST_F(OutsideProgramStartTest, MissingProgramIsNotStartedAndAWaitedProgramHasEnded) {
  ProgramRunner none(FileSpec_FromPath(folder_.Program("absent.sh").c_str()));
  EXPECT_EQ(none.Start(false, true), 0);
  ProgramRunner empty;
  EXPECT_EQ(empty.Start(false, false), 0);
  ProgramRunner slow(FileSpec_FromPath(Script("slow.sh", "sleep 0.3; echo done > '" + folder_.Native("done") + "'").c_str()));
  ASSERT_EQ(slow.Start(false, true), 1);
  std::ifstream done(folder_.Native("done"));
  EXPECT_TRUE(done.good()) << "returned before the program ended";
}

TEST_F(OutsideProgramStartTest, HandBackValueNamesTheConvertedFile) {
  EXPECT_EQ(UpgraderHandBackPath("None", "None"), "");
  EXPECT_EQ(UpgraderHandBackPath("NONE", "None"), "");
  EXPECT_EQ(UpgraderHandBackPath("", "None"), "");
  EXPECT_EQ(UpgraderHandBackPath("/data/books 2.dat", "None"), "/data/books 2.dat");
}

TEST_F(OutsideProgramStartTest, UpgraderConvertsNamesOrRefuses) {
  const std::string converted = File("converted books.dat");
  const std::string iniPath = folder_.Native("ZORVT.INI");
  struct Case {
    const char* what;
    std::string handBack;  // the value the upgrader writes; empty for none
    bool result;
    std::string companyFile;  // the company file's path afterwards
  };
  const std::string old = File("old books.dat");
  const Case cases[] = {
      {"converted file named", converted, true, converted},
      {"the default in another case", "nOnE", false, old},
      {"a file that is not there", folder_.Program("gone.dat"), false, old},
      {"nothing written", "", false, old},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(iniPath.c_str());
    CompanyFileSpec.SetPath(old.c_str());
    const std::string write =
        c.handBack.empty() ? std::string(":")
                           : "printf '[Upgrade]\\nConverted File=%s\\n' '" + c.handBack + "' > '" + iniPath + "'";
    const std::string upgrader = Script("up grader", write + "\nprintf '%s\\n' \"$@\" > '" + folder_.Native("args.txt") + "'");
    EXPECT_EQ(RunFileUpgraderProgram(upgrader.c_str()), c.result);
    EXPECT_STREQ(CompanyFileSpec.GetPathText(), c.companyFile.c_str());
    EXPECT_EQ(RecordedArguments(), std::vector<std::string>{folder_.Native("old books.dat")})
        << "the company file's path goes whole, unquoted";
    EXPECT_TRUE(gAlertTexts.empty());
  }
}

TEST_F(OutsideProgramStartTest, UpgraderThatCannotStartIsSaid) {
  CompanyFileSpec.SetPath(File("old.dat").c_str());
  EXPECT_FALSE(RunFileUpgraderProgram(folder_.Program("missing upgrader").c_str()));
  ASSERT_EQ(gAlertTexts.size(), 1u);
  EXPECT_EQ(gAlertTexts[0], GetIndString(kUpgraderTexts, kUpgraderNotStartedItem).c_str());
}

}  // namespace
