// Sending electronic payments against a payment service stand-in over HTTPS
// on 127.0.0.1: the request a payment sends, the answer stored after the
// pending mark committed (accepted, declined, the service's fault, no
// status, an echoed key, no answer), a pending payment sent again only when
// the user agrees, one accepted before recorded without a second request,
// and the company file unlocked while the service holds its answer back.
#include "banking/electronic_payment_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "bank_fixture.h"
#include "banking/electronic_payments.h"
#include "cards/payment_details.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/text_records.h"
#include "objects/linked_accounts.h"
#include "objects/record_texts.h"
#include "scoped_env.h"
#include "services/registry_values.h"
#include "services/stand_in.h"
#include "sys/profile.h"
#include "temp_folder.h"
#include "trade/card_payment.h"
#include "trade/service_answers.h"

namespace bankingtest {
namespace {

constexpr std::int32_t kClearingRole = 3;
constexpr int kServiceAccountOffset = 628;

// The value of a key in a request, decoded ("<none>" when absent).
std::string Value(const std::string& body, const std::string& key) {
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string piece = ServiceText_PercentDecode(body.substr(start, end - start));
    // The key must stand at the start of the piece and be followed by "=". Without that, "account"
    // would also match "account_type=C", and "name" would be found inside "last_name=Lee".
    if (piece.rfind(key + "=", 0) == 0) return piece.substr(key.size() + 1);
    // For the last piece end is the body's size, so start passes it and the loop stops. A body
    // that closes with "&" leaves start equal to the size and stops as well.
    start = end + 1;
  }
  return "<none>";
}

class PaymentServiceTest : public BankTest {
 protected:
  static void SetUpTestSuite() {
    stubFolder_ = new TempFolder();
    stub_ = new StandIn("payment_service_stub.py", {stubFolder_->Path()});
    const std::vector<std::string> words = stub_->Words();
    ASSERT_EQ(words.size(), 2u) << "the stand-in did not start";
    port_ = words[0];
    caFile_ = words[1];
  }
  static void TearDownTestSuite() {
    delete stub_;
    delete stubFolder_;
  }

  void SetUp() override {
    // The base fixture comes first: bank_ and path_, used further down, are inherited from it.
    BankTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    clearing_ = Make(2, 2150, false);
    SetCompanyLinkedAccount(kClearingRole, clearing_);
    SetCompanyLong(kServiceAccountOffset, 967, bank_);
    EndUpdate();
    sys::HKEY key = nullptr;
    ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Internet", &key), 0);
    sys::RegCloseKey(key);
    ASSERT_TRUE(WriteRegistryValue(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Internet", "CA File", sys::REG_SZ,
                                   caFile_.c_str(), static_cast<sys::DWORD>(caFile_.size())));
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // settings are on disk before a payment is sent.
    std::ofstream(settings_.Native("ZORV.INI")) << "[Sign On]\nHost=127.0.0.1:" << port_ << "\nPath=/pay\n";
    std::ofstream(stubFolder_->Native("company.path")) << path_;
    // Requests() counts the lines of this log, so one left by an earlier test would spoil the
    // counts. The log may not exist yet, and the result of the removal is ignored for that reason.
    std::remove(stubFolder_->Native("requests.log").c_str());
    datatest::alertsShown.clear();
    // An answer of 1 agrees to a question and 2 refuses it, as the cases of
    // SentPaymentsGoAgainOnlyWithTheUsersWord show.
    datatest::alertAnswer = 1;
  }

