// The verification pass over the card file, its histories and links and
// the tax lines of journal entries: a sound small company with one card of
// each kind verifies clean; each record damaged on purpose gives its
// problem (or asks for its repair); the local currency used as a
// transaction's foreign one is caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "cards/card_creation.h"
#include "data/company_record.h"
#include "data/record_navigation.h"
#include "data/tax_summary.h"
#include "ledger/account_tree.h"
#include "objects/currency_records.h"
#include "objects/multi_currency.h"
#include "setup/small_company.h"
#include "setup/verify_fixture.h"

namespace {

using setuptest::VerifyTest;

constexpr std::int16_t kAddressType = 18;
constexpr std::int16_t kAddressKind = 27;
constexpr std::int16_t kTermsType = 29;
constexpr std::int16_t kTermsKind = 56;
constexpr std::int16_t kTextKind = 4;
constexpr std::int16_t kHistoryType = 12;

// One field of a record written as a faulty program would.
struct Patch {
  int offset;
  int width;  // 2 or 4
  std::int64_t value;
};

void ApplyPatch(std::vector<std::uint8_t>& body, void* data) {
  const Patch& p = *static_cast<const Patch*>(data);
  if (body.size() < static_cast<std::size_t>(p.offset + p.width)) body.resize(p.offset + p.width);
  if (p.width == 2) {
    const auto v = static_cast<std::int16_t>(p.value);
    std::memcpy(body.data() + p.offset, &v, 2);
  } else {
    const auto v = static_cast<std::int32_t>(p.value);
    std::memcpy(body.data() + p.offset, &v, 4);
  }
}

template <typename T>
void Put(std::int16_t type, std::int32_t id, int offset, T value) {
  std::uint8_t* r = UseRecordAtLeast(type, id, offset + static_cast<int>(sizeof(T)));
  std::memcpy(r + offset, &value, sizeof value);
  ReleaseRecord(type, id);
}

std::int32_t New(std::int16_t type, std::int16_t kind) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  return id;
}

// A record owned by the card or link record, as the card file keeps its
// texts and addresses: owner id at 16, owner type at 20.
std::int32_t NewOwned(std::int16_t type, std::int16_t kind, std::int16_t ownerType, std::int32_t owner) {
  const std::int32_t id = New(type, kind);
  Put<std::int32_t>(type, id, 16, owner);
  Put<std::int16_t>(type, id, 20, ownerType);
  return id;
}

