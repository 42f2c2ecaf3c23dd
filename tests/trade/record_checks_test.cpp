// The checks before recording a sale or purchase: the credit limit by card
// side, preference and stage, the over-limit window (its figures, its
// hidden password field and a picture of it) and the company password it
// asks for, the inventory projection (a re-recorded invoice, a purchase
// return below zero, a shortfall of a thousandth) and the gate itself (an
// empty document asks, a number over 8 characters is refused, a number
// drawn for the document is given back when a later check refuses, a bad
// reference is named to a window, a stored sale loaded with the
// not-taxable code is recorded over itself, a sale of items whose cost
// adjustment lies in a closed year is not recorded again).
#include "trade/record_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/number_format.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "objects/fiscal_periods.h"
#include "inventory/item_costs.h"
#include "inventory/item_locations.h"
#include "picture_folder.h"
#include "setup/passwords.h"
#include "trade/credit_limit.h"
#include "trade/inventory_projection.h"
#include "trade/item_documents_fixture.h"
#include "trade/payment_application.h"
#include "trade/payment_with_document.h"
#include "trade/sale_purchase_posting_plan.h"
#include "trade/sale_purchase_recording.h"
#include "win/controls.h"
#include "win/headless.h"
#include "windows/dialog_manager.h"

namespace {

std::vector<std::int16_t> alertsShown;
std::vector<std::string> alertTexts;
std::int16_t answer = 1;

std::int16_t Answer(std::int16_t alertId) {
  alertsShown.push_back(alertId);
  alertTexts.push_back(GetParamText(0).c_str());
  return answer;
}

class RecordChecks : public tradetest::ItemDocumentsTest {
 protected:
  void SetUp() override {
    tradetest::ItemDocumentsTest::SetUp();
    alertsShown.clear();
    alertTexts.clear();
    answer = 1;
    SetAlertResponder(Answer);
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    tradetest::ItemDocumentsTest::TearDown();
  }

  void SetCard(std::int32_t cardId, double balance, double limit) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, cardId, card::kSize);
    PutField<double>(c, card::kBalanceBase + 8, balance);
    PutField<double>(c, card::kCreditLimit, limit);
    ReleaseRecord(kRecordTypeCard, cardId);
    EndUpdate();
  }

  // A sale of one item line at location 1; quantity in selling units.
  SalePurchaseDocument Sale(double quantity, double amount, int item = 0) {
    SalePurchaseDocument d = NewDocument(false, kStageInvoice);
    SalePurchaseLine line;
    line.ItemId = items_[item];
    line.LocationId = 1;
    line.Quantity = quantity;
    line.Amount = amount;
    d.lines.push_back(line);
    d.header.Subtotal = d.header.BalanceDue = amount;
    return d;
  }

  // Brings an item in at a location (the first at 1 unless told), on the
  // date given or the fixture's: quantity in buying units (3 items for the first).
  void Buy(double units, double amount, std::int32_t location = 1, int item = 0, std::int32_t date = 0) {
    SalePurchaseDocument d = NewDocument(true, kStageInvoice);
    if (date != 0) d.header.Date = date;
    SalePurchaseLine line;
    line.ItemId = items_[item];
    line.LocationId = location;
    line.Quantity = -units;
    line.Amount = -amount;
    d.lines.push_back(line);
    std::int32_t id = 0;
    ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
  }

  static bool Project(const SalePurchaseDocument& d, const RecordCheckOptions& o) {
    ProgramFailureFlag = 0;
    return SalePurchase_ProjectInventory(d, o);
  }

  // Whether a text shown began as item N of list 20007 does (up to its first parameter).
  static bool ShownText(std::int16_t item) {
    const std::string text = GetIndString(20007, item).c_str();
    const std::string start = text.substr(0, text.find('^'));
    for (const std::string& shown : alertTexts) {
      if (!start.empty() && shown.compare(0, start.size(), start) == 0) return true;
    }
    return false;
  }
};

