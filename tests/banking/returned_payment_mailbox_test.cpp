// Returned-payment notices fetched from an FTP stand-in over TLS on
// 127.0.0.1: a returns file read into notices matched against the payment
// the service accepted, a file that holds no returns passed over, nothing
// deleted on the server until DeleteFiles, the private download folder,
// names refused, and no file on the server told as such.
#include "banking/returned_payment_mailbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bank_fixture.h"
#include "banking/electronic_payments.h"
#include "data/company_record.h"
#include "scoped_env.h"
#include "services/registry_values.h"
#include "services/stand_in.h"
#include "setup/service_secrets.h"
#include "temp_folder.h"
#include "trade/card_payment.h"
#include "trade/service_answers.h"

namespace bankingtest {
namespace {

constexpr std::int16_t kCompanyUserText = 24;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class ReturnedPaymentMailboxTest : public BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    ASSERT_EQ(words_.size(), 2u) << "the stand-in did not start";
    sys::HKEY key = nullptr;
    ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Internet", &key), 0);
    sys::RegCloseKey(key);
    ASSERT_TRUE(WriteRegistryValue(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Internet", "CA File", sys::REG_SZ,
                                   words_[1].c_str(), static_cast<sys::DWORD>(words_[1].size())));
    std::ofstream(settings_.Native("ZORV.INI")) << "[Sign On]\nReturns Host=127.0.0.1:" << words_[0] << "\n";
    ASSERT_TRUE(BeginUpdate());
    CompareCompanyText(kCompanyUserText, 965, "clerk");
    ASSERT_TRUE(StoreServicePassword("open sesame 1"));
    EndUpdate();
  }
  std::string Root(const std::string& name) const { return server_.Native("root/" + name); }
  std::string Commands() const { return ReadAll(server_.Native("commands.log")); }

  // A payment the service accepted, on the day with the reference.
  std::int32_t AcceptedPayment(double amount) {
    TransactionHeader* header = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = Day(2025, 6, 1);
    std::strncpy(header->reference, "PAY-7", sizeof header->reference - 1);
    header->sourceKind = kPaymentKindPayBills;
    header->secondKind = kPaymentKindPayBills;
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = bank_;
    lines[0].credit = amount;
    lines[1].account = expense_;
    lines[1].debit = amount;
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
    JournalLine_SetCardStatus(first, kCardStatusCharged);
    EndUpdate();
    FreeTransaction(&header, &lines);
    return first;
  }

  static std::string Notices(std::int32_t line, const char* amount) {
    return "1,SERVICE,COMPANY,20250615\r\n"
           "5,RET\r\n"
           "6,R,R01,,,,,,\"Lee, Ann\",,," +
           std::string(amount) + ",,OWN-REF\r\n7,,\"" + std::to_string(line) +
           "\",1\r\n7,,0,2\r\n7,,PAY-7,3\r\n7,,20250601,4\r\n"
           "9,END\r\n";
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

TEST_F(ReturnedPaymentMailboxTest, AReturnsFileIsReadAndLeftOnTheServerUntilDealtWith) {
  const std::int32_t line = AcceptedPayment(12.5);
  WriteAll(Root("returns/a-other.csv"), "1,SERVICE,COMPANY,20250614\r\n5,PPD\r\n6,R,R02\r\n");
  WriteAll(Root("returns/b-returns.csv"), Notices(line, "12.50"));
  ReturnedPaymentMailbox mailbox;
  ASSERT_TRUE(mailbox.Import());
  EXPECT_EQ(mailbox.Error(), 0);
  EXPECT_EQ(mailbox.FileDate(), "20250615");
  ASSERT_EQ(mailbox.Notices().size(), 1u);
  const ReturnedPaymentNotice& notice = mailbox.Notices()[0];
  EXPECT_EQ(notice.payeeName, "Lee, Ann");
  EXPECT_EQ(notice.returnCode, 1);
  EXPECT_EQ(notice.journalLine, line);
  EXPECT_TRUE(notice.matched);
  struct stat info {};
  ASSERT_EQ(stat(mailbox.Folder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // Nothing went from the server while the notices were read.
  EXPECT_EQ(Commands().find("DELE"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(Root("returns/b-returns.csv")));
  EXPECT_FALSE(mailbox.Import()) << "no further file";
  EXPECT_EQ(mailbox.Error(), 0) << "something was imported before";
  EXPECT_EQ(Commands().find("DELE"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(Root("returns/a-other.csv")));
}

TEST_F(ReturnedPaymentMailboxTest, DeletingRemovesTheFileOnTheServerAndHere) {
  WriteAll(Root("returns/b-returns.csv"), Notices(AcceptedPayment(3), "3.00"));
  ReturnedPaymentMailbox mailbox;
  ASSERT_TRUE(mailbox.Import());
  const std::string folder = mailbox.Folder();
  EXPECT_TRUE(std::filesystem::exists(folder + "/b-returns.csv"));
  EXPECT_TRUE(mailbox.DeleteFiles());
  EXPECT_FALSE(std::filesystem::exists(Root("returns/b-returns.csv")));
  EXPECT_FALSE(std::filesystem::exists(folder + "/b-returns.csv"));
}

TEST_F(ReturnedPaymentMailboxTest, AnEmptyServerOrARefusedLogOnIsTold) {
  struct Case {
    const char* name;
    const char* user;
    std::int16_t error;
  };
  const Case cases[] = {{"no file", "clerk", kMailboxNoFile}, {"refused log-on", "nobody", kMailboxNoConnection}};
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    CompareCompanyText(kCompanyUserText, 965, c.user);
    EndUpdate();
    ReturnedPaymentMailbox mailbox;
    EXPECT_FALSE(mailbox.Import()) << c.name;
    EXPECT_EQ(mailbox.Error(), c.error) << c.name;
  }
}

TEST(ReturnedPaymentNames, OnlyBaseNamesAreTaken) {
  struct Case {
    const char* name;
    bool taken;
  };
  const Case cases[] = {{"returns.csv", true}, {"a b.csv", true}, {"../x.csv", false}, {"a/b.csv", false},
                        {"a\\b.csv", false},   {"..", false},     {"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsAcceptableNoticeName(c.name), c.taken) << c.name;
}

}  // namespace
}  // namespace bankingtest
