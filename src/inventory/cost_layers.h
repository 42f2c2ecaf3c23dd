// The operations on cost layers (record type 43, laid out in
// cost_layer_record.h): recording a shortfall when a sale takes more than
// is on hand and a receipt when a tracked line brings units in that no
// shortfall takes; supplying shortfalls (for real, or simulated against a
// budget that writes nothing), selling receipts, rewriting and releasing
// the lines that layers name, costing sales again; and the list in which
// they collect the sale documents and cost differences that automatic cost
// adjustments then post. Every writer runs inside the caller's update.
// Walks collect the layer ids first and then change the layers, since a
// change of a key field moves a layer in its index.
#pragma once

#include <cstdint>
#include <vector>

// A sale document to cost again (amount 0), or a cost difference at a
// location (document 0).
struct CostAdjustmentEntry {
  double amount;
  std::int32_t line;
  std::int32_t document;
  std::int32_t location;
};
// What a simulated supply would leave a layer lacking, or what a preview
// has already taken from it.
struct LayerBudgetEntry {
  std::int32_t layer;
  double quantity;
};
struct CostAdjustmentList {
  std::vector<CostAdjustmentEntry> entries;
  std::vector<LayerBudgetEntry> budget;
};

void CostAdjustmentList_Init(CostAdjustmentList* list);
void CostAdjustmentList_Free(CostAdjustmentList* list);
void CostAdjustmentList_Add(CostAdjustmentList* list, std::int32_t document, std::int32_t line,
                            std::int32_t location, double amount);
bool LayerBudget_HasRoom(const CostAdjustmentList* list, std::int32_t layer);
double LayerBudget_Get(const CostAdjustmentList* list, std::int32_t layer);
void LayerBudget_Set(CostAdjustmentList* list, std::int32_t layer, double quantity, bool add);

// Supply types and modes of a supply.
constexpr std::int32_t kSupplyPlain = 0;
constexpr std::int32_t kSupplyTracked = 1;
constexpr std::int32_t kSupplyReturn = 2;
constexpr std::int32_t kSupplyApply = 0;
constexpr std::int32_t kSupplySimulate = 1;
constexpr std::int32_t kSupplySimulateAgain = 2;

// New layer id, or 0 when an existing layer of the line was reused.
std::int32_t CostLayer_RecordShortfall(std::int32_t saleLine, double quantity, double cost, std::int32_t item,
                                       std::int32_t location, bool tracked);
std::int32_t CostLayer_RecordReceipt(std::int32_t supplyingLine, std::int32_t kind, double quantity, double ownCost,
                                     double cost, std::int32_t item, std::int32_t location);
// Quantity is negative (units arriving); gives what is left: negative when
// units were left over that no shortfall took.
double CostLayer_SupplyShortfalls(std::int32_t mode, std::int32_t type, std::int32_t kind, std::int32_t supplyingLine,
                                  double quantity, double supplyCost, double ownCost, std::int32_t item,
                                  std::int32_t location, CostAdjustmentList* list);
// Quantity is positive (units leaving); gives what no receipt covered. The
// receipts sold keep their costs.
double CostLayer_SellReceipts(std::int32_t saleLine, double quantity, std::int32_t item, std::int32_t location);

void CostLayer_UpdateSupplyLine(bool untrack, bool checkAdjusted, std::int32_t oldLine, std::int32_t oldItem,
                                std::int32_t newItem, std::int32_t newLine, double supplyCost, double ownCost,
                                CostAdjustmentList* list);
