// The transaction line array of the payroll windows (transaction_line_array.h).
#include "objects/transaction_line_array.h"

#include <cstring>
#include <utility>

#include "core/memory.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"

namespace {

// Keeps transaction lines in one resizable block, with further blocks hanging off the lines for
// job allocations, memo, slips and payroll detail. Operations reach a line through a
// bounds-checked lookup or a loop up to the count, so a bad index falls through harmlessly to a
// null, 0 or -1 result. Counts of slips come from block sizes, not from stored numbers. Resizing
// can move the line block, so a line pointer must be fetched again after lines are appended or
// removed. Amounts added to a category line flow on into its single job allocation, while split
// lines keep their own division.
TransactionLine* Line(const TransactionLineArray* a, std::int32_t i) {
  return i >= 0 && i < a->count ? &a->lines[i] : nullptr;
}

// A new copy of a block, or null for none.
template <typename T>
T* CopyOf(const T* block) {
  // The length comes from the block's handle size, so the source must itself be a handle block.
  // The copy is bytewise: pointers inside the block still lead to the same targets.
  if (block == nullptr) return nullptr;
  void* copy = nullptr;
  NewHandleFromBytes(block, GetHandleSize(block), &copy);
  return static_cast<T*>(copy);
}

// A block of 12 bytes holds 3 slips; no block means none.
std::int32_t SlipCount(const std::int32_t* slips) {
  return slips == nullptr ? 0 : GetHandleSize(slips) / static_cast<std::int32_t>(sizeof(std::int32_t));
}

// Frees just the four blocks a line owns. The line's other pointers belong to whoever built it and
// must not be added here.
void FreeLineBlocks(TransactionLine& line) {
  DisposeAndClear(&line.jobAllocations);
  DisposeAndClear(&line.memo);
  DisposeAndClear(&line.slips);
  DisposeAndClear(&line.payrollDetail);
}

// A nonzero credit wins over the debit: debit 0 and credit 25 give -25.
double SignedValue(double debit, double credit) { return credit != 0 ? -credit : debit; }

// The size test keeps the read inside records too short to hold the two-byte field; those count as
// not flagged. The record is released before returning on the path that obtained it.
bool JobFlagged(std::int32_t job) {
  if (job == 0) return false;
  const std::uint8_t* r = UseRecord(kRecordTypeJob, job);
  if (r == nullptr) return false;
  const bool flagged = GetRecordSize(r) >= job::kInactive + 2 && GetField<std::uint16_t>(r, job::kInactive) != 0;
  ReleaseRecord(kRecordTypeJob, job);
  return flagged;
}

// A quantity below zero is kept apart in negativeQuantity, with quantity at 0. From 2 hours,
// adding -3 gives negativeQuantity -1 and quantity 0; adding 4 then starts from -1 and gives
// quantity 3.
void AddHours(TransactionLine& line, double hours) {
  const double current =
      RoundToDecimals(3, line.negativeQuantity) < 0 ? line.negativeQuantity : line.quantity;
  const double total = RoundToDecimals(3, hours + current);
  if (total >= 0) {
    line.quantity = total;
    line.negativeQuantity = 0;
  } else {
    line.negativeQuantity = total;
    line.quantity = 0;
  }
  // The detail mirrors quantity, so it shows 0 while the total is negative.
  if (line.payrollDetail != nullptr) line.payrollDetail->quantity = line.quantity;
}

// The running total continues from negativeAmount when that rounds below 0, else from the line's
// signed value. With debit 10 and no credit, adding -15 leaves negativeAmount -5 and debit 0;
// adding 8 then gives debit 3 and negativeAmount 0.
void AddAmount(TransactionLine& line, double amount) {
  const double current = RoundToDecimals(2, line.negativeAmount) < 0 ? line.negativeAmount
                                                                       : SignedValue(line.debit, line.credit);
  const double unrounded = current + amount;
  const double total = RoundToDecimals(2, unrounded);
  if (total < 0) {
    line.negativeAmount = total;
    line.debit = 0;
    return;
  }
  line.negativeAmount = 0;
  // A sum such as -0.004 rounds to zero from below; both sides then become zero.
  if (total == 0 && unrounded < 0) {
    line.debit = 0;
    line.credit = total;
  } else {
    line.debit = total;
  }
}

}  // namespace

