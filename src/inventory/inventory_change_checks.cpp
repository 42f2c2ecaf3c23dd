// Stock checks of adjustments and transfers; see inventory_change_checks.h.
#include "inventory/inventory_change_checks.h"

#include <cmath>
#include <map>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "inventory/cost_layers.h"
#include "inventory/item_costs.h"
#include "inventory/item_locations.h"
#include "inventory/item_valuation.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"

namespace {

double R2(double x) { return RoundToDecimals(2, x); }
double R3(double x) { return RoundToDecimals(3, x); }
double R4(double x) { return RoundToDecimals(4, x); }

constexpr std::int16_t kReasonNegativeValue = 47;
constexpr std::int16_t kReasonValueWithoutUnits = 48;
constexpr std::int16_t kKindWordTransfer = 49;
constexpr std::int16_t kKindWordAdjustment = 50;
constexpr std::int16_t kLocationShortText = 51;
constexpr std::int16_t kRemovalBelowZero = 45;
constexpr std::int16_t kRemovalBadValue = 46;
constexpr std::int16_t kRemovalLocationBelowZero = 57;
constexpr std::int16_t kRemovalUnitsSold = 59;
constexpr std::int16_t kReasonNegativeWithValue = 55;
constexpr std::int16_t kReasonPositiveWithNegativeValue = 56;
constexpr std::int16_t kLocationQuestionText = 61;
constexpr std::int16_t kLocationQuestionSecond = 62;

struct ItemFigures {
  double onHand = 0;
  double value = 0;
  std::int32_t assetAccount = 0;
  bool found = false;
};

ItemFigures ReadItem(std::int32_t item) {
  ItemFigures f;
  const std::uint8_t* r = item != 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
  if (r == nullptr) return f;
  f.onHand = GetField<double>(r, item::kOnHand);
  f.value = GetField<double>(r, item::kValue);
  f.assetAccount = GetField<std::int32_t>(r, item::kAssetAccount);
  f.found = true;
  ReleaseRecord(kRecordTypeItem, item);
  return f;
}

bool NegativeStockAllowed() { return GetPreferenceFlag(kPrefNegativeStock) != 0; }

InventoryChangeEntry* FindEntry(InventoryChanges* entries, std::int32_t item, std::int32_t location) {
  for (InventoryChangeEntry& e : *entries) {
    if (e.item == item && e.location == location) return &e;
  }
  return nullptr;
}

// A new entry with the figures before the change.
InventoryChangeEntry& AppendEntry(InventoryChanges* entries, std::int32_t item, std::int32_t location,
                                  bool byLocation) {
  InventoryChangeEntry e;
  e.item = item;
  if (byLocation) {
    e.location = location;
    e.quantityBefore = R3(GetItemOnHandAtLocation(item, location));
  } else {
    const ItemFigures f = ReadItem(item);
    e.quantityBefore = f.onHand;
    e.valueBefore = f.value;
  }
  entries->push_back(e);
  return entries->back();
}

// The per-item figures that depend on cost layers: the shortfalls the
// incoming units fill, the revaluation of settled layers, and what later
// sales took from the recorded line.
void AddLayerFigures(InventoryChangeEntry* e, double incoming, double unitCost, std::int32_t kind,
                     CostAdjustmentList* simulation, LayerRevaluation* revaluation) {
  if (R3(e->quantityBefore + e->quantityChange) != R3(e->quantityBefore) && incoming > 0) {
    double q = 0;
    double v = 0;
    PreviewSupplyShortfalls(e->item, -incoming, unitCost, &q, &v, simulation);
    e->shortfallQuantity = R3(e->shortfallQuantity + q);
    e->shortfallValue = R2(e->shortfallValue + v);
  }
  LayerRevaluation_AddItem(revaluation, e->item, unitCost);
  e->shortfallValue = R2(e->shortfallValue + LayerRevaluation_GetValue(revaluation));
  e->soldLayerCount += CountSoldFromSupplyLine(e->item, e->replacedLine, kind);
  e->soldFromLine = SumSoldFromSupplyLine(e->item, e->replacedLine, kind);
}

void Fail() { ProgramFailureFlag = 1; }

void ReportProblem(std::int32_t problem, std::int32_t item) {
  Fail();
  const sys::CString number = Item_GetNumber(item);
  if (problem == kStockBelowZeroAtLocation) {
    const sys::CString text = NewListStringParams(number.c_str(), "", "", "", kInventoryMessages, kLocationShortText);
    ParamText(text.c_str(), "", "", "");
    AlertKind2(kLocationShortAlert);
  } else if (problem != kStockDeclinedAtLocation) {
    AlertListParams(number.c_str(), "", "", "", kInventoryMessages, static_cast<std::int16_t>(problem + 15));
  }
}

bool DeclinedAtLocation(const InventoryChangeEntry& e) {
  const sys::CString number = Item_GetNumber(e.item);
  const sys::CString code = Location_GetCode(e.location);
  const sys::CString text =
      NewListStringParams(number.c_str(), code.c_str(), "", "", kInventoryMessages, kLocationQuestionText);
  const sys::CString second = GetIndString(kInventoryMessages, kLocationQuestionSecond);
  ParamText(text.c_str(), second.c_str(), "", "");
  return AlertKind2(kLocationShortQuestion) == 2;
}

std::int32_t LocationProblem(const InventoryChangeEntry& e, bool several, bool allow, InventoryChangeKind kind) {
  const ItemFigures f = ReadItem(e.item);
  if (!f.found || f.assetAccount == 0) return kStockNoAssetAccount;
  const double before = several ? R3(GetItemOnHandAtLocation(e.item, e.location)) : f.onHand;
  const double n = R3(before + e.quantityChange);
  if (!several) return !allow && n < 0 && e.quantityChange < 0 && !e.exempt ? kStockBelowZero : kStockProblemNone;
  if (e.location == 0) return kStockNoLocation;
  if (n >= 0 || e.exempt) return kStockProblemNone;
  if (!allow) return kStockBelowZeroAtLocation;
  const bool totalStays = R3(f.onHand + e.quantityChange) >= 0;
  if (kind == InventoryChangeKind::kAdjustment && totalStays && DeclinedAtLocation(e)) return kStockDeclinedAtLocation;
  return kStockProblemNone;
}

std::int32_t ItemProblem(const InventoryChangeEntry& e, bool allow, InventoryChangeKind kind) {
  const double n = R3(e.quantityBefore + e.quantityChange);
  const double recordedValue = R2(e.amountChange + e.valueBefore);
  const double corrected = R2(recordedValue - e.shortfallValue);
  const double w = kind == InventoryChangeKind::kTransfer ? corrected : recordedValue;
  const double h = e.quantityBefore;
  if (!allow) {
    if (w < 0) return kStockValueBelowZero;
    if (n == 0 && w != 0) return kStockValueWithoutUnits;
    if (n < 0) return kStockBelowZero;
  } else if (h < 0 && e.shortfallQuantity >= 0) {
    if (n == 0 && corrected != 0) return kStockValueWithoutUnits;
    if (n > 0 && corrected < 0) return kStockPositiveWithNegativeValue;
    if (n < 0 && corrected > 0) return kStockNegativeWithValue;
    if (n < 0 && (n < e.shortfallQuantity + h || n < h)) return kStockBelowZero;
  } else {
    if (n == 0 && w != 0) return kStockValueWithoutUnits;
    if (n < 0 && w > 0) return kStockNegativeWithValue;
    if (n > 0 && w < 0) return kStockPositiveWithNegativeValue;
    if (n < 0 && n < h) return kStockBelowZero;
  }
  const bool reducedBelowSold = e.quantityChange < 0 && n >= 0 && e.soldLayerCount > 0 &&
                                R4(e.quantityChange + e.recordedQuantity) < e.soldFromLine;
  return reducedBelowSold ? kStockBelowUnitsSold : kStockProblemNone;
}

// Per item (and location, with several locations) of a recorded
// transaction, what removing it leaves.
struct RemovalFigures {
  double quantity = 0;
  double value = 0;
  double onHandBefore = 0;
  std::int32_t soldCount = 0;
};

bool RemovalRefused(const TransactionLine* lines, std::int32_t count, std::int32_t kind, const char* kindWord) {
  const bool allow = NegativeStockAllowed();
  if (HasSeveralLocations()) {
    std::map<std::pair<std::int32_t, std::int32_t>, double> atLocation;
    for (std::int32_t i = 0; i < count; ++i) {
      if (lines[i].item == 0) continue;
      const auto key = std::make_pair(lines[i].item, lines[i].location);
      if (atLocation.find(key) == atLocation.end()) {
        atLocation[key] = R3(GetItemOnHandAtLocation(key.first, key.second));
      }
      atLocation[key] = R3(atLocation[key] - lines[i].quantity);
    }
    for (const auto& [key, quantity] : atLocation) {
      if (allow || quantity >= 0) continue;
      ShowMessage(NewListStringParams(Item_GetNumber(key.first).c_str(), kindWord, "", "", kInventoryMessages,
                                      kRemovalLocationBelowZero));
      return true;
    }
  }
  std::map<std::int32_t, RemovalFigures> perItem;
  for (std::int32_t i = 0; i < count; ++i) {
    const TransactionLine& line = lines[i];
    if (line.item == 0) continue;
    if (perItem.find(line.item) == perItem.end()) {
      const ItemFigures f = ReadItem(line.item);
      perItem[line.item] = {f.onHand, f.value, f.onHand, 0};
    }
    RemovalFigures& r = perItem[line.item];
    r.quantity = R3(r.quantity - line.quantity);
    r.value = R2(r.value - (line.debit - line.credit));
    r.soldCount += CountSoldFromSupplyLine(line.item, line.readFrom, kind);
  }
  for (const auto& [item, r] : perItem) {
    const sys::CString number = Item_GetNumber(item);
    std::int16_t message = 0;
    std::int16_t reason = 0;
    if (!allow && r.quantity < 0) {
      message = kRemovalBelowZero;
    } else if (!allow && r.value < 0) {
      reason = kReasonNegativeValue;
    } else if (r.quantity == 0 && r.value != 0) {
      reason = kReasonValueWithoutUnits;
    } else if (allow && r.quantity < 0 && r.quantity < r.onHandBefore) {
      message = kRemovalBelowZero;
    } else if (allow && r.quantity < 0 && r.value > 0) {
      reason = kReasonNegativeWithValue;
    } else if (allow && r.quantity > 0 && r.value < 0) {
      reason = kReasonPositiveWithNegativeValue;
    } else if (r.quantity >= 0 && r.value >= 0 && r.soldCount > 0) {
      message = kRemovalUnitsSold;
    }
    if (message == kRemovalBelowZero) {
      ShowMessage(NewListStringParams(number.c_str(), kindWord, "", "", kInventoryMessages, message));
    } else if (message == kRemovalUnitsSold) {
      ShowMessage(NewListStringParams(kindWord, "", "", "", kInventoryMessages, message));
    } else if (reason != 0) {
      const sys::CString why = GetIndString(kInventoryMessages, reason);
      ShowMessage(NewListStringParams(kindWord, number.c_str(), why.c_str(), "", kInventoryMessages,
                                      kRemovalBadValue));
    }
    if (message != 0 || reason != 0) return true;
  }
  return false;
}

}  // namespace

