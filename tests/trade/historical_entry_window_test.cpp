// The historical sale and purchase windows beyond entering one: the
// reversal of one that may no longer change and what
// another user's changes do to an open window.
#include <gtest/gtest.h>

#include <string>

#include "cards/credit_terms_window.h"
#include "core/string_lists.h"
#include "data/record_navigation.h"
#include "historical_windows_fixture.h"
#include "ledger/job_field.h"
#include "trade/sale_purchase_reversal.h"
#include "windows/wait_notice.h"

namespace {

using historicaltest::Alerts;
using HistoricalEntryWindowTest = historicaltest::HistoricalWindowsTest;

double CardBalance(std::int32_t card) {
  const double b = GetField<double>(UseRecordAtLeast(kRecordTypeCard, card, card::kSize), card::kBalanceBase + 8);
  ReleaseRecord(kRecordTypeCard, card);
  return RoundToDecimals(2, b);
}

// A stored historical document that may no longer change is taken back by
// its reversal: the erase command prepares a new document with the amount
// negated, the next number and a memo naming the old number; recorded, it
// brings the card's balance and the side's totals back to where they were.
TEST_F(HistoricalEntryWindowTest, TheEraseCommandReversesOneThatMayNoLongerChange) {
  struct Case {
    std::int32_t side;
    const char* memo;
  };
  SetPreferenceFlag(kPrefTransactionsChangeable, 0);
  for (const Case& c : {Case{0, "Reversal of sale 00000001"}, Case{1, "Reversal of purchase 00000001"}}) {
    SCOPED_TRACE(c.side);
    const std::int32_t card = c.side == 1 ? vendor_ : customers_[0];
    const std::int32_t stored = Record(c.side, card, 640.25);
    ASSERT_NE(CardBalance(card), 0);
    kind_ = kHistoricalSaleKind + c.side;
    PostRegistryCommand(kind_, stored);
    Settle();
    Focus();
    const HistoricalEntryState& s = HistoricalEntry_State(c.side);
    ASSERT_EQ(s.mode, kHistoricalFixed);
    sys::CString menuText;
    EXPECT_EQ(GetKindController(kind_)->SetEraseItemText(menuText), 1);
    ASSERT_EQ(GetKindController(kind_)->Revert(), 1);
    EXPECT_NE(WaitNotice_Window(), nullptr) << "the notice while the reversal is prepared";
    WaitNotice_Close();
    ASSERT_EQ(s.mode, kHistoricalReversal);
    EXPECT_EQ(s.recordId, 0);
    EXPECT_EQ(std::string(s.document.header.JournalMemoText.c_str()), c.memo);
    EXPECT_STREQ(s.document.header.DocumentNumber, "00000002");
    EXPECT_EQ(std::string(HistoricalEntry_FieldText(c.side, kHistoricalTotalField).c_str()),
              FormatCurrency(-640.25, 2, 1).c_str());
    ClickButton(50);
    EXPECT_LT(FindWindowSlot(kind_), 0) << "recorded";
    EXPECT_EQ(CardBalance(card), 0);
    EXPECT_EQ(Historical_Totals(c.side, 0).documents, 0);
    EXPECT_EQ(Historical_CardTotals(c.side, 0).documents, 0);
  }
}

// Another user's change reaches an open window at its next refresh: a
// stored document deleted or a card deleted closes it; a tax code deleted
// becomes the not-taxable one.
TEST_F(HistoricalEntryWindowTest, AnotherUsersChangeClosesTheWindowOrDropsTheTaxCode) {
  SetPreferenceFlag(kPrefTransactionsChangeable, 1);
  const std::int32_t stored = Record(0, customers_[0], 90);
  kind_ = kHistoricalSaleKind;
  PostRegistryCommand(kind_, stored);
  Settle();
  ASSERT_EQ(HistoricalEntry_State(0).mode, kHistoricalChangeable);
  ASSERT_TRUE(BeginUpdate());
  ASSERT_TRUE(SalePurchase_RecordDeletion(stored));
  EndUpdate();
  PostRefreshWindowsOfKind(kind_);
  Settle();
  EXPECT_LT(FindWindowSlot(kind_), 0) << "the stored sale is gone";

  ASSERT_TRUE(BeginUpdate());
  const std::int32_t gst = CreateTaxCode("GST", 2);
  EndUpdate();
  PostRegistryCommand(kind_, 0);
  Settle();
  Focus();
  SetHandedLookupRecord(customers_[1]);
  TypeAndTab(Card_GetName(customers_[1]).c_str());
  ASSERT_TRUE(HistoricalEntry_State(0).hasDocument);
  ASSERT_NE(GetKindController(kind_)->BeginEditField(kHistoricalTaxCodeField), 0);
  SetHandedLookupRecord(gst);
  TypeAndTab("GST");
  ASSERT_EQ(HistoricalEntry_State(0).document.header.TaxCodeId, gst);
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeTaxCode, gst);
  EndUpdate();
  PostRefreshWindowsOfKind(kind_);
  Settle();
  ASSERT_GE(FindWindowSlot(kind_), 0);
  EXPECT_EQ(HistoricalEntry_State(0).document.header.TaxCodeId, kTaxCodeNotTaxable);
  EXPECT_EQ(HistoricalEntry_State(0).document.lines[0].TaxCodeId, kTaxCodeNotTaxable);

  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeCard, customers_[1]);
  EndUpdate();
  PostRefreshWindowsOfKind(kind_);
  Settle();
  EXPECT_LT(FindWindowSlot(kind_), 0) << "the customer is gone";
}

