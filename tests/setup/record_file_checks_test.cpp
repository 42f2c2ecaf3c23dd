// The record-file checks on a small posted company: it verifies clean; each
// record changed on purpose through SQLite gives its problem code with its
// text; the walk's own problems (kind, count); stopping at a problem.
#include <gtest/gtest.h>

#include <algorithm>

#include "setup/record_file_checks.h"
#include "data/engine_errors.h"
#include "setup/small_company.h"
#include "setup/verify_fixture.h"

namespace {

using setuptest::VerifyTest;

// Builds a small posted company for each test, damages it on purpose and checks what the
// verification pass makes of it. The table tests change a record in place, run VerifyCompanyFile,
// look for the expected text among those gathered in setuptest::problems, and put the old bytes
// back so that the next case starts from a sound company. Two others alter the database itself,
// where damage found by the engine ends the pass with 0. Gathered texts outlive a run, so
// ResetAnswers comes before a repeated one.
class RecordFileChecks : public VerifyTest {
 protected:
  // The base fixture goes first, as the company is made on what it prepares. A first line of 0
  // ends the test here, since the tests use it as a record id.
  void SetUp() override {
    VerifyTest::SetUp();
    company_ = setuptest::MakeSmallCompany();
    ASSERT_NE(company_.firstLine, 0);
  }
  // Problems are gathered as texts, not codes, so the code is turned into its text and compared
  // whole. One match anywhere is enough: a case may report other problems too.
  bool Reported(std::int32_t code) const {
    const std::string text = setuptest::ProblemText(code);
    return std::find(setuptest::problems.begin(), setuptest::problems.end(), text) != setuptest::problems.end();
  }
  // Each text is followed by a separator, so an empty result means that no problem at all was
  // reported; the tests for a clean file compare with "".
  std::string AllReported() const {
    std::string all;
    for (const std::string& p : setuptest::problems) all += p + " | ";
    return all;
  }
  setuptest::SmallCompany company_;
};

// One number to write over a record's bytes. A double holds every 16-bit and 32-bit integer
// exactly, so one table can mix flags, ids and amounts.
struct Patch {
  int offset;
  int width;  // 2, 4 or 8 (a double)
  double value;
};

// The callback for ChangeRecordInPlace; data must point to a Patch. A body too short for the field
// is first filled up with zero bytes: offset 140 with width 4 needs 144 bytes.
void ApplyPatch(std::vector<std::uint8_t>& body, void* data) {
  const Patch& p = *static_cast<const Patch*>(data);
  if (body.size() < static_cast<std::size_t>(p.offset + p.width)) body.resize(p.offset + p.width);
  if (p.width == 2) {
    const auto v = static_cast<std::int16_t>(p.value);
    std::memcpy(body.data() + p.offset, &v, 2);
  } else if (p.width == 4) {
    // Goes through 64 bits because a flag word can exceed the signed 32-bit range, and converting
    // such a double straight to int32 is undefined. 2147483648 would keep its bit pattern and
    // become -2147483648.
    const auto v = static_cast<std::int32_t>(static_cast<std::int64_t>(p.value));
    std::memcpy(body.data() + p.offset, &v, 4);
  } else {
    std::memcpy(body.data() + p.offset, &p.value, 8);
  }
}

// A transaction in the local currency keeps no transaction currency record.
TEST_F(RecordFileChecks, ASmallPostedCompanyVerifiesClean) {
  EXPECT_EQ(GetRecordCount(kRecordTypeTransactionCurrency), 0);
  // A result of 1 only says that the pass ran to its end; the damaged cases below get 1 as well.
  // The empty problem list is what shows a clean file.
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(AllReported(), "");
  EXPECT_EQ(Verification.journalCount, 2);
  EXPECT_FALSE(IsRepairRequested(-1));
}

TEST_F(RecordFileChecks, EachDamagedRecordGivesItsProblemWithItsText) {
  // Ids are known only once the company is made, so the table names records by role and the switch
  // in the loop finds the type and id.
  enum Target { kLine, kChecking, kCurrentAssets, kAssetsRoot, kJob, kShare, kMemo, kTaxCode, kComponent };
  struct Case {
    const char* what;
    Target target;
    Patch patch;
    std::int32_t code;
  };
  // An id far above those in so small a company, so a link to it leads nowhere.
  const double missing = 9999;
  // Values that stand for ids of the small company.
  constexpr double kHeaderJob = -1, kHeaderAccount = -2, kDetailJob = -3, kSecondLine = -4, kConsolidated = -5,
                   kComponentCode = -6;
  // Each row gives the record, the patch as offset, width and value, and the wanted code. The
  // first writes -100.0 over bytes 16 to 23 of the first line and wants problem 2. An empty link
  // and a broken one differ: account 0 gives 3, account 9999 gives 4. Two rows share the patch
  // {108, 2, 113} because that one change gives both 18 and 17, and a row looks for a single code.
  const Case cases[] = {
      {"negative amount", kLine, {16, 8, -100.0}, 2},
      {"kind of another file", kLine, {12, 2, 11}, 19},
      {"fiscal year", kLine, {104, 2, 7}, 13},
      {"source copy", kLine, {106, 2, 99}, 12},
      {"balance card", kLine, {44, 4, missing}, 5},
      {"card", kLine, {48, 4, missing}, 6},
      {"sale", kLine, {52, 4, missing}, 7},
      {"payroll category", kLine, {56, 4, missing}, 8},
      {"job", kLine, {60, 4, missing}, 9},
      {"memo", kLine, {64, 4, missing}, 10},
      {"tax code", kLine, {80, 4, missing}, 11},
      {"transaction currency", kLine, {128, 4, missing}, 115},
      {"payment method", kLine, {136, 4, missing}, 131},
      {"linked line", kLine, {140, 4, missing}, 145},
      {"item", kLine, {152, 4, missing}, 79},
      {"account missing", kLine, {40, 4, missing}, 4},
      {"account not set", kLine, {40, 4, 0}, 3},
      {"payroll source without card or category", kLine, {108, 2, 113}, 18},
      {"payroll source without category", kLine, {108, 2, 113}, 17},
      {"account not marked for the flag", kLine, {110, 2, 1}, 15},
      {"slips flag without slips", kLine, {96, 4, static_cast<double>(1u << 25)}, 103},
      {"unbalanced transaction", kLine, {16, 8, 101.0}, 144},
      {"account level", kChecking, {500, 2, 7}, 23},
      {"account classification", kChecking, {502, 2, 6}, 24},
      {"account type", kChecking, {564, 2, 0}, 24},
      {"account number", kChecking, {484, 4, 20000}, 43},
      {"account parent missing", kChecking, {480, 4, missing}, 21},
      {"account parent not set", kChecking, {480, 4, 0}, 22},
      {"account credit flag", kChecking, {496, 4, 1}, 28},
      {"account tax code", kChecking, {556, 4, missing}, 60},
      {"detail account at level 1", kChecking, {500, 2, 1}, 33},
      {"header total", kCurrentAssets, {32, 8, 99.0}, 42},
      {"header marked detail", kCurrentAssets, {506, 2, 1}, 25},
      {"header marked bank", kCurrentAssets, {508, 2, 1}, 26},
      {"root with parent", kAssetsRoot, {480, 4, missing}, 34},
      {"job level", kJob, {784, 2, 9}, 23},
      {"job name", kJob, {788, 2, 0}, 48},
      {"job card", kJob, {772, 4, missing}, 6},
      {"job without its parent", kJob, {768, 4, 0}, 22},
      {"job parent not a header", kJob, {768, 4, kDetailJob}, 36},
      {"share without line", kShare, {24, 4, 0}, 22},
      {"share of a missing line", kShare, {24, 4, missing}, 20},
      {"share of a missing job", kShare, {28, 4, missing}, 9},
      {"share of a header job", kShare, {28, 4, kHeaderJob}, 16},
      {"line on a header job", kLine, {60, 4, kHeaderJob}, 16},
      {"line on a header account", kLine, {40, 4, kHeaderAccount}, 14},
      {"line on an account made a header since the last pass", kChecking, {504, 2, 1}, 14},
      {"memo of another file", kMemo, {20, 2, 9}, 20},
      {"memo without its owner", kMemo, {16, 4, 0}, 22},
      {"memo of a missing line", kMemo, {16, 4, missing}, 21},
      {"memo owned by a later line of its transaction", kMemo, {16, 4, kSecondLine}, 35},
      {"tax code's purchases account", kTaxCode, {44, 4, missing}, 4},
      {"tax code's card", kTaxCode, {48, 4, missing}, 6},
      {"consolidated code without components", kComponent, {16, 4, missing}, 77},
      {"component of a missing code", kComponent, {20, 4, 0}, 77},
      {"component that is consolidated", kComponent, {20, 4, kConsolidated}, 11},
      {"component of a code that is not consolidated", kComponent, {16, 4, kComponentCode}, 21},
  };
  for (const Case& c : cases) {
    // Starts out as the first journal line, so kLine has nothing to set.
    std::int16_t type = kRecordTypeJournal;
    std::int32_t id = company_.firstLine;
    switch (c.target) {
      case kLine: break;
      case kChecking: type = kRecordTypeAccount, id = company_.checking; break;
      case kCurrentAssets: type = kRecordTypeAccount, id = company_.currentAssets; break;
      case kAssetsRoot: type = kRecordTypeAccount, id = company_.assetsRoot; break;
      case kJob: type = kRecordTypeJob, id = company_.job; break;
      case kShare: type = kRecordTypeAllocation, id = company_.share; break;
      case kMemo: type = kRecordTypeText3, id = company_.memo; break;
      case kTaxCode: type = kRecordTypeTaxCode, id = company_.componentCode; break;
      case kComponent: type = tax_component::kRecordType, id = company_.component; break;
    }
    Patch patch = c.patch;
    if (patch.value == kHeaderJob) patch.value = company_.headerJob;
    if (patch.value == kHeaderAccount) patch.value = company_.currentAssets;
    if (patch.value == kDetailJob) patch.value = company_.job;
    // Relies on the lines of a transaction having consecutive ids.
    if (patch.value == kSecondLine) patch.value = company_.firstLine + 1;
    if (patch.value == kConsolidated) patch.value = company_.consolidatedCode;
    if (patch.value == kComponentCode) patch.value = company_.componentCode;
    const std::vector<std::uint8_t> before = ChangeRecordInPlace(type, id, ApplyPatch, &patch);
    // Drops the texts of the case before; otherwise Reported could find a code that this case
    // never gave.
    ResetAnswers();
    EXPECT_EQ(VerifyCompanyFile(), 1) << c.what;
    EXPECT_TRUE(Reported(c.code)) << c.what << ": wanted " << c.code << ", got " << AllReported();
    // The closing alert comes once for the pass, however many problems it met.
    EXPECT_EQ(setuptest::CountAlerts(kVerifyProblemsFoundAlert), 1) << c.what;
    RestoreRecordInPlace(type, id, before);
  }
  // A last run on the restored company shows that no case left damage behind for a later one.
  ResetAnswers();
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(AllReported(), "");
}

// The payment-method field is a list entry's id, except on the lines of
// payroll's other entries and liability payments, which keep their own value there.
TEST_F(RecordFileChecks, APaymentMethodThatIsNoListEntryIsAProblemOnlyWhereALinkIsKept) {
  struct Case {
    std::int16_t sourceKind;
    bool problem;
  };
  const Case cases[] = {{19, true}, {98, false}, {232, false}};
  for (const Case& c : cases) {
    // The source kind at 108 changes together with the field at 106, which the table above shows
    // to be a problem of its own (12) when wrong. The payment method stays 2 in all three cases,
    // so only the source kind decides.
    Patch patches[] = {{106, 2, 0.0}, {108, 2, static_cast<double>(c.sourceKind)}, {136, 4, 2.0}};
    std::vector<std::uint8_t> before;
    for (Patch& p : patches) {
      std::vector<std::uint8_t> body = ChangeRecordInPlace(kRecordTypeJournal, company_.firstLine, ApplyPatch, &p);
      // Keeps only the first returned body. The later ones already contain earlier patches, and
      // restoring one of them would leave the line damaged.
      if (before.empty()) before = std::move(body);
    }
    ResetAnswers();
    EXPECT_EQ(VerifyCompanyFile(), 1) << c.sourceKind;
    EXPECT_EQ(Reported(131), c.problem) << c.sourceKind << ": " << AllReported();
    // Here the absence of 131 is not enough: the line must give no problem at all.
    if (!c.problem) EXPECT_EQ(AllReported(), "") << c.sourceKind;
    RestoreRecordInPlace(kRecordTypeJournal, company_.firstLine, before);
  }
}

}  // namespace

