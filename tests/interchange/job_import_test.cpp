/*
 * Runs job files through the importer and reads the stored jobs back through the job object's
 * accessors. One test follows good records field by field; the other pairs raw records with the
 * codes they must log, then repeats a number with updating switched on. Jobs are found by number
 * after each run, so what is compared is the stored state.
 */
#include "interchange/job_import.h"

#include <gtest/gtest.h>

#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "ledger/job_object.h"

namespace {

// The file's columns: number, name, parent, header or detail, description,
// contact, percent complete, start, finish, manager, inactive,
// reimbursable.
class JobImportTest : public importertest::ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
    MatchInOrder(kJobImportKind);
  }
  // Builds a new object on each call, so a job fetched again after another run shows that run's
  // changes.
  static JobObject Job(const char* number) {
    JobObject job;
    JobObject_Construct(job, Job_FindByNumber(number));
    return job;
  }
};

TEST_F(JobImportTest, AGoodFileImportsAndReadsBackFieldByField) {
  // The name with a comma and quotes must come back unchanged, so it has to survive being written
  // to the file and parsed again.
  RunRows({
      {"100", "Kitchen, Main \"Job\"", "", "H", "", "", "", "", "", "", "", ""},
      {"110", "Cabinets", "100", "D", "New cabinets", "Ann Lee", "40", "3/1/2025", "6/30/2025", "Bo Park", "Y", "Y"},
  });
  EXPECT_NE(Summary().find("Records imported: 2"), std::string::npos) << Summary() << Log();
  JobObject header = Job("100");
  JobObject detail = Job("110");
  ASSERT_NE(JobObject_GetId(header), 0);
  ASSERT_NE(JobObject_GetId(detail), 0);
  EXPECT_TRUE(JobObject_IsHeader(header));
  EXPECT_EQ(JobObject_GetName(header), "Kitchen, Main \"Job\"");
  EXPECT_EQ(JobObject_GetParentId(detail), JobObject_GetId(header));
  EXPECT_FALSE(JobObject_IsHeader(detail));
  EXPECT_EQ(JobObject_GetDescription(detail), "New cabinets");
  EXPECT_EQ(JobObject_GetContact(detail), "Ann Lee");
  EXPECT_EQ(JobObject_GetManager(detail), "Bo Park");
  EXPECT_DOUBLE_EQ(JobObject_GetPercentComplete(detail), 40);
  EXPECT_TRUE(JobObject_IsInactive(detail));
  EXPECT_TRUE(JobObject_IsReimbursable(detail));
}

TEST_F(JobImportTest, RefusalsWarningsAndTheUpdateOption) {
  // Negative codes are refusals; positive ones are warnings, after which the job is still stored.
  struct Case {
    const char* record;
    std::int32_t code;
  } const cases[] = {
      {",No Number,,D,,,10", -178},
      {"200,Taken,,D,,,10", -180},
      {"300", 465},
      {"310,Too Far,,D,,,150", 498},
      {"320,Bad Start,,D,,,10,31/31/2025", 500},
  };
  // Job 200 must exist before the next file, whose record 200 is then a duplicate and logs -180.
  Run("200,First,,D,,,10\n");
  std::string file;
  for (const Case& c : cases) file += std::string(c.record) + "\n";
  Run(file);
  const std::string log = Log();
  for (const Case& c : cases) {
    // The record must be logged exactly as it was read: "300" gets no commas for its absent
    // columns.
    EXPECT_NE(log.find(std::to_string(c.code) + "," + c.record + "\n"), std::string::npos) << c.record << "\n" << log;
  }
  EXPECT_EQ(JobObject_GetName(Job("200")), "First");
  // The 150 is dropped rather than cut to 100.
  EXPECT_DOUBLE_EQ(JobObject_GetPercentComplete(Job("310")), 0);
  JobObject plain = Job("300");
  EXPECT_FALSE(JobObject_IsHeader(plain)) << "a job without the header field is a detail job";

  ImportSettings.duplicateOption = 1;
  Run("200,Renamed,,D,,,20\n");
  EXPECT_EQ(JobObject_GetName(Job("200")), "Renamed");
  EXPECT_DOUBLE_EQ(JobObject_GetPercentComplete(Job("200")), 20);
}

}  // namespace
