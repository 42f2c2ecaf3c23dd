// Billing a customer for the reimbursable expenses of its jobs: the
// expense allocations (record type 9) of jobs flagged for expense billing,
// each with a billing amount the sale line will carry; the markup and
// rounding options that recompute those amounts; and the billed mark an
// allocation and its purchase line carry once billed.
//
// An allocation keeps the purchase line it came from at offset 32 (0 when
// the expense is not a purchase line) and its billed mark at offset 42; the
// purchase line (record type 16) keeps the same mark in bit 0 of its flag
// word, so that changing the purchase writes the mark back unchanged.
//
// Amounts: an allocation's signed amount is negative when its credit bit
// is set. Markup never touches a negative expense (a refund), and no
// division here ever takes a unit count of 0 or less: such a count is 1.
#pragma once

#include "gfx/gdi.h"

#include <cstdint>
#include <string>
#include <vector>

#include "objects/sale_purchase_document.h"

// Allocation fields of expense billing.
namespace expense_allocation {
constexpr int kPurchaseLine = 32;
constexpr int kBilled = 42;
constexpr std::int32_t kFieldBilled = 4732;
}  // namespace expense_allocation
constexpr std::int32_t kFieldPurchaseLineFlags = 8414;

// The record lists of the allocations: a customer's unbilled and billed
// expenses, a job's unbilled and billed expenses.
constexpr std::int16_t kCustomerUnbilledList = 82;
constexpr std::int16_t kCustomerBilledList = 83;
constexpr std::int16_t kJobUnbilledList = 84;
constexpr std::int16_t kJobBilledList = 85;

// Markup and rounding options, kept for the whole run (all 0 at start).
enum MarkupRounding : std::int32_t { kMarkupToCent = 0, kMarkupToStep = 1, kMarkupToEnding = 2 };
enum MarkupKind : std::int32_t { kMarkupAmount = 0, kMarkupPercent = 1 };
struct MarkupOptions {
  std::int32_t rounding = kMarkupToCent;
  std::int32_t kind = kMarkupAmount;
  double step = 0;
  bool hasStep = false;
  double ending = 0;
  bool hasEnding = false;
  double amount = 0;
  bool hasAmount = false;
  double percent = 0;
  bool hasPercent = false;
  std::int32_t direction = 0;  // 0 down, 1 nearest, 2 up
};
MarkupOptions& MarkupOptionsNow();

// What the options dialog takes: a percentage above -100 and below 10000,
// a rounding step above 0, an ending of 0 or more.
bool MarkupOptions_PercentAccepted(double percent);
bool MarkupOptions_StepAccepted(double step);
bool MarkupOptions_EndingAccepted(double ending);
// The field (4 step, 5 ending, 6 amount, 7 percentage) the chosen rounding
// and markup still need a value for; 0 when none is missing.
std::int32_t MarkupOptions_MissingField(const MarkupOptions& options);

// The billing amount of an expense E (signed, to cents) under the options:
// E marked up, then rounded to the cent, to a step or to an ending in the
// chosen direction. A negative expense keeps its amount; a markup that
// would go below 0 gives 0 before rounding; a result below 0 gives E. A
// step of 0 or less rounds to the cent.
double JobExpense_MarkedUpAmount(double expense, const MarkupOptions& options);

// What an allocation bills, read from the file.
struct ExpenseFacts {
  bool found = false;
  double amount = 0;  // signed, to cents
  std::int32_t journalLine = 0;
  std::int32_t purchaseLine = 0;
  std::int32_t job = 0;
  bool billed = false;
};
ExpenseFacts JobExpense_Read(std::int32_t allocation);

// The transaction an allocation's expense came from, as its window opens
// it: a purchase's line opens the purchase, a journal line its
// transaction. False when there is none to open.
bool JobExpense_OpenSource(std::int32_t allocation);
// Whether that transaction may still change (its zoom arrow is drawn dark).
bool JobExpense_SourceChangeable(std::int32_t allocation);
// The zoom arrow in front of a row's cell, its text moved past it.
void JobExpense_DrawZoomArrow(gdi::RECT* cell, bool changeable);

