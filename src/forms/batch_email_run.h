// The e-mail mode of a forms batch: each marked record of the batch list,
// in list order, has its form drawn into a PDF attachment and sent to the
// address of its e-mail entry (forms_mail_batch.h); each attempt writes the
// record's delivery status back. Nothing is sent while a marked record has
// no address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/forms_mail_batch.h"

// The plain message alert, its text the reason.
constexpr std::int16_t kNoAddressAlert = 130;
constexpr std::int16_t kNoAddressItem = 27;

// The file name a record of the group goes with when its form of the form
// type is e-mailed: a sale's, a purchase's, a statement's, a pay stub's or
// another payment's.
std::string FormAttachmentName(std::int32_t group, std::int32_t formType);
// Whether every marked record has an entry whose address, without its
// leading and trailing blanks, is not empty.
bool AllMarkedHaveEmailAddress(const std::vector<std::int32_t>& marked, const std::vector<FormMailEntry>& entries);
// Sends one sale or purchase to the entry's address with its form, drawn on
// the layout it prints with (its card's form when the card names one),
// attached under its side's name; its delivery status is written back
// either way. False when it was not sent (the user told why).
bool EmailDocumentForm(std::int32_t record, const FormMailEntry& entry);
// Sends the marked records' forms for the current batch selection; with a
// record without an address, or nothing marked, says so and sends none.
FormMailResult EmailFormsBatch_Run(const std::vector<std::int32_t>& marked, const std::vector<FormMailEntry>& entries);
