// An employee card's personal details and how its pay is paid: the birth,
// start and termination dates, the tax identification number, the
// employment classification, how pay
// slips are delivered and the address they are e-mailed to, and the
// payment kind with up to three bank accounts for electronic pay. Each
// store runs in its own update and marks what it changed; a refused value
// sets the failure flag.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

enum class EmployeeDate { kBirth, kStart, kTermination };
constexpr std::int32_t kTaxIdLength = 11;
constexpr std::int16_t kDeliveryNames = 1728;   // printed, e-mailed, both, already sent
constexpr std::int16_t kBankAccountTypes = 1723;  // checking, savings
constexpr std::int16_t kBankCountNames = 1724;    // one to three accounts
constexpr std::int32_t kEmployeePayKindCount = 3;  // cash, check, electronic
constexpr std::int32_t kElectronicPay = 2;
constexpr std::int32_t kMostBankAccounts = 3;

std::int32_t Employee_GetDate(std::int32_t card, EmployeeDate which);
// The birth date is stored only when it is before today (a later one is
// dropped without a message); the termination date keeps its audit entry,
// and clearing it clears the reason and notes of the termination.
bool Employee_StoreDate(std::int32_t card, EmployeeDate which, std::int32_t date);
// A tax identification number of more than 11 characters is refused.
bool Employee_StoreTaxId(std::int32_t card, const char* text);
// The employee's employment classification (0 for none).
std::int32_t Employee_GetClassification(std::int32_t card);
bool Employee_StoreClassification(std::int32_t card, std::int32_t classification);

// How pay slips go (an item of the delivery list, from 0): e-mailed
// slips take the card's first e-mail address when none is given yet.
std::int16_t Employee_GetDelivery(std::int32_t card);
bool Employee_SetDelivery(std::int32_t card, std::int16_t delivery);
sys::CString Employee_GetDeliveryEmail(std::int32_t card);
bool Employee_StoreDeliveryEmail(std::int32_t card, const char* text);

// The payment kind (0 cash, 1 check, 2 electronic): electronic pay starts
// with one bank account, another kind with none.
bool Employee_SetPaymentKind(std::int32_t card, std::int32_t kind);
// The number of bank accounts (0 to 3); the texts of the accounts dropped
// are emptied. Inside the caller's update.
void Card_SetBankCount(std::uint8_t* card, std::int16_t count);
bool Employee_StoreBankCount(std::int32_t card, std::int16_t count);

// Bank account i (0 to 2) of electronic pay: its routing number (nine
// characters or none), account number, account name and whether it is a
// savings account.
enum class BankItem { kRouting, kNumber, kName };
sys::CString Employee_GetBankItem(std::int32_t card, std::int32_t account, BankItem what);
bool Employee_StoreBankItem(std::int32_t card, std::int32_t account, BankItem what, const char* text);
bool Employee_IsSavingsAccount(std::int32_t card, std::int32_t account);
bool Employee_SetSavingsAccount(std::int32_t card, std::int32_t account, bool savings);

// The share of pay that goes to bank account i (0 or 1): a percentage
// (kind 0) or an amount (kind 1). Percentages over 100, alone or with the
// other accounts' percentages, are refused with their message.
constexpr std::int16_t kSplitKindNames = 1725;  // percent, amount
bool Employee_StorePaymentSplit(std::int32_t card, std::int32_t i, double value);
bool Employee_SetSplitKind(std::int32_t card, std::int32_t i, std::int16_t kind);
// The share field (190 or 197) whose percentage makes the shares exceed
// 100, else 0; an amount share is never counted.
std::int32_t Employee_SplitProblemField(std::int32_t card);
// The first field of the electronic pay that keeps the card from being
// recorded: a counted account's empty routing number (187, 194, 203) or
// account number (188, 195, 204), then the share fields; 0 when complete.
std::int32_t Employee_BankProblemField(std::int32_t card);
// True when the employee's pay slips are to be e-mailed and no address is
// given for them.
bool Employee_LacksSlipAddress(std::int32_t card);
