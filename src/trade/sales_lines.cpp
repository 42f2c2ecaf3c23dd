// Line and card changes of a sale or purchase being entered (sales_lines.h).
#include "trade/sales_lines.h"

#include <cmath>
#include <vector>

#include "core/rounding.h"
#include "data/record_access.h"
#include "inventory/item_costs.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"
#include "objects/transaction_type_tests.h"

namespace {

// Item record: the option bits, the quantity breaks (break i at 216 + 8i)
// and the price levels (level k's five prices from 256 + 40(k - 1)).
constexpr std::uint16_t kItemPricesIncludeTax = 2;
constexpr int kBreakCount = 4;
constexpr int kLevelCount = 6;
// One level is five 8-byte prices: the first price and one for each of the four quantity breaks.
constexpr int kLevelSize = 40;
// Card record: the price level a customer buys at and its volume discount.
constexpr int kCardPriceLevel = card::kReporting;
constexpr int kCardVolumeDiscount = card::kPercent272;

// Amounts and percentages keep two places, quantities three and unit prices four.
double R2(double x) { return RoundToDecimals(2, x); }
double R3(double x) { return RoundToDecimals(3, x); }
double R4(double x) { return RoundToDecimals(4, x); }

// A stored double is never infinite or not a number.
double Finite(double x) { return std::isfinite(x) ? x : 0; }

bool Inclusive(const SalePurchaseDocument& d) { return d.header.TaxInclusive != 0; }
bool Purchase(const SalePurchaseDocument& d) { return d.header.IsPurchase != 0; }

// The price in the basis the document is entered in. Whoever writes through this reference must
// call DeriveOtherPrice afterwards, or the other basis goes stale.
double& PriceRef(SalePurchaseDocument* d, SalePurchaseLine* l) { return Inclusive(*d) ? l->PriceIncludingTax : l->Price; }
// The amount in the entered basis. Its counterpart is not derived with the price but from the
// allocated tax, in SalesDocument_TotalsFromSummary.
double& AmountRef(SalePurchaseDocument* d, SalePurchaseLine* l) {
  return Inclusive(*d) ? l->AmountIncludingTax : l->Amount;
}

// The percentage discount comes off before the single rounding: 3 at 9.99 less 10% is 26.973,
// stored as 26.97.
double LineAmountFor(double q, double price, double discount) { return R2(Finite(q * price * (100 - discount) / 100)); }

// A copy of an item record, empty when it cannot be read.
std::vector<std::uint8_t> ReadItem(std::int32_t item) {
  std::vector<std::uint8_t> image;
  if (item <= 0) return image;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
  if (r == nullptr) return image;
  // The bytes are copied so that the record can be released at once and callers need not hold it
  // while they calculate.
  image.assign(r, r + item::kSize);
  ReleaseRecord(kRecordTypeItem, item);
  return image;
}

// Works as ReadItem does for a card. An id of 0 or less, or a card that cannot be read, gives an
// empty image, which callers test before taking fields from it.
std::vector<std::uint8_t> ReadCard(std::int32_t card) {
  std::vector<std::uint8_t> image;
  if (card <= 0) return image;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
  if (r == nullptr) return image;
  image.assign(r, r + card::kSize);
  ReleaseRecord(kRecordTypeCard, card);
  return image;
}

// The image must not be empty, since the offset is not checked against its size.
double ItemDouble(const std::vector<std::uint8_t>& item, int offset) { return GetField<double>(item.data(), offset); }
std::int16_t ItemShort(const std::vector<std::uint8_t>& item, int offset) {
  return GetField<std::int16_t>(item.data(), offset);
}

// Level k's price for quantity q: its first price, then the price of each
// break below q (the last such wins).
double LevelPrice(const std::vector<std::uint8_t>& item, int level, double q) {
  const int base = item::kPriceMatrix + kLevelSize * (level - 1);
  double price = ItemDouble(item, base);
  for (int i = 1; i <= kBreakCount; ++i) {
    const double brk = ItemDouble(item, item::kQuantityBreaks + 8 * i);
    // A break of 0 is unused. The test is strict: with breaks at 10 and 50, quantity 10 still has
    // the first price, 11 the second and 60 the third.
    if (brk != 0 && brk < q) price = ItemDouble(item, base + 8 * i);
  }
  return price;
}

// Gives the price unchanged when item and window agree on whether tax is included.
double ToWindowBasis(double price, std::int32_t code, bool itemIncludesTax, bool windowInclusive) {
  if (windowInclusive && !itemIncludesTax) return AddTaxToAmount(price, code);
  if (!windowInclusive && itemIncludesTax) return RemoveTaxFromAmountSimple(price, code, 1.0);
  return price;
}

// Keeps the other basis of a line in step after one changed.
void DeriveOtherPrice(SalePurchaseDocument* d, SalePurchaseLine* l) {
  if (Inclusive(*d)) l->Price = Finite(RemoveTaxFromAmountSimple(l->PriceIncludingTax, l->TaxCodeId, 1.0));
  else l->PriceIncludingTax = Finite(AddTaxToAmount(l->Price, l->TaxCodeId));
}

// Time billing does not count here, unlike in the helper of the same name in sales_backorders.cpp.
bool ItemLayout(const SalePurchaseDocument& d) { return d.header.Layout == kLayoutItem; }

void AddSummaryUse(SalePurchaseHeader* h, std::int32_t code) {
  // Lines without a tax code get no entry in the tax summary.
  if (code > kTaxCodeNone) TaxSummary_ChangeLineCode(&h->TaxSummary, &h->TaxCodeLinks, code, kTaxCodeNone, 0);
}

}  // namespace

