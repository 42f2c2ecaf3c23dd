// What the sales and purchases set-up pages keep and check, apart from
// their windows: the steps a user may enter, the company's defaults that
// new customer cards (side 0) and vendor cards (side 1) take, the linked
// accounts a side needs, and the open documents of a side against its
// receivables or payables account. Every store runs in its own update and
// changes the company record only when the value differs; a refused value
// is said and sets the failure flag.
#pragma once

#include <cstdint>
#include <vector>

#include "setup/payment_terms.h"

constexpr std::int32_t kSalesSetupKind = 143;
constexpr std::int32_t kPurchasesSetupKind = 144;
constexpr int kSetupPageSteps = 9;
constexpr int kSetupLayoutStep = 1, kSetupDefaultsStep = 2, kSetupTaxStep = 3, kSetupTermsStep = 4;
constexpr int kSetupLinksStep = 5, kSetupCardsStep = 6, kSetupDocumentsStep = 7, kSetupLastStep = 8;
// The credit limit a default may not reach.
constexpr double kSetupCreditLimitCeiling = 10000000.0;

// 1 for the purchases page's kind, 0 for any other.
int SetupSideOfKind(std::int32_t kind);
std::int16_t SetupTexts(int side);  // the side's string list

// Whether the signed-on user may enter the step: the defaults and terms
// steps need the credit terms window, the links step the linked accounts
// window, the cards step the card window and the documents step the side's
// sales or purchases window.
bool CanEnterSetupStep(int step, int side);
// The step Next (forward) or Back leads to, passing over refused steps and
// staying within 0 to 8.
int NextSetupStep(int step, bool forward, int side);
// Whether some step is refused to the user.
bool SomeSetupStepRefused(int side);

// The defaults of new cards of the side. The layout is -1 (none) or 0 to 4.
std::int16_t GetSalesPurchasesOption(int side);
bool SetSalesPurchasesOption(int side, std::int16_t layout);
std::int32_t GetDefaultCardAccount(int side);
bool StoreDefaultCardAccount(std::int32_t account, int side);
// Refused (1760 item 25) at the ceiling and above.
bool StoreDefaultCreditLimit(double limit, int side);
// A code the side's cards may not take: a consolidated code without
// components, on sales a code (or component) of types 1, 4 or 9, on
// purchases of types 6 or 10. Says why and sets the failure flag.
bool CheckDefaultTaxCode(std::int32_t code, int side);
// An empty code (0) is refused once the side has a default: a default tax
// code, once set, stays; without one the field may stay empty.
bool StoreDefaultTaxCode(std::int32_t code, int side);
std::int32_t GetSalesPurchasesLinkId(int side);
bool StoreDefaultPaymentMethod(std::int32_t method);
bool StoreDefaultPriceLevel(std::int16_t level);

// The linked accounts of the step: 7 and 4 on sales, 13 on purchases.
std::vector<std::int32_t> SetupLinkedRoles(int side);
// Stores the account in the role; an empty one (0) is refused with the
// linked-account check's message while the role is in use, the same
// account again is accepted. An account for a role the company goes
// without puts the role in use.
bool StoreSetupLinkedAccount(std::int32_t role, std::int32_t account);
// Passes when the linked accounts window is barred to the user or every
// role of the side in use has its account; else names the first one
// missing.
bool RequireSetupLinkedAccounts(int side);

// The currency of the documents step: 0 the local currency (set when the
// page opens and cleared when it closes), else a currency the company keeps
// while it records in several.
std::int32_t SetupDocumentsCurrency(int side);
void SetSetupDocumentsCurrency(int side, std::int32_t currency);
// The receivables (6) or payables (12) account of that currency the
// documents are checked against.
std::int32_t SetupDocumentsAccount(int side);
// The documents and their account are the sales area's, which installs
// these: the balances due of the side's open documents and credits in the
// currency (0 local) with the side's sign and the balance of its account as
// shown, both in cents; and
// the deletion of a recorded document in its own update (true when it
// went).
struct SetupDocumentServices {
  void (*totals)(int side, std::int32_t currency, double* documents, double* account) = nullptr;
  bool (*deleteDocument)(std::int32_t document) = nullptr;
};
void SetSetupDocumentServices(const SetupDocumentServices& services);
double HistoricalDocumentsTotal(int side);
double LinkedAccountBalance(int side);
// The balances of the side's cards in the documents step's currency, with
// the side's sign, rounded to cents after each.
double SetupCardBalancesTotal(int side);
// The documents of step 7: for each card of the side in name order whose
// currency is the documents step's, its open, then credit, then closed
// documents.
std::vector<std::int32_t> SetupDocuments(int side);
// The documents against the account: alert 2100 + side when they agree,
// 2102 + side when they exceed it; then the side's historical window opens.
// The difference (documents less account).
double CheckHistoricalBalance(int side);
// The side's default terms (all 0 when the company has none or they cannot
// be read; false then).
bool SetupDefaultTerms(int side, PaymentTerms* terms);
// Stores the terms as the side's default, in an update of its own, when
// they differ from those stored; a new terms type tells the side's page
// (and that of other users) to show its step again. False when there are
// no default terms to change or the file could not be locked.
bool StoreSetupTerms(int side, const PaymentTerms& terms);
// A discount (or, on sales, a late charge) of 100 per cent or more is
// refused with its message.
bool AcceptSetupTermsPercent(double percent, bool lateCharge);

// Deletes a document of step 7 when it may go: never a time-billing
// document while time billing is unavailable (side's item 73), one that can
// no longer change (item 72) or one whose window the user may not open.
bool DeleteHistoricalDocument(std::int32_t document, int side);
