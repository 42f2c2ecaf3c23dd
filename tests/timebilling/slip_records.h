// The time-billing tests' fixture (a company file and user, the messages
// shown recorded and answered with a chosen button) and the activities and
// slips written straight into its file, each in an update of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "cards/employee_payroll.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "setup/record_file_problems.h"
#include "setup/verify_fixture.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"

namespace timebillingtest {

// The first text of each alert shown, and the button that answers them.
inline std::vector<std::string>& Shown() {
  static std::vector<std::string> shown;
  return shown;
}
inline std::int16_t& Answer() {
  static std::int16_t answer = 1;
  return answer;
}

class TimeBillingTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    Shown().clear();
    Answer() = 1;
    ProgramFailureFlag = 0;
    SetAlertResponder([](std::int16_t) {
      Shown().emplace_back(GetParamText(0).c_str());
      return Answer();
    });
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    ObjectsTest::TearDown();
  }
};

struct ActivityValues {
  bool chargeable = true;
  bool hourly = true;
  double rate = 0;
  std::int16_t rateSource = activity::kRateOwn;
  const char* identifier = "WORK";
  std::int32_t incomeAccount = 0;
};

inline std::int32_t MakeActivity(const ActivityValues& v = {}) {
  EXPECT_TRUE(BeginUpdate());
  std::int32_t id = 0, account = v.incomeAccount, taxCode = 0;
  NewActivity values;
  values.identifier = v.identifier;
  values.chargeable = v.chargeable;
  values.hourly = v.hourly;
  values.rateSource = v.rateSource;
  std::uint8_t* a = CreateActivityRecord(&id, &account, &taxCode, values);
  EXPECT_NE(a, nullptr);
  if (a != nullptr) {
    if (v.chargeable) PutField<double>(a, activity::kRate, v.rate);
    ReleaseRecord(kRecordTypeItem, id);
  }
  EndUpdate();
  return id;
}

struct SlipValues {
  std::int32_t activity = 0;
  double units = 0, rate = 0;
  std::int32_t customer = 0, employee = 0;
  double adjustmentUnits = 0, adjustmentAmount = 0;
  std::int16_t status = activity_slip::kStatusToBill;
};

inline std::int32_t MakeSlip(const SlipValues& v) {
  EXPECT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(kRecordTypeActivitySlip, activity_slip::kKindSlip, &id);
  std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
  EXPECT_NE(s, nullptr);
  if (s != nullptr) {
    PutField<std::int32_t>(s, activity_slip::kActivity, v.activity);
    PutField<double>(s, activity_slip::kUnits, v.units);
    PutField<double>(s, activity_slip::kRate, v.rate);
    PutField<std::int32_t>(s, activity_slip::kCard, v.customer);
    PutField<std::int32_t>(s, activity_slip::kEmployee, v.employee);
    PutField<double>(s, activity_slip::kAdjustmentUnits, v.adjustmentUnits);
    PutField<double>(s, activity_slip::kAdjustmentAmount, v.adjustmentAmount);
    PutField<std::int16_t>(s, activity_slip::kStatus, v.status);
    ReleaseRecord(kRecordTypeActivitySlip, id);
  }
  EndUpdate();
  return id;
}

template <typename T>
void SetSlipValue(std::int32_t id, int offset, T value) {
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
  ASSERT_NE(s, nullptr);
  PutField<T>(s, offset, value);
  ReleaseRecord(kRecordTypeActivitySlip, id);
  EndUpdate();
}

// A billing record of the slip, as a time-billing sale leaves.
inline void BillSlip(std::int32_t slip) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t billing = 0;
  NewRecord(kRecordTypeSlipBilling, kSlipBillingKind, &billing);
  std::uint8_t* b = UseRecordAtLeast(kRecordTypeSlipBilling, billing, slip_billing::kSize);
  ASSERT_NE(b, nullptr);
  PutField<std::int32_t>(b, slip_billing::kSlip, slip);
  ReleaseRecord(kRecordTypeSlipBilling, billing);
  EndUpdate();
}

// A payroll category of the type code and flags linked to the employee.
inline std::int32_t MakeLinkedCategory(std::int32_t employee, const char* name, std::int16_t code, std::uint32_t flags) {
  EXPECT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(kRecordTypePayrollCategory, code, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize);
  PutField<std::int16_t>(r, payroll_category::kTypeCode, code);
  PutField<std::uint32_t>(r, payroll_category::kFlags, flags);
  PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
  ReleaseRecord(kRecordTypePayrollCategory, id);
  AddCategoryToEmployee(employee, id);
  EndUpdate();
  return id;
}

// What company creation gives every file: terms, tax codes and the
// linked accounts it keeps marked.
struct CreatedCompany : setuptest::VerifyTest {
  using VerifyTest::GiveCompanyWhatCreationGives;
};

// What the verification finds in the record files of the types: their
// checks' problems and the types whose index rows disagree with their
// records.
inline std::vector<std::string> FileProblems(std::initializer_list<std::int16_t> types) {
  std::vector<std::string> problems = setuptest::RecordFileProblems(types);
  for (const std::int16_t type : types) {
    if (VerifyRecordFile(type, false) != 1) problems.push_back("index rows of record type " + std::to_string(type));
  }
  return problems;
}

template <typename T>
T SlipValue(std::int32_t id, int offset) {
  const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
  if (s == nullptr) return T{};
  const T value = GetField<T>(s, offset);
  ReleaseRecord(kRecordTypeActivitySlip, id);
  return value;
}

}  // namespace timebillingtest