TransactionLineArray::TransactionLineArray() { TxnLines_Construct(this); }

// Construct must come first: CopyFrom appends to the existing lines and frees the old header, so
// both pointers need defined values.
TransactionLineArray::TransactionLineArray(const TransactionLineArray& other) {
  TxnLines_Construct(this);
  TxnLines_CopyFrom(this, other);
}

TransactionLineArray& TransactionLineArray::operator=(const TransactionLineArray& other) {
  if (this != &other) {
    // CopyFrom appends, so the old lines have to go first. The self test above keeps this from
    // freeing the source.
    TxnLines_FreeAll(this);
    TxnLines_CopyFrom(this, other);
  }
  return *this;
}

TransactionLineArray::~TransactionLineArray() { TxnLines_Destruct(this); }

void TxnLines_Construct(TransactionLineArray* a) {
  a->lines = nullptr;
  a->count = 0;
  a->header = nullptr;
  NewZeroedBlock(&a->header, sizeof(TransactionHeader));
}

void TxnLines_Destruct(TransactionLineArray* a) { TxnLines_FreeAll(a); }

void TxnLines_FreeAll(TransactionLineArray* a) {
  // The pointers to the lines' blocks live inside the line block, so they must be freed before it.
  for (std::int32_t i = 0; i < a->count; ++i) FreeLineBlocks(a->lines[i]);
  DisposeAndClear(&a->lines);
  a->count = 0;
  DisposeAndClear(&a->header);
}

void TxnLines_CopyFrom(TransactionLineArray* a, const TransactionLineArray& other) {
  for (std::int32_t i = 0; i < other.count; ++i) {
    TxnLines_Append(a, 1);
    // Taken after the append, because growing the block may have moved the lines.
    TransactionLine& line = a->lines[a->count - 1];
    // This assignment shares the source's pointers for a moment; the next four statements replace
    // the owned ones with copies. Without them both arrays would free the same blocks. A new owned
    // block in TransactionLine needs the same treatment here and in FreeLineBlocks.
    line = other.lines[i];
    line.jobAllocations = CopyOf(line.jobAllocations);
    line.slips = CopyOf(line.slips);
    line.memo = CopyOf(line.memo);
    line.payrollDetail = CopyOf(line.payrollDetail);
  }
  TxnLines_SetHeader(a, other.header);
}

TransactionLine* TxnLines_GetLine(const TransactionLineArray* a, std::int32_t i) { return Line(a, i); }

void TxnLines_Append(TransactionLineArray* a, std::int32_t n) {
  if (n <= 0) return;
  const auto size = static_cast<std::int32_t>(sizeof(TransactionLine));
  SetHandleSize(&a->lines, (a->count + n) * size);
  if (a->lines == nullptr) return;
  // Zeroing gives the new lines null block pointers, which later freeing and resizing rely on.
  std::memset(&a->lines[a->count], 0, static_cast<std::size_t>(n) * sizeof(TransactionLine));
  a->count += n;
}

void TxnLines_RemoveLine(TransactionLineArray* a, std::int32_t i) {
  // On an empty array this gives -1 again, which the lookup rejects, so nothing happens.
  if (i == -1) i = a->count - 1;
  TransactionLine* line = Line(a, i);
  if (line == nullptr) return;
  FreeLineBlocks(*line);
  std::memmove(line, line + 1, static_cast<std::size_t>(a->count - i - 1) * sizeof(TransactionLine));
  if (--a->count == 0) {
    DisposeAndClear(&a->lines);
  } else {
    SetHandleSize(&a->lines, a->count * static_cast<std::int32_t>(sizeof(TransactionLine)));
  }
}

// Copies the whole structure, pointers included, so the line then refers to the source's own
// blocks, unlike in CopyFrom.
void TxnLines_SetLine(TransactionLineArray* a, std::int32_t i, const TransactionLine& source) {
  if (TransactionLine* line = Line(a, i)) *line = source;
}

