// Fuzz target of the stored sale and purchase loader: the input bytes are a
// document record and its lines (each a length of up to 511 bytes, then the
// body, the header kept the engine's), written into a company file inside
// one update, with the links the loader follows (terms, texts, currency,
// card, linked document, line descriptions) taken from the input among the
// document's own id, negative ids, small ids and any number. The document is
// then loaded as it stands and reversed. No read may go past a record (the
// engine keeps each one in a block of its own length, so ASan sees it),
// every text must end inside its field and every line must be loaded. An
// internal error, which would end the program before its update commits,
// ends the input instead and the next one starts on a company file made
// afresh; otherwise the update is aborted, so every input starts alike.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz_company.h"
#include "core/failure.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_document.h"
#include "objects/transaction_currency.h"

namespace {

constexpr std::size_t kIdOffset = 8;
constexpr std::size_t kKindOffset = 12;
constexpr int kDocumentLinks[] = {sale::kTerms, sale::kTextRecord, sale::kCurrencyRecord, sale::kCard,
                                  sale::kLinkedDocument};

// Reads the next record's body from the input: a length, then as many bytes
// as are left of it, filled with zeros up to the engine's header.
std::string NextBody(const std::uint8_t* data, std::size_t size, std::size_t* at) {
  if (*at + 2 > size) return {};
  const std::size_t length = static_cast<std::size_t>(data[*at]) | static_cast<std::size_t>(data[*at + 1] & 1) << 8;
  *at += 2;
  std::string body(reinterpret_cast<const char*>(data + *at), std::min(length, size - *at));
  *at += body.size();
  body.resize(std::max<std::size_t>(body.size(), kRecordHeaderSize));
  return body;
}

// A link the input chooses: the record's own id, a negative or small id, or
// the bytes as they stand.
void ChooseLink(std::string* body, int offset, std::int32_t own) {
  if (static_cast<std::size_t>(offset) + 4 > body->size()) return;
  std::int32_t value = 0;
  std::memcpy(&value, body->data() + offset, 4);
  switch (static_cast<std::uint32_t>(value) % 4) {
    case 0: value = own; break;
    case 1: value = -1 - static_cast<std::int32_t>(static_cast<std::uint32_t>(value) % 1000); break;
    case 2: value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) % 8); break;
    default: break;
  }
  std::memcpy(body->data() + offset, &value, 4);
}

std::int32_t WriteRecord(std::int16_t type, std::int16_t kind, std::string body, std::int32_t document) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  if (id == 0 || UseRecord(type, id) == nullptr) return 0;
  std::memcpy(body.data() + kIdOffset, &id, 4);
  std::memcpy(body.data() + kKindOffset, &kind, 2);
  if (document == 0) {
    for (int offset : kDocumentLinks) ChooseLink(&body, offset, id);
  } else {
    if (static_cast<std::size_t>(sale_line::kDocument) + 4 <= body.size()) {
      std::memcpy(body.data() + sale_line::kDocument, &document, 4);
    }
    ChooseLink(&body, sale_line::kDescriptionText, id);
  }
  SetRecordHandle(type, id, body.data(), static_cast<std::int32_t>(body.size()));
  ReleaseRecord(type, id);
  return id;
}

bool EndsInside(const char* text, std::size_t size) { return strnlen(text, size) < size; }

void LoadBothWays(std::int32_t document, std::size_t lineCount) {
  for (const bool reversed : {false, true}) {
    SalePurchaseDocument d;
    TransactionCurrency currency;
    const bool loaded = reversed ? SalePurchase_LoadDocumentReversed(document, &d, &currency)
                                 : SalePurchase_LoadDocument(document, &d, &currency);
    if (!loaded) __builtin_trap();
    if (!EndsInside(d.header.DocumentNumber, kDocumentNumberSize) ||
        !EndsInside(d.header.CustomerReference, kCustomerReferenceSize) ||
        !EndsInside(d.header.PaymentNumber, kPaymentNumberSize)) {
      __builtin_trap();
    }
    if (d.lines.size() != lineCount) __builtin_trap();
    SalePurchase_FreeDocument(&d);
  }
}

void RunOnRecords(const std::uint8_t* data, std::size_t size) {
  ProgramFailureFlag = 0;
  if (!BeginUpdate()) __builtin_trap();
  const bool purchase = (data[0] & 1) != 0;
  std::size_t at = 1;
  const std::int32_t document =
      WriteRecord(kRecordTypeDocument, purchase ? kKindPurchase : kKindSale, NextBody(data, size, &at), 0);
  std::size_t lineCount = 0;
  while (document != 0 && at + 2 <= size && lineCount < 8) {
    const std::int16_t kind = purchase ? kKindPurchaseLine : kKindSaleLine;
    std::string body = NextBody(data, size, &at);
    body.resize(std::max<std::size_t>(body.size(), sale_line::kDocument + 4));
    if (WriteRecord(kRecordTypeDocumentLine, kind, body, document) != 0) ++lineCount;
  }
  if (document != 0) LoadBothWays(document, lineCount);
  ProgramFailureFlag = 0;
  MarkUpdateForAbort();
  EndUpdate();
  ProgramFailureFlag = 0;
  if (CountUsedRecords() != 0 || GetUpdateNesting() != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 3) fuzzcompany::RunInput(data, size, nullptr, nullptr, RunOnRecords);
  return 0;
}
