// Billing activity slips through time-billing sales (see slip_billing.h).
#include "timebilling/slip_billing.h"

#include <cstring>
#include <vector>

#include "core/rounding.h"
#include "data/company_file_state.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "timebilling/record_list_slips.h"

namespace {

constexpr std::int32_t kFieldSlipCard = 5924;
constexpr std::int32_t kFieldAdjustments = 16804;
constexpr std::int32_t kFieldUnitsBilled = 16805;
constexpr std::int32_t kFieldAmountBilled = 16808;
constexpr std::int32_t kFieldBillingWhole = 17325;
constexpr std::int16_t kSlipsToBillList = 135;
constexpr std::int16_t kCardParameter = 1320;
constexpr int kRowUnitsNow = 0;
constexpr int kRowAdjustmentUnits = 8;
constexpr int kRowAmountNow = 16;
constexpr int kRowAdjustmentAmount = 24;
constexpr int kSlipUsedSize = activity_slip::kSize;

double R2(double x) { return RoundToDecimals(2, x); }
double D(const std::uint8_t* r, int offset) { return GetField<double>(r, offset); }

void SlipNotices(std::int32_t card, std::int16_t oldStatus, std::int16_t newStatus) {
  if (card == 0) return;
  NotifyFieldChanged(kFieldSlipCard, card);
  if (newStatus == 0 || oldStatus == 0) NotifyListUpdate(kSlipsToBillList, nullptr, false);
  if (newStatus != oldStatus) {
    void* block = nullptr;
    const std::int64_t value = card;
    AppendPackedParameter(&block, kCardParameter, kCompareEqual, &value);
    NotifyListUpdate(kBillableSlipsList, block, false);
  }
}

// Adds to a running total, writing and marking it only when it changes.
void AddTo(std::uint8_t* s, std::int32_t slip, int offset, double amount, std::int32_t field) {
  const double value = R2(D(s, offset) + amount);
  if (value == D(s, offset)) return;
  PutField<double>(s, offset, value);
  MarkRecordChanged(field, slip);
}

std::uint8_t* FindRow(SlipBillingTable* table, std::int32_t slip) {
  if (table == nullptr || table->rows == nullptr) return nullptr;
  for (std::int32_t i = 0; i < table->count; ++i) {
    std::uint8_t* row = table->rows + static_cast<std::ptrdiff_t>(i) * kBillingRowSize;
    if (GetField<std::int32_t>(row, kBillingRowSlip) == slip) return row;
  }
  return nullptr;
}

std::vector<std::int32_t> BillingsOf(std::int32_t saleOrMark) {
  std::uint8_t key[6];
  std::memcpy(key, &saleOrMark, 4);
  std::memcpy(key + 4, &slip_billing::kSaleKindSale, 2);
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FindRecordId(kRecordTypeSlipBilling, slip_billing::kIndexSale, key, 6, kRelationEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypeSlipBilling, slip_billing::kIndexSale, key, 6, kRelationEqual)) {
    ids.push_back(id);
  }
  return ids;
}

}  // namespace

std::int32_t SlipBillings_PendingMark() { return -CompanyFile.userId; }

void ActivitySlip_Bill(std::int32_t slip, SlipBillingTable* table) {
  if (BeginUpdate() == 0) return;
  std::uint8_t* row = FindRow(table, slip);
  const bool withTable = table != nullptr;
  const bool billing = row != nullptr && (D(row, kRowUnitsNow) != 0 || D(row, kRowAmountNow) != 0);
  std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, kSlipUsedSize);
  if (s == nullptr) {
    EndUpdate();
    return;
  }
  const std::int16_t oldStatus = GetField<std::int16_t>(s, activity_slip::kStatus);
  const std::int32_t card = GetField<std::int32_t>(s, activity_slip::kCard);
  std::int32_t record = 0;
  if (billing) {
    NewRecord(kRecordTypeSlipBilling, kSlipBillingKind, &record);
    std::uint8_t* b = UseRecordAtLeast(kRecordTypeSlipBilling, record, slip_billing::kSize);
    if (b == nullptr) {
      UseRecordOrFail(kRecordTypeSlipBilling, record);
      record = 0;
    } else {
      PutField<std::int16_t>(b, slip_billing::kSaleKind, slip_billing::kSaleKindSale);
      PutField<std::int32_t>(b, slip_billing::kSlip, slip);
      PutField<std::int32_t>(b, slip_billing::kSale, SlipBillings_PendingMark());
      PutField<double>(b, slip_billing::kUnits, R2(D(row, kRowUnitsNow)));
      PutField<double>(b, slip_billing::kAmount, R2(D(row, kRowAmountNow)));
    }
  }
  if (row != nullptr) {
    AddTo(s, slip, activity_slip::kUnitsBilled, D(row, kRowUnitsNow), kFieldUnitsBilled);
    AddTo(s, slip, activity_slip::kAmountBilled, D(row, kRowAmountNow), kFieldAmountBilled);
    AddTo(s, slip, activity_slip::kAdjustmentUnits, D(row, kRowAdjustmentUnits), kFieldAdjustments);
    AddTo(s, slip, activity_slip::kAdjustmentAmount, D(row, kRowAdjustmentAmount), kFieldAdjustments);
    SlipNotices(card, oldStatus, ActivitySlip_StoreStatus(s, slip));
    for (const int offset : {kRowUnitsNow, kRowAdjustmentUnits, kRowAmountNow, kRowAdjustmentAmount}) {
      PutField<double>(row, offset, 0);
    }
  } else if (!withTable) {
    const SlipLeftToBill left = ActivitySlip_LeftToBill(s);
    PutField<double>(s, activity_slip::kUnitsBilled, R2(left.units + D(s, activity_slip::kUnitsBilled)));
    MarkRecordChanged(kFieldUnitsBilled, slip);
    PutField<double>(s, activity_slip::kAmountBilled, R2(left.amount + D(s, activity_slip::kAmountBilled)));
    MarkRecordChanged(kFieldAmountBilled, slip);
    SlipNotices(card, oldStatus, ActivitySlip_StoreStatus(s, slip));
  }
  if (record != 0) {
    MarkRecordChanged(kFieldBillingWhole, record);
    ReleaseRecord(kRecordTypeSlipBilling, record);
  }
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  EndUpdate();
}

