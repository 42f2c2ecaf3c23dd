// The combined import of vendor cards and general journal entries
// (combined_import.h).
#include "interchange/combined_import.h"

#include <vector>

#include "core/failure.h"
#include "interchange/card_import.h"
#include "interchange/general_journal_import.h"
#include "interchange/import_columns.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "interchange/sale_purchase_import.h"

namespace {

constexpr std::int32_t kUpdateExisting = 1;
constexpr std::int32_t kUnknownRow = -297;

// Column n + 1 feeds position n of the kind's field list.
std::vector<std::int16_t> FixedColumns(std::int32_t kind) {
  std::vector<std::int16_t> order(static_cast<std::size_t>(CountImportFields(kind)));
  for (std::size_t p = 0; p < order.size(); ++p) order[p] = static_cast<std::int16_t>(p + 2);
  return order;
}

// Runs one importer as the run's importer of another kind, with the fixed
// columns of that kind, and puts the run's settings back.
void ImportRowAs(std::int32_t kind, void (*import)()) {
  const ImportRunSettings saved = ImportSettings;
  const std::vector<std::int16_t> savedOrder = ImportFieldOrder;
  ImportSettings.importKind = kind;
  ImportSettings.duplicateOption = kUpdateExisting;
  ImportFieldOrder = FixedColumns(kind);
  import();
  ImportSettings = saved;
  ImportFieldOrder = savedOrder;
}

// Reads the row to its end.
void PassOverRow() {
  do {
    ReadImportField();
  } while (!AtImportRecordEnd() && ProgramFailureFlag == 0);
  if (ProgramFailureFlag == 0) BeginImportRecord();
}

// Reads the row and logs it with the refusal.
void RefuseRow(std::int32_t code) {
  PassOverRow();
  ImportStatusCode = 0;
  NoteImportError(code);
  LogImportRecord();
}

}  // namespace

void ImportCombinedRecord() {
  sys::CString code;
  if (!PeekImportRowCode(&code)) {
    PassOverRow();
  } else if (code == "1") {
    ImportRowAs(kVendorImportKind, [] { ImportCards(true); });
  } else if (code == "2") {
    ImportRowAs(kCombinedPurchaseKind, [] { ImportCombinedPurchase(); });
  } else if (code == "3") {
    ImportRowAs(kCombinedJournalImportKind, [] { ImportGeneralJournal(); });
  } else {
    RefuseRow(kUnknownRow);
  }
}
