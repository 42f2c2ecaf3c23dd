// The edits of a paycheck's electronic payment details as the payment
// details window makes them: each account's texts, the shares of the
// accounts before the last (a percentage or an amount; the last account
// takes the rest), the number of accounts, and the deposit each account
// gets of the net pay. Messages of string list 16300.
#pragma once

#include <cstdint>
#include <string>

#include "objects/bank_details.h"

// Window fields: the employee (1), the number of accounts (2), and for
// accounts 1 to 3 the routing number, account number, account name and
// deposit; the share and its kind for accounts 1 and 2; the first
// account's type (22).
constexpr std::int32_t kDetailsEmployeeField = 1;
constexpr std::int32_t kDetailsCountField = 2;
constexpr std::int32_t kDetailsRoutingFields[3] = {3, 10, 16};
constexpr std::int32_t kDetailsNumberFields[3] = {4, 11, 17};
constexpr std::int32_t kDetailsNameFields[3] = {5, 12, 18};
constexpr std::int32_t kDetailsShareFields[2] = {6, 13};
constexpr std::int32_t kDetailsShareKindFields[2] = {7, 14};
constexpr std::int32_t kDetailsDepositFields[3] = {9, 15, 21};
constexpr std::int32_t kDetailsAccountTypeField = 22;
// What the last account takes, in its share's place: account 2's (19) or
// account 3's (20).
constexpr std::int32_t kDetailsRestFields[2] = {19, 20};

// The text of an account that a text field edits; null for another field.
const std::string* PaycheckDetails_TextOfField(const BankDetails& details, std::int32_t field);
std::string* PaycheckDetails_TextOfField(BankDetails* details, std::int32_t field);
// Whether a field belongs to an account in use, for a share or its kind to
// an account before the last, and for the rest to the last.
bool PaycheckDetails_FieldInUse(const BankDetails& details, std::int32_t field);
// The account (0 or 1) whose share a field edits, -1 for another field.
std::int32_t PaycheckDetails_ShareAccountOfField(std::int32_t field);

enum class ShareEdit { kUnchanged, kTaken, kRefused };
// A typed share: a percentage above 100, or one that takes the
// percentages together above 100, is refused with its message.
ShareEdit PaycheckDetails_TakeShare(BankDetails* details, std::int32_t account, double value);
// The share of account 0 or 1 becomes a percentage or an amount; false
// when nothing changed.
bool PaycheckDetails_SetShareKind(BankDetails* details, std::int32_t account, std::int32_t kind);
// A new number of accounts (1 to 3): the shares as BankDetails gives them,
// the accounts dropped lose their texts; false when nothing changed.
bool PaycheckDetails_ChangeCount(BankDetails* details, std::int32_t count);

// Each account's deposit of the net pay (the magnitude of the total), in
// order: a percentage of it, or an amount, each at most what is left; the
// last account takes what is left.
void PaycheckDetails_SplitDeposits(BankDetails* details);

// Where a validation problem is shown: the field that takes the focus and
// the message of list 16300; field 0 for no problem.
struct DetailsProblem {
  std::int32_t field = 0;
  std::int16_t item = 0;
};
DetailsProblem PaycheckDetails_ProblemOf(std::int32_t code);
