// Refreshing an open sale or purchase (see sales_window_refresh.h).
#include "trade/sales_window_refresh.h"

#include <algorithm>

#include "core/rounding.h"
#include "data/record_access.h"
#include "objects/change_rules.h"
#include "objects/currency_records.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_tax_summary.h"
#include "trade/sales_lines.h"
#include "trade/sales_window_state.h"

namespace {

constexpr std::int16_t kCardGone = 48;             // + side
constexpr std::int16_t kTransactionGone = 50;      // + side
constexpr std::int16_t kStatusMoved = 55;          // + side
constexpr std::int16_t kLayoutMoved = 57;          // + side
constexpr std::int16_t kItemGone = 61;
constexpr std::int16_t kActivityGone = 66;
constexpr std::int16_t kCurrencyGone = 68;
constexpr std::int16_t kSalespersonDropped = 54;
constexpr std::int16_t kShipViaDropped = 59;
constexpr std::int16_t kJobsDropped = 62;
constexpr std::int16_t kAccountsDropped = 63;
constexpr std::int16_t kNoExchangeAccount = 69;
constexpr std::int16_t kTaxCodesDropped = 73;
constexpr std::int16_t kPaymentMethodDropped = 92;
constexpr std::int16_t kReferralDropped = 93;
constexpr std::int16_t kLocationsGone = 99;
constexpr std::int16_t kLocationsNotForSale = 101;
constexpr std::int16_t kLocationsNotStocked = 116;
constexpr std::int16_t kReasonGone = 1;
constexpr std::int16_t kReasonLine = 2;
constexpr std::int16_t kReasonStatus = 3;
constexpr std::int16_t kReasonLayout = 4;
constexpr std::int16_t kReasonTimeBilling = 6;
constexpr std::int16_t kRecordTypeListEntry = 20;
constexpr std::int16_t kRecordTypeCurrency = 34;
constexpr std::int16_t kStatusOrder = 1;
constexpr std::int32_t kPrimaryLocation = 1;
// The location's flag byte: bit 2 keeps stock from being sold from it.
constexpr int kLocationFlags = 62;
constexpr std::uint8_t kLocationNotForSale = 2;

// A field of a record that exists; a record stored shorter than the field
// reads it as 0.
template <typename T>
bool ReadField(std::int16_t type, std::int32_t id, int offset, T* value) {
  const std::uint8_t* r = id != 0 ? UseRecord(type, id) : nullptr;
  if (r == nullptr) return false;
  *value = GetRecordSize(r) >= offset + static_cast<int>(sizeof(T)) ? GetField<T>(r, offset) : T{};
  ReleaseRecord(type, id);
  return true;
}

bool Exists(std::int16_t type, std::int32_t id) {
  if (id == 0 || UseRecord(type, id) == nullptr) return false;
  ReleaseRecord(type, id);
  return true;
}

bool CardOfKind(std::int32_t card, std::int16_t kind) {
  std::int16_t k = 0;
  return ReadField(kRecordTypeCard, card, card::kType, &k) && k == kind;
}

// An item of the lines still sold (sales) or bought (purchases).
bool ItemStillTraded(std::int32_t item, std::int32_t side) {
  std::int16_t traded = 0;
  return ReadField(kRecordTypeItem, item, side == 0 ? item::kSold : item::kBought, &traded) &&
         traded != 0;
}

bool JobUsable(std::int32_t job) {
  std::int16_t inactive = 0;
  return ReadField(kRecordTypeJob, job, job::kInactive, &inactive) && inactive == 0;
}

// A detail account of the window's currency or of the local one.
bool AccountUsable(std::int32_t account, std::int32_t currency) {
  std::int16_t header = 0;
  if (!ReadField(kRecordTypeAccount, account, account::kHeader, &header) || header != 0) return false;
  const std::int32_t own = GetAccountCurrency(account);
  return IsLocalCurrency(own) || IsSameCurrency(own, currency);
}

bool LocationNotForSale(std::int32_t location) {
  std::uint8_t flags = 0;
  return ReadField(kRecordTypeLocation, location, kLocationFlags, &flags) && (flags & kLocationNotForSale) != 0;
}

void Tell(SalesRefreshOutcome* out, std::int16_t item) {
  if (std::find(out->alerts.begin(), out->alerts.end(), item) == out->alerts.end()) out->alerts.push_back(item);
  out->dropped = true;
}

bool CloseFor(SalesRefreshOutcome* out, std::int16_t item, std::int16_t reason) {
  out->closeItem = item;
  out->closeReason = reason;
  return true;
}

bool Stored(std::int32_t mode) {
  return mode == kRecordModeChangeable || mode == kRecordModeFixed || mode == kRecordModeStoredOrder ||
         mode == kRecordModeConversion;
}

// A foreign stored transaction with an amount applied (its balance due
// beyond its own amounts) keeps the rate it was recorded with; with
// nothing applied a fixed rate is freed.
void RefreshAppliedRate(const SalesRefreshContext& c, SalesRefreshOutcome* out) {
  if (!c.multiCurrency || IsLocalCurrency(c.currency)) return;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, c.recordId, sale::kSize);
  if (r == nullptr) return;
  const double applied = RoundToDecimals(2, GetField<double>(r, sale::kBalanceDue) - GetField<double>(r, sale::kSubtotal) -
                                                GetField<double>(r, sale::kTaxTotal) - GetField<double>(r, sale::kFreight));
  const std::int32_t currencyRecord = GetField<std::int32_t>(r, sale::kCurrencyRecord);
  ReleaseRecord(kRecordTypeDocument, c.recordId);
  if (applied == 0) {
    if (c.rateFixed) out->rateChange = SalesRateChange::kFree;
    return;
  }
  TransactionCurrency stored;
  TransactionCurrency_Construct(&stored, currencyRecord > 0 ? currencyRecord : 0);
  out->rateChange = SalesRateChange::kFix;
  out->storedRate = stored.rate;
  out->rateDiffers = stored.rate != c.rate;
}

