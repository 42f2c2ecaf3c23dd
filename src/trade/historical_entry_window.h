// The historical sale window (kind 8) and the historical purchase window
// (kind 9): one open invoice or bill of the days before the books were kept
// here, entered as its total (historical_documents.h). Above, the card
// (92), the number (97, the side's next one to start with), the date (98)
// and the card's reference (99); the memo (100); the total with its tax
// (101), the card's balance (102), the tax code (104) and its tax (106).
// The terms (96) come from the card; Terms (82) changes them for this
// document in the credit terms window.
// A purchase's amounts are typed and shown as positive amounts. The job
// (112) goes on the line.
//
// The document is made when a card is chosen. Record (10 for a new one,
// 30 for a stored one that may change) checks and records it as any sale
// or purchase and closes the window; when the open documents of the side
// then equal the linked account's opening balance, alert 2110 + side says
// so. A stored one that may no longer change is shown only (41 closes);
// the Edit menu's erase command turns it into its reversal, a new document
// with every amount negated (50 records it, 51 cancels). Cancel (11, 31)
// closes without recording. The erase command empties a new document,
// deletes a stored one that may change and drops a reversal. Recap shows
// the journal recording would write.
#pragma once

#include <cstdint>

#include "objects/sale_purchase_document.h"
#include "objects/transaction_currency.h"

// Modes: a new document, a stored one that may change, one that may not.
constexpr std::int32_t kHistoricalNew = 0;
constexpr std::int32_t kHistoricalChangeable = 2;
constexpr std::int32_t kHistoricalFixed = 3;
// The reversal of a fixed one, prepared to be recorded as a new one.
constexpr std::int32_t kHistoricalReversal = 4;

constexpr std::int32_t kHistoricalCardField = 92;
constexpr std::int32_t kHistoricalTermsField = 96;
constexpr std::int32_t kHistoricalNumberField = 97;
constexpr std::int32_t kHistoricalDateField = 98;
constexpr std::int32_t kHistoricalReferenceField = 99;
constexpr std::int32_t kHistoricalMemoField = 100;
constexpr std::int32_t kHistoricalTotalField = 101;
constexpr std::int32_t kHistoricalBalanceField = 102;
constexpr std::int32_t kHistoricalTaxCodeField = 104;
constexpr std::int32_t kHistoricalTaxField = 106;
// The arrow that opens the tax summary of the document.
constexpr std::int32_t kHistoricalTaxSummaryField = 107;
constexpr std::int32_t kHistoricalJobField = 112;
// The window's currency beside the total, the balance and the tax, shown
// while several currencies are kept.
constexpr std::int32_t kHistoricalTotalCurrencyField = 108;
constexpr std::int32_t kHistoricalBalanceCurrencyField = 109;
constexpr std::int32_t kHistoricalTaxCurrencyField = 110;

struct HistoricalEntryState {
  std::int32_t mode = kHistoricalNew;
  std::int32_t cardId = 0;
  std::int32_t recordId = 0;
  std::int32_t jobId = 0;
  bool hasDocument = false;
  bool changed = false;
  std::int32_t lastDate = 0;
  SalePurchaseDocument document;
  TransactionCurrency currency;
};
HistoricalEntryState& HistoricalEntry_State(std::int32_t side);

// What a field shows.
sys::CString HistoricalEntry_FieldText(std::int32_t side, std::int32_t fieldId);

void RegisterHistoricalEntryWindows();
