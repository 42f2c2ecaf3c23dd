// Finding stored sales and purchases by the numbers an import file gives:
// the document number (index 2: side code and the number) and the card's
// reference number (index 10: side code and the reference).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The documents of the side (0 sales, 1 purchases) with the number, in
// index order.
std::vector<std::int32_t> DocumentsWithNumber(std::int32_t side, const std::string& number);
// The documents of the side carrying the reference, in index order.
std::vector<std::int32_t> DocumentsWithReference(std::int32_t side, const std::string& reference);
// Whether a document of the side and card already carries the reference.
bool IsReferenceUsedForCard(std::int32_t side, std::int32_t card, const std::string& reference);
