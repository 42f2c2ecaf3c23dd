// Report batches (report_batches.h).
#include "reports/list/report_batches.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/alerts.h"
#include "core/company_links.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/record_lists.h"
#include "objects/user_restrictions.h"
#include "reports/customise/report_dates.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_format.h"
#include "reports/engine/report_renumbering.h"
#include "reports/engine/report_run.h"
#include "reports/engine/request_report.h"
#include "reports/list/report_contexts.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_printing.h"
#include "services/printing_manager.h"
#include "windows/progress_window.h"

std::optional<ReportBatchList> ReportBatches;

namespace {

constexpr std::int16_t kSystemIndex = 2;
constexpr int kBatchCountOffset = 24;
constexpr int kBatchChunkOffset = 26;
constexpr std::int32_t kBatchRecordSize = kBatchChunkOffset + kBatchChunkSize;
constexpr std::int32_t kBatchFieldId = 525;
constexpr std::int32_t kPayrollGroup = 7;
constexpr std::uint32_t kPayrollYearSetUp = 0x100;





// The key prefix of the batch records in the system records' index 2:
// their kind and the owner 0.
struct BatchKey {
  std::uint8_t bytes[6] = {};
  BatchKey() { std::memcpy(bytes, &kBatchRecordKind, 2); }
};

std::vector<std::int32_t> BatchRecordIds() {
  BatchKey key;
  std::vector<std::int32_t> ids;
  std::int32_t id = FindRecordId(kRecordTypeSystem, kSystemIndex, key.bytes, 6, kRelationEqual);
  while (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) {
    ids.push_back(id);
    id = NextMatchingRecordId(kRecordTypeSystem, kSystemIndex, key.bytes, 6, kRelationEqual);
  }
  return ids;
}

std::int32_t ListedReportCount() { return std::max<std::int32_t>(0, CountListedReports()); }

std::string UpperCased(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A fiscal month (1 = the month after the year's last) as a calendar month.
std::int32_t CalendarMonth(std::int32_t fiscalMonth, std::int32_t lastMonth) {
  const std::int32_t month = fiscalMonth + lastMonth;
  return month > 12 ? month - 12 : month;
}

}  // namespace

std::vector<std::uint8_t> NewReportSet() {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(ListedReportCount() / 8 + 1), 0);
}

bool IsInReportSet(const std::vector<std::uint8_t>& set, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index / 8) >= set.size()) return false;
  return (set[static_cast<std::size_t>(index / 8)] & (1u << (index % 8))) != 0;
}

void SetInReportSet(std::vector<std::uint8_t>* set, std::int32_t index, bool on) {
  if (index < 0 || static_cast<std::size_t>(index / 8) >= set->size()) return;
  const auto bit = static_cast<std::uint8_t>(1u << (index % 8));
  std::uint8_t& byte = (*set)[static_cast<std::size_t>(index / 8)];
  byte = static_cast<std::uint8_t>(on ? byte | bit : byte & ~bit);
}

ReportBatch BatchFromStored(const StoredBatch& stored) {
  ReportBatch batch;
  batch.nameTextId = stored.nameTextId;
  batch.reportSet = NewReportSet();
  for (const BatchReportEntry& e : stored.entries) {
    const std::int32_t index = FindReportCatalogEntry(e.reportId, e.group, e.subKey);
    if (index < 0 || index >= ListedReportCount()) continue;
    if (!IsInReportSet(batch.reportSet, index)) ++batch.reportCount;
    SetInReportSet(&batch.reportSet, index, true);
  }
  return batch;
}

StoredBatch StoredFromBatch(const ReportBatch& batch) {
  StoredBatch stored;
  stored.nameTextId = batch.nameTextId;
  for (std::int32_t i : BatchReports(batch)) {
    stored.entries.push_back({static_cast<std::int16_t>(GetReportCatalogId(i)),
                              static_cast<std::int16_t>(GetReportSubKey(i)), static_cast<std::int16_t>(GetReportGroup(i))});
  }
  return stored;
}

std::vector<std::int32_t> BatchReports(const ReportBatch& batch) {
  std::vector<std::int32_t> reports;
  for (std::int32_t i = 0; i < ListedReportCount(); ++i) {
    if (IsInReportSet(batch.reportSet, i)) reports.push_back(i);
  }
  return reports;
}