struct LimitCase {
  const char* what;
  bool vendor;
  double balance, limit, amount;
  std::int32_t stage;
  bool warnCustomers;
  bool unattended;
  std::int32_t recordMode;
  std::int16_t alert;  // 0 for none
};

class CreditLimits : public RecordChecks, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(CreditLimits, WarnWhenTheBalanceWithTheDocumentPassesTheLimit) {
  const LimitCase& c = GetParam();
  const std::int32_t cardId = c.vendor ? vendor_ : customer_;
  SetCard(cardId, c.balance, c.limit);
  SetFlag(1002, c.warnCustomers ? 1 : 0);
  for (std::int16_t button : {1, 2}) {
    alertsShown.clear();
    answer = button;
    ProgramFailureFlag = 0;
    SalePurchase_CheckCreditLimit("00000007", "12/15/2026", cardId, c.amount, c.stage, c.unattended, c.recordMode);
    if (c.alert == 0) {
      EXPECT_TRUE(alertsShown.empty()) << c.what;
      EXPECT_EQ(ProgramFailureFlag, 0) << c.what;
    } else {
      ASSERT_EQ(alertsShown.size(), 1u) << c.what;
      EXPECT_EQ(alertsShown[0], c.alert) << c.what;
      EXPECT_EQ(ProgramFailureFlag != 0, button == 2) << c.what << ": Cancel stops, the first button goes on";
    }
  }
  ProgramFailureFlag = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreditLimits,
    ::testing::Values(
        LimitCase{"a limit of 0 is never checked", false, 5000, 0, 900, kStageInvoice, true, true, 1, 0},
        LimitCase{"within the limit", false, 200, 1000, 800, kStageInvoice, true, true, 1, 0},
        LimitCase{"a customer's invoice over the limit", false, 200, 1000, 800.01, kStageInvoice, true, true, 1, 151},
        LimitCase{"customers are not warned with the preference off", false, 200, 1000, 900, kStageInvoice, false,
                  true, 1, 0},
        LimitCase{"an order for a customer already over", false, 1200, 1000, 10, kStageOrder, true, true, 1, 148},
        LimitCase{"an order that goes over", false, 900, 1000, 200, kStageOrder, true, true, 1, 151},
        LimitCase{"a new sale in a window for a customer already over", false, 1200, 1000, 10, kStageInvoice, true,
                  false, 0, 0},
        LimitCase{"a changed sale in a window for a customer already over", false, 1200, 1000, 10, kStageInvoice,
                  true, false, 1, 151},
        LimitCase{"a vendor's bill over the limit, whatever the preference", true, -200, 1000, -900, kStageInvoice,
                  false, true, 1, 132},
        LimitCase{"a vendor's order over the limit", true, -200, 1000, -900, kStageOrder, false, false, 1, 132},
        LimitCase{"a vendor's receipt of items is not checked", true, -200, 1000, -900, kStageReceiveItems, false,
                  true, 1, 0}));

TEST_F(RecordChecks, TheOverLimitPasswordIsCheckedAgainstItsSaltedHash) {
  EXPECT_TRUE(OverLimit_PasswordAccepted("")) << "no company password: an empty entry";
  EXPECT_FALSE(OverLimit_PasswordAccepted("anything"));
  const std::string stored = HashUserPassword("Ledger7");
  ASSERT_TRUE(BeginUpdate());
  CompareCompanyText(26, 0, stored.c_str());
  EndUpdate();
  struct {
    const char* typed;
    bool accepted;
  } cases[] = {{"Ledger7", true}, {"ledger7", true}, {"Ledger8", false}, {"", false}, {stored.c_str(), false}};
  for (const auto& c : cases) EXPECT_EQ(OverLimit_PasswordAccepted(c.typed), c.accepted) << c.typed;
}

