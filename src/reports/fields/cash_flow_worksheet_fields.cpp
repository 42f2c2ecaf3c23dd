// The cash flow analysis report's row fields (cash_flow_worksheet_fields.h).
#include "reports/fields/cash_flow_worksheet_fields.h"

#include "core/rounding.h"
#include "core/string_utils.h"
#include "data/record_layout.h"
#include "objects/cash_flow_worksheet.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "reports/fields/record_image.h"
#include "reports/fields/statement_amount_fields.h"

namespace {

constexpr std::size_t kDescriptionWidth = 25;

const CashFlowRow* Row(std::int32_t rowId) {
  const CashFlowWorksheet* sheet = CurrentCashFlowWorksheet();
  if (sheet == nullptr || rowId < 1 || static_cast<std::size_t>(rowId) > sheet->rows.size()) return nullptr;
  return &sheet->rows[static_cast<std::size_t>(rowId) - 1];
}

std::int32_t WorksheetAccount() {
  const CashFlowWorksheet* sheet = CurrentCashFlowWorksheet();
  return sheet != nullptr ? sheet->account : 0;
}

RecordImage AccountImage() { return RecordImage(kRecordTypeAccount, WorksheetAccount()); }

bool AccountIsCreditSided() {
  return (AccountImage().Get<std::uint16_t>(account::kFlags) & account::kCreditNormalBit) != 0;
}

}  // namespace

double CashFlowRowNet(std::int32_t rowId) {
  const CashFlowRow* row = Row(rowId);
  return row != nullptr ? RoundToDecimals(2, row->inflow - row->outflow) : 0;
}

void WorksheetAccountNameField(std::int32_t /*rowId*/, char* out) {
  WriteTextValue(AccountImage().Text(account::kName, account::kNameLength), out);
}

void WorksheetDaysAheadField(std::int32_t /*rowId*/, char* out) {
  const CashFlowWorksheet* sheet = CurrentCashFlowWorksheet();
  WriteTextValue(sheet != nullptr ? LongToString(sheet->daysAhead) : sys::CString(), out);
}

void WorksheetRowNetField(std::int32_t rowId, char* out) { WriteMoneyValue(CashFlowRowNet(rowId), out); }

void WorksheetRowDescriptionField(std::int32_t rowId, char* out) {
  const CashFlowRow* row = Row(rowId);
  WriteTextValue(row != nullptr ? row->description.substr(0, kDescriptionWidth) : std::string(), out);
}

void WorksheetRowDateField(std::int32_t rowId, char* out) {
  const CashFlowRow* row = Row(rowId);
  WriteLongValue(row != nullptr ? static_cast<std::int32_t>(row->date) : 0, out);
}

void WorksheetAccountBalanceField(std::int32_t /*rowId*/, char* out) {
  const std::int32_t account = WorksheetAccount();
  WriteMoneyValue(account != 0 ? ReportAccountBalance(account) : 0, out);
}

void WorksheetRowSignedNetField(std::int32_t rowId, char* out) {
  const double net = CashFlowRowNet(rowId);
  WriteMoneyValue(AccountIsCreditSided() ? -net : net, out);
}

void WorksheetCurrencyField(std::int32_t /*rowId*/, char* out) {
  const std::int32_t account = WorksheetAccount();
  WriteLongValue(account != 0 ? GetAccountCurrency(account) : 0, out);
}
