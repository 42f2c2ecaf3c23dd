// The document purge's part in this area; see sale_purchase_purge.h.
#include "trade/sale_purchase_purge.h"

#include <cstdint>

#include "setup/record_purges.h"
#include "trade/sale_purchase_reversal.h"

namespace {

void RemoveLinesOnly(std::int32_t document) { SalePurchase_ReverseLines(document, false, true, false); }

// Passes the address of its own parameter, so a change to the id there does not reach the purge.
void DeleteEmptiedDocument(std::int32_t document) { SalePurchase_Delete(&document, false); }

}  // namespace

// The purge reaches this area only through these two function pointers, so they must be installed
// before it runs.
void InstallDocumentPurgeHooks() {
  DocumentPurgeHooks hooks;
  hooks.removeLines = RemoveLinesOnly;
  hooks.deleteDocument = DeleteEmptiedDocument;
  SetDocumentPurgeHooks(hooks);
}
