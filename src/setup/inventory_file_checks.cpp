// The verification checks of the inventory record files: items (record
// type 5), locations (41), item quantities per location (42), cost layers
// (43) and the yearly item history (6). Each reports the problem code of
// the first link or value that is out of place.
#include "setup/record_file_checks.h"

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/record_navigation.h"
#include "inventory/cost_layer_record.h"
#include "inventory/item_locations.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "setup/verification_pass.h"

namespace {

// Checks one raw record at a time, with an entry point for each inventory record type. A finding
// goes one of two ways: a problem code is reported, or a numbered repair is requested. A finding
// does not end the check, so one record can raise several. Checks that need other records look
// them up by id or walk an index with a key prefix packed byte by byte. Item records get the
// widest check, covering their accounts, links, current history and location quantities.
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
constexpr int kRepairItemSides = 6;
constexpr int kRepairItemSettings = 8;
constexpr int kRepairLocationQuantities = 23;
constexpr std::int32_t kProblemItemNumber = 63;
constexpr std::int32_t kProblemTextRecord = 49;
constexpr std::int32_t kProblemSideAccount = 53;
constexpr std::int32_t kProblemAccount = 4;
constexpr std::int32_t kProblemHeaderAccount = 14;
constexpr std::int32_t kProblemCard = 6;
constexpr std::int32_t kProblemCardKind = 52;
constexpr std::int32_t kProblemNoHistory = 146;
constexpr std::int32_t kProblemActivitySetting = 127;
constexpr std::int32_t kProblemDefaultLocation = 163;
constexpr int kActivitySetting = 202;
constexpr std::int16_t kVendorCard = 16;
constexpr std::int16_t kCustomListKinds[3] = {110, 111, 112};
constexpr int kYearsKept = 5;

// An id that must be set and name a record of the type.
void CheckRequired(std::int16_t type, std::int32_t id, std::int32_t code) {
  // Unlike an optional link, an id of 0 is a problem here; zero and negative ids are reported
  // without a lookup.
  if (id <= 0 || !RecordExists(type, id)) ReportVerifyProblem(code);
}

// The item's flag that a kind of history needs: sales, purchases or stock.
int HistoryFlagOffset(std::int16_t kind) {
  // Any kind other than sales and purchases is treated as stock history.
  if (kind == kHistorySales) return item::kSold;
  return kind == kHistoryPurchases ? item::kBought : item::kInventoried;
}

// Counts the history records with this kind, owner and year. A stored record being checked is
// found as well, so 1 is the normal answer and 2 or more means a duplicate.
std::int32_t SameYearRecords(std::int16_t kind, std::int32_t owner, std::int16_t year) {
  // The key is packed without gaps: kind at 0, owner at 2, year at 6. A plain struct would
  // normally align the owner to offset 4 and no longer match these eight bytes.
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

// An account an item names: it must exist and take postings.
void CheckItemAccount(std::int32_t account) {
  if (account == 0) return;
  bool found = false;
  const auto header = FieldOfRecord<std::int16_t>(kRecordTypeAccount, account, account::kHeader, &found);
  // A missing account raises its own code only; the header value means nothing unless the account
  // was found.
  if (!found) ReportVerifyProblem(kProblemAccount);
  if (found && header != 0) ReportVerifyProblem(kProblemHeaderAccount);
}

// Each side of an item (sold, bought, inventoried) needs its accounts, and
// holds no figures while it is off.
void CheckItemSides(const std::uint8_t* r) {
  const bool sold = FieldAt<std::int16_t>(r, item::kSold) != 0;
  const bool bought = FieldAt<std::int16_t>(r, item::kBought) != 0;
  const bool inventoried = FieldAt<std::int16_t>(r, item::kInventoried) != 0;
  const bool income = FieldAt<std::int32_t>(r, item::kIncomeAccount) != 0;
  const bool cost = FieldAt<std::int32_t>(r, item::kCostAccount) != 0;
  const bool asset = FieldAt<std::int32_t>(r, item::kAssetAccount) != 0;
  // The income account must be set exactly when the item is sold, and the asset account exactly
  // when it is inventoried; too many is as wrong as too few.
  if (income != sold) ReportVerifyProblem(kProblemSideAccount);
  if (asset != inventoried) ReportVerifyProblem(kProblemSideAccount);
  // The cost account follows a different side depending on stock. Without stock it goes with
  // bought: a surplus one is left to a repair, a missing one is reported. With stock it goes with
  // sold, so an item bought and inventoried but not sold must have none.
  if (!inventoried && cost && !bought) RequestRepair(kRepairItemSides);
  if (!inventoried && bought && !cost) ReportVerifyProblem(kProblemSideAccount);
  if (inventoried && cost != sold) ReportVerifyProblem(kProblemSideAccount);
  if (!sold && FieldAt<double>(r, item::kCommittedQuantity) != 0) ReportVerifyProblem(kProblemFlagOff);
  if (!bought && FieldAt<std::int32_t>(r, item::kPrimarySupplier) != 0) ReportVerifyProblem(kProblemFlagOff);
  if (!bought && FieldAt<double>(r, item::kOnOrderQuantity) != 0) ReportVerifyProblem(kProblemFlagOff);
  // Either figure alone is enough: a value left over with no quantity on hand is still a problem.
  if (!inventoried && (FieldAt<double>(r, item::kOnHand) != 0 || FieldAt<double>(r, item::kValue) != 0)) {
    ReportVerifyProblem(kProblemFlagOff);
  }
}

void CheckItemLinks(const std::uint8_t* r) {
  CheckLink(kRecordTypeText2, FieldAt<std::int32_t>(r, item::kTextRecord), kProblemTextRecord);
  for (int offset : {item::kIncomeAccount, item::kCostAccount, item::kAssetAccount}) {
    CheckItemAccount(FieldAt<std::int32_t>(r, offset));
  }
  const auto supplier = FieldAt<std::int32_t>(r, item::kPrimarySupplier);
  if (supplier != 0) {
    bool found = false;
    const std::int16_t kind = FieldOfRecord<std::int16_t>(kRecordTypeCard, supplier, 12, &found);
    if (!found) ReportVerifyProblem(kProblemCard);
    // The card's kind is judged only when the card was found, so a missing supplier is not also
    // reported as the wrong kind.
    if (found && kind != kVendorCard) ReportVerifyProblem(kProblemCardKind);
  }
  for (int offset : {item::kSellLocation, item::kReceiveLocation}) {
    const auto location = FieldAt<std::int32_t>(r, offset);
    // Ids of 0 or below pass as no default location.
    if (location > 0 && !RecordExists(kRecordTypeLocation, location)) ReportVerifyProblem(kProblemDefaultLocation);
  }
  for (int n = 0; n < 3; ++n) {
    // The three entries lie four bytes apart, and each slot accepts its own list kind: the entry
    // in slot 1 must be of kind 111.
    const auto entry = FieldAt<std::int32_t>(r, item::kCustomListEntries + 4 * n);
    if (entry == 0) continue;
    bool found = false;
    // A negative entry is not looked up; found stays false, so it leads to the repair just as a
    // missing record does.
    const std::int16_t kind = entry > 0 ? FieldOfRecord<std::int16_t>(20, entry, 12, &found) : 0;
    if (!found || kind != kCustomListKinds[n]) RequestRepair(kRepairItemSettings);
  }
}

// The item's quantities at its locations add up to its quantity on hand,
// and none of them is an empty record.
void CheckItemLocations(const std::uint8_t* r) {
  // The walk below can only request this same repair, so once it has been requested there is
  // nothing more to learn.
  if (IsRepairRequested(kRepairLocationQuantities)) return;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, IdOf(r));
  double total = 0;
  bool empty = false;
  std::int32_t position = 0;
  const std::int16_t index = item_location::kIndexItemLocation;
  // The walk moves the current position of this index, so the position is saved here and put back
  // afterwards for whoever else is stepping through it.
  GetCurrentPosition(kRecordTypeItemLocation, index, &position);
  for (std::uint8_t* l = FindRecord(kRecordTypeItemLocation, index, prefix, 4, kRelationEqual); l != nullptr;
       l = NextMatchingRecord(kRecordTypeItemLocation, index, prefix, 4, kRelationEqual)) {
    const double onHand = FieldAt<double>(l, item_location::kOnHand);
    // A record counts as empty when all three quantities round to 0 at three decimals, so a
    // remainder of 0.0004 does not keep it alive. One such record is enough for the repair, even
    // when the total agrees.
    empty = empty || (RoundToDecimals(3, onHand) == 0 && RoundToDecimals(3, FieldAt<double>(l, item_location::kOnOrder)) == 0 &&
                      RoundToDecimals(3, FieldAt<double>(l, item_location::kCommitted)) == 0);
    total += onHand;
    ReleaseRecord(kRecordTypeItemLocation, IdOf(l));
  }
  SetCurrentPosition(kRecordTypeItemLocation, index, position);
  // Both sides are rounded because sums of doubles drift: 0.1 + 0.2 is not exactly 0.3. An item
  // with no location records totals 0 and passes only if its quantity on hand also rounds to 0.
  if (empty || RoundToDecimals(3, total) != RoundToDecimals(3, FieldAt<double>(r, item::kOnHand))) {
    RequestRepair(kRepairLocationQuantities);
  }
}

}  // namespace

