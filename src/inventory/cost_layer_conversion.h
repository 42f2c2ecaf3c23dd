// The one-time conversion of the cost layers of a company file written
// under older rules, run after the file opens: layers still waiting for a
// supplying line's cost take it now and the sales they carried are costed
// again; layers nothing depends on are dropped; the documents' received
// quantities are brought in line. A mark in the company record (bit 0x400
// of the flag word at 44) is set in the same update, so the conversion
// runs again at the next open only when its update failed.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"

// A sale to cost again because of a supplying transaction.
struct LayerConversionDocument {
  std::int32_t firstLine;
  std::int32_t kind;
  DayNumber date;
  std::int32_t yearEnd;
  char reference[12];  // at most 11 bytes and a terminator
  std::int32_t outgoingDocument;
};
// A supplying transaction whose lines the conversion cleans up.
struct LayerConversionTransaction {
  std::int32_t firstLine;
  std::int32_t isSalePurchase;
  std::int32_t tracked;
};

void ConvertCostLayersOnce();
void CollectLayerConversions(std::vector<LayerConversionTransaction>* transactions,
                             std::vector<LayerConversionDocument>* documents);
// Received quantities of invoiced purchases follow their quantities; the
// lines of an order whose receipts are posted are priced by what they
// received, and the order's taxes and totals are worked again by the
// recalculator the sales area installs.
void RecalculateAfterLayerConversion();
using ReceivedOrderRecalculator = void (*)(std::int32_t documentId);
void SetReceivedOrderRecalculator(ReceivedOrderRecalculator recalculate);
