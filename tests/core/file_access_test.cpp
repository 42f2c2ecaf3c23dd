// File access through handles, and the file dialogs' requests and answers.
#include "core/file_access.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/failure.h"
#include "core/file_dialogs.h"

namespace {

class FileAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("file_access_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    SetCompanyDataFileHandleAddress(nullptr);
  }
  std::string Path(const char* name) const { return (folder_ / name).string(); }
  void Write(const char* name, const std::string& content) const { std::ofstream(Path(name)) << content; }

  std::filesystem::path folder_;
};

TEST_F(FileAccess, ReadAndWriteThroughAHandle) {
  Write("forty.bin", std::string(40, 'x'));
  FileHandle file = nullptr;
  ASSERT_EQ(0, FSOpen(Path("forty.bin").c_str(), &file));
  char buffer[64];
  std::int32_t count = 58;
  EXPECT_EQ(0, FSRead(file, &count, buffer));
  EXPECT_EQ(40, count);
  std::int32_t position = -1;
  EXPECT_EQ(0, GetFPos(file, &position));
  EXPECT_EQ(40, position);
  EXPECT_EQ(0, SetFPos(file, kFromStart, 10));
  count = 3;
  EXPECT_EQ(0, FSWrite(file, &count, "abc"));
  EXPECT_EQ(3, count);
  EXPECT_EQ(0, SetFPos(file, kFromEnd, -5));
  EXPECT_EQ(0, GetFPos(file, &position));
  EXPECT_EQ(35, position);
  EXPECT_NE(0, SetFPos(file, kFromCurrent, -100));
  EXPECT_EQ(0, SetEOF(file, 13));
  std::int32_t size = 0;
  EXPECT_EQ(0, GetEOF(file, &size));
  EXPECT_EQ(13, size);
  EXPECT_NE(0, FlushFile(file));
  EXPECT_EQ(0, FSClose(file));
  std::ifstream in(Path("forty.bin"));
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ("xxxxxxxxxxabc", content);
}

TEST_F(FileAccess, FailuresAnswerNonZero) {
  FileHandle file = nullptr;
  EXPECT_NE(0, FSOpen(Path("missing").c_str(), &file));
  EXPECT_EQ(InvalidFileHandle(), file);
  std::int32_t size = 0;
  EXPECT_NE(0, GetEOF(file, &size));
  EXPECT_NE(0, FSDelete(Path("missing").c_str()));
  EXPECT_NE(0, FSClose(file));
}

TEST_F(FileAccess, EmptyFilesAndDeletion) {
  Write("full.txt", "content");
  ASSERT_EQ(0, CreateEmptyFile(Path("full.txt").c_str()));
  ASSERT_EQ(0, CreateEmptyFile(Path("new.txt").c_str()));
  for (const char* name : {"full.txt", "new.txt"}) {
    FileHandle file = nullptr;
    ASSERT_EQ(0, FSOpen(Path(name).c_str(), &file));
    std::int32_t size = -1;
    EXPECT_EQ(0, GetEOF(file, &size));
    EXPECT_EQ(0, size) << name;
    FSClose(file);
  }
  EXPECT_EQ(0, FSDelete(Path("new.txt").c_str()));
  EXPECT_FALSE(std::filesystem::exists(Path("new.txt")));
}

TEST_F(FileAccess, OnlyTheCompanyDataHandleOpensShared) {
  Write("company.dat", "data");
  FileHandle companyHandle = nullptr;
  SetCompanyDataFileHandleAddress(&companyHandle);
  ASSERT_EQ(0, FSOpen(Path("company.dat").c_str(), &companyHandle));
  FileHandle other = nullptr;
  // Another open, unshared, is refused while the shared one holds the file.
  EXPECT_NE(0, FSOpen(Path("company.dat").c_str(), &other));
  FSClose(companyHandle);
  ASSERT_EQ(0, FSOpen(Path("company.dat").c_str(), &other));
  EXPECT_NE(0, FSOpen(Path("company.dat").c_str(), &companyHandle));
  FSClose(other);
}