// Activities (kind 57) share the file; the item rules of the sides, links
// and stock apply to items (kind 8) only.
void CheckItemRecord(const std::uint8_t* r) {
  const std::int16_t kind = KindOf(r);
  // A first byte of 0 means an empty number; this holds for items and activities alike.
  if (FieldAt<char>(r, item::kNumber) == 0) ReportVerifyProblem(kProblemItemNumber);
  const auto setting = FieldAt<std::int16_t>(r, kActivitySetting);
  if (kind == kKindActivityRecord && (setting < 0 || setting > 2)) ReportVerifyProblem(kProblemActivitySetting);
  if (kind != kKindItemRecord) return;
  // The setting belongs to activities, where 0 to 2 are valid; on an item any other value than 0
  // is left to a repair.
  if (setting != 0) RequestRepair(kRepairItemSettings);
  CheckItemSides(r);
  CheckItemLinks(r);
  // The history and location rules below apply to inventoried items only.
  if (FieldAt<std::int16_t>(r, item::kInventoried) == 0) return;
  // The layout must match the key in SameYearRecords, as both search the same index. One stock
  // history record for the current fiscal year is enough.
  std::uint8_t key[8];
  PutField<std::int16_t>(key, 0, kHistoryInventory);
  PutField<std::int32_t>(key, 2, IdOf(r));
  PutField<std::int16_t>(key, 6, GetCurrentFiscalYear());
  if (!AnyRecordWithPrefix(kRecordTypeHistory, item_history::kIndexCodeOwnerYear, key, 8)) {
    ReportVerifyProblem(kProblemNoHistory);
  }
  CheckItemLocations(r);
}

