// The taxes of imported general journal entries (journal_import_taxes.h).
#include "interchange/journal_import_taxes.h"

#include <cmath>
#include <vector>

#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "objects/line_tax.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"

namespace {

constexpr std::int32_t kRefusedType = -87;
constexpr std::int32_t kNoLinkedAccount = -81;

double R2(double x) { return RoundToDecimals(2, x); }

bool CarriedApartOnPurchases(std::int16_t type) { return type == 3 || type == 5 || type == 7 || type == 8; }

bool NeedsPurchasesAccount(std::int16_t type) { return type == tax_code::kNoTax || CarriedApartOnPurchases(type); }

bool AccountExists(std::int32_t account) {
  if (account == 0 || UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) == nullptr) return false;
  ReleaseRecord(kRecordTypeAccount, account);
  return true;
}

// The code itself when plain, else its components.
std::vector<std::int32_t> PlainCodes(std::int32_t code) {
  if (GetTaxCodeType(code) != tax_code::kConsolidated) return {code};
  return TaxCode_ComponentIds(code);
}

double SignedAmount(const TransactionLine& line, std::int32_t side) {
  return side == kJournalTaxPurchase ? R2(line.debit - line.credit) : R2(line.credit - line.debit);
}

void SetSignedAmount(TransactionLine& line, double amount, std::int32_t side) {
  const bool normal = amount >= 0;
  const double size = std::fabs(amount);
  const bool debit = side == kJournalTaxPurchase ? normal : !normal;
  line.debit = debit ? size : 0;
  line.credit = debit ? 0 : size;
  if (AllocationCount(line.jobAllocations) > 0) {
    line.jobAllocations[0].debit = line.debit;
    line.jobAllocations[0].credit = line.credit;
  }
}

std::int32_t EntryCount(const TaxSummary& summary) {
  return static_cast<std::int32_t>(summary.size() / kTaxLineEntrySize);
}

}  // namespace

std::int32_t CheckJournalImportTaxCode(std::int32_t code, std::int32_t side) {
  for (const std::int32_t plain : PlainCodes(code)) {
    const std::int16_t type = GetTaxCodeType(plain);
    if (side == kJournalTaxPurchase) {
      if (type == tax_code::kThresholdType || type == tax_code::kLastType) return kRefusedType;
      if (NeedsPurchasesAccount(type) && !AccountExists(GetTaxCodeAccount44(plain))) return kNoLinkedAccount;
    } else {
      if (side == kJournalTaxSale && (type == tax_code::kNoTax || type == 4 || type == 9)) return kRefusedType;
      if (type != tax_code::kNoTax && !AccountExists(GetTaxCodeAccount40(plain))) return kNoLinkedAccount;
    }
  }
  return 0;
}

void AddTaxLine(TransactionLine** lines, std::int32_t firstTaxLine, std::int32_t account, double amount,
                std::int32_t side) {
  std::int32_t at = -1;
  for (std::int32_t i = firstTaxLine; i < LineCount(*lines) && at < 0; ++i) {
    if ((*lines)[i].account == account) at = i;
  }
  if (at < 0) {
    at = LineCount(*lines);
    Lines_Insert(lines, at);
    (*lines)[at].account = account;
  }
  TransactionLine& line = (*lines)[at];
  SetSignedAmount(line, R2(SignedAmount(line, side) + amount), side);
}

void BuildTaxLines(TaxSummary* summary, TaxCodeLinks* links, TransactionLine** lines, std::int32_t side,
                   bool inclusive) {
  std::vector<TaxableLine> taxable;
  std::vector<std::int32_t> taxed;
  const std::int32_t firstTaxLine = LineCount(*lines);
  for (std::int32_t i = 0; i < firstTaxLine; ++i) {
    const TransactionLine& line = (*lines)[i];
    if (line.taxCode <= 0) continue;
    const double amount = SignedAmount(line, side);
    taxable.push_back(TaxableLine{line.taxCode, amount, amount, amount, {}});
    taxed.push_back(i);
  }
  if (taxable.empty()) return;
  LineTaxes_Compute(summary, *links, taxable, inclusive);
  LineTaxes_Allocate(summary, *links, &taxable, inclusive);
  for (std::size_t n = 0; n < taxable.size(); ++n) {
    TransactionLine& line = (*lines)[taxed[n]];
    const double* tax = taxable[n].tax;
    double amount = inclusive ? R2(taxable[n].inclusive - tax[0]) : taxable[n].taxable;
    if (side == kJournalTaxPurchase) {
      for (std::int16_t type = 1; type < kTaxTypeCount; ++type) {
        if (!CarriedApartOnPurchases(type)) amount = R2(amount + tax[type]);
      }
    }
    SetSignedAmount(line, amount, side);
  }
  for (std::int32_t i = 0; i < EntryCount(*summary); ++i) {
    const std::uint8_t* e = summary->data() + static_cast<std::size_t>(i) * kTaxLineEntrySize;
    const std::int16_t type = GetField<std::int16_t>(e, tax_entry::kCodeType);
    const std::int32_t code = GetField<std::int32_t>(e, tax_entry::kCode);
    const double tax = GetField<double>(e, tax_entry::kTax);
    if (type == tax_code::kConsolidated || tax == 0) continue;
    if (side != kJournalTaxPurchase) {
      if (type != tax_code::kNoTax) AddTaxLine(lines, firstTaxLine, GetTaxCodeAccount40(code), tax, side);
    } else if (NeedsPurchasesAccount(type)) {
      AddTaxLine(lines, firstTaxLine, GetTaxCodeAccount44(code), type == tax_code::kNoTax ? -tax : tax, side);
    }
  }
}

void NegateTaxSummaryAmounts(TaxSummary* summary) {
  for (std::int32_t i = 0; i < EntryCount(*summary); ++i) {
    std::uint8_t* e = summary->data() + static_cast<std::size_t>(i) * kTaxLineEntrySize;
    for (int field : {tax_entry::kBase, tax_entry::kTaxable, tax_entry::kGross, tax_entry::kTax, tax_entry::kAllocatedTax,
                      tax_entry::kAllocatedAmount, tax_entry::kInclusive}) {
      PutField<double>(e, field, -GetField<double>(e, field));
    }
  }
}

std::int64_t LinesBalanceCents(const TransactionLine* lines) {
  std::int64_t cents = 0;
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    cents += std::llround(GetLineAmount(lines[i]) * 100);
  }
  return cents;
}
