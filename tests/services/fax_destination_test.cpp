// The fax destination over the settings store: a printer found by its port
// wins over an earlier one found by its driver, none found is said; the
// recipient's number is split into area and local parts and handed over
// only when the fax program's key is there and every value reaches disk.
#include "services/fax_destination.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/alerts.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "scoped_env.h"
#include "services/registry_values.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

int gAlerts = 0;
std::string gAlertText;
std::int16_t CountAlert(std::int16_t) {
  ++gAlerts;
  gAlertText = GetParamText(0).c_str();
  return 1;
}

class FaxDestinationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
    gAlerts = 0;
    gAlertText.clear();
    SetAlertResponder(CountAlert);
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    GetFaxPrinterInfo() = PrinterInfo{};
    CloseResourceFiles();
    win::headless::Reset();
  }

  static void AddPrinter(const char* name, const char* port, const char* driver) {
    const std::string key = std::string("System\\Printers\\") + name;
    sys::HKEY open = nullptr;
    ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_LOCAL_MACHINE, key.c_str(), &open), 0);
    sys::RegCloseKey(open);
    for (auto [value, text] : {std::pair{"Port", port}, {"Device", name}, {"Driver", driver}})
      ASSERT_TRUE(WriteRegistryValue(sys::HKEY_LOCAL_MACHINE, key.c_str(), value, sys::REG_SZ, text,
                                     static_cast<sys::DWORD>(std::string(text).size())));
  }

  TempFolder settings_;
  ScopedEnv registry_{"ZORV_REGISTRY_DIR", settings_.Path().c_str()};
};

TEST_F(FaxDestinationTest, PortMatchWinsOverAnEarlierDriverMatch) {
  AddPrinter("Office Laser", "ipp://printer.local", "Laser Jet");
  AddPrinter("Modem Fax", "usb://modem", "Generic fax driver");
  AddPrinter("Fax Queue", "FAX:", "Plain queue");
  AddPrinter("Second Fax", "usb://other", "Another Fax");
  ASSERT_TRUE(FindFaxPrinter(GetIndString(20115, 3).c_str()));
  EXPECT_EQ(GetFaxPrinterInfo().deviceName, "Fax Queue");
  EXPECT_EQ(GetFaxPrinterInfo().driverName, "Plain queue");
  EXPECT_EQ(GetFaxPrinterInfo().portName, "FAX:");

  ASSERT_TRUE(FindFaxPrinter("no such port"));  // the first driver match stays
  EXPECT_EQ(GetFaxPrinterInfo().deviceName, "Modem Fax");
  EXPECT_EQ(GetFaxPrinterInfo().driverName, "GENERIC FAX DRIVER");
  EXPECT_EQ(gAlerts, 0);
}

TEST_F(FaxDestinationTest, NoFaxPrinterIsSaid) {
  AddPrinter("Office Laser", "ipp://printer.local", "Laser Jet");
  EXPECT_FALSE(FindFaxPrinter("FAX:"));
  EXPECT_EQ(gAlerts, 1);
  EXPECT_NE(gAlertText.find("No fax printer"), std::string::npos);
  EXPECT_TRUE(GetFaxPrinterInfo().deviceName.empty());
}

TEST(FaxNumber, SplitsIntoAreaAndLocalParts) {
  struct Case {
    const char* number;
    const char* area;
    const char* local;
  } cases[] = {
      {"(555) 123-4567", "555", "123-4567"},
      {"555-123-4567", "555", "123-4567"},
      {"1 (800) 555 0199 ", "1 800", "555 0199"},
      {"123-456", "", "123-456"},
      {"", "", ""},
      {"(02) 9999 8888", "02 9", "999 8888"},
  };
  for (const Case& c : cases) {
    const FaxNumberParts parts = SplitFaxNumber(c.number);
    EXPECT_EQ(parts.area, c.area) << c.number;
    EXPECT_EQ(parts.local, c.local) << c.number;
  }
}

TEST_F(FaxDestinationTest, RecipientIsWrittenOnlyIntoTheFaxProgramsKey) {
  EXPECT_FALSE(WriteFaxRecipient("Ann Lee", "(555) 123-4567"));  // no fax program

  sys::HKEY key = nullptr;
  ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, "Software\\Fax\\Recipient", &key), 0);
  sys::RegCloseKey(key);
  ASSERT_TRUE(WriteFaxRecipient("Ann Lee", "(555) 123-4567"));
  EXPECT_EQ(ReadRegistryString(sys::HKEY_CURRENT_USER, "Software\\Fax\\Recipient", "Name"), "Ann Lee");
  EXPECT_EQ(ReadRegistryString(sys::HKEY_CURRENT_USER, "Software\\Fax\\Recipient", "Area Code"), "555");
  EXPECT_EQ(ReadRegistryString(sys::HKEY_CURRENT_USER, "Software\\Fax\\Recipient", "Number"), "123-4567");

  // A hive that cannot be written is a failure, not a silent success.
  ASSERT_EQ(mkdir((sys::RegistryHivePath(sys::HKEY_CURRENT_USER) + ".new").c_str(), 0700), 0);
  EXPECT_FALSE(WriteFaxRecipient("Bob Cho", "555 1234"));
  EXPECT_EQ(ReadRegistryString(sys::HKEY_CURRENT_USER, "Software\\Fax\\Recipient", "Name"), "Ann Lee");
}

}  // namespace
