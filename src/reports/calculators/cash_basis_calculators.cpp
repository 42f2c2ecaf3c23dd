// The cash-basis calculators (see cash_basis_calculators.h).
#include "reports/calculators/cash_basis_calculators.h"

#include <algorithm>
#include <cstring>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_document.h"
#include "objects/transaction_currency.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kPrefCashBasisCutOff = 913;
constexpr std::int16_t kFirstProfitLossClass = 3;
constexpr std::int16_t kCostOfSalesClass = 4;
constexpr std::int16_t kExpensesClass = 5;
constexpr std::int16_t kUncountedClass = 6;
constexpr std::int16_t kOtherIncomeClass = 7;
constexpr std::int16_t kLastProfitLossClass = 8;
constexpr std::int32_t kDeepestLevel = 4;
constexpr std::uint32_t kKindShift = 4;
constexpr std::uint32_t kKindMask = 0xF;
constexpr std::uint32_t kCompanionBits = journal::kExchangeProcessed | journal::kExchangeLine;
constexpr std::int32_t kPaymentKind = 1;
constexpr std::int32_t kSettlementKind = 4;
constexpr std::int32_t kLinkedSaleFreight = 8;
constexpr std::int32_t kLinkedPurchaseFreight = 15;
constexpr std::int16_t kOrdinaryLine = 0;
constexpr std::int32_t kAllJournals = 6;

std::unique_ptr<AccountActivityCalculator> current;

double R2(double x) { return RoundToDecimals(2, x); }

std::int32_t KindOf(std::uint32_t flags) { return static_cast<std::int32_t>((flags >> kKindShift) & kKindMask); }

bool IsIncomeClass(std::int32_t c) { return c == kFirstProfitLossClass || c == kOtherIncomeClass; }

struct AccountFacts {
  std::int32_t id = 0;
  std::int16_t level = 0;
  std::int16_t classification = 0;
  std::int32_t parent = 0;
  bool header = false;
  bool totalLine = false;
};

AccountFacts FactsOf(const std::uint8_t* r) {
  AccountFacts a;
  a.id = GetField<std::int32_t>(r, 8);
  a.level = GetField<std::int16_t>(r, account::kLevel);
  a.classification = GetField<std::int16_t>(r, account::kClassification);
  a.parent = GetField<std::int32_t>(r, account::kParent);
  a.header = GetField<std::int16_t>(r, account::kHeader) != 0;
  a.totalLine = (GetField<std::uint32_t>(r, account::kFlags) & account::kHeaderOptionBit) != 0;
  return a;
}

// The accounts of a classification in chart order, read before any of them
// is used so that nested reads do not move the walk.
std::vector<AccountFacts> AccountsOfClass(std::int16_t classification) {
  std::vector<AccountFacts> accounts;
  std::uint8_t prefix[2];
  std::memcpy(prefix, &classification, 2);
  for (std::uint8_t* r = FindRecord(kRecordTypeAccount, account::kIndexByNumber, prefix, 2, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeAccount, account::kIndexByNumber, prefix, 2, kRelationEqual)) {
    accounts.push_back(FactsOf(r));
    ReleaseRecord(kRecordTypeAccount, accounts.back().id);
  }
  return accounts;
}

AccountFacts AccountById(std::int32_t id) {
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypeAccount, id, account::kSize) : nullptr;
  if (r == nullptr) return {};
  const AccountFacts a = FactsOf(r);
  ReleaseRecord(kRecordTypeAccount, id);
  return a;
}

struct JournalFacts {
  std::int32_t id = 0;
  std::int32_t account = 0;
  std::int32_t setId = 0;
  std::int32_t lineNumber = 0;
  std::int32_t document = 0;
  double amount = 0;
  std::uint32_t flags = 0;
};

JournalFacts JournalOf(const std::uint8_t* r) {
  JournalFacts f;
  f.id = GetField<std::int32_t>(r, 8);
  f.account = GetField<std::int32_t>(r, journal::kAccount);
  f.setId = GetField<std::int32_t>(r, journal::kSetId);
  f.lineNumber = GetField<std::int32_t>(r, journal::kLineNumber);
  f.document = GetField<std::int32_t>(r, journal::kDocument);
  f.amount = GetField<double>(r, journal::kAmount);
  f.flags = journal::Flags(r);
  return f;
}

