// The verification checks of the inventory record files: locations
// (record type 41), item quantities per location (42), cost layers (43)
// and the yearly item history (6). Each reports the problem code of the
// first link or value that is out of place.
#include "setup/record_file_checks.h"

#include "data/company_record.h"
#include "data/record_navigation.h"
#include "objects/cost_layer_record.h"
#include "objects/item_history.h"
#include "objects/item_locations.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "setup/verification_pass.h"

namespace {

constexpr std::int16_t kRecordTypeLocation = 41;
constexpr std::int16_t kRecordTypeSaleLine = 16;
constexpr int kLocationTextA = 58;
constexpr int kLocationTextB = 66;
constexpr std::int32_t kProblemMissingItem = 73;
constexpr std::int32_t kProblemLocation = 165;
constexpr std::int32_t kProblemOutgoingLine = 169;
constexpr std::int32_t kProblemSupplyingLine = 171;
constexpr std::int32_t kProblemNoOwner = 22;
constexpr std::int32_t kProblemMissingOwner = 21;
constexpr std::int32_t kProblemFlagOff = 51;
constexpr std::int32_t kProblemYear = 108;
constexpr std::int32_t kProblemDuplicateYear = 109;
constexpr int kRepairDuplicateHistory = 2;
constexpr int kYearsKept = 5;

// An id that must be set and name a record of the type.
void CheckRequired(std::int16_t type, std::int32_t id, std::int32_t code) {
  if (id <= 0 || !RecordExists(type, id)) ReportVerifyProblem(code);
}

// The item's flag that a kind of history needs: sales, purchases or stock.
int HistoryFlagOffset(std::int16_t kind) {
  if (kind == kHistorySales) return item::kSold;
  return kind == kHistoryPurchases ? item::kBought : item::kInventoried;
}

std::int32_t SameYearRecords(std::int16_t kind, std::int32_t owner, std::int16_t year) {
  std::uint8_t prefix[8];
  PutField<std::int16_t>(prefix, 0, kind);
  PutField<std::int32_t>(prefix, 2, owner);
  PutField<std::int16_t>(prefix, 6, year);
  std::int32_t same = 0;
  const std::int16_t index = item_history::kIndexCodeOwnerYear;
  for (std::int32_t id = FindRecordId(kRecordTypeHistory, index, prefix, 8, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeHistory, index, prefix, 8, kRelationEqual)) {
    ++same;
  }
  return same;
}

}  // namespace

void CheckLocationRecord(const std::uint8_t* r) {
  CheckLink(kRecordTypeText2, FieldAt<std::int32_t>(r, kLocationTextA), kProblemLocation);
  CheckLink(kRecordTypeText2, FieldAt<std::int32_t>(r, kLocationTextB), kProblemLocation);
}

void CheckItemLocationRecord(const std::uint8_t* r) {
  CheckRequired(kRecordTypeItem, FieldAt<std::int32_t>(r, item_location::kItem), kProblemMissingItem);
  CheckRequired(kRecordTypeLocation, FieldAt<std::int32_t>(r, item_location::kLocation), kProblemLocation);
}

void CheckCostLayerRecord(const std::uint8_t* r) {
  CheckRequired(kRecordTypeItem, FieldAt<std::int32_t>(r, cost_layer::kItem), kProblemMissingItem);
  CheckLink(kRecordTypeLocation, FieldAt<std::int32_t>(r, cost_layer::kLocation), kProblemLocation);
  const auto outgoing = FieldAt<std::int32_t>(r, cost_layer::kOutgoingLine);
  if (outgoing > 0) {
    CheckLink(kRecordTypeSaleLine, outgoing, kProblemOutgoingLine);
  } else if ((FieldAt<std::uint32_t>(r, cost_layer::kFlags) & cost_layer::kReceipt) == 0) {
    ReportVerifyProblem(kProblemOutgoingLine);
  }
  const auto supplying = FieldAt<std::int32_t>(r, cost_layer::kSupplyingLine);
  const auto kind = FieldAt<std::int16_t>(r, cost_layer::kSupplyingKind);
  if (supplying < 0) {
    ReportVerifyProblem(kProblemSupplyingLine);
  } else if (supplying > 0 && kind == 27) {
    CheckLink(kRecordTypeSaleLine, supplying, kProblemSupplyingLine);
  } else if (supplying > 0 && IsQuantityInItemsKind(kind)) {
    CheckLink(kRecordTypeJournal, supplying, kProblemSupplyingLine);
  }
}

void CheckItemHistoryRecord(const std::uint8_t* r) {
  const std::int16_t kind = KindOf(r);
  const auto owner = FieldAt<std::int32_t>(r, item_history::kOwner);
  if (owner == 0) {
    ReportVerifyProblem(kProblemNoOwner);
  } else {
    bool found = false;
    const auto flag = FieldOfRecord<std::int16_t>(kRecordTypeItem, owner, HistoryFlagOffset(kind), &found);
    if (!found) ReportVerifyProblem(kProblemMissingOwner);
    if (found && flag == 0) ReportVerifyProblem(kProblemFlagOff);
  }
  const auto year = FieldAt<std::int16_t>(r, item_history::kYear);
  const std::int16_t current = GetCurrentFiscalYear();
  const bool yearly = kind == kHistorySales || kind == kHistoryPurchases;
  if (year < current - kYearsKept || (yearly && year > current + 1)) ReportVerifyProblem(kProblemYear);
  if (SameYearRecords(kind, owner, year) > 1) {
    if (kind == kHistoryInventory) {
      ReportVerifyProblem(kProblemDuplicateYear);
    } else {
      RequestRepair(kRepairDuplicateHistory);
    }
  }
}
