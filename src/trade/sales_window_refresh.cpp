// Refreshing an open sale or purchase (see sales_window_refresh.h).
#include "trade/sales_window_refresh.h"

#include <algorithm>

#include "data/record_access.h"
#include "objects/change_rules.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "trade/sales_lines.h"
#include "trade/sales_window_state.h"

namespace {

constexpr std::int16_t kCardGone = 48;             // + side
constexpr std::int16_t kTransactionGone = 50;      // + side
constexpr std::int16_t kItemGone = 61;
constexpr std::int16_t kActivityGone = 66;
constexpr std::int16_t kSalespersonDropped = 54;
constexpr std::int16_t kJobsDropped = 62;
constexpr std::int16_t kAccountsDropped = 63;
constexpr std::int16_t kTaxCodesDropped = 73;
constexpr std::int16_t kLocationsDropped = 116;
constexpr std::int16_t kReasonGone = 1;
constexpr std::int16_t kReasonLine = 2;
constexpr std::int16_t kReasonTimeBilling = 6;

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

bool AccountUsable(std::int32_t account) {
  std::int16_t header = 0;
  return ReadField(kRecordTypeAccount, account, account::kHeader, &header) && header == 0;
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

// The checks that may close the window; true when one does.
bool Closes(std::int32_t side, const SalePurchaseDocument& d, std::int32_t recordMode, std::int32_t recordId,
            bool timeBilling, SalesRefreshOutcome* out) {
  const auto s = static_cast<std::int16_t>(side);
  if (!timeBilling && d.header.Layout == kLayoutTimeBilling) return CloseFor(out, kTransactionGone + s, kReasonTimeBilling);
  const bool stored = recordMode == kRecordModeChangeable || recordMode == kRecordModeFixed ||
                      recordMode == kRecordModeStoredOrder;
  if (stored && !Exists(kRecordTypeDocument, recordId)) return CloseFor(out, kTransactionGone + s, kReasonGone);
  if (recordMode == kRecordModeChangeable || recordMode == kRecordModeFixed) {
    const bool changeable = IsTransactionChangeable(kRecordTypeDocument, recordId) != 0;
    if (changeable != (recordMode == kRecordModeChangeable)) {
      out->conflict = true;
      return true;
    }
  }
  if (d.header.CardId == 0) return false;
  if (!CardOfKind(d.header.CardId, side == 0 ? card::kCustomer : card::kVendor)) {
    return CloseFor(out, kCardGone + s, kReasonGone);
  }
  const bool items = d.header.Layout == kLayoutItem;
  const bool activities = d.header.Layout == kLayoutTimeBilling;
  for (const SalePurchaseLine& line : d.lines) {
    if (line.ItemId == 0 || (!items && !activities) || ItemStillTraded(line.ItemId, side)) continue;
    return CloseFor(out, items ? kItemGone : kActivityGone, kReasonLine);
  }
  return false;
}

}  // namespace

SalesRefreshOutcome SalesDocument_Refresh(std::int32_t side, SalePurchaseDocument* d, std::int32_t recordMode,
                                          std::int32_t recordId, bool timeBillingAvailable, bool severalLocations) {
  SalesRefreshOutcome out;
  if (Closes(side, *d, recordMode, recordId, timeBillingAvailable, &out) || d->header.CardId == 0) return out;
  SalePurchaseHeader& h = d->header;
  if (side == 0 && h.SalespersonId != 0 && !CardOfKind(h.SalespersonId, card::kEmployee)) {
    h.SalespersonId = 0;
    Tell(&out, kSalespersonDropped);
  }
  bool taxCodes = false;
  if (h.FreightTaxCodeId > kTaxCodeNotTaxable && !Exists(kRecordTypeTaxCode, h.FreightTaxCodeId)) {
    h.FreightTaxCodeId = 0;
    taxCodes = true;
  }
  if (h.TaxCodeId > kTaxCodeNotTaxable && !Exists(kRecordTypeTaxCode, h.TaxCodeId)) {
    h.TaxCodeId = kTaxCodeNotTaxable;
    taxCodes = true;
  }
  const bool itemLayout = h.Layout == kLayoutItem;
  for (std::size_t i = 0; i < d->lines.size(); ++i) {
    SalePurchaseLine& line = d->lines[i];
    if (!itemLayout && h.Layout != kLayoutTimeBilling && line.AccountId != 0 && !AccountUsable(line.AccountId)) {
      SalesLine_SetAccount(d, i, 0);
      Tell(&out, kAccountsDropped);
    }
    if (itemLayout && line.ItemId != 0 && line.LocationId != 0 && Item_IsInventoried(line.ItemId) == 0) {
      line.LocationId = 0;
      out.dropped = true;
      if (severalLocations) Tell(&out, kLocationsDropped);
    }
    if (line.JobId != 0 && !JobUsable(line.JobId)) {
      line.JobId = 0;
      Tell(&out, kJobsDropped);
    }
    if (line.TaxCodeId > kTaxCodeNotTaxable && !Exists(kRecordTypeTaxCode, line.TaxCodeId)) {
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
