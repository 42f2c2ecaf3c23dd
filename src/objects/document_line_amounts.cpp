// Journal and line amounts of a sale's or purchase's lines
// (document_line_amounts.h).
#include "objects/document_line_amounts.h"

#include <vector>

#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/document_snapshot.h"
#include "objects/inventory_engine_hooks.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"

namespace {

constexpr int kLineFirstAmount = 16;
constexpr int kLineSecondAmount = 48;
// The shortest record that reaches the end of the item field; shorter lines are passed over.
constexpr int kLineSize = sale_line::kItem + 4;

struct LineAmounts {
  std::int32_t id;
  double first;
  double second;
  double third;
};

// The lines of the document that name the key, read and released before
// the journal is walked.
std::vector<LineAmounts> LinesOfKey(std::int32_t document, std::int32_t key) {
  std::vector<LineAmounts> lines;
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&document);
  std::uint8_t* line = FindRecord(kRecordTypeDocumentLine, sale_line::kIndexDocument, prefix, 4, kRelationEqual);
  while (line != nullptr) {
    const std::int32_t id = RecordImageId(line);
    if (GetRecordSize(line) >= kLineSize && GetField<std::int32_t>(line, sale_line::kItem) == key) {
      // The third value comes from kLineFirstAmount and the first from sale_line::kAmount, so the
      // constant names do not follow the order of the struct.
      lines.push_back({id, GetField<double>(line, sale_line::kAmount), GetField<double>(line, kLineSecondAmount),
                       GetField<double>(line, kLineFirstAmount)});
    }
    // The id was copied earlier because the image must not be read after its release.
    ReleaseRecord(kRecordTypeDocumentLine, id);
    line = NextMatchingRecord(kRecordTypeDocumentLine, sale_line::kIndexDocument, prefix, 4, kRelationEqual);
  }
  return lines;
}

}  // namespace

double SumJournalAmountsOfDocumentLine(std::int32_t document, std::int32_t line) {
  if (document == 0 || line == 0) return 0;
  return InventoryEngine_SumCostAdjustments(document, line);
}

void SubtractLineAmountsOfKey(double* first, double* second, double* third, std::int32_t document, std::int32_t key) {
  if (document == 0) return;
  const std::vector<LineAmounts> lines = LinesOfKey(document, key);
  // Without matching lines the totals stay unchanged and no currency is looked up.
  if (lines.empty()) return;
  TransactionCurrency rate;
  // 0 means that multi-currency is off or the document has no transaction currency. The rate is
  // then never set up, so each use of it must test held first.
  const std::int32_t held = IsMultiCurrencyEnabled() ? GetRecordTransactionCurrencyId(kRecordTypeDocument, document) : 0;
  if (held != 0) TransactionCurrency_Construct(&rate, held);
  for (const LineAmounts& line : lines) {
    // Only the first amount is converted at the document's rate; the other two are subtracted as
    // stored. A null total is skipped.
    if (first != nullptr) *first -= held != 0 ? TransactionCurrency_ApplyRate(rate, line.first, 2) : line.first;
    // The line's cost adjustments count as part of its second amount: 40 with adjustments of 2.5
    // takes 42.5 off the total.
    if (second != nullptr) *second -= line.second + SumJournalAmountsOfDocumentLine(document, line.id);
    if (third != nullptr) *third -= line.third;
  }
}
