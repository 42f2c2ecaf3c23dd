// Moving items between locations (see move_items.h).
#include "inventory/move_items.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_file_state.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "inventory/item_costs.h"
#include "inventory/item_locations.h"
#include "objects/audit_log.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/record_object.h"
#include "objects/record_texts.h"
#include "windows/event_queues.h"

namespace {

constexpr std::int16_t kListUpdateQueue = 3;
constexpr std::int16_t kLocationsList = 302;
constexpr std::int16_t kItemsByNameList = 310;
constexpr std::int16_t kItemsByNumberList = 4;
constexpr std::int32_t kAdjustmentKind = 35;

// An item with no record at this location counts as 0 on hand, so a quantity can be typed for a
// location that has not held the item. The figure is not rounded here; callers round it.
double OnHandAt(std::int32_t item, std::int32_t location) {
  const std::int32_t id = FindItemLocationRecord(item, location);
  return id != 0 ? ItemLocation_GetOnHand(id) : 0;
}

bool LocationExists(std::int32_t location) {
  if (location <= 0 || UseRecord(kRecordTypeLocation, location) == nullptr) return false;
  // Releases the use just taken. The test needs no more than to know that the record can be read.
  ReleaseRecord(kRecordTypeLocation, location);
  return true;
}

// The item can be read and is an inventoried item.
bool ItemMovable(std::int32_t item) {
  if (item <= 0 || UseRecord(kRecordTypeItem, item) == nullptr) return false;
  ReleaseRecord(kRecordTypeItem, item);
  return Item_IsItemKind(item) && Item_IsInventoried(item) != 0;
}

// The audit record of one item's moves, with its text in a text record.
void WriteMoveAudit(std::int32_t item, const sys::CString& text) {
  RecordObject entry(kRecordTypeAudit, 0, 0, 1);
  // The record must exist before its text is written, because SetType39Text below is given the new
  // record's id.
  if (entry.CreateRecord(kMoveAuditKind) == 0 || !entry.BeginAndUse()) return;
  std::uint8_t* record = entry.GetRecord();
  auto write = [record](int offset, std::uint32_t value) { std::memcpy(record + offset, &value, 4); };
  write(kAuditWrittenDayOffset, static_cast<std::uint32_t>(TodayDayNumber));
  write(kAuditUserOffset, static_cast<std::uint32_t>(CompanyFile.userId));
  const std::int32_t textId = SetType39Text(1, kRecordTypeAudit, entry.GetId(), 0, text.c_str());
  write(kAuditTextRecordOffset, static_cast<std::uint32_t>(textId));
  std::uint32_t flags = 0;
  std::memcpy(&flags, record + kAuditFlagsOffset, 4);
  // Clears the flag bit of value 2 and keeps the rest, so 7 becomes 5.
  write(kAuditFlagsOffset, flags & ~2u);
  write(kMoveAuditItemOffset, static_cast<std::uint32_t>(item));
  entry.MarkReleaseEnd(true, -1);
}

}  // namespace

// Reads the same preference as MoveItems_ItemText, so that the text searched for fits the list it
// is searched in.
std::int16_t MoveItems_ItemsList() {
  return GetPreferenceFlag(kPrefItemsByName) != 0 ? kItemsByNameList : kItemsByNumberList;
}

sys::CString MoveItems_ItemText(std::int32_t item) {
  return GetPreferenceFlag(kPrefItemsByName) != 0 ? Item_GetName(item) : Item_GetNumber(item);
}

// --- The moves -------------------------------------------------------------------------------

std::vector<PendingMove>::iterator PendingMoves::Find(std::int32_t item, std::int32_t location) {
  // The first match is enough, since SetNewQuantity keeps at most one move for a pair. The
  // iterator is valid until moves_ next grows or shrinks.
  for (auto it = moves_.begin(); it != moves_.end(); ++it) {
    if (it->item == item && it->location == location) return it;
  }
  return moves_.end();
}

std::vector<PendingMove>::const_iterator PendingMoves::Find(std::int32_t item, std::int32_t location) const {
  for (auto it = moves_.begin(); it != moves_.end(); ++it) {
    if (it->item == item && it->location == location) return it;
  }
  return moves_.end();
}

void PendingMoves::SetNewQuantity(std::int32_t item, std::int32_t location, double quantity) {
  if (item == 0 || location == 0 || !std::isfinite(quantity)) return;
  // With 10 on hand and 7.5 typed the change is -2.5. The difference is rounded again because
  // subtracting doubles can leave a tiny remainder, which would make the test against 0 fail.
  const double change = RoundToDecimals(3, RoundToDecimals(3, quantity) - OnHandAt(item, location));
  auto it = Find(item, location);
  if (change == 0) {
    if (it != moves_.end()) moves_.erase(it);
    return;
  }
  // The typed figure is the whole new quantity, so a second entry replaces the earlier change and
  // is not added to it.
  if (it != moves_.end()) it->change = change;
  else moves_.push_back({change, location, item});
}

double PendingMoves::NewQuantity(std::int32_t item, std::int32_t location) const {
  const auto it = Find(item, location);
  // On hand is read afresh on each call. If 7 was typed over 10 the change is -3, and should the
  // stock become 12 before recording, the new quantity is 9.
  return RoundToDecimals(3, OnHandAt(item, location) + (it != moves_.end() ? it->change : 0));
}

