// The inventory projection before recording (inventory_projection.h).
#include "trade/inventory_projection.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/key_walks.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "inventory/cost_layers.h"
#include "inventory/item_costs.h"
#include "inventory/item_locations.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_type_tests.h"
#include "trade/sale_purchase_journal_lines.h"
#include "trade/uncosted_items.h"
#include "windows/event_queues.h"

namespace {

// Works on running totals in memory: each item and location is seeded once from its record, then
// every line's movement is subtracted. Up to two passes do this, first over the stored document
// loaded in reversed form, then over the document being recorded, so the totals end where
// recording would leave them. Sales and purchases have their own line and check routines, chosen
// by SalePurchase_ProjectInventory. ProgramFailureFlag links the steps: the first Stop sets it
// with a message, later checks do nothing, and the entry point shows the message at the end. The
// shortfall list and otherDocument outlive the run for the accessors.
constexpr std::int16_t kList = 20007;
constexpr std::int16_t kSalesTexts = 20006;
constexpr std::int16_t kShortfallAlert = 631;
constexpr std::int32_t kItemInformationKind = 34;
constexpr std::int32_t kItemStatusKind = 91;
constexpr std::int32_t kPurchaseKind = 27;
constexpr std::int16_t kDocumentSetIndex = 6;

// Messages of list 20007.
enum Message : std::int16_t {
  kAssetAccount = 22,
  kExpenseAccount = 23,
  kIncomeAccount = 24,
  kCostAccount = 25,
  kBelowZero = 26,
  kValueBelowZero = 27,
  kValueWithoutQuantity = 28,
  kBelowZeroSomewhere = 74,
  kNegativeWithValue = 77,
  kPositiveWithNegativeValue = 78,
  kSupplyUsed = 84,
};

// Kept at file level so they can be read after the run has ended. Unattended runs change neither
// of them.
std::vector<StockShortfall> shortfalls;
bool otherDocument = false;

// Values are rounded with R2 and stock quantities with R3; R4 serves supply differences and
// near-zero cost tests.
double R2(double x) { return RoundToDecimals(2, x); }
double R3(double x) { return RoundToDecimals(3, x); }
double R4(double x) { return RoundToDecimals(4, x); }

struct ItemFacts {
  bool found = false;
  bool inventoried = false;
  double perSellingUnit = 0;
  double perBuyingUnit = 0;
  double onHand = 0;
  double value = 0;
  // Filled from the record's kAverageCost field, whereas averageCost comes from
  // GetItemAverageCost. A sale line falls back on lastCost when there is no projected quantity to
  // divide by.
  double lastCost = 0;
  double averageCost = 0;
  double buyingCost = 0;
  std::int32_t income = 0, expense = 0, asset = 0;
};

// Copies what the run needs and releases the record at once, so no record pointer is held between
// steps. An id of 0 or an unreadable record gives found = false, and the line is then passed over.
ItemFacts ReadItem(std::int32_t itemId) {
  ItemFacts f;
  const std::uint8_t* r = itemId != 0 ? UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize) : nullptr;
  if (r == nullptr) return f;
  f.found = true;
  f.inventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
  f.perSellingUnit = GetField<std::int16_t>(r, item::kItemsPerSellingUnit);
  f.perBuyingUnit = GetField<std::int16_t>(r, item::kItemsPerBuyingUnit);
  f.onHand = GetField<double>(r, item::kOnHand);
  f.value = GetField<double>(r, item::kValue);
  f.lastCost = GetField<double>(r, item::kAverageCost);
  f.averageCost = GetItemAverageCost(r, true, false, false);
  f.buyingCost = GetItemCostFromBuyingPrice(r);
  f.income = GetField<std::int32_t>(r, item::kIncomeAccount);
  // One account serves two checks: cost of goods on a sale, and expense on a purchase of an item
  // that is not inventoried.
  f.expense = GetField<std::int32_t>(r, item::kCostAccount);
  f.asset = GetField<std::int32_t>(r, item::kAssetAccount);
  ReleaseRecord(kRecordTypeItem, itemId);
  return f;
}

struct ItemEntry {
  std::int32_t item = 0;
  double projected = 0, starting = 0, value = 0;
  double supplied = 0, valueDifference = 0;
  // These two are overwritten by each line of the item, so after both passes they describe its
  // last line in the document being recorded.
  double lastRemaining = 0, lastCurrent = 0;
  std::int32_t soldCount = 0;
  double soldQuantity = 0;
};