TEST_F(RecordChecks, TheOverLimitWindowShowsTheSaleAgainstTheCreditAndHidesThePassword) {
  SetCard(customer_, 900, 1000);
  SetFlag(1002, 1);
  SalePurchase_CheckCreditLimit("00000042", "12/15/2026", customer_, 250, kStageInvoice, true, 1);
  ProgramFailureFlag = 0;
  win::HWND dialog = OverLimitWindow_Open(1);
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(GetDialogItemText(dialog, 12).c_str(), "00000042");
  EXPECT_STREQ(GetDialogItemText(dialog, 18).c_str(), FormatValueForWindow(-150, 0).c_str()) << "1000 - (900 + 250)";
  win::HWND password = win::GetDlgItem(dialog, 22);
  ASSERT_NE(password, nullptr);
  EXPECT_NE(win::GetWindowLong(password, win::GWL_STYLE) & win::ES_PASSWORD, 0);
  win::SetWindowText(password, "Ledger7");
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
  EXPECT_TRUE(win::headless::SaveWindowPNG(dialog, PictureFile("over_limit_window.png").c_str()));
  CloseModelessDialog(dialog);
}

TEST_F(RecordChecks, ReRecordingAnUnchangedInvoiceFindsNoShortfall) {
  Buy(2, 60);  // 6 items
  SalePurchaseDocument sale = Sale(6, 90);
  std::int32_t id = 0;
  ASSERT_EQ(SalePurchase_Record(&sale, TransactionCurrency{}, &id), kRecorded);
  SalePurchaseDocument stored;
  ASSERT_TRUE(SalePurchase_LoadDocument(id, &stored, nullptr));
  RecordCheckOptions o;
  o.storedId = id;
  o.unattended = true;
  EXPECT_TRUE(Project(stored, o)) << "the stored version is taken back first";
  o.storedId = 0;
  EXPECT_FALSE(Project(stored, o)) << "as a new sale it would take the item below zero";
  EXPECT_TRUE(ShownText(26));
  ProgramFailureFlag = 0;
}

TEST_F(RecordChecks, AShortfallOfAThousandthIsSeen) {
  Buy(1, 30);  // 3 items at location 1
  RecordCheckOptions o;
  EXPECT_TRUE(Project(Sale(3, 40), o));
  EXPECT_TRUE(StockShortfalls().empty());
  EXPECT_FALSE(Project(Sale(3.001, 40), o)) << "a window caller is stopped for the item-status window";
  ASSERT_EQ(StockShortfalls().size(), 1u);
  EXPECT_DOUBLE_EQ(StockShortfalls()[0].quantity, 0.001);
  EXPECT_EQ(StockShortfalls()[0].location, 1);
  ProgramFailureFlag = 0;
}

struct ReturnCase {
  const char* what;
  bool secondLocation;
  std::int16_t message;
};

class PurchaseReturns : public RecordChecks, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(PurchaseReturns, AReturnBelowZeroIsRefused) {
  const ReturnCase& c = GetParam();
  Buy(1, 30);  // 3 items at location 1
  if (c.secondLocation) Buy(1, 30, 5);
  SalePurchaseDocument back = NewDocument(true, kStageInvoice);
  SalePurchaseLine line;
  line.ItemId = items_[0];
  line.LocationId = 1;
  line.Quantity = c.secondLocation ? 1.5 : 2;  // returning 4.5 or 6 items
  line.Amount = 40;
  back.lines.push_back(line);
  RecordCheckOptions o;
  o.unattended = true;
  o.severalLocations = c.secondLocation;
  EXPECT_FALSE(Project(back, o)) << c.what;
  EXPECT_TRUE(ShownText(c.message)) << c.what;
  ProgramFailureFlag = 0;
}

INSTANTIATE_TEST_SUITE_P(Cases, PurchaseReturns,
                         ::testing::Values(ReturnCase{"one location", false, 26},
                                           ReturnCase{"several locations: the location goes below zero", true, 74}));

TEST_F(RecordChecks, AnEmptyDocumentAsksAndCancelStops) {
  SalePurchaseDocument d = NewDocument(false, kStageInvoice);
  d.lines.push_back(SalePurchaseLine{});
  RecordCheckOptions o;
  o.unattended = true;
  answer = 2;
  EXPECT_FALSE(SalePurchase_CheckBeforeRecord(&d, o));
  ASSERT_FALSE(alertsShown.empty());
  EXPECT_EQ(alertsShown[0], 132);
  EXPECT_TRUE(ShownText(16)) << ::testing::PrintToString(alertTexts);
  ProgramFailureFlag = 0;
}