// The lines of a transaction, read whole; the walk's place on the set index
// is kept for the caller.
std::vector<JournalFacts> LinesOfSet(std::int32_t setId) {
  std::vector<JournalFacts> lines;
  std::uint8_t prefix[4];
  std::memcpy(prefix, &setId, 4);
  std::int32_t position = 0;
  GetCurrentPosition(kRecordTypeJournal, journal::kIndexSet, &position);
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, journal::kIndexSet, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeJournal, journal::kIndexSet, prefix, 4, kRelationEqual)) {
    lines.push_back(JournalOf(r));
    ReleaseRecord(kRecordTypeJournal, lines.back().id);
  }
  SetCurrentPosition(kRecordTypeJournal, journal::kIndexSet, position);
  return lines;
}

// The account a document line's share goes to.
std::int32_t LineAccount(const SalePurchaseLine& line, bool purchase, bool itemLayout) {
  if (!itemLayout || line.ItemId == 0) return line.AccountId;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, line.ItemId, item::kSize);
  if (r == nullptr) return purchase ? kUnassignedItemAccount : 0;
  const std::int32_t account = GetField<std::int32_t>(r, purchase ? item::kCostAccount : item::kIncomeAccount);
  ReleaseRecord(kRecordTypeItem, line.ItemId);
  if (purchase && account == 0) return kUnassignedItemAccount;
  return account;
}

// A purchase line's cost: its amount with the taxes that stay in the cost
// (slots 1, 2 and 4); the other taxes go to the untaxed portion.
double PurchaseCost(double amount, const double* tax, double* untaxed) {
  for (int slot = 1; slot < kTaxTypeCount; ++slot) {
    if (slot == 1 || slot == 2 || slot == 4) {
      amount += tax[slot];
    } else {
      *untaxed += tax[slot];
    }
  }
  return -R2(amount);
}

}  // namespace

void ShareOutPayment(double payment, double rest, std::vector<PaymentAllocation>* allocations) {
  double denominator = 0;
  for (const PaymentAllocation& a : *allocations) denominator += R2(a.documentAmount);
  denominator = R2(denominator + rest);
  double carry = 0;
  for (PaymentAllocation& a : *allocations) {
    if (denominator == 0) {
      a.share = 0;
      continue;
    }
    const double value = carry + payment * a.documentAmount / denominator;
    a.share = R2(value);
    carry = value - a.share;
  }
}

double ConvertRecordAmountToHome(std::int16_t recordType, std::int32_t recordId, double amount, std::int32_t decimals) {
  const std::int32_t stored = GetRecordTransactionCurrencyId(recordType, recordId);
  if (stored == 0) return amount;
  TransactionCurrency currency;
  TransactionCurrency_Construct(&currency, stored);
  return TransactionCurrency_ApplyRate(currency, amount, decimals);
}

CompanionLine FindCompanionLine(std::int32_t setId, std::int32_t lineNumber) {
  for (const JournalFacts& line : LinesOfSet(setId)) {
    if (line.lineNumber != lineNumber + 1) continue;
    if ((line.flags & kCompanionBits) != kCompanionBits) return {};
    return {line.amount, line.account, (line.flags & journal::kCredit) != 0 ? 1 : 0, line.id};
  }
  return {};
}

double GetCompanionLineAmount(std::int32_t invert, std::int32_t setId, std::int32_t lineNumber) {
  const CompanionLine c = FindCompanionLine(setId, lineNumber);
  return c.credit != invert ? -c.amount : c.amount;
}

bool TransactionHasLineKind(std::int32_t setId, std::int32_t kind, bool all) {
  const std::vector<JournalFacts> lines = LinesOfSet(setId);
  if (all) {
    return !lines.empty() &&
           std::all_of(lines.begin(), lines.end(), [kind](const JournalFacts& l) { return KindOf(l.flags) == kind; });
  }
  return std::any_of(lines.begin(), lines.end(), [kind](const JournalFacts& l) { return KindOf(l.flags) == kind; });
}

bool IsProfitLossClassification(std::int32_t classification) {
  return classification >= kFirstProfitLossClass && classification <= kLastProfitLossClass;
}

// --- AccountActivityCalculator ------------------------------------------------

