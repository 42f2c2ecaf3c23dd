// An employee's standard pay (see payroll_standard_pay.h).
#include "objects/payroll_standard_pay.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/collation.h"
#include "core/dates.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/pay_rates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int16_t kChainType = 8;
constexpr std::int32_t kTemplateKind = 40;
constexpr std::int32_t kFieldStandardPay = 6180;
constexpr std::int32_t kFieldChainCategory = 4228;
constexpr std::int32_t kFieldChainText = 4206;
constexpr std::int32_t kFieldChainFlags = 4244;
constexpr std::int16_t kItemMemo = 1;
constexpr int kBaseCategories = 296;  // company record: + 4 x basis (0 salary, 1 hourly)
constexpr std::int16_t kPayTexts = 7050;
constexpr std::int16_t kItemStandardMemo = 16;
constexpr std::uint32_t kLineStatusCheque = 1;

// A stored line of the chain (record type 8).
namespace pay_chain {
constexpr int kAmount = 16;  // magnitude; flag bit 2 tells a negative amount
constexpr int kHours = 24;
constexpr int kAccount = 32;
constexpr int kCard = 36;
constexpr int kHeaderText = 40;
constexpr int kJob = 44;
constexpr int kPayrollCategory = 48;
constexpr int kNextDate = 68;
constexpr int kFlags = 76;
constexpr int kLineStatus = 86;  // 16-bit: bit 1 the deposit flag, bit 0 the cheque flag
constexpr int kCategory = 136;  // first record: the tracking category
constexpr int kSize = 192;
constexpr std::uint32_t kNegative = 1u << 2;
constexpr std::uint32_t kCounts = 1u << 6;
constexpr std::uint32_t kPrinted = 1u << 20;
constexpr std::int16_t kStatusDeposit = 2;
}  // namespace pay_chain

struct CategoryFacts {
  bool found = false;
  std::int16_t type = 0;
  std::uint32_t flags = 0;
};

CategoryFacts ReadCategory(std::int32_t category) {
  CategoryFacts facts;
  if (category <= 0 || IsPayLineMarker(category)) return facts;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFlags + 4);
  if (r == nullptr) return facts;
  facts.found = true;
  facts.type = GetField<std::int16_t>(r, payroll_category::kTypeCode);
  facts.flags = GetField<std::uint32_t>(r, payroll_category::kFlags);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return facts;
}

std::uint32_t CalculationBasis(const CategoryFacts& c) {
  return (c.flags >> payroll_category::kCalculationShift) & payroll_category::kCalculationMask;
}

// The pay-line group of a category: 0 hourly wages, 1 other wages, 2
// deductions and contributions, 3 taxes, 4 accruals, 5 expenses; -1 none.
int PayLineGroup(const CategoryFacts& c) {
  using namespace payroll_category;
  switch (c.type) {
    case kWages: return (c.flags & kHourlyBit) != 0 ? 0 : 1;
    case kDeductions:
    case kContributions: return 2;
    case kTaxes: return 3;
    case kAccruals: return 4;
    case kExpenses: return 5;
    default: return -1;
  }
}

bool IsEmployee(std::int32_t cardId) {
  const std::uint8_t* card = cardId > 0 ? UseRecordAtLeast(kRecordTypeCard, cardId, card::kRecordLength) : nullptr;
  if (card == nullptr) return false;
  const bool employee = GetField<std::int16_t>(card, card::kType) == card::kEmployee;
  ReleaseRecord(kRecordTypeCard, cardId);
  return employee;
}

std::int32_t BaseWageCategory(std::int32_t cardId) {
  const std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, cardId, card::kRecordLength);
  if (card == nullptr) return 0;
  const bool hourly = (GetField<std::uint32_t>(card, card::kFlags) & card::kFlagHourly) != 0;
  ReleaseRecord(kRecordTypeCard, cardId);
  return GetCompanyLong(kBaseCategories + 4 * (hourly ? 1 : 0));
}

void SetLineAmount(TransactionLine* line, double amount) {
  line->debit = amount >= 0.0 ? amount : 0.0;
  line->credit = amount < 0.0 ? RoundToDecimals(2, -amount) : 0.0;
}

// One line for each of the employee's categories, in pay-line order; the
// base wage line carries the pay the card gives it.
void FillLinesFromEmployeeCategories(std::int32_t card, TransactionLine** lines) {
  const std::int32_t base = BaseWageCategory(card);
  for (const std::int32_t entry : EmployeePayLineCategories(card)) {
    const std::int32_t n = LineCount(*lines);
    Lines_Insert(lines, n);
    TransactionLine& line = (*lines)[n];
    line.payrollCategory = std::abs(entry);
    if (IsPayLineMarker(line.payrollCategory)) continue;
    line.card = card;
    line.flagF = kLineStatusCheque;
    if (line.payrollCategory == base) {
      double hours = 0.0, amount = 0.0;
      EmployeeBasePay(card, base, false, &hours, &amount);
      line.quantity = hours;
      SetLineAmount(&line, amount);
    }
  }
}

