// Card and item histories and the change notices of a sale or purchase
// (sale_purchase_histories.h).
//
// Card history record (type 12, kind 19): the card at 16, the year at 20,
// thirteen period amounts from 24 (field ids 6302 to 6314). Item history
// record (type 6, kinds 9 and 58): thirteen quantities from 16 (3151 to
// 3163), thirteen amounts from 120 (3164 to 3176), thirteen costs from 224
// (3177 to 3189), the item at 328.
#include "trade/sale_purchase_histories.h"

#include <initializer_list>

#include "cards/card_services.h"
#include "cards/employee_payroll.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "objects/card_updates.h"
#include "objects/fiscal_periods.h"
#include "objects/fiscal_year_change.h"
#include "objects/item_history.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_document.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"

namespace {

constexpr int kPeriods = 13;
constexpr int kCardHistoryAmounts = 24;
constexpr int kCardHistorySize = kCardHistoryAmounts + 8 * kPeriods;
constexpr std::int32_t kFieldCardHistoryBase = 6301;  // + period
constexpr std::int32_t kFieldCardHistoryLast = 6314;
constexpr std::int32_t kFieldCardPaymentHistory = 6021;
constexpr std::int32_t kFieldItemSalesHistory = 2717;
constexpr std::int32_t kFieldItemPurchaseHistory = 2718;
constexpr std::int16_t kProcedureItemAnalysis = 1;
constexpr std::int16_t kProcedureCardAnalysis = 2;

struct Param {
  std::int16_t id;
  std::uint8_t comparison;
  std::int64_t value;
};

void* Pack(std::initializer_list<Param> params) {
  void* block = nullptr;
  for (const Param& p : params) AppendPackedParameter(&block, p.id, p.comparison, &p.value);
  return block;
}

void List(std::int16_t list, std::initializer_list<Param> params = {}) {
  NotifyListUpdate(list, params.size() == 0 ? nullptr : Pack(params), false);
}

bool IsKeptOffset(std::int32_t offset) { return offset >= -4 && offset <= 2; }
bool IsPeriod(std::int32_t period) { return period >= 1 && period <= kPeriods; }
std::int16_t YearValue(std::int32_t offset) { return static_cast<std::int16_t>(GetCurrentFiscalYear() + offset - 1); }

}  // namespace

void Card_AddPaymentCounts(std::int32_t cardId, std::int32_t a, std::int32_t b) {
  if (cardId == 0) return;
  Card_AddPaymentDays(cardId, a, b);
  NotifyFieldChanged(kFieldCardPaymentHistory, cardId);
}

void CardHistory_DeleteIfEmpty(std::int32_t historyId) { DeleteCardHistoryIfEmpty(historyId); }

void CardHistory_Add(std::int32_t cardId, std::int32_t yearOffset, std::int32_t period, double amount) {
  if (cardId == 0 || !IsKeptOffset(yearOffset) || !IsPeriod(period)) return;
  const std::int32_t id = FindOrCreateCardHistory(cardId, YearValue(yearOffset));
  std::uint8_t* r = id != 0 ? UseRecordAtLeast(card_history::kRecordType, id, kCardHistorySize) : nullptr;
  if (r == nullptr) return;
  std::int16_t cardKind = 0;
  if (const std::uint8_t* card = UseRecord(kRecordTypeCard, cardId)) {
    cardKind = GetField<std::int16_t>(card, card::kType);
    ReleaseRecord(kRecordTypeCard, cardId);
  }
  const bool vendor = cardKind == card::kVendor;
  const int at = kCardHistoryAmounts + 8 * (period - 1);
  PutField<double>(r, at, RoundToDecimals(2, GetField<double>(r, at) + (vendor ? -amount : amount)));
  MarkRecordChanged(kFieldCardHistoryBase + period, id);
  MarkRecordChanged(kFieldCardHistoryLast, id);
  ReleaseRecord(card_history::kRecordType, id);
  CardHistory_DeleteIfEmpty(id);
  if (vendor || (yearOffset != 0 && yearOffset != 1)) return;
  NotifyFunctionUpdate(kProcedureCardAnalysis, Pack({{609, kRelationEqual, cardKind == card::kCustomer ? 1 : 2},
                                                     {610, kRelationEqual, yearOffset == 0 ? 1 : 0},
                                                     {611, kRelationLessOrEqual, period},
                                                     {608, kRelationGreaterOrEqual, period}}));
}

void SalePurchase_AddCardHistories(const SalePurchaseHeader& h, const TransactionCurrency& currency,
                                   std::int32_t yearOffset, std::int32_t period, double amount) {
  CardHistory_Add(h.CardId, yearOffset, period, amount);
  const bool convert = h.SalespersonId != 0 && IsMultiCurrencyEnabled() &&
                       !IsSameCurrency(GetCardCurrency(h.SalespersonId), GetCardCurrency(h.CardId));
  CardHistory_Add(h.SalespersonId, yearOffset, period,
                  convert ? TransactionCurrency_ApplyRate(currency, amount, 2) : amount);
}