// The job typed goes on the line; shown again, the sale brings its job,
// and a job made inactive by another user is told at the next refresh.
TEST_F(HistoricalEntryWindowTest, TheJobGoesOnTheLineAndAJobMadeInactiveIsTold) {
  const std::int32_t job = CreateJobFromNumber("J100");
  ASSERT_NE(job, 0);
  kind_ = kHistoricalSaleKind;
  PostRegistryCommand(kind_, 0);
  Settle();
  SetHandedLookupRecord(customers_[0]);
  TypeAndTab(Card_GetName(customers_[0]).c_str());
  ASSERT_NE(GetKindController(kind_)->BeginEditField(kHistoricalTotalField), 0);
  TypeAndTab("200");
  ASSERT_NE(GetKindController(kind_)->BeginEditField(kHistoricalJobField), 0);
  SetHandedLookupRecord(job);
  TypeAndTab("J100");
  ASSERT_EQ(HistoricalEntry_State(0).jobId, job);
  ClickButton(10);
  ASSERT_LT(FindWindowSlot(kind_), 0) << "recorded";
  const std::int32_t stored = FirstRecordId(kRecordTypeDocument, 1);
  SalePurchaseDocument d;
  ASSERT_TRUE(SalePurchase_LoadDocument(stored, &d, nullptr));
  ASSERT_EQ(d.lines.size(), 1u);
  EXPECT_EQ(d.lines[0].JobId, job);

  SetPreferenceFlag(kPrefTransactionsChangeable, 1);
  PostRegistryCommand(kind_, stored);
  Settle();
  ASSERT_EQ(HistoricalEntry_State(0).jobId, job);
  ASSERT_TRUE(BeginUpdate());
  PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeJob, job, job::kInactive + 2), job::kInactive, 1);
  ReleaseRecord(kRecordTypeJob, job);
  EndUpdate();
  Alerts().clear();
  PostRefreshWindowsOfKind(kind_);
  Settle();
  EXPECT_EQ(Alerts().size(), 1u) << "the job is told once";
  EXPECT_GE(FindWindowSlot(kind_), 0) << "and stays on the line";
}

// The terms window of a historical purchase closes, storing nothing, once
// its vendor is deleted meanwhile.
TEST_F(HistoricalEntryWindowTest, TheTermsWindowClosesWhenTheDocumentsCardIsDeleted) {
  kind_ = kHistoricalPurchaseKind;
  PostRegistryCommand(kind_, 0);
  Settle();
  SetHandedLookupRecord(vendor_);
  TypeAndTab(Card_GetName(vendor_).c_str());
  ClickButton(82);
  auto* w = dynamic_cast<CreditTermsWindow*>(GetKindController(kCreditTermsWindowKind));
  ASSERT_NE(w, nullptr);
  ASSERT_GE(FindWindowSlot(kCreditTermsWindowKind), 0);
  const std::int16_t before = HistoricalEntry_State(1).document.header.TermsDueType;
  w->ChooseRule(before == 2 ? 1 : 2);
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeCard, vendor_);
  EndUpdate();
  kind_ = kCreditTermsWindowKind;
  Focus();
  w->OnRefresh();
  Settle();
  EXPECT_LT(FindWindowSlot(kCreditTermsWindowKind), 0);
  EXPECT_EQ(HistoricalEntry_State(1).document.header.TermsDueType, before) << "nothing stored";
}