TEST_F(RecordChecks, ANumberOverEightCharactersIsRefusedSoTheCheckedNumberIsTheStoredOne) {
  Buy(1, 30);
  struct {
    const char* number;
    bool accepted;
  } cases[] = {{"12345678", true}, {"123456789", false}};
  for (const auto& c : cases) {
    SalePurchaseDocument d = Sale(1, 10);
    std::strcpy(d.header.DocumentNumber, c.number);
    RecordCheckOptions o;
    o.unattended = true;
    EXPECT_EQ(SalePurchase_CheckBeforeRecord(&d, o), c.accepted) << c.number << ::testing::PrintToString(alertTexts);
    EXPECT_STREQ(d.header.DocumentNumber, c.number);
    ProgramFailureFlag = 0;
  }
}

TEST_F(RecordChecks, ADrawnNumberIsGivenBackWhenALaterCheckRefuses) {
  Buy(1, 30);
  SetCard(customer_, 900, 1000);
  SetFlag(1002, 1);
  const std::string next = SalePurchaseNumber_Next(0);
  for (std::int16_t button : {2, 1}) {
    SalePurchaseDocument d = Sale(1, 200);
    SalePurchase_CopyText(d.header.DocumentNumber, kDocumentNumberSize, SalePurchase_AutomaticNumberText(),
                          kDocumentNumberSize - 1);
    RecordCheckOptions o;
    o.unattended = true;
    answer = button;
    const bool accepted = SalePurchase_CheckBeforeRecord(&d, o);
    EXPECT_EQ(accepted, button == 1) << ::testing::PrintToString(alertTexts);
    if (accepted) {
      EXPECT_EQ(std::string(d.header.DocumentNumber), next) << "the next number is taken";
      EXPECT_NE(SalePurchaseNumber_Next(0), next);
    } else {
      EXPECT_EQ(SalePurchase_AutomaticNumberText(), d.header.DocumentNumber) << "the automatic text comes back";
      EXPECT_EQ(SalePurchaseNumber_Next(0), next) << "and the number is free again";
    }
    ProgramFailureFlag = 0;
  }
}

struct CheckAndRecordCase {
  const char* what;
  bool empty;          // a document without lines with amounts
  bool badSummary;     // a tax summary entry without a code: writing it fails
  std::int32_t result;
};

class CheckAndRecord : public RecordChecks, public ::testing::WithParamInterface<CheckAndRecordCase> {};

TEST_P(CheckAndRecord, RecordsOnceCheckedAndGivesTheDrawnNumberBackOtherwise) {
  const CheckAndRecordCase& c = GetParam();
  Buy(1, 30);
  const std::int32_t documents = GetRecordCount(kRecordTypeDocument);
  const std::string next = SalePurchaseNumber_Next(0);
  SalePurchaseDocument d = Sale(1, 10);
  if (c.empty) d.lines[0] = SalePurchaseLine{};
  if (c.badSummary) {
    d.header.TaxSummary.assign(kTaxLineEntrySize, 0);
    PutField<std::int32_t>(d.header.TaxSummary.data(), tax_entry::kUseCount, 1);
    // The type a missing code reads as, so that the checks let it pass.
    PutField<std::int16_t>(d.header.TaxSummary.data(), tax_entry::kCodeType, GetTaxCodeType(0));
  }
  SalePurchase_CopyText(d.header.DocumentNumber, kDocumentNumberSize, SalePurchase_AutomaticNumberText(),
                        kDocumentNumberSize - 1);
  RecordCheckOptions o;
  o.unattended = true;
  answer = 2;  // the empty document's question is answered Cancel
  std::int32_t id = 0;
  EXPECT_EQ(SalePurchase_CheckAndRecord(&d, TransactionCurrency{}, o, &id), c.result) << c.what;
  if (c.result == kRecorded) {
    EXPECT_EQ(GetRecordCount(kRecordTypeDocument), documents + 1) << c.what;
    EXPECT_EQ(Document_GetNumber(id), next) << c.what;
    EXPECT_NE(SalePurchaseNumber_Next(0), next) << c.what;
  } else {
    EXPECT_EQ(GetRecordCount(kRecordTypeDocument), documents) << c.what;
    EXPECT_EQ(SalePurchase_AutomaticNumberText(), d.header.DocumentNumber) << c.what;
    EXPECT_EQ(SalePurchaseNumber_Next(0), next) << c.what << ": the number is free again";
  }
  ProgramFailureFlag = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckAndRecord,
    ::testing::Values(CheckAndRecordCase{"checked and recorded", false, false, kRecorded},
                      CheckAndRecordCase{"refused by the checks", true, false, kRecordNotChecked},
                      CheckAndRecordCase{"failing after the checks", false, true, kRecordFailed}));

