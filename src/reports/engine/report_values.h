// Report field values beyond the field dictionary's own reading: a field's
// value as text and as an id, and the test of a record against a format's
// criteria. The dictionary (objects/field_dictionary.h) finds, links and
// reads the values; a field id it does not hold yields nothing.
#pragma once

#include <cstdint>

#include "reports/engine/report_format.h"
#include "sys/cstring.h"

// The field's value for the record as it is stored, as text when the field
// is a text field; empty for a field the dictionary does not hold.
sys::CString GetReportFieldText(std::int32_t recordId, std::int32_t fieldId);
// A 1-, 2- or 4-byte value as an unsigned id into out; out is left alone
// for other sizes and for unknown fields.
void GetFieldValueAsId(std::int32_t recordId, std::int32_t fieldId, std::uint32_t* out);
// True when the record satisfies count consecutive criteria from the given
// one; false for a field the dictionary does not hold or once the failure
// flag is set.
bool EvalCriteria(std::int32_t recordId, std::int32_t count, const ReportCriterion* criteria);

// The field's value for the record as GetReportFieldValue gives it, fetched
// once per row: the values of one record are kept until a value of another
// record is asked for or ForgetRowValues is called, so a computed field
// with state runs once per row however many cells and totals show it. The
// fields that read the column being formatted are read afresh each time.
void FetchRowValue(std::int32_t recordId, std::int32_t fieldId, std::uint8_t* out);
void ForgetRowValues();
