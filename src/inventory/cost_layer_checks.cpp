// Whole-file questions about cost layers; see cost_layer_checks.h.
#include "inventory/cost_layer_checks.h"

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "inventory/cost_layer_record.h"
#include "objects/document_snapshot.h"
#include "objects/record_fields.h"
#include "objects/transaction_type_tests.h"

namespace {

// Fields of the sale and purchase record (type 15) read here.
constexpr int kDocumentOrigin = 12;
constexpr int kDocumentDate = 120;
constexpr int kDocumentFlags = 124;
constexpr int kDocumentReceiptCode = 194;
// The receipt code at offset 194 takes two bytes, so 196 is the shortest record that holds every
// field read here.
constexpr int kDocumentBytesRead = 196;
constexpr std::int16_t kPurchaseOrigin = 23;
constexpr std::int16_t kLayerTexts = 20203;
constexpr std::int16_t kLayersExistAlert = 695;

// Copied out of the record, so that a test can read other records after the layer has been
// released.
struct LayerKeys {
  std::int32_t supplyingLine;
  std::int32_t outgoingLine;
  std::int16_t kind;
  std::uint32_t flags;
};

// Walks every layer by index 2 until the test answers true.
template <typename Test>
bool AnyLayer(Test test) {
  bool found = false;
  const std::int16_t index = cost_layer::kIndexByLocationSupply;
  for (std::uint8_t* r = FirstRecord(kRecordTypeCostLayer, index); r != nullptr && !found;) {
    const std::int32_t id = RecordImageId(r);
    LayerKeys keys{};
    // A record shorter than a full layer is never tested, so it can't make the answer true; the
    // walk goes on past it.
    const bool whole = GetRecordSize(r) >= cost_layer::kSize;
    if (whole) {
      keys = {GetField<std::int32_t>(r, cost_layer::kSupplyingLine), GetField<std::int32_t>(r, cost_layer::kOutgoingLine),
              GetField<std::int16_t>(r, cost_layer::kSupplyingKind), GetField<std::uint32_t>(r, cost_layer::kFlags)};
    }
    // Released before the test runs, since a test may look up lines and documents of its own.
    ReleaseRecord(kRecordTypeCostLayer, id);
    found = whole && test(keys);
    if (!found) r = NextRecord(kRecordTypeCostLayer, index);
  }
  return found;
}

// The key is item, line, kind. Leaving the kind off shortens the prefix from 10 to 8 bytes, so a
// layer under that item and line counts whatever follows in its key; the kind passed is then
// ignored.
bool NoLayerUnder(std::int16_t index, std::int32_t item, std::int32_t line, std::int32_t kind, bool withKind) {
  std::uint8_t prefix[10];
  PutField<std::int32_t>(prefix, 0, item);
  PutField<std::int32_t>(prefix, 4, line);
  PutField<std::int16_t>(prefix, 8, static_cast<std::int16_t>(kind));
  return FindRecordId(kRecordTypeCostLayer, index, prefix, withKind ? 10 : 8, kRelationEqual) == 0;
}

// The document a layer belongs to: that of its sale line, else that of a
// purchase line that supplied it.
std::int32_t LayerDocument(const LayerKeys& keys) {
  std::int32_t line = keys.outgoingLine;
  // A layer without a sale line is traced through its supplying line only for kind 27; with
  // another kind the line stays 0 and no document is given.
  if (line == 0 && keys.kind == 27) line = keys.supplyingLine;
  if (line == 0) return 0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocumentLine, line, sale_line::kDocument + 4);
  if (r == nullptr) return 0;
  const std::int32_t document = GetField<std::int32_t>(r, sale_line::kDocument);
  ReleaseRecord(kRecordTypeDocumentLine, line);
  return document;
}

}  // namespace

bool AnyShortfallLayer() {
  return AnyLayer([](const LayerKeys& k) {
    return k.supplyingLine == 0 || (k.flags & (cost_layer::kAdjusted | cost_layer::kReturnSupply)) != 0;
  });
}

bool AnyLayerDatedBefore(DayNumber date, std::int32_t yearEnd) {
  return AnyLayer([date, yearEnd](const LayerKeys& k) {
    // With date 0 the first full layer answers true, whatever document it has, so the question
    // becomes whether a layer exists.
    if (date == 0) return true;
    const std::int32_t document = LayerDocument(k);
    DayNumber documentDate = 0;
    std::int32_t documentYearEnd = 0;
    // A layer with no document, or whose document is gone, doesn't count as earlier; without this
    // test its zero date would be compared.
    if (document == 0 || GetKey(kRecordTypeDocument, document) == 0) return false;
    GetDocumentDate(document, &documentDate, &documentYearEnd);
    return FiscalDateBefore(documentDate, documentYearEnd, date, yearEnd) != 0;
  });
}

bool NoLayerForSaleLine(std::int32_t line, std::int32_t item) {
  return NoLayerUnder(cost_layer::kIndexBySale, item, line, 0, false);
}

bool NoLayerForPurchaseLine(std::int32_t line, std::int32_t item) {
  return NoLayerForSupplyLineOfKind(line, 27, item);
}

bool NoLayerForSupplyLineOfKind(std::int32_t line, std::int32_t kind, std::int32_t item) {
  return NoLayerUnder(cost_layer::kIndexBySupply, item, line, kind, true);
}

// Both kinds must be clear: a layer under kind 35 or under kind 36 makes the answer false.
bool NoLayerForAdjustmentLine(std::int32_t line, std::int32_t item) {
  return NoLayerForSupplyLineOfKind(line, 35, item) && NoLayerForSupplyLineOfKind(line, 36, item);
}

// Callers must set both outputs beforehand, since a document id of 0 or an unreadable record
// returns without touching them.
void GetDocumentDate(std::int32_t document, DayNumber* date, std::int32_t* yearEnd) {
  const std::uint8_t* r = document != 0 ? UseRecordAtLeast(kRecordTypeDocument, document, kDocumentBytesRead) : nullptr;
  if (r == nullptr) return;
  *date = GetField<DayNumber>(r, kDocumentDate);
  *yearEnd = GetField<std::int16_t>(r, kDocumentFlags) & 1;
  ReleaseRecord(kRecordTypeDocument, document);
}

bool IsDocumentOfKind23Posted(std::int32_t document) {
  const std::uint8_t* r = document != 0 ? UseRecordAtLeast(kRecordTypeDocument, document, kDocumentBytesRead) : nullptr;
  if (r == nullptr) return false;
  // The receipt code is consulted only for origin 23; a document of another origin gives false
  // whatever its code.
  const bool posted = GetField<std::int16_t>(r, kDocumentOrigin) == kPurchaseOrigin &&
                      IsPostedTransactionType(GetField<std::int16_t>(r, kDocumentReceiptCode), 1, nullptr);
  ReleaseRecord(kRecordTypeDocument, document);
  return posted;
}

bool ConfirmCostLayersExist() {
  if (FirstRecordId(kRecordTypeCostLayer, cost_layer::kIndexByLocationSupply) == 0) return true;
  // The alert's texts must be set before it is shown; only the answer 1 lets the user go on.
  ParamText(GetIndString(kLayerTexts, 13).c_str(), GetIndString(kLayerTexts, 14).c_str(),
            GetIndString(kLayerTexts, 15).c_str(), GetIndString(kLayerTexts, 16).c_str());
  return ShowAlert(kLayersExistAlert, 0) == 1;
}