// The dialogs, with the program file's filters, a scripted runner and a
// stand-in file specification.
FileDialogRequest gSeen;
std::int32_t gAnswer = 0;
std::string gChosen;
std::string gSetPath;
std::int32_t gChosenFlag = 0;

std::int32_t ScriptedRunner(FileDialogRequest* request) {
  gSeen = *request;
  request->fileName = gChosen.c_str();
  return gAnswer;
}

std::int32_t RecordPath(FileSpec*, const char* path) {
  gSetPath = path;
  return 1;
}

void SpecSettings(FileSpec*, std::int16_t* titleId, std::int16_t* filterId, std::int32_t** chosenFlag) {
  *titleId = 299;
  *filterId = 146;
  *chosenFlag = &gChosenFlag;
}

class FileDialogs : public FileAccess {
 protected:
  void SetUp() override {
    FileAccess::SetUp();
    RunFileDialogHook = ScriptedRunner;
    FileSpecHooks = {RecordPath, SpecSettings};
    ProgramFailureFlag = 0;
    gSetPath.clear();
    gChosenFlag = 0;
  }
  void TearDown() override {
    RunFileDialogHook = nullptr;
    FileSpecHooks = {nullptr, nullptr};
    ProgramFailureFlag = 0;
    FileAccess::TearDown();
  }
};

TEST_F(FileDialogs, OpenDialogRequestAndNewFileAnswer) {
  Write("there.txt", "x");
  gAnswer = 1;
  gChosen = Path("there.txt");
  EXPECT_EQ(0, ShowOpenFileDialog(299, nullptr, 146, 0));
  EXPECT_EQ(gChosen, gSetPath);
  EXPECT_EQ(sys::CString("Open"), gSeen.title);
  EXPECT_EQ(sys::CString("TXT"), gSeen.defaultExtension);
  ASSERT_EQ(2u, gSeen.filters.size());
  EXPECT_EQ(sys::CString("Text Files (*.TXT)"), gSeen.filters[0].description);
  EXPECT_EQ(sys::CString("*.*"), gSeen.filters[1].pattern);
  EXPECT_EQ(kFileDialogHideReadOnly | kFileDialogPathMustExist | kFileDialogFileMustExist, gSeen.options);

  gChosen = Path("new.txt");
  EXPECT_EQ(1, ShowOpenFileDialog(299, nullptr, 146, 1));
  EXPECT_TRUE(gSeen.options & kFileDialogCreatePrompt);
  EXPECT_EQ(0, ProgramFailureFlag);
  // An unknown filter gives no filters and no title or extension.
  ShowOpenFileDialog(9998, nullptr, 9990, 0);
  EXPECT_TRUE(gSeen.filters.empty());
  EXPECT_TRUE(gSeen.title.IsEmpty());
}

TEST_F(FileDialogs, SaveDialogForASpecificationAndCancel) {
  gAnswer = 1;
  gChosen = Path("report.txt");
  EXPECT_EQ(0, ShowSaveFileDialogFor("report", nullptr));
  EXPECT_EQ(1, NewFileFlag);
  EXPECT_EQ(1, gChosenFlag);
  EXPECT_EQ(sys::CString("report"), gSeen.fileName);
  EXPECT_TRUE(gSeen.save);
  EXPECT_TRUE(gSeen.options & kFileDialogOverwritePrompt);

  gAnswer = 0;
  gChosenFlag = 0;
  EXPECT_NE(0, ShowSaveFileDialogFor("report", nullptr));
  EXPECT_EQ(0, NewFileFlag);
  EXPECT_EQ(0, gChosenFlag);
  EXPECT_NE(0, ProgramFailureFlag);
  EXPECT_TRUE(gSetPath.empty() || gSetPath == gChosen);
}

TEST_F(FileDialogs, NoRunnerAnswersAsCancelled) {
  RunFileDialogHook = nullptr;
  EXPECT_EQ(0, ShowOpenFileDialog(299, nullptr, 146, 0));
  EXPECT_NE(0, ProgramFailureFlag);
}

}  // namespace
