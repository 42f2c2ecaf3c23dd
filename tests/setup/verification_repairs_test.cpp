// The repair phase of the verification pass: repairs run only when the pass
// found no problem, each after its own confirmation, never in a quiet run;
// they mend what they claim, a second pass is clean and SQLite finds the
// file sound.
#include <gtest/gtest.h>

#include "core/alerts.h"
#include "data/repairs.h"
#include "setup/small_company.h"
#include "setup/verify_fixture.h"
#include "windows/event_queues.h"

namespace {

using setuptest::VerifyTest;

constexpr std::uint32_t kTaxFlag = 1u << 17;
constexpr std::int32_t kLocation = 5;

class VerifyRepairs : public VerifyTest {
 protected:
  void SetUp() override {
    VerifyTest::SetUp();
    company_ = setuptest::MakeSmallCompany();
    ASSERT_NE(company_.firstLine, 0);
    secondLine_ = company_.firstLine + 1;
    // A general journal line with a tax flag it must not carry, and one
    // with a location only builds and transfers have.
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* first = UseRecord(kRecordTypeJournal, company_.firstLine);
    PutField<std::uint32_t>(first, journal::kFlags, journal::Flags(first) | kTaxFlag);
    ReleaseRecord(kRecordTypeJournal, company_.firstLine);
    std::uint8_t* second = UseRecord(kRecordTypeJournal, secondLine_);
    PutField<std::int32_t>(second, journal::kLocation, kLocation);
    ReleaseRecord(kRecordTypeJournal, secondLine_);
    EndUpdate();
    ClearAppEventQueues();
  }
  void TearDown() override {
    SetAlertCommandLine("");
    VerifyTest::TearDown();
  }
  template <typename T>
  T LineField(std::int32_t line, int offset) {
    const std::uint8_t* r = UseRecord(kRecordTypeJournal, line);
    const T value = GetField<T>(r, offset);
    ReleaseRecord(kRecordTypeJournal, line);
    return value;
  }
  bool Unrepaired() {
    return (LineField<std::uint32_t>(company_.firstLine, journal::kFlags) & kTaxFlag) != 0 &&
           LineField<std::int32_t>(secondLine_, journal::kLocation) == kLocation;
  }
  bool IntegrityOk() {
    CloseCompanyFile();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, "unix");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    const bool ok = sqlite3_step(stmt) == SQLITE_ROW &&
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    Reopen();
    return ok;
  }
  setuptest::SmallCompany company_;
  std::int32_t secondLine_ = 0;
};

TEST_F(VerifyRepairs, EachConfirmedRepairMendsItsRecordsAndASecondPassIsClean) {
  setuptest::answers[kRepairQuestionAlert] = 2;
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(setuptest::problems, std::vector<std::string>{});
  EXPECT_TRUE(IsRepairRequested(19));
  EXPECT_TRUE(IsRepairRequested(22));
  EXPECT_EQ(setuptest::CountAlerts(kRepairQuestionAlert), 2);
  EXPECT_EQ(LineField<std::uint32_t>(company_.firstLine, journal::kFlags) & kTaxFlag, 0u);
  EXPECT_EQ(LineField<std::int32_t>(secondLine_, journal::kLocation), 0);
  ASSERT_EQ(CountAppEvents(kMenuCommandQueue), 1);
  EXPECT_EQ(GetAppEvent(kMenuCommandQueue, 0).first, 208);
  EXPECT_EQ(GetAppEvent(kMenuCommandQueue, 0).second, 1);

  ResetAnswers();
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_FALSE(IsRepairRequested(-1));
  EXPECT_EQ(setuptest::alerts, std::vector<std::int16_t>{kMessageAlert});
  EXPECT_TRUE(IntegrityOk());
}

TEST_F(VerifyRepairs, ADeclinedRepairChangesNothing) {
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(setuptest::CountAlerts(kRepairQuestionAlert), 2);
  EXPECT_TRUE(Unrepaired());
}

TEST_F(VerifyRepairs, APassThatFoundAProblemOffersNoRepair) {
  setuptest::answers[kRepairQuestionAlert] = 2;
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecord(kRecordTypeAccount, company_.checking);
  PutField<std::int16_t>(r, account::kLevel, 7);
  ReleaseRecord(kRecordTypeAccount, company_.checking);
  EndUpdate();
  EXPECT_EQ(VerifyCompanyFile(), 1);
  ASSERT_FALSE(setuptest::problems.empty());
  EXPECT_EQ(setuptest::problems[0], setuptest::ProblemText(23));
  EXPECT_TRUE(IsRepairRequested(19));
  EXPECT_EQ(setuptest::CountAlerts(kRepairQuestionAlert), 0);
  EXPECT_TRUE(Unrepaired());
}

TEST_F(VerifyRepairs, AQuietRunRunsNoRepair) {
  setuptest::answers[kRepairQuestionAlert] = 2;
  SetAlertCommandLine(" QUIET");
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_TRUE(IsRepairRequested(19));
  EXPECT_TRUE(Unrepaired());
  EXPECT_EQ(GetLastVerifiedDay(), static_cast<std::int64_t>(TodayDayNumber));
}

}  // namespace
