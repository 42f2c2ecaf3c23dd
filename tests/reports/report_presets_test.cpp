// The options a calling window presets on the report it shows: the
// integrity check's date range and the process payroll window's pay run.
#include "reports/preview/report_presets.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

DayNumber Day(int month, int day) { return DayNumberOf(2025, month, day); }

ReportPresetSource Integrity(std::int32_t extra = -1) {
  ReportPresetSource s;
  s.extra = extra;
  s.rangeStart = Day(3, 1);
  s.rangeEnd = Day(5, 31);
  s.rangeEndAdjust = 1;
  return s;
}

ReportPresetSource Payroll(bool all, std::int32_t frequency) {
  ReportPresetSource s;
  s.payrollOpen = true;
  s.paymentDate = Day(6, 13);
  s.payPeriodStart = Day(6, 1);
  s.payPeriodEnd = Day(6, 14);
  s.allEmployees = all;
  s.employee = 77;
  s.payFrequency = frequency;
  return s;
}

// A request as the option set-up might leave it, with something in every
// field a preset may change.
ReportRequest SetUpRequest() {
  ReportRequest r;
  r.fromDate = Day(1, 1);
  r.toDate = Day(1, 31);
  r.fromAdjustment = 1;
  r.yearChoice = 1;
  r.reportChoice5 = 1;
  r.reportChoice2 = 5;
  r.reportMode = 9;
  r.checkOption504 = 1;
  r.filterSlots[0] = {5, 6};
  return r;
}

