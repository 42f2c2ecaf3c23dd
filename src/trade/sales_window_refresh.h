// Bringing an open sale or purchase back in step with the company file
// after its records changed (this program's changes or another user's):
// the references of the window's document are read again. A loss that
// leaves the transaction meaningless closes the window with a message of
// string list 20006: the card gone or no longer a customer or vendor
// (48 + side), the stored transaction gone (50 + side), a time-billing
// document without time billing (50 + side, reason 6), a stored quote or
// order that became an invoice or bill, or the reverse (55 + side), a
// stored transaction of another layout now (57 + side), an item or
// activity of its lines gone or no longer sold or bought (61, 66), a line
// account's foreign currency gone (68). A stored transaction whose
// changeability no longer matches the window is a conflict. Lesser losses
// are dropped from the document and told once per kind: the salesperson
// (54), the shipping method (59), line jobs gone or inactive (62), line
// accounts gone, header accounts or of another currency (63), a foreign
// account without its exchange account (69, told only when nothing was
// dropped), tax codes gone or no longer usable (73, the totals worked out
// again), the payment method (92) and referral source (93) of a new sale,
// line locations gone (99) or not to be sold from (101), locations of
// items no longer kept in stock (116); the location alerts only while
// several locations exist. With one location left, every line of an
// inventoried item takes it. A stored transaction in a foreign currency
// with payments applied takes the exchange rate it was recorded with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/sale_purchase_document.h"

// What the refresh is told of the window.
struct SalesRefreshContext {
  std::int32_t side = 0;
  std::int32_t recordMode = 0;
  std::int32_t recordId = 0;
  bool timeBillingAvailable = true;
  bool severalLocations = false;  // as the file stands now
  bool multiCurrency = false;
  std::int32_t currency = 0;      // the window's currency, 0 the local one
  bool currencyLocked = false;    // the window's currency may not change
  double rate = 1.0;              // the window's exchange rate
  bool rateFixed = false;         // the window's rate is fixed
};

// What becomes of the window's exchange rate: a stored foreign transaction
// with payments or credits applied keeps the rate it was recorded with,
// fixed; with nothing applied any more a fixed rate is free again.
enum class SalesRateChange { kNone, kFix, kFree };

struct SalesRefreshOutcome {
  std::int16_t closeItem = 0;  // message that closes the window; 0 keeps it open
  std::int16_t closeReason = 0;
  bool conflict = false;       // the stored transaction's changeability moved
  std::vector<std::int16_t> alerts;  // items of list 20006, each once
  std::int32_t exchangeAccount = 0;  // the account alert 69 names
  bool dropped = false;        // the document lost a reference
  bool locationsReset = false; // a line's location was cleared or is still to be chosen
  // The card is kept in another currency than the window's: the lines and
  // amounts were emptied for it.
  bool currencyChanged = false;
  std::int32_t cardCurrency = 0;
  SalesRateChange rateChange = SalesRateChange::kNone;
  double storedRate = 0;       // the rate a fixed one takes
  bool rateDiffers = false;    // told with item 60 of list 20007 before it is taken
};

// The refresh of the side's document. Changes only the document in memory.
SalesRefreshOutcome SalesDocument_Refresh(const SalesRefreshContext& context, SalePurchaseDocument* document);

// Whether a tax code may stand on the side's document: the not-taxable
// code always; another must exist, have its taxes, and on a sale be of no
// kind a sale cannot carry, on a purchase keep the kind it had.
bool SalesDocument_TaxCodeUsable(const SalePurchaseDocument& document, std::int32_t code);

// The lines and amounts of a document whose card moved it to another
// currency: one empty line, no freight and nothing paid.
void SalesDocument_ResetForCurrency(SalePurchaseDocument* document);
