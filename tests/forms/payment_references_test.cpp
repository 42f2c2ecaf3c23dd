// Payment references: the Luhn test of the biller code, the weighted check
// digit, the reference and scan line as tables of their rules' cases, and
// the form fields of a sale and of a customer's statement on records this
// test writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "forms/form_field_table.h"
#include "forms/form_run_state.h"
#include "forms/payment_reference_fields.h"
#include "forms/payment_references.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/computed_field_reading.h"
#include "reports/fields/report_run_values.h"
#include "form_fields_fixture.h"

namespace {

using fieldreading::Make;
using fieldreading::Text;

TEST(PaymentReferences, TheLuhnTestAndTheCheckDigitsFollowTheirWeights) {
  const struct {
    const char* digits;
    bool luhn;
  } luhn[] = {{"12345674", true}, {"12345678", false}, {"79927398713", true}, {"79927398710", false},
              {"1234567a", false}, {"0", true}};
  for (const auto& c : luhn) EXPECT_EQ(LuhnIsValid(c.digits), c.luhn) << c.digits;

  EXPECT_EQ(PaymentReference_CheckDigit("123456741234"), 5);
  EXPECT_EQ(PaymentReference_CheckDigit(""), 0);
  EXPECT_EQ(PaymentReference_CheckDigit("12a4"), -1);
  const struct {
    const char* reference;
    bool valid;
  } references[] = {{"1234567412345", true}, {"1234567412346", false}, {"12345674123a5", false}, {"0", true}};
  for (const auto& c : references) EXPECT_EQ(PaymentReference_IsValid(c.reference), c.valid) << c.reference;

  const struct {
    const char* code;
    bool usable;
  } codes[] = {{"12345674", true}, {"12345678", false}, {"1234567", false}, {"123456741", false}};
  for (const auto& c : codes) EXPECT_EQ(IsUsableBillerCode(c.code), c.usable) << c.code;
}

TEST(PaymentReferences, TheReferenceAndTheScanLineJoinCodeNumberAndAmount) {
  // Each reference is the joined text and a check digit that verifies it.
  const struct {
    const char* code;
    const char* number;
    const char* joined;
  } references[] = {
      {"12345674", "1234", "123456741234"},
      {"12345674", "00012345", "1234567412345"},
      {"12345674", "1234567890", "1234567412345678"},
      {"12345674", "", "12345674"},
      {"1234", "1", "000012341"},
      {"123456741", "1", "123456741"},
  };
  for (const auto& c : references) {
    const std::string made = PaymentReference_Make(c.code, c.number);
    EXPECT_EQ(made.substr(0, made.size() - 1), c.joined) << c.number;
    EXPECT_TRUE(PaymentReference_IsValid(made)) << made;
  }
  EXPECT_EQ(PaymentReference_Make("12345674", "1234"), "1234567412345");
  EXPECT_EQ(PaymentReference_Make("12345674", "00012345"), "12345674123457");
  EXPECT_EQ(PaymentScanLine_Make("12345674", "1234", 123.45), "7490" "0000" "1234567412345" "0012345");
  EXPECT_EQ(PaymentScanLine_Make("12345674", "1234", 10000).substr(21), "1000000");
  EXPECT_EQ(PaymentScanLine_Make("12345674", "1234", 10).size(), 28u);
}

class PaymentReferenceFields : public formstest::FormFieldsTest {
 protected:
  static void SetBillerCode(const char* code) {
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t company = GetCompanyInfoRecord();
    std::uint8_t* r = UseRecord(kRecordTypeSystem, company);
    std::int32_t text = 0;
    std::memcpy(&text, r + 60, 4);
    text = SetType2Text(20, kRecordTypeSystem, company, text, code);
    std::memcpy(r + 60, &text, 4);
    MarkRecordChanged(kRecordTypeSystem * 525, company);
    ReleaseRecord(kRecordTypeSystem, company);
    EndUpdate();
  }
  static std::int32_t Sale(std::int32_t card, std::int16_t status, DayNumber date, const char* number, double total) {
    return Make(kRecordTypeDocument, 20, 400, [=](std::uint8_t* r) {
      std::memcpy(r + document::kAmountDue, &total, 8);
      std::memcpy(r + document::kCard, &card, 4);
      std::memcpy(r + document::kDate, &date, 4);
      std::memcpy(r + document::kStatus, &status, 2);
      std::strncpy(reinterpret_cast<char*>(r + 140), number, 8);
    });
  }
};

TEST_F(PaymentReferenceFields, ASalesReferenceNeedsAUsableBillerCodeNumberAndTotal) {
  const std::string none = "Not available";
  struct Case {
    const char* code;
    const char* number;
    double total;
    std::string reference;
    std::string scanLine;
  } cases[] = {
      {"12345674", "1234", 123.45, "1234 5674 1234 5", "749000001234567412345" "0012345"},
      {"12345674", "", 50, "1234 5674 8 ", "7490" "00000000" "123456748" "0005000"},
      {"12345674", "1234", 9.99, "1234 5674 1234 5", ""},
      {"12345674", "1234", 10, "1234 5674 1234 5", "749000001234567412345" "0001000"},
      {"12345674", "1234", 10000, "1234 5674 1234 5", "749000001234567412345" "1000000"},
      {"12345674", "1234", 10000.01, "1234 5674 1234 5", ""},
      {"12345674", "1234", 0, none, ""},
      {"12345674", "12A4", 50, none, ""},
      {"12345678", "1234", 50, none, ""},
      {"1234567", "1234", 50, none, ""},
      {"123456741", "1234", 50, none, ""},
  };
  for (const Case& c : cases) {
    SetBillerCode(c.code);
    const std::int32_t sale = Sale(1, 2, DayNumberOf(2025, 3, 1), c.number, c.total);
    EXPECT_EQ(Text(25681, sale), c.reference) << c.code << " " << c.number << " " << c.total;
    EXPECT_EQ(Text(25682, sale), c.scanLine) << c.code << " " << c.number << " " << c.total;
  }
  EXPECT_EQ(Text(25681, 0), "") << "no sale";
}

TEST_F(PaymentReferenceFields, AStatementQuotesTheCustomersEarliestOpenSaleAndTheAmountDue) {
  SetBillerCode("12345674");
  constexpr std::int32_t kCustomer = 7;
  Sale(kCustomer, 2, DayNumberOf(2025, 3, 10), "00000300", 30);
  Sale(kCustomer, 3, DayNumberOf(2025, 2, 20), "00000200", 20);
  Sale(kCustomer, 4, DayNumberOf(2025, 1, 5), "00000100", 10);
  Sale(kCustomer, 1, DayNumberOf(2024, 1, 5), "00000050", 10);
  Sale(kCustomer + 1, 2, DayNumberOf(2024, 1, 5), "00000040", 10);
  EXPECT_EQ(Text(26905, kCustomer), "00000200") << "statuses 2 and 3";
  EXPECT_EQ(Text(26922, kCustomer), "00000100") << "statuses 2 to 4, no range";
  CurrentFormRun().rangeStart = DayNumberOf(2025, 2, 1);
  CurrentFormRun().rangeEnd = DayNumberOf(2025, 3, 31);
  EXPECT_EQ(Text(26922, kCustomer), "00000200") << "in the run's range";
  EXPECT_EQ(Text(26905, 99), "");

  ReportWorkingValues[4] = 123.45;
  EXPECT_EQ(Text(26923, kCustomer), "1234 5674 2006 ") << "the mask's blank before its next group stays";
  EXPECT_EQ(Text(26921, kCustomer).substr(21), "0012345");
  EXPECT_EQ(Text(26906, kCustomer), "Not available") << "slot 10 holds nothing";
  EXPECT_EQ(Text(26904, kCustomer), "");
  ReportWorkingValues[10] = 20;
  EXPECT_EQ(Text(26906, kCustomer), "1234 5674 2006 ");
  ReportWorkingValues[4] = 0;
  EXPECT_EQ(Text(26923, kCustomer), "Not available") << "nothing due";
  EXPECT_EQ(Text(26923, 99), "Not available") << "no open sale";
  EXPECT_EQ(Text(26921, 99), "");
}

}  // namespace
