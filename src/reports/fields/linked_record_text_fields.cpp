// Texts of linked records (linked_record_text_fields.h).
#include "reports/fields/linked_record_text_fields.h"

#include "objects/record_texts.h"
#include "reports/fields/record_image.h"

void TermsRecordTextField(std::int32_t terms, char* out) { WriteTextValue(PaymentTerms_GetText(terms), out); }

void CardTermsTextField(std::int32_t card, char* out) { WriteTextValue(Card_GetPaymentTermsText(card), out); }

void ListEntryNameField(std::int32_t entry, char* out) { WriteTextValue(ListEntry_GetName(entry), out); }
