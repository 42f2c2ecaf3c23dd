// Card payments: the card type a payment method names, the checks of the
// card details, the request sent for a charge, and customer payments charged
// against a card service stand-in over HTTPS on 127.0.0.1 (approved,
// declined, the service's fault, malformed, echoed and empty answers, and
// one held back while the test looks at the company file's lock). The
// recording commits with the charge pending before anything is sent.
#include "trade/card_payment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/text_records.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/record_texts.h"
#include "scoped_env.h"
#include "services/registry_values.h"
#include "services/stand_in.h"
#include "setup/service_secrets.h"
#include "sys/profile.h"
#include "temp_folder.h"
#include "trade/payment_fixture.h"
#include "trade/card_reversal.h"
#include "trade/credit_settlement.h"
#include "trade/payment_recording.h"
#include "trade/service_answers.h"

namespace {

constexpr std::int16_t kListEntryType = 20;

TEST(ServiceRequests, ParametersGoWholeWithEveryOtherCharacterEncoded) {
  const std::string allowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~=";
  struct Case {
    std::string parameter;
    std::string sent;
  };
  const Case cases[] = {
      {"name=Ann Lee", "name=Ann%20Lee"},
      {"memo=a&b=c%", "memo=a%26b=c%25"},
      {"note=" + std::string(300, 'x'), "note=" + std::string(300, 'x')},
      {std::string("t=\xE9", 3), "t=%E9"},
  };
  for (const Case& c : cases) {
    std::string request = "start&";
    ServiceRequest_AppendParameter(&request, c.parameter, allowed);
    EXPECT_EQ(request, "start&" + c.sent) << c.parameter;
    EXPECT_EQ(ServiceText_PercentDecode(c.sent), c.parameter);
  }
  // Groups cut short or with a character that is no hex digit stay.
  EXPECT_EQ(ServiceText_PercentDecode("100%"), "100%");
  EXPECT_EQ(ServiceText_PercentDecode("%4"), "%4");
  EXPECT_EQ(ServiceText_PercentDecode("%G1%41"), "%G1A");
}

class CardPaymentTest : public tradetest::PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefCardServiceOn, 1);
    SetPreferenceFlag(kPrefCardProcessingOn, 1);
    EndUpdate();
    visa_ = Method("Visa", 3);
    amex_ = Method("Amex Card", 3);
    cash_ = Method("Cash", 0);
    SetCardProcessingMode(kCardProcessingNone);
  }

  std::int32_t Method(const char* name, std::int16_t entryKind) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kListEntryType, 146, &id);
    std::uint8_t* r = UseRecordAtLeast(kListEntryType, id, 64);
    PutField<std::int16_t>(r, list_entry::kEntryKind, entryKind);
    PutFieldText(r, list_entry::kName, name, 30);
    ReleaseRecord(kListEntryType, id);
    EndUpdate();
    return id;
  }

  PaymentDetailsBlock Card(const char* name) const {
    PaymentDetailsBlock block;
    block.method = visa_;
    block.cardNumber = "4111 1111 1111 1111";
    block.expiry = "09/27";
    block.nameOnCard = name;
    block.billingAddress = "12 Main St";
    block.postalCode = "60601";
    block.securityCode = "123";
    block.securityCodeGiven = 1;
    return block;
  }

  // A payment of one invoice of 100.00 entered with the block.
  PaymentEntry Payment(const PaymentDetailsBlock& block) {
    Document(0, customer_, 100, June(1));
    PaymentEntry e;
    PaymentEntry_New(&e, 0, accounts_[tradetest::kBank], June(5));
    PaymentEntry_SetCard(&e, customer_);
    PaymentEntry_PayAll(&e);
    e.details = block;
    return e;
  }

  std::int32_t visa_ = 0, amex_ = 0, cash_ = 0;
};

