// An account's currency and its counterpart: with multiple currencies on, an
// account may keep its amounts in a foreign currency, and then needs a
// local-currency counterpart (the exchange account) of its own
// classification that carries the exchange differences.
//
// Failures: a refusal shows one message, sets the failure flag and leaves
// the records as they were. Each change runs in its own update; the checks
// that show a message run before it begins.
#pragma once

#include <cstdint>

// The account's currency as stored (0 the local currency) and counterpart.
std::int32_t Account_GetCurrency(std::int32_t account);
std::int32_t Account_GetCounterpart(std::int32_t account);
// Whether the account keeps a foreign currency while multiple currencies
// are on.
bool Account_IsForeign(std::int32_t account);

// Whether the candidate may be the account's counterpart: 0 always may
// (it clears the pairing); otherwise a local-currency detail account of
// the same classification that serves no other account. Shows why not.
bool Account_CheckCounterpart(std::int32_t account, std::int32_t candidate);
// Pairs (or with 0 unpairs) the account with the counterpart when the
// check accepts it; false when refused.
bool Account_SetCounterpart(std::int32_t account, std::int32_t counterpart);
// Gives the account another currency (0 or the local currency's id: the
// local one) when nothing that uses the account forbids it; a local
// currency also clears the counterpart. False when refused.
bool Account_ChangeCurrency(std::int32_t account, std::int32_t currency);
// Tells the windows that may show the account, here and in other users'
// programs, that its currency changed: the payment windows always, the
// windows that take accounts of their own currency only (sales and
// purchases among them) when it became foreign. In an update.
void Account_NotifyCurrencyChange(std::int32_t account);
// Whether the account may be left: a foreign account needs a counterpart.
// Shows why not.
bool Account_CheckCounterpartSet(std::int32_t account);

// The counterpart field of a window: begin puts the counterpart's text into
// the edit (EditString) and names the account lookup; commit takes the
// account typed or chosen there (a text naming none or several opens the
// lookup and fails) and pairs it.
void CounterpartField_Begin(std::int32_t account);
bool CounterpartField_Commit(std::int32_t account);