// A true answer makes SalesLine_PricingQuantity price the lines by what came in instead of by what
// was ordered. Sales are never priced that way.
bool SalesDocument_CountsReceived(const SalePurchaseDocument& d) {
  if (!Purchase(d)) return false;
  if (d.header.DocumentStage == kStageReceiveItems) return true;
  return d.header.DocumentStage == kStageOrder && IsPostedTransactionType(d.header.ReceiptCode, 1, nullptr);
}

double SalesLine_PricingQuantity(const SalePurchaseDocument& d, const SalePurchaseLine& l) {
  // With -10 ordered, -4 received before and -2 now, the line is priced for -6.
  return SalesDocument_CountsReceived(d) ? l.ReceivedNow + l.PreviouslyReceived : l.Quantity;
}

// Finds the price p at which quantity q less discount d percent comes to amount b. With quantity 0
// or a 100% discount no price can be solved and p is given back.
double SalesLine_SolvePrice(double b, double q, double d, double p, bool forced) {
  if (q == 0 || d == 100) return p;
  // A price that already rounds to the amount is kept, so repeated calls do not shift it. For
  // 100.00 over 3 the solved price is 33.3333, and 3 times that rounds to 100.00 again.
  if (!forced && R2(q * p * (100 - d) / 100) == b) return p;
  return R4(Finite(b * 100 / ((100 - d) * q)));
}

double Item_PriceForCard(std::int32_t itemId, std::int32_t cardId, double q) {
  const std::vector<std::uint8_t> item = ReadItem(itemId);
  if (item.empty()) return 0;
  double price = ItemDouble(item, item::kBasePrice);
  const std::vector<std::uint8_t> card = ReadCard(cardId);
  const int level = card.empty() ? 0 : GetField<std::int16_t>(card.data(), kCardPriceLevel);
  // The base price stands when the quantity is 0, the card cannot be read or its level lies
  // outside 1 to 6.
  if (std::fabs(q) != 0 && level >= 1 && level <= kLevelCount) price = LevelPrice(item, level, std::fabs(q));
  return price;
}

