#include "interchange/general_journal_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/intl_settings.h"
#include "data/record_navigation.h"
#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "ledger/job_object.h"

namespace {

// The file's columns: number, date, memo, account, debit, credit, line
// memo, job.
class GeneralJournalImportTest : public importertest::ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
    ASSERT_TRUE(BeginUpdate());
    bank_ = Make(0, 1100, false);
    sales_ = Make(3, 1000, false);
    rent_ = Make(5, 1000, false);
    EndUpdate();
    ASSERT_TRUE(bank_ && sales_ && rent_);
    MatchInOrder(kGeneralJournalImportKind);
  }

  static double Balance(std::int32_t account) { return Field<double>(account, account::kBalance); }

  struct PostedLine {
    std::int32_t account;
    double signedAmount;  // credits negative
    std::string memo;
    std::int32_t job;
  };
  struct PostedEntry {
    std::string reference;
    DayNumber date;
    std::vector<PostedLine> lines;
  };
  // Every posted entry, its lines in order, by set id.
  static std::vector<PostedEntry> Posted() {
    std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, std::int32_t>> order;
    for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
      const std::int32_t id = RecordImageId(r);
      order.push_back({{GetField<std::int32_t>(r, journal::kSetId), GetField<std::int32_t>(r, journal::kLineNumber)}, id});
      ReleaseRecord(kRecordTypeJournal, id);
    }
    std::sort(order.begin(), order.end());
    std::vector<PostedEntry> entries;
    for (const auto& [key, id] : order) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      if (key.second == 0) {
        entries.push_back({std::string(reinterpret_cast<const char*>(r + journal::kReference),
                                       strnlen(reinterpret_cast<const char*>(r + journal::kReference), journal::kReferenceLength)),
                           GetField<DayNumber>(r, journal::kDate), {}});
      }
      const double amount = GetField<double>(r, journal::kAmount);
      const bool credit = (GetField<std::uint32_t>(r, journal::kFlags) & (1u << 8)) != 0;
      entries.back().lines.push_back({GetField<std::int32_t>(r, journal::kAccount), credit ? -amount : amount, "",
                                    GetField<std::int32_t>(r, journal::kJob)});
      ReleaseRecord(kRecordTypeJournal, id);
    }
    return entries;
  }

  std::int32_t bank_ = 0, sales_ = 0, rent_ = 0;
};

TEST_F(GeneralJournalImportTest, AGoodFilePostsEachEntryAndReadsBackLineByLine) {
  RunRows({
      {"", "3/15/2025", "Cash sales, week 11", "1-1100", "250.00", "", ""},
      {"", "", "", "4-1000", "", "250.00", "Sales"},
      {},
      {"GJ77", "3/31/2025", "Rent", "6-1000", "1,200.00", ""},
      {"", "", "", "6-1000", "0.10", ""},
      {"", "", "", "6-1000", "0.20", ""},
      {"", "", "", "1-1100", "", "1200.30"},
  });
  EXPECT_NE(Summary().find("Records imported: 2"), std::string::npos) << Summary() << Log();
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].reference, "GJ000001");
  EXPECT_EQ(entries[1].reference, "GJ77");
  sys::CString date = "3/31/2025";
  ASSERT_NE(ParseDate(date, 0), 0);
  EXPECT_EQ(entries[1].date, ParsedDayNumber);
  ASSERT_EQ(entries[0].lines.size(), 2u);
  EXPECT_EQ(entries[0].lines[0].account, bank_);
  EXPECT_DOUBLE_EQ(entries[0].lines[0].signedAmount, 250.00);
  EXPECT_EQ(entries[0].lines[1].account, sales_);
  EXPECT_DOUBLE_EQ(entries[0].lines[1].signedAmount, -250.00);
  ASSERT_EQ(entries[1].lines.size(), 4u);
  EXPECT_DOUBLE_EQ(entries[1].lines[3].signedAmount, -1200.30);
  EXPECT_DOUBLE_EQ(Balance(bank_), 250.00 - 1200.30);
  EXPECT_DOUBLE_EQ(Balance(rent_), 1200.30);
}

