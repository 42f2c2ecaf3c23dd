// Typed W-2 and W-3 amounts; see w2_typed_amounts.h.
#include "payroll/w2_typed_amounts.h"

#include <cstring>
#include <vector>

#include "core/rounding.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "payroll/w2_box_amounts.h"
#include "payroll/w2_setup.h"

namespace {

constexpr std::int16_t kRecordTypeCardRecords = 12;
constexpr std::int16_t kW2Kind = 44;
constexpr std::int16_t kIndexByOwner = 2;  // kind, owner, 0
constexpr int kOwner = 16;
constexpr int kSlots = 24;
constexpr int kRecordSize = 224;  // the W-3 record reaches its text record id at 220
constexpr std::int32_t kFieldWhole = 6300;
constexpr std::int32_t kFieldFirstSlot = 6316;
constexpr std::int32_t kLastBox = 18;
constexpr std::int32_t kDeferredRow = 12;
constexpr std::int32_t kSlotOnlyRow = 13;
constexpr std::int32_t kFirstStateRow = 16;
constexpr std::int32_t kLastRow = 19;
constexpr std::int32_t kFirstCodeBox = 12;
constexpr std::int32_t kLastCodeBox = 15;
constexpr std::int32_t kFieldHistoryAdjustment = 13666;
constexpr std::int32_t kFieldHistoryText = 13669;
constexpr int kHistoryText = 40;  // the history record's own text record
constexpr std::int16_t kLocalityItem = 1;
constexpr std::int16_t kIndexHistoryByEmployee = 3;
constexpr std::int32_t kW3StateCodeText = 9;
constexpr std::int32_t kW3StateIdText = 10;

double Cents(double x) { return RoundToDecimals(2, x); }

double Slot(std::int32_t record, std::int32_t slot) {
  const std::uint8_t* r = record != 0 ? UseRecordAtLeast(kRecordTypeCardRecords, record, kRecordSize) : nullptr;
  if (r == nullptr) return 0.0;
  const double value = GetField<double>(r, kSlots + 8 * slot);
  ReleaseRecord(kRecordTypeCardRecords, record);
  return value;
}

// Moves the slot by the difference between the typed and the shown amount.
bool StoreDifference(std::int32_t record, std::int32_t slot, double shown, double typed) {
  if (record == 0 || Cents(typed) == Cents(shown) || !BeginUpdate()) return false;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCardRecords, record, kRecordSize);
  if (r != nullptr) {
    const double old = GetField<double>(r, kSlots + 8 * slot);
    PutField<double>(r, kSlots + 8 * slot, Cents(Cents(typed - shown) + old));
    ReleaseRecord(kRecordTypeCardRecords, record);
    MarkRecordChanged(kFieldFirstSlot + slot, record);
  }
  EndUpdate();
  return r != nullptr;
}

// The W-3 slot of an amount row; -1 for rows without one.
std::int32_t W3Slot(std::int32_t row) {
  if (row >= 1 && row <= kSlotOnlyRow) return row - 1;
  if (row >= kFirstStateRow && row <= kLastRow) return row - 3;
  return -1;
}

// The employees' records are read from one snapshot of the file, without
// a look for other users' changes at each of them.
double EmployeesSum(std::int32_t row, const std::vector<std::int32_t>& employees) {
  double sum = 0.0;
  W2_BeginBoxRun();
  for (const std::int32_t e : employees) {
    if (row < kDeferredRow) sum += W2_BoxAmount(e, row);
    if (row == kDeferredRow) sum += Employee_DeferredCompTotal(e);
    if (row >= kFirstStateRow) sum += Employee_StateLocalAmount(row, e);
  }
  W2_EndBoxRun();
  return sum;
}

}  // namespace

bool W2_StoreTypedAmount(std::int32_t employee, std::int32_t box, double typed) {
  if (box < 1 || box > kLastBox) return false;
  return StoreDifference(Employee_W2RecordId(employee), box - 1, W2_BoxAmount(employee, box), typed);
}

bool PayrollHistory_StoreTypedAmount(std::int32_t history, double typed) {
  const double shown = PayrollHistory_AdjustedYear(history);
  if (history == 0 || Cents(typed) == Cents(shown) || !BeginUpdate()) return false;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, history, payroll_history::kSize);
  if (r != nullptr) {
    const double old = GetField<double>(r, payroll_history::kAmount);
    PutField<double>(r, payroll_history::kAmount, Cents(Cents(typed - shown) + old));
    ReleaseRecord(kRecordTypePayrollHistory, history);
    MarkRecordChanged(kFieldHistoryAdjustment, history);
  }
  EndUpdate();
  return r != nullptr;
}

