/*
 * Checks that the wrappers round the drawing and window calls hand back what the call made, and
 * end the program with a message naming the call when it fails. Before giving up, a failing
 * wrapper calls the purge hook and tries again for as long as the hook reports that it freed
 * something. The hook and its counter are global, so the fixture resets them round each test.
 */
#include "core/checked_calls.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/memory.h"

namespace {

int gPurges = 0;

// Frees something on the first purge only.
bool PurgeOnce() {
  std::fputs("purged\n", stderr);
  return ++gPurges == 1;
}

class CheckedCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The threadsafe style runs each death test in a fresh process, so purges counted there don't
    // reach the next one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gPurges = 0;
    SetRecordListPurgeHook(nullptr);
  }
  void TearDown() override { SetRecordListPurgeHook(nullptr); }
};

TEST_F(CheckedCallsTest, SuccessfulCallsReturnTheirObject) {
  gdi::HPEN pen = CreatePenChecked(gdi::PS_SOLID, 1, gdi::RGB(1, 2, 3));
  EXPECT_NE(pen, nullptr);
  gdi::DeleteObject(pen);
  gdi::HRGN first = CreateRectRgnChecked(0, 0, 10, 10);
  gdi::RECT rect{5, 5, 20, 20};
  gdi::HRGN second = CreateRectRgnIndirectChecked(&rect);
  // The first region is both a source and the destination, so there are only two to delete.
  EXPECT_NE(CombineRgnChecked(first, first, second, gdi::RGN_OR), gdi::ERROR);
  gdi::DeleteObject(first);
  gdi::DeleteObject(second);

  gdi::LOGFONT logFont{};
  logFont.lfHeight = -12;
  logFont.lfCharSet = gdi::ANSI_CHARSET;
  gdi::HFONT font = CreateFontIndirectChecked(&logFont);
  EXPECT_NE(font, nullptr);
  // The wrapper changes the caller's own struct, turning the ANSI character set into the default
  // one.
  EXPECT_EQ(logFont.lfCharSet, gdi::DEFAULT_CHARSET);
  gdi::DeleteObject(font);
}

TEST_F(CheckedCallsTest, AFailureRetriesWhileThePurgeFreesThenNamesTheCall) {
  SetRecordListPurgeHook(PurgeOnce);
  // The first purge returns true and the call is retried; the second returns false and the program
  // ends, hence two purge lines.
  EXPECT_EXIT(CombineRgnChecked(nullptr, nullptr, nullptr, gdi::RGN_OR), ::testing::ExitedWithCode(1),
              "^purged\npurged\nFatal Error: Out of memory.\nFatal Error: Call to CombineRgn failed.\n$");
  EXPECT_EXIT(CreatePatternBrushChecked(nullptr), ::testing::ExitedWithCode(1),
              "Fatal Error: Call to CreatePatternBrush failed.\n$");
  EXPECT_EXIT(CreateWindowChecked("NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              ::testing::ExitedWithCode(1), "Fatal Error: Call to CreateWindow failed.\n$");
  EXPECT_EXIT(CreateDialogChecked(nullptr, nullptr, nullptr, nullptr), ::testing::ExitedWithCode(1),
              "Fatal Error: Call to CreateDialogIndirect failed.\n$");
}

TEST_F(CheckedCallsTest, APopupMenuIsMadeWithoutAMessage) {
  win::HMENU menu = CreatePopupMenuChecked();
  EXPECT_TRUE(win::IsMenu(menu));
  win::DestroyMenu(menu);
}

}  // namespace
