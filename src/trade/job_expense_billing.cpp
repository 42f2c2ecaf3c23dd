// Job expense billing: markup, first billing amounts, the row table and
// the billed marks (see job_expense_billing.h).
#include "trade/job_expense_billing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/drawing_port.h"
#include "core/rounding.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "ledger/find_transactions_window.h"
#include "objects/change_rules.h"
#include "objects/item_record.h"
#include "objects/list_window_controller.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"
#include "objects/transaction_lines.h"
#include "trade/sales_lines.h"
#include "trade/sales_window_state.h"
#include "win/painting.h"
#include "windows/posted_commands.h"

namespace {

// Index number of the allocation file whose key opens with the purchase line id;
// PartnerAllocations searches it with that id as a 4-byte prefix.
constexpr std::int16_t kAllocationsByPurchaseLine = 3;
constexpr std::int16_t kJobsOfCustomer = 4;
// A bit mask tested against the item's options word, not a field offset.
constexpr std::uint16_t kItemPricesIncludeTax = 2;
// Parameter numbers that tell a list notification whether its value is a card or a job; each must
// go with the matching pair of lists in JobExpense_SetBilled.
constexpr std::int16_t kCardListParameter = 1231;
constexpr std::int16_t kJobListParameter = 1295;

double R2(double x) { return RoundToDecimals(2, x); }
double R3(double x) { return RoundToDecimals(3, x); }
double R4(double x) { return RoundToDecimals(4, x); }

// The rounding step: a cent, the chosen step, or for an ending the first
// power of ten from a cent up that is above it.
double RoundingStep(const MarkupOptions& o) {
  if (o.rounding == kMarkupToStep) return o.step > 0 ? o.step : 0.01;
  if (o.rounding != kMarkupToEnding) return 0.01;
  double step = 0.01;
  for (int p = -2; p <= 14; ++p, step *= 10) {
    // The power is rounded at each test because repeated multiplying by 10 gathers binary error.
    // An ending of 0.95 passes over 0.01 and 0.1 and gives 1; an ending of exactly 1 gives 10,
    // since the step must be above it; an ending of 0 gives 0.01.
    if (RoundToDecimals(2, step) > o.ending) return RoundToDecimals(2, step);
  }
  return 1e14;
}

double MarkedUp(double e, const MarkupOptions& o) {
  // A zero expense stays 0 even when a fixed amount would be added, so an empty expense is not
  // turned into a charge by the markup.
  if (e == 0) return 0;
  double v = e;
  if (o.kind == kMarkupAmount) v = e + o.amount;
  else if (o.kind == kMarkupPercent) v = e * (o.percent / 100 + 1);
  // A negative fixed amount can exceed the expense: 5 with an amount of -8 gives -3, which is
  // billed as 0 before rounding.
  return v < 0 ? 0 : v;
}

// floor(v / step), corrected by whole steps compared at 4 decimals, so the
// binary error of a quotient such as 0.3 / 0.1 never drops or adds a step.
double WholeSteps(double v, double step) {
  // The step must be above 0, which RoundingStep guarantees. In binary 0.3 / 0.1 falls just under
  // 3, so floor gives 2; the second test below finds that 3 * 0.1 is 0.3 at 4 decimals and raises
  // the count to 3.
  double n = std::floor(v / step);
  if (R4(n * step) > v) n -= 1;
  if (R4((n + 1) * step) <= v) n += 1;
  return n;
}

std::int16_t Read16(const std::uint8_t* r, int offset) { return GetField<std::int16_t>(r, offset); }

// Tells one list that something changed for a single card or job. The value is widened to 64 bits
// first because the parameter is passed by address as a 64-bit number.
void NotifyList(std::int16_t list, std::int16_t parameter, std::int32_t value) {
  void* block = nullptr;
  const std::int64_t packed = value;
  AppendPackedParameter(&block, parameter, kCompareEqual, &packed);
  NotifyListUpdate(list, block, false);
}

// Answers 0 for job 0, for a job that cannot be read and for a job without a customer;
// JobExpense_SetBilled skips the customer lists in all three cases.
std::int32_t JobCustomer(std::int32_t jobId) {
  const std::uint8_t* r = jobId != 0 ? UseRecord(kRecordTypeJob, jobId) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t customer = GetField<std::int32_t>(r, job::kCustomer);
  ReleaseRecord(kRecordTypeJob, jobId);
  return customer;
}

// Writes the mark on the allocation and its purchase line; answers the job.
std::int32_t WriteBilled(std::int32_t allocation, bool billed) {
  std::uint8_t* a = UseRecordAtLeast(kRecordTypeAllocation, allocation, allocation::kSize);
  if (a == nullptr) return 0;
  PutField<std::int16_t>(a, expense_allocation::kBilled, billed ? 1 : 0);
  MarkRecordChanged(expense_allocation::kFieldBilled, allocation);
  // Both ids are copied out while the allocation is still held, because its memory must not be
  // read after the release below.
  const std::int32_t line = GetField<std::int32_t>(a, expense_allocation::kPurchaseLine);
  const std::int32_t jobId = GetField<std::int32_t>(a, allocation::kTarget);
  ReleaseRecord(kRecordTypeAllocation, allocation);
  std::uint8_t* l = line != 0 ? UseRecordAtLeast(kRecordTypeDocumentLine, line, sale_line::kSize) : nullptr;
  if (l != nullptr) {
    std::uint32_t flags = GetField<std::uint32_t>(l, sale_line::kFlags);
    // Only bit 0 changes; the other flags of the purchase line are written back as they were.
    flags = billed ? (flags | 1u) : (flags & ~1u);
    PutField<std::uint32_t>(l, sale_line::kFlags, flags);
    MarkRecordChanged(kFieldPurchaseLineFlags, line);
    ReleaseRecord(kRecordTypeDocumentLine, line);
  }
  return jobId;
}

// The job allocation of a journal line (the first, when several).
std::int32_t LineAllocation(std::int32_t lineId) {
  // The key is built byte by byte, 2 bytes of kind followed by 4 bytes of line id. A struct with
  // these two members would normally have padding between them and would not match the 6-byte
  // index key.
  std::uint8_t prefix[6];
  const std::int16_t kind = 12;
  std::memcpy(prefix, &kind, 2);
  std::memcpy(prefix + 2, &lineId, 4);
  return FindRecordId(kRecordTypeAllocation, allocation::kIndexLine, prefix, 6, kRelationEqual);
}

// The journal line of the same transaction just after (step 1) or before
// (step -1) the line, 0 when none.
std::int32_t NeighbourLine(std::int32_t lineId, int step, bool* linked) {
  *linked = false;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return 0;
  // Lines are matched by set and number, so both are copied before the record is released and the
  // other lines of the transaction are opened in turn.
  const std::int32_t set = GetField<std::int32_t>(r, journal::kSetId);
  const std::int32_t number = GetField<std::int32_t>(r, journal::kLineNumber);
  ReleaseRecord(kRecordTypeJournal, lineId);
  // There is no line before number 0, so a step back from the first line ends here without reading
  // the transaction.
  if (number + step < 0) return 0;
  for (const std::int32_t id : TransactionLineIds(GetTransactionFirstLine(lineId))) {
    const std::uint8_t* n = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (n == nullptr) continue;
    const bool match = GetField<std::int32_t>(n, journal::kSetId) == set &&
                       GetField<std::int32_t>(n, journal::kLineNumber) == number + step;
    // The flag belongs to the neighbour found, not to the line asked about, and stays false when
    // no neighbour matches.
    if (match) *linked = (journal::Flags(n) & journal::kExchangeLine) != 0;
    ReleaseRecord(kRecordTypeJournal, id);
    if (match) return id;
  }
  return 0;
}

// Leaves *linked untouched when the line cannot be read, so the caller has to set it to false
// beforehand, as PartnerAllocations does.
bool LineIsForeign(std::int32_t lineId, bool* linked) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return false;
  const bool foreign = GetField<std::int32_t>(r, journal::kCurrencyRecord) != 0;
  *linked = (journal::Flags(r) & journal::kExchangeLine) != 0;
  ReleaseRecord(kRecordTypeJournal, lineId);
  return foreign;
}