AccountActivityCalculator::AccountActivityCalculator(std::int16_t listNumber) : listNumber_(listNumber) {
  const ReportRequest& r = CurrentReportRequest;
  startDate = r.fromDate;
  startYearEnd = r.fromAdjustment;
  endDate = r.toDate;
  endYearEnd = r.toAdjustment;
  cutOffOn_ = GetPreferenceFlag(kPrefCashBasisCutOff) != 0;
  cutOffDate_ = cutOffOn_ ? static_cast<DayNumber>(GetCompanyLong(kCompanyPurgeDateOffset)) : 0;
  wholeUnits_ = r.checkOption506 != 0;
  includeZero_ = r.includeZeroRows != 0;
}

double AccountActivityCalculator::Rounded(double amount) const { return RoundToDecimals(wholeUnits_ ? 0 : 2, amount); }

std::vector<std::int32_t> AccountActivityCalculator::SelectedAccounts() const {
  const std::vector<std::int32_t>& chosen = CurrentReportRequest.filterSlots[0];
  if (chosen.size() == 1) return chosen;
  std::vector<std::int32_t> accounts;
  for (std::int16_t c = kFirstProfitLossClass; c <= kLastProfitLossClass; ++c) {
    for (const AccountFacts& a : AccountsOfClass(c)) {
      const bool selected = chosen.empty() || std::find(chosen.begin(), chosen.end(), a.id) != chosen.end();
      if (selected && (includeHeaders_ || !a.header)) accounts.push_back(a.id);
    }
  }
  return accounts;
}

void AccountActivityCalculator::AddClassifiedRecord(std::int32_t category, const std::uint8_t* r) {
  const JournalFacts line = JournalOf(r);
  const bool credit = (line.flags & journal::kCredit) != 0;
  const std::int32_t kind = KindOf(line.flags);
  switch (category) {
    case 0:
    case 1:
    case 2:
      AddToAccount(line.account, line.id, credit, line.amount, true);
      break;
    case 3:
      if (line.lineNumber == 0 || (line.lineNumber == 1 && (line.flags & kCompanionBits) == kCompanionBits)) {
        AddToAccount(line.account, line.id, credit, line.amount, true);
      }
      break;
    case 7:
      if (line.lineNumber == 0) {
        AddToAccount(line.account, line.id, credit, line.amount, true);
        const CompanionLine c = FindCompanionLine(line.setId, 0);
        if (c.lineId != 0) AddToAccount(c.account, c.lineId, c.credit != 0, c.amount, true);
      }
      break;
    case 4:
    case 8:
    case 9:
    case 11:
      if (kind == kPaymentKind) AddAllocations(AllocatePayment(r), line.id);
      break;
    case 5:
    case 6:
    case 10:
    case 12:
      if (kind == kSettlementKind) AddAllocations(AllocatePayment(r), line.id);
      break;
    default:
      break;
  }
}

std::vector<PaymentAllocation> AccountActivityCalculator::AllocatePayment(const std::uint8_t* r) const {
  const JournalFacts line = JournalOf(r);
  std::vector<PaymentAllocation> allocations;
  SalePurchaseDocument d;
  if (line.document <= 0 || !SalePurchase_LoadDocument(line.document, &d, nullptr)) return allocations;
  const SalePurchaseHeader& h = d.header;
  if (cutOffOn_ && cutOffDate_ != 0 && static_cast<DayNumber>(h.Date) < cutOffDate_) return allocations;
  const std::int32_t invert = keepAccountEntries_ ? 1 : 0;
  const bool credit = (line.flags & journal::kCredit) != 0;
  // The profit and loss negates debits, the ledger credits.
  const double own = (credit ? 1 : 0) != invert ? -line.amount : line.amount;
  const double payment = own + GetCompanionLineAmount(invert, line.setId, line.lineNumber);
  const bool purchase = h.IsPurchase != 0;
  const bool itemLayout = h.Layout == 1 || h.Layout == 3;
  double untaxed = 0;
  const auto add = [&](std::int32_t account, double amount) {
    allocations.push_back({account, ConvertRecordAmountToHome(kRecordTypeDocument, line.document, amount, 4), 0});
  };
  for (const SalePurchaseLine& l : d.lines) {
    if (l.LineKind != kOrdinaryLine) continue;
    add(LineAccount(l, purchase, itemLayout), purchase ? PurchaseCost(l.Amount, l.Tax, &untaxed) : l.Amount);
  }
  const LinkedAccountBlock linked = LinkedAccounts_Construct(GetDocumentCurrency(line.document));
  const std::int32_t freight = LinkedAccounts_Get(linked, purchase ? kLinkedPurchaseFreight : kLinkedSaleFreight);
  add(freight, purchase ? PurchaseCost(h.Freight, h.FreightTax, &untaxed) : h.Freight);
  const double rest =
      ConvertRecordAmountToHome(kRecordTypeDocument, line.document, purchase ? -untaxed : h.TaxTotal, 4);
  ShareOutPayment(payment, rest, &allocations);
  SalePurchase_FreeDocument(&d);
  return allocations;
}

