// The exchange account balance window (window kind 166). After the opening
// balance of a foreign-currency account changed, the program offers it: it
// shows the account, its balance, its currency and rate, its exchange
// account and the amount that exchange account needs (the balance's local
// value less the balance itself), and OK sets the exchange account's
// opening balance to that amount, balanced against linked account 2 like
// any opening balance. The window follows its account: when the account,
// its currency or its exchange account goes, it says so and closes.
#pragma once

#include <cstdint>

#include "win/window.h"

constexpr std::int32_t kExchangeBalanceKind = 166;
constexpr int kExchangeBalanceOk = 16385;
constexpr int kExchangeBalanceCancel = 16384;
// Fields: the account's number, name and balance; the currency's code,
// name and rate; the exchange account's number, name and needed amount;
// the local currency's code and name.
constexpr int kExchangeAccountNumber = 1;
constexpr int kExchangeAccountName = 3;
constexpr int kExchangeAccountBalance = 4;
constexpr int kExchangeCurrencyCode = 6;
constexpr int kExchangeCurrencyName = 8;
constexpr int kExchangeCurrencyRate = 9;
constexpr int kExchangeTargetNumber = 11;
constexpr int kExchangeTargetName = 13;
constexpr int kExchangeTargetAmount = 14;
constexpr int kExchangeLocalCode = 16;
constexpr int kExchangeLocalName = 18;

// The amount the exchange account of a foreign-currency account should
// hold: the account's stored balance at the currency's rate less the
// balance, rounded to cents.
double ExchangeBalanceTarget(double storedBalance, double rate);
// Asks whether to set the exchange account's balance after the account's
// balance changed; on yes remembers the account and queues the window's
// open. True when the window is to open; false for an account that is gone,
// has no currency or no exchange account, or a no.
bool OfferExchangeBalance(std::int32_t account);
// The open-with-parameter procedure of kind 166.
void ExchangeAccountBalance_OpenWith(std::int32_t account);
// OK: sets the exchange account's opening balance in one update and closes;
// false (the error flag set) when the update was refused.
bool ExchangeAccountBalance_Apply();
void CloseExchangeBalanceWindow();
win::HWND ExchangeBalanceWindowHandle();
void RegisterExchangeBalanceProcedures();
