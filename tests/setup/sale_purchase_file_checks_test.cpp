// The verification pass over recorded sales and purchases: a sound small
// company with one item invoice and one recurring item sale verifies
// clean; each document, line, template, template line or terms record
// damaged on purpose gives its problem (or asks for its repair).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "cards/card_creation.h"
#include "data/company_record.h"
#include "data/record_navigation.h"
#include "objects/fiscal_periods.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/sale_purchase_records.h"
#include "setup/small_company.h"
#include "setup/verify_fixture.h"

namespace {

using setuptest::VerifyTest;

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

namespace damage {
enum Target { kInvoice, kLine, kTerms, kTemplate, kTemplateLine };
constexpr std::int64_t missing = 9999;
// Values that stand for ids of the company.
constexpr std::int64_t kTheCustomer = -1, kHeaderJob = -2, kTheAccount = -3;
struct Case {
  const char* what;
  Target target;
  std::vector<Patch> patches;
  std::int32_t code;
  int repair;
};
}  // namespace damage

class SalePurchaseFileChecks : public VerifyTest {
 protected:
  void SetUp() override {
    VerifyTest::SetUp();
    company_ = setuptest::MakeSmallCompany();
    ASSERT_TRUE(BeginUpdate());
    terms_ = New(terms::kRecordType, terms::kKind);
    CreateCard(&customer_, 1, "Acme Hardware", "", false, false, false);
    Put<std::int32_t>(kRecordTypeCard, customer_, 164, terms_);
    Put<std::int32_t>(kRecordTypeCard, customer_, 168, company_.componentCode);
    location_ = FirstRecordId(41, 1);
    item_ = New(kRecordTypeItem, kKindItemRecord);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item_, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, company_.checking);
    std::memcpy(r + item::kNumber, "W-1", 4);
    ReleaseRecord(kRecordTypeItem, item_);
    Type6Record_FindOrCreate(kHistoryInventory, item_, GetCurrentFiscalYear());
    invoice_ = New(kRecordTypeDocument, kKindSale);
    r = UseRecordAtLeast(kRecordTypeDocument, invoice_, sale::kSize);
    const DayNumber date = DayNumberOf(2005, 3, 20);
    std::int32_t yearIndex = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(date, false, &yearIndex, &period);
    PutField<double>(r, sale::kSubtotal, 90);
    PutField<double>(r, sale::kTaxTotal, 10);
    PutField<double>(r, sale::kBalanceDue, 100);
    PutField<std::int32_t>(r, sale::kCard, customer_);
    PutField<std::int32_t>(r, sale::kTerms, terms_);
    PutField<std::int32_t>(r, sale::kDate, date);
    PutField<std::int16_t>(r, sale::kYearIndex, static_cast<std::int16_t>(yearIndex));
    PutField<std::int16_t>(r, sale::kPeriod, period);
    PutField<std::int16_t>(r, sale::kLayout, kLayoutItem);
    PutField<std::int16_t>(r, sale::kStatus, kStatusOpen);
    ReleaseRecord(kRecordTypeDocument, invoice_);
    line_ = New(kRecordTypeDocumentLine, kKindSaleLine);
    r = UseRecordAtLeast(kRecordTypeDocumentLine, line_, sale_line::kSize);
    PutField<std::int32_t>(r, sale_line::kDocument, invoice_);
    PutField<std::int32_t>(r, sale_line::kItem, item_);
    PutField<double>(r, sale_line::kAmount, 90);
    PutField<std::int32_t>(r, sale_line::kLocation, location_);
    ReleaseRecord(kRecordTypeDocumentLine, line_);
    template_ = New(kRecordTypeTemplate, kKindSaleTemplate);
    r = UseRecordAtLeast(kRecordTypeTemplate, template_, 168);
    PutField<std::int32_t>(r, 32, customer_);
    PutField<std::int32_t>(r, 52, terms_);
    PutField<std::int16_t>(r, 80, kLayoutItem);
    PutField<std::int16_t>(r, 82, 26);
    PutField<std::int16_t>(r, 86, kStageInvoice);
    ReleaseRecord(kRecordTypeTemplate, template_);
    templateLine_ = New(kRecordTypeTemplateLine, kKindSaleTemplateLine);
    r = UseRecordAtLeast(kRecordTypeTemplateLine, templateLine_, 116);
    PutField<std::int32_t>(r, 48, template_);
    PutField<std::int32_t>(r, 52, item_);
    PutField<double>(r, 32, 90);
    PutField<std::int32_t>(r, 112, location_);
    ReleaseRecord(kRecordTypeTemplateLine, templateLine_);
    EndUpdate();
  }
  void TearDown() override {
    ForgetLocalCurrency();
    VerifyTest::TearDown();
  }
  // Each case's record damaged, the file verified, the problem (or the
  // repair) looked for, and the record put back.
  void ExpectEachDamageFound(const std::vector<damage::Case>& cases) {
    using namespace damage;
    for (const Case& c : cases) {
      std::int16_t type = kRecordTypeDocument;
      std::int32_t id = invoice_;
      if (c.target == kLine) type = kRecordTypeDocumentLine, id = line_;
      if (c.target == kTerms) type = terms::kRecordType, id = terms_;
      if (c.target == kTemplate) type = kRecordTypeTemplate, id = template_;
      if (c.target == kTemplateLine) type = kRecordTypeTemplateLine, id = templateLine_;
      std::vector<std::uint8_t> before;
      for (Patch p : c.patches) {
        if (p.value == kTheCustomer) p.value = customer_;
        if (p.value == kHeaderJob) p.value = company_.headerJob;
        if (p.value == kTheAccount) p.value = company_.sales;
        auto original = ChangeRecordInPlace(type, id, ApplyPatch, &p);
        if (before.empty()) before = original;
      }
      ResetAnswers();
      EXPECT_EQ(VerifyCompanyFile(), 1) << c.what;
      if (c.code != 0) {
        EXPECT_TRUE(Reported(c.code)) << c.what << ": wanted " << c.code << ", got " << AllReported();
      } else {
        EXPECT_EQ(AllReported(), "") << c.what;
        EXPECT_TRUE(IsRepairRequested(c.repair)) << c.what << ": repair " << c.repair;
      }
      RestoreRecordInPlace(type, id, before);
    }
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

  setuptest::SmallCompany company_;
  static constexpr std::int16_t kRecordTypeTemplate = 21, kRecordTypeTemplateLine = 22;
  static constexpr std::int16_t kKindSaleTemplate = 30, kKindSaleTemplateLine = 32;
  std::int32_t terms_ = 0, customer_ = 0, location_ = 0, item_ = 0, invoice_ = 0, line_ = 0;
  std::int32_t template_ = 0, templateLine_ = 0;
};

TEST_F(SalePurchaseFileChecks, EachDamagedDocumentLineOrTermsGivesItsProblem) {
  ResetAnswers();
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(AllReported(), "") << "a sound invoice and template verify clean";
  EXPECT_FALSE(IsRepairRequested(-1));
  using namespace damage;
  ExpectEachDamageFound({
      {"transaction currency without a card currency", kInvoice, {{172, 4, missing}}, 115, 0},
      {"slots not adding up to the total", kInvoice, {{20, 4, 0}}, 64, 0},  // the subtotal's high half
      {"status of a credit on an open total", kInvoice, {{136, 2, kStatusCredit}}, 69, 0},
      {"no card", kInvoice, {{88, 4, 0}}, 18, 0},
      {"card missing", kInvoice, {{88, 4, missing}}, 6, 0},
      {"salesperson who is a customer", kInvoice, {{92, 4, kTheCustomer}}, 52, 0},
      {"salesperson on a purchase", kInvoice, {{12, 2, kKindPurchase}, {92, 4, kTheCustomer}}, 65, 0},
      {"texts missing", kInvoice, {{96, 4, missing}}, 49, 0},
      {"ship-via missing", kInvoice, {{100, 4, missing}}, 66, 0},
      {"no terms", kInvoice, {{108, 4, 0}}, 58, 0},
      {"freight tax code missing", kInvoice, {{112, 4, missing}}, 60, 0},
      {"layout out of range", kInvoice, {{128, 2, 5}}, 68, 0},
      {"period not the date's", kInvoice, {{134, 2, 13}}, 13, 0},
      {"referral source missing", kInvoice, {{176, 4, missing}}, 128, 0},
      {"category missing", kInvoice, {{188, 4, missing}}, 148, 0},
      {"linked document missing", kInvoice, {{196, 4, missing}}, 175, 0},
      {"sale invoice with a receipt code", kInvoice, {{194, 2, 2}}, 0, 27},
      {"line without document", kLine, {{56, 4, 0}}, 22, 0},
      {"line of a missing document", kLine, {{56, 4, missing}}, 20, 0},
      {"line without amount naming an item", kLine, {{94, 2, 2}}, 140, 0},
      {"line with item and account", kLine, {{72, 4, kTheAccount}}, 72, 0},
      {"account line on an item invoice", kLine, {{60, 4, 0}, {72, 4, kTheAccount}, {136, 4, 0}}, 74, 0},
      {"amount without item or account", kLine, {{60, 4, 0}, {136, 4, 0}}, 71, 0},
      {"item missing", kLine, {{60, 4, missing}, {136, 4, 0}}, 73, 0},
      {"account missing", kLine, {{60, 4, 0}, {72, 4, missing}, {136, 4, 0}}, 3, 0},
      {"inventoried item without location", kLine, {{136, 4, 0}}, 165, 0},
      {"location missing", kLine, {{136, 4, missing}}, 165, 0},
      {"job missing", kLine, {{64, 4, missing}}, 9, 0},
      {"header job", kLine, {{64, 4, kHeaderJob}}, 16, 0},
      {"description missing", kLine, {{68, 4, missing}}, 49, 0},
      {"tax code missing", kLine, {{76, 4, missing}}, 60, 0},
      {"location on a line without item", kLine, {{94, 2, 2}, {60, 4, 0}}, 0, 25},
      {"due type out of range", kTerms, {{32, 2, 6}}, 44, 0},
  });
}

TEST_F(SalePurchaseFileChecks, EachDamagedTemplateOrTemplateLineGivesItsProblem) {
  using namespace damage;
  ExpectEachDamageFound({
      {"template without card", kTemplate, {{32, 4, 0}}, 18, 0},
      {"template card missing", kTemplate, {{32, 4, missing}}, 6, 0},
      {"purchase template of a customer", kTemplate, {{12, 2, 31}, {82, 2, 27}}, 52, 0},
      {"template salesperson on a purchase", kTemplate, {{12, 2, 31}, {82, 2, 27}, {36, 4, kTheCustomer}}, 65, 0},
      {"template salesperson who is a customer", kTemplate, {{36, 4, kTheCustomer}}, 52, 0},
      {"template texts missing", kTemplate, {{40, 4, missing}}, 49, 0},
      {"template ship-via missing", kTemplate, {{44, 4, missing}}, 66, 0},
      {"template freight tax code missing", kTemplate, {{48, 4, missing}}, 60, 0},
      {"template without terms", kTemplate, {{52, 4, 0}}, 58, 0},
      {"template referral source missing", kTemplate, {{60, 4, missing}}, 128, 0},
      {"template layout out of range", kTemplate, {{80, 2, 5}}, 68, 0},
      {"template of another window", kTemplate, {{82, 2, 27}}, 12, 0},
      {"template frequency out of range", kTemplate, {{84, 2, 13}}, 75, 0},
      {"template category missing", kTemplate, {{120, 4, missing}}, 148, 0},
      {"template line without template", kTemplateLine, {{48, 4, 0}}, 22, 0},
      {"template line of a missing template", kTemplateLine, {{48, 4, missing}}, 20, 0},
      {"template header line naming an item", kTemplateLine, {{86, 2, 2}}, 140, 0},
      {"template line with item and account", kTemplateLine, {{64, 4, kTheAccount}}, 72, 0},
      {"template account line in the item layout", kTemplateLine, {{52, 4, 0}, {64, 4, kTheAccount}, {112, 4, 0}}, 74, 0},
      {"template amount without item or account", kTemplateLine, {{52, 4, 0}, {112, 4, 0}}, 71, 0},
      {"template line item missing", kTemplateLine, {{52, 4, missing}, {112, 4, 0}}, 73, 0},
      {"template line location missing", kTemplateLine, {{112, 4, missing}}, 165, 0},
      {"template line job missing", kTemplateLine, {{56, 4, missing}}, 9, 0},
      {"template line description missing", kTemplateLine, {{60, 4, missing}}, 49, 0},
      {"template line tax code missing", kTemplateLine, {{68, 4, missing}}, 60, 0},
      {"location on a template line without item", kTemplateLine, {{86, 2, 2}, {52, 4, 0}}, 0, 21},
  });
}

TEST_F(SalePurchaseFileChecks, TermsNoCardOrDocumentUsesAskForTheirRepair) {
  ASSERT_TRUE(BeginUpdate());
  New(terms::kRecordType, terms::kKind);
  EndUpdate();
  ResetAnswers();
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(AllReported(), "");
  EXPECT_TRUE(IsRepairRequested(17));
}

}  // namespace
