// Creating company files: every chart template gives a file whose company
// record, administrator, accounts, lists, tax codes and terms read back as
// the template and the default lists say, with every linked account set; a
// failure at any step leaves no file behind and an existing file of the
// name untouched; a damaged template's bad levels and slot codes are
// skipped and noted; the fiscal dates of the settings.
#include "setup/company_creation.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "core/memory.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/list_entries.h"
#include "data/record_navigation.h"
#include "inventory/location_object.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"
#include "setup/chart_templates.h"
#include "setup/new_company_settings.h"
#include "setup/payment_terms.h"
#include "setup/users.h"

namespace datatest {
namespace {

// Copies the value out with memcpy because fields in resource blocks and records need not lie on
// an address aligned for T. Nothing here checks bounds, so the caller must know that offset plus
// the size of T stays inside the block.
template <typename T>
T Get(const std::uint8_t* bytes, int offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

// One chart entry decoded from its resource. The name is an owned copy, so entries stay usable
// after the block is released.
struct TemplateAccount {
  std::int32_t number;
  std::string name;
  std::int32_t accountClass;
  std::int32_t level;
  bool header;
};

// Decodes the chart apart from the creation code, so the test has its own list to compare with.
// The block holds a 4-byte count, then 52-byte entries: number at 0, name at 4, class at 36, level
// at 40, flags at 48 with the lowest bit marking a header. Entry 2 thus starts at 4 + 52 * 2 = 108
// and its level is at 148. A missing resource gives an empty list, which CheckAccounts refuses.
std::vector<TemplateAccount> ReadTemplate(std::int16_t id) {
  auto* block = static_cast<std::uint8_t*>(GetResource(MakeResType("CAct"), id));
  std::vector<TemplateAccount> accounts;
  if (block == nullptr) return accounts;
  const std::int32_t count = Get<std::int32_t>(block, 0);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = block + 4 + 52 * i;
    // The name is limited to 32 bytes, since a name filling its field would have no terminating
    // zero to stop at.
    accounts.push_back({Get<std::int32_t>(e, 0), std::string(reinterpret_cast<const char*>(e + 4), strnlen(reinterpret_cast<const char*>(e + 4), 32)),
                        Get<std::int32_t>(e, 36), Get<std::int32_t>(e, 40), (Get<std::uint32_t>(e, 48) & 1u) != 0});
  }
  ReleaseResource(block);
  return accounts;
}

struct Choice {
  std::int16_t listChoice, group, type;
};

class CompanyCreationTest : public ObjectsTest {
 protected:
  // Starts with no company file open and with a fixed day for today, so results don't depend on
  // when the test runs. The settings are filled in again for each test because NewCompany is
  // shared between them.
  void SetUp() override {
    ObjectsTest::SetUp();
    CloseCompanyFile();
    TodayDayNumber = 2460700;
    ResetNewCompanySettings(2024, 3);
    NewCompany.companyName = "Harbor Lane Supply";
    NewCompany.companyText1 = "12 Harbor Lane\nPortland, ME 04101";
    target_ = folder_.Native("harbor.zrv");
  }
  // The progress callback is global, so it is removed here too; one left behind could raise the
  // failure flag during a later test's creation.
  void TearDown() override {
    SetCreationProgressProc(nullptr);
    ObjectsTest::TearDown();
  }

  // Directory order is unspecified, so callers compare with a single expected name. A leftover
  // working or lock file would appear as a second name and fail the comparison.
  std::vector<std::string> FolderNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Needs a file already created at target_, and leaves it open for the caller to close. A failed
  // ASSERT here returns from this helper only; the calling test goes on.
  void OpenCreated() {
    CompanyFileSpec.SetPath(target_.c_str());
    ASSERT_EQ(OpenCompanyFile(), kOpenDone);
    ASSERT_TRUE(IsCompanyFileOpen());
    ASSERT_EQ(RegisterMultiUserSession(1), 0);
  }

