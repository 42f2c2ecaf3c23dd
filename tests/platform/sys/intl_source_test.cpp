// International settings from the locale and from the system profile.
#include "sys/intl_source.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "sys/profile.h"
#include "scoped_env.h"
#include "temp_folder.h"

// The C library's newlocale keeps the search path it builds from LOCPATH and
// never frees it; only these tests set LOCPATH. The frame reads
// "__argz_add_sep" or "argz_add_sep" depending on the symbolizer at hand,
// and the pattern matches both.
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }

namespace {

// A German locale compiled into a folder of the test's own, so that the
// test does not depend on the locales installed.
class IntlSource : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    std::string command = "localedef -i de_DE -f UTF-8 " + folder_->Native("de_DE.UTF-8") + " >/dev/null 2>&1";
    compiled_ = std::system(command.c_str()) == 0 || std::filesystem::exists(folder_->Native("de_DE.UTF-8"));
  }
  static void TearDownTestSuite() { delete folder_; }
  void SetUp() override {
    if (!compiled_) GTEST_SKIP() << "localedef could not build de_DE";
  }
  static TempFolder* folder_;
  static bool compiled_;
};

TempFolder* IntlSource::folder_ = nullptr;
bool IntlSource::compiled_ = false;

TEST_F(IntlSource, GermanLocaleValues) {
  ScopedEnv path("LOCPATH", folder_->Native("").c_str());
  const std::pair<const char*, const char*> cases[] = {
      {"sDecimal", ","},      {"sThousand", "."},  {"sList", ";"},   {"sCurrency", "\x80"},
      {"iCurrency", "3"},     {"iNegCurr", "8"},   {"iDate", "1"},   {"sDate", "."},
      {"sShortDate", "dd.MM.yyyy"}, {"iDayLzero", "1"}, {"iMonLzero", "1"}, {"iCentury", "1"},
      {"sTime", ":"},         {"iTime", "1"},      {"iMeasure", "0"}, {"ILZERO", "1"},
  };
  for (const auto& [key, expected] : cases) {
    std::string value;
    ASSERT_TRUE(sys::IntlLocaleValueFor("de_DE.UTF-8", key, &value)) << key;
    EXPECT_EQ(expected, value) << key;
  }
  std::string value;
  EXPECT_FALSE(sys::IntlLocaleValueFor("de_DE.UTF-8", "sUnknownKey", &value));
  EXPECT_FALSE(sys::IntlLocaleValueFor("xx_NOWHERE.UTF-8", "sDecimal", &value));
}

TEST_F(IntlSource, ProfileOverridesTheEnvironmentLocale) {
  TempFolder folder;
  ScopedEnv path("LOCPATH", folder_->Native("").c_str());
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv numeric("LC_NUMERIC", "de_DE.UTF-8");
  ScopedEnv profile("ZORV_SYSTEM_PROFILE", folder.Native("win.ini").c_str());
  ASSERT_TRUE(sys::WriteProfileString("intl", "sThousand", "'"));
  char buffer[16];
  sys::GetProfileString("Intl", "sThousand", "", buffer, sizeof buffer);
  EXPECT_STREQ("'", buffer);
  sys::GetProfileString("intl", "sDecimal", "", buffer, sizeof buffer);
  EXPECT_STREQ(",", buffer);
  // Other sections never consult the locale.
  sys::GetProfileString("other", "sDecimal", "none", buffer, sizeof buffer);
  EXPECT_STREQ("none", buffer);
}

TEST(IntlSourceWithoutLocale, DefaultsApartFromUsMeasurement) {
  TempFolder folder;
  ScopedEnv profile("ZORV_SYSTEM_PROFILE", folder.Native("win.ini").c_str());
  ScopedEnv all("LC_ALL", "C");
  char buffer[16];
  sys::GetProfileString("intl", "sDecimal", "dflt", buffer, sizeof buffer);
  EXPECT_STREQ("dflt", buffer);
  EXPECT_EQ(1u, sys::GetProfileInt("intl", "iMeasure", 0));
  ScopedEnv none("LC_ALL", nullptr);
  ScopedEnv measurement("LC_MEASUREMENT", nullptr);
  ScopedEnv lang("LANG", nullptr);
  EXPECT_EQ(1u, sys::GetProfileInt("intl", "iMeasure", 0));
}

}  // namespace