void SalesLine_SetBaseAmount(SalePurchaseLine* l, const SalePurchaseDocument& d, double defaultValue, bool useItem) {
  const std::vector<std::uint8_t> item = useItem ? ReadItem(l->ItemId) : std::vector<std::uint8_t>();
  const std::int16_t basis = item.empty() ? 0 : ItemShort(item, item::kPriceBasis);
  // Without an item to look at, or with an item that names no basis, the caller's value becomes
  // the base amount.
  if (basis <= 0) {
    l->BaseAmount = R2(Finite(defaultValue));
    return;
  }
  const double perSellingUnit = ItemShort(item, item::kItemsPerSellingUnit);
  const bool includesTax = (ItemShort(item, item::kOptions) & kItemPricesIncludeTax) != 0;
  const double q = SalesLine_PricingQuantity(d, *l);
  double unit = 0;
  if (basis == 1) {
    const double perBuyingUnit = ItemShort(item, item::kItemsPerBuyingUnit);
    // The last purchase price is for a buying unit, so it is brought down to one item and then up
    // to a selling unit. A case of 12 bought at 24.00 gives 2.00 an item, so a selling unit of 6
    // costs 12.00. A buying unit of 0 items gives 0 instead of a division by zero.
    const double perItem = ItemShort(item, item::kBought) != 0
                               ? (perBuyingUnit != 0 ? ItemDouble(item, item::kLastPurchasePrice) / perBuyingUnit : 0)
                               : ItemDouble(item, 80);
    unit = perItem * perSellingUnit;
  } else if (basis == 2) {
    unit = GetItemAverageCost(item.data(), true, false, false) * perSellingUnit;
  } else if (basis == 3) {
    // The base price is already for a selling unit, so it is only brought to the window's tax
    // basis.
    unit = ToWindowBasis(ItemDouble(item, item::kBasePrice), l->TaxCodeId, includesTax, Inclusive(d));
  } else if (basis - 3 <= kLevelCount) {
    // Bases 4 to 9 stand for price levels 1 to 6. A higher basis leaves the unit value, and with
    // it the base amount, at 0.
    unit = ToWindowBasis(LevelPrice(item, basis - 3, R3(std::fabs(q))), l->TaxCodeId, includesTax, Inclusive(d));
  }
  l->BaseAmount = R2(Finite(unit * q));
}

double SalesLine_ShownPrice(const SalePurchaseDocument& d, const SalePurchaseLine& l) {
  return Inclusive(d) ? l.PriceIncludingTax : l.Price;
}

double SalesLine_ShownAmount(const SalePurchaseDocument& d, const SalePurchaseLine& l) {
  return Inclusive(d) ? l.AmountIncludingTax : l.Amount;
}

// Works back from an amount to the figures behind it. An item line meets it through the discount,
// or through the price when it has none; a time billing line through the price; the other layouts
// only adjust the tax code. Quantity, price, discount and item changes end here too, after storing
// their own figure, so that the amount they pass already fits. An unchanged amount gives false and
// recalculates nothing.
bool SalesLine_SetAmount(SalePurchaseDocument* d, std::size_t i, double b) {
  SalePurchaseLine& l = d->lines[i];
  double& amount = AmountRef(d, &l);
  if (amount == b) return false;
  amount = b;
  const bool counts = SalesDocument_CountsReceived(*d);
  const double qty = SalesLine_PricingQuantity(*d, l);
  if (ItemLayout(*d) && qty != 0) {
    // The quantity takes the sign of the amount: entering -20 on a line of 2 at 10.00 makes the
    // quantity -2. When receipts are priced, it is the quantity received now that turns.
    if (b != 0 && (b < 0) != (qty < 0)) {
      double& source = counts ? l.ReceivedNow : l.Quantity;
      source = R3(-source);
    }
    const double q = SalesLine_PricingQuantity(*d, l);
    double& price = PriceRef(d, &l);
    if (price != 0) {
      const double gross = q * price;
      // An entered price is left alone and the discount gives way. For 2 at 10.00, amount 15 makes
      // the discount 25, and amount 25 makes it -25.
      if (R2((100 - l.DiscountPercent) * gross / 100) != b) l.DiscountPercent = R2(Finite(100 - b * 100 / gross));
    } else if (l.DiscountPercent != 100) {
      // Without a price there is nothing to discount from, so the price is solved from the amount.
      // At a 100% discount no price could give one.
      price = SalesLine_SolvePrice(b, q, l.DiscountPercent, 0, true);
      DeriveOtherPrice(d, &l);
    }
  } else if (d->header.Layout == kLayoutTimeBilling && (qty != 0 || PriceRef(d, &l) != 0)) {
    double& price = PriceRef(d, &l);
    // The discount takes no part for time billing, hence the 0. With no quantity the price stays
    // as it was.
    price = SalesLine_SolvePrice(b, qty, 0, price, false);
    DeriveOtherPrice(d, &l);
  } else if (!ItemLayout(*d) && d->header.Layout != kLayoutTimeBilling) {
    // Keeps the code in step with the amount: a line emptied to 0 gives up the not taxable code,
    // and a line that gets an amount takes it.
    if (b == 0 && l.TaxCodeId == kTaxCodeNotTaxable) l.TaxCodeId = kTaxCodeNone;
    if (b != 0 && l.TaxCodeId == kTaxCodeNone) l.TaxCodeId = kTaxCodeNotTaxable;
  }
  // A line without a price basis has its own amount as the base amount.
  if (l.PriceLevel == 0) l.BaseAmount = b;
  SalesDocument_RecalcTotals(d);
  return true;
}