// Job allocations and the payroll detail keep their figures. An index that matches no line changes
// nothing.
void TxnLines_ClearAmounts(TransactionLineArray* a, std::int32_t i) {
  for (std::int32_t k = 0; k < a->count; ++k) {
    if (i != -1 && k != i) continue;
    TransactionLine& line = a->lines[k];
    line.debit = line.credit = line.negativeAmount = 0;
    line.quantity = line.negativeQuantity = 0;
  }
}

// The old lines are freed before the block is read, so it must not be this array's own. Because
// the lines' inner blocks are shared and this array will free them, the caller must not free them
// as well.
void TxnLines_AttachLines(TransactionLineArray* a, const TransactionLine* block) {
  for (std::int32_t i = 0; i < a->count; ++i) FreeLineBlocks(a->lines[i]);
  DisposeAndClear(&a->lines);
  a->lines = CopyOf(block);
  a->count = LineCount(a->lines);
}

// The caller gets a new line block, but its inner pointers still lead to blocks this array owns
// and will free.
void TxnLines_CopyLinesOut(const TransactionLineArray* a, TransactionLine** variable) {
  *variable = CopyOf(a->lines);
}

// Null leaves the array without a header. The old header is freed first, so passing the array's
// own header is not allowed.
void TxnLines_SetHeader(TransactionLineArray* a, const TransactionHeader* block) {
  DisposeAndClear(&a->header);
  a->header = CopyOf(block);
}

double GetLineAmount(const TransactionLineArray* a, std::int32_t i) {
  const TransactionLine* line = Line(a, i);
  return line == nullptr ? 0 : GetLineAmount(*line);
}

std::int32_t TxnLines_FindByCategory(const TransactionLineArray* a, std::int32_t category) {
  // Newly appended lines carry category 0, so a search for 0 would find an unfilled line.
  if (category == 0) return -1;
  for (std::int32_t i = 0; i < a->count; ++i) {
    if (a->lines[i].payrollCategory == category) return i;
  }
  return -1;
}

std::int32_t TxnLines_FindPositiveCategory(const TransactionLineArray* a, std::int32_t category) {
  return category > 0 ? TxnLines_FindByCategory(a, category) : -1;
}

// All three values must match. Unlike the category search, 0 is accepted here as a value to look
// for.
std::int32_t TxnLines_FindLine(const TransactionLineArray* a, std::int32_t category, std::int32_t card,
                               std::int32_t valueB) {
  for (std::int32_t i = 0; i < a->count; ++i) {
    const TransactionLine& line = a->lines[i];
    if (line.payrollCategory == category && line.card == card && line.valueB == valueB) return i;
  }
  return -1;
}

// A line without allocations counts as having no job. Only the first entry is looked at, so jobs
// in later entries do not matter.
std::int32_t TxnLines_FindLineWithoutJob(const TransactionLineArray* a, bool onlyCategorised) {
  for (std::int32_t i = 1; i < a->count; ++i) {
    if (onlyCategorised && a->lines[i].payrollCategory <= 0) continue;
    if (TxnLines_GetFirstJob(a, i) == 0) return i;
  }
  return -1;
}

std::int32_t TxnLines_FindLineWithJobs(const TransactionLineArray* a, bool skipWages) {
  for (std::int32_t i = 1; i < a->count; ++i) {
    // With skipWages, wage lines are passed over even when they have allocations.
    if (skipWages && PayrollCategory_GetTypeCode(a->lines[i].payrollCategory) == payroll_category::kWages) continue;
    if (AllocationCount(a->lines[i].jobAllocations) > 0) return i;
  }
  return -1;
}

bool TxnLines_HasSplitLineForCategory(const TransactionLineArray* a, std::int32_t category) {
  for (std::int32_t i = 0; i < a->count; ++i) {
    if (a->lines[i].payrollCategory == category && a->lines[i].split != 0) return true;
  }
  return false;
}

std::int32_t TxnLines_GetCategory(const TransactionLineArray* a, std::int32_t i) {
  const TransactionLine* line = Line(a, i);
  return line == nullptr ? 0 : line->payrollCategory;
}

void TxnLines_SetAccount(TransactionLineArray* a, std::int32_t i, std::int32_t account) {
  if (TransactionLine* line = Line(a, i); line != nullptr && account != 0) line->account = account;
}