void CheckLocationRecord(const std::uint8_t* r) {
  CheckLink(kRecordTypeText2, FieldAt<std::int32_t>(r, kLocationTextA), kProblemLocation);
  CheckLink(kRecordTypeText2, FieldAt<std::int32_t>(r, kLocationTextB), kProblemLocation);
}

// The record ties an item to a location, so both ids must be set and must exist.
void CheckItemLocationRecord(const std::uint8_t* r) {
  CheckRequired(kRecordTypeItem, FieldAt<std::int32_t>(r, item_location::kItem), kProblemMissingItem);
  CheckRequired(kRecordTypeLocation, FieldAt<std::int32_t>(r, item_location::kLocation), kProblemLocation);
}

void CheckCostLayerRecord(const std::uint8_t* r) {
  CheckRequired(kRecordTypeItem, FieldAt<std::int32_t>(r, cost_layer::kItem), kProblemMissingItem);
  CheckLink(kRecordTypeLocation, FieldAt<std::int32_t>(r, cost_layer::kLocation), kProblemLocation);
  const auto outgoing = FieldAt<std::int32_t>(r, cost_layer::kOutgoingLine);
  // A layer without an outgoing sale line is accepted only if it is flagged as a receipt.
  if (outgoing > 0) {
    CheckLink(kRecordTypeSaleLine, outgoing, kProblemOutgoingLine);
  } else if ((FieldAt<std::uint32_t>(r, cost_layer::kFlags) & cost_layer::kReceipt) == 0) {
    ReportVerifyProblem(kProblemOutgoingLine);
  }
  const auto supplying = FieldAt<std::int32_t>(r, cost_layer::kSupplyingLine);
  const auto kind = FieldAt<std::int16_t>(r, cost_layer::kSupplyingKind);
  // The supplying kind decides which file the id points into: 27 means a sale line, the kinds that
  // IsQuantityInItemsKind accepts mean a journal record. An id of 0 passes, and a positive id of
  // any other kind is not looked up.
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
    // The owner must still have the side this history belongs to: sales history needs the sold
    // flag. A missing owner raises its own code and not the flag's as well.
    const auto flag = FieldOfRecord<std::int16_t>(kRecordTypeItem, owner, HistoryFlagOffset(kind), &found);
    if (!found) ReportVerifyProblem(kProblemMissingOwner);
    if (found && flag == 0) ReportVerifyProblem(kProblemFlagOff);
  }
  const auto year = FieldAt<std::int16_t>(r, item_history::kYear);
  const std::int16_t current = GetCurrentFiscalYear();
  const bool yearly = kind == kHistorySales || kind == kHistoryPurchases;
  // With 2024 as the current year, 2019 is the oldest year accepted and 2018 is reported. Sales
  // and purchase history may run to 2025; stock history has no upper limit here.
  if (year < current - kYearsKept || (yearly && year > current + 1)) ReportVerifyProblem(kProblemYear);
  // Each record of a duplicate set sees the others, so a pair raises this twice. Duplicate stock
  // history is reported as a problem, while the other kinds are left to a repair.
  if (SameYearRecords(kind, owner, year) > 1) {
    if (kind == kHistoryInventory) {
      ReportVerifyProblem(kProblemDuplicateYear);
    } else {
      RequestRepair(kRepairDuplicateHistory);
    }
  }
}
