// The account record's rules and small routines: the classification and
// type tables, cash-flow defaults, account-number and bank-code texts, tree
// level rules, and the moving of an account's amounts into or out of its
// ancestors (the roll-up that keeps every header equal to the sum of the
// accounts below it). None opens a window; the amount routines run inside
// the caller's update.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// String lists of the account texts.
constexpr std::int16_t kAccountMessages = 1100;
constexpr std::int16_t kClassificationNames = 527;
constexpr std::int16_t kCashFlowNames = 1105;
constexpr std::int16_t kAccountTypeNames = 1107;
constexpr std::int16_t kAssetTypeNames = 1108;
constexpr std::int16_t kLiabilityTypeNames = 1109;

constexpr std::int16_t kClassificationCount = 9;
constexpr std::int16_t kUnusedClassification = 6;

// The default type of a classification (bank flag picks the bank or credit
// card type); 0 for classification 6 or any other value.
std::int16_t DefaultAccountType(std::int16_t classification, bool bank);
// The classification of a type 1 to 16; -1 otherwise.
std::int16_t ClassificationOfType(std::int16_t type);
bool IsBankOrCardType(std::int16_t type);
bool IsCreditNormalClassification(std::int16_t classification);
bool IsValidClassification(std::int16_t classification);
std::int16_t DefaultCashFlowClassification(std::int16_t classification, std::int16_t type);
bool Account_HasCashFlowClassification(bool header, std::int16_t classification, std::int16_t type,
                                       std::int32_t account);

bool IsValidHeaderLevel(std::int16_t level);
bool IsValidDetailLevel(std::int16_t level);
bool IsValidLevel(std::int16_t level, bool header);
// The count of trailing zero digits of a four-digit number, at most 4.
std::int16_t TrailingZeroDigits(std::int32_t number);

sys::CString GetAccountTypeText(bool header, std::int16_t classification, std::int16_t type);
std::int16_t ParseAccountTypeText(bool header, const char* text);
bool IsAccountNumberTaken(std::int32_t number, std::int16_t classification);
std::int32_t Account_GetTaxCode(std::int32_t account);
std::int32_t Account_GetBankFileBit8(std::int32_t account);
bool CheckNineCharCode(const char* text, bool alert);
std::int32_t AcceptAnyText(const char* text, bool alert);
void FormatSixCharCode(sys::CString* text);

// The account's current balance in its display sign, as text with the
// account's currency; empty when the record cannot be used.
sys::CString Account_GetBalanceText(std::int32_t account);

// Every amount field that rolls up the tree, by field id.
constexpr int kRollUpFieldCount = 57;
std::int32_t RollUpField(int n);

// Adds factor x source into the target (2 decimals) and marks the field,
// when the source is not zero.
void Account_AddScaledAmount(double source, double* target, double factor, std::int32_t fieldId,
                             std::int32_t account);
// Adds (factor +1) or takes out (-1) the account's amounts in each of its
// ancestors. The record is used by the caller.
void Account_RollUpAmounts(double factor, const std::uint8_t* record);
void Account_ClearAmounts(std::uint8_t* record);
