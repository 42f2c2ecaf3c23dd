// Account values the account lists and currency reports ask for: the
// difference of two working values in the account's balance sign, the
// balance with its companion account's, the balance in the account's own
// currency, the account's note, its group captions and tax code text.
#pragma once

#include <cstdint>

void SignedWorkingDifferenceField(std::int32_t accountId, char* out);  // 26444
void BalanceWithCompanionField(std::int32_t accountId, char* out);     // 26443
void BalanceInAccountCurrencyField(std::int32_t accountId, char* out);  // 26442
void AccountNoteField(std::int32_t accountId, char* out);              // 26783
void AccountGroupCaptionField(std::int32_t accountId, char* out);      // 26924
void AccountGroupNameField(std::int32_t accountId, char* out);         // 26925
void AccountGroupKindField(std::int32_t accountId, char* out);         // 27013
void AccountTaxCodeField(std::int32_t accountId, char* out);           // 25320
