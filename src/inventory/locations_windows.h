// The locations list (window kind 233) and the location details window
// (kind 234). The list shows every location of record list 328 with its
// code and name; a search by code or by name (pop-up 200, string list
// 16551) keeps the locations whose text contains what is typed. New opens
// a blank details window, Edit (or a double click) the selected location,
// and the Edit menu's delete item deletes the selected location after its
// checks; Print prints the Locations report of the rows shown. The
// details window creates a location when a code is committed
// in a blank window, and stores every other committed field at once; the
// name, address lines, notes and the boxes that keep the location out of
// the transactions' location lists and keep stock from being issued from
// it wait until the location exists. Deleting a location that items use
// as a default asks first.
#pragma once

#include <cstdint>
#include <string>

#include "core/field_text.h"
#include "ledger/list_search.h"
#include "windows/window_controller.h"

constexpr std::int32_t kLocationsListKind = 233;
constexpr std::int32_t kLocationWindowKind = 234;

// The search of the locations list: by 0 code, 1 name; it always matches
// text contained anywhere.
ListSearch& LocationsList_Search();
// Whether the location passes the search (every location while the text is
// empty).
bool LocationsList_Matches(std::int32_t location);
// Empties the search and goes back to searching codes.
void LocationsList_ResetSearch();

class LocationsListWindow : public SearchListWindow {
 public:
  static constexpr std::int32_t kCountField = 202;
  static constexpr std::int32_t kSearchField = 203;
  static constexpr std::int32_t kPrintButton = 4;

  LocationsListWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) override { return OnOpen(); }
  std::int32_t OnItemHit(win::HWND control) override;
  // Prints the Locations report of the rows shown; with none shown there
  // is nothing to print.
  std::int32_t OnPrint() override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t MarkColumn() override { return 1; }
  std::int32_t ZoomColumn() override { return 0; }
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
  // Deletes the selected location when its checks allow it; a refusal
  // shows its message and keeps the row.
  bool DeleteSelected();

 protected:
  void ApplySearch() override { Rebuild(); }
};

class LocationWindow : public WindowController {
 public:
  static constexpr std::int32_t kCodeField = 1;
  static constexpr std::int32_t kNameField = 2;
  static constexpr std::int32_t kFirstLineField = 3;
  static constexpr std::int32_t kLastLineField = 9;
  static constexpr std::int32_t kNotesField = 10;
  static constexpr std::int32_t kPrimaryField = 11;
  static constexpr std::int32_t kExclusion1Box = 104;
  static constexpr std::int32_t kExclusion2Box = 103;

  LocationWindow() : WindowController(kLocationWindowKind, kCodeField, kNotesField, 13) {}
  std::int32_t OnOpen() override { return OnOpenWithRecord(0, 1); }
  // Above 0 the location to show; 0 a blank window for a new one.
  std::int32_t OnOpenWithRecord(std::int32_t id, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnRefresh() override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  void ShowLocation(std::int32_t id);
  // Commits a field's text as the field edit would; false when refused
  // (the refusal's message shown).
  bool StoreField(std::int32_t fieldId, const sys::CString& text);
  bool DeleteShown();
  // Turns exclusion flag 1 of the shown location over; turned on, it says
  // what that means.
  bool ToggleExclusion1();
  // Turns exclusion flag 2 (no stock issued from the location) over; false
  // when it did not change (the user kept the items' defaults).
  bool ToggleExclusion2();
  std::int32_t Shown() const { return shown_; }

 private:
  void ApplyFieldStates();
  std::int32_t EditFieldId() const;
  std::int32_t shown_ = 0;
};

void RegisterLocationWindowClasses();