double PendingMoves::ToPlace(std::int32_t item) const {
  double left = 0;
  for (const PendingMove& move : moves_) {
    // Changes of -3 and +2 give 3, then 1 still to place. Rounding at every step lets callers
    // compare the result with 0 exactly.
    if (move.item == item) left = RoundToDecimals(3, left - move.change);
  }
  return left;
}

bool PendingMoves::HasMoves(std::int32_t item) const {
  for (const PendingMove& move : moves_) {
    if (move.item == item) return true;
  }
  return false;
}

// --- Checking and recording ------------------------------------------------------------------

MoveCheckResult PendingMoves::Check() const {
  MoveCheckResult result;
  // Locations and items are tested before any figures, as the later passes work out quantities
  // from them. Each pass returns at its first failure, so at most one flag is set.
  for (const PendingMove& move : moves_) {
    if (!LocationExists(move.location)) {
      result.missingLocation = true;
      result.location = move.location;
      return result;
    }
  }
  for (const PendingMove& move : moves_) {
    if (!ItemMovable(move.item)) {
      result.missingItem = true;
      result.item = move.item;
      return result;
    }
  }
  for (const PendingMove& move : moves_) {
    if (ToPlace(move.item) != 0) {
      result.outOfBalance = true;
      result.item = move.item;
      return result;
    }
  }
  // Where negative stock is allowed the last pass is not needed. Otherwise it looks at the
  // locations that have a pending move, not at the item's other locations.
  if (GetPreferenceFlag(kPrefNegativeStock) != 0) return result;
  for (const PendingMove& move : moves_) {
    if (NewQuantity(move.item, move.location) < 0) {
      result.negativeQuantity = true;
      result.item = move.item;
      result.location = move.location;
      return result;
    }
  }
  return result;
}

// Writes every move of one item in one update, with its audit record.
bool PendingMoves::WriteItem(std::int32_t item) {
  // Nothing has been touched yet when the update cannot begin, so the item's moves all stay
  // pending.
  if (BeginUpdate() == 0) return false;
  sys::CString audit;
  bool changed = false;
  for (std::size_t i = 0; i < moves_.size();) {
    if (moves_[i].item != item) {
      ++i;
      continue;
    }
    const std::int32_t location = moves_[i].location;
    // Both figures must be read before the quantity is written and before the move is erased,
    // since NewQuantity depends on each.
    const double held = RoundToDecimals(3, OnHandAt(item, location));
    const double wanted = NewQuantity(item, location);
    if (held != wanted) {
      sys::CString amount;
      SetDouble(amount, std::fabs(held - wanted));
      audit += amount;
      audit += GetIndString(kMoveItemsTexts, wanted > held ? kMoveInItem : kMoveOutItem);
      audit += Location_GetCode(location);
      audit += GetIndString(kMoveItemsTexts, kMoveLocationSuffixItem);
      // The quantity passed is what leaves the location: 10 held and 7 wanted gives 3, while 7
      // held and 10 wanted gives -3. The audit text carries the amount without a sign and tells
      // the direction in words.
      MoveItemLocationQuantity(0, item, location, RoundToDecimals(3, held - wanted), 0, kAdjustmentKind);
      changed = true;
    }
    // The next move slides into position i, so i is not advanced here.
    moves_.erase(moves_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (changed) WriteMoveAudit(item, audit);
  EndUpdate();
  return true;
}

bool PendingMoves::Record(MoveCheckResult* result) {
  *result = MoveCheckResult{};
  if (moves_.empty()) return true;
  // When the lock is refused, the result names no failure although false is returned. Callers must
  // look at both.
  if (LockFileForUpdate(true, false) == 0) return false;
  *result = Check();
  if (!result->Failed()) {
    // The items are gathered first because WriteItem erases from moves_, which would upset a loop
    // running over it.
    std::vector<std::int32_t> items;
    for (const PendingMove& move : moves_) {
      if (std::find(items.begin(), items.end(), move.item) == items.end()) items.push_back(move.item);
    }
    // An item whose update cannot begin keeps its moves; the others go on.
    for (const std::int32_t item : items) {
      if (ProgramFailureFlag != 0) break;
      WriteItem(item);
    }
  }
  FinishUpdate(false);
  // Moves left over from an item whose update did not begin make this false, even though the check
  // passed.
  return !result->Failed() && moves_.empty() && ProgramFailureFlag == 0;
}

void MoveItems_ReportFailure(const MoveCheckResult& result, std::int16_t itemsList) {
  if (result.missingLocation) PostAppEvent(kListUpdateQueue, kLocationsList);
  if (result.missingItem) PostAppEvent(kListUpdateQueue, itemsList);
  if (result.outOfBalance) AlertFromStringList(kMoveItemsTexts, kMoveOutOfBalanceItem);
  if (result.negativeQuantity) {
    AlertListParams(MoveItems_ItemText(result.item).c_str(), Location_GetCode(result.location).c_str(), "", "",
                    kMoveItemsTexts, kMoveNegativeItem);
  }
}