// The stored transaction: gone, a quote or order that became an invoice or
// the reverse, another layout, another changeability.
bool StoredCloses(const SalesRefreshContext& c, const SalePurchaseHeader& h, SalesRefreshOutcome* out) {
  const auto s = static_cast<std::int16_t>(c.side);
  std::int16_t status = 0, layout = 0;
  if (!ReadField(kRecordTypeDocument, c.recordId, sale::kStatus, &status)) {
    return CloseFor(out, kTransactionGone + s, kReasonGone);
  }
  ReadField(kRecordTypeDocument, c.recordId, sale::kLayout, &layout);
  if (c.recordMode == kRecordModeStoredOrder && (status == kStatusOrder) != (h.StatusAsLoaded == kStatusOrder)) {
    return CloseFor(out, kStatusMoved + s, kReasonStatus);
  }
  if (layout != h.LayoutAsLoaded) return CloseFor(out, kLayoutMoved + s, kReasonLayout);
  RefreshAppliedRate(c, out);
  if (c.recordMode == kRecordModeChangeable || c.recordMode == kRecordModeFixed) {
    const bool changeable = IsTransactionChangeable(kRecordTypeDocument, c.recordId) != 0;
    if (changeable != (c.recordMode == kRecordModeChangeable)) {
      out->conflict = true;
      return true;
    }
  }
  return false;
}

// The checks that may close the window; true when one does.
bool Closes(const SalesRefreshContext& c, const SalePurchaseDocument& d, SalesRefreshOutcome* out) {
  const auto s = static_cast<std::int16_t>(c.side);
  if (!c.timeBillingAvailable && d.header.Layout == kLayoutTimeBilling) {
    return CloseFor(out, kTransactionGone + s, kReasonTimeBilling);
  }
  if (Stored(c.recordMode) && StoredCloses(c, d.header, out)) return true;
  if (d.header.CardId == 0) return false;
  if (!CardOfKind(d.header.CardId, c.side == 0 ? card::kCustomer : card::kVendor)) {
    return CloseFor(out, kCardGone + s, kReasonGone);
  }
  return false;
}

bool LinesClose(const SalesRefreshContext& c, const SalePurchaseDocument& d, SalesRefreshOutcome* out) {
  const bool items = d.header.Layout == kLayoutItem;
  const bool activities = d.header.Layout == kLayoutTimeBilling;
  for (const SalePurchaseLine& line : d.lines) {
    if (line.ItemId == 0 || (!items && !activities) || ItemStillTraded(line.ItemId, c.side)) continue;
    return CloseFor(out, items ? kItemGone : kActivityGone, kReasonLine);
  }
  return false;
}