ReportBatchList ReadReportBatches() {
  ReportBatchList list;
  std::vector<std::uint8_t> stream;
  std::int32_t count = 0;
  std::int16_t mark = 0;
  bool first = true;
  for (std::int32_t id : BatchRecordIds()) {
    const std::uint8_t* record = UseRecord(kRecordTypeSystem, id);
    if (record == nullptr) break;
    const std::int32_t size = GetRecordSize(record);
    if (first && size >= kBatchCountOffset + 2) {
      count = static_cast<std::uint16_t>(record[kBatchCountOffset] | (record[kBatchCountOffset + 1] << 8));
      std::memcpy(&mark, record + kSystemMarkerOffset, 2);
    }
    first = false;
    const std::int32_t end = std::min(size, kBatchRecordSize);
    if (end > kBatchChunkOffset) stream.insert(stream.end(), record + kBatchChunkOffset, record + end);
    ReleaseRecord(kRecordTypeSystem, id);
  }
  for (StoredBatch& stored : DecodeBatchStream(stream, count)) {
    if (mark < kRenumberedIdsMark) {
      for (BatchReportEntry& e : stored.entries) e.reportId = RenumberedReportId(e.reportId);
    }
    list.push_back(BatchFromStored(stored));
  }
  return list;
}

bool LoadReportBatches() {
  if (!HasReportCatalog()) {
    ProgramFailureFlag = 1;
    return false;
  }
  if (!ReportBatches.has_value()) ReportBatches = ReadReportBatches();
  return true;
}

void DeleteReportBatchRecords() {
  for (std::int32_t id : BatchRecordIds()) DeleteRecord(kRecordTypeSystem, id);
}

void SaveReportBatches(const ReportBatchList& list) {
  if (!HasReportCatalog()) return;
  DeleteReportBatchRecords();
  std::vector<StoredBatch> stored;
  for (const ReportBatch& batch : list) stored.push_back(StoredFromBatch(batch));
  const std::vector<std::vector<std::uint8_t>> chunks = ChunkBatchStream(EncodeBatchStream(stored));
  const auto count = static_cast<std::int16_t>(list.size());
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeSystem, kBatchRecordKind, &id);
    std::uint8_t* record = UseRecordOrFail(kRecordTypeSystem, id);
    if (record == nullptr) return;
    if (GetRecordSize(record) < kBatchRecordSize) ResizeRecordBody(kRecordTypeSystem, id, &record, kBatchRecordSize);
    const std::int32_t owner = 0;
    const auto sequence = static_cast<std::int16_t>(c);
    std::memcpy(record + kSystemOwnerOffset, &owner, 4);
    std::memcpy(record + kSystemItemOffset, &sequence, 2);
    std::memcpy(record + kSystemMarkerOffset, &kRenumberedIdsMark, 2);
    if (c == 0) std::memcpy(record + kBatchCountOffset, &count, 2);
    std::memset(record + kBatchChunkOffset, 0, kBatchChunkSize);
    if (!chunks[c].empty()) std::memcpy(record + kBatchChunkOffset, chunks[c].data(), chunks[c].size());
    MarkRecordChanged(kBatchFieldId, id);
    ReleaseRecord(kRecordTypeSystem, id);
  }
}

void DisposeReportBatches() { ReportBatches.reset(); }

std::string BatchName(std::int32_t nameTextId) { return GetType2Text(1, nameTextId).c_str(); }

void BuildBatchRows(std::int16_t list) {
  if (!ReportBatches.has_value()) return;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < ReportBatches->size(); ++i) {
    const std::string name = UpperCased(BatchName((*ReportBatches)[i].nameTextId));
    const auto before = std::find_if(names.begin(), names.end(), [&](const std::string& other) { return !(other < name); });
    const auto position = static_cast<std::int32_t>(before - names.begin());
    names.insert(before, name);
    InsertIntoRecordList(list, static_cast<std::int32_t>(i) + 1, position);
  }
}

bool IsBatchableEntry(std::int32_t reportId, std::int32_t subKey, std::int32_t group) {
  if (reportId == 4 && subKey == 7 && group == 1) return false;
  if ((reportId == 16 || reportId == 18) && subKey == 0 && group == 2) return false;
  if (reportId == 211 && subKey == 0 && group == kPayrollGroup) return false;
  return true;
}

