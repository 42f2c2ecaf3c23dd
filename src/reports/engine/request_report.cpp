// Requesting a report and its filter slots (request_report.h).
#include "reports/engine/request_report.h"

#include <algorithm>

#include "core/failure.h"
#include "objects/record_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_format.h"

// Builds the current report request and gives access to its filter slots. RequestReport finds the
// catalog entry, loads its format and then starts a fresh CurrentReportRequest through
// InitReportRequest. That start empties every slot, so filters must be set after it. The slot
// functions all check the slot number first and treat one out of range as empty or do nothing.
ReportRequest PreviousRequest;

namespace {

constexpr std::int32_t kNoCurrencyLookUp[] = {2,  3,   4,   5,   6,   20,  29,  54,  57,  58,  62,  78,  79,
                                              83, 84,  100, 107, 113, 114, 115, 164, 168, 170, 171, 172, 173,
                                              174, 175, 176, 186, 187, 197, 203};
constexpr std::int32_t kAccountCurrency[] = {1, 17, 18, 50, 59, 102};

bool IsSlot(std::int32_t slot) { return slot >= 0 && slot < kFilterSlotCount; }

}  // namespace

// Report 17 gives 2, report 20 gives 1, and report 7, in neither table, gives 0.
std::int32_t ReportClassOf(std::int32_t reportId) {
  if (std::find(std::begin(kAccountCurrency), std::end(kAccountCurrency), reportId) != std::end(kAccountCurrency))
    return 2;
  if (std::find(std::begin(kNoCurrencyLookUp), std::end(kNoCurrencyLookUp), reportId) != std::end(kNoCurrencyLookUp))
    return 1;
  return 0;
}

std::int32_t RequestReport(std::int32_t reportId, std::int32_t group, std::int32_t subKey, std::int32_t listNumber) {
  const std::int32_t index = FindReportCatalogEntry(reportId, group, subKey);
  ResetRecordList(kRequestedReportList);
  AppendToRecordList(kRequestedReportList, index);
  LoadReportFormat(index);
  // On failure the request is left as it was, but the requested-report list already holds the new
  // index.
  if (ProgramFailureFlag) return -1;
  InitReportRequest(reportId, listNumber, kDestinationPrinter);
  return index;
}

void InitReportRequest(std::int32_t reportId, std::int32_t listNumber, std::int32_t destination) {
  CurrentReportRequest = ReportRequest{};
  CurrentReportRequest.reportId = reportId;
  CurrentReportRequest.reportNumber = reportId;
  CurrentReportRequest.listNumber = listNumber;
  CurrentReportRequest.destination = destination;
  CurrentReportRequest.reportClass = ReportClassOf(reportId);
  // The one setting carried over from PreviousRequest; the other fields not set here keep their
  // defaults.
  CurrentReportRequest.checkOption509 = PreviousRequest.checkOption509;
}

void SetReportFilterRecord(std::int32_t slot, std::int32_t recordId) { SetReportFilterList(slot, &recordId, 1); }

void SetReportFilterList(std::int32_t slot, const std::int32_t* ids, std::int32_t count) {
  if (!IsSlot(slot)) return;
  // A null pointer or negative count empties the slot, replacing whatever it held.
  if (ids == nullptr || count < 0) count = 0;
  CurrentReportRequest.filterSlots[slot].assign(ids, ids + count);
}

void ClearReportFilterSlot(std::int32_t slot) {
  if (IsSlot(slot)) CurrentReportRequest.filterSlots[slot].clear();
}

// The pointer leads into the slot's own storage, so it must not be used once the slot is set or
// cleared or a new request starts. ReportOption_Get gives the number of ids behind it.
const std::int32_t* ReportOption_Ids(std::int32_t slot) {
  if (!IsSlot(slot) || CurrentReportRequest.filterSlots[slot].empty()) return nullptr;
  return CurrentReportRequest.filterSlots[slot].data();
}

std::int32_t ReportOption_Get(std::int32_t slot) {
  return IsSlot(slot) ? static_cast<std::int32_t>(CurrentReportRequest.filterSlots[slot].size()) : 0;
}
