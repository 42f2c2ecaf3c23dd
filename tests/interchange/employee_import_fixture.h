// The fixture of the employee card import's tests: payroll installed with
// both payroll switches on, three payroll taxes (two in the list of the
// tax at 312, one in the list of the tax at 308), today fixed at
// May 14, 2026, and employee rows written by Python's csv module with the
// columns of the fields the records give.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cards/card_fields.h"
#include "cards/employee_payroll.h"
#include "cards/employee_termination.h"
#include "core/dates.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "interchange/import_columns.h"
#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_list_setup.h"

namespace importertest {

constexpr std::int16_t kPayrollYearSwitch = 784 + 8;
constexpr std::int16_t kTaxTablesSwitch = 784 + 9;
constexpr int kListOf312 = 20;  // the word that puts a tax in the list of the tax at 312
constexpr int kListOf308 = 22;  // ... of the tax at 308

class EmployeeImportTest : public ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
    InstallRecordListServices();
    saved_ = TodayDayNumber;
    DateRecToDayNumber(DateRec{2026, 5, 14, 0, 0, 0, 5}, &TodayDayNumber);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyFlagBit(kPayrollYearSwitch, 1);
    SetCompanyFlagBit(kTaxTablesSwitch, 1);
    california_ = MakeTax("CA Income Tax", "CAIT", kListOf312);
    arizona_ = MakeTax("AZ Income Tax", "AZIT", kListOf312);
    disability_ = MakeTax("CA Disability", "CSDI", kListOf308);
    EndUpdate();
    MatchInOrder(8);
  }
  void TearDown() override {
    TodayDayNumber = saved_;
    ImporterTest::TearDown();
  }

  static std::int32_t MakeTax(const char* name, const char* code, int listWord) {
    std::int32_t id = 0;
    NewRecord(payroll_tax::kRecordType, 0, &id);
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, id, payroll_tax::kSize);
    std::strncpy(reinterpret_cast<char*>(r + payroll_tax::kName), name, payroll_tax::kNameLength - 1);
    std::memcpy(r + payroll_tax::kCode, code, 4);
    PutField<std::int16_t>(r, listWord, 1);
    ReleaseRecord(payroll_tax::kRecordType, id);
    return id;
  }
  // Imports employee records, or cards of the given import kind.
  void Import(const std::vector<std::map<std::int16_t, std::string>>& records, std::int32_t kind = 8) {
    MatchFieldsGiven(kind, records);
    const ImportFieldList list(kind);
    std::vector<std::vector<std::string>> rows;
    for (const auto& values : records) {
      std::vector<std::string> row(static_cast<std::size_t>(list.Count()));
      for (std::int32_t p = 1; p <= list.Count(); ++p) {
        const auto found = values.find(list.GetField(p));
        if (found != values.end()) row[static_cast<std::size_t>(p - 1)] = found->second;
      }
      rows.push_back(row);
    }
    RunRows(rows);
  }
  static std::int32_t CardNamed(const char* name) {
    for (std::int32_t id = FirstRecordId(kRecordTypeCard, 2); id != 0; id = NextRecordId(kRecordTypeCard, 2)) {
      if (Card_GetDisplayName(id) == sys::CString(name)) return id;
    }
    return 0;
  }
  static EmployeeTermination Termination(std::int32_t card) {
    EmployeeTermination loaded;
    EXPECT_TRUE(EmployeeTermination_Load(card, &loaded));
    return loaded;
  }

  std::int32_t california_ = 0;
  std::int32_t arizona_ = 0;
  std::int32_t disability_ = 0;

 private:
  DayNumber saved_ = 0;
};

}  // namespace importertest
