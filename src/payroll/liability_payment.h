// Paying payroll liabilities: the lines of recorded paychecks still owed
// (deductions, taxes, employer expenses and contributions), grouped into
// the rows the Pay Liabilities window ticks, and the payment that pays the
// ticked rows, posted, loaded back, deleted or reversed.
//
// A liability is a journal line of a paycheck (source kind 113) that counts
// toward the pay (flag bit 12), whose category is of the chosen type and
// whose status word is 0 (unpaid) or 1 (ticked in an open window); a paid
// line has status 2. The lines of a payment carry status 3 and the paycheck
// line each pays, so taking a payment back unpays its lines (2 to 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"
#include "objects/transaction_lines.h"

constexpr std::int32_t kPayLiabilitiesKind = 232;
// Liability types: 0 deductions, taxes and expenses (three passes), 1
// deductions, 2 employer expenses, 3 contributions, 4 taxes.
constexpr std::int32_t kLiabilitiesAll = 0;
constexpr std::int32_t kLiabilitiesDeductions = 1;
constexpr std::int32_t kLiabilitiesExpenses = 2;
constexpr std::int32_t kLiabilitiesContributions = 3;
constexpr std::int32_t kLiabilitiesTaxes = 4;
// Status words of paycheck lines and of a payment's lines.
constexpr std::int16_t kLiabilityUnpaid = 0;
constexpr std::int16_t kLiabilityTicked = 1;
constexpr std::int16_t kLiabilityPaid = 2;
constexpr std::int16_t kLiabilityPaymentLine = 3;
// How a payment is paid: grouped with electronic payments (posted on the
// clearing account, linked account 3) or from the paying account; -1 before
// one was ever chosen.
constexpr std::int32_t kRouteElectronic = 0;
constexpr std::int32_t kRouteFromAccount = 1;
constexpr std::int32_t kRouteNotChosen = -1;

struct LiabilityPaymentModel {
  DayNumber date = 0;
  bool yearEnd = false;
  double amount = 0;  // the ticked rows' total
  std::string memo;
  std::string number;  // the cheque or document number
  std::string address;   // the pay-to block printed on the check
  std::int32_t addressIndex = 0;  // which of the payee card's addresses it came from, 0 to 4
  std::int32_t payee = 0;
  bool cheque = true;
  bool secondMethod = false;
  bool printed = false;  // the check is marked printed: Print Checks leaves it out
  std::int32_t account = 0;  // the paying account
  std::int32_t route = kRouteFromAccount;
  std::int32_t electronicAccount = 0;  // the clearing account of electronic payments
  std::int32_t stored = 0;   // the first journal line of a stored payment
  std::int32_t mode = 0;     // 0 new, 2 changeable, 3 fixed, 4 reversal
  DayNumber datedFrom = 0;   // the paychecks whose liabilities are listed
  DayNumber datedTo = 0;
  std::vector<std::int32_t> categories;  // the categories listed; empty: all of the type
  std::int32_t type = kLiabilitiesDeductions;
  std::int32_t grouping = 0;  // contributions: which columns the rows show, 0 to 2
  // One line per liability found or paid; each keeps the employee's entry
  // of the card's payroll list (card offset 232) in windowValue3.
  TransactionLine* liabilities = nullptr;
};

// The rows of the window's list: the liabilities of one category netted,
// for contributions one per category, employee and the employee's entry,
// each ticked or not.
struct LiabilityRows {
  TransactionLine* rows = nullptr;
  std::vector<bool> ticked;
};

// The categories the filter of a type offers, into list n: the deductions
// and employer expenses by the category index, then the taxes in use other
// than the company's reserved category (by name when only taxes are
// offered); contributions for their own type.
void AppendLiabilityCategories(std::int16_t n, std::int32_t type);

// The account the payment is posted on: the clearing account when it is
// grouped with electronic payments, else the paying account.
std::int32_t LiabilityPayment_Account(const LiabilityPaymentModel& model);
// Whether an account may be paid from: an active bank account that is
// no header.
bool LiabilityPayment_IsPayingAccount(std::int32_t account);
// What the payment's account needs before recording: 4 no account (or
// one removed), 5 an account in a foreign currency; 0 when it may be used.
constexpr std::int32_t kAccountMissing = 4;
constexpr std::int32_t kAccountForeign = 5;
std::int32_t LiabilityPayment_CheckAccount(const LiabilityPaymentModel& model);
// The number recording would give the payment: the typed one, or for a
// placeholder the next of its counter (the spend counter for a payment
// that is no check, else the account's next free check number).
std::string LiabilityPayment_NumberToUse(const LiabilityPaymentModel& model);
// The route a new payment starts with: the one chosen last, or before any
// was chosen the one the company's preference keeps; electronic payments
// turned off pay from the account.
std::int32_t LiabilityPayment_StartingRoute(std::int32_t last);
// What the route needs before the payment is recorded: 6 no clearing
// account (grouped with electronic payments), 9 electronic payments turned
// off, 17 no payee (grouped, or paid from the clearing account); 0 when it
// has it.
std::int32_t LiabilityPayment_CheckRoute(const LiabilityPaymentModel& model);
// The company's preference takes the route a payment was last made by.
void LiabilityPayment_KeepRoute(std::int32_t route);