// The allocations that carry the same expense in the other currency.
std::vector<std::int32_t> PartnerAllocations(std::int32_t allocation) {
  std::vector<std::int32_t> partners;
  const ExpenseFacts f = JobExpense_Read(allocation);
  if (!f.found) return partners;
  if (f.purchaseLine != 0) {
    std::uint8_t prefix[4];
    std::memcpy(prefix, &f.purchaseLine, 4);
    for (std::int32_t id = FindRecordId(kRecordTypeAllocation, kAllocationsByPurchaseLine, prefix, 4, kRelationEqual);
         id != 0; id = NextMatchingRecordId(kRecordTypeAllocation, kAllocationsByPurchaseLine, prefix, 4, kRelationEqual)) {
      // The index search also finds the allocation we started from; leaving it out keeps the
      // result to the others of the purchase line.
      if (id != allocation) partners.push_back(id);
    }
    return partners;
  }
  bool ownLinked = false;
  const bool foreign = LineIsForeign(f.journalLine, &ownLinked);
  bool linked = false;
  if (foreign) {
    const std::int32_t next = NeighbourLine(f.journalLine, 1, &linked);
    // The next line counts only if it is flagged as an exchange line; otherwise it is merely the
    // next posting of the transaction. Going back needs no such test, because there the starting
    // line itself carries the flag.
    if (next != 0 && linked) partners.push_back(LineAllocation(next));
  } else if (ownLinked) {
    const std::int32_t previous = NeighbourLine(f.journalLine, -1, &linked);
    if (previous != 0) partners.push_back(LineAllocation(previous));
  }
  // LineAllocation answers 0 for a line without a job allocation, and such entries must not reach
  // the code that writes the marks.
  partners.erase(std::remove(partners.begin(), partners.end(), 0), partners.end());
  return partners;
}