// A card kept in another currency than the window's takes the window to
// its currency, which empties the lines typed in the old one.
void FollowCardCurrency(const SalesRefreshContext& c, SalePurchaseDocument* d, SalesRefreshOutcome* out) {
  if (!c.multiCurrency || c.currencyLocked) return;
  const std::int32_t own = GetCardCurrency(d->header.CardId);
  if (IsSameCurrency(own, c.currency)) return;
  out->currencyChanged = true;
  out->cardCurrency = IsLocalCurrency(own) ? 0 : own;
  SalesDocument_ResetForCurrency(d);
}

// Item lines: a location on an item no longer kept in stock is cleared; an
// inventoried item's line takes the one location while there is one.
void RefreshItemLocations(const SalesRefreshContext& c, SalePurchaseDocument* d, SalesRefreshOutcome* out) {
  if (d->header.Layout != kLayoutItem) return;
  for (SalePurchaseLine& line : d->lines) {
    if (line.ItemId == 0) continue;
    const bool inventoried = Item_IsInventoried(line.ItemId) != 0;
    if (!inventoried && line.LocationId != 0) {
      line.LocationId = 0;
      out->dropped = true;
      out->locationsReset = true;
      if (c.severalLocations) Tell(out, kLocationsNotStocked);
    }
    if (inventoried && !c.severalLocations && line.LocationId == 0) line.LocationId = kPrimaryLocation;
    if (inventoried && line.LocationId == 0) out->locationsReset = true;
  }
}

// Whether the side's stage and layout carry item lines.
bool CarriesItems(const SalePurchaseHeader& h) {
  return h.DocumentStage != kStageQuote && h.Layout == kLayoutItem;
}

// Locations gone, or on a sale (not a reversal) not to be sold from while
// several exist.
void RefreshLineLocations(const SalesRefreshContext& c, SalePurchaseDocument* d, SalesRefreshOutcome* out) {
  if (!CarriesItems(d->header)) return;
  bool gone = false, notForSale = false;
  for (SalePurchaseLine& line : d->lines) {
    if (line.LocationId == 0) continue;
    const bool missing = !Exists(kRecordTypeLocation, line.LocationId);
    const bool barred = !missing && c.severalLocations && c.side == 0 && c.recordMode != kRecordModeReversal &&
                        LocationNotForSale(line.LocationId);
    if (!missing && !barred) continue;
    line.LocationId = 0;
    out->dropped = true;
    out->locationsReset = true;
    gone = gone || missing;
    notForSale = notForSale || barred;
  }
  if (!c.severalLocations) return;
  if (gone) Tell(out, kLocationsGone);
  if (notForSale) Tell(out, kLocationsNotForSale);
}

// The header's list entries: a shipping method gone; on a new sale, its
// payment method and referral source gone.
void RefreshListEntries(const SalesRefreshContext& c, SalePurchaseHeader* h, SalesRefreshOutcome* out) {
  if (h->ShipViaId != 0 && !Exists(kRecordTypeListEntry, h->ShipViaId)) {
    h->ShipViaId = 0;
    Tell(out, kShipViaDropped);
  }
  if (c.side != 0 || c.recordMode != kRecordModeNew) return;
  if (h->PaymentMethodId != 0 && !Exists(kRecordTypeListEntry, h->PaymentMethodId)) {
    h->PaymentMethodId = 0;
    Tell(out, kPaymentMethodDropped);
  }
  if (h->ReferralSourceId != 0 && !Exists(kRecordTypeListEntry, h->ReferralSourceId)) {
    h->ReferralSourceId = 0;
    Tell(out, kReferralDropped);
  }
}