// Frees the model's liability lines and the rows.
void LiabilityPayment_Free(LiabilityPaymentModel* model, LiabilityRows* rows);

// The pop-up's index of a type and back: types 0 to 2 are their own
// index, taxes (4) the fourth and contributions (3) the fifth.
std::int32_t LiabilityTypeOfIndex(std::int32_t index);
std::int32_t IndexOfLiabilityType(std::int32_t type);

// Finds the liabilities of the model's type, categories and dates into its
// lines (for all types: deductions, then taxes, then expenses, each in
// journal order) and groups them into rows, none ticked. Nothing is found
// for dates the wrong way round or for a user barred from paychecks.
void PayLiabilities_FindLiabilities(LiabilityPaymentModel* model, LiabilityRows* rows);
// Groups the model's lines into rows: a line of a row's key (its category,
// for contributions with its employee) adds its signed amount to the row,
// a net of 0 or more kept as a debit, below 0 as a credit.
void PayLiabilities_GroupRows(const LiabilityPaymentModel& model, LiabilityRows* rows);
// Contributions shown by another grouping: the rows are grouped again and
// every row whose category, employee and entry were ticked is ticked again.
void LiabilityRows_Regroup(LiabilityPaymentModel* model, LiabilityRows* rows, std::int32_t grouping);
// The column layout of the rows ('Ints': the column kind of each cell of a
// row): contributions by their grouping, every other type the first.
constexpr std::int16_t kLiabilityColumnLayouts = 27184;
std::int16_t LiabilityColumnLayout(const LiabilityPaymentModel& model);
// The employee's entry of the card's payroll list a liability line keeps.
std::int32_t LiabilityLine_Entry(const TransactionLine& line);
// A row's amount: its debit, or minus its credit.
double LiabilityRow_Amount(const TransactionLine& row);
// The ticked rows' amounts added, to the cent at each row.
double LiabilityRows_TickedTotal(const LiabilityRows& rows);

// Ticks or unticks a row, reserving its paycheck lines (unpaid to ticked)
// or releasing them (ticked to unpaid) in an update of its own.
void LiabilityRows_SetTicked(const LiabilityPaymentModel& model, LiabilityRows* rows, std::int32_t row, bool ticked);
// Unticks every ticked row owing less than nothing, releasing its lines.
void LiabilityRows_UntickNegative(const LiabilityPaymentModel& model, LiabilityRows* rows);
// Releases the reservations of every ticked row.
void LiabilityRows_Release(const LiabilityPaymentModel& model, LiabilityRows* rows);

// The payment's lines: line 0 on the account (the total a credit when above
// 0), then every liability of each ticked row.
TransactionLine* PayLiabilities_BuildPaymentLines(const LiabilityPaymentModel& model, const LiabilityRows& rows);

// What a new payment finds before it is recorded, as other users may have
// paid or changed what its ticked rows pay: a paycheck line gone, one paid
// meanwhile, or a ticked row whose amount is no longer what is owed for its
// key; 0 when the payment may be recorded.
constexpr std::int32_t kOwedLineGone = 13;
constexpr std::int32_t kOwedLinePaid = 14;
constexpr std::int32_t kOwedAmountChanged = 19;
std::int32_t LiabilityPayment_CheckOwed(const LiabilityPaymentModel& model, const LiabilityRows& rows);

// Posts the payment of the ticked rows inside the caller's update: a
// placeholder number takes the next one of its counter, and every paycheck
// line paid turns paid (a paid one, as a reversal pays it, unpaid again).
// With nothing ticked the check alone is posted, for no amount. The first
// journal line, or 0 when nothing was posted (no account).
std::int32_t PayLiabilities_PostPayment(LiabilityPaymentModel* model, const LiabilityRows& rows);

// Loads the stored payment from its first journal line: its values, its
// lines as the model's liabilities and the type their categories give;
// false when it is missing.
bool LiabilityPayment_Load(LiabilityPaymentModel* model, std::int32_t firstLine);
// Takes a stored payment out in an update of its own (its paycheck lines
// unpaid again); false when refused.
bool LiabilityPayment_Delete(const LiabilityPaymentModel& model);
// Turns a loaded payment into its reversal (mode 4): the reversal's memo,
// a placeholder number to be given from the spend numbers (a reversal is
// no check), every line's sides swapped.
void LiabilityPayment_PrepareReversal(LiabilityPaymentModel* model);
// Posts the reversal's lines (the loaded lines, each paying its paycheck
// line back) in an update of its own; the first journal line or 0.
std::int32_t LiabilityPayment_RecordReversal(LiabilityPaymentModel* model);
// Records a changed stored payment in an update of its own: the payment
// is taken out (its paycheck lines unpaid) and its loaded lines posted
// anew with the model's date, number, memo, payee and mark (the lines paid
// again); the new first journal line, or 0 with nothing changed.
std::int32_t LiabilityPayment_RecordChanges(LiabilityPaymentModel* model);
// Hands the journal recording would post to the recap: a new payment's
// ticked rows, a stored payment's lines or its reversal's; false when
// there is nothing to post.
bool LiabilityPayment_BuildRecap(const LiabilityPaymentModel& model, const LiabilityRows& rows);
