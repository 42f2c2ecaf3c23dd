// The tax codes list (window kind 89): every tax code in record list 47 with
// its code, description, type name and rate, one code selected. From it a
// code is opened or created in the tax code window (kind 100), and the
// selected code is deleted from the Edit menu under the deletion checks.
#pragma once

#include <cstdint>

#include "core/field_text.h"
#include "objects/list_window_controller.h"

constexpr std::int32_t kTaxCodesListKind = 89;
constexpr std::int32_t kTaxCodeWindowKind = 100;
constexpr std::int16_t kTaxCodesListRecords = 47;
constexpr std::int16_t kTaxCodesListTexts = 1707;

// What a row of the list shows of a code: the code, the description, the
// type name and the rate with 4 decimals (a consolidated code shows the sum
// of its components' rates).
struct TaxCodeRowTexts {
  bool found = false;
  bool consolidated = false;
  sys::CString texts[4];
};
TaxCodeRowTexts TaxCodeRow(std::int32_t code);
// The shown name of a code type: string list 1706 at the position of the
// type's number among the items of string list 1700 (1 when absent).
sys::CString TaxCodeTypeName(std::int16_t type);

class TaxCodesListWindow : public ListWindowController {
 public:
  TaxCodesListWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) override { return OnOpen(); }
  std::int32_t OnItemHit(win::HWND control) override;
  // Prints the tax code list report of every code.
  std::int32_t OnPrint() override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t MarkColumn() override { return 1; }
  std::int32_t ZoomColumn() override { return 0; }
  std::int32_t OpenSelected() override;
  // The selected code's row: its selection cell and its texts.
  ColumnRange SelectionBand() override { return {1, 5}; }
  // The Edit menu's erase item deletes the selected code.
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t WantsActivateNotice() override { return 1; }
  void OnActivateNotice() override { Rebuild(); }
  std::int32_t OnRefresh() override {
    Rebuild();
    return 1;
  }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }

  // Builds list 47 again and keeps the selection while its code is listed.
  void Rebuild();
  // Deletes the selected code when the checks allow it; false otherwise.
  bool DeleteSelected();

 private:
};

void RegisterTaxCodesListProcedures();
