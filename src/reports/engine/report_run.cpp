// The report run and its body (report_run.h): the record walk with its
// group levels, totals and pages, and the line buffers the sections are
// built into.
#include "reports/engine/report_run.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_cache.h"
#include "data/updates.h"
#include "ledger/account_period_balances.h"
#include "objects/field_dictionary.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/calculators/cash_basis_calculators.h"
#include "reports/calculators/payroll_accrual_rows.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/custom_report_file.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_merge_table.h"
#include "reports/engine/report_values.h"
#include "reports/engine/report_job_lists.h"
#include "reports/engine/report_master_lists.h"
#include "reports/engine/report_payroll_line_lists.h"
#include "reports/engine/report_transaction_lists.h"
#include "reports/fields/accrual_line_groups.h"
#include "reports/fields/item_location_pairs.h"
#include "reports/fields/job_fields.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/tax_summary_fields.h"
#include "reports/list/report_contexts.h"

ReportRun CurrentReportRun;

namespace {

constexpr std::int16_t kFieldTextList = 20056;
constexpr std::int16_t kEmptyReportItem = 9;
constexpr std::int32_t kFirstFreedList = 332;
constexpr std::int16_t kPrefReportAmountsWithoutSymbol = 738;
constexpr std::int32_t kMoneyDecimalsAtLeast = 2;

ReportRun& Run() { return CurrentReportRun; }
const ReportFormat& Format() { return LoadedReportFormat; }

std::int32_t S(std::int32_t kind) { return Format().firstSectionOfKind[kind]; }

bool IsSection(std::int32_t s) { return s >= 0 && static_cast<std::size_t>(s) < Format().sections.size(); }

bool MergesTable() { return Run().sinkKind == kSinkMergeTable; }

// The first existing section among S(first) to S(last); -1 for none.
std::int32_t FirstSectionAmong(std::int32_t first, std::int32_t last) {
  for (std::int32_t k = first; k <= last; ++k) {
    if (S(k) != -1) return S(k);
  }
  return -1;
}

std::int32_t RecordCount() { return RecordListCount(static_cast<std::int16_t>(CurrentReportRequest.listNumber)); }

// --- Group keys --------------------------------------------------------------

std::vector<std::vector<std::uint8_t>> BuildGroupKeys(std::int32_t recordId) {
  std::vector<std::vector<std::uint8_t>> keys;
  if (recordId == 0) return keys;
  for (const ReportSortLevel& level : Format().sortLevels) {
    const ReportFieldEntry* entry = LookupReportField(level.sortFieldId);
    if (ProgramFailureFlag || entry == nullptr) break;
    std::uint8_t value[kReportValueSize] = {};
    FetchRowValue(recordId, level.sortFieldId, value);
    value[kReportValueSize - 1] = 0;
    const std::size_t size = IsTextFormat(entry->format) ? std::strlen(reinterpret_cast<char*>(value)) + 1
                                                         : static_cast<std::size_t>(FormatSize(entry->format));
    keys.emplace_back(value, value + size);
  }
  return keys;
}

bool IsGroupBreak(std::int32_t level) {
  ReportRun& run = Run();
  if (run.currentIndex >= RecordCount()) return true;
  if (run.currentRecordId == 0) return false;
  for (std::int32_t l = 0; l <= level; ++l) {
    const bool haveCurrent = static_cast<std::size_t>(l) < run.currentKeys.size();
    const bool havePrevious = static_cast<std::size_t>(l) < run.previousKeys.size();
    if (!haveCurrent || !havePrevious) return haveCurrent != havePrevious;
    const ReportFieldEntry* entry = LookupReportField(Format().sortLevels[static_cast<std::size_t>(l)].sortFieldId);
    std::uint8_t a[kReportValueSize] = {};
    std::uint8_t b[kReportValueSize] = {};
    std::memcpy(a, run.currentKeys[l].data(), run.currentKeys[l].size());
    std::memcpy(b, run.previousKeys[l].data(), run.previousKeys[l].size());
    if (CompareFieldValues(a, b, entry->format) != kCompareEqual) return true;
  }
  return false;
}

// --- Totals -------------------------------------------------------------------

double RowNumber(std::int32_t recordId, std::int32_t fieldId) {
  const ReportFieldEntry* entry = LookupReportField(fieldId);
  if (entry == nullptr || recordId == 0) return 0;
  std::uint8_t value[kReportValueSize] = {};
  FetchRowValue(recordId, fieldId, value);
  return FieldValueToDouble(entry->format, value);
}

void StoreTotalRunningValue(const ReportTotal& total) {
  if (total.storesRunningValue && total.runningValueSlot >= 0 && total.runningValueSlot < kWorkingValueCount)
    ReportWorkingValues[total.runningValueSlot] = total.value;
}

void StartGroupTotals(std::int32_t f) {
  ReportFormat& format = LoadedReportFormat;
  if (format.totals.empty() || !IsSection(f) || format.sections[f].totalCount == 0) return;
  const std::int32_t end = Run().activeTotalCount + format.sections[f].totalCount;
  for (std::int32_t i = 0; i < end && static_cast<std::size_t>(i) < format.totals.size(); ++i) {
    ReportTotal& total = format.totals[i];
    if (total.totalArg1 == 0 || total.totalArg2 != format.sections[f].groupLevel) continue;
    total.value = RowNumber(Run().currentRecordId, total.totalArg1);
    StoreTotalRunningValue(total);
  }
  Run().activeTotalCount = end;
}

std::int32_t TotalDecimals(const ReportFieldEntry& entry) {
  if (entry.format == kFormatMoney || entry.format == kFormatCurrencyMoney)
    return std::max(DefaultDecimals(), kMoneyDecimalsAtLeast);
  return entry.decimals;
}

void AccumulateTotals(bool beforeDetail) {
  ReportFormat& format = LoadedReportFormat;
  const std::int32_t recordId = Run().currentRecordId;
  if (format.totals.empty() || Run().activeTotalCount == 0 || recordId == 0) return;
  for (std::int32_t i = 0; i < Run().activeTotalCount && static_cast<std::size_t>(i) < format.totals.size(); ++i) {
    ReportTotal& total = format.totals[i];
    const ReportItem& item = format.sections[total.sectionIndex].items[total.itemIndex];
    if (((item.itemFlags & kItemAccumulateBeforeDetail) != 0) != beforeDetail) continue;
    if (!(item.itemFlags & (kItemShown | kItemRunningValue)) && item.column != 0) continue;
    ReportColumnBeingFormatted = item.column;
    if ((item.itemFlags & kItemHasCriterion) &&
        !EvalCriteria(recordId, 1, &format.criteria[static_cast<std::size_t>(item.criterionIndex)]))
      continue;
    const ReportFieldEntry* entry = LookupReportField(item.fieldId);
    if (entry == nullptr) continue;
    total.value += RoundToDecimals(TotalDecimals(*entry), RowNumber(recordId, item.fieldId));
    if (ProgramFailureFlag) return;
    StoreTotalRunningValue(total);
  }
}

void ResetGroupTotals(std::int32_t f) {
  ReportFormat& format = LoadedReportFormat;
  if (!IsSection(f) || format.sections[f].totalCount == 0) return;
  const ReportSection& section = format.sections[f];
  for (std::int32_t i = section.firstTotalIndex; i < section.firstTotalIndex + section.totalCount; ++i) {
    format.totals[i].value = 0;
    StoreTotalRunningValue(format.totals[i]);
  }
  Run().activeTotalCount = section.firstTotalIndex;
  Run().merge.groupFirstRow = 0;
}

// --- Records and pages ---------------------------------------------------------

// Each entry of the list is a row of its own, even when it repeats the
// record of the row before (a payment spread over several accounts), so
// the values kept for the last row go.
void NextRecord() {
  ReportRun& run = Run();
  ForgetRowValues();
  run.previousRecordId = run.currentRecordId;
  ++run.currentIndex;
  const std::int32_t count = RecordCount();
  if (run.currentIndex < count)
    run.currentRecordId = RecordListBlock(static_cast<std::int16_t>(CurrentReportRequest.listNumber))[run.currentIndex];
  if (run.progress != nullptr) run.progress(run.currentIndex, count);
}

void NewPage(void* pageContext) {
  ReportRun& run = Run();
  ++ReportPageNumber;
  run.pageY = 0;
  if (run.pageBreak != nullptr) run.pageBreak(pageContext);
  run.pageStarted = false;
  const std::int32_t first = FirstSectionAmong(kSectionPageHeader, kSectionDetail);
  if (ReportPageNumber > 1 && run.sinkKind != kSinkMergeTable && first != -1) run.pagePosition = first;
}

void Emit(ReportLineBuffer* buffer, bool body) {
  ReportRun& run = Run();
  if (MergesTable()) FinishMergeTableLines(buffer, body);
  run.pageY += buffer->height & 0xFFFF;
  if (run.lineSink != nullptr) run.lineSink(*buffer, body);
  ResetLineBuffer(buffer);
}

void BuildAndEmitPageTop(std::int32_t i, bool body) {
  Report_OutputObject(i, Run().currentRecordId, &Run().pageTop);
  Emit(&Run().pageTop, body);
}

// The bound of the page-top sections: the first detail section, or one past
// the last section of the kinds before it.
std::int32_t PageTopEnd() {
  if (S(kSectionDetail) != -1) return S(kSectionDetail);
  for (std::int32_t k = kSectionDetail - 1; k >= 0; --k) {
    if (S(k) != -1) return S(k) + 1;
  }
  return 0;
}

// The page-top sections due before section s on this page: the report
// header and title only below a page header, then the page header, column
// headings and the group headers of the current record.
void PrintPageTop(std::int32_t s) {
  ReportRun& run = Run();
  run.pageStarted = true;
  const std::int32_t end = PageTopEnd();
  const std::int32_t headerFirst = S(kSectionReportHeader) != -1 ? S(kSectionReportHeader) : S(kSectionTitle);
  const std::int32_t headerLast = S(kSectionTitle) != -1 ? S(kSectionTitle) : S(kSectionReportHeader);
  if (S(kSectionPageHeader) != -1 && run.pagePosition <= S(kSectionPageHeader) && headerFirst != -1) {
    for (std::int32_t i = headerFirst; i < end && i <= headerLast; ++i) {
      run.merge.marker = i == S(kSectionReportHeader) ? kMergeReportHeaderPart : kMergeTitlePart;
      if (i != s && Report_IsSectionVisible(i, run.currentRecordId)) BuildAndEmitPageTop(i, false);
      if (ProgramFailureFlag) return;
    }
  }
  for (std::int32_t i = run.pagePosition; i < end && i < s; ++i) {
    if (i == S(kSectionPageHeader)) {
      run.merge.marker = kMergePageHeaderPart;
      BuildAndEmitPageTop(i, false);
    } else if (i != S(kSectionReportHeader) && i != S(kSectionTitle) && Report_IsSectionVisible(i, run.currentRecordId)) {
      if (i == S(kSectionColumnHeadings)) run.merge.marker = kMergeHeadingsPart;
      BuildAndEmitPageTop(i, i != S(kSectionColumnHeadings));
      if (i == S(kSectionColumnHeadings) && run.sinkKind == kSinkPreview && run.bodyStart != nullptr) run.bodyStart();
    }
    if (ProgramFailureFlag) return;
  }
}

// The rows the subtotal formulas of the merge table start from, noted as
// section s is about to be written.
void NoteMergeRows(std::int32_t s) {
  MergeTableState& m = Run().merge;
  if (m.groupFirstRow == 0 && s != S(kSectionDetail - 1)) m.groupFirstRow = m.mergeRow;
  const std::int32_t footer = S(kSectionReportFooter);
  if (!m.footerRowSet && (s == S(kSectionSubtotals) || s == S(kSectionDetail))) {
    m.footerRowSet = true;
    if (footer != -1) m.firstMergeRows[static_cast<std::size_t>(footer)] = m.mergeRow;
  }
  const std::int32_t kind = Format().sections[static_cast<std::size_t>(s)].sectionKind;
  m.lastBodySection = kind == kSectionDetail || kind == kSectionSubtotals ? s : -1;
}

void OutputSection(void* pageContext, std::int32_t s, std::int32_t recordId) {
  ReportRun& run = Run();
  if (!IsSection(s) || !Report_IsSectionVisible(s, recordId)) return;
  Report_OutputObject(s, recordId, &run.main);
  if (ProgramFailureFlag) return;
  if (run.pageHeight != 0 && run.main.height + run.pageY >= run.pageHeight - kPageFitMargin) NewPage(pageContext);
  if (run.pagePosition < s) PrintPageTop(s);
  if (ProgramFailureFlag) return;
  if (MergesTable()) NoteMergeRows(s);
  if (s == S(0)) {
    // The opening section only sets its computed and running values.
    Emit(&run.pageTop, false);
    ResetLineBuffer(&run.main);
  } else {
    Emit(&run.main, true);
  }
  run.pagePosition = s + 1;
}

void WalkGroupLevel(void* pageContext, std::int32_t level) {
  ReportRun& run = Run();
  const std::int32_t sortCount = static_cast<std::int32_t>(Format().sortLevels.size());
  if (level == sortCount) {
    run.merge.lastBodySection = -1;
    if (Format().accumulatesBeforeDetail) AccumulateTotals(true);
    if (ProgramFailureFlag) return;
    OutputSection(pageContext, S(kSectionDetail), run.currentRecordId);
    if (ProgramFailureFlag) return;
    AccumulateTotals(false);
    if (ProgramFailureFlag) return;
    NextRecord();
    if (run.currentIndex < RecordCount() && run.currentRecordId != 0) {
      run.previousKeys = std::move(run.currentKeys);
      run.currentKeys = BuildGroupKeys(run.currentRecordId);
    }
    return;
  }
  std::int32_t header = S(kSectionColumnHeadings);
  std::int32_t footer = S(kSectionReportFooter);
  bool pageBreakDue = false;
  if (level >= 0) {
    const ReportSortLevel& sort = Format().sortLevels[static_cast<std::size_t>(level)];
    header = sort.headerSection;
    footer = sort.footerSection;
    pageBreakDue = (sort.sortFlags & kSortNewPage) && !run.previousKeys.empty() && CurrentReportRequest.checkOption504;
  }
  StartGroupTotals(footer);
  if (pageBreakDue && run.sinkKind != kSinkPreview && run.pageStarted) NewPage(pageContext);
  if (level >= 0 && header != -1) {
    if (header < run.pagePosition) run.pagePosition = header;
    OutputSection(pageContext, header, run.currentRecordId);
  }
  std::int32_t* footerFirstRow = MergesTable() && IsSection(footer) && footer != S(kSectionReportFooter)
                                     ? &run.merge.firstMergeRows[static_cast<std::size_t>(footer)]
                                     : nullptr;
  if (footerFirstRow != nullptr) *footerFirstRow = run.merge.mergeRow;
  do {
    WalkGroupLevel(pageContext, level + 1);
    if (ProgramFailureFlag) return;
    if (footerFirstRow != nullptr && *footerFirstRow == 0) *footerFirstRow = run.merge.groupFirstRow;
  } while (!IsGroupBreak(level));
  OutputSection(pageContext, footer, run.previousRecordId);
  ResetGroupTotals(footer);
}

// The text records the format's items read from the rows' own records (a
// ledger line's memo): each field's offset and text record type, once.
std::vector<std::pair<std::int32_t, std::int16_t>> RowTextFields(std::int16_t rowType) {
  std::vector<std::pair<std::int32_t, std::int16_t>> fields;
  for (const ReportSection& section : Format().sections) {
    for (const ReportItem& item : section.items) {
      const ReportFieldEntry* entry = LookupReportField(item.fieldId);
      if (entry == nullptr || entry->link >= 1 || item.fieldId / kFieldsPerTable != rowType) continue;
      const std::pair<std::int32_t, std::int16_t> field{static_cast<std::int16_t>(entry->offset),
                                                        TextRecordTypeOfFormat(entry->format)};
      if (field.second != 0 && std::find(fields.begin(), fields.end(), field) == fields.end()) fields.push_back(field);
    }
  }
  return fields;
}

// The text ids at the offset of the rows' cached copies.
std::vector<std::int32_t> CachedRowTextIds(std::int16_t list, std::int16_t rowType, std::int32_t offset) {
  std::vector<std::int32_t> ids;
  const std::int32_t* rows = RecordListBlock(list);
  const RecordCacheSlot& slot = RecordCaches[rowType];
  for (std::int32_t i = 0; i < RecordListCount(list); ++i) {
    std::int32_t index = 0;
    if (!RecordCache_Find(rowType, std::abs(rows[i]), &index) || slot.entries[index].copy == nullptr) continue;
    const std::uint8_t* copy = slot.entries[index].copy;
    std::int32_t id = 0;
    if (offset < 0 || offset + 4 > GetHandleSize(copy)) continue;
    std::memcpy(&id, copy + offset, 4);
    if (id > 0) ids.push_back(id);
  }
  return ids;
}

// The rows' records read into the run's cache at once, in id order, before
// the sort and the body use them one by one in the list's order; then the
// text records the cells show from them.
void CacheRowRecords(std::int16_t list) {
  const std::int32_t count = RecordListCount(list);
  const auto rowType = static_cast<std::int16_t>(Format().rowRecordType);
  if (count <= 0) return;
  CacheRecordsAhead(rowType, RecordListBlock(list), count);
  if (!IsRecordCacheMode() || rowType <= 0 || rowType > kLastDataTable) return;
  for (const auto& [offset, textType] : RowTextFields(rowType)) {
    const std::vector<std::int32_t> ids = CachedRowTextIds(list, rowType, offset);
    CacheRecordsAhead(textType, ids.data(), static_cast<std::int32_t>(ids.size()));
  }
}

// Lists built already grouped on their first sort field, in an order the
// field's values do not follow: the ledger's lines by account in the
// chart's order, the journal's lines by transaction in date order.
bool ListBuiltInGroupsOf(std::int16_t list, std::int32_t field) {
  constexpr std::int32_t kLineAccountField = 3679;
  constexpr std::int32_t kLineTransactionField = 3686;
  return (list == kLedgerLinesList && field == kLineAccountField) ||
         (list == kFilteredLinesList && field == kLineTransactionField);
}

void SortByFormat(std::int16_t list) {
  const std::int32_t count = static_cast<std::int32_t>(Format().sortLevels.size());
  if (count == 0) return;
  void* keys = NewHandle(count * static_cast<std::int32_t>(sizeof(SortKeyEntry)));
  auto* entries = static_cast<SortKeyEntry*>(keys);
  for (std::int32_t i = 0; i < count; ++i) {
    entries[i].reportField = Format().sortLevels[i].sortFieldId;
    entries[i].flags = static_cast<std::int32_t>(Format().sortLevels[i].sortFlags & kSortDescending);
    if (i == 0 && ListBuiltInGroupsOf(list, entries[i].reportField)) entries[i].flags |= kSortKeyAlreadyInOrder;
  }
  const auto type = static_cast<std::int16_t>(Format().rowRecordType);
  SetSortKeys(entries, count, type);
  {
    RecordListInUse hold(list);
    SortRecordList(RecordListArray(list).block, type);
  }
  SetSortKeys(nullptr, 0, 0);
}

}  // namespace

