// Changes to tax codes as the tax code window and list make them: typing an
// existing code opens it and never deletes the code shown, deletion under
// its checks, and type changes that drop components and turn rates round.
#include "objects/tax_code_edits.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_code_records.h"
#include "objects/tax_codes.h"

namespace {

std::vector<std::int16_t> shownAlerts;
std::int16_t alertAnswer = 1;
std::int16_t RecordAlert(std::int16_t alertId) {
  shownAlerts.push_back(alertId);
  return alertAnswer;
}

class TaxCodeEditsTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    shownAlerts.clear();
    SetAlertResponder(RecordAlert);
    ASSERT_TRUE(BeginUpdate());
    first_ = objectstest::MakeTaxCode("N-T", 4, 0);
    EndUpdate();
  }
  void TearDown() override {
    alertAnswer = 1;
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    objectstest::ObjectsTest::TearDown();
  }
  static std::int32_t Code(const char* text, std::int16_t type, double rate) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = objectstest::MakeTaxCode(text, type, rate);
    EndUpdate();
    return id;
  }
  std::int32_t first_ = 0;
};

// The shown code used to be deleted, past every check, when another code's
// text was typed over it.
TEST_F(TaxCodeEditsTest, TypingAnExistingCodeOpensItAndKeepsTheShownOne) {
  const std::int32_t gst = Code("GST", 9, 10);
  const std::int32_t pst = Code("PST", 9, 7);
  TaxCodeEditState state{gst, false};
  EXPECT_TRUE(TaxCodeEdit_PutCode(&state, "PST", 9));
  EXPECT_EQ(state.code, pst);
  EXPECT_NE(GetKey(kRecordTypeTaxCode, gst), 0);
  EXPECT_TRUE(shownAlerts.empty());

  EXPECT_FALSE(TaxCodeEdit_PutCode(&state, "GST", 9));
  EXPECT_EQ(state.code, pst);
  EXPECT_EQ(shownAlerts.size(), 1u);
  ProgramFailureFlag = 0;

  EXPECT_TRUE(TaxCodeEdit_PutCode(&state, "QST", 9));
  EXPECT_EQ(state.code, pst);
  EXPECT_EQ(GetTaxCodeName(pst), "QST");
  TaxCodeEditState fresh;
  EXPECT_TRUE(TaxCodeEdit_PutCode(&fresh, "NEW", 6));
  EXPECT_NE(fresh.code, 0);
  EXPECT_EQ(GetTaxCodeType(fresh.code), 6);
  EXPECT_FALSE(TaxCodeEdit_PutCode(&fresh, "", 6));
}

TEST_F(TaxCodeEditsTest, DeletionIsRefusedWhileTheCodeIsUsed) {
  const std::int32_t gst = Code("GST", 9, 10);
  const std::int32_t both = Code("GP", tax_code::kConsolidated, 0);
  ASSERT_TRUE(BeginUpdate());
  TaxCodeComponent_Create(both, gst);
  EndUpdate();
  EXPECT_FALSE(TaxCode_Delete(first_));
  EXPECT_FALSE(TaxCode_Delete(gst));
  EXPECT_EQ(shownAlerts.size(), 2u);
  ProgramFailureFlag = 0;
  EXPECT_TRUE(TaxCode_Delete(both));
  EXPECT_EQ(GetKey(kRecordTypeTaxCode, both), 0);
  EXPECT_TRUE(TaxCode_ComponentIds(both).empty());
  EXPECT_TRUE(TaxCode_Delete(gst));
}

// The company's sales and purchases default codes used to be deletable,
// leaving every new card and sale naming a code that no longer exists; they
// count as in use too.
TEST_F(TaxCodeEditsTest, TheDefaultCodesCannotBeDeleted) {
  const std::int32_t sales = Code("GST", 9, 10);
  const std::int32_t purchases = Code("PST", 3, 7);
  const std::int32_t other = Code("QST", 9, 5);
  constexpr int kDefaultTaxCodes = 244;
  constexpr std::int32_t kDefaultTaxCodeFields = 609;
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kDefaultTaxCodes, kDefaultTaxCodeFields, sales);
  SetCompanyLong(kDefaultTaxCodes + 4, kDefaultTaxCodeFields + 1, purchases);
  EndUpdate();
  ASSERT_EQ(GetSalesPurchasesDefaultId(0), sales);
  for (std::int32_t code : {sales, purchases}) {
    shownAlerts.clear();
    EXPECT_TRUE(TaxCode_IsInUse(code)) << code;
    EXPECT_FALSE(TaxCode_Delete(code)) << code;
    EXPECT_EQ(shownAlerts.size(), 1u) << code;
    EXPECT_NE(GetKey(kRecordTypeTaxCode, code), 0) << code;
    ProgramFailureFlag = 0;
  }
  // The sales default may not become a type that adds no sales tax.
  EXPECT_FALSE(TaxCode_ChangeType(sales, 4, 0));
  EXPECT_EQ(GetTaxCodeType(sales), 9);
  ProgramFailureFlag = 0;
  EXPECT_TRUE(TaxCode_ChangeType(purchases, 4, 0));
  EXPECT_FALSE(TaxCode_IsInUse(other));
  EXPECT_TRUE(TaxCode_Delete(other));
}

