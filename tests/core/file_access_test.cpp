// File access through handles, and the file dialogs' requests and answers.
#include "core/file_access.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/failure.h"
#include "core/file_dialogs.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/window.h"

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

// A new empty file (an export's) is its owner's alone, as the company file
// is; an existing one keeps the mode its owner gave it.
TEST_F(FileAccess, EmptyFilesAndDeletion) {
  Write("full.txt", "content");
  std::filesystem::permissions(Path("full.txt"), std::filesystem::perms(0644));
  ASSERT_EQ(0, CreateEmptyFile(Path("full.txt").c_str()));
  ASSERT_EQ(0, CreateEmptyFile(Path("new.txt").c_str()));
  EXPECT_EQ(std::filesystem::status(Path("new.txt")).permissions(), std::filesystem::perms(0600));
  EXPECT_EQ(std::filesystem::status(Path("full.txt")).permissions(), std::filesystem::perms(0644));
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

// The dialogs, shown by the window system over a frame and answered by
// typed input, with a stand-in FileSpec.
std::string gSetPath;
std::int32_t gChosenFlag = 0;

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
    win::headless::Reset();
    win::WNDCLASS wc{0, win::DefWindowProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
    win::RegisterClass(&wc);
    frame = win::CreateWindowEx(0, "ZORVFrameClass", "Frame", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 0, 0, 600,
                                400, nullptr, nullptr, nullptr, nullptr);
    FileSpecHooks = {RecordPath, SpecSettings};
    ProgramFailureFlag = 0;
    gSetPath.clear();
    gChosenFlag = 0;
  }
  void TearDown() override {
    FileSpecHooks = {nullptr, nullptr};
    ProgramFailureFlag = 0;
    win::headless::Reset();
    FileAccess::TearDown();
  }
  // Replaces the name field's text with the typed text and presses Return.
  static void Answer(const std::string& typed) {
    win::headless::InjectKey(win::VK_CONTROL, true);
    win::headless::PressKey('A');
    win::headless::InjectKey(win::VK_CONTROL, false);
    win::headless::TypeText(typed);
    win::headless::PressKey(win::VK_RETURN);
  }
  win::HWND frame = nullptr;
};

TEST_F(FileDialogs, OpenDialogAnswersTheTypedPathAndWhetherItIsNew) {
  Write("there.txt", "x");
  testing::internal::CaptureStderr();
  Answer(Path("missing.txt"));  // refused: the file must exist
  Answer(Path("there.txt"));
  EXPECT_EQ(0, ShowOpenFileDialog(299, nullptr, 146, 0));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("File not found"), std::string::npos);
  EXPECT_EQ(Path("there.txt"), gSetPath);
  EXPECT_EQ(0, ProgramFailureFlag);
  EXPECT_TRUE(win::IsWindowEnabled(frame));

  // With the create flag a new name is confirmed (the headless box says
  // yes); a name without extension gains the filter's default one.
  testing::internal::CaptureStderr();
  Answer(Path("new"));
  EXPECT_EQ(1, ShowOpenFileDialog(299, nullptr, 146, 1));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Do you want to create it?"), std::string::npos);
  EXPECT_EQ(Path("new.TXT"), gSetPath);
}

TEST_F(FileDialogs, SaveDialogForAFileSpecAndCancel) {
  Answer(Path("report.txt"));
  EXPECT_EQ(0, ShowSaveFileDialogFor("report", nullptr));
  EXPECT_EQ(1, NewFileFlag);
  EXPECT_EQ(1, gChosenFlag);
  EXPECT_EQ(Path("report.txt"), gSetPath);

  gChosenFlag = 0;
  gSetPath.clear();
  win::headless::PressKey(win::VK_ESCAPE);
  EXPECT_NE(0, ShowSaveFileDialogFor("report", nullptr));
  EXPECT_EQ(0, NewFileFlag);
  EXPECT_EQ(0, gChosenFlag);
  EXPECT_NE(0, ProgramFailureFlag);
  EXPECT_TRUE(gSetPath.empty());
}

TEST(FileDialogFilters, PairsOfTheFilterResource) {
  std::vector<FileDialogFilter> filters = LoadFileDialogFilters(146);
  ASSERT_EQ(2u, filters.size());
  EXPECT_EQ(sys::CString("Text Files (*.TXT)"), filters[0].description);
  EXPECT_EQ(sys::CString("*.*"), filters[1].pattern);
  EXPECT_TRUE(LoadFileDialogFilters(9990).empty());
}

}  // namespace
