// The card export: cards brought in by the card import go out field by
// field; card numbers, names on cards, expiry dates and bank account
// numbers go out masked unless the export is asked to write them in clear;
// the letter filter keeps the cards that carry a chosen letter.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/intl_settings.h"
#include "core/local_time.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "interchange/export_fixture.h"
#include "interchange/export_record_writer.h"
#include "interchange/import_dialogs.h"
#include "interchange/record_importers.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/payroll_categories.h"
#include "payroll/payroll_tax_links.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "objects/tax_code_records.h"

namespace {

using importertest::ExportTest;

constexpr std::int32_t kCustomers = 6;
constexpr std::int32_t kVendors = 7;

class CardExportTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    RegisterRecordImporters();
    ASSERT_TRUE(BeginUpdate());
    objectstest::MakeTaxCode("GST", 2, 10);
    std::int32_t visa = 0;
    NewRecord(20, 146, &visa);
    std::uint8_t* entry = UseRecordAtLeast(20, visa, 292);
    PutField<std::int16_t>(entry, 32, 2);
    PutFieldText(entry, 34, "Visa", 32);
    ReleaseRecord(20, visa);
    EndUpdate();
  }

  // Imports cards of the kind, each given by its field numbers, every one
  // without a remark unless warnings are allowed.
  void Import(std::int32_t kind, const std::vector<std::map<std::int16_t, std::string>>& records, bool warnings = false) {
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
    if (warnings) {
      ASSERT_NE(Summary().find("Records rejected: 0"), std::string::npos) << Summary() << Log();
      return;
    }
    ASSERT_NE(Summary().find("Records imported: " + std::to_string(records.size())), std::string::npos) << Summary() << Log();
  }
};

TEST_F(CardExportTest, CardDetailsAreMaskedUnlessAskedForInClear) {
  Import(kCustomers, {{{1, "Acme, \"Best\" Inc."}, {3, "12 Main St"}, {4, "Suite 4"}, {7, "Dayton"}, {20, "ac"},
                       {33, "GST"}, {124, "Visa"}, {126, "A. Best"}, {127, "4111 1111 1111 1234"}, {128, "03/27"}}});
  const std::vector<std::int16_t> fields = {1, 3, 4, 5, 7, 20, 33, 124, 126, 127, 128};
  struct Case {
    bool inClear;
    std::string name, number, expiry;
  } const cases[] = {
      {false, MaskWholeText("A. Best").c_str(), MaskNumberText("4111 1111 1111 1234", "Visa").c_str(), MaskWholeText("03/27").c_str()},
      {true, "A. Best", "4111 1111 1111 1234", "03/27"},
  };
  for (const Case& c : cases) {
    ExportChoices.sensitiveInClear = c.inClear;
    ImportSettings.firstRecordIsData = true;
    Export(kCustomers, fields);
    ASSERT_EQ(ProgramFailureFlag, 0);
    ExpectRows({{"Acme, \"Best\" Inc.", "12 Main St", "Suite 4", "", "Dayton", "AC", "GST", "Visa", c.name, c.number, c.expiry}});
  }
  EXPECT_EQ(std::string(MaskNumberText("4111 1111 1111 1234", "Visa").c_str()).find("4111"), std::string::npos);
}

TEST_F(CardExportTest, BankAccountsGoOutMaskedWithTheirTypeAndTheLetterFilterChoosesCards) {
  Import(kVendors, {{{1, "Paper Mill"}, {20, "b"}, {146, "Savings"}, {149, "123456789"}, {152, "000123456789"},
                     {155, "Mill Operating"}},
                    {{1, "Glue Co"}, {20, "b"}},
                    {{1, "Ink Works"}, {20, "c"}}});
  ExportFilters.letters = MaskOfLetters("B");
  ImportSettings.firstRecordIsData = true;
  Export(kVendors, {1, 146, 149, 152, 155});
  ASSERT_EQ(ProgramFailureFlag, 0);
  ExpectRows({{"Glue Co", "Checking", "", "", ""},
              {"Paper Mill", "Savings", "123456789", MaskNumberText("000123456789", "").c_str(), "Mill Operating"}});
}