TEST_F(CardPaymentTest, TheMethodsNameGivesTheCardType) {
  struct Case {
    const char* name;
    bool found;
    std::int16_t type;
  };
  const Case cases[] = {{"Visa", true, 3},        {"Company MasterCard", true, 2}, {"amex", true, 0},
                        {"American Express", true, 0}, {"Discover", true, 1},     {"Cash", false, 0}};
  for (const Case& c : cases) {
    std::int16_t type = -1;
    EXPECT_EQ(PaymentMethod_GetCardType(Method(c.name, 3), &type), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(type, c.type) << c.name;
    }
  }
  EXPECT_TRUE(CardPayment_CanProcess(0, visa_, false, 0));
  EXPECT_FALSE(CardPayment_CanProcess(1, visa_, false, 0));
  EXPECT_TRUE(CardPayment_CanProcess(1, visa_, true, 0));
  EXPECT_FALSE(CardPayment_CanProcess(0, visa_, false, 7));
  EXPECT_FALSE(CardPayment_CanProcess(0, cash_, false, 0));
}

TEST_F(CardPaymentTest, TheCardDetailsAreCheckedBeforeRecording) {
  struct Case {
    const char* name;
    std::int32_t method;
    const char* number;
    const char* expiry;
    const char* holder;
    double amount;
    std::int16_t answer;  // to a question
    bool passes;
    std::int32_t focus;
  };
  const Case cases[] = {
      {"a whole Visa card", visa_, "4111 1111 1111 1111", "09/27", "A. Lee", 10, 1, true, 0},
      {"15 digits from 34", amex_, "3400 000000 00009", "09/27", "A. Lee", 10, 1, true, 0},
      {"16 digits from 37, refused", amex_, "3700000000000002", "09/27", "A. Lee", 10, 2, false, 7},
      {"16 digits from 37, taken", amex_, "3700000000000002", "09/27", "A. Lee", 10, 1, true, 0},
      {"no number", visa_, "", "09/27", "A. Lee", 10, 1, false, 7},
      {"no expiry", visa_, "4111111111111111", "", "A. Lee", 10, 1, false, 8},
      {"no name", visa_, "4111111111111111", "09/27", "", 10, 1, false, 9},
      {"nothing to charge", visa_, "4111111111111111", "09/27", "A. Lee", 0, 1, false, 0},
      {"not a card method", cash_, "4111111111111111", "09/27", "A. Lee", 10, 1, false, 4},
  };
  for (const Case& c : cases) {
    PaymentDetailsBlock block = Card(c.holder);
    block.method = c.method;
    block.cardNumber = c.number;
    block.expiry = c.expiry;
    block.amount = c.amount;
    datatest::alertAnswer = c.answer;
    CardPayment_Prepare(block, kReceivePaymentsKind, 0, 0, true);
    std::int32_t focus = -1;
    EXPECT_EQ(CardPayment_ValidateDetails(0, &focus), c.passes) << c.name;
    EXPECT_EQ(focus, c.focus) << c.name;
    EXPECT_EQ(GetCardProcessingMode(), c.passes ? kCardProcessingCharge : kCardProcessingEligible) << c.name;
  }
}

