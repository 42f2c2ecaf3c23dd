// The record lists of the electronic payments and bank deposit reports,
// built from the current report request:
// - list 441: the payments waiting in the electronic clearing account
//   (linked account 3) up to the as-of date: each payment's own line (the
//   first of its transaction), of the kinds of payment the option word
//   names (1 spend money, 2 pay bills, 3 pay employee, 4 pay liabilities,
//   0 all of them, pay employee and liabilities only where payroll is),
//   in date, reference and id order.
// - list 389: the lines of the electronic payment transactions dated in the
//   range that paid from the accounts of slot 0 (every bank account when
//   it is empty): each transaction's other lines, one a payment it made.
// - list 412: the lines of the bank deposits dated in the range into the
//   accounts of slot 0 (every bank account when it is empty): each
//   deposit's lines after its bank line, one for each receipt deposited,
//   those whose receipt's card slot 1 takes and its payee slot 3.
// All take the lines' reference, amount, memo, entry-date, job (slot 4),
// user (slot 8), journal (the choice word, 6 every journal) and currency
// (slot 9) filters; list 441 also the card (slot 3), list 389 the card
// of the paid lines (slot 3). A user barred from the electronic payments
// window gets an empty list 389, one barred from the deposit window an
// empty list 412, and list 412 leaves out the lines of a kind the user may
// not see.
#pragma once

#include <cstdint>

constexpr std::int16_t kElectronicPaymentLinesList = 389;
constexpr std::int16_t kClearingPaymentsList = 441;
constexpr std::int16_t kDepositLinesList = 412;

// Installs the builders of the lists above.
void RegisterReportPaymentLists();
