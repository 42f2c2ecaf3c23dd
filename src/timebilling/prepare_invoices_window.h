// The Prepare Time Billing Invoices window (kind 160): the customers with
// open activity slips (record list 135), each row with the customer's name,
// card ID and the amount left to bill. It writes nothing: Prepare Invoice
// (or a double click) hands the selected customer to the bill customer
// slips window (kind 157). Texts are list 11800.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int32_t kPrepareInvoicesKind = 160;
constexpr std::int16_t kCustomersWithOpenSlipsList = 135;

class PrepareInvoicesWindow : public ListWindowController {
 public:
  PrepareInvoicesWindow();
  std::int32_t OnOpen() override { return OpenBuiltList(); }
  std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) override { return OnOpen(); }
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t MarkColumn() override { return 0; }
  ColumnRange SelectionBand() override { return {1, 3}; }
  std::int32_t WantsActivateNotice() override { return 1; }
  void OnActivateNotice() override { RebuildShownList(true); }
  std::int32_t OnRefresh() override {
    RebuildShownList(true);
    return 1;
  }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
};

// What is left to bill on the customer's open slips: units × rate plus
// the adjustment amount less the amount billed, summed unrounded and
// rounded once to the cent.
double CustomerAmountLeftToBill(std::int32_t customer);

void RegisterPrepareInvoicesWindow();