void ResetLineBuffer(ReportLineBuffer* buffer) {
  if (buffer->sinkKind == kSinkPreview) {
    if (buffer->cells.size() != static_cast<std::size_t>(kSectionLines * kPreviewCellsPerLine))
      buffer->cells.assign(static_cast<std::size_t>(kSectionLines * kPreviewCellsPerLine), PreviewCell{});
    for (std::int32_t used : buffer->usedCells) buffer->cells[used] = PreviewCell{};
    buffer->usedCells.clear();
  } else {
    // Fixed-column lines are blanks of the full width, delimited ones
    // empty; only the lines written since the last reset need it again,
    // fixed-column ones as far as they were written.
    const bool fixed = buffer->sinkKind == kSinkText;
    if (buffer->lines.size() != static_cast<std::size_t>(kSectionLines) || buffer->linesLaidFor != buffer->sinkKind) {
      buffer->lines.assign(static_cast<std::size_t>(kSectionLines), fixed ? std::string(kFixedLineWidth, ' ') : "");
      buffer->lineEnds.assign(static_cast<std::size_t>(kSectionLines), 0);
      buffer->linesLaidFor = buffer->sinkKind;
    } else {
      for (std::int32_t used : buffer->usedLines) {
        std::string& line = buffer->lines[static_cast<std::size_t>(used)];
        std::int32_t& end = buffer->lineEnds[static_cast<std::size_t>(used)];
        if (fixed) {
          line.replace(0, static_cast<std::size_t>(end), static_cast<std::size_t>(end), ' ');
        } else {
          line.clear();
        }
        end = 0;
      }
    }
    buffer->usedLines.clear();
  }
  buffer->height = 0;
  buffer->hotSpots.clear();
}

