// The recurring transactions report: its templates (record list 450) and
// the fields of each. A row is a template's signed id as the report reads
// it: negative for a journal template, positive for a sale or purchase
// template. Each field gives what the recurring transactions list shows.
#pragma once

#include <cstdint>

constexpr std::int16_t kRecurringReportTemplates = 450;

// Fills the list with the templates of the request's slot 0 in its order,
// or with every template by name when the slot names none.
void BuildRecurringReportTemplates(std::int16_t n);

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