struct LocationEntry {
  std::int32_t item = 0, location = 0;
  double starting = 0, projected = 0;
};

// One run: its tables and the first message built.
struct Projection {
  // Held by reference, so the options must outlive the run.
  const RecordCheckOptions& options;
  std::vector<ItemEntry> items;
  std::vector<LocationEntry> locations;
  sys::CString message;
};

bool Stopped() { return ProgramFailureFlag != 0; }

// The first reason wins: once the flag is set, neither message nor flag is touched again. Callers
// can therefore make several checks in a row without testing between them.
void Stop(Projection* p, std::int16_t item, const char* t0, const char* t1) {
  if (Stopped()) return;
  LoadListStringParams(p->message, kList, item, t0, t1, "", "");
  ProgramFailureFlag = 1;
}

void StopForItem(Projection* p, std::int16_t message, std::int32_t item, bool purchase) {
  Stop(p, message, Item_GetNumber(item), GetIndString(kList, purchase ? 1 : 2));
}

// A failing item account names the item and opens its information window.
void CheckAccount(Projection* p, std::int32_t account, std::int16_t message, std::int32_t item) {
  if (Stopped() || !Account_IsUnusable(account)) return;
  Stop(p, message, Item_GetNumber(item), "");
  PostAppEvent(kOpenKindForValueQueue, kItemInformationKind, item);
}

// Gives 0 without a tax code; otherwise the sum of the line's extra tax, converted and rounded to
// 2 places when a currency is given.
double ExtraTax(const SalePurchaseLine& line, const TransactionCurrency* currency) {
  if (line.TaxCodeId == 0) return 0;
  const double sum = Line_SumExtraTax(line.Tax);
  if (sum == 0 || currency == nullptr) return sum;
  return R2(TransactionCurrency_ApplyRate(*currency, sum, 2));
}

double InCurrency(double amount, const TransactionCurrency* currency) {
  return currency != nullptr ? TransactionCurrency_ApplyRate(*currency, amount, 2) : amount;
}

// Lines of the same item share one entry, so their movements add up; the facts are used only to
// seed it. The reference points into the vector and is invalid once another item is added.
ItemEntry& EntryFor(Projection* p, std::int32_t item, const ItemFacts& facts) {
  for (ItemEntry& e : p->items) {
    if (e.item == item) return e;
  }
  ItemEntry e;
  e.item = item;
  e.projected = e.starting = facts.onHand;
  e.value = facts.value;
  p->items.push_back(e);
  return p->items.back();
}

LocationEntry& LocationFor(Projection* p, std::int32_t item, std::int32_t location) {
  for (LocationEntry& e : p->locations) {
    if (e.item == item && e.location == location) return e;
  }
  LocationEntry e{item, location, 0, 0};
  // Rounded at the start so that later comparisons with projected are between figures of the same
  // precision.
  e.starting = e.projected = R3(ItemLocation_GetOnHand(FindItemLocationRecord(item, location)));
  p->locations.push_back(e);
  return p->locations.back();
}

// The document the pass adds: the stored version taken back (pass 0) or
// the document being recorded (pass 1).
struct Pass {
  const SalePurchaseDocument* document;
  const TransactionCurrency* currency;
  bool stored;
};

// ---- Sales ----

void ProjectSaleLine(Projection* p, const Pass& pass, const SalePurchaseLine& line) {
  const ItemFacts f = ReadItem(line.ItemId);
  if (!f.found) return;
  const double extra = ExtraTax(line, pass.currency);
  if (f.inventoried && (line.Quantity != 0 || line.Amount != 0 || extra != 0)) {
    const double s = R3(line.Quantity * f.perSellingUnit);
    LocationEntry& at = LocationFor(p, line.ItemId, line.LocationId);
    at.projected = R3(at.projected - s);
    ItemEntry& e = EntryFor(p, line.ItemId, f);
    // On the reversed stored lines the recorded cost goes back into the value: a CostOfGoods of 20
    // gives cost -20, and the value rises by 20.
    double cost = -line.CostOfGoods;
    if (!pass.stored) {
      // The running average is used, after the stored version and earlier lines. With 6 on hand
      // worth 30, taking back a sale of 4 that cost 20 gives 10 worth 50; a new sale of 5 then
      // costs 25 and leaves 5 worth 25. Selling all 10 would leave no value behind.
      const double unitCost = e.projected != 0 ? e.value / e.projected : f.lastCost;
      cost = R2(s * unitCost);
      // With no average cost to 4 places, the line's own cost replaces the estimate from the
      // buying price. If the running cost is 0, CostOfGoods 30 and s * buyingCost 24, the cost
      // becomes 6.
      if (p->options.recordMode == 4 && R4(f.averageCost) == 0) cost = R2(cost + line.CostOfGoods - s * f.buyingCost);
    }
    e.projected = R3(e.projected - s);
    e.value = R2(e.value - cost);
  }
  if (line.Amount != 0) {
    CheckAccount(p, f.income, kIncomeAccount, line.ItemId);
  } else if (line.Quantity != 0 && f.inventoried) {
    CheckAccount(p, f.asset, kAssetAccount, line.ItemId);
    CheckAccount(p, f.expense, kCostAccount, line.ItemId);
  }
}

