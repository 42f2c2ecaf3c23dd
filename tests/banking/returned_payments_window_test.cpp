// The Returned Payments window against an FTP stand-in over TLS on
// 127.0.0.1: the notices listed with their reason, payee and amount;
// closing keeps the file on the service until the user says the returns
// were dealt with; a further file is shown next when asked for; an empty
// service opens no window.
#include "banking/returned_payments_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bank_window_fixture.h"
#include "data/company_record.h"
#include "scoped_env.h"
#include "services/registry_values.h"
#include "services/stand_in.h"
#include "setup/service_secrets.h"
#include "temp_folder.h"

namespace bankingtest {
namespace {

std::int16_t answer = 1;
std::int16_t Answer(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return answer;
}

class ReturnedPaymentsWindowTest : public BankWindowTest {
 protected:
  ReturnedPaymentsWindowTest() : BankWindowTest(kReturnedPaymentsKind, RegisterReturnedPaymentsClass) {}
  void SetUp() override {
    BankWindowTest::SetUp();
    ASSERT_EQ(words_.size(), 2u) << "the stand-in did not start";
    sys::HKEY key = nullptr;
    ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Internet", &key), 0);
    sys::RegCloseKey(key);
    ASSERT_TRUE(WriteRegistryValue(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Internet", "CA File", sys::REG_SZ,
                                   words_[1].c_str(), static_cast<sys::DWORD>(words_[1].size())));
    std::ofstream(settings_.Native("ZORV.INI")) << "[Sign On]\nReturns Host=127.0.0.1:" << words_[0] << "\n";
    ASSERT_TRUE(BeginUpdate());
    CompareCompanyText(24, 965, "clerk");
    ASSERT_TRUE(StoreServicePassword("open sesame 1"));
    EndUpdate();
    answer = 1;
    SetAlertResponder(Answer);
  }
  void Put(const std::string& name, const char* payee, const char* amount) {
    const std::string path = server_.Native("root/returns/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << "1,SERVICE,COMPANY,20250615\r\n5,RET\r\n6,R,R02,,,,,,\"" << payee
                                          << "\",,," << amount << ",,REF-1\r\n9,END\r\n";
  }
  bool OnServer(const std::string& name) const {
    return std::filesystem::exists(server_.Native("root/returns/" + name));
  }
  ReturnedPaymentsWindow* Open() { return OpenWindow<ReturnedPaymentsWindow>(bank_); }
  void CloseWindow() {
    PostAppEvent(2, kReturnedPaymentsKind);
    Settle();
  }

  TempFolder server_;
  StandIn stub_{"../../services/stand_ins/ftp_stub.py", {server_.Path(), "tls"}};
  std::vector<std::string> words_ = stub_.Words();
  TempFolder settings_;
  TempFolder config_;
  ScopedEnv registry_{"ZORV_REGISTRY_DIR", settings_.Path().c_str()};
  ScopedEnv profile_{"ZORV_SYSTEM_PROFILE", settings_.Native("win.ini").c_str()};
  ScopedEnv xdg_{"XDG_CONFIG_HOME", config_.Path().c_str()};
  ScopedEnv proxies_[5] = {{"http_proxy", nullptr}, {"https_proxy", nullptr}, {"HTTPS_PROXY", nullptr},
                           {"all_proxy", nullptr}, {"ALL_PROXY", nullptr}};
};

TEST_F(ReturnedPaymentsWindowTest, TheFileLeavesTheServiceOnlyOnceTheReturnsWereDealtWith) {
  Put("a.csv", "Lake, Inc.", "15.00");
  Put("b.csv", "Bay Lumber", "7.25");
  ReturnedPaymentsWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_GE(FindWindowSlot(kReturnedPaymentsKind), 0);
  EXPECT_EQ(RecordListCount(kReturnedPaymentsList), 1);
  EXPECT_EQ(w->CellText(1, 3), "R02 Account closed");
  EXPECT_EQ(w->CellText(1, 4), "Lake, Inc.");
  EXPECT_EQ(w->CellText(1, 5), "$15.00");
  EXPECT_EQ(std::string(w->ShownText(3).c_str()), "1");

  answer = 2;  // not dealt with yet: the window stays, the file too
  CloseWindow();
  EXPECT_GE(FindWindowSlot(kReturnedPaymentsKind), 0);
  EXPECT_TRUE(OnServer("a.csv"));

  answer = 1;  // dealt with, and the next file shown
  CloseWindow();
  EXPECT_FALSE(OnServer("a.csv"));
  ASSERT_GE(FindWindowSlot(kReturnedPaymentsKind), 0) << "the next file is shown";
  EXPECT_EQ(w->CellText(1, 4), "Bay Lumber");
  EXPECT_TRUE(OnServer("b.csv"));
}

TEST_F(ReturnedPaymentsWindowTest, AnEmptyServiceOpensNoWindow) {
  Alerts().clear();
  Open();
  EXPECT_LT(FindWindowSlot(kReturnedPaymentsKind), 0);
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(ReturnReasonText(1), "R01 Insufficient funds");
}

}  // namespace
}  // namespace bankingtest