void ItemHistory_DeleteIfEmpty(std::int32_t historyId) {
  const std::uint8_t* r = historyId != 0 ? UseRecord(kRecordTypeHistory, historyId) : nullptr;
  if (r == nullptr) return;
  const std::int16_t kind = GetField<std::int16_t>(r, 12);
  bool empty = GetRecordSize(r) >= item_history::kSize;
  for (int i = 0; empty && i < 3 * kPeriods; ++i) empty = GetField<double>(r, item_history::kUnits + 8 * i) == 0;
  const std::int32_t item = empty ? GetField<std::int32_t>(r, item_history::kOwner) : 0;
  ReleaseRecord(kRecordTypeHistory, historyId);
  if (!empty || kind == kHistoryInventory) return;
  DeleteRecord(kRecordTypeHistory, historyId);
  NotifyFieldChanged(kind == kHistorySales ? kFieldItemSalesHistory : kFieldItemPurchaseHistory, item);
}

void ItemHistory_Add(std::int16_t kind, std::int32_t itemId, std::int32_t yearOffset, std::int32_t period,
                     double quantity, double cost, double amount, const TransactionCurrency* currency) {
  const std::int32_t id = ItemCost_AddAdjustment(kind, itemId, yearOffset, period, quantity, cost, amount, currency);
  if (id == 0) return;
  ItemHistory_DeleteIfEmpty(id);
  TransactionCurrency local;
  const double converted = TransactionCurrency_ApplyRate(currency != nullptr ? *currency : local, amount, 2);
  if (kind != kHistorySales || (converted == 0 && cost == 0) || (yearOffset != 0 && yearOffset != 1)) return;
  void* block = Pack({{609, kRelationEqual, 0}, {610, kRelationEqual, yearOffset == 0 ? 1 : 0}});
  const std::int64_t costOnly = 5;
  if (converted == 0) AppendPackedParameter(&block, 607, kRelationEqual, &costOnly);
  const std::int64_t p = period;
  AppendPackedParameter(&block, 611, kRelationLessOrEqual, &p);
  AppendPackedParameter(&block, 608, kRelationGreaterOrEqual, &p);
  NotifyFunctionUpdate(kProcedureItemAnalysis, block);
}

void SalePurchase_AddHistoryAtItsPeriod(std::int32_t documentId) {
  SalePurchaseDocument d;
  TransactionCurrency currency;
  if (!SalePurchase_LoadDocument(documentId, &d, &currency)) {
    ProgramFailureFlag = 1;
    return;
  }
  const SalePurchaseHeader& h = d.header;
  if (h.Uninvoiced == 0) {
    std::int32_t yearIndex = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(h.Date, h.YearEndAdjustment != 0, &yearIndex, &period);
    SalePurchase_AddCardHistories(h, currency, yearIndex, period, h.Subtotal);
    const bool itemLines = h.Layout == kLayoutItem || h.Layout == kLayoutTimeBilling;
    const std::int16_t kind = h.IsPurchase != 0 ? kHistoryPurchases : kHistorySales;
    for (const SalePurchaseLine& line : d.lines) {
      if (!itemLines || line.ItemId == 0 || (line.Quantity == 0 && line.Amount == 0)) continue;
      ItemHistory_Add(kind, line.ItemId, yearIndex, period, line.Quantity, line.CostOfGoods, line.Amount, &currency);
    }
  }
  SalePurchase_FreeDocument(&d);
}

void InstallDocumentHistoryHook() { SetDocumentHistoryHook(SalePurchase_AddHistoryAtItsPeriod); }

void SalePurchase_NotifyChanged(std::int32_t documentId) {
  const std::uint8_t* r = documentId != 0 ? UseRecord(kRecordTypeDocument, documentId) : nullptr;
  if (r == nullptr) return;
  const std::int16_t status = GetField<std::int16_t>(r, sale::kStatus);
  const std::int32_t card = GetField<std::int32_t>(r, sale::kCard);
  const std::int16_t p = GetField<std::int16_t>(r, 12) == kKindPurchase ? 1 : 0;
  ReleaseRecord(kRecordTypeDocument, documentId);
  const auto id = [p](int base) { return static_cast<std::int16_t>(base + p); };
  constexpr std::uint8_t eq = kRelationEqual;
  List(id(38), {{id(601), eq, 0}});
  List(id(38), {{id(601), eq, 1}, {id(1201), eq, card}});
  List(id(24), {{id(1346), eq, card}});
  List(id(30), {{id(1306), eq, card}});
  List(id(34), {{id(1235), eq, card}});
  if (status == kStatusCredit) {
    List(id(32));
    List(id(206), {{id(635), eq, 4}});
    List(id(107));
  } else if (status == kStatusOpen) {
    if (p == 1) {
      List(42, {{639, eq, 1}});
      List(42, {{639, eq, 5}});
    } else {
      List(42, {{639, eq, 0}});
    }
    List(id(206), {{id(635), eq, 3}});
    List(id(107));
  } else if (status >= kStatusClosed) {
    List(id(107));
  } else {
    List(id(36));
    if (status == kStatusOrder) List(42, {{639, eq, 6}});
    List(id(206), {{id(635), eq, status == kStatusOrder ? 2 : 1}});
  }
  if (status == kStatusClosed) List(id(206), {{id(635), eq, 5}});
  List(44, {{624, eq, p + 1}});
}