// Whether the stored version has an order of its own beside it (its set's
// open order).
bool HasOtherDocument(std::int32_t storedId) {
  const std::uint8_t* r = storedId != 0 ? UseRecordAtLeast(kRecordTypeDocument, storedId, sale::kSize) : nullptr;
  if (r == nullptr) return false;
  // The key is the 4-byte set id followed by the 2-byte order status, so it finds an order of the
  // same set. Finding the stored document itself does not count.
  std::uint8_t key[6];
  PutField<std::int32_t>(key, 0, GetField<std::int32_t>(r, sale::kSetId));
  PutField<std::int16_t>(key, 4, kStatusOrder);
  ReleaseRecord(kRecordTypeDocument, storedId);
  const std::int32_t found = GetRecordRefByKey(kRecordTypeDocument, kDocumentSetIndex, key, 6, kRelationEqual);
  return found != 0 && found != storedId;
}

// Counts the shortfalls per location; an unattended caller that may not go
// below zero is refused at the first.
std::int32_t CollectShortfalls(Projection* p, bool negativeStock) {
  // An unattended run leaves the list as the last window's run filled it.
  if (!p->options.unattended) shortfalls.clear();
  std::int32_t count = 0;
  for (const LocationEntry& at : p->locations) {
    // Stock that is below zero but no lower than it started is let through, so going from -2 to -1
    // is no shortfall.
    if (Stopped() || !(at.projected < 0 && at.projected < at.starting)) continue;
    ++count;
    if (!p->options.unattended) {
      // Only the part caused by this change is counted: from 5 to -3 is short by 3, from -2 to -6
      // by 4.
      const double shortBy = at.starting >= 0 ? R3(-at.projected) : R3(at.starting - at.projected);
      shortfalls.push_back({shortBy, at.item, at.location});
    } else if (!negativeStock) {
      StopForItem(p, p->options.severalLocations ? kBelowZeroSomewhere : kBelowZero, at.item, false);
    }
  }
  return count;
}

// Quantity and value must agree in sign, and no quantity means no value. The tests can follow each
// other unguarded because Stop keeps the first message.
void CheckSaleValues(Projection* p) {
  for (const ItemEntry& e : p->items) {
    if (e.projected == 0 && e.value != 0) StopForItem(p, kValueWithoutQuantity, e.item, false);
    if (e.projected > 0 && e.value < 0) StopForItem(p, kPositiveWithNegativeValue, e.item, false);
    if (e.projected < 0 && e.value > 0) StopForItem(p, kNegativeWithValue, e.item, false);
  }
}

// Shortfalls while stock may go below zero are asked about; true when the
// user accepts them and no line sells an item with neither stock nor cost.
bool AcceptShortfalls(const Projection& p, const SalePurchaseDocument& document) {
  const RecordCheckOptions& o = p.options;
  const SalePurchaseHeader& h = document.header;
  std::int16_t answer = 0;
  if (o.recurringTemplate != 0) {
    answer = AlertListParamsOffset(Recurring_GetName(o.recurringTemplate).c_str(), "", "", "", kSalesTexts, 112, 1);
  } else if (o.unattended) {
    // An unattended run names the card and the document total in its question, as no window is
    // there to show them.
    const std::int32_t currency = o.currency != nullptr ? o.currency->currency : 0;
    const sys::CString total = FormatValueByFormat(R2(h.Freight + h.TaxTotal + h.Subtotal), currency, 0);
    answer = AlertListParamsOffset(Card_GetFullName(h.CardId), total, "", "", kSalesTexts, 118, 1);
  } else {
    ParamText(GetIndString(kSalesTexts, 106), "", "", "");
    answer = AlertKind0(kShortfallAlert);
  }
  // The caller gets here only with the flag clear, so this drops nothing but what the alert itself
  // may have set.
  ProgramFailureFlag = 0;
  if (answer == 2) return false;
  return SalePurchase_ReportUncostedItems(document.lines, o.recurringTemplate, true) < 0;
}

