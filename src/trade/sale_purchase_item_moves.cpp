// Stock movements of a posting sale or purchase (sale_purchase_item_moves.h).
#include "trade/sale_purchase_item_moves.h"

#include <cmath>

#include "core/rounding.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "inventory/item_locations.h"
#include "objects/fiscal_periods.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_type_tests.h"
#include "trade/sale_purchase_histories.h"
#include "trade/sale_purchase_journal_lines.h"
#include "trade/sale_purchase_posting_plan.h"

namespace {

constexpr std::int16_t kHistorySales = 9;
constexpr std::int16_t kHistoryPurchases = 58;
constexpr std::int32_t kSaleKind = 26;
constexpr std::int32_t kPurchaseKind = 27;
constexpr std::int32_t kSaleMoveKind = 30;
constexpr std::int32_t kPurchaseMoveKind = 31;
constexpr std::int32_t kSumAllLayers = 3;
constexpr std::int32_t kFieldLineCostOfGoods = 8405;

double R2(double x) { return RoundToDecimals(2, x); }
double R3(double x) { return RoundToDecimals(3, x); }
double R4(double x) { return RoundToDecimals(4, x); }
double R6(double x) { return RoundToDecimals(6, x); }

// What the steps read of a line's item; found false when it is missing.
struct ItemFacts {
  bool found = false;
  bool inventoried = false;
  bool activity = false;
  double perSellingUnit = 0;
  double perBuyingUnit = 0;
  double onHand = 0;
};

ItemFacts ReadItem(std::int32_t itemId) {
  ItemFacts f;
  const std::uint8_t* r = itemId != 0 ? UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize) : nullptr;
  if (r == nullptr) return f;
  f.found = true;
  f.inventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
  f.activity = RecordImageKind(r) != kKindItemRecord;
  f.perSellingUnit = GetField<std::int16_t>(r, item::kItemsPerSellingUnit);
  f.perBuyingUnit = GetField<std::int16_t>(r, item::kItemsPerBuyingUnit);
  f.onHand = GetField<double>(r, item::kOnHand);
  ReleaseRecord(kRecordTypeItem, itemId);
  return f;
}

// The item's average cost from the cache (without or with its fall-backs).
double AverageCost(ItemCostCache* cache, std::int32_t itemId, bool withFallBack) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize);
  if (r == nullptr) return 0;
  const double cost = ItemCostCache_GetCost(cache, r, true, withFallBack);
  ReleaseRecord(kRecordTypeItem, itemId);
  return std::isfinite(cost) ? cost : 0;
}

double SaleLineCost(const SalePurchaseLine& line, const SalePurchaseHeader& h, ItemCostCache* cache,
                    bool negativeStock) {
  const ItemFacts item = ReadItem(line.ItemId);
  const double x = line.Quantity;
  if (!item.found || !item.inventoried || x == 0) return 0;
  if (h.Layout == kLayoutTimeBilling && item.activity) return 0;
  const double n = item.perSellingUnit;
  if (x > 0) return R2(n * AverageCost(cache, line.ItemId, negativeStock) * x);
  if (line.ReversedLineRecordId != 0) {
    const double unsupplied = SumUnsuppliedSaleValue(line.ItemId, line.ReversedLineRecordId);
    double layered = 0;
    double value = 0;
    SumSaleLineLayers(line.ItemId, line.ReversedLineRecordId, kSumAllLayers, &layered, &value);
    // Every unit comes back: those still short at their shortfall's cost,
    // the others, layered or not, at the average.
    if (layered != 0) {
      const double others = R4(n * x + SumUnsuppliedSaleUnits(line.ItemId, line.ReversedLineRecordId));
      return R2(unsupplied + R2(others * AverageCost(cache, line.ItemId, false)));
    }
  }
  return R2(n * AverageCost(cache, line.ItemId, true) * x);
}

struct Period {
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
};

Period PeriodOf(const SalePurchaseHeader& h) {
  Period p;
  Date_ToFiscalPeriod(h.Date, h.YearEndAdjustment != 0, &p.yearIndex, &p.period);
  return p;
}

void WriteCostOfGoods(std::int32_t lineRecordId, double cost) {
  std::uint8_t* r = lineRecordId != 0 ? UseRecordAtLeast(kRecordTypeDocumentLine, lineRecordId, sale_line::kSize)
                                      : nullptr;
  if (r == nullptr) return;
  PutField<double>(r, sale_line::kCostOfGoods, cost);
  MarkRecordChanged(kFieldLineCostOfGoods, lineRecordId);
  ReleaseRecord(kRecordTypeDocumentLine, lineRecordId);
}

