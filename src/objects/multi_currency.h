// Multiple currencies on and off: the one place that changes the company's
// setting (preference 735). Turning them on makes the currency exchange
// account and the starting currencies (string list 999, the first one the
// local currency); turning them off is allowed only while no record carries
// a currency, and removes the exchange account (when unused) and every
// currency record.
//
// Design notes
//  1. The whole change is one update under exclusive access: a refusal, a
//     failure or an abort leaves the company file as it was.
//  2. The decision to turn off is taken again inside the update, from what
//     it reads there.
//  3. Applying the look (menus, the currency controls of open windows, the
//     cached local currency id, the local number format) changes no record;
//     opening or creating a company applies the company's own state this way.
#pragma once

#include <cstdint>

// True on success (or when the state is already on); false when refused
// (records carry a currency: error 15 shown when report is set; exclusive
// access refused; the update failed).
bool SetMultiCurrencyEnabled(bool on, bool report = true);
bool CanTurnOffMultiCurrency(bool report);
// The exchange account's id (classification 3, the highest free number
// from 9999 down), 0 when none is free; placed in the chart of accounts by
// the bookkeeping the ledger installs. In an update.
std::int32_t CreateExchangeAccount();
// What the ledger does for an account made here: its place in the chart
// (level and parent) and the lists that show it.
using NewAccountBookkeeping = void (*)(std::int32_t account);
void SetNewAccountBookkeeping(NewAccountBookkeeping bookkeeping);
// The currencies of string list 999, four items each: code, symbol, rate,
// name. In an update.
void CreateDefaultCurrencies();
// Re-applies the state without writing: menus, controls, cached values.
void ApplyMultiCurrencyLook(bool on);
// After the company record was (re)loaded: the company's own state.
void InitCurrencySettings();
void ShowWindowCurrencyControls(bool on);
// Connects the currency layer at start-up: the core's currency questions
// and the company-settings reload.
void RegisterCurrencySettings();
