// Loading the tax-table file beside the program: the built file loads with
// the company file held exclusively and makes the state records once; each
// damaged file is refused with its alert and changes nothing; a path over
// 260 characters is no file; the offer of newer tables compares the file's
// date with the loaded tables' date.
#include "payroll/tax_table_loading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "bin_folder.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/load_tax_tables_window.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_rows.h"
#include "payroll_fixture.h"
#include "payroll_window_fixture.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace datatest {
namespace {

namespace fs = std::filesystem;

int CountRecords(std::int16_t type) {
  int n = 0;
  for (std::uint8_t* r = FirstRecord(type, 1); r != nullptr; r = NextRecord(type, 1)) {
    ReleaseRecord(type, RecordImageId(r));
    ++n;
  }
  return n;
}

class TaxTableLoadingTest : public PayrollTest {
 protected:
  void TearDown() override {
    SetResourceFolder(TestBinFolder().c_str());
    if (!folder_.empty()) fs::remove_all(folder_);
    ProgramFailureFlag = 0;
    PayrollTest::TearDown();
  }
  // A folder of its own beside the program whose tax-table file is a copy,
  // named for this process so that test runs side by side keep apart.
  void Beside(const std::string& source, std::size_t nameLength = 8) {
    if (!folder_.empty()) fs::remove_all(folder_);
    const std::string name = "zorv_tables_" + std::to_string(::getpid()) + "_" + std::string(nameLength, 't');
    folder_ = (fs::temp_directory_path() / name).string();
    fs::create_directories(folder_);
    if (!source.empty()) {
      fs::copy_file(source, folder_ + "/" + GetIndString(6030, 10).c_str(), fs::copy_options::overwrite_existing);
    }
    SetResourceFolder((folder_ + "/").c_str());
  }
  static std::string Built() { return TestBinFolder() + "/" + GetIndString(6030, 10).c_str(); }
  std::string folder_;
};

TEST_F(TaxTableLoadingTest, TheFileBesideTheProgramLoadsAndMakesTheStatesOnce) {
  Beside(Built());
  ASSERT_TRUE(LoadPayrollTaxTables());
  EXPECT_EQ(HasExclusiveAccess(), 0) << "the exclusive access ends";
  EXPECT_NE(PayrollTax_FindByCode("FSOC"), 0);
  EXPECT_EQ(GetPayrollTaxTablesDate(), static_cast<std::int32_t>(DayNumberOf(2026, 1, 1)));
  const std::vector<std::int32_t> california = FindStateRecords("CA");
  ASSERT_EQ(california.size(), 1u);
  EXPECT_EQ(std::string(PayrollTax_GetText(california[0]).c_str()), "California");
  const int records = CountRecords(payroll_tax::kRecordType);
  const int rows = CountRecords(tax_table_row::kRecordType);
  ASSERT_TRUE(LoadPayrollTaxTables());
  EXPECT_EQ(CountRecords(payroll_tax::kRecordType), records) << "no second set of states";
  EXPECT_EQ(CountRecords(tax_table_row::kRecordType), rows);
}

TEST_F(TaxTableLoadingTest, ADamagedFileIsRefusedWithItsAlertAndChangesNothing) {
  const struct {
    const char* file;
    std::int16_t item;  // the message of string list 6030 the alert shows
  } cases[] = {
      {"header_only.ptt", 45}, {"control_start.ptt", 45}, {"wrong_key.ptt", 45}, {"oversize.ptt", 45},
      {"bad_date.ptt", 22},    {"two_taxes.ptt", 15},     {"line_lengths.ptt", 19},
  };
  for (const auto& c : cases) {
    Beside(TestBinFolder() + "/tax_tables_hostile/" + c.file);
    alertsShown.clear();
    EXPECT_FALSE(LoadPayrollTaxTables()) << c.file;
    EXPECT_EQ(alertsShown.size(), 1u) << c.file << ": one alert tells why";
    const std::string notTables = std::string(GetIndString(6030, 10).c_str()) +
                                  " is not a payroll tax-table file this program can read. " +
                                  GetIndString(6030, 45).c_str();
    EXPECT_EQ(std::string(GetParamText(0).c_str()), c.item == 45 ? notTables : GetIndString(6030, c.item).c_str())
        << c.file;
    EXPECT_EQ(CountRecords(payroll_tax::kRecordType), 0) << c.file;
    EXPECT_EQ(GetPayrollTaxTablesDate(), 0) << c.file;
    EXPECT_EQ(HasExclusiveAccess(), 0) << c.file;
    ProgramFailureFlag = 0;
  }
}

TEST_F(TaxTableLoadingTest, APathOverTwoHundredSixtyCharactersIsNoFile) {
  Beside(Built(), 20);
  EXPECT_FALSE(TaxTableFilePath().empty());
  const std::size_t room = 260 - TaxTableFilePath().size();
  Beside(Built(), 20 + room);
  EXPECT_EQ(TaxTableFilePath().size(), 260u);
  std::string bytes;
  EXPECT_TRUE(ReadPayrollTaxTableFile(true, &bytes)) << "260 characters is still a path";
  Beside(Built(), 21 + room);
  EXPECT_TRUE(TaxTableFilePath().empty());
  alertsShown.clear();
  alertAnswer = 2;
  EXPECT_FALSE(ReadPayrollTaxTableFile(false, &bytes));
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{2142}) << "the user is told the file is missing";
  EXPECT_FALSE(ReadPayrollTaxTableFile(true, &bytes));
  ProgramFailureFlag = 0;
}

