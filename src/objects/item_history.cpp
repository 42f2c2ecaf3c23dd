// Item history records; see item_history.h.
#include "objects/item_history.h"

#include <vector>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"

namespace {

constexpr std::int32_t kFieldItemSalesHistory = 2717;
constexpr std::int32_t kFieldItemPurchaseHistory = 2718;

void CodeOwnerPrefix(std::uint8_t* prefix, std::int16_t code, std::int32_t ownerId) {
  PutField<std::int16_t>(prefix, 0, code);
  PutField<std::int32_t>(prefix, 2, ownerId);
}

// The history records of a code and owner: id and year, in key order.
struct YearRecord {
  std::int32_t id;
  std::int16_t year;
};
std::vector<YearRecord> HistoryRecords(std::int16_t code, std::int32_t ownerId) {
  std::uint8_t prefix[6];
  CodeOwnerPrefix(prefix, code, ownerId);
  std::vector<YearRecord> records;
  const std::int16_t index = item_history::kIndexCodeOwnerYear;
  for (std::uint8_t* r = FindRecord(kRecordTypeHistory, index, prefix, 6, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeHistory, index, prefix, 6, kRelationEqual)) {
    std::int32_t id = RecordImageId(r);
    records.push_back({id, GetRecordSize(r) >= item_history::kYear + 2 ? GetField<std::int16_t>(r, item_history::kYear)
                                                                       : std::int16_t{0}});
    ReleaseRecord(kRecordTypeHistory, id);
  }
  return records;
}

// The quantity and value an inventory history record closes its year with.
void ClosingBalance(std::int32_t id, double* quantity, double* value) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize);
  *quantity = GetField<double>(r, item_history::kOpeningQuantity);
  *value = GetField<double>(r, item_history::kOpeningValue);
  for (int p = 0; p < 13; ++p) {
    *quantity += GetField<double>(r, item_history::kUnits + 8 * p);
    *value += GetField<double>(r, item_history::kAmounts + 8 * p);
  }
  *quantity = RoundToDecimals(3, *quantity);
  *value = RoundToDecimals(2, *value);
  ReleaseRecord(kRecordTypeHistory, id);
}

std::int32_t NewHistoryRecord(std::int16_t code, std::int32_t ownerId, std::int16_t year, const YearRecord* earlier) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeHistory, code, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize);
  if (r == nullptr) r = UseRecordOrFail(kRecordTypeHistory, id);
  PutField<std::int32_t>(r, item_history::kOwner, ownerId);
  PutField<std::int16_t>(r, item_history::kYear, year);
  MarkRecordChanged(item_history::kFieldWhole, id);
  ReleaseRecord(kRecordTypeHistory, id);
  if (earlier != nullptr) {
    double quantity = 0;
    double value = 0;
    ClosingBalance(earlier->id, &quantity, &value);
    r = UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize);
    PutField<double>(r, item_history::kOpeningQuantity, quantity);
    PutField<double>(r, item_history::kOpeningValue, value);
    MarkRecordChanged(item_history::kFieldWhole, id);
    ReleaseRecord(kRecordTypeHistory, id);
  }
  return id;
}

// Adds to one figure of a period and marks it and the group's last field.
void AddToPeriod(std::uint8_t* r, int base, std::int32_t period, double value, int decimals, std::int32_t fieldBase,
                 std::int32_t id) {
  const int at = base + 8 * (period - 1);
  PutField<double>(r, at, RoundToDecimals(decimals, GetField<double>(r, at) + value));
  if (value == 0) return;
  MarkRecordChanged(fieldBase + period, id);
  MarkRecordChanged(fieldBase + 13, id);
}

double AddTo(std::uint8_t* record, int offset, double amount, int decimals, std::int32_t fieldId, std::int32_t id) {
  double value = RoundToDecimals(decimals, GetField<double>(record, offset) + RoundToDecimals(decimals, amount));
  PutField<double>(record, offset, value);
  MarkRecordChanged(fieldId, id);
  return value;
}

}  // namespace

std::int32_t Type6Record_FindOrCreate(std::int16_t code, std::int32_t ownerId, std::int16_t year) {
  if (ownerId == 0) return 0;
  std::vector<YearRecord> records = HistoryRecords(code, ownerId);
  for (const YearRecord& r : records) {
    if (r.year == year) return r.id;
  }
  const YearRecord* earlier = nullptr;
  if (code == kHistoryInventory) {
    for (const YearRecord& r : records) {
      if (r.year < year && (earlier == nullptr || r.year > earlier->year)) earlier = &r;
    }
  }
  std::int32_t result = NewHistoryRecord(code, ownerId, year, earlier);
  if (code == kHistorySales) NotifyFieldChanged(kFieldItemSalesHistory, ownerId);
  if (code == kHistoryPurchases) NotifyFieldChanged(kFieldItemPurchaseHistory, ownerId);
  if (earlier == nullptr) return result;
  for (std::int16_t y = static_cast<std::int16_t>(year - 1); y > earlier->year; --y) {
    NewHistoryRecord(code, ownerId, y, earlier);
  }
  return result;
}

