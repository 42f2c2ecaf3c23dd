// The computed form fields (form_field_table.h).
#include "forms/form_field_table.h"

#include <cstdint>
#include <iterator>

#include "forms/cheque_text_fields.h"
#include "forms/company_form_fields.h"
#include "forms/document_amount_fields.h"
#include "forms/form_row_fields.h"
#include "forms/line_quantity_fields.h"
#include "forms/linked_record_form_fields.h"
#include "forms/paid_document_fields.h"
#include "forms/pay_stub_year_to_date.h"
#include "forms/payment_line_fields.h"
#include "forms/payment_reference_fields.h"
#include "forms/payment_sum_fields.h"
#include "forms/statement_aging.h"
#include "forms/statement_row_amounts.h"
#include "forms/w2_form_fields.h"
#include "reports/fields/computed_field_table.h"
#include "reports/fields/tax_summary_fields.h"

namespace {

const ComputedFieldRow kFormFields[] = {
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
    {26225, StatementRowBalanceDueField, 0, 14, 14, 0, 0},
    // A pay stub's year-to-date figures.
    {25405, PayStubYearToDateField, 0, 17, 14, 2, 0},
    // Sale and purchase amounts, sign-turned for a purchase (the discount and paid
    // ones for a sale).
    {25384, DocumentTaxAmountField, 0, 14, 14, 0, 7875},
    {25940, DocumentTaxAmountField, 3682, 14, 14, 0, 7875},
    {25385, DocumentFreightField, 0, 14, 14, 0, 7875},
    {25941, DocumentFreightField, 3682, 14, 14, 0, 7875},
    {25386, DocumentTotalOfPartsField, 0, 14, 14, 0, 7875},
    {26477, DocumentTotalOfPartsField, 3682, 14, 14, 0, 3675},
    {26629, DocumentTotalOfPartsField, 8406, 14, 14, 0, 8400},
    {25389, DocumentTotalKeptField, 0, 14, 14, 0, 7875},
    {25664, DocumentSubtotalWithTaxField, 0, 14, 14, 0, 7875},
    {25591, DocumentSecondAmountLessSubtotalField, 0, 14, 14, 0, 7875},
    {25665, DocumentSecondAmountField, 0, 14, 14, 0, 7875},
    {25666, DocumentFreightLessSecondField, 0, 14, 14, 0, 7875},
    {25404, DocumentFreightTaxLessSecondField, 0, 14, 14, 0, 7875},
    {25290, DocumentBalanceField, 0, 14, 14, 0, 7875},
    {26026, DocumentBalanceField, 8406, 14, 14, 0, 7875},
    {26476, DocumentBalanceField, 3682, 14, 14, 0, 3675},
    {25757, DocumentSubtotalField, 0, 14, 14, 0, 7875},
    {25553, DocumentSubtotalField, 8406, 14, 14, 0, 7875},
    {26778, DocumentDiscountField, 0, 14, 14, 0, 7875},
    {26779, DocumentDiscountField, 8406, 14, 14, 0, 8400},
    {25387, DocumentPaidAndCreditsField, 0, 14, 14, 0, 7875},
    {26027, DocumentPaidAndCreditsField, 8406, 14, 14, 0, 7875},
    {25390, DocumentPaidAndCreditsField, 0, 14, 14, 0, 7875},
    {26010, DocumentPaidAndCreditsField, 3682, 14, 14, 0, 7875},
    {26713, DocumentFreightAddedField, 0, 14, 14, 0, 7875},
    // Journal lines of checks, receipts and paychecks.
    {25218, CreditTurnedLineAmountField, 0, 14, 14, 0, 18380},
    {27019, CreditTurnedLineAmountField, 0, 14, 14, 0, 18380},
    {27020, CreditTurnedLineAmountField, 0, 14, 14, 0, 18380},
    {27021, CreditTurnedLineAmountField, 0, 14, 14, 0, 18380},
    {26887, LineReversedAmountField, 0, 14, 14, 0, 18380},
    {25406, LineWageAmountField, 0, 10, 14, 2, 0},
    {25407, LineOtherPayrollAmountField, 0, 10, 14, 2, 0},
    {25561, PayrollLineAmountField, 0, 10, 14, 2, 0},
    {26881, ReceiptDocumentTotalField, 0, 14, 14, 0, 7875},
    {27074, LinkedLineIsPaycheckField, 0, 3, 1, 0, 0},
    {27076, LinkedLineIsPaycheckField, 0, 3, 1, 0, 0},
    {27078, LinkedLineIsPaycheckField, 0, 3, 1, 0, 0},
    {27077, LinkedLineIsNotPaycheckField, 0, 3, 1, 0, 0},
    {27079, LinkedLineIsNotPaycheckField, 0, 3, 1, 0, 0},
    {27024, AlwaysSetFlagField, 0, 3, 1, 0, 0},
    {27025, AlwaysSetFlagField, 0, 3, 1, 0, 0},
    {27415, PaidDocumentRemainderField, 0, 14, 14, 0, 18380},
    {27403, CardAccountEndingField, 3681, 17, 11, 0, 0},
    // The company's texts and the print run's values.
    {25375, CompanyTextField<1>, 0, 28, 255, 0, 0},
    {26290, CompanyTextField<2>, 0, 17, 21, 0, 0},
    {25744, CompanyTextField<3>, 0, 17, 19, 0, 0},
    {26291, CompanyTextField<3>, 0, 17, 19, 0, 0},
    {25745, CompanyTextField<4>, 0, 17, 19, 0, 0},
    {25972, CompanyTextField<5>, 0, 17, 19, 0, 0},
    {26481, CompanyTextField<14>, 0, 17, 14, 0, 0},
    {26708, CompanyTextField<15>, 0, 17, 11, 0, 0},
    {25676, CompanyTextField<18>, 0, 17, 21, 0, 0},
    {25677, CompanyTextField<19>, 0, 17, 21, 0, 0},
    {26421, CompanyTextFirstPartField, 0, 17, 19, 0, 0},
    {26422, CompanyTextDigitsPartField, 0, 17, 19, 0, 0},
    {25820, CompanyNameBlockField, 0, 28, 255, 0, 0},
    {25399, RunRangeStartField, 0, 17, 11, 0, 0},
    {25560, RunRangeEndField, 0, 17, 11, 0, 0},
    {26963, FirstValueInParenthesesField, 0, 17, 255, 0, 0},
    {26964, SecondValueInParenthesesField, 0, 17, 255, 0, 0},
    // Quantities of sale and purchase lines and the working value 0 of item forms.
    {25343, SignedLineQuantityField, 0, 12, 14, 3, 0},
    {27217, SignedLineSecondQuantityField, 0, 12, 14, 3, 0},
    {25452, LineItemsToMoveField, 0, 12, 14, 3, 0},
    {25453, LineItemsToMoveTurnedField, 0, 12, 14, 3, 0},
    {25455, LineItemsToMoveAddedField, 0, 12, 14, 3, 0},
    {25456, LineOnHandAtLocationField, 0, 12, 14, 3, 0},
    // Rows of sales, purchases and statements, tax-code marks and the page.
    {25381, LineAmountSignedField, 0, 14, 14, 0, 8400},
    {25382, LineItemNumberField, 0, 17, 14, 0, 0},
    {25741, LineShownItemNumberField, 0, 17, 14, 0, 0},
    {25740, LineSupplierItemNumberField, 0, 17, 14, 0, 0},
    {25742, LineShownSupplierItemNumberField, 0, 17, 14, 0, 0},
    {25383, LineItemUnitField, 0, 17, 6, 0, 0},
    {25760, LineDescriptionField, 0, 26, 255, 0, 0},
    {27248, LineLocationCodeField, 0, 17, 10, 0, 0},
    {27249, LineLocationNameField, 0, 17, 30, 0, 0},
    {25730, CustomerAddressTextField, 0, 17, 16, 0, 0},
    {25380, PageNumberField, 0, 17, 3, 0, 0},
    {27368, PaidDocumentOutstandingField, 0, 14, 14, 0, 18380},
    {27369, StatementRowNumberField, 0, 17, 8, 0, 0},
    {27374, StatementRowSaleNumberField, 0, 17, 8, 0, 0},
    {27375, StatementRowSaleReferenceField, 0, 17, 20, 0, 0},
    {27373, StatementRowDateField, 0, 7, 10, 0, 0},
    {27376, StatementRowMemoField, 0, 17, 255, 0, 0},
    {25542, TaxCodeMarkField, 8411, 17, 3, 0, 0},
    {25752, TaxCodeMarkField, 8411, 17, 3, 0, 0},
    {26085, TaxCodeMarkField, 9981, 17, 3, 0, 0},
    {26712, TaxCodeMarkField, 9981, 17, 20, 0, 0},
    {25813, FreightTaxCodeMarkField, 0, 17, 3, 0, 0},
    // Documents a payment line pays, and sums over a document's lines.
    {25373, PaidDocumentNumberFramedField, 0, 17, 20, 0, 0},
    {27405, PaidDocumentNumberPlainField, 0, 17, 20, 0, 0},
    {25374, PaidDocumentOwnNumberFramedField, 0, 17, 20, 0, 0},
    {27406, PaidDocumentOwnNumberPlainField, 0, 17, 20, 0, 0},
    {26886, PaidDocumentDateOrAccountField, 0, 17, 20, 0, 0},
    {26885, PaidDocumentNumberOrAccountField, 0, 17, 20, 0, 0},
    {25761, DocumentLinesQuantityField, 0, 12, 14, 3, 0},
    {26234, DocumentFlaggedItemsQuantityField, 0, 12, 14, 3, 0},
    {26711, DocumentLinesTaxField, 0, 14, 14, 0, 7875},
    // Records the form's record names, and a sale's applied amount.
    {25657, FormTaxCodeNameField, 3690, 17, 3, 0, 0},
    {25779, FormTaxCodeNameField, 2641, 17, 3, 0, 0},
    {25780, FormTaxCodeNameField, 2642, 17, 3, 0, 0},
    {27391, FormTaxCodeNameField, 2769, 17, 3, 0, 0},
    {27395, FormTaxCodeNameField, 2768, 17, 3, 0, 0},
    {25809, FormTaxCodeDescriptionField, 5883, 17, 31, 0, 0},
    {26086, TaxCodeRateField, 9981, 11, 7, 3, 0},
    {26728, DocumentJobNumberField, 0, 17, 15, 0, 0},
    {26735, DocumentJobNumberField, 8406, 17, 15, 0, 0},
    {25748, JobAllocationAmountField, 0, 14, 14, 0, 0},
    {26714, DocumentAppliedField, 0, 14, 14, 0, 7875},
    // What a payment's lines applied and took as discount.
    {25398, PaymentDiscountsField, 0, 14, 14, 0, 3675},
    {25397, PaymentAppliedField, 0, 14, 14, 0, 3675},
    {25372, PaymentRunningBalanceField, 0, 14, 14, 0, 0},
    {25643, PaymentAppliedAddedField, 0, 14, 14, 0, 3675},
    {25642, PaymentFinanceChargesAddedField, 0, 14, 14, 0, 3675},
    // A statement row's amounts by kind.
    {27377, RowChargesAndPaymentsField, 0, 14, 14, 0, 7875},
    {27370, RowCreditsSettledField, 0, 14, 14, 0, 3675},
    {27371, RowDiscountsField, 0, 14, 14, 0, 3675},
    {27372, RowPaymentsReceivedField, 0, 14, 14, 0, 3675},
    // A payment's card, an item named once, a record's allocated job.
    {25812, PaymentCardAddressField, 0, 17, 26, 0, 0},
    {25811, PaymentCardTextField, 0, 28, 255, 0, 0},
    {26232, LineFirstItemNumberField, 0, 17, 14, 0, 0},
    {26233, LineFirstItemNameField, 0, 26, 255, 0, 0},
    {26726, AllocatedJobNumberField, 0, 17, 15, 0, 0},
    // A sale's or purchase's currency symbol and exchange rate.
    {25563, DocumentCurrencySymbolField, 0, 17, 15, 0, 7875},
    {26080, DocumentExchangeRateField, 0, 9, 15, 6, 7875},
    {26081, DocumentInverseRateField, 0, 9, 15, 6, 7875},
    // An employee's W-2: the box amounts, codes, labels and box 13 marks.
    {25821, W2BoxAmountField<1>, 0, 9, 15, 2, 0},
    {25822, W2BoxAmountField<2>, 0, 9, 15, 2, 0},
    {25823, W2BoxAmountField<3>, 0, 9, 15, 2, 0},
    {25824, W2BoxAmountField<4>, 0, 9, 15, 2, 0},
    {25825, W2BoxAmountField<5>, 0, 9, 15, 2, 0},
    {25826, W2BoxAmountField<6>, 0, 9, 15, 2, 0},
    {25827, W2BoxAmountField<7>, 0, 9, 15, 2, 0},
    {25828, W2BoxAmountField<8>, 0, 9, 15, 2, 0},
    {25829, W2BoxAmountField<9>, 0, 9, 15, 2, 0},
    {25830, W2BoxAmountField<10>, 0, 9, 15, 2, 0},
    {25831, W2BoxAmountField<11>, 0, 9, 15, 2, 0},
    {25832, W2BoxAmountField<12>, 0, 9, 15, 2, 0},
    {25833, W2BoxAmountField<13>, 0, 9, 15, 2, 0},
    {25834, W2BoxAmountField<14>, 0, 9, 15, 2, 0},
    {25835, W2BoxAmountField<15>, 0, 9, 15, 2, 0},
    {25836, W2BoxAmountField<16>, 0, 9, 15, 2, 0},
    {25837, W2BoxAmountField<17>, 0, 9, 15, 2, 0},
    {25838, W2BoxAmountField<18>, 0, 9, 15, 2, 0},
    {25839, W2TextField<12>, 0, 17, 2, 0, 0},
    {25840, W2TextField<13>, 0, 17, 2, 0, 0},
    {25841, W2TextField<14>, 0, 17, 2, 0, 0},
    {25846, W2TextField<15>, 0, 17, 2, 0, 0},
    {25842, W2TextField<16>, 0, 17, 11, 0, 0},
    {25843, W2TextField<17>, 0, 17, 11, 0, 0},
    {25844, W2TextField<18>, 0, 17, 11, 0, 0},
    {25845, W2FlagField<0>, 0, 17, 1, 0, 0},
    {25848, W2FlagField<1>, 0, 17, 1, 0, 0},
    {25847, W2FlagField<2>, 0, 17, 1, 0, 0},
    // The W-3 over the employees of the run.
    {26791, W3FormCountField, 0, 4, 5, 0, 0},
    {26794, W3RowTotalField<1>, 0, 9, 15, 2, 0},
    {26795, W3RowTotalField<2>, 0, 9, 15, 2, 0},
    {26796, W3RowTotalField<3>, 0, 9, 15, 2, 0},
    {26797, W3RowTotalField<4>, 0, 9, 15, 2, 0},
    {26798, W3RowTotalField<5>, 0, 9, 15, 2, 0},
    {26799, W3RowTotalField<6>, 0, 9, 15, 2, 0},
    {26800, W3RowTotalField<7>, 0, 9, 15, 2, 0},
    {26801, W3RowTotalField<8>, 0, 9, 15, 2, 0},
    {26802, W3RowTotalField<9>, 0, 9, 15, 2, 0},
    {26803, W3RowTotalField<10>, 0, 9, 15, 2, 0},
    {26804, W3RowTotalField<11>, 0, 9, 15, 2, 0},
    {26805, W3RowTotalField<12>, 0, 9, 15, 2, 0},
    {26807, W3RowTotalField<13>, 0, 9, 15, 2, 0},
    {26810, W3RowTotalField<16>, 0, 9, 15, 2, 0},
    {26811, W3RowTotalField<17>, 0, 9, 15, 2, 0},
    {26812, W3RowTotalField<18>, 0, 9, 15, 2, 0},
    {26813, W3RowTotalField<19>, 0, 9, 15, 2, 0},
};

}  // namespace

void RegisterFormFields() { EnterComputedFieldRows(kFormFields, std::size(kFormFields)); }