// --- CashBasisProfitLoss ------------------------------------------------------

CashBasisProfitLoss::CashBasisProfitLoss() : AccountActivityCalculator(kCashBasisProfitLossList) {
  includeHeaders_ = true;
  keepAccountEntries_ = true;
  const std::int32_t level = CurrentReportRequest.accountLevel;
  maxLevel_ = level <= 0 || level > kDeepestLevel ? kDeepestLevel : level;
  firstJournal = 0;
  journalLimit = kAllJournals;
}

CashBasisProfitLoss::Entry* CashBasisProfitLoss::Find(std::int32_t account) {
  const auto found = index_.find(account);
  return found == index_.end() ? nullptr : &entries_[found->second];
}

const CashBasisProfitLoss::Entry* CashBasisProfitLoss::Find(std::int32_t account) const {
  const auto found = index_.find(account);
  return found == index_.end() ? nullptr : &entries_[found->second];
}

void CashBasisProfitLoss::AddEntry(std::int32_t account) {
  if (Find(account) != nullptr) return;
  Entry e;
  e.account = account;
  if (account == kUnassignedItemAccount) {
    e.level = -1;
    e.classification = kCostOfSalesClass;
  } else {
    const AccountFacts a = AccountById(account);
    e.level = a.level;
    e.parent = a.parent;
    e.classification = a.classification;
  }
  index_[account] = entries_.size();
  entries_.push_back(e);
}

void CashBasisProfitLoss::AddToAccount(std::int32_t account, std::int32_t, bool credit, double amount, bool) {
  Entry* e = Find(account);
  if (e == nullptr || account == kUnassignedItemAccount || !IsProfitLossClassification(e->classification) ||
      e->classification == kUncountedClass) {
    return;
  }
  const double a = R2(amount);
  const bool adds = IsIncomeClass(e->classification) ? credit : !credit;
  e->amount += adds ? a : -a;
}

void CashBasisProfitLoss::AddAllocations(const std::vector<PaymentAllocation>& allocations, std::int32_t) {
  for (const PaymentAllocation& a : allocations) {
    Entry* e = Find(a.account);
    if (e == nullptr) continue;
    if (a.account == kUnassignedItemAccount) {
      e->amount -= a.share;
    } else if (IsIncomeClass(e->classification)) {
      e->amount += a.share;
    } else if (IsProfitLossClassification(e->classification) && e->classification != kUncountedClass) {
      e->amount -= a.share;
    }
  }
}

void CashBasisProfitLoss::Build() {
  entries_.clear();
  index_.clear();
  topHeaders_.clear();
  for (const std::int32_t account : SelectedAccounts()) AddEntry(account);
  AddEntry(kUnassignedItemAccount);
  Scan();
  RollUp();
  LayOutRows();
}

void CashBasisProfitLoss::RollUp() {
  for (std::int32_t level = kDeepestLevel; level >= 0; --level) {
    for (const Entry& e : entries_) {
      if (e.level != level) continue;
      const double rounded = R2(e.amount);
      Entry* parent = rounded != 0 && e.parent != 0 ? Find(e.parent) : nullptr;
      if (parent != nullptr) parent->amount += rounded;
    }
  }
}

double CashBasisProfitLoss::GetAccountAmount(std::int32_t account) const {
  const Entry* e = Find(account);
  if (e == nullptr) return 0;
  double amount = e->amount;
  if (e->includesItemRow) {
    const Entry* item = Find(kUnassignedItemAccount);
    if (item != nullptr) amount += item->amount;
  }
  return Rounded(amount);
}

std::int32_t CashBasisProfitLoss::TopHeader(std::int16_t classification) const {
  const auto found = topHeaders_.find(classification);
  return found == topHeaders_.end() ? 0 : found->second;
}

