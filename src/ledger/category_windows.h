// The categories list (window kind 192) and the category information
// window (kind 193). The list shows every category of record list 141 with
// its description and the number listed; New opens a blank information
// window, Edit (or a double click) the selected category, Print the
// category list report of the categories shown, and the Edit menu's
// delete item deletes the selected category after its checks. A
// search keeps only the categories whose name or description begins with
// or contains the search text (field 203, chosen with pop-ups 200 and 201).
// The
// information window creates a category when a name is committed in a
// blank window, and stores every other committed field at once in its own
// update. A category changed or deleted elsewhere while shown is reloaded,
// or emptied with a message.
#pragma once

#include <cstdint>
#include <string>

#include "core/field_text.h"
#include "ledger/list_search.h"
#include "windows/window_controller.h"

constexpr std::int32_t kCategoriesListKind = 192;
constexpr std::int32_t kCategoryWindowKind = 193;

// The text typed where a category was asked for, shown in the name of the
// next blank information window; New empties it.
extern std::string CategoryPendingName;

// The search of the categories list: by 0 name, 1 description.
ListSearch& CategoriesList_Search();
// Whether the category passes the search (every category while the text
// is empty); a missing category never does.
bool CategoriesList_Matches(std::int32_t categoryId);

class CategoriesListWindow : public SearchListWindow {
 public:
  static constexpr std::int32_t kCountField = 202;
  static constexpr std::int32_t kSearchField = 203;

  CategoriesListWindow();
  std::int32_t OnOpen() override { return OpenBuiltList(); }
  std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) override { return OnOpen(); }
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPrint() override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t MarkColumn() override { return 1; }
  std::int32_t ZoomColumn() override { return 0; }
  // The selected category's row, right of its zoom arrow.
  ColumnRange SelectionBand() override { return {1, LastColumn()}; }
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t WantsActivateNotice() override { return 1; }
  void OnActivateNotice() override { Rebuild(); }
  std::int32_t OnRefresh() override {
    Rebuild();
    return 1;
  }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  sys::CString FieldText(std::int32_t fieldId) override;

  void Rebuild();
  // Deletes the selected category when its checks allow it.
  bool DeleteSelected();

 protected:
  void ApplySearch() override { Rebuild(); }
};

class CategoryWindow : public WindowController {
 public:
  static constexpr std::int32_t kNameField = 1;
  static constexpr std::int32_t kDescriptionField = 2;
  static constexpr std::int32_t kNotesField = 3;
  static constexpr std::int32_t kInactiveBox = 10;

  CategoryWindow() : WindowController(kCategoryWindowKind, kNameField, kNotesField, 13) {}

  std::int32_t OnOpen() override { return OnOpenWithRecord(0, 1); }
  // Above 0 the category to show; 0 a blank window for a new one.
  std::int32_t OnOpenWithRecord(std::int32_t id, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnRefresh() override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;

  void ShowCategory(std::int32_t id);
  // Commits a field's text as the field edit would; false when refused
  // (the refusal's message shown).
  bool StoreField(std::int32_t fieldId, const sys::CString& text);
  bool ToggleInactive();
  bool DeleteShown();
  std::int32_t Shown() const { return shown_; }

 private:
  void ApplyFieldStates();
  std::int32_t EditFieldId() const;
  // Puts the stored text of the edited field into its edit; with keepTyped
  // an edit the person has typed into stays as typed.
  void ReloadEdit(bool keepTyped);

  std::int32_t shown_ = 0;
  // The inactive state check box 10 shows.
  bool inactive_ = false;
};

// Whether the open category information window shows the category.
bool CategoryWindowShows(std::int32_t categoryId);

void RegisterCategoryWindowClasses();