  // The file's accounts against the template: same entries in order, each
  // parent the nearest header one level up, every linked slot set.
  void CheckAccounts(std::int16_t templateId) {
    const std::vector<TemplateAccount> expected = ReadTemplate(templateId);
    ASSERT_FALSE(expected.empty()) << templateId;
    ASSERT_EQ(GetRecordCount(kRecordTypeAccount), static_cast<std::int32_t>(expected.size())) << templateId;
    // The levels of all accounts are gathered in a first pass, so the second can look up a parent
    // whichever of the two has the lower id.
    std::map<std::int32_t, std::pair<std::int16_t, bool>> levels;  // id -> level, header
    std::int32_t id = FirstRecordId(kRecordTypeAccount, 2);
    std::size_t seen = 0;
    for (; id != 0; id = NextRecordId(kRecordTypeAccount, 2)) {
      std::uint8_t* record = UseRecord(kRecordTypeAccount, id);
      levels[id] = {Get<std::int16_t>(record, account::kLevel), Get<std::int16_t>(record, account::kHeader) != 0};
      ReleaseRecord(kRecordTypeAccount, id);
      ++seen;
    }
    EXPECT_EQ(seen, expected.size());
    std::size_t matched = 0;
    for (const auto& [accountId, info] : levels) {
      std::uint8_t* record = UseRecord(kRecordTypeAccount, accountId);
      const auto number = Get<std::int32_t>(record, account::kNumber);
      const std::string name(reinterpret_cast<const char*>(record + account::kName));
      const auto accountClass = Get<std::int16_t>(record, account::kClassification);
      const auto parent = Get<std::int32_t>(record, account::kParent);
      ReleaseRecord(kRecordTypeAccount, accountId);
      // An account counts once, at the first template entry that agrees in number, name, class,
      // level and header flag. An account with one wrong value leaves the total short.
      for (const TemplateAccount& t : expected) {
        if (t.number == number && t.name == name && t.accountClass == accountClass && t.level == info.first &&
            t.header == info.second) {
          ++matched;
          break;
        }
      }
      if (info.first >= 2) {
        // Checked before levels[parent] is read, because operator[] would insert an empty entry
        // for an unknown id into the map being walked. For a level 3 account the parent must be a
        // header at level 2; level 1 accounts have no parent to check.
        ASSERT_TRUE(levels.count(parent)) << name << " parent " << parent;
        EXPECT_EQ(levels[parent].first, info.first - 1) << name;
        EXPECT_TRUE(levels[parent].second) << name;
      }
    }
    EXPECT_EQ(matched, expected.size()) << templateId;
    // Stops before the payroll slots, which are not required to be linked here.
    for (int slot = 0; slot < kPayrollFirstSlot; ++slot) {
      EXPECT_NE(GetCompanyRecordRef(slot), 0) << "template " << templateId << " slot " << slot;
    }
  }

