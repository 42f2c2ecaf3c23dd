// Report batches: named sets of catalogue reports printed in one go for one
// period chosen at print time (the month-end statements, say).
//
// Stored form: the batch stream (report_batch_stream.h) cut into chunks,
// one chunk per company record of kind 48 from offset 26. The first record
// holds the number of batches at 24; offset 20 numbers the records. The
// first record's marker word (22) is 1 when the entries carry the report ids
// of the renumbering (report_renumbering.h), 0 before it.
//
// In memory each batch is its name record, its report count and a bit set
// over the listed catalogue entries (bit i in byte i / 8, from the least
// significant bit). Record list 75 orders the batches by name for display
// (ids are batch index + 1).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dates.h"
#include "reports/list/report_batch_stream.h"

constexpr std::int16_t kBatchRecordKind = 48;
constexpr std::int16_t kBatchRows = 75;
// Messages of the batches window (9040), the editor (9020) and the period
// choices for a year of 12 (9041) and of 13 periods (9042).
constexpr std::int16_t kBatchTexts = 9040;
constexpr std::int16_t kBatchEditorTexts = 9020;
constexpr std::int16_t kBatchPeriods12 = 9041;
constexpr std::int16_t kBatchPeriods13 = 9042;
constexpr std::int16_t kNoBatchToPrintItem = 12;
constexpr std::int16_t kEditedBatchDeleteItem = 13;
constexpr std::int16_t kNoBatchToEditItem = 14;
constexpr std::int16_t kSomeRestrictedItem = 15;
constexpr std::int16_t kAllRestrictedItem = 16;
constexpr std::int16_t kBatchFailuresItem = 18;
constexpr std::int16_t kAllFailedItem = 19;
constexpr std::int16_t kNotBatchableItem = 7;

struct ReportBatch {
  std::int32_t nameTextId = 0;
  std::int16_t reportCount = 0;
  std::vector<std::uint8_t> reportSet;
  bool operator==(const ReportBatch&) const = default;
};

using ReportBatchList = std::vector<ReportBatch>;

// Bit sets over the listed catalogue entries.
std::vector<std::uint8_t> NewReportSet();
bool IsInReportSet(const std::vector<std::uint8_t>& set, std::int32_t index);
void SetInReportSet(std::vector<std::uint8_t>* set, std::int32_t index, bool on);
// The batch in memory from its stored form (entries not in the catalogue
// dropped from the count) and back (entries in catalogue order).
ReportBatch BatchFromStored(const StoredBatch& stored);
StoredBatch StoredFromBatch(const ReportBatch& batch);

// The company's batches while the batches window or the editor is open.
extern std::optional<ReportBatchList> ReportBatches;
// Builds the list from the records when it is not loaded; false with the
// failure flag set when there is no catalogue.
bool LoadReportBatches();
// Reads the batches from the records, whatever is loaded.
ReportBatchList ReadReportBatches();
// Rewrites every batch record from the list (inside the caller's update).
void SaveReportBatches(const ReportBatchList& list);
void DeleteReportBatchRecords();
void DisposeReportBatches();
// The batch's name: the first text of its name record.
std::string BatchName(std::int32_t nameTextId);
// Record list 75: the batch indexes + 1 by name, compared upper-cased.
void BuildBatchRows(std::int16_t list);

// The catalogue entries a batch may not hold (they ask for more than a
// period), and the check of one catalogue index.
bool IsBatchableEntry(std::int32_t reportId, std::int32_t subKey, std::int32_t group);
bool IsBatchableReport(std::int32_t catalogIndex);

// The dates and periods a batch prints a report of the group for, from the
// period choice k (items 0 to P - 1 single periods, P to P + 3 the
// quarters, P + 4 the year), P periods a year, L the fiscal year's last
// month, year the fiscal year's number (the payroll year for payroll
// reports when the company keeps them by payroll year).
struct BatchPeriod {
  DayNumber from = 0;
  DayNumber to = 0;
  std::int32_t fromAdjustment = 0;
  std::int32_t toAdjustment = 0;
  std::int32_t firstPeriod = 0;
  std::int32_t lastPeriod = 0;
  bool operator==(const BatchPeriod&) const = default;
};
BatchPeriod BatchPeriodFor(std::int32_t k, std::int32_t periodCount, std::int32_t lastMonth, std::int32_t group,
                           std::int32_t year);
// The year the batch prints in for the group, from the company's settings.
std::int32_t BatchYearFor(std::int32_t group, std::int32_t k);
// Sets up the current request of the prepared report for the period choice:
// its options, dates, periods and the adjustments some reports need.
void SetUpBatchRequest(std::int32_t catalogIndex, std::int32_t k);

// What a batch print did: reports printed, reports that failed, reports
// left out because the user may not see them.
struct BatchPrintResult {
  std::int32_t printed = 0;
  std::int32_t failed = 0;
  std::int32_t restricted = 0;
  bool cancelled = false;
};
// Prints the batch's reports for the period choice on the printer the user
// picks once, all pages in one job. The request in use is kept and put back.
// Failures are counted, not cleared: any failed report sets the failure flag
// and is reported with the count.
BatchPrintResult PrintReportBatch(std::int32_t batchIndex, std::int32_t k);
// The reports of the batch in catalogue order.
std::vector<std::int32_t> BatchReports(const ReportBatch& batch);

// A batch being made or edited: its name, its reports and which batch of
// the list it replaces (-1 for a new one).
struct BatchDraft {
  std::string name;
  std::vector<std::uint8_t> reportSet;
  std::int32_t chosenCount = 0;
  std::int32_t batchIndex = -1;
  bool changed = false;
};
// Ticks or unticks catalogue entry i of the draft; headings never change
// and an entry that cannot be batched says so. True when the draft changed.
bool TickBatchReport(BatchDraft* draft, std::int32_t catalogIndex, bool tick);
// Records the draft: its name record and the batch records are written in
// one update on a copy of the list, which replaces the list only once the
// update has committed, so a refused or failed update leaves the list and
// the records as they were. A draft without reports is refused with its
// message. False with the failure flag set when nothing was recorded.
bool RecordBatchDraft(BatchDraft* draft);
// Deletes batch index and its name record the same way.
bool DeleteReportBatch(std::int32_t batchIndex);