void ProjectSale(Projection* p, const SalePurchaseDocument& document) {
  const RecordCheckOptions& o = p->options;
  SalePurchaseDocument stored;
  TransactionCurrency storedCurrency;
  // Only a document loaded as an invoice has its stored version taken back; one loaded as an order
  // or quote is projected as wholly new. The load comes last in the condition, so it is not tried
  // for those.
  const bool withStored = o.storedId != 0 && document.header.StageAsLoaded == kStageInvoice &&
                          SalePurchase_LoadDocumentReversed(o.storedId, &stored, &storedCurrency);
  // The stored version has to come first, because the new lines are costed from the running
  // quantity and value it leaves.
  const Pass passes[2] = {{&stored, &storedCurrency, true}, {&document, o.currency, false}};
  for (const Pass& pass : passes) {
    if (pass.stored && !withStored) continue;
    for (const SalePurchaseLine& line : pass.document->lines) {
      if (!Stopped()) ProjectSaleLine(p, pass, line);
    }
  }
  SalePurchase_FreeDocument(&stored);
  const bool negativeStock = GetPreferenceFlag(kPrefNegativeStock) != 0;
  const std::int32_t count = CollectShortfalls(p, negativeStock);
  CheckSaleValues(p);
  // A value refusal ends the run here, before the user is asked about shortfalls.
  if (count == 0 || Stopped()) return;
  // Without the negative stock preference the question is never put. An unattended run has then
  // already been stopped in CollectShortfalls, so only an attended one reaches the window below.
  if (negativeStock && AcceptShortfalls(*p, document)) return;
  if (!o.unattended) {
    otherDocument = HasOtherDocument(o.storedId);
    PostAppEvent(kOpenKindQueue, kItemStatusKind, 0);
  }
  // No message is built on this path, so the entry point refuses without showing one.
  ProgramFailureFlag = 1;
}

// ---- Purchases ----

// The quantity a purchase line moves in the pass: its quantity on a bill,
// what it received (and receives now) on a receiving document.
double PurchaseQuantity(const SalePurchaseHeader& h, const SalePurchaseLine& line, bool stored) {
  if (h.Uninvoiced == 0 && h.ReceiptCode != 2) return line.Quantity;
  if (!stored && h.DocumentStage == kStageReceiveItems) return line.ReceivedNow + line.PreviouslyReceived;
  return line.PreviouslyReceived;
}

void ProjectPurchaseLocations(Projection* p, const Pass& pass) {
  for (const SalePurchaseLine& line : pass.document->lines) {
    const ItemFacts f = ReadItem(line.ItemId);
    if (!f.found || !f.inventoried || line.Quantity == 0) continue;
    LocationEntry& at = LocationFor(p, line.ItemId, line.LocationId);
    // Purchase quantities are negative on the lines, so subtracting u adds stock: a line of -10
    // with 12 to the buying unit gives u = -120 and raises the location by 120.
    const double u = R3(PurchaseQuantity(pass.document->header, line, pass.stored) * f.perBuyingUnit);
    at.projected = R3(at.projected - u);
  }
}

