// Bringing an open sale or purchase back in step with the company file
// after its records changed (this program's changes or another user's):
// the references of the window's document are read again. A loss that
// leaves the transaction meaningless closes the window with a message of
// string list 20006 (the card gone or no longer a customer or vendor, the
// stored transaction gone, an item or activity of its lines gone or no
// longer sold or bought, a time-billing document without time billing);
// a stored transaction whose changeability no longer matches the window
// is a conflict. Lesser losses are dropped from the document and told once
// per kind: the salesperson (54), line jobs gone or inactive (62), line
// accounts gone or header accounts (63), tax codes gone (73, the totals
// recomputed), locations of items no longer kept in stock (116, told only
// while several locations exist).
#pragma once

#include <cstdint>
#include <vector>

#include "objects/sale_purchase_document.h"

struct SalesRefreshOutcome {
  std::int16_t closeItem = 0;  // message that closes the window; 0 keeps it open
  std::int16_t closeReason = 0;
  bool conflict = false;       // the stored transaction's changeability moved
  std::vector<std::int16_t> alerts;  // items of list 20006, each once
  bool dropped = false;        // the document lost a reference
};

// The refresh of the side's document (record mode and stored id as the
// window holds them). Changes only the document in memory.
SalesRefreshOutcome SalesDocument_Refresh(std::int32_t side, SalePurchaseDocument* document, std::int32_t recordMode,
                                          std::int32_t recordId, bool timeBillingAvailable, bool severalLocations);