namespace {

void NegativeAmount(std::vector<std::uint8_t>& body, void*) {
  const double amount = -100.0;
  std::memcpy(body.data() + 16, &amount, 8);
}

// Changes the same field as the "fiscal year" row above. Changed in place it gives problem 13;
// changed in the stored bytes it no longer agrees with the keys, and the pass ends before the
// record checks.
void OtherYear(std::vector<std::uint8_t>& body, void*) {
  const std::int16_t year = 7;
  std::memcpy(body.data() + 104, &year, 2);
}

TEST_F(RecordFileChecks, BytesChangedThroughSqliteGiveTheCheckOrTheEnginesDamage) {
  // An amount is no key: the journal check finds it.
  const auto before = ChangeStoredRecord(kRecordTypeJournal, company_.firstLine, NegativeAmount, nullptr);
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_TRUE(Reported(2)) << AllReported();
  RestoreStoredRecord(kRecordTypeJournal, company_.firstLine, before);

  // The year is part of keys: the engine's own verification finds the file
  // damaged, says so, and the pass stops without stamping.
  ResetAnswers();
  const std::int64_t stamped = GetLastVerifiedDay();
  // Moves today on by a day, so that a stamp written by the failing pass would differ from the one
  // just read.
  TodayDayNumber += 1;
  ChangeStoredRecord(kRecordTypeJournal, company_.firstLine, OtherYear, nullptr);
  EXPECT_EQ(VerifyCompanyFile(), 0);
  EXPECT_EQ(Verification.lastProblem, kDamagedFileProblem);
  EXPECT_EQ(setuptest::CountAlerts(kDamagedFileAlert), 1);
  EXPECT_EQ(setuptest::CountAlerts(kVerifyProblemsFoundAlert), 0);
  EXPECT_EQ(GetLastVerifiedDay(), stamped);
}

// The engine's verification of the file compares the kept count with the
// records before the walk does, and stops the pass as damaged.
TEST_F(RecordFileChecks, AKeptRecordCountThatDiffersFromTheRecordsIsDamage) {
  // Raises the kept count by one and touches no record, so the count alone is at fault.
  ExecOnClosedFile("UPDATE counters SET count = count + 1 WHERE type = 13");
  EXPECT_EQ(VerifyCompanyFile(), 0);
  EXPECT_EQ(Verification.lastProblem, kDamagedFileProblem);
  EXPECT_EQ(setuptest::CountAlerts(kDamagedFileAlert), 1);
}

// Two records are damaged but only one problem alert is expected: the answer 2 ends the pass at
// the first, and the second is never reached. The closing alert still appears, and the verified
// day stays 0.
TEST_F(RecordFileChecks, StoppingAtAProblemEndsThePassUnstamped) {
  Patch negative{16, 8, -5.0};
  ChangeRecordInPlace(kRecordTypeJournal, company_.firstLine, ApplyPatch, &negative);
  Patch level{500, 2, 7};
  ChangeRecordInPlace(kRecordTypeAccount, company_.checking, ApplyPatch, &level);
  setuptest::answers[kVerifyProblemAlert] = 2;
  EXPECT_EQ(VerifyCompanyFile(), 0);
  EXPECT_EQ(setuptest::CountAlerts(kVerifyProblemAlert), 1);
  EXPECT_EQ(setuptest::CountAlerts(kVerifyProblemsFoundAlert), 1);
  EXPECT_LT(Verification.stepCounter, kVerifyStepCount);
  EXPECT_EQ(GetLastVerifiedDay(), 0);
}

// The journal file's own check row, with each record's check counted; a
// walk that comes back to a record it has checked is stopped, so that a
// fault shows as a count rather than a walk without end.
std::int32_t journalChecks = 0;

// Counts before checking. With two lines in the file a third call sets stopped, and the count of 3
// then fails the comparison in the test.
void CountedJournalCheck(const std::uint8_t* record) {
  if (++journalChecks > GetRecordCount(kRecordTypeJournal)) Verification.stopped = true;
  CheckJournalRecord(record);
}

RecordFileCheck CountedJournalRow() {
  std::int32_t count = 0;
  // The leading :: picks the global function; without it the name would mean the test class above.
  const RecordFileCheck* rows = ::RecordFileChecks(&count);
  const RecordFileCheck* journal = std::find_if(
      rows, rows + count, [](const RecordFileCheck& row) { return row.recordType == kRecordTypeJournal; });
  RecordFileCheck row = *journal;
  row.checkRecord = CountedJournalCheck;
  return row;
}

// A line linked to an earlier line: looking the earlier line up while the
// walk is on the later one leaves the walk where it was.
TEST_F(RecordFileChecks, ALookupOfAnEarlierRecordOfTheWalkedFileLeavesTheWalkInPlace) {
  Patch linked{140, 4, static_cast<double>(company_.firstLine)};
  ChangeRecordInPlace(kRecordTypeJournal, company_.firstLine + 1, ApplyPatch, &linked);
  ResetAnswers();
  // CheckRecordFile is called directly here, without VerifyCompanyFile around it, so the test
  // itself resets the pass state and the counter.
  Verification = VerifyPass{};
  journalChecks = 0;
  CheckRecordFile(CountedJournalRow());
  EXPECT_FALSE(IsVerifyStopped());
  EXPECT_EQ(journalChecks, GetRecordCount(kRecordTypeJournal));
  EXPECT_EQ(AllReported(), "");
}

TEST_F(RecordFileChecks, AFailureFlagRaisedBeforeThePassStopsItAtOnce) {
  ProgramFailureFlag = 1;
  EXPECT_EQ(VerifyCompanyFile(), 0);
  EXPECT_EQ(Verification.stepCounter, 0);
  // The flag is global and would stop passes in later tests if left raised.
  ProgramFailureFlag = 0;
  EXPECT_EQ(GetLastVerifiedDay(), 0);
}

}  // namespace