double CashBasisProfitLoss::GetProfitLossTotal(std::int32_t rowId) const {
  const auto part = [this](std::int16_t c) { return GetAccountAmount(TopHeader(c)); };
  const double income = part(kFirstProfitLossClass);
  const double cost = part(kCostOfSalesClass);
  const double expenses = part(kExpensesClass);
  switch (rowId) {
    case kGrossProfitRow:
      return Rounded(income - cost);
    case kOperatingProfitRow:
      return Rounded(income - (cost + expenses));
    case kNetProfitRow:
      return Rounded(income + part(kOtherIncomeClass) - (cost + expenses + part(kLastProfitLossClass)));
    case kUnassignedItemAccount:
      return GetAccountAmount(kUnassignedItemAccount);
    default:
      return 0;
  }
}

void CashBasisProfitLoss::CloseLevel(std::int16_t classification, const Walked& kept, bool top) {
  if (kept.id == 0 || kept.level >= maxLevel_) return;
  const std::int32_t count = RecordListCount(listNumber_);
  const bool nothingUnder = count > 0 && RecordListBlock(listNumber_)[count - 1] == kept.id;
  if (!top && nothingUnder && kept.level > 1) {
    RemoveFromRecordList(listNumber_, kept.id);
    return;
  }
  if (top && classification == kCostOfSalesClass) {
    if (includeZero_ || GetAccountAmount(kUnassignedItemAccount) != 0) {
      AppendToRecordList(listNumber_, kUnassignedItemAccount);
      if (Entry* header = Find(kept.id)) header->includesItemRow = true;
    }
  }
  if (kept.totalLine) AppendToRecordList(listNumber_, -kept.id);
}

void CashBasisProfitLoss::LayOutClass(std::int16_t classification) {
  Walked kept[kDeepestLevel + 1] = {};
  std::int16_t previous = 0;
  bool first = true;
  for (const AccountFacts& a : AccountsOfClass(classification)) {
    // A level-0 root over the classifications is not a row: its total is
    // the net profit, which ends the list.
    if (a.level < 1) continue;
    const std::int16_t level = std::min<std::int16_t>(a.level, kDeepestLevel);
    if (level == 1 && topHeaders_.count(classification) == 0) topHeaders_[classification] = a.id;
    if (first && classification != kFirstProfitLossClass) AppendToRecordList(listNumber_, 0);
    first = false;
    if (previous != 0 && level < previous) {
      for (std::int16_t l = static_cast<std::int16_t>(previous - 1); l >= level; --l) {
        CloseLevel(classification, kept[l], l == 1);
      }
    }
    if (level <= maxLevel_) {
      AppendToRecordList(listNumber_, a.id);
      if (!includeZero_ && level > 1 && (!a.header || level == maxLevel_) && GetAccountAmount(a.id) == 0) {
        RemoveFromRecordList(listNumber_, a.id);
      }
    }
    kept[level] = {a.id, level, !a.header, a.totalLine};
    previous = level;
  }
  if (previous == 0) return;
  const std::int16_t from = static_cast<std::int16_t>(
      classification == kCostOfSalesClass ? std::max<std::int16_t>(previous - 1, 1) : previous - 1);
  for (std::int16_t l = from; l >= 1; --l) CloseLevel(classification, kept[l], l == 1);
}

void CashBasisProfitLoss::LayOutRows() {
  ResetRecordList(listNumber_);
  bool hasDeeper[kLastProfitLossClass + 1] = {};
  for (std::int16_t c = kFirstProfitLossClass; c <= kLastProfitLossClass; ++c) {
    for (const AccountFacts& a : AccountsOfClass(c)) hasDeeper[c] = hasDeeper[c] || a.level > 1;
  }
  for (std::int16_t c = kFirstProfitLossClass; c <= kLastProfitLossClass; ++c) {
    if (c > kExpensesClass && !hasDeeper[c]) continue;
    LayOutClass(c);
    if (c == kCostOfSalesClass && hasDeeper[kFirstProfitLossClass]) {
      AppendToRecordList(listNumber_, 0);
      AppendToRecordList(listNumber_, kGrossProfitRow);
    }
    if (c == kExpensesClass && (hasDeeper[kOtherIncomeClass] || hasDeeper[kLastProfitLossClass])) {
      AppendToRecordList(listNumber_, 0);
      AppendToRecordList(listNumber_, kOperatingProfitRow);
    }
  }
  AppendToRecordList(listNumber_, 0);
  AppendToRecordList(listNumber_, kNetProfitRow);
}

// --- CashBasisLedger ----------------------------------------------------------

