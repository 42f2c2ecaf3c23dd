// Deleting an item from the item window; see item_deletion.h.
#include "inventory/item_deletion.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/key_walks.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "inventory/adjust_inventory_window.h"
#include "inventory/item_editing.h"
#include "inventory/item_locations.h"
#include "objects/display_names.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/window_messages.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kRecordTypeText = 2;
constexpr std::int16_t kRecordTypeLines = 16;
constexpr std::int16_t kRecordTypeRecurringLines = 22;
// This index number is used for both record types 16 and 22.
constexpr std::int16_t kLinesItemIndex = 3;
constexpr std::int16_t kJournalItemIndex = 19;
constexpr std::int16_t kComponentItemIndex = 3;
constexpr std::int16_t kHistoryQuestionAlert = 1600;
constexpr std::int16_t kInventoryHistoryAlert = 1602;

enum : std::int16_t {
  kOpenWindowUsesItem = 79,
  kOnHandRefusal = 80,
  kValueRefusal = 81,
  kComponentRefusal = 84,
  kLinesRefusal = 114,
  kRecurringRefusal = 115,
  kJournalRefusal = 137,
  kHistoryQuestion = 140,
  kLocationsRefusal = 141,
};

// Lists that show items, refreshed once an item is gone.
constexpr std::int16_t kItemLists[] = {1, 2, 3, 4, 5, 6, 7, 8, 15, 42, 43, 78, 79, 142, 143, 144, 145, 241, 242, 310, 316, 322};
// Windows that may show the item and check themselves.
constexpr std::int16_t kCheckedKinds[] = {26, 27, 34, 35, 36, 38, 51, 57, 84, 91, 131};

// Shows the message, sets the failure flag and returns false, so a check can refuse with a single
// return statement.
bool Refuse(std::int16_t item, const std::string& text0 = {}, const std::string& text1 = {}) {
  AlertListStringParams(kItemTexts, item, text0.c_str(), text1.c_str(), "", "");
  ProgramFailureFlag = 1;
  return false;
}

bool AdjustmentWindowHasItem(std::int32_t item) {
  // Adjustment lines still being entered are in the window's state and not yet in the journal, so
  // the key checks can't find them. The window must be open before its lines are consulted.
  if (FindWindowSlot(kAdjustInventoryWindowKind) < 0) return false;
  const auto& lines = ShownInventoryAdjustment().lines;
  return std::any_of(lines.begin(), lines.end(), [&](const AdjustmentLine& l) { return l.item == item; });
}

bool HasHistory(std::int16_t code, std::int32_t item) {
  // Two bytes of code and four of item form the start of the code, owner and year key. The year is
  // left out, so history of any year is found.
  std::uint8_t prefix[6];
  PutField<std::int16_t>(prefix, 0, code);
  PutField<std::int32_t>(prefix, 2, item);
  return FindRecordId(kRecordTypeHistory, item_history::kIndexCodeOwnerYear, prefix, 6, kRelationEqual) != 0;
}

// A question answered with its second button cancels the deletion.
bool Asked(std::int16_t alertId) {
  // The question's text must be set before the alert is shown. Both alerts use the same text and
  // differ only in their alert number.
  ParamText(GetIndString(kItemTexts, kHistoryQuestion).c_str(), "", "", "");
  if (ShowAlert(alertId, 2) != 2) return true;
  ProgramFailureFlag = 1;
  return false;
}

}  // namespace

// All refusals come before the two questions, so the user is not asked about history when the
// deletion would be refused anyway.
bool ItemInformation_CheckDelete() {
  const std::int32_t id = ItemState().item;
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, item::kSize) : nullptr;
  if (r == nullptr) return false;
  const double onHand = GetField<double>(r, item::kOnHand);
  const double value = GetField<double>(r, item::kValue);
  // The figures are copied first, so the item is not held in use while messages wait for an
  // answer.
  ReleaseRecord(kRecordTypeItem, id);
  const std::string name = Item_GetName(id).c_str();
  // Stock is compared at 3 decimals and value at 2, the precision the messages show. A residue of
  // 0.0004 items or 0.004 in value does not block the deletion.
  if (RoundToDecimals(3, onHand) != 0) {
    return Refuse(kOnHandRefusal, FormatGroupedNumberTrimmed(onHand, 3).c_str(), name);
  }
  if (RoundToDecimals(2, value) != 0) return Refuse(kValueRefusal, FormatCurrency(value, 2, 1).c_str(), name);
  if (KeyWithValueExists(kRecordTypeItemLocation, item_location::kIndexItemLocation, id)) {
    return Refuse(kLocationsRefusal);
  }
  // Being a component in a recipe blocks the deletion. The item's own recipe does not, since
  // ItemInformation_DeleteItem removes it.
  if (KeyWithValueExists(kRecordTypeItemComponent, kComponentItemIndex, id)) return Refuse(kComponentRefusal, name);
  if (KeyWithValueExists(kRecordTypeJournal, kJournalItemIndex, id)) return Refuse(kJournalRefusal);
  if (KeyWithValueExists(kRecordTypeLines, kLinesItemIndex, id)) return Refuse(kLinesRefusal);
  if (KeyWithValueExists(kRecordTypeRecurringLines, kLinesItemIndex, id)) return Refuse(kRecurringRefusal);
  if (AdjustmentWindowHasItem(id)) {
    ShowWindowMessage(kItemTexts, kOpenWindowUsesItem, kAdjustInventoryWindowKind);
    ProgramFailureFlag = 1;
    return false;
  }
  if (Item_HasInventoryHistory(id) && !Asked(kInventoryHistoryAlert)) return false;
  // Purchase and sales history share one question, which is asked once even if both exist.
  if ((HasHistory(kHistoryPurchases, id) || HasHistory(kHistorySales, id)) && !Asked(kHistoryQuestionAlert)) {
    return false;
  }
  return true;
}

void ItemInformation_DeleteItem() {
  ItemWindowState& s = ItemState();
  const std::int32_t id = s.item;
  std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, item::kSize) : nullptr;
  if (r == nullptr) return;
  // The link to the text record is read first because it is lost together with the item.
  const std::int32_t textId = GetField<std::int32_t>(r, item::kTextRecord);
  ReleaseRecord(kRecordTypeItem, id);
  // What depends on the item is removed before the item itself, while its id still stands for an
  // existing record.
  Item_DeleteBuildComponents(id);
  for (const std::int16_t code : {kHistorySales, kHistoryPurchases, kHistoryInventory}) {
    Type6Records_DeleteForOwner(code, id);
  }
  if (textId != 0) DeleteRecord(kRecordTypeText, textId);
  DeleteRecord(kRecordTypeItem, id);
  // Lists and windows are told only after the records are deleted, so what they read again no
  // longer includes the item.
  for (const std::int16_t list : kItemLists) NotifyListUpdate(list, nullptr, false);
  for (const std::int16_t kind : kCheckedKinds) NotifyCheckWindow(kind, nullptr);
  // Sets the window's item to 0, so later stores don't aim at the deleted record.
  ItemInformation_ResetItem();
}

bool ItemInformation_DeleteCommand() {
  if (ItemState().item == 0) return false;
  // The update begins before the checks, so they and the deletion run within the same one. A
  // refusal ends it with nothing written.
  if (BeginUpdate() == 0) return false;
  if (!ItemInformation_CheckDelete()) {
    EndUpdate();
    return false;
  }
  ItemInformation_DeleteItem();
  EndUpdate();
  // The failure flag is read after EndUpdate, so a failure during the deletion or while ending
  // also gives false.
  return ProgramFailureFlag == 0;
}