// Each stored line fills the lines of its category with its account, job,
// hours and amount.
void LoadStandardPayLines(std::int32_t chain, TransactionLine* lines) {
  for (const std::int32_t id : StoredChainRecords(chain)) {
    const std::uint8_t* r = UseRecordAtLeast(kChainType, id, pay_chain::kSize);
    if (r == nullptr) continue;
    const std::int32_t category = GetField<std::int32_t>(r, pay_chain::kPayrollCategory);
    const double magnitude = GetField<double>(r, pay_chain::kAmount);
    const bool negative = (GetField<std::uint32_t>(r, pay_chain::kFlags) & pay_chain::kNegative) != 0;
    for (std::int32_t i = 0; i < LineCount(lines); ++i) {
      TransactionLine& line = lines[i];
      if (line.payrollCategory != category) continue;
      line.account = GetField<std::int32_t>(r, pay_chain::kAccount);
      line.job = GetField<std::int32_t>(r, pay_chain::kJob);
      line.card = GetField<std::int32_t>(r, pay_chain::kCard);
      line.quantity = GetField<double>(r, pay_chain::kHours);
      SetLineAmount(&line, RoundToDecimals(2, negative ? -magnitude : magnitude));
    }
    ReleaseRecord(kChainType, id);
  }
}

// The new lines take the hours, amounts and job of the old line of their
// category.
void CopyLineAmounts(const TransactionLine* old, TransactionLine* lines) {
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    for (std::int32_t k = 0; k < LineCount(old); ++k) {
      if (old[k].payrollCategory != lines[i].payrollCategory) continue;
      lines[i].quantity = old[k].quantity;
      lines[i].debit = old[k].debit;
      lines[i].credit = old[k].credit;
      if (old[k].job != 0) lines[i].job = old[k].job;
      break;
    }
  }
}

// Every wage line is worked out again: the base wage line from the card,
// any other from its hours.
void RecalcHourlyLines(std::int32_t card, TransactionLine* lines) {
  const std::int32_t base = BaseWageCategory(card);
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    TransactionLine& line = lines[i];
    if (ReadCategory(line.payrollCategory).type != payroll_category::kWages) continue;
    double amount = 0.0;
    if (line.payrollCategory == base) {
      EmployeeBasePay(card, base, false, &line.quantity, &amount);
    } else {
      amount = PayrollCategory_AmountForHours(card, line.payrollCategory, line.quantity);
    }
    SetLineAmount(&line, amount);
  }
}

// Computed lines keep no amount or hours.
void ClearInapplicableLines(TransactionLine* lines) {
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    TransactionLine& line = lines[i];
    if (line.payrollCategory <= 0) continue;
    const bool accrual = ReadCategory(line.payrollCategory).type == payroll_category::kAccruals;
    const bool kept = (PayrollCategory_TakesHours(line.payrollCategory, false) || accrual) &&
                      (PayrollCategory_TakesHours(line.payrollCategory, true) || !accrual);
    if (kept) continue;
    line.debit = line.credit = line.quantity = 0.0;
    line.taxDebit = line.taxCredit = 0.0;
  }
}

StandardPayHeader NewHeader() {
  StandardPayHeader header;
  header.memo = GetIndString(kPayTexts, kItemStandardMemo).c_str();
  return header;
}

}  // namespace

bool IsPayLineMarker(std::int32_t category) {
  return category == kAccrualGroupMarker || category == kExpenseGroupMarker;
}

std::vector<std::int32_t> EmployeePayLineCategories(std::int32_t card) {
  std::array<std::vector<std::int32_t>, 6> groups;
  for (const std::int32_t category :
       LoadIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, card)) {
    const int group = PayLineGroup(ReadCategory(category));
    if (group >= 0) groups[static_cast<std::size_t>(group)].push_back(category);
  }
  std::vector<std::int32_t> order;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    std::vector<std::int32_t>& group = groups[g];
    std::stable_sort(group.begin(), group.end(), [](std::int32_t a, std::int32_t b) {
      return CompareNoCase(PayrollCategory_GetName(a).c_str(), PayrollCategory_GetName(b).c_str()) < 0;
    });
    if (!group.empty() && g == 4) order.push_back(-kAccrualGroupMarker);
    if (!group.empty() && g == 5) order.push_back(-kExpenseGroupMarker);
    order.insert(order.end(), group.begin(), group.end());
  }
  return order;
}