std::vector<std::int32_t> CustomerJobs(std::int32_t card) {
  std::vector<std::int32_t> jobs;
  // Card 0 would otherwise match the jobs that have no customer.
  if (card == 0) return jobs;
  std::uint8_t prefix[4];
  std::memcpy(prefix, &card, 4);
  for (std::int32_t id = FindRecordId(kRecordTypeJob, kJobsOfCustomer, prefix, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeJob, kJobsOfCustomer, prefix, 4, kRelationEqual)) {
    jobs.push_back(id);
  }
  return jobs;
}

}  // namespace

// One set of options shared by all callers. It is returned by reference, so a change made through
// it is what the next markup of the billing window uses.
MarkupOptions& MarkupOptionsNow() {
  static MarkupOptions options;
  return options;
}

// Both limits are excluded. Above -100 the factor percent / 100 + 1 stays positive: -99 leaves a
// hundredth of the expense. A value that is not a number fails the comparison and is refused as
// well.
bool MarkupOptions_PercentAccepted(double percent) { return percent > -100 && percent < 10000; }
bool MarkupOptions_StepAccepted(double step) { return step > 0; }
bool MarkupOptions_EndingAccepted(double ending) { return ending >= 0; }

// The rounding field is tested before the markup field, so with both step and amount missing the
// answer is 4, and 6 only comes once the step is filled in. Rounding to the cent needs no value of
// its own.
std::int32_t MarkupOptions_MissingField(const MarkupOptions& o) {
  if (o.rounding == kMarkupToStep && !o.hasStep) return 4;
  if (o.rounding == kMarkupToEnding && !o.hasEnding) return 5;
  if (o.kind == kMarkupAmount && !o.hasAmount) return 6;
  if (o.kind == kMarkupPercent && !o.hasPercent) return 7;
  return 0;
}