void CreateLineBuffers() {
  ReportRun& run = Run();
  run.currentIndex = -1;
  run.currentRecordId = 0;
  run.previousRecordId = 0;
  run.currentKeys.clear();
  run.previousKeys.clear();
  run.pageStarted = false;
  ReportPageNumber = 1;
  run.pageY = 0;
  run.activeTotalCount = 0;
  run.main = ReportLineBuffer{run.sinkKind};
  run.pageTop = ReportLineBuffer{run.sinkKind};
  ResetLineBuffer(&run.main);
  ResetLineBuffer(&run.pageTop);
  ForgetRowValues();
}

bool Report_IsSectionVisible(std::int32_t s, std::int32_t recordId) {
  if (recordId == 0 || !IsSection(s)) return true;
  const ReportSection& section = Format().sections[s];
  if (section.sectionKind == kSectionReportHeader) return (Run().displayFlags & 1) != 0;
  if (section.sectionKind == kSectionTitle) return (Run().displayFlags & 2) != 0 && ReportPageNumber <= 1;
  if ((section.sectionFlags & kSectionHasCriterion) == 0) return true;
  return EvalCriteria(recordId, 1, &Format().criteria[static_cast<std::size_t>(section.sectionCriterion)]);
}

double FieldValueToDouble(std::int32_t formatCode, const std::uint8_t* value) {
  if (formatCode >= kFormatByte && formatCode <= kFormatFlag) return value[0];
  if (formatCode == kFormatShort) {
    std::int16_t v;
    std::memcpy(&v, value, 2);
    return v;
  }
  if (formatCode == kFormatLong || formatCode == 6) {
    std::int32_t v;
    std::memcpy(&v, value, 4);
    return v;
  }
  if (formatCode == kFormatDate || formatCode == kFormatMinutes) {
    std::uint32_t v;
    std::memcpy(&v, value, 4);
    return v;
  }
  if (formatCode >= 9 && formatCode <= kFormatCurrencyMoneyDecimals) {
    double v;
    std::memcpy(&v, value, 8);
    return v;
  }
  return 0;
}