TEST_F(GeneralJournalImportTest, AnEntryThatDoesNotBalanceIsRefusedAndNothingOfItIsPosted) {
  Run(",3/15/2025,Short,1-1100,100.00,\n,,,4-1000,,99.99\n\n,3/16/2025,Even,1-1100,5.00,\n,,,4-1000,,5.00\n");
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].lines.size(), 2u);
  EXPECT_DOUBLE_EQ(Balance(bank_), 5.00);
  EXPECT_DOUBLE_EQ(Balance(sales_), -5.00);
  EXPECT_NE(Log().find("-19,,3/15/2025,Short,1-1100,100.00,\n,,,4-1000,,99.99\n"), std::string::npos) << Log();
  EXPECT_NE(Log().find("Error -19: "), std::string::npos);
}

TEST_F(GeneralJournalImportTest, ARefusedRecordFailsItsWholeEntryAndTheOthersPost) {
  struct Case {
    const char* bad;
    std::int32_t code;
  } const cases[] = {
      {",13/45/2025,,1-1100,10.00,", -10},     {",1/5/2024,,1-1100,10.00,", -11},
      {",,,1-1x00,10.00,", -14},               {",,,1-9999,10.00,", -15},
      {",,,1-1100,ten,", -16},                 {",,,1-1100,,x", -17},
      {",,,1-1100,10.00,10.00", -18},          {",,,,10.00,", -27},
  };
  const std::string second = "\n,3/3/2025,,4-1000,,10.00\n";
  std::string file = ",3/1/2025,First,1-1100,1.00,\n,,,4-1000,,1.00\n\n";
  for (const Case& c : cases) file += std::string(c.bad) + second + "\n";
  file += ",3/2/2025,Last,1-1100,2.00,\n,,,4-1000,,2.00\n";
  Run(file);
  EXPECT_EQ(Posted().size(), 2u);
  EXPECT_DOUBLE_EQ(Balance(bank_), 3.00);
  const std::string log = Log();
  for (const Case& c : cases) {
    EXPECT_NE(log.find(std::to_string(c.code) + "," + c.bad + second), std::string::npos) << c.bad << "\n" << log;
    EXPECT_NE(log.find("Error " + std::to_string(c.code) + ": "), std::string::npos) << c.code;
  }
  EXPECT_NE(Summary().find("Records rejected: 8"), std::string::npos) << Summary();
}

TEST_F(GeneralJournalImportTest, ALineWithoutAmountIsLeftOutWithAWarning) {
  Run(",3/15/2025,Note,1-1100,7.00,\n,,,6-1000,,\n,,,4-1000,,7.00\n");
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].lines.size(), 2u);
  EXPECT_NE(Log().find("138,"), std::string::npos) << Log();
}

TEST_F(GeneralJournalImportTest, ALineTakesItsDetailJobAndAJobThatIsNoDetailJobIsLeftOffWithAWarning) {
  ASSERT_TRUE(BeginUpdate());
  JobObject detail;
  JobObject_Construct(detail, 0);
  ASSERT_EQ(JobObject_SetNumber(detail, "J1"), 0);
  JobObject header;
  JobObject_Construct(header, 0);
  ASSERT_EQ(JobObject_SetNumber(header, "H1"), 0);
  JobObject_SetHeader(header, true);
  EndUpdate();
  Run(",3/15/2025,Jobs,6-1000,40.00,,,J1\n,,,6-1000,10.00,,,H1\n,,,6-1000,5.00,,,NONE\n,,,1-1100,,55.00\n");
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 1u) << Log();
  ASSERT_EQ(entries[0].lines.size(), 4u);
  EXPECT_EQ(entries[0].lines[0].job, JobObject_GetId(detail));
  EXPECT_EQ(entries[0].lines[1].job, 0);
  EXPECT_EQ(entries[0].lines[2].job, 0);
  EXPECT_NE(Log().find("85,,3/15/2025,Jobs"), std::string::npos) << Log();
}

}  // namespace
