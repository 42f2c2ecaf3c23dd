// Texts of a record that a row names through a link field: the description
// of a payment terms record, the terms of a customer or vendor card, and
// the name of a list entry (a payment method, shipping method, referral
// source or other named-list entry).
#pragma once

#include <cstdint>

// Field routines; each takes the linked record's id.
void TermsRecordTextField(std::int32_t terms, char* out);  // 25379, 25527, 25528
void CardTermsTextField(std::int32_t card, char* out);      // 25990, 26003, 26073, 27396
void ListEntryNameField(std::int32_t entry, char* out);     // 25814, 25996, 26029, 26051, 26090, ...