// Works in three stages: mark up the expense, find the nearest allowed amount x, then move x by
// one step if it lies on the wrong side for the chosen direction. The marked-up value v keeps 4
// decimals so that the direction still sees fractions of a cent.
double JobExpense_MarkedUpAmount(double expense, const MarkupOptions& o) {
  const double e = R2(expense);
  if (e < 0) return e;
  const double v = R4(MarkedUp(e, o));
  const double step = RoundingStep(o);
  const double ending = o.rounding == kMarkupToEnding ? o.ending : 0;
  // b is the largest multiple of the step not above v. With v 12.34 and a step of 0.25 there are
  // 49 whole steps, so b is 12.25.
  double b = R2(WholeSteps(v, step) * step);
  double x = 0;
  if (o.rounding == kMarkupToEnding) {
    // Here b becomes the base to which the ending is added, first the last one that does not pass
    // v. With v 12.40, ending 0.95 and step 1, b starts at 12, but 12.95 is too high, so b drops
    // to 11.
    if (R2(v) < R2(ending + b)) b = R2(b - step);
    // Moves up when the next ending is closer. For 12.40 the distances are 0.55 up to 12.95 and
    // 0.45 down to 11.95, so 11.95 stays. An exact tie also stays low, unlike the plain step
    // below, where half a step goes up.
    if (R2(ending + b + step - v) < R2(v - b - ending)) b = R2(b + step);
    x = R2(ending + b);
  } else {
    if (R4(v - b) >= R4(step * 0.5)) b += step;
    x = R2(b);
  }
  // Turns direction 0, 1, 2 into -1, 0, 1, the number of steps to move. Clamping makes any other
  // stored value act as the nearer end of that range.
  const int d = std::clamp(o.direction, 0, 2) - 1;
  // Moves only when x is on the side the direction forbids. With v 12.40 and x 11.95, up gives
  // 12.95 and down keeps 11.95; for nearest, d is 0 and nothing moves. An x equal to v is already
  // exact and stays.
  if (x != v && (x < v) == (d > 0)) x = x + d * step;
  // A small amount can land below zero with an ending: 0.30 marked up to 0.40 with ending 0.95
  // gives -0.05 unless rounding up, and then the plain expense of 0.30 is billed.
  if (x < 0) return e;
  return R2(x);
}

// Copies the facts out and releases the record, so callers may keep the result. For allocation 0
// or an unreadable one, found is false and the rest stays zero; callers that skip the found test
// rely on those zeros.
ExpenseFacts JobExpense_Read(std::int32_t allocation) {
  ExpenseFacts f;
  const std::uint8_t* a = allocation != 0 ? UseRecordAtLeast(kRecordTypeAllocation, allocation, allocation::kSize)
                                          : nullptr;
  if (a == nullptr) return f;
  f.found = true;
  const double amount = GetField<double>(a, allocation::kAmount);
  // The stored amount carries its sign in a flag: 50 with the credit bit set is read as -50.
  const bool negative = (GetField<std::uint32_t>(a, allocation::kFlags) & allocation::kCredit) != 0;
  f.amount = R2(negative ? -amount : amount);
  f.journalLine = GetField<std::int32_t>(a, allocation::kJournalLine);
  f.purchaseLine = GetField<std::int32_t>(a, expense_allocation::kPurchaseLine);
  f.job = GetField<std::int32_t>(a, allocation::kTarget);
  f.billed = GetField<std::int16_t>(a, expense_allocation::kBilled) != 0;
  ReleaseRecord(kRecordTypeAllocation, allocation);
  return f;
}

namespace {

// The kind and record id an allocation's source opens with; kind 0 when
// there is none.
TransactionOpening SourceOf(std::int32_t allocation) {
  const ExpenseFacts f = JobExpense_Read(allocation);
  if (f.purchaseLine != 0) {
    const std::uint8_t* l = UseRecordAtLeast(kRecordTypeDocumentLine, f.purchaseLine, sale_line::kSize);
    // There is no falling back to the journal line here: an expense that names a purchase line
    // either opens that purchase or opens nothing.
    if (l == nullptr) return {0, 0};
    const std::int32_t document = GetField<std::int32_t>(l, sale_line::kDocument);
    ReleaseRecord(kRecordTypeDocumentLine, f.purchaseLine);
    return {document != 0 ? kPurchasesWindowKind : 0, document};
  }
  return f.journalLine != 0 ? TransactionOfLine(f.journalLine) : TransactionOpening{0, 0};
}

}  // namespace

bool JobExpense_OpenSource(std::int32_t allocation) {
  const TransactionOpening source = SourceOf(allocation);
  if (source.kind == 0 || source.id == 0) return false;
  PostRegistryCommand(source.kind, source.id);
  return true;
}

bool JobExpense_SourceChangeable(std::int32_t allocation) {
  // The two kinds of source are checked under different record types: a purchase by its document
  // id, any other expense by its journal line id.
  const ExpenseFacts f = JobExpense_Read(allocation);
  if (f.purchaseLine != 0) {
    const TransactionOpening source = SourceOf(allocation);
    return source.id != 0 && IsTransactionChangeable(kRecordTypeDocument, source.id) != 0;
  }
  return f.journalLine != 0 && IsTransactionChangeable(kRecordTypeJournal, f.journalLine) != 0;
}

