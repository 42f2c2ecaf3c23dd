// The general journal entry (see general_journal_entry.h).
#include "ledger/general_journal_entry.h"

#include <cmath>

#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "ledger/category_allocation.h"
#include "ledger/category_object.h"
#include "ledger/recurring_templates.h"
#include "objects/line_tax.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"

namespace {

constexpr std::int16_t kStartupTexts = 20045;
constexpr std::int16_t kAutomaticNumberItem = 46;
constexpr std::int16_t kReversalMemoStart = 26;
constexpr std::int16_t kReversalMemoDate = 25;
constexpr std::int16_t kFirstIncomeClassification = 3;
constexpr std::uint32_t kCreditNormalBit = 1;

GeneralJournalEntry entry;

double Round2(double x) { return RoundToDecimals(2, x); }

void MoveTotals(double debitChange, double creditChange) {
  entry.totalDebit = Round2(entry.totalDebit + debitChange);
  entry.totalCredit = Round2(entry.totalCredit + creditChange);
  entry.outOfBalance = Round2(entry.totalDebit - entry.totalCredit);
}

void ClearTaxSummary() {
  entry.taxSummary.clear();
  entry.taxLinks.clear();
}

// Recomputes only when some line has a code, so entries without tax cost
// nothing.
void RecomputeTaxesIfAny() {
  if (!entry.taxSummary.empty()) GeneralJournal_ComputeTaxes();
}

// Every line's code counted once into a fresh summary.
void CountLineCodes() {
  ClearTaxSummary();
  for (std::int32_t i = 0; i < GeneralJournal_LineCount(); ++i) {
    const std::int32_t code = GeneralJournal_Line(i)->taxCode;
    if (code > 0) TaxSummary_ChangeLineCode(&entry.taxSummary, &entry.taxLinks, code, 0, kGeneralJournalKind);
  }
}

void SyncJob(TransactionLine& line) {
  if (AllocationCount(line.jobAllocations) == 0) return;
  line.jobAllocations[0].debit = line.debit;
  line.jobAllocations[0].credit = line.credit;
}

}  // namespace

GeneralJournalEntry& GeneralJournal() { return entry; }
TransactionWindowState& GeneralJournalState() { return *GetTransactionWindowState(kGeneralJournalKind); }
std::int32_t GeneralJournal_Mode() { return GeneralJournalState().mode; }
std::int32_t GeneralJournal_LineCount() { return LineCount(GeneralJournalState().lines); }

TransactionLine* GeneralJournal_Line(std::int32_t i) {
  TransactionWindowState& state = GeneralJournalState();
  return i >= 0 && i < LineCount(state.lines) ? &state.lines[i] : nullptr;
}

sys::CString GeneralJournal_AutomaticNumberText() { return GetIndString(kStartupTexts, kAutomaticNumberItem); }

bool GeneralJournal_HasAutomaticNumber() { return entry.number == GeneralJournal_AutomaticNumberText(); }

void GeneralJournal_FreeLines() {
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &GeneralJournalState().lines);
  entry.currentLine = 0;
  entry.totalDebit = entry.totalCredit = entry.outOfBalance = 0;
  ClearTaxSummary();
}

void GeneralJournal_ResetEntry(bool automaticNumber) {
  GeneralJournalState().memo = sys::CString();
  entry.category = 0;
  entry.number = automaticNumber ? GeneralJournal_AutomaticNumberText() : sys::CString();
  GeneralJournal_FreeLines();
  entry.changed = false;
  GeneralJournal_AppendLine();
}

void GeneralJournal_AppendLine() {
  TransactionWindowState& state = GeneralJournalState();
  Lines_Insert(&state.lines, LineCount(state.lines));
}

bool GeneralJournal_SetLineAccount(std::int32_t i, std::int32_t account) {
  TransactionLine* line = GeneralJournal_Line(i);
  if (line == nullptr) return false;
  if (line->account == account) return true;
  const bool wasEmpty = line->account == 0;
  if (GeneralJournal_Mode() != kEntryNew) entry.changed = true;
  if (account == 0) {
    MoveTotals(-line->debit, -line->credit);
    line->debit = line->credit = line->taxDebit = line->taxCredit = 0;
    DisposeAndClear(&line->jobAllocations);
  }
  line->account = account;
  line->valueD = 0;
  line->valueO = 0;
  if (account == 0) RecomputeTaxesIfAny();
  const std::int32_t last = GeneralJournal_LineCount() - 1;
  if (wasEmpty && account != 0 && GeneralJournal_Line(last)->account != 0) GeneralJournal_AppendLine();
  return true;
}

void GeneralJournal_SetLineJob(std::int32_t i, std::int32_t job, std::int32_t word) {
  TransactionLine* line = GeneralJournal_Line(i);
  if (line == nullptr) return;
  if (job == 0) {
    DisposeAndClear(&line->jobAllocations);
    return;
  }
  if (AllocationCount(line->jobAllocations) == 0) {
    NewZeroedBlock(&line->jobAllocations, sizeof(AllocationEntry));
    if (line->jobAllocations == nullptr) return;
  }
  line->jobAllocations[0] = {line->debit, line->credit, job, word, 0};
}