// Line accounts of the layouts without items: an account that may no
// longer take the line is dropped; a foreign account whose currency is
// gone closes the window; one without its exchange account is named.
bool RefreshAccounts(const SalesRefreshContext& c, SalePurchaseDocument* d, SalesRefreshOutcome* out) {
  if (d->header.Layout == kLayoutItem || d->header.Layout == kLayoutTimeBilling) return false;
  bool currencyGone = false, dropped = false;
  std::int32_t withoutExchange = 0;
  for (std::size_t i = 0; i < d->lines.size(); ++i) {
    const std::int32_t account = d->lines[i].AccountId;
    if (account == 0) continue;
    if (!AccountUsable(account, c.currency)) {
      SalesLine_SetAccount(d, i, 0);
      dropped = true;
      continue;
    }
    const std::int32_t own = GetAccountCurrency(account);
    if (!c.multiCurrency || own == 0 || IsLocalCurrency(own)) continue;
    if (!Exists(kRecordTypeCurrency, own)) {
      currencyGone = true;
    } else if (!currencyGone) {
      std::int32_t exchange = 0;
      ReadField(kRecordTypeAccount, account, account::kExchangeAccount, &exchange);
      if (exchange == 0) withoutExchange = account;
    }
  }
  if (currencyGone) return CloseFor(out, kCurrencyGone, kReasonGone);
  if (dropped) {
    Tell(out, kAccountsDropped);
  } else if (withoutExchange != 0) {
    out->exchangeAccount = withoutExchange;
    if (std::find(out->alerts.begin(), out->alerts.end(), kNoExchangeAccount) == out->alerts.end()) {
      out->alerts.push_back(kNoExchangeAccount);
    }
  }
  return false;
}

}  // namespace

bool SalesDocument_TaxCodeUsable(const SalePurchaseDocument& d, std::int32_t code) {
  if (code <= kTaxCodeNotTaxable) return true;
  if (!Exists(kRecordTypeTaxCode, code) || !TaxCode_HasComponents(code)) return false;
  const SalePurchaseHeader& h = d.header;
  return h.IsPurchase == 0 ? TaxCode_ExcludesTypes1_4_9(code)
                           : TaxSummary_CodeTypeUnchanged(h.TaxSummary, h.TaxCodeLinks, code);
}

void SalesDocument_ResetForCurrency(SalePurchaseDocument* d) {
  d->lines.clear();
  d->lines.emplace_back();
  d->lines.back().HasTaxInclusiveValues = d->header.TaxInclusive;
  SalesDocument_SetFreight(d, 0);
  d->header.PaidToday = 0;
  SalesDocument_RecalcTotals(d);
}

SalesRefreshOutcome SalesDocument_Refresh(const SalesRefreshContext& c, SalePurchaseDocument* d) {
  SalesRefreshOutcome out;
  if (Closes(c, *d, &out) || d->header.CardId == 0) return out;
  FollowCardCurrency(c, d, &out);
  if (LinesClose(c, *d, &out)) return out;
  SalePurchaseHeader& h = d->header;
  RefreshItemLocations(c, d, &out);
  if (c.side == 0 && h.SalespersonId != 0 &&
      (!CardOfKind(h.SalespersonId, card::kEmployee) || !IsCardInCurrency(h.SalespersonId, c.currency, true))) {
    h.SalespersonId = 0;
    Tell(&out, kSalespersonDropped);
  }
  RefreshListEntries(c, &h, &out);
  bool taxCodes = false;
  if (h.FreightTaxCodeId != 0 && !SalesDocument_TaxCodeUsable(*d, h.FreightTaxCodeId)) {
    h.FreightTaxCodeId = 0;
    taxCodes = true;
  }
  if (h.TaxCodeId != 0 && !SalesDocument_TaxCodeUsable(*d, h.TaxCodeId)) {
    h.TaxCodeId = kTaxCodeNotTaxable;
    taxCodes = true;
  }
  if (RefreshAccounts(c, d, &out)) return out;
  RefreshLineLocations(c, d, &out);
  if (!c.severalLocations) RefreshItemLocations(c, d, &out);
  for (SalePurchaseLine& line : d->lines) {
    if (line.JobId != 0 && !JobUsable(line.JobId)) {
      line.JobId = 0;
      Tell(&out, kJobsDropped);
    }
    if (line.TaxCodeId != 0 && !SalesDocument_TaxCodeUsable(*d, line.TaxCodeId)) {
      line.TaxCodeId = 0;
      std::fill(std::begin(line.Tax), std::end(line.Tax), 0.0);
      taxCodes = true;
    }
  }
  if (taxCodes) {
    SalesDocument_RecalcTotals(d);
    Tell(&out, kTaxCodesDropped);
  }
  return out;
}
