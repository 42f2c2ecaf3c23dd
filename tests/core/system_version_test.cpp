/*
 * Expects the version queries to answer as an NT system with code 0x501, and the temporary folder
 * to be a path with matching length and closing backslash.
 */
#include "core/system_version.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemVersion, AnswersAsACurrentNtSystem) {
  EXPECT_TRUE(IsWindowsNT());
  EXPECT_FALSE(IsWindows98OrLater());
  EXPECT_EQ(GetWindowsVersionCode(), 0x501);
  EXPECT_TRUE(IsWindows2000OrLater());
}

TEST(SystemVersion, TempFolderEndsInASeparator) {
  sys::CString path;
  std::int32_t length = GetTempPathString(260, path);
  EXPECT_EQ(length, path.GetLength());
  sys::CString folder = GetTempFolderPath();
  ASSERT_FALSE(folder.IsEmpty());
  EXPECT_EQ(folder[folder.GetLength() - 1], '\\');
}

}  // namespace