void CostLayer_UpdateSaleLine(std::int32_t oldSaleLine, std::int32_t newSaleLine, std::int32_t item, double cost);
// Deleted, or about to be written again (deleted false). With a document
// (not 0), its automatic cost adjustments are unposted too: the repricing
// of the sale recorded again books them anew.
void CostLayer_ReleaseSaleLine(std::int32_t document, std::int32_t saleLine, std::int32_t item, bool deleted);
void CostLayer_ReleaseSupplyLine(std::int32_t supplyingLine, std::int32_t item, bool inItemsKind, bool deleted);
// A sale line recorded again for fewer units than the layers it carries
// over: the tracked units it no longer takes go back to the receipts they
// came from, newest layer first, their cost open again.
void CostLayer_ReturnExcessOfSaleLine(std::int32_t saleLine, std::int32_t item, double excess);
void CostLayer_MergeUnsupplied(std::int32_t saleLine, std::int32_t item);
void CostLayer_MergeUnsold(std::int32_t supplyingLine, std::int32_t item);
void CostLayer_DropAdjustedForSaleLine(std::int32_t saleLine, std::int32_t item);
void CostLayer_PurgeReplacedSaleLines();
// Settles or deletes the layers whose supplying line was being rewritten:
// a supplying line of a sale or purchase is looked for among the document
// lines, one of an adjustment or transfer among the journal lines.
void CostLayer_PurgeReplacedSupplyLines();
// After an adjustment or transfer changed average costs: every sold layer
// still tracked or adjusted takes the item's new cost as its supply cost,
// queuing its sale when that changed, and every unsold tracked layer is
// valued at it; a receipt a sale took keeps its cost, which only its bill
// settles. Only the layers of the items whose costs the transaction
// changed are looked at: those the valuation's movements name and those of
// the recorded version it replaced (alsoItems). Nothing without a
// valuation.
class ItemValuation;
void CostLayer_Revalue(ItemValuation* valuation, CostAdjustmentList* list,
                       const std::vector<std::int32_t>& alsoItems = {});
// Costs again the layers a sale line took, adding the differences to the
// list by supplying location.
void CostLayer_RepriceSaleLine(std::int32_t item, std::int32_t saleLine, CostAdjustmentList* list);

// The lines of an adjustment or transfer as the layers need them.
struct SupplyLine {
  std::int32_t item;
  std::int32_t recordedItem;  // the item of the line it replaces
  std::int32_t location;
  double quantity;
  double recordedQuantity;
  double debit;
  double credit;
  double valuationCost;       // the item's cost per item for this transaction
  std::int32_t replacesLine;  // the recorded journal line it replaces, 0 for none
  std::int32_t postedLine;    // the journal line written for it
};
void CostLayer_SupplyFromAdjustmentLines(std::int32_t kind, const std::vector<SupplyLine>& lines,
                                         CostAdjustmentList* list);
void CostLayer_SupplyFromLines(std::int32_t mode, std::int32_t kind, const std::vector<SupplyLine>& lines,
                               CostAdjustmentList* list);
void PreviewSupplyShortfalls(std::int32_t item, double quantity, double cost, double* suppliedQuantity,
                             double* valueChange, CostAdjustmentList* list);

double SumUnsuppliedSaleValue(std::int32_t item, std::int32_t saleLine);
double SumUnsuppliedSaleUnits(std::int32_t item, std::int32_t saleLine);
void SumSaleLineLayers(std::int32_t item, std::int32_t saleLine, std::int32_t mode, double* quantity, double* value);
std::int32_t CountSaleLineLayers(std::int32_t item, std::int32_t saleLine, std::int32_t purchaseLine);
std::int32_t CountSaleLineLayersByState(std::int32_t item, std::int32_t saleLine, std::int32_t* adjusted,
                                        std::int32_t* tracked);
std::int32_t CountUnsuppliedForSaleLine(std::int32_t item, std::int32_t saleLine, bool withTracked);
double SumSoldFromSupplyLine(std::int32_t item, std::int32_t line, std::int32_t kind);
std::int32_t CountSoldFromSupplyLine(std::int32_t item, std::int32_t line, std::int32_t kind);
std::int32_t CountReceiptsOfPurchaseLine(std::int32_t item, std::int32_t line);
bool AnyReceiptLayer(std::int32_t item);
bool CostLayer_HasLayersOfSupplyLine(std::int32_t item, std::int32_t line, std::int32_t kind);

// Whether lines of a second window kind supply cost layers as journal
// lines (adjustments and transfers), and taking such a line's movement
// out of the layers when it is unposted (deleted) or rewritten; nothing
// without the cost engine flag.
bool IsCostEngineKind(std::int32_t kind);
void ItemCost_RemoveMovement(std::int32_t line, std::int32_t item, std::int32_t deleted, bool costEngine);

// The document of a sale or purchase line; 0 when the line is missing.
std::int32_t GetLineDocument(std::int32_t line);
// Cost per item of a supplying line (a journal line for kinds 35 and 36,
// else a sale or purchase line), 0 when any divisor is 0.
double GetSupplyLineUnitCost(std::int32_t kind, std::int32_t line, bool received);
double GetJournalLineUnitCost(std::int32_t line);
double GetPurchaseLineUnitCost(std::int32_t line, bool received);
std::int32_t GetSupplyLineLocation(std::int32_t line, std::int32_t kind);
