// The print and print set-up dialogs answered by typed input: the default
// printer without a dialog, the copies, cancelling and a printer that is
// not there.
#include "controls_test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "sys/global_memory.h"
#include "win/commdlg.h"

namespace win::testing {
namespace {

constexpr DWORD kPrintFlags = PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE;

struct Names {
  std::string driver, device, port;
  WORD flags;
};

Names ReadNames(HGLOBAL block) {
  const auto* bytes = static_cast<const char*>(sys::GlobalLock(block));
  const auto* names = reinterpret_cast<const DEVNAMES*>(bytes);
  Names read{bytes + names->wDriverOffset, bytes + names->wDeviceOffset, bytes + names->wOutputOffset,
             names->wDefault};
  sys::GlobalUnlock(block);
  return read;
}

// A DEVNAMES block naming the device, as a caller keeps one.
HGLOBAL NamesFor(const std::string& device) {
  HGLOBAL block = sys::GlobalAlloc(sys::GHND, sizeof(DEVNAMES) + device.size() + 4);
  auto* bytes = static_cast<char*>(sys::GlobalLock(block));
  *reinterpret_cast<DEVNAMES*>(bytes) = DEVNAMES{8, 9, static_cast<WORD>(10 + device.size()), 0};
  std::memcpy(bytes + 9, device.c_str(), device.size() + 1);
  sys::GlobalUnlock(block);
  return block;
}

short CopiesIn(HGLOBAL devMode) {
  short copies = static_cast<const DEVMODE*>(sys::GlobalLock(devMode))->dmCopies;
  sys::GlobalUnlock(devMode);
  return copies;
}

class PrintDialogTest : public ControlsTest {
 protected:
  void TearDown() override {
    sys::GlobalFree(pd.hDevMode);
    sys::GlobalFree(pd.hDevNames);
    ControlsTest::TearDown();
  }
  PRINTDLG Request(DWORD flags) { return PRINTDLG{66, parent, nullptr, nullptr, nullptr, flags, 0, 0, 0, 0, 1, nullptr}; }
  PRINTDLG pd{};
};

TEST_F(PrintDialogTest, TheDefaultPrinterComesWithoutADialog) {
  pd = Request(PD_RETURNDEFAULT);
  ASSERT_TRUE(PrintDlg(&pd));
  Names names = ReadNames(pd.hDevNames);
  EXPECT_EQ(names.flags, DN_DEFAULTPRN);
  EXPECT_FALSE(names.device.empty());
  EXPECT_FALSE(names.driver.empty());
  EXPECT_FALSE(names.port.empty());
  EXPECT_EQ(names.driver == "PDF", names.device == "Save as PDF file");
  EXPECT_EQ(CopiesIn(pd.hDevMode), 1);
}

TEST_F(PrintDialogTest, PrintAsksForCopiesAndRefusesNone) {
  pd = Request(kPrintFlags);
  pd.hDevNames = NamesFor("Save as PDF file");
  ::testing::internal::CaptureStderr();
  headless::PressKey(VK_TAB);  // from the printer to the copies
  PressWith(VK_CONTROL, 'A');
  headless::TypeText("0");
  headless::PressKey(VK_RETURN);  // refused: the dialog stays
  PressWith(VK_CONTROL, 'A');
  headless::TypeText("3");
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("number of copies"), std::string::npos);
  Names names = ReadNames(pd.hDevNames);
  EXPECT_EQ(names.device, "Save as PDF file");
  EXPECT_EQ(names.driver, "PDF");
  EXPECT_EQ(CopiesIn(pd.hDevMode), 3);
  EXPECT_EQ(pd.nCopies, 1);
  EXPECT_TRUE(IsWindowEnabled(parent));

  // Without PD_USEDEVMODECOPIES the copies come back in the record; the
  // dialog starts from the copies it was given.
  pd.Flags = PD_NOSELECTION | PD_NOPAGENUMS;
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(pd.nCopies, 1);
  pd.nCopies = 2;
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(pd.nCopies, 2);
  EXPECT_EQ(CopiesIn(pd.hDevMode), 1);
}

TEST_F(PrintDialogTest, SetupCancelAndAPrinterThatIsNotThere) {
  pd = Request(kPrintFlags | PD_PRINTSETUP);
  headless::PressKey(VK_ESCAPE);
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(pd.hDevNames, nullptr);

  pd.hDevNames = NamesFor("Gone Printer");
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_PRINTERNOTFOUND);

  // Without the blocks the dialog starts at the default printer.
  sys::GlobalFree(pd.hDevNames);
  pd.hDevNames = nullptr;
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(ReadNames(pd.hDevNames).flags, DN_DEFAULTPRN);
}

// A stand-in for CUPS's lpstat on the path, listing the printers given.
class FakeCupsPrinters {
 public:
  FakeCupsPrinters() : folder_(std::filesystem::temp_directory_path() / ("lpstat_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_);
    const char* path = std::getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    setenv("PATH", (folder_.string() + ":" + savedPath_).c_str(), 1);
  }
  ~FakeCupsPrinters() {
    setenv("PATH", savedPath_.c_str(), 1);
    std::filesystem::remove_all(folder_);
  }
  void List(const std::string& names) {
    const std::filesystem::path script = folder_ / "lpstat";
    std::filesystem::remove(Ran());
    std::ofstream(script) << "#!/bin/sh\nprintf '" << names << "'\ntouch '" << Ran().string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  // Waits until the listing has been run, up to five seconds.
  bool WaitUntilRun() const {
    for (int waited = 0; waited < 500 && !std::filesystem::exists(Ran()); ++waited) usleep(10000);
    return std::filesystem::exists(Ran());
  }

 private:
  std::filesystem::path Ran() const { return folder_ / "ran"; }
  std::filesystem::path folder_;
  std::string savedPath_;
};

// The listing started ahead answers the first request; later requests ask
// CUPS again, so a printer added meanwhile is offered.
TEST_F(PrintDialogTest, TheListingStartedAheadAnswersOnceAndLaterOnesAskAgain) {
  FakeCupsPrinters cups;
  cups.List("Front desk\\nLabels\\n");
  StartListingPrinters();
  ASSERT_TRUE(cups.WaitUntilRun());
  cups.List("Back office\\n");
  pd = Request(PD_RETURNDEFAULT);
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(ReadNames(pd.hDevNames).device, "Front desk");
  // Asked afresh: the printer chosen before is no longer listed.
  sys::GlobalFree(pd.hDevMode);
  sys::GlobalFree(pd.hDevNames);
  pd = Request(PD_RETURNDEFAULT);
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(ReadNames(pd.hDevNames).device, "Back office");
}

}  // namespace
}  // namespace win::testing
