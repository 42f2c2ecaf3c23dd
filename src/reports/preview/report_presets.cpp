// Reports shown for a calling window (see report_presets.h).
#include "reports/preview/report_presets.h"

#include "core/failure.h"
#include "objects/fiscal_periods.h"
#include "objects/transaction_lines.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_catalog.h"
#include "reports/list/report_contexts.h"
#include "reports/list/report_dispatch.h"
#include "windows/event_queues.h"

namespace {

constexpr std::int32_t kWeeklyCode = 4;

void Range(ReportRequest* r, const ReportPresetSource& s) {
  r->fromDate = s.rangeStart;
  r->fromAdjustment = s.rangeStartAdjust;
  r->toDate = s.rangeEnd;
  r->toAdjustment = s.rangeEndAdjust;
}

// The window's end is the report's one date, which its heading shows as
// the as-of date.
void End(ReportRequest* r, const ReportPresetSource& s) {
  r->fromDate = r->toDate = r->asOfDate = s.rangeEnd;
  r->fromAdjustment = r->toAdjustment = r->asOfAdjustment = s.rangeEndAdjust;
}

void OneDay(ReportRequest* r, DayNumber day) {
  r->fromDate = r->toDate = day;
  r->fromAdjustment = r->toAdjustment = 0;
}

std::int32_t MonthOf(DayNumber day) {
  DateRec rec{};
  DayNumberToDateRec(day, &rec);
  return rec.month;
}

void IntegrityPresets(ReportRequest* r, std::int32_t reportId, const ReportPresetSource& s) {
  switch (reportId) {
    case 149:
    case 186:
    case 204:
      Range(r, s);
      r->yearChoice = 0;
      break;
    case 150:
      // The tax-code word of the wrong tax codes: the caller's value, none
      // when it gives none.
      Range(r, s);
      r->reportMode = 3;
      r->yearChoice = 0;
      r->reportChoice2 = s.extra < 0 ? 0 : s.extra;
      if (IsMultiCurrencyEnabled()) r->reportClass = 1;
      break;
    case 158:
      // The wrong tax amounts of the side: sales (collected) or purchases.
      Range(r, s);
      r->reportChoice5 = s.extra != 10 ? 1 : 0;
      break;
    case 187:
      // Documents of every status, quotes to closed.
      Range(r, s);
      r->reportMode = 6;
      r->yearChoice = 0;
      break;
    case 192:
    case 193:
      r->reportMode = 0;
      r->cardKind = reportId - 192;
      End(r, s);
      break;
    case 194:
      r->yearChoice = 0;
      End(r, s);
      break;
    case 195:
    case 209:
      End(r, s);
      break;
    case 196:
      Range(r, s);
      r->yearChoice = 0;
      r->firstPeriod = MonthOf(s.rangeStart);
      r->lastPeriod = MonthOf(s.rangeEnd);
      break;
    case 198:
      // A year-end adjustment date is the year's last day as a plain date.
      Range(r, s);
      r->fromAdjustment = r->toAdjustment = 0;
      r->reportMode = 0;
      r->yearChoice = 0;
      break;
    case 208: {
      std::int32_t startYear = 0;
      std::int32_t endYear = 0;
      std::int16_t first = 0;
      std::int16_t last = 0;
      Date_ToFiscalPeriod(s.rangeStart, s.rangeStartAdjust != 0, &startYear, &first);
      Date_ToFiscalPeriod(s.rangeEnd, s.rangeEndAdjust != 0, &endYear, &last);
      r->firstPeriod = first;
      r->lastPeriod = last;
      r->fiscalYear = endYear;
      r->yearChoice = endYear == 1 || endYear == 2 ? 2 - endYear : 0;
      break;
    }
    default:
      break;
  }
}

void PayrollPresets(ReportRequest* r, std::int32_t reportId, const ReportPresetSource& s) {
  if (!s.payrollOpen) return;
  const auto employeeSlot = [&] {
    r->filterSlots[0].clear();
    if (!s.allEmployees && s.employee != 0) r->filterSlots[0].push_back(s.employee);
  };
  switch (reportId) {
    case 108:
      OneDay(r, s.paymentDate);
      r->checkOption504 = 1;
      break;
    case 140:
    case 141:
      r->filterSlots[0].clear();
      OneDay(r, s.paymentDate);
      break;
    case 212:
      employeeSlot();
      r->reportMode = s.payFrequency == kWeeklyCode ? 0 : s.payFrequency + 1;
      r->yearChoice = 2;
      r->fromDate = s.payPeriodStart;
      r->toDate = s.payPeriodEnd;
      r->fromAdjustment = r->toAdjustment = 0;
      break;
    case 224:
      employeeSlot();
      r->checkOption504 = 0;
      break;
    default:
      break;
  }
}

}  // namespace

void ApplyReportPresets(ReportRequest* request, std::int32_t reportId, std::int32_t callingKind,
                        const ReportPresetSource& source) {
  if (callingKind == kIntegrityCheckCaller) IntegrityPresets(request, reportId, source);
  if (callingKind == kProcessPayrollCaller) PayrollPresets(request, reportId, source);
}

void RunReportWithPresets(std::int32_t reportId, std::int32_t group, std::int32_t subKey, std::int32_t listNumber,
                          std::int32_t callingKind, const ReportPresetSource& source) {
  CloseWindowsOfKind(kReportListKind);
  if (ProgramFailureFlag == 0 && (reportId == 220 || reportId == 224)) CloseWindowsOfKind(kReportPreviewKind);
  if (ProgramFailureFlag != 0) return;
  ResetReportContext(0);
  CurrentReportContextIndex = 0;
  const std::int32_t index = FindReportCatalogEntry(reportId, group, subKey);
  SetUpReportOptions(listNumber, reportId, subKey);
  ApplyReportPresets(&CurrentReportRequest, reportId, callingKind, source);
  SaveContextRequest();
  KeepReportOptions();
  // The report list's context holds the preset request, which the run
  // takes back instead of setting the options up again.
  RunReport(kDestinationScreen, index, kReportListKind);
}