// q0 is the quantity the present base amount was worked out for, and q1 the new one.
void SalesLine_AmountFromQuantity(SalePurchaseDocument* d, std::size_t i, double q0, double q1) {
  SalePurchaseLine& l = d->lines[i];
  const double a = LineAmountFor(q1, PriceRef(d, &l), l.DiscountPercent);
  if (a == AmountRef(d, &l)) return;
  if (l.PriceLevel >= 1 && l.PriceLevel <= 3 && q0 != 0) {
    // Bases 1 to 3 do not depend on quantity breaks, so the base amount is scaled: 30.00 for 3
    // becomes 50.00 for 5. Higher bases may cross a break and are read from the item again, as is
    // any basis when the old quantity was 0.
    l.BaseAmount = R2(R2(l.BaseAmount / q0) * q1);
  } else if (l.PriceLevel != 0) {
    SalesLine_SetBaseAmount(&l, *d, SalesLine_ShownAmount(*d, l), !Purchase(*d) && ItemLayout(*d));
  }
  SalesLine_SetAmount(d, i, a);
}

void SalesLine_SetPreviouslyReceived(SalePurchaseDocument* d, std::size_t i, double quantity) {
  SalePurchaseLine& l = d->lines[i];
  if (l.PreviouslyReceived == quantity) return;
  l.PreviouslyReceived = quantity;
  // Earlier and present receipts merge into the one figure given, so nothing may remain as
  // received now or it would be counted twice.
  l.ReceivedNow = 0;
  // The callers in sales_backorders.cpp leave the received quantity equal to Quantity, so the
  // amount fits whichever of the two the document is priced by.
  SalesLine_AmountFromQuantity(d, i, 0, quantity);
}

bool SalesLine_SetQuantity(SalePurchaseDocument* d, std::size_t i, double quantity) {
  SalePurchaseLine& l = d->lines[i];
  if (l.Quantity == quantity) return false;
  // Taken before the change, because scaling the base amount needs the old quantity.
  const double before = SalesLine_PricingQuantity(*d, l);
  l.Quantity = quantity;
  if (!SalesDocument_CountsReceived(*d)) SalesLine_AmountFromQuantity(d, i, before, quantity);
  SalePurchaseLine& after = d->lines[i];
  if (Purchase(*d) && ItemLayout(*d) && d->header.DocumentStage == kStageInvoice) {
    // An order being billed for less than it asked for leaves the rest on back order. Purchase
    // quantities are negative, so -6 billed of -10 loaded gives a back order of -4.
    if (d->header.StageAsLoaded == kStageOrder && -after.Quantity < -after.QuantityAsLoaded) {
      after.BackorderQuantity = R3(after.QuantityAsLoaded - after.Quantity);
    }
    // At the invoice stage what is billed counts as received in full.
    if (after.PreviouslyReceived != after.Quantity) after.PreviouslyReceived = after.Quantity;
  }
  return true;
}

bool SalesLine_SetPrice(SalePurchaseDocument* d, std::size_t i, double price) {
  SalePurchaseLine& l = d->lines[i];
  double& stored = PriceRef(d, &l);
  if (stored == price) return false;
  // The price is stored before the amount is set. Otherwise SalesLine_SetAmount would compare the
  // new amount with the old price and change the discount to fit.
  stored = price;
  DeriveOtherPrice(d, &l);
  const double a = LineAmountFor(SalesLine_PricingQuantity(*d, l), price, l.DiscountPercent);
  if (a != AmountRef(d, &l)) SalesLine_SetAmount(d, i, a);
  return true;
}