bool PayrollHistory_StoreLocalityName(std::int32_t history, std::int32_t category, const std::string& typed) {
  if (history == 0 || typed == PayrollHistory_LocalityName(history, category) || !BeginUpdate()) return false;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, history, payroll_history::kSize);
  if (r != nullptr) {
    const std::int32_t old = GetField<std::int32_t>(r, kHistoryText);
    ReleaseRecord(kRecordTypePayrollHistory, history);
    const std::int32_t texts = SetType2Text(kLocalityItem, kRecordTypePayrollHistory, history, old, typed.c_str());
    if (texts != old && (r = UseRecordAtLeast(kRecordTypePayrollHistory, history, payroll_history::kSize)) != nullptr) {
      PutField<std::int32_t>(r, kHistoryText, texts);
      ReleaseRecord(kRecordTypePayrollHistory, history);
    }
    MarkRecordChanged(kFieldHistoryText, history);
  }
  EndUpdate();
  return r != nullptr;
}

void W2_RemoveAdjustments(std::int32_t employee) {
  if (employee <= 0 || !BeginUpdate()) return;
  const std::int32_t w2 = Employee_W2RecordId(employee);
  if (std::uint8_t* r = w2 != 0 ? UseRecordAtLeast(kRecordTypeCardRecords, w2, kRecordSize) : nullptr) {
    for (int slot = 0; slot < kLastBox; ++slot) PutField<double>(r, kSlots + 8 * slot, 0.0);
    ReleaseRecord(kRecordTypeCardRecords, w2);
    MarkRecordChanged(kFieldWhole, w2);
  }
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, employee);
  std::vector<std::int32_t> adjusted;
  for (std::int32_t id = FindRecordId(kRecordTypePayrollHistory, kIndexHistoryByEmployee, prefix, 4, kRelationEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypePayrollHistory, kIndexHistoryByEmployee, prefix, 4, kRelationEqual)) {
    adjusted.push_back(id);
  }
  for (std::int32_t id : adjusted) {
    std::uint8_t* h = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
    if (h == nullptr) continue;
    const bool clear = GetField<double>(h, payroll_history::kAmount) != 0.0;
    if (clear) PutField<double>(h, payroll_history::kAmount, 0.0);
    ReleaseRecord(kRecordTypePayrollHistory, id);
    if (clear) MarkRecordChanged(kFieldHistoryAdjustment, id);
  }
  EndUpdate();
}

double Employee_DeferredCompTotal(std::int32_t employee) {
  double sum = 0.0;
  for (std::int32_t box = kFirstCodeBox; box <= kLastCodeBox; ++box) {
    if (IsDeferredCompCode(EmployeeW2_Text(employee, box))) sum += W2_BoxAmount(employee, box);
  }
  return Cents(sum);
}

std::int32_t W3_ExistingRecordId() {
  std::uint8_t key[8] = {};
  std::memcpy(key, &kW2Kind, 2);
  return FindRecordId(kRecordTypeCardRecords, kIndexByOwner, key, 8, kRelationEqual);
}

std::int32_t W3_RecordId() {
  const std::int32_t found = W3_ExistingRecordId();
  if (found != 0 || !BeginUpdate()) return found;
  std::int32_t id = 0;
  NewRecord(kRecordTypeCardRecords, kW2Kind, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCardRecords, id, kRecordSize);
  if (r != nullptr) {
    PutField<std::int32_t>(r, kOwner, 0);
    ReleaseRecord(kRecordTypeCardRecords, id);
    MarkRecordChanged(kFieldWhole, id);
  }
  EndUpdate();
  return r != nullptr ? id : 0;
}

double W3_RowAmount(std::int32_t row, const std::vector<std::int32_t>& employees) {
  const std::int32_t slot = W3Slot(row);
  if (slot < 0) return 0.0;
  return Cents(EmployeesSum(row, employees) + Slot(W3_ExistingRecordId(), slot));
}

double W3_RowCorrection(std::int32_t row) {
  const std::int32_t slot = W3Slot(row);
  return slot >= 0 ? Slot(W3_ExistingRecordId(), slot) : 0.0;
}

void W3_RemoveCorrections() {
  const std::int32_t w3 = W3_ExistingRecordId();
  if (w3 == 0 || !BeginUpdate()) return;
  if (std::uint8_t* r = UseRecordAtLeast(kRecordTypeCardRecords, w3, kRecordSize)) {
    for (int slot = 0; slot < kLastBox; ++slot) PutField<double>(r, kSlots + 8 * slot, 0.0);
    ReleaseRecord(kRecordTypeCardRecords, w3);
    MarkRecordChanged(kFieldWhole, w3);
  }
  EndUpdate();
  W3_StoreText(kW3StateCodeText, "");
  W3_StoreText(kW3StateIdText, "");
}

bool W3_StoreTypedTotal(std::int32_t row, const std::vector<std::int32_t>& employees, double typed) {
  const std::int32_t slot = W3Slot(row);
  if (slot < 0) return false;
  const std::int32_t w3 = W3_RecordId();
  if (row == kSlotOnlyRow) return StoreDifference(w3, slot, Slot(w3, slot), typed);
  return StoreDifference(w3, slot, W3_RowAmount(row, employees), typed);
}