  TempFolder folder_;
  std::string target_;
};

TEST_F(CompanyCreationTest, EveryTemplateMakesACompleteCompanyFile) {
  // Begins with the one choice that uses list choice 2, then adds each business type of each group
  // under list choice 1.
  std::vector<Choice> choices = {{2, 3, 1}};
  for (std::int16_t group = 1; !GetIndString(kBusinessTypeLists + group, 1).IsEmpty(); ++group) {
    // Each business type takes three strings of its group's list, and the third tells whether the
    // type exists: type 1 looks at string 3, type 2 at string 6. The first empty one ends the
    // group.
    for (std::int16_t type = 1; !GetIndString(kBusinessTypeLists + group, 3 * type).IsEmpty(); ++type) {
      choices.push_back({1, group, type});
    }
  }
  // Without this, unreadable string lists would leave only the first choice and the test would
  // pass having checked almost nothing.
  ASSERT_GT(choices.size(), 20u);
  std::set<std::int16_t> templates;
  for (const Choice& choice : choices) {
    NewCompany.accountsListChoice = choice.listChoice;
    NewCompany.industryGroup = choice.group;
    NewCompany.businessType = choice.type;
    const std::int16_t chart = NewCompanyChartTemplate(NewCompany);
    SCOPED_TRACE(chart);
    EXPECT_TRUE(templates.insert(chart).second) << "each business type has its own chart";
    // The previous round's company file and lock file go first, so the folder check below sees
    // only what this creation leaves.
    std::filesystem::remove(target_);
    std::filesystem::remove(target_ + ".lck");
    ASSERT_TRUE(CreateCompanyFile(target_));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(CreationLog.empty()) << CreationLog.front();
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"harbor.zrv"});
    OpenCreated();
    CheckAccounts(chart);
    const std::int32_t admin = FindUserRecordByName("Administrator");
    // administrator starts at 0, so the 1 expected below has to come from the record.
    std::int16_t inactive = 1, administrator = 0;
    ASSERT_TRUE(ReadUserFlags(admin, &inactive, &administrator));
    EXPECT_EQ(administrator, 1);
    EXPECT_TRUE(PasswordMatches(admin, ""));
    EXPECT_EQ(GetRecordCount(kRecordTypeTaxCode), 4);
    EXPECT_EQ(GetRecordCount(tax_component::kRecordType), 2);
    for (const char* code : {"N-T", "SLS", "CTY"}) {
      EXPECT_EQ(GetTaxCodeRate(FindTaxCodeByCode(code)), 0.0) << code << ": the user sets the rate";
    }
    EXPECT_EQ(GetCompanyLong(244), 2);
    EXPECT_EQ(GetCompanyLong(248), 1);
    EXPECT_EQ(GetCompanyLong(44), 0x00308580)
        << "the open's corrections of older files, the liability payments' payroll history among them, count as done";
    EXPECT_NE(GetSalesPurchasesDefaultValue(0), 0);
    EXPECT_EQ(GetSalesPurchasesDefaultValue(0), GetSalesPurchasesDefaultValue(1));
    EXPECT_EQ(GetRecordCount(kRecordTypeLocation), 1);
    LocationObject primary;
    LocationObject_Construct(primary, 1);
    EXPECT_EQ(LocationObject_GetCode(primary), GetIndString(16601, 1).c_str());
    EXPECT_EQ(LocationObject_GetName(primary), GetIndString(16601, 2).c_str()) << "the name follows the default one";
    EXPECT_EQ(LocationObject_GetDetailsLine(primary, 1), GetIndString(16601, 3).c_str());
    EXPECT_EQ(LocationObject_CheckDelete(primary), kLocationPrimary);
    EXPECT_EQ(GetRecordCount(kRecordTypeListEntry), 4 + 7 + 6 + 8);
    EXPECT_EQ(GetRecordCount(10), 3) << "three calendar years";
    EXPECT_EQ(GetCompanyShort(kCompanyFiscalYearOffset), 2024);
    EXPECT_EQ(GetCompanyShort(kCompanyLastFiscalMonthOffset), 12);
    EXPECT_EQ(GetCompanyText(1), sys::CString("12 Harbor Lane\nPortland, ME 04101"));
    std::uint8_t* company = UseRecord(kRecordTypeSystem, GetCompanyInfoRecord());
    EXPECT_STREQ(reinterpret_cast<const char*>(company + 380), "Harbor Lane Supply");
    ReleaseRecord(kRecordTypeSystem, GetCompanyInfoRecord());
    CloseCompanyFile();
  }
}

TEST_F(CompanyCreationTest, AFailureAtAnyStepLeavesNoFileAndKeepsTheOldOne) {
  {
    std::ofstream old(target_);
    old << "the file that was here";
  }
  // Static, so that the lambda can read it without a capture.
  static int failingStep = 0;
  SetCreationProgressProc([](int step, float) {
    if (step == failingStep) ProgramFailureFlag = 1;
  });
  // The steps are spread from the first to late ones, so that the run is stopped with differing
  // amounts already written. The test never clears the failure flag, so the successful creation at
  // the end also shows that a flag left set does not block a new run.
  for (int step : {1, 2, 4, 10, 20, 29, 30, 41, 47}) {
    failingStep = step;
    alertsShown.clear();
    EXPECT_FALSE(CreateCompanyFile(target_)) << step;
    EXPECT_EQ(ProgramFailureFlag, 1);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"harbor.zrv"}) << step;
    std::ifstream old(target_);
    std::string text;
    std::getline(old, text);
    EXPECT_EQ(text, "the file that was here") << step;
  }
  // A missing template fails the run the same way.
  SetCreationProgressProc(nullptr);
  NewCompany.industryGroup = 2;
  NewCompany.businessType = 40;
  EXPECT_FALSE(CreateCompanyFile(target_));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"harbor.zrv"});
  // A finished run replaces the old file.
  NewCompany.businessType = 1;
  // The planted text could not be opened as a company file, so opening it below proves the
  // replacement.
  ASSERT_TRUE(CreateCompanyFile(target_));
  OpenCreated();
  EXPECT_NE(GetCompanyInfoRecord(), 0);
  CloseCompanyFile();
}