struct ReportCase {
  const char* what;
  bool customerAsSalesperson;
  bool staleTaxCode;    // the summary holds the code with a type it no longer has
  bool secondNotSold;   // the second line's item is no longer sold
  RecordCheckFault fault;
  std::int32_t line;
};

class CheckReports : public RecordChecks, public ::testing::WithParamInterface<ReportCase> {};

// A window caller learns what is at fault, so that it can say so; an
// unattended one is refused all the same.
TEST_P(CheckReports, ABadReferenceNamesWhatIsAtFault) {
  const ReportCase& c = GetParam();
  Buy(2, 30);
  SalePurchaseDocument d = Sale(1, 10);
  if (c.customerAsSalesperson) d.header.SalespersonId = customer_;
  SalePurchaseLine second = d.lines[0];
  second.ItemId = items_[1];
  d.lines.push_back(second);
  if (c.staleTaxCode) {
    ASSERT_TRUE(TaxSummary_AddCode(&d.header.TaxSummary, &d.header.TaxCodeLinks, gst_));
    PutField<std::int16_t>(d.header.TaxSummary.data(), tax_entry::kCodeType, 3);
  }
  if (c.secondNotSold) {
    ASSERT_TRUE(BeginUpdate());
    PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeItem, items_[1], item::kSize), item::kSold, 0);
    ReleaseRecord(kRecordTypeItem, items_[1]);
    EndUpdate();
  }
  for (const bool unattended : {false, true}) {
    SalePurchaseDocument copy = SalePurchase_CopyDocument(d, true);
    RecordCheckOptions o;
    o.unattended = unattended;
    EXPECT_FALSE(SalePurchase_CheckBeforeRecord(&copy, o)) << c.what;
    const RecordCheckReport& report = SalePurchase_LastCheckReport();
    EXPECT_EQ(report.fault, unattended ? kFaultNone : c.fault) << c.what;
    if (!unattended) {
      EXPECT_EQ(report.line, c.line) << c.what;
    }
    ProgramFailureFlag = 0;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckReports,
    ::testing::Values(ReportCase{"a salesperson who is a customer", true, false, false, kFaultSalesperson, -1},
                      ReportCase{"a tax code that changed its type", false, true, false, kFaultTaxSummary, -1},
                      ReportCase{"an item no longer sold", false, false, true, kFaultItem, 1}));