// Slips and timesheet entries are written as the slip window and the
// timesheet store them: each goes out under its own kind, with the names
// of its cards, its activity and its figures.
TEST_F(CardExportTest, SlipsAndTimesheetEntriesGoOutEachUnderItsKind) {
  Import(kCustomers, {{{1, "Harbor Cafe"}}});
  Import(8, {{{1, "Rivera"}, {2, "Sam"}}});
  const auto cardNamed = [](const char* name) {
    for (std::int32_t id = FirstRecordId(kRecordTypeCard, 2); id != 0; id = NextRecordId(kRecordTypeCard, 2)) {
      if (std::string(Card_GetName(id).c_str()) == name) return id;
    }
    return 0;
  };
  const std::int32_t customer = cardNamed("Harbor Cafe");
  const std::int32_t worker = cardNamed("Rivera");
  ASSERT_NE(customer, 0);
  ASSERT_NE(worker, 0);
  const DayNumber day = DayNumberOf(2024, 3, 5);
  const ProgramTime start = 3'000'000'000;
  ASSERT_TRUE(BeginUpdate());
  std::int32_t activity = 0;
  NewRecord(kRecordTypeItem, 57, &activity);
  PutFieldText(UseRecordAtLeast(kRecordTypeItem, activity, item::kSize), item::kNumber, "CONSULT", item::kTextLength);
  ReleaseRecord(kRecordTypeItem, activity);
  const auto slip = [&](std::int16_t kind, double units, const char* slipId) {
    std::int32_t id = 0;
    NewRecord(32, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(32, id, 140);
    PutField<double>(r, 16, units);
    PutField<double>(r, 24, 80);
    PutField<double>(r, 32, -0.25);
    PutField<std::int32_t>(r, 72, worker);
    PutField<std::int32_t>(r, 76, customer);
    PutField<std::int32_t>(r, 80, activity);
    PutField<std::uint32_t>(r, 88, static_cast<std::uint32_t>(start));
    PutField<std::int32_t>(r, 92, 5400);
    PutField<std::int32_t>(r, 104, day);
    PutFieldText(r, 114, slipId, 10);
    ReleaseRecord(32, id);
  };
  slip(59, 1.5, "AS000001");
  slip(220, 7.25, "");
  EndUpdate();
  sys::CString started, stopped;
  FormatTime(started, start, 1);
  FormatTime(stopped, start + 5400, 1);
  ASSERT_FALSE(started.IsEmpty());
  const std::string date = FormatDate(day, 0).c_str();
  ImportSettings.firstRecordIsData = true;
  Export(4, {1, 2, 3, 4, 5, 6, 8, 9, 13, 16, 17, 20});
  ASSERT_EQ(ProgramFailureFlag, 0);
  ExpectRows({{"Rivera", "Sam", "AS000001", date, "CONSULT", "Harbor Cafe", FormatNumberString(2, 1.5).c_str(),
               FormatNumberString(4, 80).c_str(), FormatNumberString(2, -0.25).c_str(), started.c_str(), stopped.c_str(),
               std::to_string(worker)}});
  Export(26, {1, 2, 5, 8, 9, 11, 14});
  ASSERT_EQ(ProgramFailureFlag, 0);
  ExpectRows({{"Rivera", "Sam", "Harbor Cafe", date, FormatNumberString(2, 7.25).c_str(), std::to_string(worker),
               std::to_string(customer)}});
}

// An employee card's own fields go out from its record and texts: the
// second and third bank accounts only as far as the accounts' count goes
// (their numbers masked), the split's shares and kinds, the dates, rates
// and figures, and the termination's texts only once it is dated.
TEST_F(CardExportTest, AnEmployeesOwnFieldsGoOutFromItsCard) {
  Import(8, {{{1, "Rivera"}, {2, "Sam"}}});
  std::int32_t worker = 0;
  for (std::int32_t id = FirstRecordId(kRecordTypeCard, 2); id != 0; id = NextRecordId(kRecordTypeCard, 2)) worker = id;
  ASSERT_NE(worker, 0);
  const DayNumber start = DayNumberOf(2024, 2, 1), end = DayNumberOf(2024, 6, 30);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t bankTexts = 0;
  for (std::int16_t n = 10; n <= 15; ++n) {
    bankTexts = SetPackedText(2, n, kRecordTypeCard, worker, bankTexts, ("10" + std::to_string(n) + "2003").c_str());
  }
  const std::int32_t leaving = SetPackedText(2, 2, kRecordTypeCard, worker, 0, "Moved\r\nabroad");
  SetPackedText(2, 1, kRecordTypeCard, worker, leaving, "Resigned");
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, worker, 440);
  PutField<std::uint32_t>(r, card::kFlags, GetField<std::uint32_t>(r, card::kFlags) | (1u << 17) | (1u << 21));
  PutField<std::int32_t>(r, 344, bankTexts);
  PutField<std::int16_t>(r, 350, 2);
  PutField<double>(r, card::kPaymentSplit, 25.5);
  PutField<std::int16_t>(r, card::kPaymentSplitKind, 1);
  PutField<std::int16_t>(r, card::kPaymentSplitKind + 2, 7);
  PutField<std::int32_t>(r, 324, start);
  PutField<double>(r, 248, 1.23456);
  PutField<double>(r, 256, 52000);
  PutField<double>(r, 264, 12.5);
  PutField<std::int32_t>(r, 432, leaving);
  ReleaseRecord(kRecordTypeCard, worker);
  EndUpdate();
  ImportSettings.firstRecordIsData = true;
  Export(8, {145, 147, 148, 150, 151, 153, 158, 160, 161, 165, 167, 170, 175, 194, 197, 209, 211});
  ASSERT_EQ(ProgramFailureFlag, 0);
  sys::CString rate;
  FormatDouble(rate, 1.23456, 4, true);
  ExpectRows({{"2", ExportWord(132).c_str(), ExportWord(133).c_str(), "10102003", "", MaskNumberText("10112003", "").c_str(),
               "25.50", "Percent", "", ExportYesNo(true).c_str(), FormatDate(start, 0).c_str(), "", rate.c_str(), "52000",
               "13", "", ""}});
  ASSERT_TRUE(BeginUpdate());
  PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeCard, worker, 440), 332, end);
  ReleaseRecord(kRecordTypeCard, worker);
  EndUpdate();
  Export(8, {170, 209, 211});
  ASSERT_EQ(ProgramFailureFlag, 0);
  ExpectRows({{FormatDate(end, 0).c_str(), "Resigned", "Moved abroad"}});
}