// Terms changes this document's terms in the credit terms window, which
// shows only the terms, under the card and the number; the document is
// recorded with them, and the card keeps its own.
TEST_F(HistoricalEntryWindowTest, TheTermsButtonChangesTheTermsThisDocumentIsRecordedWith) {
  for (const std::int32_t side : {0, 1}) {
    SCOPED_TRACE(side);
    const std::int32_t card = side == 1 ? vendor_ : customers_[0];
    kind_ = kHistoricalSaleKind + side;
    PostRegistryCommand(kind_, 0);
    Settle();
    SetHandedLookupRecord(card);
    TypeAndTab(Card_GetName(card).c_str());
    ASSERT_NE(GetKindController(kind_)->BeginEditField(kHistoricalTotalField), 0);
    TypeAndTab("300");
    ClickButton(82);
    const std::int32_t terms = FindWindowSlot(kCreditTermsWindowKind);
    ASSERT_GE(terms, 0) << "the terms window opened";
    char title[200] = {};
    win::GetWindowText(AppWindows[terms].hwnd, title, sizeof title);
    EXPECT_NE(std::string(title).find(Card_GetName(card).c_str()), std::string::npos) << title;
    EXPECT_TRUE(IsFieldHiddenById(kDefaultTermsLimitField, terms)) << "no credit limit for one document";
    auto* w = dynamic_cast<CreditTermsWindow*>(GetKindController(kCreditTermsWindowKind));
    ASSERT_NE(w, nullptr);
    w->ChooseRule(2);
    const std::int32_t owner = kind_;
    kind_ = kCreditTermsWindowKind;
    Focus();
    ASSERT_NE(w->BeginEditField(kDefaultTermsDays2Field), 0);
    TypeAndTab("45");
    ClickButton(kOkButtonId);
    EXPECT_LT(FindWindowSlot(kCreditTermsWindowKind), 0);
    kind_ = owner;
    const SalePurchaseHeader& h = HistoricalEntry_State(side).document.header;
    EXPECT_EQ(h.TermsDueType, 2);
    EXPECT_EQ(h.TermsBalanceDueDays, 45);
    EXPECT_NE(std::string(HistoricalEntry_FieldText(side, kHistoricalTermsField).c_str()).find("45"), std::string::npos);
    ClickButton(10);
    ASSERT_LT(FindWindowSlot(kind_), 0) << "recorded";
    std::int32_t stored = 0;
    for (std::int32_t id = FirstRecordId(kRecordTypeDocument, 1); id != 0; id = NextRecordId(kRecordTypeDocument, 1)) {
      stored = id;
    }
    SalePurchaseDocument d;
    ASSERT_TRUE(SalePurchase_LoadDocument(stored, &d, nullptr));
    EXPECT_EQ(d.header.CardId, card);
    EXPECT_EQ(d.header.TermsDueType, 2);
    EXPECT_EQ(d.header.TermsBalanceDueDays, 45);
  }
}

// A typed number holding a mark the program puts into numbers it makes,
// and a date after today, are told and kept.
TEST_F(HistoricalEntryWindowTest, ANumberWithAMadeMarkAndADateAfterTodayAreToldAndKept) {
  struct Case {
    const char* what;
    std::int32_t field;
    const char* typed;
    const char* told;  // part of the message; empty: nothing told
    DayNumber day;     // the date kept (date cases)
  };
  const Case cases[] = {
      {"a plain number", kHistoricalNumberField, "A-17", "", 0},
      {"a number with the mark", kHistoricalNumberField, "A*17", "invoice number contains text", 0},
      {"a date before today", kHistoricalDateField, "3/1/2025", "", DayNumberOf(2025, 3, 1)},
      {"a date after today", kHistoricalDateField, "4/1/2025", "later than today", DayNumberOf(2025, 4, 1)},
  };
  kind_ = kHistoricalSaleKind;
  PostRegistryCommand(kind_, 0);
  Settle();
  SetHandedLookupRecord(customers_[0]);
  TypeAndTab(Card_GetName(customers_[0]).c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(GetKindController(kind_)->BeginEditField(c.field), 0);
    Alerts().clear();
    ParamText("", "", "", "");
    TypeAndTab(c.typed);
    EXPECT_EQ(Alerts().empty(), *c.told == '\0');
    if (*c.told != '\0') EXPECT_NE(std::string(GetParamText(0).c_str()).find(c.told), std::string::npos);
    const SalePurchaseHeader& h = HistoricalEntry_State(0).document.header;
    if (c.day == 0) EXPECT_STREQ(h.DocumentNumber, c.typed) << "kept";
    if (c.day != 0) EXPECT_EQ(h.Date, static_cast<std::int32_t>(c.day)) << "kept";
  }
}

}  // namespace

