// The fields of the recurring transactions report over the templates of
// record list 450 (report_transaction_lists.h). A row is a template's
// signed id as the report reads it: negative for a journal template,
// positive for a sale or purchase template. Each field gives what the recurring transactions list shows.
#pragma once

#include <cstdint>

void RecurringTemplateNameField(std::int32_t row, char* out);       // 27416
void RecurringTemplateKindField(std::int32_t row, char* out);       // 27417
void RecurringTemplateFrequencyField(std::int32_t row, char* out);  // 27418
void RecurringTemplateLastUseField(std::int32_t row, char* out);    // 27419
// Only for a template that recurs (frequency not 0) and has a date.
void RecurringTemplateNextDateField(std::int32_t row, char* out);   // 27420
// The signed amount in the template's currency.
void RecurringTemplateAmountField(std::int32_t row, char* out);     // 27421

// Enters the fields above.
void RegisterRecurringTemplateFields();