class CardFileChecks : public VerifyTest {
 protected:
  void SetUp() override {
    VerifyTest::SetUp();
    company_ = setuptest::MakeSmallCompany();
    ASSERT_NE(company_.firstLine, 0);
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t terms = New(kTermsType, kTermsKind);
    for (std::int32_t type = 1; type <= 4; ++type) {
      std::int32_t card = 0;
      const char* names[] = {"Acme Hardware", "Mill Supplies", "Baker", "Owner"};
      CreateCard(&card, type, names[type - 1], "", type >= 3, false, false);
      cards_[type] = card;
      const bool buyerOrSeller = type <= 2;
      Put<std::int32_t>(kRecordTypeCard, card, 164, buyerOrSeller ? terms : 0);
      Put<std::int32_t>(kRecordTypeCard, card, 168, buyerOrSeller ? company_.componentCode : 0);
      Put<std::int32_t>(kRecordTypeCard, card, 140, NewOwned(kAddressType, kAddressKind, kRecordTypeCard, card));
      Put<std::int32_t>(kRecordTypeCard, card, 160, NewOwned(kRecordTypeText2, kTextKind, kRecordTypeCard, card));
    }
    // The vendor's reporting link and the employee's link, each naming its card.
    vendorLink_ = New(kHistoryType, 47);
    Put<std::int32_t>(kHistoryType, vendorLink_, 16, cards_[2]);
    Put<std::int32_t>(kHistoryType, vendorLink_, 264, NewOwned(kRecordTypeText2, kTextKind, kHistoryType, vendorLink_));
    Put<std::int16_t>(kRecordTypeCard, cards_[2], 318, 1);
    Put<std::int32_t>(kRecordTypeCard, cards_[2], 328, vendorLink_);
    employeeLink_ = New(kHistoryType, 44);
    Put<std::int32_t>(kHistoryType, employeeLink_, 16, cards_[3]);
    Put<std::int32_t>(kHistoryType, employeeLink_, 220, NewOwned(kRecordTypeText2, kTextKind, kHistoryType, employeeLink_));
    Put<std::int32_t>(kRecordTypeCard, cards_[3], 304, employeeLink_);
    history_ = New(kHistoryType, 19);
    Put<std::int32_t>(kHistoryType, history_, 16, cards_[1]);
    Put<std::int16_t>(kHistoryType, history_, 20, GetCurrentFiscalYear());
    EndUpdate();
    InstallNewAccountBookkeeping();
  }
  void TearDown() override {
    SetNewAccountBookkeeping(nullptr);
    ForgetLocalCurrency();
    VerifyTest::TearDown();
  }
  bool Reported(std::int32_t code) const {
    const std::string text = setuptest::ProblemText(code);
    return std::find(setuptest::problems.begin(), setuptest::problems.end(), text) != setuptest::problems.end();
  }
  std::string AllReported() const {
    std::string all;
    for (const std::string& p : setuptest::problems) all += p + " | ";
    return all;
  }
  // Verifies with the record changed; code 0 wants a clean pass asking for
  // the repair instead.
  void ExpectDamage(const char* what, std::int16_t type, std::int32_t id, Patch patch, std::int32_t code, int repair) {
    const std::vector<std::uint8_t> before = ChangeRecordInPlace(type, id, ApplyPatch, &patch);
    ResetAnswers();
    EXPECT_EQ(VerifyCompanyFile(), 1) << what;
    if (code != 0) {
      EXPECT_TRUE(Reported(code)) << what << ": wanted " << code << ", got " << AllReported();
    } else {
      EXPECT_EQ(AllReported(), "") << what;
      EXPECT_TRUE(IsRepairRequested(repair)) << what << ": repair " << repair;
    }
    RestoreRecordInPlace(type, id, before);
  }

  setuptest::SmallCompany company_;
  std::int32_t cards_[5] = {};
  std::int32_t vendorLink_ = 0, employeeLink_ = 0, history_ = 0;
};

TEST_F(CardFileChecks, ASoundCardFileVerifiesClean) {
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(AllReported(), "");
  EXPECT_FALSE(IsRepairRequested(-1));
}

