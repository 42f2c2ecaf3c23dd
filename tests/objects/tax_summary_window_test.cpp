// A tax typed over on a consolidated code or on one of its components keeps
// the two in step: the consolidated code's change goes to its last component
// that bears tax, a component's to the consolidated code, each marked typed.
#include "objects/tax_summary_window.h"

#include <gtest/gtest.h>

#include "core/rounding.h"
#include "data/updates.h"
#include "objects/line_tax.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_code_records.h"

namespace {

class TypedTaxSpread : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    gst_ = objectstest::MakeTaxCode("GST", 9, 10.0);
    pst_ = objectstest::MakeTaxCode("PST", 3, 5.0);
    both_ = objectstest::MakeTaxCode("GP", 0);
    objectstest::AddTaxComponent(both_, pst_, 1);
    objectstest::AddTaxComponent(both_, gst_, 0);
    EndUpdate();
    TaxSummary_ChangeLineCode(&summary_, &links_, both_, 0, -1);
    LineTaxes_Compute(&summary_, links_, {TaxableLine{both_, 100, 100, 100, {}}}, false);
  }

  double Tax(std::int32_t code) const {
    const std::int32_t i = TaxSummary_FindCode(summary_, code);
    return i < 0 ? -1 : GetField<double>(summary_.data() + i * kTaxLineEntrySize, tax_entry::kTax);
  }
  bool Typed(std::int32_t code) const {
    const std::int32_t i = TaxSummary_FindCode(summary_, code);
    return i >= 0 && GetField<std::int32_t>(summary_.data() + i * kTaxLineEntrySize, tax_entry::kEdited) != 0;
  }
  // Types the code's tax as the window stores it, then spreads the change.
  void Type(std::int32_t code, double tax) {
    const std::int32_t i = TaxSummary_FindCode(summary_, code);
    ASSERT_GE(i, 0);
    std::uint8_t* e = summary_.data() + i * kTaxLineEntrySize;
    const double difference = RoundToDecimals(2, tax - GetField<double>(e, tax_entry::kTax));
    PutField<double>(e, tax_entry::kTax, tax);
    PutField<std::int32_t>(e, tax_entry::kEdited, 1);
    TaxSummary_SpreadTypedTax(&summary_, links_, code, difference);
  }

  std::int32_t gst_ = 0, pst_ = 0, both_ = 0;
  TaxSummary summary_;
  TaxCodeLinks links_;
};

TEST_F(TypedTaxSpread, AConsolidatedCodeAndItsComponentsMoveTogether) {
  ASSERT_DOUBLE_EQ(Tax(gst_), 10);
  ASSERT_DOUBLE_EQ(Tax(pst_), 5);
  ASSERT_DOUBLE_EQ(Tax(both_), 0) << "without tax in the amounts the components carry it";
  Type(gst_, 9.5);
  EXPECT_DOUBLE_EQ(Tax(both_), 0);
  Type(both_, 16);
  EXPECT_DOUBLE_EQ(Tax(pst_), 6.5) << "the last component takes what the components lack";
  EXPECT_DOUBLE_EQ(Tax(gst_), 9.5);
  EXPECT_TRUE(Typed(pst_));

  Type(gst_, 9);
  EXPECT_DOUBLE_EQ(Tax(both_), 15.5) << "a component's change reaches the consolidated code";
  EXPECT_DOUBLE_EQ(RoundToDecimals(2, Tax(gst_) + Tax(pst_)), Tax(both_));
}

}  // namespace