std::int32_t GeneralJournal_LineJob(std::int32_t i) {
  const TransactionLine* line = GeneralJournal_Line(i);
  return line != nullptr && AllocationCount(line->jobAllocations) > 0 ? line->jobAllocations[0].target : 0;
}

void GeneralJournal_SetLineMemo(std::int32_t i, const char* text) {
  TransactionLine* line = GeneralJournal_Line(i);
  if (line == nullptr) return;
  DisposeAndClear(&line->memo);
  line->memo = NewTextBlock(text);
}

bool GeneralJournal_SetLineTaxCode(std::int32_t i, std::int32_t code) {
  TransactionLine* line = GeneralJournal_Line(i);
  if (line == nullptr) return false;
  if (line->taxCode == code) return true;
  TaxSummary_ChangeLineCode(&entry.taxSummary, &entry.taxLinks, code, line->taxCode, kGeneralJournalKind);
  line->taxCode = code;
  if (GeneralJournal_Mode() != kEntryNew) entry.changed = true;
  GeneralJournal_ComputeTaxes();
  return true;
}

void GeneralJournal_ComputeTaxes() {
  std::vector<TaxableLine> taxable;
  for (std::int32_t i = 0; i < GeneralJournal_LineCount(); ++i) {
    const TransactionLine* line = GeneralJournal_Line(i);
    // A line that recording drops (no account or no amount) has no tax.
    if (line->taxCode <= 0 || line->account == 0 || (line->debit == 0 && line->credit == 0)) continue;
    const double amount = Round2(line->credit - line->debit);
    taxable.push_back(TaxableLine{line->taxCode, amount, amount, amount, {}});
  }
  LineTaxes_Compute(&entry.taxSummary, entry.taxLinks, taxable, false);
}

bool GeneralJournal_HasEditedTax() {
  for (std::size_t at = 0; at + kTaxLineEntrySize <= entry.taxSummary.size(); at += kTaxLineEntrySize) {
    const std::uint8_t* e = entry.taxSummary.data() + at;
    if (GetField<std::int32_t>(e, tax_entry::kUseCount) > 0 && GetField<std::int32_t>(e, tax_entry::kEdited) != 0) {
      return true;
    }
  }
  return false;
}

bool GeneralJournal_SetDebit(std::int32_t i, double amount) {
  TransactionLine* line = GeneralJournal_Line(i);
  amount = Round2(std::fabs(amount));
  if (line == nullptr || amount == line->debit) return false;
  entry.changed = true;
  MoveTotals(amount - line->debit, -line->credit);
  line->credit = line->taxDebit = line->taxCredit = 0;
  line->debit = amount;
  SyncJob(*line);
  RecomputeTaxesIfAny();
  return true;
}

bool GeneralJournal_SetCredit(std::int32_t i, double amount) {
  TransactionLine* line = GeneralJournal_Line(i);
  amount = Round2(std::fabs(amount));
  if (line == nullptr || amount == line->credit) return false;
  entry.changed = true;
  MoveTotals(-line->debit, amount - line->credit);
  line->debit = line->taxDebit = line->taxCredit = 0;
  line->credit = amount;
  SyncJob(*line);
  RecomputeTaxesIfAny();
  return true;
}

double GeneralJournal_ProposeAmount(double amount, std::int32_t account, std::int32_t side) {
  const std::int32_t shortSide = entry.outOfBalance > 0 ? 1 : 0;
  bool applies = side == shortSide && entry.outOfBalance != 0;
  if (applies && account != 0) {
    if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize)) {
      const std::int16_t classification = GetField<std::int16_t>(r, account::kClassification);
      const std::uint32_t flags = GetField<std::uint32_t>(r, account::kFlags);
      ReleaseRecord(kRecordTypeAccount, account);
      if (classification >= kFirstIncomeClassification) {
        applies = static_cast<std::int32_t>(flags & kCreditNormalBit) == side;
      }
    }
  }
  const double proposal = applies ? Round2(side == 1 ? entry.outOfBalance : -entry.outOfBalance) : 0;
  return std::fabs(proposal + amount);
}

namespace {

// The summary as it was recorded (taxes overwritten by hand included), each
// line's code counted into it; a code missing from it is added.
void LoadStoredTaxSummary(std::int32_t first) {
  entry.taxSummary = TaxSummary_Build(kRecordTypeJournal, first, &entry.taxLinks);
  for (std::int32_t i = 0; i < GeneralJournal_LineCount(); ++i) {
    const std::int32_t code = GeneralJournal_Line(i)->taxCode;
    if (code <= 0) continue;
    if (TaxSummary_FindCode(entry.taxSummary, code) >= 0) {
      TaxSummary_CountUse(&entry.taxSummary, code, entry.taxLinks);
    } else {
      TaxSummary_ChangeLineCode(&entry.taxSummary, &entry.taxLinks, code, 0, kGeneralJournalKind);
    }
  }
}

}  // namespace