// A stored sale without taxed lines loads with the not-taxable code (id 1),
// which every company file holds; changed, it is checked and recorded over
// itself. A file without that code refuses it and names the tax code to
// the window, which says so: the refusal is never a silent one.
TEST_F(RecordChecks, AStoredSaleLoadsWithTheNotTaxableCodeAndIsRecordedOverItself) {
  Buy(4, 60);
  for (const bool codeKept : {true, false}) {
    SalePurchaseDocument d = Sale(1, 10);
    d.header.Date = static_cast<std::int32_t>(GetFiscalYearStartDate(1));
    std::int32_t id = 0;
    ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    if (!codeKept) {
      ASSERT_TRUE(BeginUpdate());
      DeleteRecord(kRecordTypeTaxCode, kTaxCodeNotTaxable);
      EndUpdate();
    }
    SalePurchaseDocument stored;
    ASSERT_TRUE(SalePurchase_LoadDocument(id, &stored, nullptr));
    EXPECT_EQ(stored.header.TaxCodeId, kTaxCodeNotTaxable);
    stored.lines[0].Quantity = 2;
    stored.lines[0].Amount = 20;
    stored.header.Subtotal = stored.header.BalanceDue = 20;
    RecordCheckOptions o;
    o.storedId = id;
    o.recordMode = 2;
    std::int32_t recorded = 0;
    EXPECT_EQ(SalePurchase_CheckAndRecord(&stored, TransactionCurrency{}, o, &recorded),
              codeKept ? kRecorded : kRecordNotChecked);
    EXPECT_EQ(recorded, codeKept ? id : 0);
    EXPECT_EQ(SalePurchase_LastCheckReport().fault, codeKept ? kFaultNone : kFaultTaxCode);
    ProgramFailureFlag = 0;
  }
}

struct ClosedYearCase {
  const char* what;
  bool boughtFirst;
  std::int32_t boughtFromYearStart;
  bool refused;
};

// A recorded sale of items whose automatic cost adjustment lies before the
// current fiscal year cannot be recorded again; its own date does not
// matter. Each case sells its own item the day before the year, stock
// allowed below zero.
TEST_F(RecordChecks, ASaleWhoseCostAdjustmentLiesInAClosedYearIsNotRecordedAgain) {
  SetFlag(kPrefNegativeStock, 1);
  const std::int32_t yearStart = static_cast<std::int32_t>(GetFiscalYearStartDate(1));
  const ClosedYearCase cases[] = {{"sold from stock, no adjustment", true, -2, false},
                                  {"sold short, filled before the year", false, -1, true},
                                  {"sold short, filled on the year's first day", false, 0, false}};
  for (int item = 0; item < 3; ++item) {
    const ClosedYearCase& c = cases[item];
    if (c.boughtFirst) Buy(4, 60, 1, item, yearStart + c.boughtFromYearStart);
    SalePurchaseDocument d = Sale(1, 10, item);
    d.header.Date = yearStart - 1;
    std::int32_t id = 0;
    ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded) << c.what;
    if (!c.boughtFirst) Buy(4, 60, 1, item, yearStart + c.boughtFromYearStart);
    SalePurchaseDocument stored;
    ASSERT_TRUE(SalePurchase_LoadDocument(id, &stored, nullptr));
    RecordCheckOptions o;
    o.storedId = id;
    o.unattended = true;
    alertTexts.clear();
    EXPECT_EQ(SalePurchase_CheckBeforeRecord(&stored, o), !c.refused) << c.what;
    EXPECT_EQ(ShownText(87), c.refused) << c.what;
    ProgramFailureFlag = 0;
  }
}

// The missing-account alert and the audit trail name a linked account by
// the role the code takes it for: a purchase holding received items posts
// to the received-items role, a payment's discount and late charge to
// their own roles.
TEST_F(RecordChecks, TheLinkedRolesOfDiscountsChargesAndReceivedItemsAreNamedForWhatTheyHold) {
  SalePurchaseHeader receiving{};
  receiving.IsPurchase = 1;
  receiving.ReceiptCode = 2;
  const struct {
    std::int32_t role;
    const char* name;
  } cases[] = {{PostingPlan_Of(receiving).documentLinkedAccount, "Items received and not yet billed"},
               {kRoleDiscount[1], "Discounts taken"},
               {kRoleFinanceCharge[1], "Late charges paid"},
               {kRoleDiscount[0], "Discounts given"},
               {kRoleFinanceCharge[0], "Late charges collected"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(GetIndString(2011, c.role + 1).c_str(), c.name) << c.role;
    EXPECT_STREQ(GetIndString(2013, c.role + 1).c_str(), c.name) << c.role;
  }
}

}  // namespace
