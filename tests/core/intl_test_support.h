// Test support: the settings' string list as a table, a system profile in a
// temporary file, and the program-wide number and date state saved and
// restored around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "core/company_links.h"
#include "core/dates.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/settings_list.h"

namespace intl_test {

// US conventions and the classic profile key names.
inline std::map<int, std::string>& ListItems() {
  static std::map<int, std::string> items;
  return items;
}

inline void ResetListItems() {
  ListItems() = {
      {1, "."},          {2, ","},          {3, "$"},          {4, "2"},         {5, "0"},
      {6, "0"},          {7, "3"},          {8, "("},          {9, "-"},         {10, "(-)"},
      {11, "%"},         {12, "*"},         {13, "/"},         {14, ":"},        {15, "AM"},
      {16, "PM"},        {17, ","},         {18, ";"},         {19, "sDecimal"}, {20, "sThousand"},
      {21, "sCurrency"}, {22, "iCurrency"}, {23, "iLZero"},    {25, "iNegCurr"}, {26, "iDate"},
      {27, "sDate"},     {28, "iDayLzero"}, {29, "iMonLzero"}, {30, "iCentury"}, {31, "sTime"},
      {32, "s1159"},     {33, "s2359"},     {34, "iTime"},     {35, "yyyy"},     {36, "MM"},
      {37, "dd"},        {38, "sShortDate"}, {39, "sList"},    {40, "intl"},     {41, "iMeasure"},
  };
}

inline sys::CString ListText(std::int16_t item) {
  auto found = ListItems().find(item);
  return found == ListItems().end() ? sys::CString() : sys::CString(found->second.c_str());
}

// Every test starts from the US settings, an empty profile, the C locale and
// no company; what a test changes is put back afterwards.
class IntlFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFormat_ = LocalNumberFormat;
    savedFiscal_ = CompanyFiscal;
    profile_ = std::filesystem::temp_directory_path() /
               ("intl_test_" + std::to_string(::getpid()) + ".ini");
    SaveEnv("ZORV_SYSTEM_PROFILE", 0);
    SaveEnv("LC_ALL", 1);
    setenv("ZORV_SYSTEM_PROFILE", profile_.c_str(), 1);
    setenv("LC_ALL", "C", 1);
    ResetListItems();
    SettingsListSource = ListText;
    LoadNumberTexts();
    WriteProfile("");
  }

  void TearDown() override {
    DestroyIntlSettings();
    SettingsListSource = nullptr;
    LocalNumberFormat = savedFormat_;
    CompanyFiscal = savedFiscal_;
    OmitCurrencyText = 0;
    MultiCurrencyEnabledHook = nullptr;
    LocalCurrencyHook = nullptr;
    CurrencyNumberFormatHook = nullptr;
    LocalCurrencyRecordHook = nullptr;
    RestoreEnv("ZORV_SYSTEM_PROFILE", 0);
    RestoreEnv("LC_ALL", 1);
    std::filesystem::remove(profile_);
  }

  // Writes the [intl] section (lines "key=value") and reloads the settings.
  void WriteProfile(const std::string& lines) {
    std::ofstream(profile_) << "[intl]\n" << lines;
    DestroyIntlSettings();
    GetIntlSettings();
  }

 private:
  void SaveEnv(const char* name, int slot) {
    const char* value = std::getenv(name);
    hadEnv_[slot] = value != nullptr;
    savedEnv_[slot] = value ? value : "";
  }
  void RestoreEnv(const char* name, int slot) {
    if (hadEnv_[slot]) {
      setenv(name, savedEnv_[slot].c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  NumberFormat savedFormat_;
  CompanyFiscalSettings savedFiscal_;
  std::filesystem::path profile_;
  bool hadEnv_[2] = {};
  std::string savedEnv_[2];
};

}  // namespace intl_test
