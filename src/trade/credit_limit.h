// The credit-limit check before a sale or purchase is recorded: the card's
// balance with the document's amount against the card's credit limit.
// Customers are warned when company preference 1002 is on (or, with 1003,
// shown the over-limit window, which asks for the company password);
// vendors are always told. Answering Cancel, or cancelling the over-limit
// window, sets the failure flag, which stops the recording. Nothing is
// written.
#pragma once

#include <cstdint>
#include <string>

#include "win/window.h"

// What the over-limit window shows of the document being recorded.
struct OverLimitValues {
  std::string number;
  std::string date;
  double amount = 0;
  std::int32_t card = 0;
};
const OverLimitValues& OverLimit_Values();

// recordMode is the recording window's mode (0 a new transaction); a window
// caller (unattended false) recording a new transaction for a card already
// over its limit before it is not told again.
void SalePurchase_CheckCreditLimit(const char* number, const char* date, std::int32_t cardId, double amount,
                                   std::int32_t stage, bool unattended, std::int32_t recordMode);

// Whether the typed text lets a customer go over the limit: the company
// password, checked against its salted hash in any letter case; an empty
// entry while the company file keeps no password.
bool OverLimit_PasswordAccepted(const std::string& typed);

// The over-limit window (dialog 149): mode 0 or 2 for a quote or order, 1
// for an invoice. It stays until the password is accepted or it is
// cancelled (the failure flag is then set).
void OverLimitWindow_Run(std::int32_t mode);
// Opens and shows it with its figures, without waiting; null when it
// cannot open.
win::HWND OverLimitWindow_Open(std::int32_t mode);
