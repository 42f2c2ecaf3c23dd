// Changes to tax codes as the tax code window and list make them: typing an
// existing code opens it and never deletes the code shown, deletion under
// its checks, and type changes that drop components and turn rates round.
#include "objects/tax_code_edits.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_code_records.h"
#include "objects/tax_codes.h"

namespace {

std::vector<std::int16_t> shownAlerts;
std::int16_t RecordAlert(std::int16_t alertId) {
  shownAlerts.push_back(alertId);
  return 1;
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

}  // namespace