bool SalesLine_SetDiscount(SalePurchaseDocument* d, std::size_t i, double percent) {
  SalePurchaseLine& l = d->lines[i];
  if (l.DiscountPercent == percent) return false;
  // Stored first for the same reason as the price: with 25% in place, 15.00 for 2 at 10.00 already
  // fits and SalesLine_SetAmount leaves the discount alone. With quantity 0 only the percentage
  // changes.
  l.DiscountPercent = percent;
  const double q = SalesLine_PricingQuantity(*d, l);
  if (q != 0) {
    const double a = LineAmountFor(q, PriceRef(d, &l), percent);
    if (a != AmountRef(d, &l)) SalesLine_SetAmount(d, i, a);
  }
  return true;
}

bool SalesLine_SetItem(SalePurchaseDocument* d, std::size_t i, std::int32_t itemId) {
  SalePurchaseLine& l = d->lines[i];
  if (l.ItemId == itemId) return false;
  SalePurchaseHeader& h = d->header;
  // The old amount and whether the line had an item are needed further down, after both have been
  // overwritten.
  const double oldAmount = SalesLine_ShownAmount(*d, l);
  const bool hadItem = l.ItemId != 0;
  l.ItemId = itemId;
  l.DescriptionText.clear();
  if (itemId == 0) {
    // With quantity and price at 0, SalesLine_SetAmount finds nothing to fit and only clears the
    // amount.
    l.Quantity = l.Price = l.PriceIncludingTax = l.DiscountPercent = 0;
    l.JobId = l.TaxCodeId = l.LocationId = 0;
    l.PriceLevel = 0;
    SalesLine_SetAmount(d, i, 0);
    // SalesLine_SetAmount returns early when the amount was 0 already, but the tax code has gone
    // as well, so the summary has to be rebuilt in any case.
    SalesDocument_RecalcTotals(d);
    return true;
  }
  const std::vector<std::uint8_t> item = ReadItem(itemId);
  const bool purchase = Purchase(*d);
  std::int32_t code = Item_GetTaxCode(itemId, purchase);
  const double qty = SalesLine_PricingQuantity(*d, l);
  double price = 0;
  bool priceIncludesTax = false;
  if (purchase) {
    price = item.empty() ? 0 : R4(ItemDouble(item, item::kLastPurchasePrice));
  } else {
    // The back order counts towards the quantity breaks, so the customer gets the price for all
    // that was asked for and not just for what is delivered now.
    price = Item_PriceForCard(itemId, h.CardId, qty + l.BackorderQuantity);
    priceIncludesTax = !item.empty() && (ItemShort(item, item::kOptions) & kItemPricesIncludeTax) != 0;
    l.PriceLevel = item.empty() ? 0 : ItemShort(item, item::kPriceBasis);
  }
  // A taxable item takes the document's code when the document has a taxable one. Otherwise the
  // next step gives the item's code to the document, so later taxable items follow it.
  if (code > kTaxCodeNotTaxable) code = h.TaxCodeId > kTaxCodeNotTaxable ? h.TaxCodeId : code;
  if (code > kTaxCodeNotTaxable && h.TaxCodeId <= kTaxCodeNotTaxable) h.TaxCodeId = code;
  l.TaxCodeId = code > 0 ? code : kTaxCodeNotTaxable;
  // The line's tax code must be settled by now, since the other price is derived with it. The
  // item, not the window, decides which of the two prices is the given one.
  if (priceIncludesTax) {
    l.PriceIncludingTax = price;
    l.Price = Finite(RemoveTaxFromAmountSimple(price, l.TaxCodeId, 1.0));
  } else {
    l.Price = price;
    l.PriceIncludingTax = Finite(AddTaxToAmount(price, l.TaxCodeId));
  }
  l.DescriptionText = Item_GetName(itemId).c_str();
  l.LocationId = Item_LineLocation(itemId, purchase, HasSeveralLocations());
  // The card's volume discount goes only to a sale line that had a quantity but no item yet.
  // Exchanging one item for another keeps the discount the line has.
  if (!hadItem && l.Quantity != 0 && h.Layout != kLayoutTimeBilling && h.CardId != 0 && !purchase) {
    const std::vector<std::uint8_t> card = ReadCard(h.CardId);
    if (!card.empty()) l.DiscountPercent = GetField<double>(card.data(), kCardVolumeDiscount);
  }
  const double a = LineAmountFor(qty, SalesLine_ShownPrice(*d, l), l.DiscountPercent);
  SalesLine_SetBaseAmount(&l, *d, a, !purchase && ItemLayout(*d));
  // SalesLine_SetAmount would do nothing for an equal amount, yet the new item may carry another
  // tax code, so the totals are recalculated here.
  if (a == oldAmount) SalesDocument_RecalcTotals(d);
  else SalesLine_SetAmount(d, i, a);
  return true;
}

