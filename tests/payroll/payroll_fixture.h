// The fixture of the payroll tests: the business-object fixture with a
// company record, and small makers of the payroll records the tests read.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/string_lists.h"
#include "data/file_spec.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "payroll/state_record_maker.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_rows.h"
#include "setup/record_file_checks.h"
#include "setup/record_file_problems.h"
#include "setup/verification_pass.h"
#include "sys/ticks.h"

namespace datatest {

class PayrollTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
  }

  struct TaxFields {
    const char* code;
    const char* name;
    const char* companion = "";
    std::int16_t mayBeFirst = 0;
    std::int16_t mayBeSecond = 0;
  };
  static std::int32_t Tax(const TaxFields& f) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(payroll_tax::kRecordType, payroll_tax::kKindTax, &id);
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, id, payroll_tax::kSize);
    PutFieldText(r, payroll_tax::kCode, f.code, payroll_tax::kCodeLength);
    PutFieldText(r, payroll_tax::kName, f.name, payroll_tax::kNameLength);
    PutFieldText(r, payroll_tax::kCompanionCode, f.companion, payroll_tax::kCodeLength);
    PutField<std::int16_t>(r, payroll_tax::kMayBeFirst, f.mayBeFirst);
    PutField<std::int16_t>(r, payroll_tax::kMayBeSecond, f.mayBeSecond);
    ReleaseRecord(payroll_tax::kRecordType, id);
    EndUpdate();
    return id;
  }
  // A payroll tax and its tax category, the tax naming the category.
  static std::int32_t TaxWithCategory(const char* code, std::uint32_t categoryFlags = 0) {
    const std::int32_t tax = Tax({code, code});
    const std::int32_t category = Category(payroll_category::kTaxes, code, categoryFlags);
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize);
    PutField<std::int32_t>(r, payroll_tax::kCategory, category);
    ReleaseRecord(payroll_tax::kRecordType, tax);
    EndUpdate();
    return category;
  }
  // The annual social security wage-base row of the tax "FSOC".
  static void SocialSecurityWageBase(double base) {
    const std::int32_t tax = PayrollTax_FindByCode("FSOC");
    ASSERT_TRUE(BeginUpdate());
    TaxTableRowValues row;
    row.period = TaxTablePeriodNumber('A');
    row.values[1] = base;
    row.values[3] = 6.2;
    CreateTaxTableRow(tax, tax_table_row::kBracket, row);
    EndUpdate();
  }
  static std::int32_t State(const char* code, const char* name, const char* text1, const char* text2) {
    return MakeStateRecord(code, name, text1, text2);
  }
  // An employee whose W-2 record holds the code of box 12a and the label of
  // box 14's first line.
  static std::int32_t EmployeeWithW2(const char* code, const char* label) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, card::kEmployee, &card);
    std::int32_t w2 = 0;
    NewRecord(12, 44, &w2);
    std::uint8_t* r = UseRecordAtLeast(12, w2, 220);
    PutField<std::int32_t>(r, 16, card);
    PutFieldText(r, 172, code, 3);
    PutFieldText(r, 184, label, 12);
    ReleaseRecord(12, w2);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    PutField<std::int16_t>(c, card::kType, card::kEmployee);
    PutField<std::int32_t>(c, 304, w2);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    return card;
  }
  static std::int32_t Category(std::int16_t typeCode, const char* name, std::uint32_t flags = 0) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollCategory, typeCode, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize);
    PutField<std::int16_t>(r, payroll_category::kTypeCode, typeCode);
    PutField<std::uint32_t>(r, payroll_category::kFlags, flags);
    PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    EndUpdate();
    return id;
  }
  // An employee card holding the payroll categories, inside an update of
  // its own.
  static std::int32_t EmployeeCard(const std::vector<std::int32_t>& categories) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, card::kEmployee, &card);
    PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength), card::kType, card::kEmployee);
    ReleaseRecord(kRecordTypeCard, card);
    StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, card, categories);
    EndUpdate();
    return card;
  }
  // A journal line that names the category.
  static void JournalLineFor(std::int32_t category) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t line = 0;
    NewRecord(kRecordTypeJournal, 10, &line);
    std::uint8_t* j = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    PutField<std::int32_t>(j, journal::kPayrollCategory, category);
    ReleaseRecord(kRecordTypeJournal, line);
    EndUpdate();
  }
  // A detail account, inside the caller's update.
  static std::int32_t MakeAccount(const char* name, std::int32_t number, std::int16_t classification) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int32_t>(r, account::kNumber, number);
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int16_t>(r, account::kDetail, 1);
    PutFieldText(r, account::kName, name, account::kNameLength);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }
  // The problems the verification's checks of the record files of the
  // types find; alerts are answered as scripted again afterwards.
  static std::vector<std::string> VerifyProblems(std::initializer_list<std::int16_t> types) {
    std::vector<std::string> problems = setuptest::RecordFileProblems(types);
    // The fixture's scripted answers again.
    SetAlertResponder(ScriptedAnswer);
    return problems;
  }
  // Runs the steps while another open of the file holds its lock, so that
  // every update they begin is refused (the busy file's question answered
  // by giving up, the waiting cut short).
  static void WithTheFileLockedElsewhere(const std::function<void()>& steps) {
    const std::string lockPath = std::string(CompanyFileSpec.GetPath().c_str()) + ".lck";
    const int other = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    struct flock byteZero {};
    byteZero.l_type = F_WRLCK;
    byteZero.l_whence = SEEK_SET;
    byteZero.l_len = 1;
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &byteZero), 0) << "another open holds the data-file lock";
    static std::uint64_t fastMs = 0;
    sys::SetTickSource([] { return fastMs += 2; });
    alertAnswer = 2;
    steps();
    sys::SetTickSource(nullptr);
    ::close(other);
  }
};

}  // namespace datatest
