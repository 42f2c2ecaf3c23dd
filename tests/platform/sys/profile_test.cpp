// Profile files with the Windows rules.
#include "sys/profile.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "scoped_env.h"
#include "temp_folder.h"

namespace {

// Checks reading and writing of profile files, private ones by path and the system one located
// through environment variables. Known bytes go to disk through WriteAll or through sys itself,
// and the tests compare either the values sys reads back or the whole text from ReadAll. Both
// helpers work in binary, so line ends are compared exactly as stored. They take the Native form
// of a path, while sys gets the Program form of the same file.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary, closed at the end of the statement, so the text is written out before
// sys opens the file.
void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Label stands in two sections to show that lookups stay within one. The blank line before [Other]
// matters to the test that adds a key to [Fonts].
const char kSample[] =
    "; settings\r\n"
    "[Fonts]\r\n"
    "Label = Arial \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Size=12pt\r\n"
    "Negative=-7\r\n"
    "Word=abc\r\n"
    "\r\n"
    "[Other]\r\n"
    "Label=second\r\n";

struct ReadCase {
  const char* section;
  const char* key;
  const char* expected;
};

TEST(Profile, ReadsWithWindowsRules) {
  TempFolder folder;
  std::string file = folder.Program("app.ini");
  WriteAll(folder.Native("app.ini"), kSample);
  const ReadCase cases[] = {
      {"Fonts", "Label", "Arial"},         // blanks around the value trimmed
      {"fONTS", "label", "Arial"},         // section and key without regard to case
      {"Other", "Label", "second"},        // the same key in another section
      {"Fonts", "Quoted", "  padded  "},   // matching quotes removed
      {"Fonts", "Missing", "dflt"},        // missing key: the default
      {"Nowhere", "Label", "dflt"},        // missing section: the default
      {"Fonts", "; settings", "dflt"},     // comment lines hold no keys
  };
  char buffer[64];
  for (const ReadCase& c : cases) {
    sys::DWORD length = sys::GetPrivateProfileString(c.section, c.key, "dflt", buffer, sizeof buffer, file.c_str());
    EXPECT_STREQ(c.expected, buffer) << c.section << "/" << c.key;
    // The answered length leaves out the terminator.
    EXPECT_EQ(std::strlen(c.expected), length);
  }
  // A short buffer gets the value cut, with its terminator.
  EXPECT_EQ(3u, sys::GetPrivateProfileString("Fonts", "Label", "", buffer, 4, file.c_str()));
  // Of the 4 bytes one goes to the terminator, so "Arial" is cut to three letters.
  EXPECT_STREQ("Ari", buffer);
  // Digits count up to the first other character, so "12pt" gives 12.
  EXPECT_EQ(12u, sys::GetPrivateProfileInt("Fonts", "Size", 5, file.c_str()));
  // The result type is unsigned, so a negative value has to be cast back.
  EXPECT_EQ(-7, static_cast<int>(sys::GetPrivateProfileInt("Fonts", "Negative", 5, file.c_str())));
  // A key that exists without a number gives 0; the default of 5 is only for a missing key,
  // section or file.
  EXPECT_EQ(0u, sys::GetPrivateProfileInt("Fonts", "Word", 5, file.c_str()));
  EXPECT_EQ(5u, sys::GetPrivateProfileInt("Fonts", "None", 5, file.c_str()));
  EXPECT_EQ(5u, sys::GetPrivateProfileInt("Fonts", "Size", 5, folder.Program("absent.ini").c_str()));
}

TEST(Profile, WritesCreateReplaceAndDelete) {
  TempFolder folder;
  // The folder "sub" does not exist yet, so the first write has to make it as well as the file.
  std::string file = folder.Program("sub\\new.ini");
  ASSERT_TRUE(sys::WritePrivateProfileString("Main", "One", "1", file.c_str()));
  ASSERT_TRUE(sys::WritePrivateProfileString("Main", "Two", "2", file.c_str()));
  ASSERT_TRUE(sys::WritePrivateProfileString("Extra", "Three", "3", file.c_str()));
  // Finds "One" in spite of the case and replaces its line in place. The key takes the new
  // spelling, while the section header keeps the old one.
  ASSERT_TRUE(sys::WritePrivateProfileString("MAIN", "ONE", "uno", file.c_str()));
  EXPECT_EQ("[Main]\r\nONE=uno\r\nTwo=2\r\n[Extra]\r\nThree=3\r\n", ReadAll(folder.Native("sub/new.ini")));

  // A null value deletes the key; a null key, as in the next call, deletes the section with its
  // header.
  ASSERT_TRUE(sys::WritePrivateProfileString("main", "two", nullptr, file.c_str()));
  ASSERT_TRUE(sys::WritePrivateProfileString("extra", nullptr, nullptr, file.c_str()));
  EXPECT_EQ("[Main]\r\nONE=uno\r\n", ReadAll(folder.Native("sub/new.ini")));
  // Deleting what is not there changes nothing and succeeds.
  EXPECT_TRUE(sys::WritePrivateProfileString("Main", "Gone", nullptr, file.c_str()));
  EXPECT_FALSE(sys::WritePrivateProfileString(nullptr, "k", "v", file.c_str()));
}

TEST(Profile, CommentsAndOtherLinesSurviveAWrite) {
  TempFolder folder;
  WriteAll(folder.Native("app.ini"), kSample);
  std::string file = folder.Program("app.ini");
  ASSERT_TRUE(sys::WritePrivateProfileString("Fonts", "Added", "yes", file.c_str()));
  std::string text = ReadAll(folder.Native("app.ini"));
  EXPECT_NE(std::string::npos, text.find("; settings\r\n[Fonts]\r\n"));
  // The new key goes after the section's last line with content, not after the blank line, so the
  // gap before [Other] stays.
  EXPECT_NE(std::string::npos, text.find("Word=abc\r\nAdded=yes\r\n\r\n[Other]"));
}

TEST(Profile, SystemProfileIsTheOverriddenFile) {
  TempFolder folder;
  ScopedEnv profile("ZORV_SYSTEM_PROFILE", folder.Native("win.ini").c_str());
  ASSERT_TRUE(sys::WriteProfileString("Windows", "Device", "printer"));
  char buffer[32];
  sys::GetProfileString("windows", "device", "", buffer, sizeof buffer);
  EXPECT_STREQ("printer", buffer);
  // A bare file name lives beside the system profile.
  ASSERT_TRUE(sys::WritePrivateProfileString("S", "K", "7", "bare.ini"));
  // Reading by full path proves where the bare name was written: in the folder of win.ini.
  EXPECT_EQ(7u, sys::GetPrivateProfileInt("S", "K", 0, folder.Program("bare.ini").c_str()));
}

TEST(Profile, SystemProfileFollowsTheConfigFolder) {
  // Cleared first, since an override set outside the test would win over the config folder.
  ScopedEnv profile("ZORV_SYSTEM_PROFILE", nullptr);
  ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ("\\cfg\\zorv\\win.ini", sys::SystemProfilePath());
  // Without XDG_CONFIG_HOME the path falls back to .config under HOME. This second guard on the
  // same variable is destroyed before the first.
  ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
  ScopedEnv home("HOME", "/home/u");
  EXPECT_EQ("\\home\\u\\.config\\zorv\\win.ini", sys::SystemProfilePath());
}

}  // namespace