// The request's parameters by key, from its body.
std::string Value(const std::string& body, const std::string& key) {
  const std::string decoded = ServiceText_PercentDecode(body);
  std::size_t at = 0;
  while (at < decoded.size()) {
    const std::size_t end = decoded.find('&', at);
    const std::string part = decoded.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (part.rfind(key + "=", 0) == 0) return part.substr(key.size() + 1);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return "<none>";
}

TEST_F(CardPaymentTest, TheRequestSaysWhatIsCharged) {
  PaymentEntry e = Payment(Card("A. Lee"));
  const std::int32_t line = Payments_Record(&e);
  ASSERT_NE(line, 0);
  // The service's password goes as typed, never in its stored form.
  TempFolder config;
  ScopedEnv keys("XDG_CONFIG_HOME", config.Path().c_str());
  ASSERT_TRUE(BeginUpdate());
  ASSERT_TRUE(StoreServicePassword("pass word 1"));
  EndUpdate();
  struct Case {
    const char* name;
    std::int32_t kind;
    double amount;
    bool forced;
    bool swiped;
    const char* code;
  };
  const Case cases[] = {
      {"a charge", kReceivePaymentsKind, 100, false, false, "10"},
      {"a refund through receive payments", kReceivePaymentsKind, -100, false, false, "13"},
      {"a forced sale", kReceivePaymentsKind, 100, true, false, "15"},
      {"a swiped card", kReceivePaymentsKind, 100, false, true, "10"},
      {"a credit refunded", kSettleCreditKind, 100, false, false, "13"},
      {"a credit settlement of nothing", kSettleCreditKind, 0, false, false, "10"},
  };
  for (const Case& c : cases) {
    PaymentDetailsBlock block = Card("A. Lee");
    block.amount = c.amount;
    block.forced = c.forced ? 1 : 0;
    block.approvalCode = c.forced ? "VOICE1" : "";
    block.swiped = c.swiped ? 1 : 0;
    block.track = c.swiped ? "%B4111111111111111^LEE/A^2709?" : "";
    CardPayment_Prepare(block, c.kind, 0, 0, true);
    const std::string body = CardPayment_BuildRequest(line, false);
    EXPECT_EQ(Value(body, "type"), c.code) << c.name;
    EXPECT_EQ(Value(body, "request"), std::to_string(line)) << c.name;
    EXPECT_EQ(Value(body, "user"), "pass word 1") << c.name;
    EXPECT_EQ(Value(body, "card_number"), "4111111111111111") << c.name;
    EXPECT_EQ(Value(body, "exp_month"), "09") << c.name;
    EXPECT_EQ(Value(body, "exp_year"), "2027") << c.name;
    EXPECT_EQ(Value(body, "auth_code"), c.forced ? "VOICE1" : "<none>") << c.name;
    EXPECT_EQ(Value(body, "track"), c.swiped ? block.track : "<none>") << c.name;
    const bool checks = !c.forced && !c.swiped;
    EXPECT_EQ(Value(body, "address"), checks ? "12 Main St" : "<none>") << c.name;
    EXPECT_EQ(Value(body, "cvv"), c.swiped ? "<none>" : "123") << c.name;
    EXPECT_EQ(Value(body, "avs_request") != "<none>", checks && std::string(c.code) == "10") << c.name;
    // What was sent is not kept.
    EXPECT_TRUE(CurrentCardTransaction.securityCode.empty()) << c.name;
    EXPECT_TRUE(CurrentCardTransaction.track.empty()) << c.name;
  }
}

// The payment details of a recorded customer refund changed in their
// window are written over the refund's own, which is not posted again.
TEST_F(CardPaymentTest, ARecordedRefundKeepsItsChangedPaymentDetailsInPlace) {
  SetFlag(kPrefTransactionsChangeable, 1);
  const std::int32_t credit = Document(0, customer_, -40, June(2));
  CreditSettlement s;
  ASSERT_TRUE(CreditSettlement_LoadCredit(&s, 0, -credit, June(20)));
  s.details.method = cash_;
  s.details.notes = "in cash";
  const std::int32_t first = CreditSettlement_Record(&s);
  ASSERT_NE(first, 0);
  const auto books = Journal();
  CreditSettlement shown;
  ASSERT_TRUE(CreditSettlement_LoadRecorded(&shown, first));
  ASSERT_EQ(shown.mode, 2);
  EXPECT_EQ(shown.details.notes, "in cash");
  shown.details = Card("A. Lee");
  shown.details.notes = "to the card";
  shown.details.reference = "R-7";
  shown.detailsChanged = true;
  EXPECT_EQ(CreditSettlement_Record(&shown), first);
  EXPECT_EQ(Journal(), books) << "nothing posted again";
  PaymentDetailsBlock stored;
  PaymentDetails_LoadFromLine(first, &stored);
  EXPECT_EQ(stored.method, visa_);
  EXPECT_EQ(stored.cardNumber, "4111 1111 1111 1111");
  EXPECT_EQ(stored.nameOnCard, "A. Lee");
  EXPECT_EQ(stored.expiry, "09/27");
  EXPECT_EQ(stored.notes, "to the card");
  EXPECT_EQ(stored.reference, "R-7");
  EXPECT_EQ(stored.billingAddress, "12 Main St");
  EXPECT_EQ(stored.postalCode, "60601");
  EXPECT_TRUE(stored.securityCode.empty());
}

class CardServiceTest : public CardPaymentTest {
 protected:
  static void SetUpTestSuite() {
    stubFolder_ = new TempFolder();
    stub_ = new StandIn("card_service_stub.py", {stubFolder_->Path()});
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
    CardPaymentTest::SetUp();
    sys::HKEY key = nullptr;
    ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Internet", &key), 0);
    sys::RegCloseKey(key);
    ASSERT_TRUE(WriteRegistryValue(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Internet", "CA File", sys::REG_SZ,
                                   caFile_.c_str(), static_cast<sys::DWORD>(caFile_.size())));
    // The service's address comes from the settings file.
    std::ofstream(settings_.Native("ZORV.INI")) << "[Sign On]\nHost=127.0.0.1:" << port_ << "\nPath=/charge\n";
    std::ofstream(stubFolder_->Native("company.path")) << path_;
    std::remove(stubFolder_->Native("requests.log").c_str());
  }

  static std::string Read(const std::string& name) {
    std::ifstream in(stubFolder_->Native(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Records a payment charged to a card with that name; its first line.
  std::int32_t ChargedPayment(const char* name) {
    PaymentEntry e = Payment(Card(name));
    EXPECT_TRUE(CardPayment_CheckBeforeRecording(&e.details, kReceivePaymentsKind, 0, e.amount));
    const std::int32_t line = Payments_Record(&e);
    SetCardProcessingMode(kCardProcessingNone);
    return line;
  }

  TempFolder settings_;
  ScopedEnv registry_{"ZORV_REGISTRY_DIR", settings_.Path().c_str()};
  ScopedEnv profile_{"ZORV_SYSTEM_PROFILE", settings_.Native("win.ini").c_str()};
  ScopedEnv proxies_[5] = {{"http_proxy", nullptr}, {"https_proxy", nullptr}, {"HTTPS_PROXY", nullptr},
                           {"all_proxy", nullptr}, {"ALL_PROXY", nullptr}};

  static TempFolder* stubFolder_;
  static StandIn* stub_;
  static std::string port_, caFile_;
};

TempFolder* CardServiceTest::stubFolder_ = nullptr;
StandIn* CardServiceTest::stub_ = nullptr;
std::string CardServiceTest::port_, CardServiceTest::caFile_;

TEST_F(CardServiceTest, TheAnswerIsStoredOnTheFirstLineAfterTheCommit) {
  struct Case {
    const char* name;
    std::int16_t status;
    std::int32_t approved;
    const char* errorCode;
    std::int32_t fault;
  };
  const Case cases[] = {
      {"APPROVE", kCardStatusCharged, 1, "", 0},
      {"DECLINE", kCardStatusDeclined, 0, "U05", 0},
      {"FAULT", kCardStatusNone, 0, "E90", 1},
      {"LOWER", kCardStatusNone, 0, "e90", 0},
      {"MALFORMED", kCardStatusNone, 0, "", 0},
      {"ECHO", kCardStatusDeclined, 0, "U51", 0},
      // No answer: nobody knows whether the card was charged.
      {"EMPTY", kCardStatusPending, 0, "", 1},
  };
  for (const Case& c : cases) {
    const std::int32_t line = ChargedPayment(c.name);
    ASSERT_NE(line, 0) << c.name;
    EXPECT_EQ(JournalLine_GetCardStatus(line), c.status) << c.name;
    EXPECT_EQ(CurrentCardTransaction.approved, c.approved) << c.name;
    EXPECT_EQ(CurrentCardTransaction.errorCode, c.errorCode) << c.name;
    EXPECT_EQ(CurrentCardTransaction.serviceFault, c.fault) << c.name;
    EXPECT_EQ(CurrentCardTransaction.requestLine, line) << c.name;
    if (c.status == kCardStatusPending) {
      EXPECT_STREQ(CurrentCardTransaction.errorText.c_str(), GetIndString(kCardTexts, 56).c_str()) << c.name;
    }
    // The line's id is the request's key.
    EXPECT_NE(Read("requests.log").find("request=" + std::to_string(line) + "&"), std::string::npos) << c.name;
    PaymentDetailsBlock stored;
    PaymentDetails_LoadFromLine(line, &stored);
    EXPECT_EQ(stored.cardNumber, "4111 1111 1111 1111") << c.name;
    EXPECT_TRUE(stored.securityCode.empty()) << c.name;
    EXPECT_EQ(stored.securityCodeGiven, 1) << c.name;
    EXPECT_EQ(stored.reference, c.approved != 0 ? "REF-" + std::to_string(line) : "") << c.name;
    EXPECT_EQ(stored.serviceText, c.approved != 0 ? "AP1234" : "") << c.name;
  }
  // Approved with the address checked: its answer's text.
  ChargedPayment("APPROVE");
  EXPECT_EQ(CurrentCardTransaction.addressCheck, GetIndString(kCardAddressCheckTexts, 1).c_str());
}

TEST_F(CardServiceTest, ThePendingChargeIsNotSentAgainNorSentForARecordingRolledBack) {
  const std::int32_t line = ChargedPayment("EMPTY");
  ASSERT_EQ(JournalLine_GetCardStatus(line), kCardStatusPending);
  const std::size_t sent = Read("requests.log").size();
  EXPECT_FALSE(CardPayment_ChargeCommitted());
  EXPECT_EQ(Read("requests.log").size(), sent);

  // Recorded inside an update that then rolls back: nothing is sent.
  PaymentEntry e = Payment(Card("APPROVE"));
  ASSERT_TRUE(CardPayment_CheckBeforeRecording(&e.details, kReceivePaymentsKind, 0, e.amount));
  const std::size_t journal = TransactionCount();
  ASSERT_TRUE(BeginUpdate());
  EXPECT_NE(Payments_Record(&e), 0);
  MarkUpdateForAbort();
  EndUpdate();
  EXPECT_FALSE(CardPayment_ChargeCommitted());
  EXPECT_EQ(TransactionCount(), journal);
  EXPECT_EQ(Read("requests.log").size(), sent);
}

TEST_F(CardServiceTest, AChargedOrPendingPaymentCanNoLongerBeChanged) {
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefTransactionsChangeable, 1);
  EndUpdate();
  struct Case {
    const char* name;
    bool changeable;
    bool changeableWithServiceOff;
  };
  // A pending charge stays locked with the service turned off: recording
  // it again would drop the mark that its outcome is unknown.
  const Case cases[] = {
      {"APPROVE", false, true}, {"EMPTY", false, false}, {"DECLINE", true, true}, {"FAULT", true, true}};
  for (const Case& c : cases) {
    const std::int32_t line = ChargedPayment(c.name);
    EXPECT_EQ(IsTransactionChangeable(kRecordTypeJournal, line) != 0, c.changeable) << c.name;
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefCardServiceOn, 0);
    EndUpdate();
    EXPECT_EQ(IsTransactionChangeable(kRecordTypeJournal, line) != 0, c.changeableWithServiceOff) << c.name;
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefCardServiceOn, 1);
    EndUpdate();
  }
}

std::string LastRequest(const std::string& log) {
  const std::size_t end = log.find_last_of('\n');
  if (end == std::string::npos || end == 0) return {};
  const std::size_t start = log.find_last_of('\n', end - 1);
  return log.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

// The journal's sums without the accounts that came back to zero.
std::map<std::int32_t, long> WithoutZeros(std::map<std::int32_t, long> sums) {
  std::erase_if(sums, [](const auto& sum) { return sum.second == 0; });
  return sums;
}

std::string VoidApprovalCode(std::int32_t line) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  const std::int32_t texts = GetField<std::int32_t>(r, journal::kSecondHeaderText);
  ReleaseRecord(kRecordTypeJournal, line);
  return GetType3Text(5, texts).c_str();
}

// A charge the service voids is marked voided and its payment reversed
// with no second request; one it refuses to void stays charged until its
// reversal is refunded to the card, which marks it voided too. Either way
// the journal and the invoice come back to where they were before the
// payment, and nothing is voided or refunded a second time.
TEST_F(CardServiceTest, AVoidedChargeIsReversedAndARefusedVoidIsRefundedToTheCard) {
  struct Case {
    const char* name;
    bool voided;
    std::int16_t statusAfterVoid;
    const char* voidCode;
  };
  const Case cases[] = {{"APPROVE", true, kCardStatusVoided, "VD"}, {"KEEP", false, kCardStatusCharged, ""}};
  // The reversal is dated today.
  const DayNumber savedToday = TodayDayNumber;
  TodayDayNumber = June(20);
  for (const Case& c : cases) {
    PaymentEntry e = Payment(Card(c.name));
    const std::int32_t invoice = e.set.documents[0];
    const std::map<std::int32_t, long> before = Journal();
    ASSERT_TRUE(CardPayment_CheckBeforeRecording(&e.details, kReceivePaymentsKind, 0, e.amount)) << c.name;
    const std::int32_t line = Payments_Record(&e);
    SetCardProcessingMode(kCardProcessingNone);
    ASSERT_EQ(JournalLine_GetCardStatus(line), kCardStatusCharged) << c.name;
    PaymentEntry shown;
    ASSERT_TRUE(PaymentEntry_Load(&shown, line)) << c.name;
    ASSERT_EQ(shown.mode, 3) << c.name;
    const std::size_t transactions = TransactionCount();

    // Every open invoice is paid: the first case's comes back for the second.
    char charged[32];
    std::snprintf(charged, sizeof charged, "amount=%.2f&", shown.amount);
    EXPECT_EQ(CardPayment_VoidPayment(&shown), c.voided) << c.name;
    const std::string sent = LastRequest(Read("requests.log"));
    EXPECT_NE(sent.find("type=14&request=" + std::to_string(line) + "&"), std::string::npos) << sent;
    EXPECT_NE(sent.find("charge_approval=" + std::string(c.voided ? "AP1234" : "NOVOID") + "&auth_code=REF-" +
                        std::to_string(line) + "&"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("card_number="), std::string::npos) << sent;
    EXPECT_EQ(CurrentCardTransaction.requestState, kCardRequestVoid) << c.name;
    EXPECT_EQ(JournalLine_GetCardStatus(line), c.statusAfterVoid) << c.name;
    EXPECT_EQ(VoidApprovalCode(line), c.voided ? "VD" + std::to_string(line) : "") << c.name;
    EXPECT_EQ(TransactionCount(), transactions + (c.voided ? 1 : 0)) << c.name;
    if (!c.voided) {
      EXPECT_EQ(CurrentCardTransaction.errorCode, "V10");
      EXPECT_EQ(PaymentDocument_Read(invoice).balance, 0) << "nothing reversed yet";
      // A reversal the books refuse (dated before the fiscal year) leaves
      // the charge as it was and refunds nothing.
      const std::size_t requests = Read("requests.log").size();
      TodayDayNumber = DayNumberOf(2001, 1, 1);
      PaymentEntry refused = shown;
      EXPECT_FALSE(CardPayment_RefundPayment(&refused));
      ProgramFailureFlag = 0;
      TodayDayNumber = June(20);
      EXPECT_EQ(JournalLine_GetCardStatus(line), kCardStatusCharged);
      EXPECT_EQ(Read("requests.log").size(), requests);
      EXPECT_EQ(TransactionCount(), transactions);
      ASSERT_TRUE(CardPayment_RefundPayment(&shown));
      const std::string refund = LastRequest(Read("requests.log"));
      EXPECT_NE(refund.find("type=13&"), std::string::npos) << refund;
      EXPECT_NE(refund.find(charged), std::string::npos) << refund;
      EXPECT_EQ(CurrentCardTransaction.approved, 1);
      EXPECT_EQ(TransactionCount(), transactions + 1);
      EXPECT_EQ(JournalLine_GetCardStatus(line), kCardStatusVoided) << "refunded, the charge no longer stands";
    }
    // Voided with its reversal, or reversed with a refund: as before.
    EXPECT_EQ(WithoutZeros(Journal()), WithoutZeros(before)) << c.name;
    EXPECT_EQ(PaymentDocument_Read(invoice).balance, 100) << c.name;
    // A voided or refunded charge has nothing more to void or refund.
    PaymentEntry again;
    ASSERT_TRUE(PaymentEntry_Load(&again, line));
    const std::size_t requests = Read("requests.log").size();
    EXPECT_FALSE(CardPayment_VoidPayment(&again));
    EXPECT_FALSE(CardPayment_RefundPayment(&again));
    EXPECT_EQ(Read("requests.log").size(), requests);
  }
  TodayDayNumber = savedToday;
}

// A customer credit refunded to a card is sent as a refund once the
// settlement has committed; one refunded another way sends nothing. The
// details go with the settlement's first line either way.
TEST_F(CardServiceTest, ACustomerCreditRefundedToACardIsSentAsARefund) {
  struct Case {
    const char* name;
    bool card;
    std::int16_t status;
  };
  const Case cases[] = {{"APPROVE", true, kCardStatusCharged}, {"DECLINE", true, kCardStatusDeclined},
                        {"cash", false, kCardStatusNone}};
  for (const Case& c : cases) {
    const std::int32_t credit = Document(0, customer_, -40, June(2));
    CreditSettlement s;
    ASSERT_TRUE(CreditSettlement_LoadCredit(&s, 0, -credit, June(20))) << c.name;
    s.details = Card(c.name);
    if (!c.card) {
      s.details.method = cash_;
      s.details.securityCode.clear();
    }
    const std::size_t sentBefore = Read("requests.log").size();
    ASSERT_TRUE(CardPayment_CheckBeforeRecording(&s.details, kSettleCreditKind, s.mode, s.creditAmount)) << c.name;
    const std::int32_t first = CreditSettlement_Record(&s);
    SetCardProcessingMode(kCardProcessingNone);
    ASSERT_NE(first, 0) << c.name;
    EXPECT_EQ(JournalLine_GetCardStatus(first), c.status) << c.name;
    const std::string log = Read("requests.log");
    if (c.card) {
      const std::string sent = LastRequest(log);
      EXPECT_NE(sent.find("type=13&request=" + std::to_string(first) + "&"), std::string::npos) << sent;
      EXPECT_NE(sent.find("amount=40.00&"), std::string::npos) << sent;
      EXPECT_NE(sent.find("card_number=4111111111111111&"), std::string::npos) << sent;
    } else {
      EXPECT_EQ(log.size(), sentBefore) << c.name;
    }
    CreditSettlement loaded;
    ASSERT_TRUE(CreditSettlement_LoadRecorded(&loaded, first)) << c.name;
    EXPECT_EQ(loaded.details.method, c.card ? visa_ : cash_) << c.name;
    EXPECT_EQ(loaded.details.cardNumber, "4111 1111 1111 1111") << c.name;
    EXPECT_TRUE(loaded.details.securityCode.empty()) << c.name;
  }
}

// A void the service approves stays stored when the reversal that should
// follow cannot be recorded: the charge is voided, the payment left for the
// user to reverse, and the void is not sent again.
TEST_F(CardServiceTest, AnApprovedVoidStaysWhenItsReversalIsRefused) {
  const std::int32_t line = ChargedPayment("APPROVE");
  PaymentEntry shown;
  ASSERT_TRUE(PaymentEntry_Load(&shown, line));
  const std::size_t transactions = TransactionCount();
  const DayNumber savedToday = TodayDayNumber;
  TodayDayNumber = DayNumberOf(2001, 1, 1);
  EXPECT_TRUE(CardPayment_VoidPayment(&shown));
  TodayDayNumber = savedToday;
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_EQ(JournalLine_GetCardStatus(line), kCardStatusVoided);
  EXPECT_EQ(TransactionCount(), transactions);
  PaymentEntry again;
  ASSERT_TRUE(PaymentEntry_Load(&again, line));
  const std::size_t requests = Read("requests.log").size();
  EXPECT_FALSE(CardPayment_VoidPayment(&again));
  EXPECT_EQ(Read("requests.log").size(), requests);
}

// A customer credit refunded to a card and voided reopens the credit: the
// void is sent for the refund's line and the settlement reversed.
TEST_F(CardServiceTest, AVoidedCreditRefundReopensTheCredit) {
  const std::int32_t credit = Document(0, customer_, -40, June(2));
  CreditSettlement s;
  ASSERT_TRUE(CreditSettlement_LoadCredit(&s, 0, -credit, June(20)));
  s.details = Card("APPROVE");
  ASSERT_TRUE(CardPayment_CheckBeforeRecording(&s.details, kSettleCreditKind, s.mode, s.creditAmount));
  const std::int32_t line = CreditSettlement_Record(&s);
  SetCardProcessingMode(kCardProcessingNone);
  ASSERT_EQ(JournalLine_GetCardStatus(line), kCardStatusCharged);
  EXPECT_EQ(PaymentDocument_Read(credit).balance, 0);
  CreditSettlement shown;
  ASSERT_TRUE(CreditSettlement_LoadRecorded(&shown, line));
  ASSERT_EQ(shown.mode, 3);
  const DayNumber savedToday = TodayDayNumber;
  TodayDayNumber = June(20);
  EXPECT_TRUE(CardPayment_VoidSettlement(&shown));
  TodayDayNumber = savedToday;
  const std::string sent = LastRequest(Read("requests.log"));
  EXPECT_NE(sent.find("type=14&request=" + std::to_string(line) + "&"), std::string::npos) << sent;
  EXPECT_EQ(JournalLine_GetCardStatus(line), kCardStatusVoided);
  EXPECT_EQ(PaymentDocument_Read(credit).balance, -40) << "the credit is open again";
  EXPECT_EQ(GetCardProcessingMode(), kCardProcessingNone);
}

// Charge in the payment details of a recorded refund paid in cash sends
// the refund to the card for the recorded entry, as the window says.
TEST_F(CardServiceTest, ARecordedRefundIsChargedFromItsPaymentDetails) {
  SetFlag(kPrefTransactionsChangeable, 1);
  const std::int32_t credit = Document(0, customer_, -40, June(2));
  CreditSettlement s;
  ASSERT_TRUE(CreditSettlement_LoadCredit(&s, 0, -credit, June(20)));
  s.details.method = cash_;
  const std::int32_t first = CreditSettlement_Record(&s);
  ASSERT_NE(first, 0);
  CreditSettlement shown;
  ASSERT_TRUE(CreditSettlement_LoadRecorded(&shown, first));
  ASSERT_EQ(shown.mode, 2);
  shown.details = Card("APPROVE");
  shown.details.amount = shown.creditAmount;
  shown.detailsChanged = true;
  // What the details window's Charge does before it records its owner.
  ASSERT_TRUE(CardPayment_Prepare(shown.details, kSettleCreditKind, shown.mode, 0, true));
  std::int32_t focus = 0;
  ASSERT_TRUE(CardPayment_ValidateDetails(0, &focus));
  EXPECT_EQ(CreditSettlement_Record(&shown), first);
  SetCardProcessingMode(kCardProcessingNone);
  const std::string sent = LastRequest(Read("requests.log"));
  EXPECT_NE(sent.find("type=13&request=" + std::to_string(first) + "&"), std::string::npos) << sent;
  EXPECT_NE(sent.find("amount=40.00&"), std::string::npos) << sent;
  EXPECT_EQ(JournalLine_GetCardStatus(first), kCardStatusCharged);
  PaymentDetailsBlock stored;
  PaymentDetails_LoadFromLine(first, &stored);
  EXPECT_EQ(stored.method, visa_);
}

std::int16_t gAlertAnswer = 0;
std::int16_t gAlertShown = 0;
std::int16_t AnswerAlert(std::int16_t alert) {
  gAlertShown = alert;
  return gAlertAnswer;
}

TEST_F(CardServiceTest, ChangingAChargedPaymentFirstOffersToVoidIt) {
  const std::int32_t charged = ChargedPayment("APPROVE");
  const std::int32_t declined = ChargedPayment("DECLINE");
  SetAlertResponder(AnswerAlert);
  struct Case {
    std::int32_t payment;
    bool reversing;
    std::int16_t answer;
    std::int16_t alert;
    std::int32_t result;
  };
  const Case cases[] = {
      {charged, false, 1, 996, kCardChangeVoid}, {charged, true, 1, 997, kCardChangeVoid},
      {charged, true, 2, 997, kCardChangeStop},  {charged, true, 3, 997, kCardChangeGoOn},
      {declined, true, 1, 0, kCardChangeGoOn},
  };
  for (const Case& c : cases) {
    gAlertAnswer = c.answer;
    gAlertShown = 0;
    EXPECT_EQ(CardPayment_AskBeforeChange(c.payment, c.reversing), c.result) << c.alert << " " << c.answer;
    EXPECT_EQ(gAlertShown, c.alert);
  }
  SetAlertResponder(nullptr);
}

TEST_F(CardServiceTest, TheFileIsUnlockedWhileTheServiceHoldsItsAnswer) {
  const std::int32_t line = ChargedPayment("SLOW");
  ASSERT_NE(line, 0);
  EXPECT_EQ(Read("lock.log"), "free\n");
  EXPECT_EQ(JournalLine_GetCardStatus(line), kCardStatusCharged);
}

}  // namespace
