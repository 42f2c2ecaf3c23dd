// A card's payment method and the payment card details that follow it, the
// clearing of a deleted payment method from every card, and the shares of a
// payment split over an employee's bank accounts.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// The bank details of the main text record, after the payment card's.
namespace card {
constexpr std::int16_t kItemBankRouting = 8;
constexpr std::int16_t kItemBankAccount = 9;
constexpr std::int16_t kItemBankAccountName = 10;
}  // namespace card

// The entry kind of a payment method; -1 for none.
std::int32_t PaymentMethodKind(std::int32_t method);
bool IsPaymentCardKind(std::int32_t kind);
// Keeps the payment card details in step with the kind of the payment
// method: leaving a payment card empties them, taking one (with fill) fills
// the name on the card and the billing address from the card.
void Card_ApplyPaymentMethodKind(std::uint8_t* card, std::int32_t oldKind, std::int32_t newKind, bool fill);
// Stores the payment method of a card in use with the details that follow.
void Card_ChangePaymentMethod(std::uint8_t* card, std::int32_t method);
// Whether a typed payment method names one: empty (none) or a method's
// name; another text is refused with a message and the failure flag.
bool Card_AcceptPaymentMethodName(const char* text);
// In one update: the card takes the payment method, with the details that
// follow it. False when the card cannot be used.
bool Card_StorePaymentMethod(std::int32_t card, std::int32_t method);
// In one update: item of the card's main text record takes the text,
// announced as record field n. False when the card cannot be used.
bool Card_StorePaymentText(std::int32_t card, std::int16_t item, std::int32_t n, const char* text);
// In one update: a typed payment card number (Card_StoreCardNumber's rules).
bool Card_StoreCardNumberById(std::int32_t card, const char* text);
// A bank routing number has exactly nine characters; another is refused
// with a message and the failure flag.
bool CheckRoutingNumber(const char* text);
// Every card paying by the deleted method gets none and loses its payment
// card details. Inside an update.
void ClearPaymentMethodFromCards(std::int32_t method);
// The defaults of the payment card details.
sys::CString Card_DefaultNameOnCard(std::int32_t card);
sys::CString Card_DefaultBillingLine(std::int32_t card);
sys::CString Card_DefaultBillingPostcode(std::int32_t card);
// The payment card number as every window shows it: masked but for its
// last digits.
sys::CString Card_CardNumberForDisplay(std::int32_t card);
// What an edit of the card number starts from: nothing, so that the masked
// text is never taken for the number.
sys::CString Card_CardNumberEditText();
// Stores a typed card number scrambled; a text holding the mask character
// is refused with a message and the failure flag.
bool Card_StoreCardNumber(std::uint8_t* card, const char* text);
// Whether share i (0 or 1) may take the value: a percentage over 100, or
// making the percentages of all three shares exceed 100, is refused with a
// message and the failure flag.
bool CheckPaymentSplit(std::int32_t card, std::int32_t i, double value);