// The pay basis, pay frequency and termination reason go out as words,
// which the employee import reads back to the values they came from; a
// reason goes out only with a termination date.
TEST_F(CardExportTest, AnEmployeesPayBasisFrequencyAndReasonGoOutAsWordsTheImportReadsBack) {
  const auto tax = [](const char* name, const char* code, int listWord) {
    std::int32_t id = 0;
    NewRecord(payroll_tax::kRecordType, 0, &id);
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, id, payroll_tax::kSize);
    PutFieldText(r, payroll_tax::kName, name, payroll_tax::kNameLength);
    std::memcpy(r + payroll_tax::kCode, code, 4);
    PutField<std::int16_t>(r, listWord, 1);
    ReleaseRecord(payroll_tax::kRecordType, id);
  };
  InstallRecordListServices();
  ASSERT_TRUE(BeginUpdate());
  SetCompanyFlagBit(784 + 8, 1);
  SetCompanyFlagBit(784 + 9, 1);
  tax("CA Income Tax", "CAIT", 20);
  tax("CA Disability", "CSDI", 22);
  EndUpdate();
  FreeAllRecordLists();  // the tax lists, if an earlier test built them on its own file
  struct Case {
    const char* basis;
    const char* frequency;
    const char* reason;
    const char* basisWord;
    const char* frequencyWord;
  };
  const Case cases[] = {
      {"S", "W", "Retired", "Salary", "Weekly"},
      {"H", "2", "Laid off", "Hourly", "2 Weeks (Biweekly)"},
      {"h", "t", "Dismissed", "Hourly", "Twice a Month"},
      {"S", "M", "", "Salary", "Monthly"},
  };
  const std::string ended = FormatDate(DayNumberOf(2024, 6, 28), 0).c_str();
  const auto record = [&](const std::string& name, const char* basis, const char* frequency, const char* reason) {
    std::map<std::int16_t, std::string> r = {{1, name}, {172, "CAIT"}, {173, "CSDI"}, {174, basis}, {176, frequency}};
    if (reason[0] != 0) {
      r[170] = ended;
      r[210] = reason;
    }
    return r;
  };
  std::vector<std::map<std::int16_t, std::string>> first, again;
  importertest::Rows expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    first.push_back(record("First" + std::to_string(i), k.basis, k.frequency, k.reason));
    again.push_back(record("Again" + std::to_string(i), k.basisWord, k.frequencyWord, k.reason));
    expected.push_back({"First" + std::to_string(i), k.basisWord, k.frequencyWord, k.reason});
  }
  Import(8, first, true);
  ImportSettings.firstRecordIsData = true;
  Export(8, {1, 174, 176, 210});
  ASSERT_EQ(ProgramFailureFlag, 0);
  ExpectRows(expected);
  Import(8, again, true);
  const auto named = [](const std::string& name) {
    for (std::int32_t id = FirstRecordId(kRecordTypeCard, 2); id != 0; id = NextRecordId(kRecordTypeCard, 2)) {
      if (Card_GetDisplayName(id) == sys::CString(name.c_str())) return id;
    }
    return 0;
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::int32_t from = named("First" + std::to_string(i)), to = named("Again" + std::to_string(i));
    ASSERT_NE(from, 0);
    ASSERT_NE(to, 0);
    for (const int offset : {card::kFlags, card::kLayout, card::kTerminationReason}) {
      const std::uint8_t* a = UseRecordAtLeast(kRecordTypeCard, from, card::kRecordLength);
      const auto x = offset == card::kFlags ? GetField<std::uint32_t>(a, offset) & card::kFlagHourly : GetField<std::uint16_t>(a, offset);
      ReleaseRecord(kRecordTypeCard, from);
      const std::uint8_t* b = UseRecordAtLeast(kRecordTypeCard, to, card::kRecordLength);
      const auto y = offset == card::kFlags ? GetField<std::uint32_t>(b, offset) & card::kFlagHourly : GetField<std::uint16_t>(b, offset);
      ReleaseRecord(kRecordTypeCard, to);
      EXPECT_EQ(x, y) << cases[i].basisWord << " " << cases[i].frequencyWord << " " << cases[i].reason << " at " << offset;
    }
  }
}

