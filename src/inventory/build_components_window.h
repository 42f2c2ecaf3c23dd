// The Build Components window (kind 84): the recipe of one item, the units
// one build makes (field 51) and the components with their quantities,
// four cells a row from 4001 over list control 9 (item number, item name,
// quantity, and the list arrow of the row's item). The last row is always
// empty, for a new component. Record (button 1) replaces the stored recipe
// in one update; Close (0) writes nothing; Edit item 7 clears the recipe
// in the window.
#pragma once

#include <cstdint>
#include <vector>

#include "inventory/item_recipe.h"
#include "windows/window_controller.h"

constexpr std::int32_t kBuildComponentsWindowKind = 84;
constexpr std::int32_t kRecipeColumns = 4;
constexpr std::int32_t kRecipeUnitsField = 51;
constexpr std::int32_t kRecipeCloseButton = 0;
constexpr std::int32_t kRecipeRecordButton = 1;
constexpr std::int32_t kRecipeListButton = 100;

class BuildComponentsWindow : public WindowController {
 public:
  BuildComponentsWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;

  sys::CString ShownText(std::int32_t fieldId) const;
  const std::vector<RecipeEntry>& Entries() const { return entries_; }
  // Starts editing a component's item (column 0) or quantity (2).
  bool EditComponent(std::int32_t component, std::int32_t column);
  bool Record();
  void ClearRecipe();

 private:
  void RefreshRows(bool redraw = true);
  std::int32_t EntryOfCell(std::int32_t cellId) const;
  void AppendEmptyEntry();
  bool CommitItem(std::int32_t entry, std::int32_t item);

  std::vector<RecipeEntry> entries_;
  std::int32_t headingAtOpening_ = 0;
  std::int32_t current_ = 1;
};

// The item whose recipe the window edits next; the item information
// window sets it before it opens kind 84.
void SetBuildComponentsItem(std::int32_t item);
void RegisterBuildComponentsClass();