// Sets the line's own job field, which is separate from its job allocations; neither updates the
// other.
void TxnLines_SetJob(TransactionLineArray* a, std::int32_t i, std::int32_t job) {
  if (TransactionLine* line = Line(a, i)) line->job = job;
}

std::int32_t TxnLines_GetJob(const TransactionLineArray* a, std::int32_t i) {
  const TransactionLine* line = Line(a, i);
  return line == nullptr ? 0 : line->job;
}

void TxnLines_SetMemo(TransactionLineArray* a, std::int32_t i, const char* text) {
  TransactionLine* line = Line(a, i);
  if (line == nullptr) return;
  // The old memo goes before the text is read, so text must not be the pointer TxnLines_GetMemo
  // gave for this line.
  DisposeAndClear(&line->memo);
  line->memo = NewTextBlock(text);
}

// The text still belongs to the line and is valid until the memo is replaced or the line is freed.
const char* TxnLines_GetMemo(const TransactionLineArray* a, std::int32_t i) {
  const TransactionLine* line = Line(a, i);
  return line == nullptr || line->memo == nullptr ? "" : line->memo;
}

const char* TxnLines_GetDocumentText(const TransactionLineArray* a) {
  const TransactionLine* line = Line(a, 0);
  return line == nullptr ? "" : line->text;
}

void TxnLines_SetDocumentText(TransactionLineArray* a, const char* text) {
  TransactionLine* line = Line(a, 0);
  if (line == nullptr) return;
  // Clearing first and copying at most size - 1 characters keeps a terminating zero; longer text
  // is cut off.
  std::memset(line->text, 0, sizeof line->text);
  std::strncpy(line->text, text, sizeof line->text - 1);
}

AllocationEntry* TxnLines_GetJobAllocations(const TransactionLineArray* a, std::int32_t i) {
  const TransactionLine* line = Line(a, i);
  return line == nullptr ? nullptr : line->jobAllocations;
}

// The split mark is the caller's choice and is not worked out from the number of entries. The
// block must not be the line's own, which is freed before the copy.
void TxnLines_SetJobAllocations(TransactionLineArray* a, std::int32_t i, const AllocationEntry* block, bool split) {
  TransactionLine* line = Line(a, i);
  if (line == nullptr) return;
  DisposeAndClear(&line->jobAllocations);
  line->jobAllocations = CopyOf(block);
  line->split = split ? 1 : 0;
}

// Replaces whatever allocations there were with one entry holding the line's present debit and
// credit. Later changes to the line reach it only through TxnLines_SyncSingleJob. Job 0 leaves the
// line with no allocations.
void TxnLines_SetSingleJob(TransactionLineArray* a, std::int32_t i, std::int32_t job, std::int32_t value) {
  TransactionLine* line = Line(a, i);
  if (line == nullptr) return;
  DisposeAndClear(&line->jobAllocations);
  line->split = 0;
  if (job == 0) return;
  NewZeroedBlock(&line->jobAllocations, sizeof(AllocationEntry));
  if (line->jobAllocations == nullptr) return;
  *line->jobAllocations = {line->debit, line->credit, job, value, 0};
}

// Gives the first entry the whole line amount, so it suits unsplit lines; on a split line it would
// overwrite that job's share.
void TxnLines_SyncSingleJob(TransactionLineArray* a, std::int32_t i) {
  TransactionLine* line = Line(a, i);
  if (line == nullptr || AllocationCount(line->jobAllocations) == 0) return;
  line->jobAllocations[0].debit = line->debit;
  line->jobAllocations[0].credit = line->credit;
}

// A result of 0 can mean no such line, no allocations, or a first entry that names no job.
std::int32_t TxnLines_GetFirstJob(const TransactionLineArray* a, std::int32_t i) {
  const TransactionLine* line = Line(a, i);
  return line == nullptr || AllocationCount(line->jobAllocations) == 0 ? 0 : line->jobAllocations[0].target;
}

bool TxnLines_HasJob(const TransactionLineArray* a, std::int32_t i, std::int32_t job) {
  const TransactionLine* line = Line(a, i);
  if (line == nullptr) return false;
  for (std::int32_t k = 0; k < AllocationCount(line->jobAllocations); ++k) {
    if (line->jobAllocations[k].target == job) return true;
  }
  return false;
}

