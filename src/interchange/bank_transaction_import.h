// The importer of Spend Money (kind 22) and Receive Money (kind 23)
// transactions from delimited files: one transaction is a group of records
// ended by a blank record or the end of the file. The first record is the
// bank line (bank account, field 1 or 2, with the amount paid or received);
// every further record is an allocation line (account, field 14, with its
// amount, job and line memo). The group is posted as the money windows
// post it, in one update of its own, or refused whole.
//
// Design notes
// - Fields read: 1 and 2 bank account, 3 ID number (kind 23), 4 cheque
//   number (kind 22), 5 date, 6 tax-inclusive mark, 7 and 8 card name, 9
//   to 12 payee address (kind 22), 13 memo, 14 line account, 15 amount
//   before tax, 16 amount after tax, 37 amount, 17 job, 26 payment method,
//   41 line memo, 42 category, 47 card ID, 48 card record id, 49 payment
//   type. The payment texts 27 to 36, 38 to 40 and 43 to 46 are checked
//   with their codes; a receipt keeps those its method's payment type
//   takes (its card number masked), and no payment stores the further
//   method texts (27 to 29) or the electronic payment texts (34, 38 to
//   40). Without multi-currency a currency or rate (24, 25) is noted 275.
//   The tax fields 18 to 22 are checked with their codes; the bank line
//   takes no tax code and no positive tax amount (-200 to -208), and its
//   amounts before and after tax must agree (-199, -204).
// - Tax on allocation lines: the amount pair a row does not give is derived
//   through its tax code (37 counts as after tax when the row is marked
//   with 6); tax amounts without a code are dropped. A payment's code
//   carried apart needs its purchases account (-81); a receipt's code may
//   not be of type 1, 4 or 9 (-87), only one line may tax above a
//   threshold (-118), and it needs its sales account (-81). Typed tax
//   amounts (19 to 22: types 2, 3, 6, 1) must fit the code, which is
//   otherwise dropped as the other transaction imports drop it; the tax
//   posted is the code's own. Lines hold their amounts after tax; the tax
//   lines then take the tax out to the codes' linked accounts as the
//   general journal import builds them (receipts on the sale side,
//   payments on the purchase side), and the summary of the codes is kept
//   with the first line, each side's tax positive.
// - A payment out of the electronic payments' clearing account (linked
//   account 3) must name a payee who may be paid electronically, a vendor
//   or an employee; otherwise the group is refused (-131, -254 to -258).
// - Sides: for Receive Money a positive amount is a debit of the bank line
//   and a credit of an allocation line, for Spend Money the reverse; a
//   negative amount goes to the other side as its absolute value. The
//   group must balance to the cent (-19).
// - The card record id has up to ten digits: it is read as a 64-bit number
//   and a value no card id can take refuses the group (-259) instead of
//   wrapping round to another card.
// - A missing number takes the next receipt number (kind 23, noted 368) or
//   the account's next cheque number (kind 22, 369), drawn inside the
//   group's update so that a refused group takes none.
#pragma once

#include <cstdint>

constexpr std::int32_t kSpendMoneyImportKind = 22;
constexpr std::int32_t kReceiveMoneyImportKind = 23;
// A card record id no card can have.
constexpr std::int32_t kImportCardIdOutOfRange = -259;

// Imports the group at the reader's position; the first journal line
// posted, or 0 when nothing was posted.
std::int32_t ImportBankTransaction();
void ImportBankTransactionRecord();
