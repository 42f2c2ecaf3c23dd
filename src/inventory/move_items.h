// Moving items between locations: the moves typed into the Move Items
// window, kept as changes against each (item, location) quantity record,
// and their recording. Moves change where units are kept, never how many
// exist: each item's changes must add up to zero before anything is
// written. Recording checks every move first (locations and items still
// there, each item balanced, no location left below zero unless negative
// stock is allowed), then writes each item in an update of its own with
// one audit record naming what moved.
#pragma once

#include <cstdint>
#include <vector>

#include "sys/cstring.h"

constexpr std::int16_t kMoveItemsTexts = 16650;
constexpr std::int16_t kMoveOutOfBalanceItem = 6;
constexpr std::int16_t kMoveLocationGoneItem = 7;
constexpr std::int16_t kMoveOutItem = 8;
constexpr std::int16_t kMoveInItem = 9;
constexpr std::int16_t kMoveLocationSuffixItem = 10;
constexpr std::int16_t kMoveTooFewLocationsItem = 12;
constexpr std::int16_t kMoveNoItemsItem = 13;
constexpr std::int16_t kMoveItemGoneItem = 14;
constexpr std::int16_t kMoveNegativeItem = 15;
// The audit record of one item's moves: kind, and where the item id sits.
constexpr std::int16_t kMoveAuditKind = 221;
constexpr int kMoveAuditItemOffset = 68;

struct PendingMove {
  double change = 0;  // new quantity less the quantity on hand when typed
  std::int32_t location = 0;
  std::int32_t item = 0;
};

struct MoveCheckResult {
  bool outOfBalance = false;
  bool missingLocation = false;
  bool missingItem = false;
  bool negativeQuantity = false;
  std::int32_t item = 0;
  std::int32_t location = 0;
  bool Failed() const { return outOfBalance || missingLocation || missingItem || negativeQuantity; }
};

// The moves in the order they were typed, at most one per (item,
// location), none with a change of 0.
class PendingMoves {
 public:
  // The quantity typed for the item at the location becomes its new
  // quantity; typing what is on hand removes the move.
  void SetNewQuantity(std::int32_t item, std::int32_t location, double quantity);
  // On hand at the location plus the pending change, at 3 decimals.
  double NewQuantity(std::int32_t item, std::int32_t location) const;
  // What is still to be placed: 0 less the item's changes.
  double ToPlace(std::int32_t item) const;
  bool HasMoves(std::int32_t item) const;
  bool Empty() const { return moves_.empty(); }
  const std::vector<PendingMove>& Entries() const { return moves_; }
  // Removes the moves whose location or item fails its test, last first;
  // gives the items of the removed moves.
  template <typename Keep>
  std::vector<std::int32_t> DropWhere(Keep keep) {
    std::vector<std::int32_t> items;
    for (auto i = moves_.size(); i-- > 0;) {
      if (keep(moves_[i])) continue;
      items.push_back(moves_[i].item);
      moves_.erase(moves_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return items;
  }
  void Clear() { moves_.clear(); }

  // Checks every move (no lock taken); the first failure is named.
  MoveCheckResult Check() const;
  // Locks the file, checks and writes the moves, item by item, removing
  // each move written. False when a check failed (result says which) or an
  // update failed; moves of an item whose update could not begin stay.
  bool Record(MoveCheckResult* result);

 private:
  std::vector<PendingMove>::iterator Find(std::int32_t item, std::int32_t location);
  std::vector<PendingMove>::const_iterator Find(std::int32_t item, std::int32_t location) const;
  bool WriteItem(std::int32_t item);

  std::vector<PendingMove> moves_;
};

// The item as the window shows it: its name with items by name, else its
// number.
sys::CString MoveItems_ItemText(std::int32_t item);
// Shows what a failed recording found: the out-of-balance and negative
// quantity messages; a vanished location or item refreshes its list.
void MoveItems_ReportFailure(const MoveCheckResult& result, std::int16_t itemsList);
// The items list of the window: by name (310) or by number (4).
std::int16_t MoveItems_ItemsList();