bool SalesLine_SetAccount(SalePurchaseDocument* d, std::size_t i, std::int32_t account) {
  SalePurchaseLine& l = d->lines[i];
  // The amount is cleared while the line still has its account and code.
  if (account == 0) SalesLine_SetAmount(d, i, 0);
  const bool changed = l.AccountId != account;
  l.AccountId = account;
  if (account == 0) l.JobId = 0;
  if (l.TaxCodeId == kTaxCodeNone || account == 0) {
    // A line without a code takes the document's, or code 1 when the document has none; a line
    // losing its account loses its code too.
    const std::int32_t code = account == 0 ? kTaxCodeNone : d->header.TaxCodeId > 0 ? d->header.TaxCodeId : 1;
    if (code != l.TaxCodeId) {
      l.TaxCodeId = code;
      SalesDocument_RecalcTotals(d);
    }
  }
  // Tells only whether the account changed, even when the tax code did.
  return changed;
}

bool SalesLine_SetTaxable(SalePurchaseDocument* d, std::size_t i, bool taxable) {
  SalePurchaseLine& l = d->lines[i];
  // Marking a line taxable has no effect on a document without a taxable code: the line stays not
  // taxable.
  const std::int32_t code =
      taxable && d->header.TaxCodeId > kTaxCodeNotTaxable ? d->header.TaxCodeId : kTaxCodeNotTaxable;
  if (l.TaxCodeId == code) return false;
  l.TaxCodeId = code;
  // The entered price stands and only the other basis moves with the new code.
  DeriveOtherPrice(d, &l);
  SalesDocument_RecalcTotals(d);
  return true;
}

void SalesDocument_SetTaxCode(SalePurchaseDocument* d, std::int32_t code) {
  SalePurchaseHeader& h = d->header;
  if (code <= 0) code = kTaxCodeNotTaxable;
  if (h.FreightTaxCodeId > kTaxCodeNotTaxable) h.FreightTaxCodeId = code;
  for (SalePurchaseLine& l : d->lines) {
    // Only lines that are already taxable follow the document; those marked not taxable keep their
    // mark. The freight code above goes by the same rule.
    if (l.TaxCodeId > kTaxCodeNotTaxable) l.TaxCodeId = code;
  }
  h.TaxCodeId = code;
  SalesDocument_RecalcTotals(d);
}

void SalesDocument_SetFreight(SalePurchaseDocument* d, double freight) {
  // Only the entered basis is written here, and recalculating derives the other from the freight's
  // tax.
  SalePurchaseHeader& h = d->header;
  (Inclusive(*d) ? h.FreightIncludingTax : h.Freight) = R2(freight);
  SalesDocument_RecalcTotals(d);
}

