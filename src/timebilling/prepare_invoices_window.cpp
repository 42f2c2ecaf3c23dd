// The Prepare Time Billing Invoices window; see prepare_invoices_window.h.
#include "timebilling/prepare_invoices_window.h"

#include <cstring>

#include "core/number_format.h"
#include "core/rounding.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/bill_customer_slips.h"
#include "timebilling/time_billing_windows.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kColumns = 4;

}  // namespace

double CustomerAmountLeftToBill(std::int32_t customer) {
  std::uint8_t key[6] = {};
  const std::int16_t open = activity_slip::kStatusToBill;
  std::memcpy(key, &open, 2);
  std::memcpy(key + 2, &customer, 4);
  double left = 0;
  std::int32_t id = FindRecordId(kRecordTypeActivitySlip, activity_slip::kIndexStatusCustomer, key, 6, kRelationEqual);
  while (id != 0) {
    if (const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize)) {
      left += GetField<double>(s, activity_slip::kRate) * GetField<double>(s, activity_slip::kUnits) +
              GetField<double>(s, activity_slip::kAdjustmentAmount) - GetField<double>(s, activity_slip::kAmountBilled);
      ReleaseRecord(kRecordTypeActivitySlip, id);
    }
    id = NextMatchingRecordId(kRecordTypeActivitySlip, activity_slip::kIndexStatusCustomer, key, 6, kRelationEqual);
  }
  return RoundToDecimals(2, left);
}

PrepareInvoicesWindow::PrepareInvoicesWindow()
    : ListWindowController(kPrepareInvoicesKind, kCustomersWithOpenSlipsList, kBillCustomerSlipsKind) {}

std::int32_t PrepareInvoicesWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly == 0) DrawRows(0, VisibleRows() - 1);
  return 1;
}

void PrepareInvoicesWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [](const RowPaint& p) {
    const sys::CString texts[] = {p.id != 0 ? Card_GetDisplayName(p.id) : sys::CString(),
                                  p.id != 0 ? Card_GetCardId(p.id) : sys::CString(),
                                  p.id != 0 ? FormatAmount(CustomerAmountLeftToBill(p.id), 0) : sys::CString()};
    for (std::int32_t k = 1; k < kColumns; ++k) {
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      DrawCellText(p.dc, cell, texts[k - 1].c_str(), 0, k == 3 ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
    }
  });
}

namespace {

constexpr std::int16_t kOpenTable = 16;

WindowController* MakePrepareWindow() { return new PrepareInvoicesWindow(); }

}  // namespace

void RegisterPrepareInvoicesWindow() {
  RegisterKindProc(kOpenTable, kPrepareInvoicesKind,
                   [](std::int32_t) { OpenTimeBillingWindow(kPrepareInvoicesKind, MakePrepareWindow, 0); });
}