std::int32_t InventoryChange_FromPostedLines(const TransactionHeader* header, const TransactionLine* lines,
                                             InventoryChanges* entries, bool undo, bool byLocation) {
  if (header == nullptr || lines == nullptr) return 0;
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    const TransactionLine& line = lines[i];
    if (line.item == 0) continue;
    const std::int32_t location = byLocation ? line.location : 0;
    InventoryChangeEntry* e = FindEntry(entries, line.item, location);
    if (e == nullptr) {
      e = &AppendEntry(entries, line.item, location, byLocation);
      e->replacedLine = line.readFrom;
      e->recordedQuantity = line.quantity;
      if (byLocation) e->recordedLocation = line.location2;
    }
    const double l = line.quantity;
    const double q = e->quantityChange;
    if (undo) e->exempt = l < 0 ? l < q : q >= 0 && l > q;
    e->quantityChange = R3(q - l);
    e->amountChange = R2(e->amountChange - (line.debit - line.credit));
  }
  return static_cast<std::int32_t>(entries->size());
}

std::int32_t InventoryChange_AddLines(const std::vector<TransferLine>& lines, InventoryChanges* entries,
                                      std::int32_t* count, std::int32_t* itemWithoutAccount, bool byLocation) {
  CostAdjustmentList simulation;
  CostAdjustmentList_Init(&simulation);
  ItemSummaryValuation valuation(true, lines);
  LayerRevaluation revaluation;
  LayerRevaluation_Init(&revaluation);
  for (const TransferLine& line : lines) {
    if (line.item == 0 || (line.quantity == 0 && line.amount == 0 && line.replacedLine == 0)) continue;
    const std::int32_t location = byLocation ? line.location : 0;
    InventoryChangeEntry* e = FindEntry(entries, line.item, location);
    if (e != nullptr) {
      e->quantityChange = R3(e->quantityChange + line.quantity);
      e->amountChange = R2(line.amount + e->amountChange);
    } else {
      e = &AppendEntry(entries, line.item, location, byLocation);
      e->quantityChange = line.quantity;
      e->recordedQuantity = line.recordedQuantity;
      e->unitCost = line.unitCost;
      e->amountChange = line.amount;
      e->recordedLocation = line.recordedLocation;
      e->job = line.job;
      e->replacedLine = line.replacedLine;
    }
    if (!byLocation) {
      const double k = ItemValuation_GetAverageCost(&valuation, line.item, nullptr);
      AddLayerFigures(e, line.quantity, k, kMovementTransfer, &simulation, &revaluation);
      if (ReadItem(line.item).assetAccount == 0) *itemWithoutAccount = line.item;
    }
    ++*count;
  }
  CostAdjustmentList_Free(&simulation);
  LayerRevaluation_Free(&revaluation);
  return static_cast<std::int32_t>(entries->size());
}