// The first billing amount of an allocation for the card: its expense; for
// a purchase line of a sold item with a selling price, the item's price for
// the card at the quantity bought in selling units (the buying units times
// the items per buying unit, over the items per selling unit), without tax
// when the item's prices include it, less the card's volume discount.
double JobExpense_InitialAmount(std::int32_t allocation, std::int32_t card);

// One row of the billing window.
struct JobExpenseRow {
  double billingAmount = 0;
  std::int32_t allocation = 0;
  bool selected = false;
};

// The row table: rows in the order added, one per allocation.
class JobExpenseRows {
 public:
  // Adds a row for the allocation at its first billing amount; nothing for
  // 0 or an allocation that has a row.
  void Add(std::int32_t allocation, std::int32_t card);
  // Removes the rows whose allocation is not among the members.
  void KeepOnly(const std::vector<std::int32_t>& members);
  void SetSelected(std::size_t row, bool selected);
  void SelectAll(bool selected);
  // Recomputes the billing amounts of the selected rows (every row, all
  // selected first, with allRows); answers whether any amount changed.
  bool ApplyMarkup(const MarkupOptions& options, bool allRows);
  std::int32_t Find(std::int32_t allocation) const;
  std::int32_t SelectedCount() const { return selected_; }
  // Sums of the selected rows' expenses and billing amounts.
  double SelectedExpenses() const;
  double SelectedBilling() const;
  std::vector<JobExpenseRow>& Rows() { return rows_; }
  const std::vector<JobExpenseRow>& Rows() const { return rows_; }
  void Clear();

 private:
  std::vector<JobExpenseRow> rows_;
  std::int32_t selected_ = 0;
};

// Sets the billed mark (1 or 0) of each allocation and of its purchase
// line, inside the caller's update. With several currencies the partner
// allocations take the same mark: the other allocations of the same
// purchase line, else the allocation of the linked line next to the
// expense's journal line. Then notifies the four lists (the customer's by
// its card, the job's by the job).
void JobExpense_SetBilled(const std::vector<std::int32_t>& allocations, bool billed);

// The customer's jobs: whether it has any, and whether any is flagged for
// expense billing.
bool Card_HasJobs(std::int32_t card);
bool Card_HasReimbursableJob(std::int32_t card);

// The card paid for an expense (its journal line's, else the first line's
// of its transaction) and, in *date, the expense's date.
std::int32_t JobExpense_Card(std::int32_t allocation, std::int32_t* date);

// The text shown for an expense: its purchase line's description, else its
// journal line's memo.
std::string JobExpense_Text(std::int32_t allocation);

// What the sale lines of the billed rows post to, by the sales layout
// (0 service, professional or miscellaneous: an account; 1 item: an item;
// 2 time billing: an activity). A row whose purchase line bought a sold
// item bills that item in selling units, or in the account layouts its
// income account; the chosen target serves the rows without one.
enum ExpenseSalesLayout : std::int32_t { kExpenseService = 0, kExpenseItem = 1, kExpenseActivity = 2 };
struct ExpenseBillingTarget {
  std::int32_t layout = kExpenseService;
  std::int32_t account = 0;
  std::int32_t item = 0;
  std::int32_t activity = 0;
};
// The layout of the expense window for a sales window layout code.
std::int32_t JobExpense_LayoutOf(std::int32_t salesLayout);
// Whether some selected row needs the layout's target.
bool JobExpense_RowsNeedTarget(const std::vector<JobExpenseRow>& rows, std::int32_t layout);

// Appends a sale line for each selected row, for its job, described by its
// expense (dated by it in the professional layout), carrying its billing
// amount, with its tax added on a tax-inclusive sale; then the totals are
// recomputed.
void JobExpense_AppendSaleLines(SalePurchaseDocument* document, const std::vector<JobExpenseRow>& rows,
                                const ExpenseBillingTarget& target);

// The billed rows handed from the billing window to the sales window, which
// takes them once (true when there were rows).
void JobExpense_HandToSale(std::vector<JobExpenseRow> rows, const ExpenseBillingTarget& target);
bool JobExpense_HasHanded();
bool JobExpense_TakeHanded(std::vector<JobExpenseRow>* rows, ExpenseBillingTarget* target);
