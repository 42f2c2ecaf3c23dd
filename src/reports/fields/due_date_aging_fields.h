// The due dates, aging columns, aging headings and status texts of sales
// and purchases (record type 15), and the texts of recurring templates, for
// the receivables and payables reports, statements and registers.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "sys/cstring.h"

// The statement date chosen for printed statements; the month headings of
// the statements' aging follow its month.
extern DayNumber StatementPrintDate;

// The document's due date; 0 for a missing document, and outside report 357
// for one that is an order, a credit or closed.
DayNumber DueDate(std::int32_t documentId);
// The status word of the sale or purchase (item status + 1 of its side's list).
sys::CString SalePurchaseStatusText(std::int32_t documentId);
// The aging column (0 to 3) of the document as at the report's from date.
std::int16_t AgingColumn(std::int32_t documentId);
// Column headings of the aging: the statements' form (columns 1 to 3) and
// the analysis reports' form (columns 1 to 4).
sys::CString StatementAgingHeading(std::int32_t column);
sys::CString ReportAgingHeading(std::int32_t column);

// Field routines.
void AgingColumnField(std::int32_t id, char* out);
void StatusTextField(std::int32_t id, char* out);
void DueDateTextField(std::int32_t id, char* out);
void AsOfTextField(std::int32_t id, char* out);
void DueDateField(std::int32_t id, char* out);
void NoPromisedDateField(std::int32_t id, char* out);
void ToDoDueDateField(std::int32_t id, char* out);
void DocumentNumberTextField(std::int32_t id, char* out);
void NegatedCardIdField(std::int32_t id, char* out);
void DocumentReferenceField(std::int32_t id, char* out);
template <std::int32_t Column>
void StatementAgingHeadingField(std::int32_t id, char* out);
template <std::int32_t Column>
void ReportAgingHeadingField(std::int32_t id, char* out);
void RecurringScheduleTextField(std::int32_t id, char* out);
void RecurringFrequencyTextField(std::int32_t id, char* out);
void RecurringStateTextField(std::int32_t id, char* out);
void JournalTemplateStateTextField(std::int32_t id, char* out);