void SalesDocument_ApplyCard(SalePurchaseDocument* d, std::int32_t cardId) {
  SalePurchaseHeader& h = d->header;
  const std::vector<std::uint8_t> card = ReadCard(cardId);
  h.CardId = cardId;
  // A card that cannot be read leaves terms, tax codes and lines as they were; only the card id
  // has changed.
  if (card.empty()) return;
  const std::uint8_t* c = card.data();
  const std::int32_t termsId = GetField<std::int32_t>(c, card::kTerms);
  // A card without terms, or whose terms cannot be read, leaves the document's present terms in
  // place.
  if (const std::uint8_t* t = termsId != 0 ? UseRecordAtLeast(terms::kRecordType, termsId, terms::kSize) : nullptr) {
    h.TermsDueType = GetField<std::int16_t>(t, terms::kRule);
    h.TermsDiscountDays = GetField<std::int16_t>(t, terms::kDays1);
    h.TermsBalanceDueDays = GetField<std::int16_t>(t, terms::kDays2);
    h.TermsDiscountPercent = GetField<double>(t, terms::kDiscount);
    h.TermsLateChargePercent = GetField<double>(t, terms::kLateCharge);
    ReleaseRecord(terms::kRecordType, termsId);
  }
  const std::int32_t taxCode = GetField<std::int32_t>(c, card::kTaxCode);
  const std::int32_t freightCode = GetField<std::int32_t>(c, card::kFreightTaxCode);
  const bool freightLayout = h.Layout == kLayoutService || h.Layout == kLayoutItem;
  // Set before the document's code, because SalesDocument_SetTaxCode replaces a taxable freight
  // code with the document's own.
  h.FreightTaxCodeId = !freightLayout ? kTaxCodeNone : freightCode > 0 ? freightCode : kTaxCodeNotTaxable;
  SalesDocument_SetTaxCode(d, taxCode > 0 ? taxCode : kTaxCodeNotTaxable);
  // Salesperson, payment method, price level and volume discount are taken over for sales only.
  if (Purchase(*d)) return;
  h.SalespersonId = GetField<std::int32_t>(c, card::kLinkedCard);
  h.PaymentMethodId = GetField<std::int32_t>(c, card::kPaymentMethod);
  const double discount = GetField<double>(c, kCardVolumeDiscount);
  for (std::size_t i = 0; i < d->lines.size(); ++i) {
    SalePurchaseLine& l = d->lines[i];
    if (ItemLayout(*d) && l.ItemId != 0) {
      // Priced with the back order included, as SalesLine_SetItem does. A price typed in by hand
      // is replaced as well.
      SalesLine_SetPrice(d, i, Item_PriceForCard(l.ItemId, cardId, l.Quantity + l.BackorderQuantity));
    }
    if (h.Layout != kLayoutTimeBilling && !Line_IsEmpty(d->lines[i])) SalesLine_SetDiscount(d, i, discount);
  }
}

// Changes to amounts, codes or freight come here to bring taxes and totals up to date. The tax
// summary is rebuilt from the codes in use, the taxes are computed into it, and
// SalesDocument_TotalsFromSummary spreads them back over freight and lines.
void SalesDocument_RecalcTotals(SalePurchaseDocument* d) {
  SalePurchaseHeader& h = d->header;
  const bool inclusive = Inclusive(*d);
  // Starting from nothing means a code that no line uses any longer leaves no entry behind.
  h.TaxSummary.clear();
  h.TaxCodeLinks.clear();
  AddSummaryUse(&h, h.FreightTaxCodeId);
  for (const SalePurchaseLine& l : d->lines) AddSummaryUse(&h, l.TaxCodeId);
  const std::vector<TaxableLine> taxable = SalesDocument_TaxableLines(*d);
  h.TaxTotal = R2(LineTaxes_Compute(&h.TaxSummary, h.TaxCodeLinks, taxable, inclusive));
  SalesDocument_TotalsFromSummary(d);
}

std::vector<TaxableLine> SalesDocument_TaxableLines(const SalePurchaseDocument& d) {
  const SalePurchaseHeader& h = d.header;
  std::vector<TaxableLine> taxable;
  // Freight takes entry 0, so line i of the document is entry i + 1.
  // SalesDocument_TotalsFromSummary relies on this.
  taxable.push_back(TaxableLine{h.FreightTaxCodeId, h.Freight, h.Freight, h.FreightIncludingTax, {}});
  for (const SalePurchaseLine& l : d.lines) {
    if (l.LineKind == kLineKindSubtotal) {
      // A subtotal carries no tax but still gets an empty entry, or the entries after it would
      // shift to the wrong lines.
      taxable.push_back(TaxableLine{0, 0, 0, 0, {}});
    } else {
      taxable.push_back(TaxableLine{l.TaxCodeId, l.Amount, l.Amount, l.AmountIncludingTax, {}});
    }
  }
  return taxable;
}