// Moves the left edge of the caller's rectangle past the arrow, so the caller should pass a copy
// of the cell's rectangle and draw its text into it afterwards.
void JobExpense_DrawZoomArrow(gdi::RECT* cell, bool changeable) {
  DrawTransactionZoomArrow(CurrentPortDC(), cell->left, (cell->top + cell->bottom) / 2, changeable);
  cell->left += 10;
}

double JobExpense_InitialAmount(std::int32_t allocation, std::int32_t card) {
  const ExpenseFacts f = JobExpense_Read(allocation);
  // The plain expense is the answer at every early return below, so a missing line, item, price or
  // quantity never leaves the row without an amount.
  double billing = f.amount;
  if (f.purchaseLine == 0) return billing;
  const std::uint8_t* l = UseRecordAtLeast(kRecordTypeDocumentLine, f.purchaseLine, sale_line::kSize);
  if (l == nullptr) return billing;
  // The purchase line holds the quantity with the opposite sign from the one needed here: a stored
  // -2 means 2 units bought.
  const double q = R3(-GetField<double>(l, sale_line::kQuantity));
  const std::int32_t itemId = GetField<std::int32_t>(l, sale_line::kItem);
  ReleaseRecord(kRecordTypeDocumentLine, f.purchaseLine);
  const std::uint8_t* item = itemId != 0 ? UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize) : nullptr;
  if (item == nullptr) return billing;
  const bool sold = Read16(item, item::kSold) != 0;
  const bool priced = GetField<double>(item, item::kBasePrice) != 0;
  const double selling = std::max<std::int16_t>(1, Read16(item, item::kItemsPerSellingUnit));
  const double buying = std::max<std::int16_t>(1, Read16(item, item::kItemsPerBuyingUnit));
  const bool includesTax = (static_cast<std::uint16_t>(Read16(item, item::kOptions)) & kItemPricesIncludeTax) != 0;
  const std::int32_t taxCode = GetField<std::int32_t>(item, item::kSellTaxCode);
  ReleaseRecord(kRecordTypeItem, itemId);
  if (!sold || !priced || q == 0) return billing;
  // Two buying units of 12 items, sold in units of 6, are 2 * 12 / 6 = 4 selling units. The price
  // is asked for this quantity, so it has to be known before Item_PriceForCard is called.
  const double s = R3(q * buying / selling);  // units bought, in items, in selling units
  double price = Item_PriceForCard(itemId, card, s);
  // Billing amounts are held without tax; JobExpense_AppendSaleLines adds the tax again when the
  // sale is tax-inclusive.
  if (includesTax) price = RemoveTaxFromAmountSimple(price, taxCode, 1.0);
  billing = R2(price * s);
  const std::uint8_t* c = card != 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kSize) : nullptr;
  if (c != nullptr) {
    const double discount = GetField<double>(c, card::kPercent272);
    ReleaseRecord(kRecordTypeCard, card);
    // Taken off after the price has been multiplied out: 4 units at 5.00 make 20.00, and a 10
    // percent discount leaves 18.00.
    billing = R2((100 - discount) * billing / 100);
  }
  // An infinite or undefined result would spread into the totals, so it becomes 0.
  return std::isfinite(billing) ? billing : 0;
}

void JobExpenseRows::Add(std::int32_t allocation, std::int32_t card) {
  // An allocation that already has a row keeps its edited amount and selection.
  // JobExpenseBillingWindow::ReloadLists depends on this when it adds the whole list again.
  if (allocation == 0 || Find(allocation) >= 0) return;
  rows_.push_back({JobExpense_InitialAmount(allocation, card), allocation, false});
}

void JobExpenseRows::KeepOnly(const std::vector<std::int32_t>& members) {
  std::vector<JobExpenseRow> kept;
  for (const JobExpenseRow& row : rows_) {
    // Kept rows stay in their order with amount and selection; a dropped row that was selected
    // must also leave the count, or SelectedCount would be too high.
    if (std::find(members.begin(), members.end(), row.allocation) != members.end()) kept.push_back(row);
    else if (row.selected) --selected_;
  }
  rows_ = std::move(kept);
}

