// The notices of changed slips (slip_notices.h).
#include "timebilling/slip_notices.h"

#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "objects/fiscal_periods.h"

namespace {

constexpr std::int16_t kActivityLogList = 110;
constexpr std::int16_t kTimesheetGroupsList = 295;

}  // namespace

void AppendSlipParameter(void** block, std::int16_t parameter, std::int64_t value) {
  AppendPackedParameter(block, parameter, kCompareEqual, &value);
}

void AppendTimesheetParameters(void** block, std::int32_t employee, DayNumber date) {
  std::int32_t year = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(date, false, &year, &period);
  AppendSlipParameter(block, 1340, employee);
  AppendSlipParameter(block, 2420, year);
  AppendSlipParameter(block, 2421, period);
}

void NotifyTimesheetRows(std::int32_t employee, DayNumber date, bool noLocalRefresh) {
  void* groups = nullptr;
  AppendTimesheetParameters(&groups, employee, date);
  NotifyListUpdate(kTimesheetGroupsList, groups, noLocalRefresh);
}

void NotifySlipEmployeeLists(std::int32_t employee, DayNumber date, bool noLocalRefresh) {
  std::int32_t year = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(date, false, &year, &period);
  void* log = nullptr;
  AppendSlipParameter(&log, 1205, employee);
  AppendSlipParameter(&log, 2401, year);
  AppendSlipParameter(&log, 2402, period);
  NotifyListUpdate(kActivityLogList, log, false);
  NotifyTimesheetRows(employee, date, noLocalRefresh);
}

void NotifySlipWindows(std::int16_t kind, std::int16_t parameter, std::int32_t id) {
  void* block = nullptr;
  AppendSlipParameter(&block, parameter, id);
  NotifyCheckWindow(kind, block);
}