// Uses the tax summary and TaxTotal as they stand and does not recompute them.
void SalesDocument_TotalsFromSummary(SalePurchaseDocument* d) {
  SalePurchaseHeader& h = d->header;
  const bool inclusive = Inclusive(*d);
  std::vector<TaxableLine> taxable = SalesDocument_TaxableLines(*d);
  LineTaxes_Allocate(&h.TaxSummary, h.TaxCodeLinks, &taxable, inclusive);
  std::copy(std::begin(taxable[0].tax), std::end(taxable[0].tax), h.FreightTax);
  // The entered figure is kept and the other derived from the allocated tax: 110.00 entered with
  // 10.00 tax gives 100.00 without. Lines follow the same rule below.
  if (inclusive) h.Freight = R2(h.FreightIncludingTax - taxable[0].tax[0]);
  else h.FreightIncludingTax = R2(h.Freight + taxable[0].tax[0]);
  double subtotal = 0, linesIncluding = 0;
  for (std::size_t i = 0; i < d->lines.size(); ++i) {
    SalePurchaseLine& l = d->lines[i];
    // A subtotal repeats amounts of the lines above it and would be counted twice.
    if (l.LineKind == kLineKindSubtotal) continue;
    std::copy(std::begin(taxable[i + 1].tax), std::end(taxable[i + 1].tax), l.Tax);
    if (inclusive) l.Amount = R2(l.AmountIncludingTax - l.Tax[0]);
    else l.AmountIncludingTax = R2(l.Amount + l.Tax[0]);
    subtotal = R2(subtotal + l.Amount);
    linesIncluding = R2(linesIncluding + l.AmountIncludingTax);
  }
  // Subtotals wait until every line has both amounts, since one of the two was only derived in the
  // loop.
  Lines_ComputeSubtotals(&d->lines);
  SalePurchase_SetLineTaxTotals(&d->lines);
  h.Subtotal = subtotal;
  h.LinesIncludingTax = linesIncluding;
  // Subtotal and freight are both without tax, and TaxTotal covers the two: 100.00 + 10.00 + 11.00
  // gives 121.00 with nothing paid or applied. PaidToday is added with the sign it is stored with.
  h.BalanceDue = R2(h.Subtotal + h.Freight + h.TaxTotal + h.PaidToday - h.AmountApplied);
}

void Lines_ComputeSubtotals(std::vector<SalePurchaseLine>* lines) {
  double amount = 0, including = 0;
  for (SalePurchaseLine& l : *lines) {
    if (l.LineKind != kLineKindSubtotal) {
      amount = R2(amount + l.Amount);
      including = R2(including + l.AmountIncludingTax);
      continue;
    }
    // Each subtotal covers the lines since the one before: 10, 20, subtotal, 5, subtotal gives 30
    // and 5.
    l.Amount = amount;
    l.AmountIncludingTax = including;
    amount = including = 0;
  }
}

void SalesLines_Delete(SalePurchaseDocument* d, std::size_t i) {
  if (i >= d->lines.size()) return;
  if (d->lines[i].LineKind == 0) {
    if (d->header.Layout == kLayoutItem) {
      SalesLine_SetItem(d, i, 0);
    } else {
      SalesLine_SetAccount(d, i, 0);
    }
  }
  d->lines.erase(d->lines.begin() + static_cast<std::ptrdiff_t>(i));
  // When the last line was removed a blank one takes its place, so index i still names a line and
  // the list does not become empty.
  if (i == d->lines.size()) {
    d->lines.emplace_back();
    d->lines.back().HasTaxInclusiveValues = d->header.TaxInclusive;
  }
  SalesDocument_RecalcTotals(d);
}

void SalesLines_Insert(SalePurchaseDocument* d, std::size_t i, std::int16_t kind, const char* subtotalText) {
  // A position past the end appends the line.
  if (i > d->lines.size()) i = d->lines.size();
  SalePurchaseLine line;
  line.HasTaxInclusiveValues = d->header.TaxInclusive;
  line.LineKind = kind;
  if (kind == kLineKindSubtotal) line.DescriptionText = subtotalText;
  d->lines.insert(d->lines.begin() + static_cast<std::ptrdiff_t>(i), line);
  // A subtotal gets its amount here and the one below it shrinks: put between 10 and 20, it shows
  // 10 and the next changes from 30 to 20.
  SalesDocument_RecalcTotals(d);
}