void Report_GenerateBody(void* pageContext) {
  ReportRun& run = Run();
  if (ProgramFailureFlag) return;
  const std::int32_t first = FirstSectionAmong(kSectionPageHeader, kSectionReportFooter);
  run.pagePosition = first == -1 ? 0 : first;
  run.currentIndex = -1;
  NextRecord();
  run.currentKeys = BuildGroupKeys(run.currentRecordId);
  if (!ProgramFailureFlag) {
    if (S(0) != -1) OutputSection(pageContext, S(0), run.currentRecordId);
    run.merge.lastBodySection = -1;
    if (!ProgramFailureFlag) WalkGroupLevel(pageContext, -1);
  }
  if (run.pageY != 0) NewPage(pageContext);
}

bool ReportBatchRunning = false;

void TakeStyleDisplaySwitches() {
  const std::int32_t i = CurrentReportContextIndex;
  if (i < 0 || i >= kReportContextCount || !ReportContexts[i].has_value()) return;
  const std::array<std::uint8_t, kReportStyleBlockSize>& block = ReportContexts[i]->styleBlock;
  if (std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; })) return;
  ReportRun& run = Run();
  const SavedStyleBlock styles = StyleBlockFromBytes(block.data());
  run.displayFlags = styles.displayFlags;
  for (std::int32_t kind = kSectionPageHeader; kind <= kSectionTitle; ++kind) {
    run.kindJustify[kind] = styles.styles[static_cast<std::size_t>(kind)].justify;
  }
}