// Turns the sign of the allocations only; the line's own debit and credit stay as they are.
void TxnLines_SwapAllocationSides(TransactionLineArray* a, std::int32_t i) {
  TransactionLine* line = Line(a, i);
  if (line == nullptr) return;
  for (std::int32_t k = 0; k < AllocationCount(line->jobAllocations); ++k) {
    AllocationEntry& entry = line->jobAllocations[k];
    std::swap(entry.debit, entry.credit);
  }
}

double TxnLines_GetAllocationTotal(const TransactionLineArray* a, std::int32_t i) {
  const TransactionLine* line = Line(a, i);
  double total = 0;
  if (line == nullptr) return total;
  for (std::int32_t k = 0; k < AllocationCount(line->jobAllocations); ++k) {
    const AllocationEntry& entry = line->jobAllocations[k];
    // Here a nonzero debit wins over the credit, the reverse of SignedValue. Entries of debit 30
    // and credit 10 total 20.
    total += entry.debit != 0 ? entry.debit : -entry.credit;
  }
  return total;
}

// Looks at entries one by one, so a debit of 50 and a credit of 50 give true although their total
// is 0.
bool TxnLines_HasNonzeroAllocation(const TransactionLineArray* a, std::int32_t i) {
  const TransactionLine* line = Line(a, i);
  if (line == nullptr) return false;
  for (std::int32_t k = 0; k < AllocationCount(line->jobAllocations); ++k) {
    if (line->jobAllocations[k].debit != 0 || line->jobAllocations[k].credit != 0) return true;
  }
  return false;
}

void TxnLines_AddToJob(TransactionLineArray* a, std::int32_t i, std::int32_t job, double amount) {
  TransactionLine* line = Line(a, i);
  if (line == nullptr) return;
  std::int32_t n = AllocationCount(line->jobAllocations);
  std::int32_t k = 0;
  while (k < n && line->jobAllocations[k].target != job) ++k;
  // No entry names the job yet, so one is added at the end. The line becomes split only if it
  // already had another entry.
  if (k == n) {
    SetHandleSize(&line->jobAllocations, (n + 1) * static_cast<std::int32_t>(sizeof(AllocationEntry)));
    if (line->jobAllocations == nullptr) return;
    line->jobAllocations[n] = {0, 0, job, 0, 0};
    if (n > 0) line->split = 1;
  }
  AllocationEntry& entry = line->jobAllocations[k];
  // The sum is stored on one side only: debit 20 plus -50 gives -30, kept as debit 0 and credit
  // 30.
  const double value = RoundToDecimals(2, SignedValue(entry.debit, entry.credit) + amount);
  entry.debit = value >= 0 ? value : 0;
  entry.credit = value >= 0 ? 0 : -value;
}

bool TxnLines_GetSplitFlag(const TransactionLineArray* a, std::int32_t i) {
  const TransactionLine* line = Line(a, i);
  return line != nullptr && line->split != 0;
}

bool TxnLines_LineJobFlagged(const TransactionLineArray* a, std::int32_t i) {
  const TransactionLine* line = Line(a, i);
  if (line == nullptr) return false;
  for (std::int32_t k = 0; k < AllocationCount(line->jobAllocations); ++k) {
    if (JobFlagged(line->jobAllocations[k].target)) return true;
  }
  return false;
}

bool TxnLines_AnyJobFlagged(const TransactionLineArray* a) {
  for (std::int32_t i = 1; i < a->count; ++i) {
    if (TxnLines_LineJobFlagged(a, i)) return true;
  }
  return false;
}

std::int32_t* TxnLines_GetSlips(const TransactionLineArray* a, std::int32_t i) {
  const TransactionLine* line = Line(a, i);
  return line == nullptr ? nullptr : line->slips;
}