TEST_F(CardFileChecks, EachDamagedCardOrHistoryGivesItsProblem) {
  enum Target { kCustomer = 1, kVendor, kEmployee, kPersonal, kVendorLink, kEmployeeLink, kHistory };
  constexpr std::int64_t missing = 9999;
  // Values that stand for ids of the company.
  constexpr std::int64_t kCustomerCard = -1, kHistoryRecord = -2, kVendorsAddress = -3, kAnAccount = -4,
                         kCustomersTerms = -5, kPersonalCard = -6, kCustomersNotes = -7;
  struct Case {
    const char* what;
    Target target;
    Patch patch;
    std::int32_t code;
    int repair;
  };
  const Case cases[] = {
      {"sort name", kCustomer, {68, 4, 0x5a5a5a5a}, 54, 0},
      {"address missing", kCustomer, {140, 4, missing}, 49, 0},
      {"address of another card", kCustomer, {140, 4, kVendorsAddress}, 53, 0},
      {"notes missing", kCustomer, {160, 4, missing}, 49, 0},
      {"customer without terms", kCustomer, {164, 4, 0}, 57, 0},
      {"terms missing", kCustomer, {164, 4, missing}, 58, 0},
      {"payment method missing", kCustomer, {232, 4, missing}, 131, 0},
      {"vendor without tax code", kVendor, {168, 4, 0}, 59, 0},
      {"tax code missing", kVendor, {168, 4, missing}, 60, 0},
      {"account missing", kCustomer, {184, 4, missing}, 4, 0},
      {"personal card with an account", kPersonal, {184, 4, kAnAccount}, 52, 0},
      {"employee with terms", kEmployee, {164, 4, kCustomersTerms}, 57, 0},
      {"vendor reporting without its link", kVendor, {328, 4, 0}, 55, 0},
      {"vendor link of another kind", kVendor, {328, 4, kHistoryRecord}, 56, 0},
      {"vendor link of another card", kVendorLink, {16, 4, kCustomerCard}, 53, 0},
      {"employee's payroll tax missing", kEmployee, {308, 4, missing}, 61, 0},
      {"employee's journal line missing", kEmployee, {316, 4, missing}, 62, 0},
      {"employee link missing", kEmployee, {304, 4, missing}, 55, 0},
      {"employee flagged for repair", kEmployee, {176, 4, 1 << 21}, 0, 24},
      {"history without its card", kHistory, {16, 4, 0}, 18, 0},
      {"history of a missing card", kHistory, {16, 4, missing}, 6, 0},
      {"history of a personal card", kHistory, {16, 4, kPersonalCard}, 52, 0},
      {"history of a year long gone", kHistory, {20, 2, 1990}, 0, 1},
      {"employee link's card not an employee", kEmployeeLink, {16, 4, kCustomerCard}, 52, 0},
      {"employee link's text missing", kEmployeeLink, {220, 4, missing}, 49, 0},
      {"vendor link's card not a vendor", kVendorLink, {16, 4, kPersonalCard}, 52, 0},
      {"vendor link's text missing", kVendorLink, {264, 4, missing}, 49, 0},
      {"employee link of another kind", kEmployee, {304, 4, kHistoryRecord}, 56, 0},
      {"employee link no longer named by its card", kEmployee, {304, 4, 0}, 53, 0},
      {"employee link's text of another owner", kEmployeeLink, {220, 4, kCustomersNotes}, 53, 0},
  };
  for (const Case& c : cases) {
    std::int16_t type = kRecordTypeCard;
    std::int32_t id = 0;
    switch (c.target) {
      case kVendorLink: type = kHistoryType, id = vendorLink_; break;
      case kEmployeeLink: type = kHistoryType, id = employeeLink_; break;
      case kHistory: type = kHistoryType, id = history_; break;
      default: id = cards_[c.target];
    }
    bool found = false;
    Patch patch = c.patch;
    if (patch.value == kCustomerCard) patch.value = cards_[1];
    if (patch.value == kHistoryRecord) patch.value = history_;
    if (patch.value == kVendorsAddress) patch.value = FieldOfRecord<std::int32_t>(kRecordTypeCard, cards_[2], 140, &found);
    if (patch.value == kAnAccount) patch.value = company_.checking;
    if (patch.value == kCustomersTerms) patch.value = FieldOfRecord<std::int32_t>(kRecordTypeCard, cards_[1], 164, &found);
    if (patch.value == kPersonalCard) patch.value = cards_[4];
    if (patch.value == kCustomersNotes) patch.value = FieldOfRecord<std::int32_t>(kRecordTypeCard, cards_[1], 160, &found);
    ExpectDamage(c.what, type, id, patch, c.code, c.repair);
  }
}

// A second history of the same card and year is merged by the repair.
TEST_F(CardFileChecks, ASecondHistoryOfTheSameYearAsksForTheRepair) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t twin = New(kHistoryType, 19);
  Put<std::int32_t>(kHistoryType, twin, 16, cards_[1]);
  Put<std::int16_t>(kHistoryType, twin, 20, GetCurrentFiscalYear());
  EndUpdate();
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(AllReported(), "");
  EXPECT_TRUE(IsRepairRequested(1));
}