void ProjectPurchaseLine(Projection* p, const Pass& pass, const SalePurchaseLine& line, CostAdjustmentList* budget,
                         LayerRevaluation* revaluation) {
  const SalePurchaseHeader& h = pass.document->header;
  const ItemFacts f = ReadItem(line.ItemId);
  if (!f.found) return;
  const double extra = ExtraTax(line, pass.currency);
  if (f.inventoried && (line.Quantity != 0 || line.Amount != 0 || extra != 0)) {
    const double n = f.perBuyingUnit;
    const double u = R3(PurchaseQuantity(h, line, pass.stored) * n);
    const bool posted = IsPostedTransactionType(h.ReceiptCode, 0, nullptr);
    // What the line stood for when loaded, turned positive: the received quantity for posted
    // types, otherwise the ordered or billed one.
    const double pq = R3(-(n * (posted ? line.PreviouslyReceivedAsLoaded : line.QuantityAsLoaded)));
    const double qc = R3(-(n * line.Quantity));
    const bool billFromOrder = (h.StageAsLoaded == kStageOrder || h.StageAsLoaded == kStageReceiveItems) &&
                               h.DocumentStage == kStageInvoice;
    // The growth in supply against the loaded state. A line raised from -4 to -10 gives pq = 4 and
    // d = 6. A bill made from an order compares with what was received instead: 4 received of 10
    // billed also leaves 6.
    const double d = billFromOrder ? R4(n * R4(line.PreviouslyReceivedAsLoaded - line.Quantity)) : R4(-u - pq);
    const double cost =
        pass.stored ? 0 : InCurrency(PurchaseLineItemCost(line.Amount, extra, line.Quantity, n), pass.currency);
    ItemEntry& e = EntryFor(p, line.ItemId, f);
    // Only added supply can cover quantities already sold short, so a line that shrinks or stays
    // the same skips the preview.
    if (d > 0) {
      double supplied = 0, difference = 0;
      PreviewSupplyShortfalls(line.ItemId, -d, cost, &supplied, &difference, budget);
      e.supplied = R4(e.supplied + supplied);
      e.valueDifference = R4(e.valueDifference + difference);
    }
    if (!pass.stored) {
      LayerRevaluation_AddItem(revaluation, line.ItemId, cost);
      e.valueDifference = R4(e.valueDifference + LayerRevaluation_GetValue(revaluation));
    }
    e.projected = R3(e.projected - u);
    double amount = InCurrency(line.Amount, pass.currency);
    if (line.TaxCodeId != 0) amount = R2(amount + extra);
    // An uninvoiced document that has received nothing on the line moves no stock, so it must move
    // no value either.
    if (h.Uninvoiced != 0 && u == 0) amount = 0;
    e.value = R2(e.value - amount);
    // The quantity left on the line after the change. Cutting 10 to 3 gives pq = 10 and d = -7,
    // which leaves 3 for the used-supply test in CheckPurchaseItems.
    e.lastRemaining = R4(pq + d);
    e.lastCurrent = R4(qc);
    if (!pass.stored && (posted || h.DocumentStage == kStageInvoice)) {
      // Sales refer to the supply by line record, so a line that replaces a reversed one is looked
      // up under the reversed line's id.
      const std::int32_t supplying = line.ReversedLineRecordId != 0 ? line.ReversedLineRecordId : line.LineRecordId;
      e.soldCount += CountSoldFromSupplyLine(line.ItemId, supplying, kPurchaseKind);
      e.soldQuantity = SumSoldFromSupplyLine(line.ItemId, supplying, kPurchaseKind);
    }
  }
  if (line.Amount != 0) {
    CheckAccount(p, f.inventoried ? f.asset : f.expense, f.inventoried ? kAssetAccount : kExpenseAccount,
                 line.ItemId);
  }
}

void CheckPurchaseItems(Projection* p, const SalePurchaseHeader& h) {
  for (const ItemEntry& e : p->items) {
    if (Stopped()) return;
    // Below zero is refused only when lower than the start less what was supplied. With nothing
    // supplied, going from -2 to -5 stops, while -2 to -1 passes.
    if (e.projected < 0 && R3(e.starting - e.supplied) > e.projected) {
      StopForItem(p, p->options.severalLocations ? kBelowZeroSomewhere : kBelowZero, e.item, true);
      return;
    }
    const bool receiving = h.DocumentStage == kStageInvoice && h.StageAsLoaded == kStageOrder &&
                           TxnType_Is4or5(h.ReceiptCode);
    // The item began below zero and this change does not take it lower.
    const bool wasNegative = e.starting < 0 && R2(e.starting - e.supplied - e.projected) <= 0;
    const double w = R2(e.value - R2(e.valueDifference));
    // In the usual case a negative value is refused outright. For stock that began negative, or an
    // order being billed, only the signs must agree: from -5 to -2 with a value of -20 passes.
    if (!wasNegative && !receiving) {
      if (w < 0) StopForItem(p, kValueBelowZero, e.item, true);
      if (e.projected == 0 && w != 0) StopForItem(p, kValueWithoutQuantity, e.item, true);
    } else {
      if (e.projected == 0 && w != 0) StopForItem(p, kValueWithoutQuantity, e.item, true);
      if (e.projected > 0 && w < 0) StopForItem(p, kPositiveWithNegativeValue, e.item, true);
      if (e.projected < 0 && w > 0) StopForItem(p, kNegativeWithValue, e.item, true);
    }
    if (Stopped()) return;
    // Supply already sold must stay on the line: if 5 were sold from it and only 3 remain, the
    // change is refused.
    const bool usedUp = e.lastRemaining < e.soldQuantity ||
                        (p->options.receiveAnswer == 5 && e.lastCurrent < e.soldQuantity);
    if (e.projected >= 0 && e.soldCount != 0 && usedUp) {
      const bool posted = IsPostedTransactionType(h.ReceiptCode, 0, nullptr);
      Stop(p, kSupplyUsed, GetIndString(kList, posted ? 86 : 85), "");
    }
  }
}