std::int32_t Card_GetStandardPayChain(std::int32_t cardId) {
  const std::uint8_t* card = cardId > 0 ? UseRecordAtLeast(kRecordTypeCard, cardId, card::kRecordLength) : nullptr;
  if (card == nullptr) return 0;
  const std::int32_t chain = GetField<std::int32_t>(card, card::kPayrollRecord);
  ReleaseRecord(kRecordTypeCard, cardId);
  return chain;
}

void Card_SetStandardPayChain(std::int32_t cardId, std::int32_t chain) {
  std::uint8_t* card = cardId > 0 ? UseRecordAtLeast(kRecordTypeCard, cardId, card::kRecordLength) : nullptr;
  if (card == nullptr) return;
  const std::int32_t old = GetField<std::int32_t>(card, card::kPayrollRecord);
  if (old != chain) {
    PutField<std::int32_t>(card, card::kPayrollRecord, chain);
    MarkRecordChanged(kFieldStandardPay, cardId);
  }
  ReleaseRecord(kRecordTypeCard, cardId);
  if (old != chain && old != 0) DeleteRecordChain8(old);
}

std::int32_t PayrollRecord_GetCategory(std::int32_t record) {
  const std::uint8_t* r = record > 0 ? UseRecordAtLeast(kChainType, record, pay_chain::kSize) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t category = GetField<std::int32_t>(r, pay_chain::kCategory);
  ReleaseRecord(kChainType, record);
  return category;
}

void PayrollRecord_SetCategory(std::int32_t record, std::int32_t category) {
  std::uint8_t* r = record > 0 ? UseRecordAtLeast(kChainType, record, pay_chain::kSize) : nullptr;
  if (r == nullptr) return;
  if (GetField<std::int32_t>(r, pay_chain::kCategory) != category) {
    PutField<std::int32_t>(r, pay_chain::kCategory, category);
    MarkRecordChanged(kFieldChainCategory, record);
  }
  ReleaseRecord(kChainType, record);
}

bool PayrollCategory_TakesHours(std::int32_t category, bool hours) {
  using namespace payroll_category;
  const CategoryFacts c = ReadCategory(category);
  if (!c.found) return false;
  if (hours) {
    return (c.type == kAccruals && CalculationBasis(c) == 0) || (c.type == kWages && (c.flags & kHourlyBit) != 0);
  }
  if (CalculationBasis(c) != 0) return false;
  return c.type == kWages || c.type == kDeductions || c.type == kContributions;
}

bool StandardPay_LoadHeader(std::int32_t chain, StandardPayHeader* header) {
  const std::uint8_t* r = chain > 0 ? UseRecordAtLeast(kChainType, chain, pay_chain::kSize) : nullptr;
  if (r == nullptr) return false;
  const std::int32_t text = GetField<std::int32_t>(r, pay_chain::kHeaderText);
  header->category = GetField<std::int32_t>(r, pay_chain::kCategory);
  header->printed = (GetField<std::uint32_t>(r, pay_chain::kFlags) & pay_chain::kPrinted) != 0;
  ReleaseRecord(kChainType, chain);
  header->memo = GetType3Text(1, text).c_str();
  return true;
}

StandardPayWriter::StandardPayWriter(std::int32_t cardId, const StandardPayHeader& header) {
  template_.name = Card_GetDisplayName(cardId).c_str();
  template_.memo = header.memo;
  template_.sourceKind = kTemplateKind;
  template_.value84 = header.category;
  template_.flag140 = header.printed ? 1 : 0;
  // Scheduled at the employee's pay frequency (stored less one), from the
  // present chain's date or today.
  DayNumber date = TodayDayNumber;
  if (const std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, cardId, card::kRecordLength)) {
    template_.value4 = std::max(0, GetField<std::int16_t>(card, card::kLayout) - 1);
    const std::int32_t chain = GetField<std::int32_t>(card, card::kPayrollRecord);
    ReleaseRecord(kRecordTypeCard, cardId);
    if (const std::uint8_t* first = chain > 0 ? UseRecordAtLeast(kChainType, chain, pay_chain::kSize) : nullptr) {
      date = GetField<DayNumber>(first, pay_chain::kNextDate);
      ReleaseRecord(kChainType, chain);
    }
  }
  template_.value108 = static_cast<std::int32_t>(date);
}

std::int32_t WriteStandardPayChain(const StandardPayWriter& writer, std::int32_t oldChain,
                                   const TransactionLine* lines) {
  TransactionLine* stored = nullptr;
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    if (IsPayLineMarker(lines[i].payrollCategory)) continue;
    const std::int32_t n = LineCount(stored);
    Lines_Insert(&stored, n);
    TransactionLine& line = stored[n];
    line = lines[i];
    // The blocks hanging off a line stay with the caller's lines.
    line.jobAllocations = line.categoryAllocations = nullptr;
    line.memo = nullptr;
    std::fill(std::begin(line.extraTexts), std::end(line.extraTexts), nullptr);
    line.slips = nullptr;
    line.payrollDetail = nullptr;
  }
  StoredTransaction t = writer.Template();
  t.lines = stored;
  const std::int32_t first = StoreTransactionChain(oldChain, t);
  DisposeHandle(stored);
  return first;
}