namespace historicaltest {
namespace {

class HistoricalTaxSummaryTest : public HistoricalWindowsTest {};

// The tax summary arrow of a historical sale: the typed tax comes out of the
// total the sale keeps, and is recorded as typed.
TEST_F(HistoricalTaxSummaryTest, ATaxTypedInTheTaxSummaryComesOutOfTheTotalAndIsRecorded) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t gst = CreateTaxCode("GST", 2);
  SetTaxCodeRate(gst, 10);
  SetTaxCodeAccount40(gst, Make(1, 2300, false));
  PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeCard, customers_[0], card::kSize), card::kTaxCode, gst);
  ReleaseRecord(kRecordTypeCard, customers_[0]);
  EndUpdate();
  kind_ = kHistoricalSaleKind;
  PostRegistryCommand(kind_, 0);
  Settle();
  Focus();
  SetHandedLookupRecord(customers_[0]);
  TypeAndTab(Card_GetName(customers_[0]).c_str());
  ASSERT_TRUE(HistoricalEntry_State(0).hasDocument);
  ASSERT_NE(GetKindController(kind_)->BeginEditField(kHistoricalTotalField), 0);
  TypeAndTab("110");
  const SalePurchaseHeader& h = HistoricalEntry_State(0).document.header;
  ASSERT_DOUBLE_EQ(h.TaxTotal, 10);
  Focus();
  ASSERT_EQ(GetKindController(kind_)->OnFieldHit(FindFieldIndexById(kHistoricalTaxSummaryField, CurrentWindow)), 1);
  Settle();
  CurrentWindow = FindWindowSlot(kTaxSummaryKind);
  ASSERT_GE(CurrentWindow, 0) << "the tax window did not open";
  auto* tax = static_cast<TaxSummaryWindow*>(GetKindController(kTaxSummaryKind));
  const std::int32_t row = tax->RowCode(0) == gst ? 0 : 1;
  ASSERT_EQ(tax->RowCode(row), gst);
  ASSERT_NE(tax->BeginEditField(tax->TaxCellOf(row)), 0);
  win::SendMessage(CurrentSlot()->editHwnd, win::EM_SETSEL, 0, -1);
  win::headless::PressKey(win::VK_BACK);
  win::headless::TypeText("9");
  win::headless::PressKey(win::VK_TAB);
  Settle();
  EXPECT_DOUBLE_EQ(h.TaxTotal, 9);
  EXPECT_DOUBLE_EQ(h.Subtotal, 101) << "the total with tax stays 110";
  ClickControl(FindChildWindowById(TaxSummaryWindow::kOkButton, FindWindowSlot(kTaxSummaryKind)));
  Settle();
  ClickButton(10);
  ASSERT_LT(FindWindowSlot(kind_), 0) << "recorded";
  std::int32_t recorded = 0;
  for (std::int32_t id = FirstRecordId(kRecordTypeDocument, 1); id != 0; id = NextRecordId(kRecordTypeDocument, 1)) {
    recorded = id;
  }
  ASSERT_NE(recorded, 0);
  SalePurchaseDocument stored;
  ASSERT_TRUE(SalePurchase_LoadDocument(recorded, &stored, nullptr));
  EXPECT_DOUBLE_EQ(stored.header.TaxTotal, 9);
  EXPECT_DOUBLE_EQ(RoundToDecimals(2, stored.header.Subtotal + stored.header.TaxTotal), 110);
}

}  // namespace
}  // namespace historicaltest