void ProjectPurchase(Projection* p, const SalePurchaseDocument& document) {
  const RecordCheckOptions& o = p->options;
  SalePurchaseDocument stored;
  TransactionCurrency storedCurrency;
  bool withStored = o.storedId != 0 && SalePurchase_LoadDocumentReversed(o.storedId, &stored, &storedCurrency);
  const SalePurchaseHeader& s = stored.header;
  // Such a quote or order did not move stock, so there is nothing to take back. The test matches
  // the one in SalePurchase_ProjectInventory that decides whether a purchase is projected at all.
  if (withStored && (s.DocumentStage == kStageQuote || (s.DocumentStage == kStageOrder && s.ReceiptCode != 2 &&
                                                         s.ReceiptCode != 3))) {
    withStored = false;
  }
  const Pass passes[2] = {{&stored, &storedCurrency, true}, {&document, o.currency, false}};
  if (o.severalLocations && GetPreferenceFlag(kPrefNegativeStock) == 0) {
    for (const Pass& pass : passes) {
      if (!pass.stored || withStored) ProjectPurchaseLocations(p, pass);
    }
    // Tested after both passes, because taking the stored version back can push a location below
    // zero until the new lines restore it.
    for (const LocationEntry& at : p->locations) {
      if (at.projected < 0 && at.projected < R3(at.starting)) {
        StopForItem(p, kBelowZeroSomewhere, at.item, true);
        break;
      }
    }
  }
  // One budget is shared by both passes and all lines, while each pass gets a fresh revaluation.
  CostAdjustmentList budget;
  CostAdjustmentList_Init(&budget);
  for (const Pass& pass : passes) {
    if (pass.stored && !withStored) continue;
    LayerRevaluation revaluation;
    LayerRevaluation_Init(&revaluation);
    for (const SalePurchaseLine& line : pass.document->lines) {
      if (!Stopped()) ProjectPurchaseLine(p, pass, line, &budget, &revaluation);
    }
    LayerRevaluation_Free(&revaluation);
  }
  CostAdjustmentList_Free(&budget);
  // Freed whether or not the stored version was used, and only after the passes that point to it
  // are done.
  SalePurchase_FreeDocument(&stored);
  CheckPurchaseItems(p, document.header);
}

}  // namespace

const std::vector<StockShortfall>& StockShortfalls() { return shortfalls; }

bool ShortfallsHaveOtherDocument() { return otherDocument; }

bool SalePurchase_ProjectInventory(const SalePurchaseDocument& document, const RecordCheckOptions& options) {
  const SalePurchaseHeader& h = document.header;
  // A failure already pending refuses the document without projecting it or showing a message.
  if (Stopped()) return false;
  if ((h.Layout != kLayoutItem && h.Layout != kLayoutTimeBilling) || h.DocumentStage == kStageQuote) return true;
  Projection p{options, {}, {}, {}};
  if (h.IsPurchase != 0) {
    const bool posts = h.DocumentStage == kStageInvoice || h.DocumentStage == kStageReceiveItems ||
                       (h.DocumentStage == kStageOrder && (h.ReceiptCode == 2 || h.ReceiptCode == 3));
    if (posts) ProjectPurchase(&p, document);
  } else if (h.Uninvoiced == 0) {
    ProjectSale(&p, document);
  }
  // The flag can be set without a message, by a declined question for example; then nothing is
  // shown here.
  if (Stopped() && !p.message.IsEmpty()) ShowMessage(p.message);
  return !Stopped();
}