std::int32_t AdjustInventory_SummarizeLines(const std::vector<AdjustmentLine>& lines, InventoryChanges* entries,
                                            std::int32_t* count, std::int32_t* itemWithoutAccount, bool byLocation) {
  CostAdjustmentList simulation;
  CostAdjustmentList_Init(&simulation);
  AdjustmentLineValuation valuation(true, lines);
  LayerRevaluation revaluation;
  LayerRevaluation_Init(&revaluation);
  for (const AdjustmentLine& line : lines) {
    if (line.item == 0 || (line.quantity == 0 && line.amount == 0 && line.journalLine == 0)) continue;
    const std::int32_t location = byLocation ? line.location : 0;
    InventoryChangeEntry* e = FindEntry(entries, line.item, location);
    if (e != nullptr) {
      e->quantityChange = R3(e->quantityChange + line.quantity);
      e->amountChange = R2(e->amountChange + line.amount);
    } else {
      e = &AppendEntry(entries, line.item, location, byLocation);
      e->replacedLine = line.journalLine;
      e->quantityChange = line.quantity;
      e->amountChange = line.amount;
      if (byLocation) e->recordedLocation = line.loadedLocation;
    }
    if (!byLocation) {
      const double u = ItemValuation_GetAverageCost(&valuation, line.item, nullptr);
      AddLayerFigures(e, R3(line.quantity - line.loadedQuantity), u, kMovementAdjustment, &simulation, &revaluation);
    }
    if (line.quantity != 0 || line.amount != 0) ++*count;
    if (line.amount != 0 && line.account == 0) *itemWithoutAccount = line.item;
  }
  CostAdjustmentList_Free(&simulation);
  LayerRevaluation_Free(&revaluation);
  return static_cast<std::int32_t>(entries->size());
}