// The program of the disk-full test: creates a company file in the folder
// it is given while its files may not grow past the size named in the
// folder's "limit" file, as on a full disk; a write past it fails.
TEST_F(CompanyCreationTest, HelperCreatesOnAFullDisk) {
  // Null in an ordinary run, where this test skips itself. It needs its own process because the
  // file size limit applies to the whole process and the lowered hard limit can't normally be
  // raised again.
  const char* dir = HelperFolder();
  if (dir == nullptr) GTEST_SKIP() << "runs only as the other program of the disk-full test";
  std::ifstream limitFile(std::string(dir) + "/limit");
  rlim_t bytes = 0;
  limitFile >> bytes;
  limitFile.close();
  // Deleted before the creation, because the parent test expects the folder to be empty
  // afterwards.
  std::remove((std::string(dir) + "/limit").c_str());
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an
  // error, which the creation code can then handle.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  EXPECT_FALSE(CreateCompanyFile(std::string(dir) + "/harbor.zrv"));
}

TEST_F(CompanyCreationTest, AWriteFailingForAFullDiskLeavesNoFileBehind) {
  // Different limits make the write fail at different points of the creation; 8 KB, for example,
  // is written to the limit file as 8192 bytes.
  for (const int kilobytes : {8, 40, 120, 200}) {
    const std::string dir = folder_.Native("full" + std::to_string(kilobytes));
    std::filesystem::create_directory(dir);
    // The temporary stream closes at the end of this statement, so the limit is on disk before the
    // helper starts.
    std::ofstream(dir + "/limit") << kilobytes * 1024;
    // The helper is found by its test name, so renaming that test means changing this string as
    // well.
    const pid_t helper = SpawnHelper("CompanyCreationTest.HelperCreatesOnAFullDisk", dir);
    ASSERT_NE(helper, 0);
    int status = 0;
    // The folder may be listed only once the helper has ended, since until then its working files
    // may still be there.
    waitpid(helper, &status, 0);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << kilobytes << " KB: " << ::testing::PrintToString(left);
  }
}

TEST_F(CompanyCreationTest, BadLevelsAndSlotCodesAreSkippedAndNoted) {
  NewCompany.accountsListChoice = 2;
  ASSERT_TRUE(CreateCompanyFile(target_));
  OpenCreated();
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t before = GetRecordCount(kRecordTypeAccount);
  const std::int32_t fiscalYear = GetCompanyLong(kCompanyFiscalYearOffset);
  const std::int32_t slot3 = GetCompanyRecordRef(3);
  // Cleared so that the count below covers only the damaged template's notes.
  CreationLog.clear();
  ASSERT_TRUE(CreateDefaultAccounts(9990));
  EndUpdate();
  EXPECT_EQ(GetRecordCount(kRecordTypeAccount), before + 4) << "the entry five levels deep is left out";
  // The level, the codes 30 and 200, and slots 3 and 6 taken over from the
  // chart made with the file.
  EXPECT_EQ(CreationLog.size(), 5u);
  // Skipped codes must not write elsewhere in the company record. Read as a long, this also covers
  // the two bytes after the year.
  EXPECT_EQ(GetCompanyLong(kCompanyFiscalYearOffset), fiscalYear);
  EXPECT_NE(GetCompanyRecordRef(3), slot3) << "code 4 still links slot 3";
  EXPECT_NE(RememberedAccounts[1], 0);
  CloseCompanyFile();
}

// A fiscal year is named after the calendar year it ends in and starts the month after its last
// one: 2024 ending in June starts on 1 July 2023. The conversion month is placed inside that year,
// so September falls in 2023 and March in 2024. A last month of December wraps to January of the
// same year.
TEST(NewCompanyDates, FiscalYearStartAndConversionDate) {
  struct Case {
    std::int16_t year, lastMonth, conversionMonth;
    DateRec start, conversion;
  };
  const Case cases[] = {
      {2024, 12, 1, {2024, 1, 1}, {2024, 1, 1}},
      {2024, 6, 9, {2023, 7, 1}, {2023, 9, 1}},
      {2024, 6, 3, {2023, 7, 1}, {2024, 3, 1}},
      {2024, 1, 2, {2023, 2, 1}, {2023, 2, 1}},
  };
  for (const Case& c : cases) {
    NewCompanySettings settings{};
    settings.fiscalYear = c.year;
    settings.lastFiscalMonth = c.lastMonth;
    settings.conversionMonth = c.conversionMonth;
    DayNumber start = 0, conversion = 0;
    DateRecToDayNumber(c.start, &start);
    DateRecToDayNumber(c.conversion, &conversion);
    EXPECT_EQ(NewCompanyFiscalYearStart(settings), start) << c.lastMonth;
    EXPECT_EQ(NewCompanyConversionDate(settings), conversion) << c.conversionMonth;
  }
}

}  // namespace
}  // namespace datatest