std::int32_t StandardPay_Rebuild(std::int32_t card, std::int32_t chain, TransactionLine** lines, bool replace) {
  if (!IsEmployee(card)) return chain;
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, lines);
  FillLinesFromEmployeeCategories(card, lines);
  StandardPayHeader header = NewHeader();
  if (StandardPay_LoadHeader(chain, &header)) LoadStandardPayLines(chain, *lines);
  ClearInapplicableLines(*lines);
  const StandardPayWriter writer(card, header);
  if (replace && chain != 0) {
    DeleteRecordChain8(chain);
    chain = 0;
  }
  const std::int32_t written = WriteStandardPayChain(writer, chain, *lines);
  Card_SetStandardPayChain(card, written);
  return written;
}

std::int32_t RecalculateStandardPay(std::int32_t card, TransactionLine** lines) {
  if (!IsEmployee(card)) return 0;
  const std::int32_t chain = Card_GetStandardPayChain(card);
  StandardPayHeader header = NewHeader();
  const bool stored = StandardPay_LoadHeader(chain, &header);
  TransactionLine* old = *lines;
  *lines = nullptr;
  FillLinesFromEmployeeCategories(card, lines);
  if (LineCount(old) > 0) {
    CopyLineAmounts(old, *lines);
  } else if (stored) {
    LoadStandardPayLines(chain, *lines);
  }
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &old);
  RecalcHourlyLines(card, *lines);
  const StandardPayWriter writer(card, header);
  if (stored) DeleteRecordChain8(chain);
  const std::int32_t written = WriteStandardPayChain(writer, 0, *lines);
  Card_SetStandardPayChain(card, written);
  return written;
}

std::vector<StandardPayLine> StandardPay_ReadLines(std::int32_t chain) {
  std::vector<StandardPayLine> stored;
  for (const std::int32_t id : StoredChainRecords(chain)) {
    const std::uint8_t* r = UseRecordAtLeast(kChainType, id, pay_chain::kSize);
    if (r == nullptr) continue;
    StandardPayLine line;
    line.record = id;
    line.category = GetField<std::int32_t>(r, pay_chain::kPayrollCategory);
    line.account = GetField<std::int32_t>(r, pay_chain::kAccount);
    line.card = GetField<std::int32_t>(r, pay_chain::kCard);
    line.job = GetField<std::int32_t>(r, pay_chain::kJob);
    line.hours = GetField<double>(r, pay_chain::kHours);
    line.magnitude = GetField<double>(r, pay_chain::kAmount);
    const std::uint32_t flags = GetField<std::uint32_t>(r, pay_chain::kFlags);
    line.amount = RoundToDecimals(2, (flags & pay_chain::kNegative) != 0 ? -line.magnitude : line.magnitude);
    line.counts = (flags & pay_chain::kCounts) != 0;
    line.deposit = (GetField<std::int16_t>(r, pay_chain::kLineStatus) & pay_chain::kStatusDeposit) != 0;
    ReleaseRecord(kChainType, id);
    stored.push_back(line);
  }
  return stored;
}

void StandardPay_KeepPaycheckHeader(std::int32_t chain, const std::string& memo, bool printed, bool final) {
  std::uint8_t* first = chain > 0 ? UseRecordAtLeast(kChainType, chain, pay_chain::kSize) : nullptr;
  if (first == nullptr) return;
  std::int32_t text = GetField<std::int32_t>(first, pay_chain::kHeaderText);
  if (final) text = SetType3Text(kItemMemo, kChainType, chain, text, memo.c_str());
  const std::uint32_t flags = GetField<std::uint32_t>(first, pay_chain::kFlags);
  PutField<std::uint32_t>(first, pay_chain::kFlags,
                          printed ? flags | pay_chain::kPrinted : flags & ~pay_chain::kPrinted);
  MarkRecordChanged(kFieldChainFlags, chain);
  ReleaseRecord(kChainType, chain);
  if (!final) return;
  for (const std::int32_t id : StoredChainRecords(chain)) {
    std::uint8_t* r = UseRecordAtLeast(kChainType, id, pay_chain::kSize);
    if (r == nullptr) continue;
    PutField<std::int32_t>(r, pay_chain::kHeaderText, text);
    MarkRecordChanged(kFieldChainText, id);
    ReleaseRecord(kChainType, id);
  }
}