// A journal entry with a tax code keeps its tax line as a record of the
// tax-line file whose kind names the journal: it verifies clean, and its
// own damage is found.
TEST_F(CardFileChecks, AJournalEntrysTaxLinesVerifyCleanAndTheirDamageIsFound) {
  std::uint8_t entry[kTaxLineEntrySize] = {};
  const std::int32_t useCount = 1;
  std::memcpy(entry + 68, &company_.componentCode, 4);
  std::memcpy(entry + 76, &useCount, 4);
  const TaxSummaryArray entries{entry, 1};
  ASSERT_TRUE(BeginUpdate());
  RebuildAmountHistory(kRecordTypeJournal, company_.firstLine, &entries, nullptr);
  EndUpdate();
  const std::int32_t taxLine = LastRecordId(kRecordTypeTaxSummary, 1);
  ASSERT_NE(taxLine, 0);
  bool found = false;
  ASSERT_EQ(FieldOfRecord<std::int16_t>(kRecordTypeTaxSummary, taxLine, 12, &found), kRecordTypeJournal);
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(AllReported(), "");
  const struct {
    const char* what;
    Patch patch;
    std::int32_t code;
  } cases[] = {
      {"no transaction", {56, 4, 0}, 22},
      {"a missing transaction", {56, 4, 9999}, 20},
      {"no tax code", {60, 4, 0}, 11},
      {"a missing tax code", {60, 4, 9999}, 77},
      {"a kind the file does not hold", {12, 2, 9}, 19},
  };
  for (const auto& c : cases) ExpectDamage(c.what, kRecordTypeTaxSummary, taxLine, c.patch, c.code, 0);
}

// A transaction's currency record naming the local currency as its foreign
// one is reported; a foreign currency is not.
TEST_F(CardFileChecks, TheLocalCurrencyAsATransactionsForeignOneIsReported) {
  LoadLocalCurrencyId();
  ASSERT_TRUE(SetMultiCurrencyEnabled(true));
  ASSERT_NE(GetLocalCurrencyId(), 0);
  for (const auto& [currency, reported] :
       {std::pair{GetLocalCurrencyId(), true}, std::pair{FindCurrencyByCode("EUR", true), false}}) {
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t id = New(kRecordTypeTransactionCurrency, 66);
    Put<std::int32_t>(kRecordTypeTransactionCurrency, id, 24, currency);
    Put<std::int32_t>(kRecordTypeTransactionCurrency, id, 28, company_.firstLine);
    Put<std::int16_t>(kRecordTypeTransactionCurrency, id, 32, kRecordTypeJournal);
    EndUpdate();
    ResetAnswers();
    EXPECT_EQ(VerifyCompanyFile(), 1);
    EXPECT_EQ(Reported(120), reported) << AllReported();
    ASSERT_TRUE(BeginUpdate());
    DeleteRecord(kRecordTypeTransactionCurrency, id);
    EndUpdate();
  }
}

// While multiple currencies are on an account's currency must exist and
// be foreign, and a foreign account needs a local-currency counterpart.
TEST_F(CardFileChecks, AnAccountsCurrencyAndCounterpartAreChecked) {
  LoadLocalCurrencyId();
  ASSERT_TRUE(SetMultiCurrencyEnabled(true));
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t exchange = setuptest::AddAccount(company_.currentAssets, 2, 0, false, 1120, "Euro Exchange");
  const std::int32_t foreign = setuptest::AddAccount(company_.currentAssets, 2, 0, false, 1130, "Euro Account");
  Put<std::int32_t>(kRecordTypeAccount, foreign, account::kCurrency, euro);
  Put<std::int32_t>(kRecordTypeAccount, foreign, account::kExchangeAccount, exchange);
  EndUpdate();
  ResetAnswers();
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(AllReported(), "") << "a foreign account with its counterpart";
  const struct {
    const char* what;
    std::int32_t account;
    Patch patch;
    std::int32_t code;
  } cases[] = {
      {"a missing currency", foreign, {account::kCurrency, 4, 9999}, 117},
      {"the local currency", foreign, {account::kCurrency, 4, GetLocalCurrencyId()}, 120},
      {"no counterpart", foreign, {account::kExchangeAccount, 4, 0}, 123},
      {"a missing counterpart", foreign, {account::kExchangeAccount, 4, 9999}, 124},
      {"a foreign counterpart", exchange, {account::kCurrency, 4, euro}, 125},
  };
  for (const auto& c : cases) ExpectDamage(c.what, kRecordTypeAccount, c.account, c.patch, c.code, 0);
}

}  // namespace
