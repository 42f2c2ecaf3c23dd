// How a sale or purchase posts, decided from its header before any line is
// gathered: whether it receives items, converts received items to a bill or
// comes from a historical window, which linked account its receivable or
// payable lines take, and how many header lines lead the journal.
#pragma once

#include <cstdint>

#include "objects/sale_purchase_document.h"

struct PostingPlan {
  bool receiving = false;   // a purchase that receives items into stock
  bool conversion = false;  // received items turned into a bill
  bool historical = false;  // from a historical sale or purchase window
  std::int32_t documentLinkedAccount = 0;  // 6 receivables, 12 payables, 14 received items
};

PostingPlan PostingPlan_Of(const SalePurchaseHeader& header);

// The header lines reserved at the front of the journal: the document's own
// line, the freight line when there is freight, then either the tax line or,
// for a purchase that does not receive, one line per type-1 tax account.
std::int32_t ReservedHeaderLines(bool receiving, bool hasFreight, bool taxLine, std::int32_t type1Accounts);
