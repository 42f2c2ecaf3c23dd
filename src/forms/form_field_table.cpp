// The computed form fields (form_field_table.h).
#include "forms/form_field_table.h"

#include <cstdint>

#include "forms/cheque_text_fields.h"
#include "forms/pay_stub_year_to_date.h"
#include "forms/payment_reference_fields.h"
#include "forms/statement_aging.h"
#include "objects/field_dictionary.h"

namespace {

struct FormFieldRow {
  std::int16_t id;
  ComputedFieldCallback callback;
  std::int16_t link;
  std::uint8_t format;
  std::uint8_t width;
  std::uint8_t decimals;
  std::int16_t currencySource;
};

const FormFieldRow kFormFields[] = {
    // A check's amount and date texts, and the amount in words.
    {26479, ChequeAmountLineField, 0, 17, 26, 0, 0},
    {25463, ChequeAsteriskAmountField, 0, 17, 255, 0, 0},
    {26883, ChequeDateBoxesField, 0, 17, 255, 0, 0},
    {25464, ChequeDayMonthYearField, 0, 17, 11, 0, 0},
    {25371, ChequeAmountInWordsField, 0, 17, 255, 0, 0},
    {25400, DocumentAmountInWordsField, 0, 17, 255, 0, 0},
    // Payment references and scan lines of sales and statements.
    {25681, SaleReferenceField, 0, 17, 15, 0, 0},
    {25682, SaleScanLineField, 0, 17, 15, 0, 0},
    {26904, StatementScanLineField, 0, 17, 15, 0, 0},
    {26921, StatementScanLineInRangeField, 0, 17, 15, 0, 0},
    {26905, FirstOpenSaleNumberField, 0, 17, 15, 0, 0},
    {26906, StatementReferenceField, 0, 17, 15, 0, 0},
    {26922, FirstOpenSaleInRangeNumberField, 0, 17, 15, 0, 0},
    {26923, StatementReferenceInRangeField, 0, 17, 15, 0, 0},
    // Statement aging.
    {25391, StatementAgeSaleField, 0, 14, 14, 0, 7875},
    // A pay stub's year-to-date figures.
    {25405, PayStubYearToDateField, 0, 17, 14, 2, 0},
};

}  // namespace

void RegisterFormFields() {
  for (const FormFieldRow& row : kFormFields) {
    SetComputedFieldEntry(row.id, row.callback, row.link, row.format, row.width, row.decimals, row.currencySource);
  }
}