bool GeneralJournal_LoadPosted(std::int32_t firstLineId) {
  const std::int32_t first = GetTransactionFirstLine(firstLineId);
  if (first == 0) return false;
  TransactionWindowState& state = GeneralJournalState();
  GeneralJournal_FreeLines();
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  LoadPostedTransaction(first, &header, &lines, nullptr);
  state.recordId = first;
  entry.date = header->date;
  entry.yearEnd = header->yearEnd;
  char reference[sizeof header->reference + 1] = {};
  std::memcpy(reference, header->reference, sizeof header->reference);
  entry.number = reference;
  state.memo = header->memo != nullptr ? sys::CString(header->memo) : sys::CString();
  state.lines = lines;
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    TransactionLine& line = lines[i];
    if (line.flagH != 0) line.taxDebit = line.taxCredit = 0;
    MoveTotals(line.debit, line.credit);
  }
  TransactionHeader* done = header;
  TransactionLine* noLines = nullptr;
  FreeTransaction(&done, &noLines);
  if (state.mode == kEntryRecordedChangeable) entry.editingCopy = std::make_unique<PostedTransaction>(first);
  LoadStoredTaxSummary(first);
  entry.category = StoredCategoryOfRecord(CategoryRecordRef{kCategoryRefJournalLine, first});
  GeneralJournal_AppendLine();
  entry.changed = false;
  return true;
}

void GeneralJournal_PrepareReversal() {
  TransactionWindowState& state = GeneralJournalState();
  sys::CString memo = GetIndString(kJournalTexts, kReversalMemoStart);
  memo += entry.number;
  memo += GetIndString(kJournalTexts, kReversalMemoDate);
  memo += FormatDate(entry.date, entry.yearEnd);
  state.memo = memo.GetLength() > 255 ? memo.Left(255) : memo;
  entry.number = GeneralJournal_AutomaticNumberText();
  for (std::int32_t i = 0; i < GeneralJournal_LineCount(); ++i) {
    TransactionLine& line = state.lines[i];
    line.valueD = 0;
    line.valueO = 0;
    std::swap(line.debit, line.credit);
    std::swap(line.taxDebit, line.taxCredit);
    SyncJob(line);
  }
  std::swap(entry.totalDebit, entry.totalCredit);
  entry.outOfBalance = Round2(entry.totalDebit - entry.totalCredit);
  RecomputeTaxesIfAny();
  state.mode = kEntryReversal;
  entry.changed = true;
}

bool GeneralJournal_LoadTemplateLines(std::int32_t templateId) {
  TransactionWindowState& state = GeneralJournalState();
  GeneralJournal_ResetEntry(true);
  GeneralJournal_FreeLines();
  std::string memo;
  TransactionLine* lines = nullptr;
  const std::int32_t count = LoadRecurringLines(templateId, &lines, &memo);
  state.lines = lines;
  state.memo = memo.size() > 255 ? memo.substr(0, 255).c_str() : memo.c_str();
  for (std::int32_t i = 0; i < count; ++i) {
    TransactionLine& line = state.lines[i];
    const std::int32_t job = line.job;
    line.job = 0;
    MoveTotals(line.debit, line.credit);
    GeneralJournal_SetLineJob(i, job, 0);
  }
  CountLineCodes();
  RecomputeTaxesIfAny();
  GeneralJournal_AppendLine();
  // The template's category, unless it was deleted since.
  const std::int32_t category = StoredCategoryOfRecord(CategoryRecordRef{kCategoryRefType8, templateId});
  entry.category = CategoryExists(category) ? category : 0;
  entry.changed = true;
  return count > 0;
}

TransactionLine* GeneralJournal_CopyToRecurring() {
  TransactionLine* copy = nullptr;
  for (std::int32_t i = 0; i < GeneralJournal_LineCount(); ++i) {
    const TransactionLine* line = GeneralJournal_Line(i);
    if (line->account == 0) continue;
    const std::int32_t n = LineCount(copy);
    Lines_Insert(&copy, n);
    copy[n].account = line->account;
    copy[n].debit = line->debit;
    copy[n].credit = line->credit;
    copy[n].taxCode = line->taxCode;
    copy[n].job = GeneralJournal_LineJob(i);
    if (line->memo != nullptr) copy[n].memo = NewTextBlock(line->memo);
  }
  return copy;
}

bool GeneralJournal_UsesAccount(std::int32_t account) {
  for (std::int32_t i = 0; i < GeneralJournal_LineCount(); ++i) {
    if (GeneralJournal_Line(i)->account == account) return true;
  }
  return false;
}

bool GeneralJournal_UsesJob(std::int32_t job) {
  for (std::int32_t i = 0; i < GeneralJournal_LineCount(); ++i) {
    if (GeneralJournal_LineJob(i) == job) return true;
  }
  return false;
}
