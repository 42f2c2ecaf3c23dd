// The sub-lists of the payroll category windows: small lists that tick the
// categories a shown category is linked to through the category-to-category
// id lists (its list 72, each ticked row naming it back in its list 71).
// One family, six members that differ only in their row of the table:
// the employees that have the category (kind 109, linked through the
// category's list 74 and each employee's list 77 by the card file's own
// link), the taxes a deduction leaves out (110), the wages an expense
// leaves out of its basis (111), the taxes and deductions a wage is left
// out of (112), the hourly wages an accrual leaves out (128) and the wages
// a contribution leaves out (196).
#pragma once

#include <cstdint>
#include <vector>

#include "objects/list_window_controller.h"

struct CategorySubList {
  std::int32_t kind;
  std::int16_t rows;        // the record list of the rows
  std::int16_t texts;       // header (item 4) and alerts
  std::int16_t inUseItem;   // the alert while the pay run uses the category
  bool guardsLeftOut;       // the company's left-out category is refused
  bool employees;           // rows are employee cards, headed by the name
};

// The card file's link of an employee and a category in both their lists,
// in its own update with its own refusals; true when the link changed.
// Installed by the program; without it no employee is linked.
using EmployeeCategoryLink = bool (*)(std::int32_t card, std::int32_t category, bool link);
void SetEmployeeCategoryLink(EmployeeCategoryLink link);

// The member of a window kind; null for any other kind.
const CategorySubList* FindCategorySubList(std::int32_t kind);
const std::vector<std::int32_t>& CategorySubListKinds();

// Whether a change of the category's links may be made from the list; when
// not, the reason is shown. A single tick also refuses the company's
// left-out category where the member guards it.
bool CategorySubList_MayChange(const CategorySubList& list, std::int32_t category, bool singleTick);
// Ticks (links) or unticks one row in one update; true when the link
// changed. False, with nothing written, when the update is refused.
bool CategorySubList_ToggleRow(const CategorySubList& list, std::int32_t category, std::int32_t row, bool tick);
bool CategorySubList_IsTicked(const CategorySubList& list, std::int32_t category, std::int32_t row);
// Ticks or unticks every row of the list's record list in one update;
// rows already so are left alone. False when the update is refused; for
// employees also when a refused link stops the run, the rows before it
// staying as they were made.
bool CategorySubList_SetAll(const CategorySubList& list, std::int32_t category, bool tick);

class CategorySubListWindow : public ListWindowController {
 public:
  explicit CategorySubListWindow(const CategorySubList& list);
  // Shows a category (0 does nothing); the same category again only
  // brings the window to the front.
  std::int32_t OnOpenWithRecord(std::int32_t category, std::int32_t /*doOpen*/) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnSelectAll(std::int32_t flag) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t IsCheckColumn(std::int32_t column) override { return column == 0 ? 1 : 0; }
  std::int32_t IsCellChecked(std::int32_t recordId, std::int32_t cellId) override;
  std::int32_t SetCellChecked(std::int32_t recordId, std::int32_t cellId, std::int32_t checked) override;
  std::int32_t MarkColumn() override { return 1; }
  std::int32_t Revert() override { return 1; }
  std::int32_t OnRefresh() override {
    RebuildShownList(false);
    return 1;
  }

  std::int32_t ShownCategory() const { return category_; }
  // The select-all button and the Edit menu's item: refused while the
  // category may not change, the state kept.
  void SelectAll();

 private:
  sys::CString CellText(std::int32_t id, std::int32_t column) const;

  const CategorySubList& list_;
  std::int32_t category_ = 0;
};

// Closes the employee list and the category's own sub-list when they show
// the category (a category being deleted).
void CloseSubListsShowing(std::int32_t category, std::int32_t ownSubList);

void RegisterCategorySubListProcedures();