TEST_F(TaxTableLoadingTest, NewerTablesAreThoseDatedAfterTheLoadedOnes) {
  Beside(Built());
  const struct {
    std::int32_t loaded;
    bool newer;
  } cases[] = {{0, true}, {static_cast<std::int32_t>(DayNumberOf(2025, 12, 31)), true},
               {static_cast<std::int32_t>(DayNumberOf(2026, 1, 1)), false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLong(kCompanyTaxTablesDateOffset, 654, c.loaded);
    EndUpdate();
    EXPECT_EQ(IsNewerTaxTableFileAvailable(), c.newer) << c.loaded;
  }
  Beside("");
  EXPECT_FALSE(IsNewerTaxTableFileAvailable()) << "no file";
  EXPECT_EQ(ProgramFailureFlag, 0);
}

// The Load button of the load-tax-tables window: the tables loaded are
// told by their date and the window closes; a refused file is told by its
// step's text and the window stays for another try.
class LoadTaxTablesWindowTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override { RegisterPayrollWindows(); }
  void TearDown() override {
    SetResourceFolder(TestBinFolder().c_str());
    ProgramFailureFlag = 0;
    PayrollWindowTest::TearDown();
  }
};

TEST_F(LoadTaxTablesWindowTest, LoadTellsTheDateOfTheTablesOrWhyNone) {
  const std::string damaged = (fs::temp_directory_path() / "zorv_load_window").string() + "/";
  const struct {
    std::string folder;  // the folder beside the program
    std::string told;
    bool closes;
  } cases[] = {
      {damaged, GetIndString(6030, 22).c_str(), false},
      {TestBinFolder() + "/", "The payroll tax tables dated " + std::string(FormatDate(DayNumberOf(2026, 1, 1), 0).c_str()) +
                                  " are now loaded into this company file.",
       true},
  };
  const std::string name = GetIndString(6030, 10).c_str();
  fs::create_directories(damaged);
  fs::copy_file(TestBinFolder() + "/tax_tables_hostile/bad_date.ptt", damaged + name,
                fs::copy_options::overwrite_existing);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    SetResourceFolder(c.folder.c_str());
    OpenPayrollWindowKind(kLoadTaxTablesKind, 0);
    Settle();
    const std::int32_t slot = FindWindowSlot(kLoadTaxTablesKind);
    ASSERT_NE(slot, -1);
    alertsShown.clear();
    GetKindController(kLoadTaxTablesKind)->OnItemHit(FindChildWindowById(kOkButtonId, slot));
    Settle();
    ASSERT_EQ(alertsShown.size(), 1u) << "one message tells what happened";
    EXPECT_EQ(std::string(GetParamText(0).c_str()), c.told);
    EXPECT_EQ(FindWindowSlot(kLoadTaxTablesKind) == -1, c.closes);
  }
  fs::remove_all(damaged);
}

}  // namespace
}  // namespace datatest
