// The recurring transactions report (recurring_template_fields.h).
#include "reports/fields/recurring_template_fields.h"

#include <iterator>

#include "ledger/recurring_windows.h"
#include "reports/fields/computed_field_table.h"
#include "reports/fields/record_image.h"

namespace {

// The recurring windows' lists hold sale and purchase templates negative.
RecurringRow RowOf(std::int32_t row) { return RecurringRowTexts(-row); }

// Ties each field number to its routine. A new field needs a row here as well as its routine,
// since registration goes by this table alone.
constexpr ComputedFieldRow kRecurringTemplateFields[] = {
    {27416, RecurringTemplateNameField, 0, 17, 30, 0, 0},
    {27417, RecurringTemplateKindField, 0, 17, 20, 0, 0},
    {27418, RecurringTemplateFrequencyField, 0, 17, 14, 0, 0},
    {27419, RecurringTemplateLastUseField, 0, 17, 11, 0, 0},
    {27420, RecurringTemplateNextDateField, 0, 17, 11, 0, 0},
    {27421, RecurringTemplateAmountField, 0, 17, 16, 0, 0},
};

}  // namespace

// Each of these routines has the row's texts built afresh and takes one of them, so they share no
// state and need no order. Row 12, a sale or purchase template, is looked up as -12, and journal
// row -12 as 12.
void RecurringTemplateNameField(std::int32_t row, char* out) { WriteTextValue(RowOf(row).name, out); }
void RecurringTemplateKindField(std::int32_t row, char* out) { WriteTextValue(RowOf(row).kind, out); }
void RecurringTemplateFrequencyField(std::int32_t row, char* out) { WriteTextValue(RowOf(row).frequency, out); }
void RecurringTemplateLastUseField(std::int32_t row, char* out) { WriteTextValue(RowOf(row).lastUse, out); }
void RecurringTemplateNextDateField(std::int32_t row, char* out) { WriteTextValue(RowOf(row).nextDate, out); }
void RecurringTemplateAmountField(std::int32_t row, char* out) { WriteTextValue(RowOf(row).amount, out); }

void RegisterRecurringTemplateFields() {
  // The count comes from the table itself, so added rows are entered without a change here.
  EnterComputedFieldRows(kRecurringTemplateFields, std::size(kRecurringTemplateFields));
}