void JobExpenseRows::SetSelected(std::size_t row, bool selected) {
  // Returning when nothing changes keeps selected_ equal to the number of selected rows; setting
  // the same state twice must not count twice.
  if (row >= rows_.size() || rows_[row].selected == selected) return;
  rows_[row].selected = selected;
  selected_ += selected ? 1 : -1;
}

void JobExpenseRows::SelectAll(bool selected) {
  for (std::size_t i = 0; i < rows_.size(); ++i) SetSelected(i, selected);
}

bool JobExpenseRows::ApplyMarkup(const MarkupOptions& options, bool allRows) {
  if (allRows) SelectAll(true);
  bool changed = false;
  for (JobExpenseRow& row : rows_) {
    if (!row.selected) continue;
    const ExpenseFacts f = JobExpense_Read(row.allocation);
    // Always starts from the expense, not from the amount in the row, so applying 25 percent twice
    // to 80 gives 100 both times. It also replaces amounts typed by hand or taken from an item's
    // price.
    const double amount = JobExpense_MarkedUpAmount(f.found ? f.amount : 0, options);
    if (amount != row.billingAmount) changed = true;
    row.billingAmount = amount;
  }
  return changed;
}

std::int32_t JobExpenseRows::Find(std::int32_t allocation) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].allocation == allocation) return static_cast<std::int32_t>(i);
  }
  return -1;
}

double JobExpenseRows::SelectedExpenses() const {
  double sum = 0;
  for (const JobExpenseRow& row : rows_) {
    // Reads each expense from its record again, since the row holds only the billing amount.
    // Rounding after every addition keeps binary error from building up in the sum.
    if (row.selected) sum = R2(sum + JobExpense_Read(row.allocation).amount);
  }
  return sum;
}

double JobExpenseRows::SelectedBilling() const {
  double sum = 0;
  for (const JobExpenseRow& row : rows_) {
    if (row.selected) sum = R2(sum + row.billingAmount);
  }
  return sum;
}

void JobExpenseRows::Clear() {
  rows_.clear();
  // The count is kept apart from the rows, so both have to be reset together.
  selected_ = 0;
}

void JobExpense_SetBilled(const std::vector<std::int32_t>& allocations, bool billed) {
  std::vector<std::int32_t> jobs;
  const bool partners = IsMultiCurrencyEnabled();
  for (const std::int32_t id : allocations) {
    std::vector<std::int32_t> all{id};
    if (partners) {
      for (const std::int32_t p : PartnerAllocations(id)) {
        // A partner that already has the mark is not written again. The allocations passed in are
        // written whatever their present state.
        if (JobExpense_Read(p).billed != billed) all.push_back(p);
      }
    }
    for (const std::int32_t a : all) {
      const std::int32_t jobId = WriteBilled(a, billed);
      if (jobId != 0 && std::find(jobs.begin(), jobs.end(), jobId) == jobs.end()) jobs.push_back(jobId);
    }
  }
  std::vector<std::int32_t> customers;
  // Notifications wait until every mark is written, and each list is told once per card or job.
  // Two jobs of one customer give two customer notifications and four job notifications.
  for (const std::int32_t jobId : jobs) {
    const std::int32_t customer = JobCustomer(jobId);
    if (customer != 0 && std::find(customers.begin(), customers.end(), customer) == customers.end()) {
      customers.push_back(customer);
      NotifyList(kCustomerUnbilledList, kCardListParameter, customer);
      NotifyList(kCustomerBilledList, kCardListParameter, customer);
    }
    NotifyList(kJobUnbilledList, kJobListParameter, jobId);
    NotifyList(kJobBilledList, kJobListParameter, jobId);
  }
}

bool Card_HasJobs(std::int32_t card) { return !CustomerJobs(card).empty(); }

bool Card_HasReimbursableJob(std::int32_t card) {
  for (const std::int32_t jobId : CustomerJobs(card)) {
    const std::uint8_t* r = UseRecord(kRecordTypeJob, jobId);
    if (r == nullptr) continue;
    const bool reimbursable = (GetField<std::uint32_t>(r, job::kFlags) & job::kReimbursable) != 0;
    // Released before the answer is acted on, so leaving the loop early does not keep a job record
    // in use.
    ReleaseRecord(kRecordTypeJob, jobId);
    if (reimbursable) return true;
  }
  return false;
}