TEST(ReportPresets, EachCallerSetsItsReportsOptions) {
  const struct {
    const char* name;
    std::int32_t kind;
    std::int32_t reportId;
    ReportPresetSource source;
    std::function<void(ReportRequest*)> expect;
  } cases[] = {
      {"integrity 209: the range's end as the one date, nothing else", kIntegrityCheckCaller, 209, Integrity(),
       [](ReportRequest* r) {
         r->fromDate = r->toDate = r->asOfDate = Day(5, 31);
         r->fromAdjustment = r->toAdjustment = r->asOfAdjustment = 1;
       }},
      {"integrity 158 for tax collected", kIntegrityCheckCaller, 158, Integrity(10),
       [](ReportRequest* r) {
         r->fromDate = Day(3, 1);
         r->fromAdjustment = 0;
         r->toDate = Day(5, 31);
         r->toAdjustment = 1;
         r->reportChoice5 = 0;
       }},
      {"integrity 158 for tax paid", kIntegrityCheckCaller, 158, Integrity(11),
       [](ReportRequest* r) {
         r->fromDate = Day(3, 1);
         r->fromAdjustment = 0;
         r->toDate = Day(5, 31);
         r->toAdjustment = 1;
         r->reportChoice5 = 1;
       }},
      {"integrity 187: every status", kIntegrityCheckCaller, 187, Integrity(),
       [](ReportRequest* r) {
         r->fromDate = Day(3, 1);
         r->fromAdjustment = 0;
         r->toDate = Day(5, 31);
         r->toAdjustment = 1;
         r->reportMode = 6;
         r->reportMode = 6;
         r->yearChoice = 0;
       }},
      {"integrity 150: the range, mode 3, no year, no tax-code word", kIntegrityCheckCaller, 150, Integrity(),
       [](ReportRequest* r) {
         r->fromDate = Day(3, 1);
         r->fromAdjustment = 0;
         r->toDate = Day(5, 31);
         r->toAdjustment = 1;
         r->reportMode = 3;
         r->yearChoice = 0;
         r->reportChoice2 = 0;
       }},
      {"integrity 150 with a tax-code word", kIntegrityCheckCaller, 150, Integrity(1),
       [](ReportRequest* r) {
         r->fromDate = Day(3, 1);
         r->fromAdjustment = 0;
         r->toDate = Day(5, 31);
         r->toAdjustment = 1;
         r->reportMode = 3;
         r->yearChoice = 0;
         r->reportChoice2 = 1;
       }},
      {"integrity 198: adjustment dates made plain", kIntegrityCheckCaller, 198, Integrity(),
       [](ReportRequest* r) {
         r->fromDate = Day(3, 1);
         r->toDate = Day(5, 31);
         r->fromAdjustment = r->toAdjustment = 0;
         r->reportMode = 0;
         r->yearChoice = 0;
       }},
      {"integrity 193: vendors as of the end", kIntegrityCheckCaller, 193, Integrity(),
       [](ReportRequest* r) {
         r->reportMode = 0;
         r->cardKind = 1;
         r->fromDate = r->toDate = r->asOfDate = Day(5, 31);
         r->fromAdjustment = r->toAdjustment = r->asOfAdjustment = 1;
       }},
      {"integrity 196: calendar months of the range", kIntegrityCheckCaller, 196, Integrity(),
       [](ReportRequest* r) {
         r->fromDate = Day(3, 1);
         r->fromAdjustment = 0;
         r->toDate = Day(5, 31);
         r->toAdjustment = 1;
         r->yearChoice = 0;
         r->firstPeriod = 3;
         r->lastPeriod = 5;
       }},
      {"integrity, a report without presets", kIntegrityCheckCaller, 5, Integrity(), [](ReportRequest*) {}},
      {"payroll 224 for one employee", kProcessPayrollCaller, 224, Payroll(false, 1),
       [](ReportRequest* r) {
         r->filterSlots[0] = {77};
         r->checkOption504 = 0;
       }},
      {"payroll 224 for all employees", kProcessPayrollCaller, 224, Payroll(true, 1),
       [](ReportRequest* r) {
         r->filterSlots[0].clear();
         r->checkOption504 = 0;
       }},
      {"payroll 212 fortnightly", kProcessPayrollCaller, 212, Payroll(false, 2),
       [](ReportRequest* r) {
         r->filterSlots[0] = {77};
         r->reportMode = 3;
         r->yearChoice = 2;
         r->fromDate = Day(6, 1);
         r->toDate = Day(6, 14);
         r->fromAdjustment = 0;
       }},
      {"payroll 212 with frequency code 4", kProcessPayrollCaller, 212, Payroll(true, 4),
       [](ReportRequest* r) {
         r->filterSlots[0].clear();
         r->reportMode = 0;
         r->yearChoice = 2;
         r->fromDate = Day(6, 1);
         r->toDate = Day(6, 14);
         r->fromAdjustment = 0;
       }},
      {"payroll 108 on the payment date", kProcessPayrollCaller, 108, Payroll(true, 1),
       [](ReportRequest* r) {
         r->fromDate = r->toDate = Day(6, 13);
         r->fromAdjustment = 0;
         r->checkOption504 = 1;
       }},
      {"payroll presets need the window open", kProcessPayrollCaller, 212, ReportPresetSource{}, [](ReportRequest*) {}},
      {"a command centre presets nothing", 68, 212, Payroll(false, 2), [](ReportRequest*) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReportRequest actual = SetUpRequest();
    ApplyReportPresets(&actual, c.reportId, c.kind, c.source);
    ReportRequest expected = SetUpRequest();
    c.expect(&expected);
    EXPECT_EQ(actual.fromDate, expected.fromDate);
    EXPECT_EQ(actual.toDate, expected.toDate);
    EXPECT_EQ(actual.fromAdjustment, expected.fromAdjustment);
    EXPECT_EQ(actual.toAdjustment, expected.toAdjustment);
    EXPECT_EQ(actual.reportMode, expected.reportMode);
    EXPECT_EQ(actual.yearChoice, expected.yearChoice);
    EXPECT_EQ(actual.filterSlots[0], expected.filterSlots[0]);
    EXPECT_TRUE(actual == expected);
  }
}

}  // namespace
