// The currencies list (window kind 162): the company's currencies in record
// list 112 with each one's name (the local currency marked), code, symbol
// and exchange rate. The Edit menu's erase command deletes the selected
// currency under the currency's own checks, with the file held exclusively;
// Print prints the currency list report.
#pragma once

#include <cstdint>

#include "core/field_text.h"
#include "objects/list_window_controller.h"

constexpr std::int32_t kCurrenciesListKind = 162;
constexpr std::int32_t kCurrencyWindowKind = 161;
constexpr std::int16_t kCurrenciesListRecords = 112;

// The texts of a currency's row: name with the local marker, code, symbol
// and the rate with 6 decimals; empty when the record cannot be used.
struct CurrencyRowTexts {
  bool found = false;
  sys::CString texts[4];
};
CurrencyRowTexts CurrencyRow(std::int32_t currency);

class CurrenciesListWindow : public ListWindowController {
 public:
  CurrenciesListWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) override { return OnOpen(); }
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // Prints the currency list report: every currency by name.
  std::int32_t OnPrint() override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t MarkColumn() override { return 0; }
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t WantsActivateNotice() override { return 1; }
  void OnActivateNotice() override { Rebuild(); }
  std::int32_t OnRefresh() override {
    Rebuild();
    return 1;
  }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }

  void Rebuild();
  // Deletes the selected currency when its checks allow; the refusal's
  // message is shown. False when nothing was deleted.
  bool DeleteSelected();

 private:
};

void RegisterCurrenciesListClass();
