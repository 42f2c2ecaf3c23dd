// Report captions and row tests that read the request or the row's record:
// the account or job column captions of the job reports, an account row's
// classification caption and cash-flow class, the mark of a tax code of the
// compound-base type, and whether a journal-line row still exists.
#pragma once

#include <cstdint>

void FirstCaptionField(std::int32_t id, char* out);           // 26992
void SecondCaptionField(std::int32_t id, char* out);          // 26993
void ClassificationCaptionField(std::int32_t id, char* out);  // 26109
void CashFlowClassField(std::int32_t id, char* out);          // 26491
void CompoundBaseMarkField(std::int32_t id, char* out);       // 26878
void JournalLineRowExistsField(std::int32_t id, char* out);   // 25989
