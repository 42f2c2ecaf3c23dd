// Electronic payments: spend money, pay bills, pay employee and pay
// liabilities payments posted to the electronic clearing account (linked
// account 3) wait there until they are paid together by one electronic
// payment transaction that moves them out of the clearing account into
// the pay-from bank account.
//
// Each payment's first journal line carries its status: 0 waiting, 1
// selected for the next electronic payment, 2 paid, and 3 on the lines of
// an electronic payment transaction (each links to the payment it pays).
// Selections are stored at once in the payment, so that other users see
// them. A status change of a payment that carries a currency is copied to
// its exchange-difference twin line when multiple currencies are on.
//
// Every writer runs inside the caller's update and reads each payment again
// there: a selection only exchanges 0 and 1, so a payment paid meanwhile by
// another user is never made payable again. Reversing a transaction sets
// its paid payments from 2 back to 0 only; any other status is left and
// reported. A reversed transaction's first line is marked (status 4) so
// that it is never reversed twice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"

constexpr std::int32_t kElectronicPaymentsKind = 149;
constexpr std::int16_t kPaymentWaiting = 0;
constexpr std::int16_t kPaymentSelected = 1;
constexpr std::int16_t kPaymentPaid = 2;
constexpr std::int16_t kPaymentLineOfTransaction = 3;
constexpr std::int16_t kPaymentTransactionReversed = 4;
constexpr std::int32_t kFieldPaymentStatus = 3708;
constexpr std::int32_t kFieldPaymentOfEntry = 3749;
constexpr std::int16_t kElectronicPaymentTexts = 9620;
constexpr std::int16_t kElectronicPaymentKindTexts = 9619;
constexpr std::int16_t kElectronicPaymentFilterTexts = 9621;
constexpr std::int16_t kOnlineAnswerTexts = 612;

// Payment kinds: the window kind that posted the payment.
constexpr std::int16_t kPaymentKindSpendMoney = 22;
constexpr std::int16_t kPaymentKindPayBills = 31;
constexpr std::int16_t kPaymentKindPayEmployee = 113;
constexpr std::int16_t kPaymentKindPayLiabilities = 232;

// Window modes.
constexpr std::int32_t kEPayNew = 0;
constexpr std::int32_t kEPayChangeable = 2;
constexpr std::int32_t kEPayLocked = 3;
constexpr std::int32_t kEPayReversal = 4;

// List 9619 item 1 to 4 for kinds 22, 31, 113 and 232; empty otherwise.
std::string ElectronicPayment_KindText(std::int16_t kind);

// The bank account electronic payments leave from (the online-service
// settings' account); 0 when none is set.
std::int32_t GetElectronicPaymentsBankAccount();

// What list 244 holds when it is next built: the waiting and selected
// payments, or the lines of a recorded transaction.
void ElectronicPayments_ListWaiting(std::int32_t clearing, DayNumber date, std::int32_t filter);
void ElectronicPayments_ListTransaction(std::int32_t shownLine);
// The waiting and selected payments of the clearing account up to the
// date that the kind filter (0 all, 1 spend money, 2 pay bills, 3 pay
// employee, 4 pay liabilities) admits (list 244, rebuilt).
std::vector<std::int32_t> ElectronicPayments_Listed(std::int32_t clearing, DayNumber date, std::int32_t filter);
// The payment lines of a recorded electronic payment transaction (list
// 244, rebuilt): its lines after the first.
std::vector<std::int32_t> ElectronicPayments_LinesOf(std::int32_t shownLine);

std::int16_t ElectronicPayment_GetStatus(std::int32_t line);
// Gives the line's exchange-difference twin the status.
void ElectronicPayment_SetTwinStatus(std::int32_t line, std::int16_t status);
// Selects or clears one payment; false when it is neither waiting nor
// selected (paid, a line of a transaction, gone).
bool ElectronicPayment_SetSelected(std::int32_t line, bool select);
// Selects or clears every listed payment that is waiting or selected;
// true when anything changed.
bool ElectronicPayments_SelectAll(const std::vector<std::int32_t>& lines, bool select);

// The count and total (2 decimals) of the selected rows (every row in the
// modes of a recorded transaction): in the new and reversal modes a credit
// of the clearing account adds and a debit subtracts, else the reverse.
double ElectronicPayments_Total(const std::vector<std::int32_t>& rows, std::int32_t mode, std::int32_t* count);
// The selected payments among those listed, in list order.
std::vector<std::int32_t> ElectronicPayments_Selected(const std::vector<std::int32_t>& rows);

// Whether a recorded transaction was reversed already.
bool ElectronicPayments_IsReversed(std::int32_t shownLine);

struct ElectronicPaymentEntry {
  std::int32_t payFrom = 0;
  std::int32_t clearing = 0;
  DayNumber date = 0;
  std::string idNumber;  // empty: the next list number, taken when posting
  std::string memo;
};

// The payee's bank details as a request sends them.
struct PayeeBank {
  std::string routing;
  std::string account;
  bool savings = false;
};
// The payee card of a payment; 0 when it has none.
std::int32_t ElectronicPayment_Payee(std::int32_t line);
// The bank details of the payment's payee: a vendor's from the card, an
// employee's first electronic-pay account. False when the payee is
// neither or the details lack a routing or an account number.
bool ElectronicPayment_PayeeBank(std::int32_t line, PayeeBank* bank);
// Each selected payment's payee must be a vendor or an employee with bank
// details; the first that is not is shown (list 9620 item 41 or 43) and
// given back, 0 when all pass.
std::int32_t ElectronicPayments_CheckPayees(const std::vector<std::int32_t>& payments);

// Inside the caller's update: posts one electronic payment transaction for
// the payments (the pay-from account takes the balance, the clearing
// account one line per payment on the side that reverses it, linked to
// it) and marks them paid. Gives the first line, 0 when nothing was posted
// (a failure then marks the update for abort).
std::int32_t ElectronicPayments_Post(ElectronicPaymentEntry& entry, const std::vector<std::int32_t>& payments);
// Inside the caller's update: posts the reversal of the shown transaction
// and sets its paid payments back to waiting; 0 when nothing was posted.
std::int32_t ElectronicPayments_PostReversal(ElectronicPaymentEntry& entry, std::int32_t shownLine);
// Hands the journal the window's entry would post to the recap window's
// table, nothing written: in the new mode for the payments given, in the
// reversal mode the reversal of the shown transaction's lines (given),
// otherwise those lines as recorded.
void ElectronicPayments_BuildRecap(const ElectronicPaymentEntry& entry, std::int32_t mode,
                                   const std::vector<std::int32_t>& rows);
// Inside the caller's update: deletes a transaction that may still be
// changed, its payments waiting again and its number given back.
bool ElectronicPayments_Delete(std::int32_t shownLine);