bool IsBatchableReport(std::int32_t catalogIndex) {
  return IsValidCatalogIndex(catalogIndex) &&
         IsBatchableEntry(GetReportCatalogId(catalogIndex), GetReportSubKey(catalogIndex), GetReportGroup(catalogIndex));
}

BatchPeriod BatchPeriodFor(std::int32_t k, std::int32_t periodCount, std::int32_t lastMonth, std::int32_t group,
                           std::int32_t year) {
  const std::int32_t p = periodCount;
  const bool thirteenth = p == 13 && k == 12;
  const bool payroll = group == kPayrollGroup;
  const std::int32_t yearEnd = payroll && !thirteenth ? 12 : lastMonth;
  const std::int32_t e = yearEnd;
  std::int32_t startMonth = 0, endMonth = 0;
  if (thirteenth) {
    startMonth = CalendarMonth(1, e);
    endMonth = e;
  } else if (k < p) {
    startMonth = endMonth = k + 1;
  } else if (k - p <= 3) {
    const std::int32_t q = k - p;
    startMonth = CalendarMonth(3 * q + 1, e);
    endMonth = CalendarMonth(3 * q + 3, e);
  } else {
    startMonth = CalendarMonth(1, e);
    endMonth = CalendarMonth(12, e);
  }
  BatchPeriod period;
  if (k >= p) {
    const bool quarter = k - p <= 3;
    period.firstPeriod = quarter ? 3 * (k - p) + 1 : 1;
    period.lastPeriod = quarter ? 3 * (k - p) + 3 : p;
  } else if (k < 12 && !payroll && lastMonth != 12) {
    const std::int32_t month = k + 1;
    period.firstPeriod = period.lastPeriod = month > lastMonth ? month - lastMonth : month - lastMonth + 12;
  } else {
    period.firstPeriod = period.lastPeriod = k + 1;
  }
  const std::int32_t startYear = startMonth > yearEnd ? year - 1 : year;
  const std::int32_t endYear = endMonth > yearEnd ? year - 1 : year;
  period.from = DayNumberOf(startYear, startMonth, 1);
  period.to = DayNumberOf(endYear, endMonth, DaysInMonth(endMonth, endYear));
  period.fromAdjustment = thirteenth ? 1 : 0;
  period.toAdjustment = thirteenth || (k == 17 && !payroll) ? 1 : 0;
  return period;
}

std::int32_t BatchYearFor(std::int32_t group, std::int32_t k) {
  const bool thirteenth = CompanyFiscal.periodCount == 13 && k == 12;
  std::uint32_t flags = 0;
  GetCompanyFlagWord3(&flags);
  if (group == kPayrollGroup && (flags & kPayrollYearSetUp) != 0 && !thirteenth) return GetCurrentPayrollYear();
  return CompanyFiscal.currentYear;
}

void SetUpBatchRequest(std::int32_t catalogIndex, std::int32_t k) {
  const std::int32_t reportId = GetReportCatalogId(catalogIndex);
  const std::int32_t group = GetReportGroup(catalogIndex);
  const std::int32_t listNumber = LoadedReportFormat.listNumber;
  const std::int32_t keptList = PreviousRequest.listNumber;
  PreviousRequest.listNumber = 0;
  SetUpReportOptions(listNumber, reportId, GetReportSubKey(catalogIndex));
  PreviousRequest.listNumber = keptList;
  ReportRequest& r = CurrentReportRequest;
  r.catalogueIndex = catalogIndex;
  r.fiscalYear = 1;
  r.destination = kDestinationPrinter;
  const std::int32_t p = CompanyFiscal.periodCount;
  const BatchPeriod period = BatchPeriodFor(k, p, CompanyFiscal.lastMonth, group, BatchYearFor(group, k));
  r.fromDate = period.from;
  r.toDate = period.to;
  r.fromAdjustment = period.fromAdjustment;
  r.toAdjustment = period.toAdjustment;
  r.firstPeriod = period.firstPeriod;
  r.lastPeriod = period.lastPeriod;
  switch (reportId) {
    case 10: r.fromDate = r.toDate = 0; break;
    case 20: case 29: case 30: case 34: case 56: case 60: case 86: case 114: r.reportMode = 3; break;
    case 69: case 70: case 71: case 91: case 94: case 95:
      r.reportMode = k - (k > 11 && p == 13 ? 1 : 0) + (HasCustomPeriodChoice(listNumber, reportId) ? 1 : 0);
      break;
    case 73: case 74: case 75:
      if (GetReportSubKey(catalogIndex) == 0 && group == kPayrollGroup) r.reportMode = k < p ? k / 3 : k - p;
      break;
    case 82: case 83: r.reportMode = 6; break;
    default: break;
  }
  if (listNumber == 339 && r.usePeriods == 0) {
    r.firstPeriod = r.lastPeriod;
    if (reportId == 5) {
      r.fromDate = r.toDate;
      r.fromAdjustment = r.toAdjustment;
    }
  }
  for (std::int32_t single : {344, 362, 444, 445, 446, 454, 461}) {
    if (listNumber == single) r.fromDate = r.toDate;
  }
  if (listNumber == 374) r.firstPeriod = r.lastPeriod;
  // A report of one date is as of the period's last day.
  if (r.asOfFlag != 0) {
    r.asOfDate = r.toDate;
    r.asOfAdjustment = r.toAdjustment;
  }
}