std::int32_t InventoryChange_CheckResult(const InventoryChanges& perItem, const InventoryChanges& perLocation,
                                         bool severalLocations, InventoryChangeKind kind) {
  const bool allow = NegativeStockAllowed();
  for (const InventoryChangeEntry& e : perLocation) {
    const std::int32_t problem = LocationProblem(e, severalLocations, allow, kind);
    if (problem == kStockProblemNone) continue;
    ReportProblem(problem, e.item);
    return problem;
  }
  for (const InventoryChangeEntry& e : perItem) {
    const std::int32_t problem = ItemProblem(e, allow, kind);
    if (problem == kStockProblemNone) continue;
    ReportProblem(problem, e.item);
    return problem;
  }
  return kStockProblemNone;
}

bool InventoryTransaction_CheckRemoval(std::int32_t journalLine, std::int32_t kind) {
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  LoadPostedTransaction(GetTransactionFirstLine(journalLine), &header, &lines, nullptr);
  if (header == nullptr || lines == nullptr) {
    FreeTransaction(&header, &lines);
    return true;
  }
  const sys::CString kindWord =
      GetIndString(kInventoryMessages, kind == kMovementAdjustment ? kKindWordAdjustment : kKindWordTransfer);
  const bool refused = RemovalRefused(lines, LineCount(lines), kind, kindWord.c_str());
  FreeTransaction(&header, &lines);
  return !refused;
}

TransactionLine* TransferLines_ToTransactionLines(const std::vector<TransferLine>& lines) {
  TransactionLine* out = nullptr;
  NewZeroedBlock(&out, 0);
  std::int32_t n = 0;
  for (const TransferLine& line : lines) {
    if (line.item == 0 || (line.quantity == 0 && line.amount == 0)) continue;
    Lines_Insert(&out, n);
    TransactionLine& t = out[n++];
    t.account = ReadItem(line.item).assetAccount;
    t.item = line.item;
    t.location = line.location;
    t.location2 = line.recordedLocation;
    t.readFrom = line.replacedLine;
    t.quantity = line.quantity;
    (line.amount >= 0 ? t.debit : t.credit) = R2(std::fabs(line.amount));
    t.memo = line.memo.empty() ? nullptr : NewTextBlock(line.memo.c_str());
    if (line.job != 0) {
      NewZeroedBlock(&t.jobAllocations, static_cast<std::int32_t>(sizeof(AllocationEntry)));
      t.jobAllocations[0] = {t.debit, t.credit, line.job, 0, 0};
    }
  }
  return out;
}