CashBasisLedger::CashBasisLedger() : AccountActivityCalculator(kCashBasisLedgerList) {
  const std::int32_t mode = CurrentReportRequest.reportMode;
  if (mode >= 0 && mode < kAllJournals) {
    firstJournal = static_cast<std::int16_t>(mode);
    journalLimit = static_cast<std::int16_t>(mode + 1);
  } else {
    firstJournal = 0;
    journalLimit = kAllJournals;
  }
}

void CashBasisLedger::Build() {
  entries_.clear();
  removed_.clear();
  positions_.clear();
  accountIndex_.clear();
  // Detail accounts only; the list itself is filled after the walk.
  accounts_ = SelectedAccounts();
  if (CurrentReportRequest.filterSlots[0].empty()) accounts_.push_back(kUnassignedItemAccount);
  for (std::size_t i = 0; i < accounts_.size(); ++i) accountIndex_.emplace(accounts_[i], i);
  walked_.assign(accounts_.size(), {});
  Scan();
  // The walk goes from each journal's latest line back: an account's
  // entries come out in date order when each goes before the ones found
  // earlier.
  for (std::vector<Entry>& account : walked_) {
    for (auto e = account.rbegin(); e != account.rend(); ++e) {
      positions_[e->lineId].push_back(static_cast<std::int32_t>(entries_.size()));
      entries_.push_back(*e);
    }
  }
  walked_.clear();
  removed_.assign(entries_.size(), false);
  ResetRecordList(listNumber_);
  for (const Entry& e : entries_) AppendToRecordList(listNumber_, e.lineId);
}

void CashBasisLedger::AddToAccount(std::int32_t account, std::int32_t lineId, bool credit, double amount,
                                   bool signByCredit) {
  const auto found = accountIndex_.find(account);
  if (found == accountIndex_.end()) return;
  const double value = R2(signByCredit && credit ? -amount : amount);
  if (value == 0) return;
  walked_[found->second].push_back({account, lineId, value});
}

void CashBasisLedger::AddAllocations(const std::vector<PaymentAllocation>& allocations, std::int32_t lineId) {
  for (const PaymentAllocation& a : allocations) AddToAccount(a.account, lineId, false, a.share, false);
}

std::int32_t CashBasisLedger::FindLedgerEntry(std::int32_t lineId) const {
  if (entries_.empty()) return -1;
  const auto found = positions_.find(lineId);
  if (found == positions_.end()) return static_cast<std::int32_t>(entries_.size());
  std::vector<std::int32_t>& left = found->second;
  // Positions of removed entries go from the front as they are met.
  while (!left.empty() && removed_[static_cast<std::size_t>(left.front())]) left.erase(left.begin());
  return left.empty() ? static_cast<std::int32_t>(entries_.size()) : left.front();
}

std::int32_t CashBasisLedger::GetLedgerAccount(std::int32_t lineId) const {
  const std::int32_t i = FindLedgerEntry(lineId);
  return i >= 0 && i < static_cast<std::int32_t>(entries_.size()) ? entries_[static_cast<std::size_t>(i)].account : 0;
}

double CashBasisLedger::GetLedgerAmount(std::int32_t lineId) const {
  const std::int32_t i = FindLedgerEntry(lineId);
  return i >= 0 && i < static_cast<std::int32_t>(entries_.size()) ? R2(entries_[static_cast<std::size_t>(i)].amount)
                                                                  : 0;
}

bool CashBasisLedger::RemoveLedgerEntry(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(entries_.size()) || removed_[static_cast<std::size_t>(index)]) {
    return false;
  }
  removed_[static_cast<std::size_t>(index)] = true;
  return true;
}

// --- The current calculator ---------------------------------------------------

AccountActivityCalculator* CurrentCashBasisCalculator() { return current.get(); }

CashBasisProfitLoss* CurrentCashBasisProfitLoss() { return dynamic_cast<CashBasisProfitLoss*>(current.get()); }

CashBasisLedger* CurrentCashBasisLedger() { return dynamic_cast<CashBasisLedger*>(current.get()); }

void DestroyCashBasisCalculator() { current.reset(); }

namespace {

template <typename Calculator>
void BuildWith(std::int16_t) {
  current.reset();
  current = std::make_unique<Calculator>();
  current->Build();
}

}  // namespace

void RegisterCashBasisLists() {
  SetRecordListCase(kCashBasisProfitLossList, BuildWith<CashBasisProfitLoss>);
  SetRecordListCase(kCashBasisLedgerList, BuildWith<CashBasisLedger>);
}