namespace {

// Prepares catalogue entry i for the period choice and renders its pages
// into the job's pictures; false when the report failed.
bool AddBatchReport(std::int32_t i, std::int32_t k, PictureList* pictures) {
  ProgramFailureFlag = 0;
  if (!PrepareReportRun(i, 0)) return false;
  ResetRecordList(kRequestedReportList);
  AppendToRecordList(kRequestedReportList, i);
  TakeUserStyleBlock(i);
  SetUpBatchRequest(i, k);
  if (ProgramFailureFlag != 0) return false;
  return RecordReportPages(pictures) && ProgramFailureFlag == 0;
}

void ReportBatchFailures(const BatchPrintResult& result) {
  if (result.failed == 0) return;
  const std::string failed = std::to_string(result.failed);
  const std::string total = std::to_string(result.failed + result.printed);
  AlertListStringParams(kBatchTexts, result.printed == 0 ? kAllFailedItem : kBatchFailuresItem, failed.c_str(),
                        total.c_str(), "", "");
}

}  // namespace

BatchPrintResult PrintReportBatch(std::int32_t batchIndex, std::int32_t k) {
  BatchPrintResult result;
  if (!ReportBatches.has_value() || batchIndex < 0 || batchIndex >= static_cast<std::int32_t>(ReportBatches->size()) ||
      !HasReportCatalog())
    return result;
  ProgramFailureFlag = 0;
  std::vector<std::int32_t> allowed;
  for (std::int32_t i : BatchReports((*ReportBatches)[static_cast<std::size_t>(batchIndex)])) {
    if (IsReportIdRestricted(GetReportCatalogId(i))) {
      ++result.restricted;
    } else {
      allowed.push_back(i);
    }
  }
  if (result.restricted > 0) AlertFromStringList(kBatchTexts, allowed.empty() ? kAllRestrictedItem : kSomeRestrictedItem);
  if (allowed.empty()) {
    ProgramFailureFlag = 1;
    return result;
  }
  const bool progress = OpenProgressWindow(nullptr) != 0;
  if (!AskPrintOptions()) {
    if (progress) CloseProgressWindow();
    result.cancelled = true;
    ProgramFailureFlag = 1;
    return result;
  }
  // The request and the list's context are put back as they were; both are
  // values, so the copies share no filter slots with what the reports use.
  const ReportRequest keptRequest = CurrentReportRequest;
  const std::optional<ReportContext> keptContext = ReportContexts[0];
  const std::int32_t keptContextIndex = CurrentReportContextIndex;
  PictureList pictures;
  ReportBatchRunning = true;
  for (std::int32_t i : allowed) {
    if (AddBatchReport(i, k, &pictures)) {
      ++result.printed;
    } else {
      ++result.failed;
    }
  }
  ReportBatchRunning = false;
  ProgramFailureFlag = 0;
  // A job that did not go out printed none of the reports.
  if (result.printed > 0 && !PrintRecordedPages(&pictures)) {
    result.failed += result.printed;
    result.printed = 0;
  }
  PictureList_KillAll(&pictures);
  if (progress) CloseProgressWindow();
  CurrentReportRequest = keptRequest;
  ReportContexts[0] = keptContext;
  CurrentReportContextIndex = keptContextIndex;
  ReportBatchFailures(result);
  ProgramFailureFlag = result.failed > 0 ? 1 : 0;
  return result;
}