void SlipBillings_AssignToSale(std::int32_t sale) {
  if (BeginUpdate() == 0) return;
  for (const std::int32_t id : BillingsOf(SlipBillings_PendingMark())) {
    std::uint8_t* b = UseRecordAtLeast(kRecordTypeSlipBilling, id, slip_billing::kSize);
    if (b == nullptr) continue;
    PutField<std::int32_t>(b, slip_billing::kSale, sale);
    MarkRecordChanged(kFieldBillingWhole, id);
    ReleaseRecord(kRecordTypeSlipBilling, id);
  }
  EndUpdate();
}

void SlipBillings_Reverse(std::int32_t sale) {
  const std::vector<std::int32_t> billings = BillingsOf(sale);
  if (billings.empty() || BeginUpdate() == 0) return;
  for (const std::int32_t id : billings) {
    const std::uint8_t* b = UseRecordAtLeast(kRecordTypeSlipBilling, id, slip_billing::kSize);
    if (b == nullptr) continue;
    const std::int32_t slip = GetField<std::int32_t>(b, slip_billing::kSlip);
    const double units = R2(D(b, slip_billing::kUnits));
    const double amount = R2(D(b, slip_billing::kAmount));
    ReleaseRecord(kRecordTypeSlipBilling, id);
    std::int32_t reversing = 0;
    NewRecord(kRecordTypeSlipBilling, kSlipBillingKind, &reversing);
    std::uint8_t* n = UseRecordAtLeast(kRecordTypeSlipBilling, reversing, slip_billing::kSize);
    if (n == nullptr) {
      UseRecordOrFail(kRecordTypeSlipBilling, reversing);
      continue;
    }
    PutField<double>(n, slip_billing::kUnits, R2(-units));
    PutField<double>(n, slip_billing::kAmount, R2(-amount));
    PutField<std::int32_t>(n, slip_billing::kSlip, slip);
    PutField<std::int32_t>(n, slip_billing::kSale, SlipBillings_PendingMark());
    PutField<std::int16_t>(n, slip_billing::kSaleKind, slip_billing::kSaleKindSale);
    MarkRecordChanged(kFieldBillingWhole, reversing);
    ReleaseRecord(kRecordTypeSlipBilling, reversing);
    std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, kSlipUsedSize);
    if (s == nullptr) continue;
    const std::int16_t oldStatus = GetField<std::int16_t>(s, activity_slip::kStatus);
    const std::int32_t card = GetField<std::int32_t>(s, activity_slip::kCard);
    AddTo(s, slip, activity_slip::kUnitsBilled, -units, kFieldUnitsBilled);
    AddTo(s, slip, activity_slip::kAmountBilled, -amount, kFieldAmountBilled);
    SlipNotices(card, oldStatus, ActivitySlip_StoreStatus(s, slip));
    ReleaseRecord(kRecordTypeActivitySlip, slip);
  }
  EndUpdate();
}

void SlipBillings_Remove(std::int32_t saleOrMark, bool keepSlips) {
  const std::vector<std::int32_t> billings = BillingsOf(saleOrMark);
  if (billings.empty() || BeginUpdate() == 0) return;
  for (const std::int32_t id : billings) {
    const std::uint8_t* b = keepSlips ? nullptr : UseRecordAtLeast(kRecordTypeSlipBilling, id, slip_billing::kSize);
    if (b != nullptr) {
      const std::int32_t slip = GetField<std::int32_t>(b, slip_billing::kSlip);
      const double units = D(b, slip_billing::kUnits);
      const double amount = D(b, slip_billing::kAmount);
      std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, kSlipUsedSize);
      if (s != nullptr) {
        const std::int16_t oldStatus = GetField<std::int16_t>(s, activity_slip::kStatus);
        const std::int32_t card = GetField<std::int32_t>(s, activity_slip::kCard);
        AddTo(s, slip, activity_slip::kUnitsBilled, -units, kFieldUnitsBilled);
        AddTo(s, slip, activity_slip::kAmountBilled, -amount, kFieldAmountBilled);
        SlipNotices(card, oldStatus, ActivitySlip_StoreStatus(s, slip));
        ReleaseRecord(kRecordTypeActivitySlip, slip);
      }
      ReleaseRecord(kRecordTypeSlipBilling, id);
    }
    DeleteRecord(kRecordTypeSlipBilling, id);
  }
  NotifyListUpdate(kBillableSlipsList, nullptr, false);
  NotifyListUpdate(kSlipsToBillList, nullptr, false);
  EndUpdate();
}