// The filing status letters: the best status kind among the taxes of each
// level whose name begins with the code of one of the employee's tax
// categories and whose own code is that code; a category with no tax of
// its name leaves levels 2 and 3 without a letter.
TEST_F(CardExportTest, AnEmployeesFilingStatusLettersComeFromItsTaxes) {
  Import(8, {{{1, "Rivera"}, {2, "Sam"}}});
  std::int32_t worker = 0;
  for (std::int32_t id = FirstRecordId(kRecordTypeCard, 2); id != 0; id = NextRecordId(kRecordTypeCard, 2)) worker = id;
  ASSERT_NE(worker, 0);
  const auto category = [](const char* code) {
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollCategory, payroll_category::kTaxes, &id);
    PutFieldText(UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kTaxCode + 8), payroll_category::kTaxCode, code, 5);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    return id;
  };
  const auto tax = [](const char* name, const char* code, std::uint32_t level, std::uint32_t kind) {
    std::int32_t id = 0;
    NewRecord(payroll_tax::kRecordType, payroll_tax::kKindTax, &id);
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, id, payroll_tax::kSize);
    PutFieldText(r, payroll_tax::kName, name, payroll_tax::kNameLength);
    PutFieldText(r, payroll_tax::kCode, code, 5);
    PutField<std::uint32_t>(r, payroll_tax::kFlags, level | (kind << 2));
    ReleaseRecord(payroll_tax::kRecordType, id);
  };
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t federal = category("FIT");
  const std::int32_t state = category("SIT");
  tax("FIT Federal", "FIT", 0, 0);
  tax("FIT Second", "FIT", 1, 2);
  tax("FIT Other", "FIX", 2, 3);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, worker, 440);
  PutField<std::int16_t>(r, 336, 0);
  PutField<std::int16_t>(r, 338, 1);
  PutField<std::int16_t>(r, 340, 2);
  ReleaseRecord(kRecordTypeCard, worker);
  StoreEmployeeIdList75(worker, {federal});
  EndUpdate();
  ImportSettings.firstRecordIsData = true;
  Export(8, {193, 196, 199});
  ASSERT_EQ(ProgramFailureFlag, 0);
  ExpectRows({{"A", "S", ""}});
  ASSERT_TRUE(BeginUpdate());
  StoreEmployeeIdList75(worker, {federal, state});
  EndUpdate();
  Export(8, {193, 196, 199});
  ASSERT_EQ(ProgramFailureFlag, 0);
  ExpectRows({{"A", "", ""}});
}

TEST_F(CardExportTest, ContactLogEntriesGoOutWithTheirCards) {
  Import(kCustomers, {{{1, "Acme"}}});
  MatchInOrder(29);
  RunRows({{"Acme", "", "", "", "Jo, at \"front\" desk", "3/2/2026", "Called about the order", "1:30", "", "", ""}});
  ASSERT_NE(Summary().find("Records imported: 1"), std::string::npos) << Summary() << Log();
  sys::CString date = "3/2/2026";
  ASSERT_NE(ParseDate(date, 0), 0);
  ImportSettings.firstRecordIsData = true;
  Export(29, {1, 5, 6, 7, 8, 9});
  ASSERT_EQ(ProgramFailureFlag, 0);
  ExpectRows({{"Acme", "Jo, at \"front\" desk", FormatDate(ParsedDayNumber, 0).c_str(), "Called about the order",
               FormatMinutesAsHoursText(90u).c_str(), ""}});
}

}  // namespace