  // A file that does not exist reads as an empty string, so Requests() gives 0 after the log was
  // removed and before anything was sent.
  static std::string Read(const std::string& name) {
    std::ifstream in(stubFolder_->Native(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::int32_t Payee(const char* name, std::int16_t kind = card::kVendor, bool individual = false,
                     const char* first = "") {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
    std::strncpy(reinterpret_cast<char*>(r + card::kName), name, card::kLastNameLength - 1);
    std::strncpy(reinterpret_cast<char*>(r + card::kFirstName), first, card::kFirstNameLength - 1);
    // Bit 0 marks the card as a person, whose name goes out as last_name and first_name. It is
    // combined with the flags already there so that the others survive.
    if (individual) PutField<std::uint32_t>(r, card::kFlags, GetField<std::uint32_t>(r, card::kFlags) | 1u);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    // These two texts are what the request test expects back under "routing" and "account"; change
    // them together.
    EXPECT_TRUE(Card_StorePaymentText(id, card::kItemBankRouting, 111, "021000021"));
    EXPECT_TRUE(Card_StorePaymentText(id, card::kItemBankAccount, 91, "12345678"));
    return id;
  }

  // The sign of the amount chooses the sides. 75 credits clearing_ with 75 and debits expense_; -5
  // debits clearing_ with 5 and credits income_, which makes it a refund. The amounts stored are
  // positive either way, and the two lines balance.
  std::int32_t Payment(std::int32_t payee, double amount, const char* number = "P7") {
    TransactionHeader* header = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = Day(2025, 6, 3);
    // The block was zeroed, so copying at most size - 1 characters leaves the last byte as the
    // terminator.
    std::strncpy(header->reference, number, sizeof header->reference - 1);
    header->sourceKind = kPaymentKindPayBills;
    header->secondKind = kPaymentKindPayBills;
    TransactionLine* lines = nullptr;
    // Both lines are inserted before either is filled, since Lines_Insert takes the address of the
    // pointer and may change it.
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = clearing_;
    lines[0].card = payee;
    lines[1].account = amount >= 0 ? expense_ : income_;
    (amount >= 0 ? lines[0].credit : lines[0].debit) = std::fabs(amount);
    (amount >= 0 ? lines[1].debit : lines[1].credit) = std::fabs(amount);
    EXPECT_TRUE(BeginUpdate());
    // The clearing line is lines[0], so the id returned is the one the tests submit and whose
    // status they read.
    const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
    EndUpdate();
    FreeTransaction(&header, &lines);
    return first;
  }

  std::size_t Requests() {
    const std::string log = Read("requests.log");
    // Each request adds one line to the log, so counting line ends counts requests.
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
  }

  std::int32_t clearing_ = 0;
  // Declared ahead of the ScopedEnv members because members are initialised in this order and two
  // of them take its path. Destruction runs the other way, so the folder outlasts them.
  TempFolder settings_;
  ScopedEnv registry_{"ZORV_REGISTRY_DIR", settings_.Path().c_str()};
  ScopedEnv profile_{"ZORV_SYSTEM_PROFILE", settings_.Native("win.ini").c_str()};
  ScopedEnv proxies_[5] = {{"http_proxy", nullptr}, {"https_proxy", nullptr}, {"HTTPS_PROXY", nullptr},
                           {"all_proxy", nullptr}, {"ALL_PROXY", nullptr}};

  static TempFolder* stubFolder_;
  static StandIn* stub_;
  static std::string port_, caFile_;
};

TempFolder* PaymentServiceTest::stubFolder_ = nullptr;
StandIn* PaymentServiceTest::stub_ = nullptr;
std::string PaymentServiceTest::port_, PaymentServiceTest::caFile_;

// The cases vary how the payee is named and the kind of bank account. A company sends "name" and
// no first_name key at all; a person sends last_name and first_name, with "." standing in when the
// card has no first name.
TEST_F(PaymentServiceTest, TheRequestNamesThePaymentThePayeeAndTheBank) {
  struct Case {
    const char* name;
    bool individual;
    const char* first;
    bool savings;
    const char* nameKey;
    const char* firstSent;
    const char* type;
  };
  const Case cases[] = {
      {"Acme & Sons", false, "", false, "name", "<none>", "C"},
      {"Lee", true, "Ann", true, "last_name", "Ann", "S"},
      {"Lee", true, "", false, "last_name", ".", "C"},
  };
  for (const Case& c : cases) {
    const std::int32_t payee = Payee(c.name, card::kVendor, c.individual, c.first);
    if (c.savings) {
      ASSERT_TRUE(BeginUpdate());
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, payee, card::kSize);
      // Bit 16 of the flags turns the account_type sent from "C" to "S".
      PutField<std::uint32_t>(r, card::kFlags, GetField<std::uint32_t>(r, card::kFlags) | (1u << 16));
      ReleaseRecord(kRecordTypeCard, payee);
      EndUpdate();
    }
    const std::int32_t line = Payment(payee, 1234.5, "CHK 9");
    const std::string body = ElectronicPayments_BuildRequest(line);
    EXPECT_EQ(Value(body, "type"), "23") << c.name;
    EXPECT_EQ(Value(body, "request"), std::to_string(line)) << c.name;
    EXPECT_EQ(Value(body, "card_id"), std::to_string(payee)) << c.name;
    EXPECT_EQ(Value(body, "number"), "CHK 9") << c.name;
    EXPECT_EQ(Value(body, "date"), "20250603") << c.name;
    // The amount is written with two decimals and no separator, so 1234.5 becomes "1234.50"; the
    // date is year, month and day run together.
    EXPECT_EQ(Value(body, "amount"), "1234.50") << c.name;
    EXPECT_EQ(Value(body, c.nameKey), c.name) << c.name;
    EXPECT_EQ(Value(body, "first_name"), c.firstSent) << c.name;
    EXPECT_EQ(Value(body, "routing"), "021000021") << c.name;
    EXPECT_EQ(Value(body, "account"), "12345678") << c.name;
    EXPECT_EQ(Value(body, "account_type"), c.type) << c.name;
    // The name is sent whole, its "&" encoded.
    EXPECT_EQ(body.find("Acme & Sons"), std::string::npos) << c.name;
    // The body has to close with an empty "end" key and a final "&", six characters in all.
    EXPECT_EQ(body.substr(body.size() - 6), "&end=&") << c.name;
  }
}

TEST_F(PaymentServiceTest, EachAnswerIsStoredAfterThePendingMarkCommitted) {
  struct Case {
    const char* name;
    std::int16_t status;
    bool accepted;
    bool stopped;
    std::size_t alerts;  // the refusal and, when accepted, the total
  };
  const Case cases[] = {
      {"PAYOK", kOnlineStatusAccepted, true, false, 1},
      {"REFUSE", kOnlineStatusDeclined, false, false, 1},
      {"BROKEN", kOnlineStatusNone, false, true, 1},
      {"NOSTATUS", kOnlineStatusNone, false, false, 0},
      {"ECHO", kOnlineStatusDeclined, false, false, 1},
      // No answer: nobody knows whether the payment went; it stays pending.
      {"SILENT", kOnlineStatusPending, false, true, 1},
  };
  for (const Case& c : cases) {
    datatest::alertsShown.clear();
    const std::int32_t line = Payment(Payee(c.name), 75);
    const SubmissionResult result = ElectronicPayments_Submit({line});
    EXPECT_EQ(JournalLine_GetCardStatus(line), c.status) << c.name;
    // The comparison is with a list holding just this line, so accepted has to be exactly {line}
    // in the accepted case and something else in the others.
    EXPECT_EQ(result.accepted == std::vector<std::int32_t>{line}, c.accepted) << c.name;
    EXPECT_EQ(result.stopped, c.stopped) << c.name;
    EXPECT_EQ(datatest::alertsShown.size(), c.alerts) << c.name;
    EXPECT_NE(Read("requests.log").find("request=" + std::to_string(line) + "&"), std::string::npos) << c.name;
    const std::int32_t texts = [&] {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
      const std::int32_t id = GetField<std::int32_t>(r, journal::kHeaderText);
      ReleaseRecord(kRecordTypeJournal, line);
      return id;
    }();
    EXPECT_EQ(std::string(GetType3Text(5, texts).c_str()), c.accepted ? "EP-" + std::to_string(line) : "") << c.name;
    if (c.accepted) EXPECT_DOUBLE_EQ(result.acceptedTotal, 75) << c.name;
  }
}

// Accepted, declined, failed: only the first is recorded, the declined
// one does not stop the sending but the failure does; a refund into the
// clearing account is never sent. The progress hears each payment to go
// before it goes, and the end.
TEST_F(PaymentServiceTest, AFaultStopsTheRestAndRefundsAreNotSent) {
  const std::int32_t good = Payment(Payee("PAYOK"), 10);
  const std::int32_t refund = Payment(Payee("PAYOK"), -5);
  const std::int32_t declined = Payment(Payee("REFUSE"), 15);
  const std::int32_t broken = Payment(Payee("BROKEN"), 20);
  const std::int32_t later = Payment(Payee("PAYOK"), 30);
  std::vector<std::pair<std::int32_t, std::size_t>> steps;  // done, requests sent by then
  const SubmissionResult result =
      ElectronicPayments_Submit({good, refund, declined, broken, later}, [&](std::int32_t done, std::int32_t total) {
        // Five payments are submitted but the total is 4, because the refund is left out before
        // counting.
        EXPECT_EQ(total, 4);
        steps.emplace_back(done, Requests());
      });
  // Each pair is payments done and requests logged at that moment. The first three rise together
  // as good, declined and broken go out. The last pair reaches 4 with the requests still at 3,
  // since the fault kept the later payment from being sent.
  const std::vector<std::pair<std::int32_t, std::size_t>> expected{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(result.accepted, std::vector<std::int32_t>{good});
  EXPECT_EQ(Requests(), 3u);
  EXPECT_EQ(JournalLine_GetCardStatus(declined), kOnlineStatusDeclined);
  EXPECT_EQ(JournalLine_GetCardStatus(refund), kOnlineStatusNone);
  EXPECT_EQ(JournalLine_GetCardStatus(later), kOnlineStatusNone);
}

// A payment sent without an answer is sent again only when the user agrees;
// one accepted before is recorded without a second request.
TEST_F(PaymentServiceTest, SentPaymentsGoAgainOnlyWithTheUsersWord) {
  const std::int32_t pending = Payment(Payee("PAYOK"), 10);
  const std::int32_t accepted = Payment(Payee("PAYOK"), 20);
  ASSERT_TRUE(BeginUpdate());
  JournalLine_SetCardStatus(pending, kOnlineStatusPending);
  JournalLine_SetCardStatus(accepted, kOnlineStatusAccepted);
  EndUpdate();
  struct Case {
    const char* name;
    std::int16_t answer;
    std::size_t requests;
    std::size_t acceptedCount;
  };
  // Refusing the first question stops everything; refusing the second
  // leaves the pending payment out.
  const Case cases[] = {{"refused", 2, 0, 0}, {"agreed", 1, 1, 2}};
  for (const Case& c : cases) {
    std::remove(stubFolder_->Native("requests.log").c_str());
    datatest::alertsShown.clear();
    datatest::alertAnswer = c.answer;
    // Cleared so that a failure flagged during one case does not carry over into the next.
    ProgramFailureFlag = 0;
    const SubmissionResult result = ElectronicPayments_Submit({pending, accepted});
    EXPECT_EQ(Requests(), c.requests) << c.name;
    EXPECT_EQ(result.accepted.size(), c.acceptedCount) << c.name;
    EXPECT_FALSE(datatest::alertsShown.empty()) << "asked first: " << c.name;
  }
  EXPECT_EQ(JournalLine_GetCardStatus(pending), kOnlineStatusAccepted);
}

TEST_F(PaymentServiceTest, TheFileIsUnlockedWhileTheServiceHoldsItsAnswer) {
  std::remove(stubFolder_->Native("lock.log").c_str());
  const std::int32_t line = Payment(Payee("SLOW"), 10);
  const SubmissionResult result = ElectronicPayments_Submit({line});
  EXPECT_EQ(result.accepted, std::vector<std::int32_t>{line});
  EXPECT_EQ(Read("lock.log"), "free\n");
}

}  // namespace
}  // namespace bankingtest