// Growing the block is what raises the slip count. Duplicates are not looked for.
void TxnLines_AddSlip(TransactionLineArray* a, std::int32_t i, std::int32_t slip) {
  TransactionLine* line = Line(a, i);
  if (line == nullptr) return;
  const std::int32_t n = SlipCount(line->slips);
  SetHandleSize(&line->slips, (n + 1) * static_cast<std::int32_t>(sizeof(std::int32_t)));
  if (line->slips != nullptr) line->slips[n] = slip;
}

void TxnLines_SetSlips(TransactionLineArray* a, std::int32_t i, const std::int32_t* block) {
  TransactionLine* line = Line(a, i);
  if (line == nullptr) return;
  DisposeAndClear(&line->slips);
  line->slips = CopyOf(block);
}

PayrollDetail* TxnLines_GetDetail(const TransactionLineArray* a, std::int32_t i) {
  const TransactionLine* line = Line(a, i);
  return line == nullptr ? nullptr : line->payrollDetail;
}

void TxnLines_SetDetail(TransactionLineArray* a, std::int32_t i, const PayrollDetail* block) {
  TransactionLine* line = Line(a, i);
  if (line == nullptr) return;
  DisposeAndClear(&line->payrollDetail);
  line->payrollDetail = CopyOf(block);
}

// Creates a zeroed detail when the line has none. An existing one keeps its text and stored id,
// but its changed mark is cleared.
void TxnLines_SetDetailValues(TransactionLineArray* a, std::int32_t i, double quantity, double valueP, double valueQ) {
  TransactionLine* line = Line(a, i);
  if (line == nullptr) return;
  if (line->payrollDetail == nullptr) NewZeroedBlock(&line->payrollDetail, sizeof(PayrollDetail));
  if (line->payrollDetail == nullptr) return;
  line->payrollDetail->quantity = quantity;
  line->payrollDetail->valueP = valueP;
  line->payrollDetail->valueQ = valueQ;
  line->payrollDetail->changed = 0;
}

void TxnLines_LoadDetail(TransactionLineArray* a, std::int32_t i, std::int32_t detailId) {
  TransactionLine* line = Line(a, i);
  if (line == nullptr) return;
  // Freed before the lookup, so a record that cannot be obtained leaves the line without a detail.
  DisposeAndClear(&line->payrollDetail);
  if (detailId == 0) return;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollDetail, detailId, payroll_detail::kSize);
  if (r == nullptr) return;
  PayrollDetail detail{};
  detail.valueP = GetField<double>(r, payroll_detail::kValueP);
  detail.storedId = detailId;
  // The text id is taken while the record is in use; the text itself is fetched after the release.
  const auto textId = GetField<std::int32_t>(r, payroll_detail::kText);
  detail.valueQ = GetField<double>(r, payroll_detail::kValueQ);
  detail.quantity = GetField<double>(r, payroll_detail::kQuantity);
  ReleaseRecord(kRecordTypePayrollDetail, detailId);
  if (textId != 0) std::strncpy(detail.text, GetType2Text(1, textId).c_str(), sizeof detail.text - 1);
  NewHandleFromBytes(&detail, sizeof detail, reinterpret_cast<void**>(&line->payrollDetail));
}

// Hours are ignored for a category not counted in hours, but the amount is still added.
std::int32_t TxnLines_AddToCategoryLine(TransactionLineArray* a, std::int32_t category, double hours, double amount) {
  const std::int32_t i = category >= 1 ? TxnLines_FindByCategory(a, category) : -1;
  if (i == -1) return -1;
  TransactionLine& line = a->lines[i];
  if (hours != 0 && IsHoursPayrollCategory(category)) AddHours(line, hours);
  AddAmount(line, amount);
  // A single allocation has to follow the new line amount. Split lines are skipped, as their
  // shares cannot be derived from the total.
  if (line.split == 0) TxnLines_SyncSingleJob(a, i);
  return i;
}

double TxnLines_SumLeadingWageHours(const TransactionLineArray* a) {
  double hours = 0;
  for (std::int32_t i = 1; i < a->count; ++i) {
    // Stops at the first line that is not wages, so later wage lines do not count: wages 38 and 4,
    // another type, then wages 2 give 42.
    if (PayrollCategory_GetTypeCode(a->lines[i].payrollCategory) != payroll_category::kWages) break;
    hours += a->lines[i].quantity;
  }
  return hours;
}
