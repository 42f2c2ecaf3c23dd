// The check of the slip billing records (record file 33, kept only with
// time billing): each damaged billing gives its problem code, and a billing
// pending for a sale still being entered or naming an existing journal line
// verifies clean.
#include <gtest/gtest.h>

#include <algorithm>

#include "cards/card_creation.h"
#include "data/company_record.h"
#include "setup/record_file_checks.h"
#include "setup/small_company.h"
#include "setup/verify_fixture.h"

namespace {

constexpr std::int16_t kSlipType = 32;
constexpr std::int16_t kBillingType = 33;

class SlipBillingChecks : public setuptest::VerifyTest {
 protected:
  void SetUp() override {
    setuptest::VerifyTest::SetUp();
    company_ = setuptest::MakeSmallCompany();
    TimeBillingAvailable = true;
    ASSERT_TRUE(BeginUpdate());
    // The two slips as the slip file needs them: an employee's, one of an
    // activity and one of an hourly wage.
    std::int32_t employee = 0, activity = 0, wage = 0;
    CreateCard(&employee, 3, "Baker", "", true, false, false);
    NewRecord(kRecordTypeItem, 57, &activity);
    std::memcpy(UseRecordAtLeast(kRecordTypeItem, activity, 520) + 138, "SVC", 4);
    ReleaseRecord(kRecordTypeItem, activity);
    NewRecord(24, 38, &wage);
    PutField<std::uint32_t>(UseRecordAtLeast(24, wage, 140), 16, 1u << 1);
    ReleaseRecord(24, wage);
    NewRecord(kSlipType, 59, &slip_);
    std::uint8_t* s = UseRecordAtLeast(kSlipType, slip_, 140);
    PutField<std::int32_t>(s, 72, employee);
    PutField<std::int32_t>(s, 80, activity);
    ReleaseRecord(kSlipType, slip_);
    NewRecord(kSlipType, 220, &otherSlip_);
    s = UseRecordAtLeast(kSlipType, otherSlip_, 140);
    PutField<std::int32_t>(s, 72, employee);
    PutField<std::int32_t>(s, 128, wage);
    ReleaseRecord(kSlipType, otherSlip_);
    NewRecord(kBillingType, 60, &billing_);
    std::uint8_t* b = UseRecordAtLeast(kBillingType, billing_, 42);
    PutField<std::int32_t>(b, 32, slip_);
    PutField<std::int32_t>(b, 36, -1);  // pending for user 1
    PutField<std::int16_t>(b, 40, 22);
    ReleaseRecord(kBillingType, billing_);
    EndUpdate();
  }
  void TearDown() override {
    TimeBillingAvailable = false;
    setuptest::VerifyTest::TearDown();
  }
  static bool Reported(std::int32_t code) {
    const std::string text = setuptest::ProblemText(code);
    return std::find(setuptest::problems.begin(), setuptest::problems.end(), text) != setuptest::problems.end();
  }
  static std::string AllReported() {
    std::string all;
    for (const std::string& p : setuptest::problems) all += p + " | ";
    return all;
  }

  setuptest::SmallCompany company_;
  std::int32_t slip_ = 0, otherSlip_ = 0, billing_ = 0;
};

struct Field {
  int offset;
  int width;  // 2 or 4
  std::int32_t value;
};

void Put(std::vector<std::uint8_t>& body, void* data) {
  for (const Field* f = static_cast<const Field*>(data); f->width != 0; ++f) {
    if (body.size() < static_cast<std::size_t>(f->offset + f->width)) body.resize(f->offset + f->width);
    if (f->width == 2) {
      const auto v = static_cast<std::int16_t>(f->value);
      std::memcpy(body.data() + f->offset, &v, 2);
    } else {
      std::memcpy(body.data() + f->offset, &f->value, 4);
    }
  }
}

TEST_F(SlipBillingChecks, EachDamagedBillingGivesItsProblem) {
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(AllReported(), "") << "a pending billing";
  const std::int32_t missing = 9999;
  struct Case {
    const char* what;
    Field fields[3];
    std::int32_t code;  // 0: clean
  };
  const Case cases[] = {
      {"no slip", {{32, 4, 0}, {0, 0, 0}}, 102},
      {"a missing slip", {{32, 4, missing}, {0, 0, 0}}, 103},
      {"a slip of another kind", {{32, 4, otherSlip_}, {0, 0, 0}}, 112},
      {"no sale", {{36, 4, 0}, {0, 0, 0}}, 104},
      {"a sale of an unknown kind", {{36, 4, company_.firstLine}, {40, 2, 99}, {0, 0, 0}}, 105},
      {"a missing journal line", {{36, 4, missing}, {40, 2, 10}, {0, 0, 0}}, 62},
      {"a missing sale", {{36, 4, missing}, {40, 2, 22}, {0, 0, 0}}, 7},
      {"an existing journal line", {{36, 4, company_.firstLine}, {40, 2, 10}, {0, 0, 0}}, 0},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> before =
        ChangeRecordInPlace(kBillingType, billing_, Put, const_cast<Field*>(c.fields));
    ResetAnswers();
    EXPECT_EQ(VerifyCompanyFile(), 1) << c.what;
    if (c.code == 0) {
      EXPECT_EQ(AllReported(), "") << c.what;
    } else {
      EXPECT_TRUE(Reported(c.code)) << c.what << ": wanted " << c.code << ", got " << AllReported();
    }
    RestoreRecordInPlace(kBillingType, billing_, before);
  }
}

}  // namespace
