// The company's default terms of one side (0 sales, 1 purchases): the
// payment terms new cards of the side start with, their credit limit and
// their tax code, and on the sales side the price level they sell at. Stored only where the user changed them, in one update;
// a change made meanwhile by another user is asked about before the lock.
#pragma once

#include <cstdint>

#include "cards/card_terms.h"
#include "sys/cstring.h"

struct DefaultTerms {
  TermsValues terms;
  double creditLimit = 0.0;
  std::int32_t taxCode = 0;
  std::int32_t termsId = 0;
  std::int16_t priceLevel = 0;  // sales: 0 the base selling price, 1 to 6 a price level
};

constexpr std::int16_t kPriceLevelCount = 6;
// The default price level of sales; its setter stores it when it differs,
// inside an update.
std::int16_t GetDefaultPriceLevel();
void SetDefaultPriceLevel(std::int16_t level);
// The name of price level 1 to 6 as the company names it (empty when it
// names none).
sys::CString PriceLevelName(std::int16_t level);

// The side's defaults as they are stored (empty terms when the company has
// none yet); false when its terms record cannot be read.
bool DefaultTerms_Load(std::int32_t side, DefaultTerms* loaded);
// Stores what differs between edited and loaded (loaded as the window
// opened). False, with the message shown, when a limit, percentage or tax
// code is refused, the user declines to overwrite another user's change,
// or nothing could be written.
bool DefaultTerms_Store(std::int32_t side, const DefaultTerms& loaded, const DefaultTerms& edited);
// Whether the percentage (discount or late charge) is below 100; shows the
// message of the field when not.
bool DefaultTerms_AcceptPercent(double percent, bool lateCharge);
// The side's default tax code (company record); inside an update.
void SetSalesPurchasesDefaultId(std::int32_t side, std::int32_t code);