// The cost layers of a sold line: what it takes from receipts, what it
// lacks (a shortfall, while stock may go below zero), what a return or a
// reversal gives back, and the layers of the line it replaced.
void MoveSaleLayers(std::int32_t documentId, const SalePurchaseLine& line, const ItemFacts& item, double avg,
                    bool negativeStock, CostAdjustmentList* list) {
  const double x = line.Quantity;
  const std::int32_t id = line.ItemId;
  if (x == 0 && line.PreviousLineRecordId != 0) {
    CostLayer_ReleaseSaleLine(documentId, line.PreviousLineRecordId, id, true);
    return;
  }
  const double onHand = R3(item.onHand);
  double q = R3(item.perSellingUnit * x);
  double taken = 0;
  if (q != 0 && line.PreviousLineRecordId != 0) {
    double value = 0;
    SumSaleLineLayers(id, line.PreviousLineRecordId, kSumAllLayers, &taken, &value);
    q = R4(q - taken);
    CostLayer_UpdateSaleLine(line.PreviousLineRecordId, line.LineRecordId, id, avg);
    if (x > 0 && q < 0) CostLayer_ReturnExcessOfSaleLine(line.LineRecordId, id, -q);
  }
  const bool reversing = x < 0 && line.ReversedLineRecordId != 0;
  if (!negativeStock) {
    if (onHand <= 0) return;
    if (q > 0) {
      CostLayer_SellReceipts(line.LineRecordId, q, id, line.LocationId);
    } else if (reversing) {
      CostLayer_ReleaseSaleLine(documentId, line.ReversedLineRecordId, id, true);
    }
    return;
  }
  if (onHand > 0 && q > 0) {
    const double left = CostLayer_SellReceipts(line.LineRecordId, q, id, line.LocationId);
    taken = R4(q - left + taken);
    // What the receipts did not cover comes from the rest of the stock;
    // the part beyond that is short.
    const double rest = R4(onHand - taken);
    q = left > 0 && rest < left ? R4(left - rest) : 0;
  }
  const bool decreased = R3(line.Quantity) < R3(line.QuantityAsLoaded);
  if (q > 0) {
    CostLayer_RecordShortfall(line.LineRecordId, q, avg, id, line.LocationId, false);
  } else if (q < 0) {
    if (reversing) {
      CostLayer_ReleaseSaleLine(documentId, line.ReversedLineRecordId, id, true);
    } else if (x < 0) {
      if (R4(line.QuantityAsLoaded + x) < 0) {
        CostLayer_SupplyShortfalls(kSupplyApply, kSupplyReturn, kSaleKind, line.LineRecordId, q, avg, 0, id,
                                   line.LocationId, list);
        if (line.PreviousLineRecordId != 0) {
          CostLayer_UpdateSupplyLine(false, false, line.PreviousLineRecordId, line.ItemAsLoaded, id,
                                     line.LineRecordId, 0, 0, list);
        }
      }
    } else if (decreased && line.LineRecordId != 0) {
      CostLayer_DropAdjustedForSaleLine(line.LineRecordId, id);
    }
  } else if (decreased && line.LineRecordId != 0) {
    CostLayer_DropAdjustedForSaleLine(line.LineRecordId, id);
  }
}

// The layers a bought line's units supply or start: with stock allowed
// below zero they first supply the shortfalls waiting for them; units a
// receipt brings in that nothing took are kept as a receipt of the line.
void MoveBoughtLayers(const SalePurchaseLine& line, const SalePurchaseHeader& h, const ItemFacts& item, double x,
                      double y, double cost, bool negativeStock, CostAdjustmentList* list) {
  const std::int32_t id = line.ItemId;
  const double n = item.perBuyingUnit;
  if (TxnType_IsZeroOr2to5(h.ReceiptCode) && x < 0) {
    const bool billFromOrder =
        h.DocumentStage == kStageInvoice && (h.StageAsLoaded == kStageOrder || h.StageAsLoaded == kStageReceiveItems);
    double q = billFromOrder ? R4(n * R4(line.PreviouslyReceived - line.Quantity)) : R4(R3(-(n * x)) - R3(-(n * y)));
    // Units received but not billed fill shortfalls as tracked: their cost
    // is open until the bill settles it.
    const bool received = IsPostedTransactionType(h.ReceiptCode, 0, nullptr);
    if (negativeStock && q > 0) {
      const double left = CostLayer_SupplyShortfalls(kSupplyApply, received ? kSupplyTracked : kSupplyPlain,
                                                     kPurchaseKind, line.LineRecordId, -q, cost, cost, id,
                                                     line.LocationId, list);
      q = left < 0 ? R4(-left) : 0;
    }
    if (q > 0 && received) {
      CostLayer_RecordReceipt(line.LineRecordId, kPurchaseKind, q, cost, cost, id, line.LocationId);
    }
  }
  if (line.PreviousLineRecordId != 0 && !TxnType_Is6or7(h.ReceiptCode)) {
    CostLayer_UpdateSupplyLine(false, true, line.PreviousLineRecordId, line.ItemAsLoaded, id, line.LineRecordId, cost,
                               cost, list);
  }
}

}  // namespace

