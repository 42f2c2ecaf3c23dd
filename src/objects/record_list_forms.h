// List 44: the records a batch of printed or e-mailed forms is made from,
// chosen by the batch selection (batch_selection.h) for its form group:
// the cheques of a bank account, the sales or purchases of a side by
// status, statement customers, cards of a kind, receipts, pay stubs and
// payment notices. A group above 12 builds the list empty.
#pragma once

#include <cstdint>
#include <string>

#include "objects/batch_selection.h"

constexpr std::int16_t kFormsRecordsList = 44;

// The last status the status choice walks to: 0-3 give 2-5, 4 gives 1,
// 5 gives 0, any other 6 (every document of the side).
std::int16_t MapFormStatusRange(std::int32_t choice);
// Whether text passes the number range: with two bounds of digits only the
// text must be digits only and lie between them by value (at any length),
// else it is compared without case.
bool PassesFormNumberRange(const std::string& text, const std::string& from, const std::string& to);
// Whether a number range's from bound does not come after its to bound,
// compared the way PassesFormNumberRange compares: by value when both are
// digits only, else as text without case.
bool FormNumberBoundsInOrder(const std::string& from, const std::string& to);
// The sales (or purchases) of the selection's layout, status range,
// delivery, dates, numbers and customer, appended to list 44.
void AppendFormsDocuments(bool purchases);

void InstallFormsListCases();