std::string JobExpense_Text(std::int32_t allocation) {
  const ExpenseFacts f = JobExpense_Read(allocation);
  if (f.purchaseLine != 0) {
    const std::uint8_t* l = UseRecordAtLeast(kRecordTypeDocumentLine, f.purchaseLine, sale_line::kSize);
    if (l != nullptr) {
      const std::int32_t text = GetField<std::int32_t>(l, sale_line::kDescriptionText);
      ReleaseRecord(kRecordTypeDocumentLine, f.purchaseLine);
      const sys::CString description = text != 0 ? GetType2Text(1, text) : sys::CString();
      // An empty description counts as none and falls through to the journal line's text.
      if (description.c_str()[0] != '\0') return description.c_str();
    }
  }
  return f.journalLine != 0 ? JournalRecord_GetDescription(f.journalLine).c_str() : std::string();
}

namespace {

// The item the row's purchase line bought, when it is sold; 0 otherwise.
std::int32_t SoldItemOfRow(const JobExpenseRow& row, double* quantityBought) {
  *quantityBought = 0;
  const ExpenseFacts f = JobExpense_Read(row.allocation);
  if (f.purchaseLine == 0) return 0;
  const std::uint8_t* l = UseRecordAtLeast(kRecordTypeDocumentLine, f.purchaseLine, sale_line::kSize);
  if (l == nullptr) return 0;
  const std::int32_t itemId = GetField<std::int32_t>(l, sale_line::kItem);
  *quantityBought = R3(-GetField<double>(l, sale_line::kQuantity));
  ReleaseRecord(kRecordTypeDocumentLine, f.purchaseLine);
  const std::uint8_t* item = itemId != 0 ? UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize) : nullptr;
  if (item == nullptr) return 0;
  const bool sold = Read16(item, item::kSold) != 0;
  ReleaseRecord(kRecordTypeItem, itemId);
  // The quantity has been set even when the item is not sold and 0 is returned, so callers must
  // look at the item id before using it.
  return sold ? itemId : 0;
}

// Answers 0 both for an item that cannot be read and for one without an income account; in either
// case the chosen target account takes its place.
std::int32_t ItemIncomeAccount(std::int32_t itemId) {
  const std::uint8_t* item = itemId != 0 ? UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize) : nullptr;
  if (item == nullptr) return 0;
  const std::int32_t account = GetField<std::int32_t>(item, item::kIncomeAccount);
  ReleaseRecord(kRecordTypeItem, itemId);
  return account;
}

// The same conversion as in JobExpense_InitialAmount, so the quantity on the sale line agrees with
// the one the first price was worked out for. The two must be changed together.
double SellingUnits(std::int32_t itemId, double bought) {
  const std::uint8_t* item = UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize);
  if (item == nullptr) return bought;
  const double selling = std::max<std::int16_t>(1, Read16(item, item::kItemsPerSellingUnit));
  const double buying = std::max<std::int16_t>(1, Read16(item, item::kItemsPerBuyingUnit));
  ReleaseRecord(kRecordTypeItem, itemId);
  return R3(bought * buying / selling);
}

}  // namespace

std::int32_t JobExpense_LayoutOf(std::int32_t salesLayout) {
  if (salesLayout == kLayoutItem) return kExpenseItem;
  return salesLayout == kLayoutTimeBilling ? kExpenseActivity : kExpenseService;
}

bool JobExpense_RowsNeedTarget(const std::vector<JobExpenseRow>& rows, std::int32_t layout) {
  for (const JobExpenseRow& row : rows) {
    if (!row.selected) continue;
    double bought = 0;
    const std::int32_t itemId = SoldItemOfRow(row, &bought);
    if (itemId == 0) return true;
    // Only the account layout needs more than a sold item: it posts to the item's income account,
    // and without one the row falls back to the target.
    if (layout == kExpenseService && ItemIncomeAccount(itemId) == 0) return true;
  }
  return false;
}