void Report_Generate(void* pageContext) {
  CreateLineBuffers();
  TakeStyleDisplaySwitches();
  const auto list = static_cast<std::int16_t>(CurrentReportRequest.listNumber);
  // The whole run reads one snapshot of the file, its records without a
  // look for other users' changes at each one.
  BeginHeldReads();
  BeginKeptStatementFigures();
  if (!ProgramFailureFlag) {
    SetRecordCacheMode(true);
    BuildRecordList(list);
    CacheRowRecords(list);
    SortByFormat(list);
    if (!ProgramFailureFlag) {
      if (RecordCount() > 0) {
        RecordListInUse hold(list);
        if (Run().sinkKind == kSinkMergeTable) StartMergeTable();
        // Reports show amounts with or without the currency text as their
        // own preference says; the windows' preference is back afterwards.
        OmitCurrencyText = GetPreferenceFlag(kPrefReportAmountsWithoutSymbol);
        Report_GenerateBody(pageContext);
        OmitCurrencyText = GetPreferenceFlag(kPrefAmountsWithoutSymbol);
      } else {
        if (!ReportBatchRunning) AlertFromStringList(kFieldTextList, kEmptyReportItem);
        ProgramFailureFlag = 1;
      }
    }
    if (list >= kFirstFreedList) FreeRecordList(list);
  }
  EndKeptStatementFigures();
  EndHeldReads();
  DestroyCashBasisCalculator();
  DestroyPayrollAccrualRows();
  if (list == kReportBlockList) DisposeTaxSummaryRows();
  if (list == kItemLocationPairsReportList || list == kItemsOrLocationPairsList || list == kItemLocationTableList)
    ItemLocationPairs_Free();
  if (list == kJobBalancesList) ClearJobAccountAmounts();
  if (list == kAccrualLineGroupsList) AccrualLineGroups_Free();
  FlushRecordCache();
  ForgetRowValues();
  Run().currentKeys.clear();
  Run().previousKeys.clear();
  FreeReportFormat();
}