TEST_F(TaxCodeEditsTest, ChangingTheTypeDropsWhatTheNewTypeHasNoUseFor) {
  const std::int32_t gst = Code("GST", 3, 5);
  ASSERT_TRUE(BeginUpdate());
  SetTaxCodeAccount40(gst, 11);
  SetTaxCodeAccount44(gst, 12);
  EndUpdate();
  EXPECT_TRUE(TaxCode_ChangeType(gst, 8, 0));
  EXPECT_EQ(GetTaxCodeRate(gst), -5);
  EXPECT_EQ(GetTaxCodeAccount44(gst), 12);
  EXPECT_TRUE(TaxCode_ChangeType(gst, 6, 57123));
  EXPECT_EQ(GetTaxCodeRate(gst), 5);
  EXPECT_EQ(GetTaxCodeAccount44(gst), 0);
  EXPECT_EQ(GetTaxCodeThreshold(gst), 57123);
  const std::int32_t both = Code("GP", tax_code::kConsolidated, 0);
  ASSERT_TRUE(BeginUpdate());
  TaxCodeComponent_Create(both, gst);
  EndUpdate();
  EXPECT_FALSE(TaxCode_ChangeType(gst, tax_code::kConsolidated, 0));
  ProgramFailureFlag = 0;
  EXPECT_TRUE(TaxCode_ChangeType(both, 9, 0));
  EXPECT_TRUE(TaxCode_ComponentIds(both).empty());
}

// A consolidated code that the company keeps as a purchases code (its
// default, or the second code of the purchases side) may not take a
// threshold component; other codes may.
TEST_F(TaxCodeEditsTest, APurchasesCodeOfTheCompanyTakesNoThresholdComponent) {
  constexpr int kDefaultTaxCodes = 244;
  constexpr int kSecondTaxCodes = 508;
  struct Case {
    int offset;
    bool refused;
  };
  for (const Case c : {Case{kDefaultTaxCodes + 4, true}, Case{kSecondTaxCodes + 4, true},
                       Case{kSecondTaxCodes, false}}) {
    const std::int32_t both = Code(c.refused ? "GP" : "GQ", tax_code::kConsolidated, 0);
    Code(c.refused ? "LCT" : "LCU", tax_code::kThresholdType, 25);
    ASSERT_TRUE(BeginUpdate());
    // Field 610 only announces the change of the company record.
    for (const int offset : {kDefaultTaxCodes + 4, kSecondTaxCodes, kSecondTaxCodes + 4}) {
      SetCompanyLong(offset, 610, 0);
    }
    SetCompanyLong(c.offset, 610, both);
    EndUpdate();
    shownAlerts.clear();
    ProgramFailureFlag = 0;
    EXPECT_EQ(TaxCodeEdit_PutComponent(both, 0, c.refused ? "LCT" : "LCU"), !c.refused) << c.offset;
    EXPECT_EQ(TaxCode_ComponentIds(both).empty(), c.refused) << c.offset;
    EXPECT_EQ(shownAlerts.size(), c.refused ? 1u : 0u) << c.offset;
  }
  ProgramFailureFlag = 0;
}

// A code already among the components is asked about in the continue or
// cancel alert: Cancel keeps the components, Continue adds it again.
TEST_F(TaxCodeEditsTest, AComponentAlreadyPresentIsAskedAboutBeforeItIsAddedAgain) {
  const std::int32_t all = Code("ALL", 0, 0);
  const std::int32_t gst = Code("GST", 9, 10);
  ASSERT_TRUE(TaxCodeEdit_PutComponent(all, 0, "GST"));
  const struct {
    std::int16_t answer;
    std::vector<std::int32_t> components;
  } cases[] = {{2, {gst}}, {1, {gst, gst}}};
  for (const auto& c : cases) {
    shownAlerts.clear();
    alertAnswer = c.answer;
    ProgramFailureFlag = 0;
    EXPECT_EQ(TaxCodeEdit_PutComponent(all, 1, "GST"), c.answer == 1) << c.answer;
    EXPECT_EQ(shownAlerts, std::vector<std::int16_t>{132}) << "the continue or cancel alert";
    EXPECT_EQ(TaxCode_ComponentIds(all), c.components) << c.answer;
  }
}

}  // namespace
