// The category field of the two inventory transaction windows (Adjust
// Inventory and Transfer Inventory): the main category set laid out as the
// category field 997, its list arrow 998 and its label 999, shown only
// while categories are tracked. The transaction's category lives in the
// window's transaction and in the field's value word; these procedures
// keep the two in step and check the category before recording.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/category_allocation.h"

constexpr std::int32_t kInventoryCategoryField = 997;
constexpr std::int32_t kInventoryCategoryArrow = 998;
constexpr std::int32_t kInventoryCategoryLabel = 999;

// The recorded transaction whose first journal line is firstLine; empty
// for a new one (0).
CategoryRecordRef InventoryCategory_Ref(std::int32_t firstLine);
// Shows the fields while tracking is on, hides them otherwise, with the
// category; editable says whether the transaction may still change.
void InventoryCategory_Show(bool editable, std::int32_t categoryId);
// Shows the category stored with a recorded transaction and gives it (0
// while tracking is off); one that may only be reversed shows it disabled.
std::int32_t InventoryCategory_FromRecorded(std::int32_t firstLine, bool editable);
// Checks the shown category again for the window kind (one deleted
// meanwhile is reported and cleared) and gives the category that stands;
// a transaction that may no longer change keeps it disabled.
std::int32_t InventoryCategory_Check(std::int32_t windowKind, std::int32_t firstLine, bool editable);
// The text of the category field or its label; empty for any other field.
std::string InventoryCategory_Text(std::int32_t fieldId, std::int32_t categoryId);
// True when the window's category may be recorded with the transaction:
// an existing one, or none unless a category is required. A refusal is
// reported and puts the editor on the category field.
bool InventoryCategory_MayRecord(std::int32_t firstLine);
// The category field is shown and enabled, so that it can be edited.
bool InventoryCategory_FieldUsable();
// The category the window's field holds now.
std::int32_t InventoryCategory_OfWindow();