bool SalePurchase_CostsSales(const SalePurchaseHeader& header) {
  return header.IsPurchase == 0 && (header.Layout == kLayoutItem || header.Layout == kLayoutTimeBilling);
}

double SalePurchaseLine_PostedQuantity(const SalePurchaseLine& line, bool receiving) {
  return receiving ? line.PreviouslyReceived : line.Quantity;
}

double SalePurchaseLine_PostedQuantityAsLoaded(const SalePurchaseLine& line, bool receiving) {
  return receiving ? line.PreviouslyReceivedAsLoaded : line.QuantityAsLoaded;
}

std::vector<double> SalePurchase_SaleLineCosts(const SalePurchaseDocument& document, ItemCostCache* cache) {
  std::vector<double> costs(document.lines.size(), 0);
  if (!SalePurchase_CostsSales(document.header)) return costs;
  const bool negativeStock = GetPreferenceFlag(kPrefNegativeStock) != 0;
  for (std::size_t i = 0; i < document.lines.size(); ++i) {
    costs[i] = SaleLineCost(document.lines[i], document.header, cache, negativeStock);
  }
  return costs;
}

void SalePurchase_MoveSoldItems(const SalePurchaseDocument& document, std::int32_t documentId,
                                const std::vector<double>& costs, ItemCostCache* cache,
                                const TransactionCurrency& currency, CostAdjustmentList* list) {
  const SalePurchaseHeader& h = document.header;
  if (!SalePurchase_CostsSales(h)) return;
  const bool negativeStock = GetPreferenceFlag(kPrefNegativeStock) != 0;
  const Period p = PeriodOf(h);
  for (std::size_t i = 0; i < document.lines.size(); ++i) {
    const SalePurchaseLine& line = document.lines[i];
    const ItemFacts item = ReadItem(line.ItemId);
    if (!item.found) continue;
    const double x = line.Quantity;
    if (h.Layout == kLayoutTimeBilling && item.activity) {
      if (x != 0 || line.Amount != 0) {
        ItemHistory_Add(kHistorySales, line.ItemId, p.yearIndex, p.period, x, 0, line.Amount, &currency);
        MoveItemLocationQuantity(0, line.ItemId, line.LocationId, x, 0, kSaleMoveKind);
      }
      continue;
    }
    const double cost = i < costs.size() ? costs[i] : 0;
    if (item.inventoried || (x == 0 && line.PreviousLineRecordId != 0)) {
      const double avg = item.inventoried ? AverageCost(cache, line.ItemId, x > 0 ? negativeStock : true) : 0;
      MoveSaleLayers(documentId, line, item, avg, negativeStock, list);
    }
    if (x != 0 || line.Amount != 0) {
      ItemHistory_Add(kHistorySales, line.ItemId, p.yearIndex, p.period, x, cost, line.Amount, &currency);
    }
    if (x == 0) continue;
    WriteCostOfGoods(line.LineRecordId, cost);
    if (item.inventoried) MoveItemLocationQuantity(0, line.ItemId, line.LocationId, x, 0, kSaleMoveKind);
  }
}

void SalePurchase_MoveBoughtItems(const SalePurchaseDocument& document, const TransactionCurrency& currency,
                                  CostAdjustmentList* list) {
  const SalePurchaseHeader& h = document.header;
  if (h.IsPurchase == 0) return;
  const bool receiving = PostingPlan_Of(h).receiving;
  const bool negativeStock = GetPreferenceFlag(kPrefNegativeStock) != 0;
  const Period p = PeriodOf(h);
  for (const SalePurchaseLine& line : document.lines) {
    const ItemFacts item = ReadItem(line.ItemId);
    if (!item.found) continue;
    const double x = SalePurchaseLine_PostedQuantity(line, receiving);
    const double y = SalePurchaseLine_PostedQuantityAsLoaded(line, receiving);
    const double z = line.Amount;
    const bool zeroedReceipt = receiving && R2(z) == 0 && R4(y) != 0 && R4(x) == 0;
    if (x != 0 || z != 0) {
      if (h.Uninvoiced == 0) ItemHistory_Add(kHistoryPurchases, line.ItemId, p.yearIndex, p.period, x, 0, z, &currency);
      MoveItemLocationQuantity(1, line.ItemId, line.LocationId, x, 0, kPurchaseMoveKind);
    }
    if (!item.inventoried || (x == 0 && z == 0 && !zeroedReceipt)) continue;
    const double unitCost = PurchaseLineItemCost(z, Line_SumExtraTax(line.Tax), x, item.perBuyingUnit);
    const double cost = R6(TransactionCurrency_ApplyRate(currency, unitCost, 6));
    MoveBoughtLayers(line, h, item, x, y, cost, negativeStock, list);
  }
}
