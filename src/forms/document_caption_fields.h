// Computed form fields that print a sale's or purchase's figures and
// settings as words: its status by name, its credits and discount as
// captioned amounts, and marks for the due-date rule of its terms.
#pragma once

#include <cstdint>

// The status (+136) by name, from the sales or the purchases list.
void DocumentStatusNameField(std::int32_t id, char* out);    // 25376
// The credits (+48) or the discount (+64) in the document's currency,
// inside its caption; empty when the amount is 0.
void DocumentCreditsCaptionField(std::int32_t id, char* out);   // 25423
void DocumentDiscountCaptionField(std::int32_t id, char* out);  // 25424
// For a terms record: the mark of due-date rule 0 or of rule 1, printed
// only when the terms follow that rule.
void TermsRuleZeroMarkField(std::int32_t id, char* out);  // 25758
void TermsRuleOneMarkField(std::int32_t id, char* out);   // 25759
