// Requesting a report: RequestReport finds the report in the catalogue,
// loads its format and readies the request (CurrentReportRequest) for the
// caller to fill; the filter-slot operations keep the record ids a report is
// limited to. PreviousRequest keeps the options of the last report whose
// options were kept.
//
// Policy: a slot number outside 0 to 10 stores nothing and reads as empty.
// Slots hold their ids as values (reports/fields/report_request.h), so a
// slot is set over whatever it held before without leaking it.
#pragma once

#include <cstdint>

#include "reports/fields/report_request.h"

// Record list holding the catalogue index of the report last requested.
constexpr std::int16_t kRequestedReportList = 331;

extern ReportRequest PreviousRequest;

// Finds (reportId, group, subKey) in the catalogue, notes the index in
// record list 331, loads the format and clears the request, addressed to
// the printer. Answers the catalogue index, or -1 when the report is not in
// the catalogue or its format does not load (failure flag set).
std::int32_t RequestReport(std::int32_t reportId, std::int32_t group, std::int32_t subKey, std::int32_t listNumber);
// Clears the request and addresses it; the data-file lock option is taken
// from PreviousRequest.
void InitReportRequest(std::int32_t reportId, std::int32_t listNumber, std::int32_t destination);
// How a report's amounts find their currency: 0, 1 or 2.
std::int32_t ReportClassOf(std::int32_t reportId);

void SetReportFilterRecord(std::int32_t slot, std::int32_t recordId);
void SetReportFilterList(std::int32_t slot, const std::int32_t* ids, std::int32_t count);
void ClearReportFilterSlot(std::int32_t slot);
// The slot's ids, null when it is empty or out of range.
const std::int32_t* ReportOption_Ids(std::int32_t slot);
// The slot's count of ids, 0 out of range.
std::int32_t ReportOption_Get(std::int32_t slot);