namespace {

constexpr std::int16_t kNoReportTickedItem = 4;
constexpr std::int16_t kSystemOwnerType = 1;
constexpr std::int16_t kRecordTypeText2 = 2;

// The list the running update writes; it becomes the batch list when the
// update commits and is dropped otherwise.
std::optional<ReportBatchList> gPendingBatches;
bool gPendingAdopted = false;

void AdoptPendingBatches(void*) {
  ReportBatches = std::move(gPendingBatches);
  gPendingBatches.reset();
  gPendingAdopted = true;
}

// Runs change on a copy of the list inside an update, writes the copy's
// records and makes it the list once the update commits.
template <typename Change>
bool ChangeBatchesInUpdate(Change change) {
  if (!ReportBatches.has_value() && !LoadReportBatches()) return false;
  if (!BeginUpdate()) {
    ProgramFailureFlag = 1;
    return false;
  }
  gPendingBatches = *ReportBatches;
  gPendingAdopted = false;
  if (BeginTransactionChecked()) {
    if (change(&*gPendingBatches)) {
      SaveReportBatches(*gPendingBatches);
      NotifyListUpdate(kBatchRows, nullptr, false);
      AfterUpdateCommits(AdoptPendingBatches, nullptr);
    } else {
      MarkUpdateForAbort();
    }
    CommitOrAbortTransaction();
  } else {
    MarkUpdateForAbort();
  }
  EndUpdate();
  gPendingBatches.reset();
  if (!gPendingAdopted) ProgramFailureFlag = 1;
  return gPendingAdopted;
}

}  // namespace

bool TickBatchReport(BatchDraft* draft, std::int32_t catalogIndex, bool tick) {
  if (catalogIndex < 0 || catalogIndex >= ListedReportCount() || GetReportDescriptionFlag(catalogIndex) != 1) return false;
  if (!IsBatchableReport(catalogIndex)) {
    AlertFromStringList(kBatchEditorTexts, kNotBatchableItem);
    return false;
  }
  if (draft->reportSet.empty()) draft->reportSet = NewReportSet();
  if (IsInReportSet(draft->reportSet, catalogIndex) == tick) return false;
  SetInReportSet(&draft->reportSet, catalogIndex, tick);
  draft->chosenCount += tick ? 1 : -1;
  draft->changed = true;
  return true;
}

bool RecordBatchDraft(BatchDraft* draft) {
  if (draft->chosenCount <= 0) {
    AlertFromStringList(kBatchEditorTexts, kNoReportTickedItem);
    ProgramFailureFlag = 1;
    return false;
  }
  if (!draft->changed) return true;
  std::int32_t index = draft->batchIndex;
  const bool recorded = ChangeBatchesInUpdate([&](ReportBatchList* list) {
    if (index >= static_cast<std::int32_t>(list->size())) return false;
    if (index < 0) {
      list->emplace_back();
      index = static_cast<std::int32_t>(list->size()) - 1;
    } else if ((*list)[static_cast<std::size_t>(index)].nameTextId > 0) {
      DeleteRecord(kRecordTypeText2, (*list)[static_cast<std::size_t>(index)].nameTextId);
    }
    const std::int32_t nameId = SetType2Text(1, kSystemOwnerType, 0, 0, draft->name.c_str());
    if (nameId == 0) return false;
    ReportBatch& batch = (*list)[static_cast<std::size_t>(index)];
    batch.nameTextId = nameId;
    batch.reportCount = static_cast<std::int16_t>(draft->chosenCount);
    batch.reportSet = draft->reportSet;
    return true;
  });
  if (recorded) {
    draft->batchIndex = index;
    draft->changed = false;
  }
  return recorded;
}

bool DeleteReportBatch(std::int32_t batchIndex) {
  return ChangeBatchesInUpdate([&](ReportBatchList* list) {
    if (batchIndex < 0 || batchIndex >= static_cast<std::int32_t>(list->size())) return false;
    const std::int32_t nameId = (*list)[static_cast<std::size_t>(batchIndex)].nameTextId;
    if (nameId > 0) DeleteRecord(kRecordTypeText2, nameId);
    list->erase(list->begin() + batchIndex);
    return true;
  });
}
