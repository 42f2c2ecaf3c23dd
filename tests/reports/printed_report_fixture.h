// The fixture of the tests that print a report of the master record lists
// through its print order and read the lines it renders: the data fields
// and the lists registered, a fresh request, and everything the run loaded
// freed afterwards.
#pragma once

#include "objects/field_dictionary.h"
#include "objects/posting_fixture.h"
#include "objects/record_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_master_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "windows/event_queues.h"

namespace reporttest {

class PrintedReportTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportMasterLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ClearAppEventQueues();
    ObjectsTest::TearDown();
  }
};

}  // namespace reporttest
