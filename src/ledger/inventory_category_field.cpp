// The category field of the inventory transaction windows (see
// inventory_category_field.h).
#include "ledger/inventory_category_field.h"

#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

// Passes a transaction's category between the current window and the category controls, with the
// main category set laid out as a field, an arrow and a label. The procedures that show, check or
// read the category work on CurrentWindow, so the transaction's window must be current when they
// are called. While tracking is off the fields are hidden and the loading and checking procedures
// give 0.
CategoryRecordRef InventoryCategory_Ref(std::int32_t firstLine) {
  if (firstLine == 0) return {};
  return CategoryRecordRef{kCategoryRefJournalLine, firstLine};
}

void InventoryCategory_Show(bool editable, std::int32_t categoryId) {
  const bool tracking = CategoryTrackingOn();
  for (const std::int32_t id : {kInventoryCategoryField, kInventoryCategoryArrow, kInventoryCategoryLabel}) {
    SetFieldHiddenById(id, tracking ? 0 : 1, 0, CurrentWindow);
  }
  ShowCategoryControls(editable ? -1 : 0, tracking ? categoryId : 0, CurrentWindow, 0);
}

std::int32_t InventoryCategory_FromRecorded(std::int32_t firstLine, bool editable) {
  // Loading comes before disabling, and the result is read from the window last, so it is the
  // category actually loaded.
  InventoryCategory_Show(true, 0);
  CategoryField_FromJournalEntry(firstLine, CurrentWindow);
  if (!editable) ShowCategoryControls(0, -1, CurrentWindow, 0);
  return CategoryTrackingOn() ? InventoryCategory_OfWindow() : 0;
}

std::int32_t InventoryCategory_Check(std::int32_t windowKind, std::int32_t firstLine, bool editable) {
  // The window's own category is shown again, so the choice survives; the result is read anew
  // because the update may have cleared it.
  InventoryCategory_Show(editable, InventoryCategory_OfWindow());
  CategoryControls_Update(windowKind, InventoryCategory_Ref(firstLine));
  if (!editable) ShowCategoryControls(0, -1, CurrentWindow, 0);
  CategoryControls_Refresh();
  return CategoryTrackingOn() ? InventoryCategory_OfWindow() : 0;
}

std::string InventoryCategory_Text(std::int32_t fieldId, std::int32_t categoryId) {
  if (fieldId == kInventoryCategoryField) return GetCategoryName(categoryId);
  if (fieldId == kInventoryCategoryLabel) return CategoryLabelText(fieldId, CurrentWindow);
  return {};
}

bool InventoryCategory_MayRecord(std::int32_t firstLine) {
  return CategoryControls_FromRecord(InventoryCategory_Ref(firstLine), true, true, CurrentWindow);
}

std::int32_t InventoryCategory_OfWindow() { return CategoryIdForWindow(kCategoryMainSet, CurrentWindow); }

bool InventoryCategory_FieldUsable() {
  const std::int32_t i = FindFieldIndexById(kInventoryCategoryField, CurrentWindow);
  // A window laid out without the field has nothing to edit.
  if (i < 0) return false;
  const std::uint32_t flags = AppWindows[CurrentWindow].fields[i].flags;
  return (flags & kFieldEnabled) != 0 && (flags & kFieldHidden) == 0;
}
