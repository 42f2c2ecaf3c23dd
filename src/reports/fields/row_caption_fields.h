// Report captions and row tests that read the request or the row's record:
// the account or job column captions of the job reports, an account row's
// classification caption and cash-flow class, the mark of a tax code of the
// compound-base type, whether a journal-line row still exists, and whether
// the user's restrictions hold back any of the report's rows.
#pragma once

#include <cstdint>

void FirstCaptionField(std::int32_t id, char* out);           // 26992
void SecondCaptionField(std::int32_t id, char* out);          // 26993
void ClassificationCaptionField(std::int32_t id, char* out);  // 26109
void CashFlowClassField(std::int32_t id, char* out);          // 26491
void CompoundBaseMarkField(std::int32_t id, char* out);       // 26878
void JournalLineRowExistsField(std::int32_t id, char* out);   // 25989
// 1 when the signed-on user's restricted window kinds hold back none of the
// running report's records (its record list and options decide).
void ReportRowAccessField(std::int32_t id, char* out);        // 25552