void Item_AddHistory(std::int32_t itemId, double amount, double quantity, std::int16_t year, std::int32_t period) {
  if (period >= 1 && period <= 13) {
    std::int32_t id = Type6Record_FindOrCreate(kHistoryInventory, itemId, year);
    if (std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize) : nullptr) {
      AddTo(r, item_history::kAmounts + 8 * (period - 1), amount, 2, item_history::kFieldAmountsBase + period, id);
      AddTo(r, item_history::kUnits + 8 * (period - 1), quantity, 3, item_history::kFieldUnitsBase + period, id);
      ReleaseRecord(kRecordTypeHistory, id);
    }
  }
  for (const YearRecord& later : HistoryRecords(kHistoryInventory, itemId)) {
    if (later.year <= year) continue;
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeHistory, later.id, item_history::kSize);
    if (r == nullptr) continue;
    AddTo(r, item_history::kOpeningValue, amount, 2, item_history::kFieldOpeningValue, later.id);
    AddTo(r, item_history::kOpeningQuantity, quantity, 3, item_history::kFieldOpeningQuantity, later.id);
    ReleaseRecord(kRecordTypeHistory, later.id);
  }
}

std::int32_t ItemCost_AddAdjustment(std::int16_t kind, std::int32_t itemId, std::int32_t yearIndex,
                                    std::int32_t period, double quantity, double cost, double value,
                                    const TransactionCurrency* currency) {
  if (itemId == 0 || yearIndex < -4 || yearIndex > 2 || period < 1 || period > 13) return 0;
  TransactionCurrency local;
  double converted = TransactionCurrency_ApplyRate(currency != nullptr ? *currency : local, value, 2);
  const std::int16_t year = static_cast<std::int16_t>(GetCurrentFiscalYear() + yearIndex - 1);
  const std::int32_t id = Type6Record_FindOrCreate(kind, itemId, year);
  std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize) : nullptr;
  if (r == nullptr) return 0;
  if (kind == kHistoryPurchases) {
    quantity = -quantity;
    converted = -converted;
  }
  AddToPeriod(r, item_history::kUnits, period, quantity, 3, item_history::kFieldUnitsBase, id);
  AddToPeriod(r, item_history::kAmounts, period, converted, 2, item_history::kFieldAmountsBase, id);
  AddToPeriod(r, item_history::kCosts, period, cost, 2, item_history::kFieldCostsBase, id);
  ReleaseRecord(kRecordTypeHistory, id);
  return id;
}

std::int32_t Type6Record_Find(std::int16_t code, std::int32_t ownerId, std::int16_t year) {
  for (const YearRecord& r : HistoryRecords(code, ownerId)) {
    if (r.year == year) return r.id;
  }
  return 0;
}

bool Type6Record_AllZero(const std::uint8_t* record) {
  for (int offset = item_history::kUnits; offset < item_history::kOwner; offset += 8) {
    if (GetField<double>(record, offset) != 0) return false;
  }
  return true;
}

void Type6Records_DeleteForOwner(std::int16_t code, std::int32_t ownerId) {
  if (ownerId == 0) return;
  const std::vector<YearRecord> records = HistoryRecords(code, ownerId);
  for (const YearRecord& r : records) DeleteRecord(kRecordTypeHistory, r.id);
  if (records.empty()) return;
  if (code == kHistorySales) {
    NotifyFieldChanged(kFieldItemSalesHistory, ownerId);
    void* block = nullptr;
    const std::int32_t zero = 0;
    AppendPackedParameter(&block, 609, kRelationEqual, &zero);
    NotifyFunctionUpdate(1, block);
  }
  if (code == kHistoryPurchases) NotifyFieldChanged(kFieldItemPurchaseHistory, ownerId);
}

bool Item_HasInventoryHistory(std::int32_t itemId) {
  for (const YearRecord& year : HistoryRecords(kHistoryInventory, itemId)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeHistory, year.id, item_history::kSize);
    if (r == nullptr) continue;
    bool any = GetField<double>(r, item_history::kOpeningQuantity) != 0 ||
               GetField<double>(r, item_history::kOpeningValue) != 0;
    for (int p = 0; p < 13 && !any; ++p) {
      any = GetField<double>(r, item_history::kUnits + 8 * p) != 0 || GetField<double>(r, item_history::kAmounts + 8 * p) != 0;
    }
    ReleaseRecord(kRecordTypeHistory, year.id);
    if (any) return true;
  }
  return false;
}