void JobExpense_AppendSaleLines(SalePurchaseDocument* d, const std::vector<JobExpenseRow>& rows,
                                const ExpenseBillingTarget& target) {
  // A blank last line is taken off so the billed lines follow directly after the entered ones; a
  // new blank line is put back at the end.
  if (!d->lines.empty() && Line_IsEmpty(d->lines.back())) d->lines.pop_back();
  const bool itemLines = target.layout != kExpenseService;
  for (const JobExpenseRow& row : rows) {
    if (!row.selected) continue;
    double bought = 0;
    const std::int32_t soldItem = SoldItemOfRow(row, &bought);
    const ExpenseFacts f = JobExpense_Read(row.allocation);
    d->lines.emplace_back();
    d->lines.back().HasTaxInclusiveValues = d->header.TaxInclusive;
    const std::size_t i = d->lines.size() - 1;
    if (itemLines) {
      // A sold item the expense bought is billed as itself, in selling units.
      const std::int32_t chosen = target.layout == kExpenseItem ? target.item : target.activity;
      SalesLine_SetItem(d, i, soldItem != 0 ? soldItem : chosen);
      // Without a sold item, or with a bought quantity of 0, the line bills a quantity of 1 of
      // whatever item or activity it has.
      SalesLine_SetQuantity(d, i, soldItem != 0 && bought != 0 ? SellingUnits(soldItem, bought) : 1);
    } else {
      const std::int32_t income = soldItem != 0 ? ItemIncomeAccount(soldItem) : 0;
      SalesLine_SetAccount(d, i, income != 0 ? income : target.account);
    }
    SalePurchaseLine& line = d->lines[i];
    line.DescriptionText = JobExpense_Text(row.allocation);
    if (d->header.Layout == kLayoutProfessional) {
      std::int32_t date = 0;
      // Called only for the date it writes; the card it returns is not needed here.
      JobExpense_Card(row.allocation, &date);
      line.LineDate = date;
    }
    // The tax code is read from the line after its item or account has been set. The amount goes
    // in after those calls too, so none of them can replace the billing amount.
    const double amount = d->header.TaxInclusive != 0 ? R2(AddTaxToAmount(row.billingAmount, line.TaxCodeId))
                                                      : R2(row.billingAmount);
    SalesLine_SetAmount(d, i, amount);
    // Reached by index again: the reference taken above would dangle if a call on the document had
    // made the vector of lines grow.
    d->lines[i].JobId = f.job;
  }
  d->lines.emplace_back();
  d->lines.back().HasTaxInclusiveValues = d->header.TaxInclusive;
  SalesDocument_RecalcTotals(d);
}

namespace {

struct HandedExpenses {
  std::vector<JobExpenseRow> rows;
  ExpenseBillingTarget target;
};

// The single place where rows wait between the two windows; it lasts for the whole run.
HandedExpenses& Handed() {
  static HandedExpenses handed;
  return handed;
}

}  // namespace

// Replaces whatever is still waiting, so only the latest hand-over can be taken.
void JobExpense_HandToSale(std::vector<JobExpenseRow> rows, const ExpenseBillingTarget& target) {
  Handed().rows = std::move(rows);
  Handed().target = target;
}

bool JobExpense_HasHanded() { return !Handed().rows.empty(); }

bool JobExpense_TakeHanded(std::vector<JobExpenseRow>* rows, ExpenseBillingTarget* target) {
  // The caller's rows and target are left untouched when nothing waits.
  if (Handed().rows.empty()) return false;
  *rows = std::move(Handed().rows);
  *target = Handed().target;
  // Leaves the waiting vector empty after the move, so JobExpense_HasHanded turns false and the
  // same expenses cannot be added to a second sale.
  Handed().rows.clear();
  return true;
}

namespace {

// The date pointer may be null, and the date is not written when the line cannot be read, which is
// why JobExpense_Card sets it to 0 first.
std::int32_t LineCardAndDate(std::int32_t line, std::int32_t* date) {
  const std::uint8_t* r = line != 0 ? UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t card = GetField<std::int32_t>(r, journal::kCard);
  if (date != nullptr) *date = GetField<std::int32_t>(r, journal::kDate);
  ReleaseRecord(kRecordTypeJournal, line);
  return card;
}

}  // namespace

std::int32_t JobExpense_Card(std::int32_t allocation, std::int32_t* date) {
  *date = 0;
  const ExpenseFacts f = JobExpense_Read(allocation);
  const std::int32_t card = LineCardAndDate(f.journalLine, date);
  if (card != 0 || f.journalLine == 0) return card;
  // Only the card is taken from the first line; passing null keeps the date that came from the
  // expense's own line.
  return LineCardAndDate(GetTransactionFirstLine(f.journalLine), nullptr);
}
