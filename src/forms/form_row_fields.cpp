// The row fields of forms (form_row_fields.h).
#include "forms/form_row_fields.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "forms/field_text_limit.h"
#include "forms/form_rects.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_run_values.h"

namespace {

// Writes one computed value for a record id into the caller's text buffer. The functions at the
// end of the file load record images by id, follow the ids stored in them to items, documents,
// cards or texts, and hand the result to a writer; the helpers in the namespace hold the lookups
// that several of them share. For statement rows the sign of the id picks the record type, while
// several line fields drop the sign. Where a function returns early, the buffer keeps what it held
// before the call.
constexpr std::int16_t kRecordTypeLine = 16;
constexpr std::int16_t kPurchaseLineKind = 25;
constexpr std::int16_t kPurchaseKind = 23;
constexpr int kLineAmount = 40;
constexpr int kLineDocument = 56;
constexpr int kLineItem = 60;
constexpr int kLineLocation = 136;
constexpr int kDocumentCard = 88;
constexpr int kDocumentText = 96;
constexpr int kDocumentFreightTaxCode = 112;
constexpr int kDocumentDate = 120;
constexpr int kDocumentNumber = 140;
constexpr int kDocumentNumberLength = 8;
constexpr int kDocumentReference = 150;
constexpr int kDocumentReferenceLength = 20;
constexpr int kCardAddressText = 140;
constexpr int kLineMemoText = 64;
constexpr int kUnitLength = 5;
constexpr int kItemNumberLength = 32;
constexpr std::int16_t kLargestCustomerKind = 16;
constexpr std::int16_t kAddressLineText = 11;
constexpr std::int16_t kDocumentMemoText = 2;
constexpr std::int16_t kFormTexts = 20057;
constexpr std::int16_t kDescriptionWordItem = 7;
constexpr std::int32_t kLineDescriptionField = 8409;
constexpr std::int16_t kMarkItem = 5;
constexpr std::int16_t kNumberOpeningItem = 8;
constexpr std::int16_t kNumberClosingItem = 9;

// The smallest 32-bit number has no positive counterpart, so std::abs would overflow on it; it
// becomes 0 instead. An id of -7 gives 7.
std::int32_t Magnitude(std::int32_t id) { return id == std::numeric_limits<std::int32_t>::min() ? 0 : std::abs(id); }

struct ItemLine {
  explicit ItemLine(std::int32_t id) : line(kRecordTypeLine, Magnitude(id)), item(kRecordTypeItem, line.IdAt(kLineItem)) {}
  bool IsPurchaseLine() const { return line.Kind() == kPurchaseLineKind; }
  std::string ItemNumber() const { return item.Text(item::kNumber, kItemNumberLength); }
  // Gives a number only on a purchase line whose document's card is the item's primary supplier,
  // since the text kept with the item belongs to that supplier alone.
  std::string SupplierItemNumber() const {
    if (!IsPurchaseLine() || !item.Exists()) return {};
    const RecordImage document(kRecordTypeDocument, line.IdAt(kLineDocument));
    // The test for 0 comes first because a document without a card and an item without a supplier
    // would otherwise match as 0 == 0.
    if (document.IdAt(kDocumentCard) == 0 || document.IdAt(kDocumentCard) != item.IdAt(item::kPrimarySupplier)) return {};
    return GetType2Text(1, item.IdAt(item::kTextRecord)).c_str();
  }
  // Must stay declared before item: members are initialised in this order, and item's initialiser
  // reads its id out of line.
  RecordImage line;
  RecordImage item;
};

// The empty test guards the look at the first character. A text such as \AB12 becomes empty, while
// AB12 passes through whole.
std::string UnlessBehindBackslash(const std::string& text) { return !text.empty() && text[0] == '\\' ? "" : text; }

// A statement row: a sale by its id, a journal line by its negated id.
struct Row {
  explicit Row(std::int32_t id)
      : sale(kRecordTypeDocument, id > 0 ? id : 0), line(kRecordTypeJournal, id < 0 ? Magnitude(id) : 0) {}
  RecordImage sale;
  RecordImage line;
};

constexpr std::int16_t kLinesByDocument = 2;
constexpr std::int16_t kAllocationsByKind = 2;
constexpr std::int16_t kJobAllocationKind = 130;
constexpr int kLineNumber = 80;
constexpr int kLineType = 94;
constexpr int kCardGeneralText = 160;
constexpr int kItemNameLength = 32;
constexpr int kJobNumberLength = 15;

// Collects the ids first and releases each record as soon as its id is copied, so callers can load
// other records without doing so in the middle of the index walk. The key must stay unchanged
// until the walk ends, as each step passes it again.
std::vector<std::int32_t> IdsUnder(std::int16_t type, std::int16_t index, const std::uint8_t* key, std::int16_t length) {
  std::vector<std::int32_t> ids;
  for (const std::uint8_t* r = FindRecord(type, index, key, length, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(type, index, key, length, kRelationEqual)) {
    ids.push_back(RecordImageId(r));
    ReleaseRecord(type, ids.back());
  }
  return ids;
}

// The line's card, or the first card a line of its transaction names.
RecordImage PaymentCard(std::int32_t id) {
  const RecordImage line(kRecordTypeJournal, Magnitude(id));
  std::int32_t card = line.IdAt(journal::kCard);
  // Only a line that exists but names no card leads to a search of its set.
  if (card == 0 && line.Exists()) {
    std::uint8_t key[4];
    const std::int32_t set = line.Get<std::int32_t>(journal::kSetId);
    std::memcpy(key, &set, 4);
    // The set includes the line itself, which adds nothing as its card is 0; the first other card
    // in index order wins.
    for (const std::int32_t other : IdsUnder(kRecordTypeJournal, journal::kIndexSet, key, 4)) {
      card = RecordImage(kRecordTypeJournal, other).IdAt(journal::kCard);
      if (card != 0) break;
    }
  }
  const RecordImage record(kRecordTypeCard, card);
  // Cards of a kind above 16 are swapped for an empty image, so the callers need only their Exists
  // test.
  return record.Kind() <= kLargestCustomerKind ? record : RecordImage();
}

// The item of the line, or 0 when the nearest earlier item line of the same
// document names the same item.
std::int32_t ItemShownOnce(std::int32_t id) {
  const RecordImage line(kRecordTypeLine, Magnitude(id));
  const std::int32_t item = line.IdAt(kLineItem);
  if (item == 0) return 0;
  std::uint8_t key[4];
  const std::int32_t document = line.Get<std::int32_t>(kLineDocument);
  std::memcpy(key, &document, 4);
  const std::int32_t number = line.Get<std::int32_t>(kLineNumber);
  std::int32_t previous = 0;
  // The early break relies on the index returning a document's lines by rising line number. Since
  // previous is overwritten at each item line, it ends as the nearest one before this line. Lines
  // of another type or without an item are passed over and do not end a run: items 5, 5, 9, 5 give
  // 5, 0, 9, 5.
  for (const std::int32_t other : IdsUnder(kRecordTypeLine, kLinesByDocument, key, 4)) {
    const RecordImage earlier(kRecordTypeLine, other);
    if (earlier.Get<std::int32_t>(kLineNumber) >= number) break;
    if (earlier.Get<std::int16_t>(kLineType) == 0 && earlier.IdAt(kLineItem) != 0) previous = earlier.IdAt(kLineItem);
  }
  return previous == item ? 0 : item;
}

// A statement row's number: the sale's document number or the line's
// reference.
std::string StatementRowNumber(std::int32_t id) {
  const Row row(id);
  return row.sale.Exists() ? row.sale.Text(kDocumentNumber, kDocumentNumberLength)
                           : row.line.Text(journal::kReference, kDocumentNumberLength);
}

// For ids 0 and 1 nothing is written at all, not even an empty text.
void WriteMark(std::int32_t taxCode, char* out) {
  if (taxCode > 1) WriteFormFieldText(GetIndString(kFormTexts, kMarkItem).c_str(), out);
}

}  // namespace

void LineAmountSignedField(std::int32_t id, char* out) {
  const RecordImage line(kRecordTypeLine, id);
  const double amount = line.Get<double>(kLineAmount);
  // Subtracting from 0.0 rather than negating keeps a zero amount from turning into negative zero.
  // A purchase line of 25 is written as -25.
  WriteMoneyValue(line.Kind() == kPurchaseLineKind ? 0.0 - amount : amount, out);
}

void LineItemNumberField(std::int32_t id, char* out) { WriteFormFieldText(ItemLine(id).ItemNumber(), out); }

void LineShownItemNumberField(std::int32_t id, char* out) {
  WriteFormFieldText(UnlessBehindBackslash(ItemLine(id).ItemNumber()), out);
}

void LineSupplierItemNumberField(std::int32_t id, char* out) { WriteFormFieldText(ItemLine(id).SupplierItemNumber(), out); }

void LineShownSupplierItemNumberField(std::int32_t id, char* out) {
  WriteFormFieldText(UnlessBehindBackslash(ItemLine(id).SupplierItemNumber()), out);
}

void LineItemUnitField(std::int32_t id, char* out) {
  const ItemLine line(id);
  // Purchase lines show the unit the item is bought in, all others the unit it is sold in.
  WriteFormFieldText(line.item.Text(line.IsPurchaseLine() ? item::kBuyingUnit : item::kSellingUnit, kUnitLength), out);
}

void LineDescriptionField(std::int32_t id, char* out) {
  if (id == 0) {
    WriteFormFieldText(GetIndString(kFormTexts, kDescriptionWordItem).c_str(), out);
    return;
  }
  // The field reader fills the buffer itself, hence the cast; the id goes in without its sign.
  GetRecordFieldValue(Magnitude(id), kLineDescriptionField, reinterpret_cast<std::uint8_t*>(out));
}

void LineLocationCodeField(std::int32_t id, char* out) {
  const std::int32_t location = RecordImage(kRecordTypeLine, Magnitude(id)).IdAt(kLineLocation);
  if (location != 0) WriteFormFieldText(Location_GetCode(location).c_str(), out);
}

void LineLocationNameField(std::int32_t id, char* out) {
  const std::int32_t location = RecordImage(kRecordTypeLine, Magnitude(id)).IdAt(kLineLocation);
  if (location != 0) WriteFormFieldText(Location_GetName(location).c_str(), out);
}

void CustomerAddressTextField(std::int32_t id, char* out) {
  const RecordImage card(kRecordTypeCard, id);
  if (!card.Exists() || card.Kind() > kLargestCustomerKind) return;
  WriteFormFieldText(GetType18Text(kAddressLineText, card.IdAt(kCardAddressText)).c_str(), out);
}

void PageNumberField(std::int32_t /*id*/, char* out) { WriteFormFieldText(std::to_string(ReportPageNumber), out); }

void PaidDocumentOutstandingField(std::int32_t id, char* out) {
  const RecordImage line(kRecordTypeJournal, id);
  const RecordImage document(kRecordTypeDocument, line.IdAt(journal::kDocument));
  // Stays 0 when the line names no existing document, and that zero is still written.
  double value = 0;
  if (document.Exists()) {
    // Purchases keep the sign of their stored amounts and every other kind has it turned round, so
    // both are reckoned in one direction.
    const double saleSign = document.Kind() == kPurchaseKind ? 1 : -1;
    const double paid = saleSign * (document.Get<double>(64) + document.Get<double>(48) + document.Get<double>(32) +
                                    document.Get<double>(24));
    const double discount = saleSign * document.Get<double>(64);
    const bool credit = (line.Get<std::uint32_t>(journal::kFlags) & journal::kCredit) != 0;
    const double amount = credit ? -line.Get<double>(journal::kAmount) : line.Get<double>(journal::kAmount);
    // The amount at offset 64 is in both paid and discount and so cancels out. For a purchase with
    // 5 at 64, 100 at 48, 10 at 32, 0 at 24 and a line of 30 without the credit flag, this is 115
    // - 5 - 30 = 80.
    value = RoundToDecimals(2, paid - discount - amount);
  }
  WriteMoneyValue(value, out);
}

void StatementRowNumberField(std::int32_t id, char* out) { WriteFormFieldText(StatementRowNumber(id), out); }

void StatementRowNumberFramedField(std::int32_t id, char* out) {
  const std::string number = StatementRowNumber(id);
  // Without this return a row with no number would print the opening and closing marks around
  // nothing.
  if (number.empty()) return;
  WriteFormFieldText(std::string(GetIndString(kFormTexts, kNumberOpeningItem).c_str()) + number +
                         GetIndString(kFormTexts, kNumberClosingItem).c_str(),
                     out);
}

void StatementRowSaleNumberField(std::int32_t id, char* out) {
  // Reads the sale side only; for a negative id that is record 0, never the journal line.
  WriteFormFieldText(Row(id).sale.Text(kDocumentNumber, kDocumentNumberLength), out);
}

void StatementRowSaleReferenceField(std::int32_t id, char* out) {
  WriteFormFieldText(Row(id).sale.Text(kDocumentReference, kDocumentReferenceLength), out);
}

void StatementRowDateField(std::int32_t id, char* out) {
  const Row row(id);
  const DayNumber date = row.sale.Exists() ? row.sale.Get<DayNumber>(kDocumentDate) : row.line.Get<DayNumber>(journal::kDate);
  // Writes the day number as a plain integer, not as a formatted date.
  WriteLongValue(static_cast<std::int32_t>(date), out);
}

void StatementRowMemoField(std::int32_t id, char* out) {
  const Row row(id);
  if (row.sale.Exists()) {
    WriteFormFieldText(GetType27Text(kDocumentMemoText, row.sale.IdAt(kDocumentText)).c_str(), out);
  } else if (row.line.Exists()) {
    // Journal memos are set in by two spaces, unlike the memo of a sale.
    WriteFormFieldText(std::string("  ") + GetType3Text(1, row.line.IdAt(kLineMemoText)).c_str(), out);
  }
}

void PaymentCardAddressField(std::int32_t id, char* out) {
  const RecordImage card = PaymentCard(id);
  if (card.Exists()) WriteFormFieldText(GetType18Text(kAddressLineText, card.IdAt(kCardAddressText)).c_str(), out);
}

void PaymentCardTextField(std::int32_t id, char* out) {
  const RecordImage card = PaymentCard(id);
  if (card.Exists()) WriteFormFieldText(GetType2Text(1, card.IdAt(kCardGeneralText)).c_str(), out);
}

void LineFirstItemNumberField(std::int32_t id, char* out) {
  // A repeated item comes back as id 0, so the lookup is for record 0 and not for the item again.
  WriteFormFieldText(RecordImage(kRecordTypeItem, ItemShownOnce(id)).Text(item::kNumber, kItemNumberLength), out);
}

void LineFirstItemNameField(std::int32_t id, char* out) {
  WriteFormFieldText(RecordImage(kRecordTypeItem, ItemShownOnce(id)).Text(item::kName, kItemNameLength), out);
}

void AllocatedJobNumberField(std::int32_t id, char* out) {
  if (id <= 0) return;
  std::uint8_t key[6];
  // The key is the two-byte kind followed directly by the four-byte id; copying the bytes avoids
  // the padding a struct would put between them.
  std::memcpy(key, &kJobAllocationKind, 2);
  std::memcpy(key + 2, &id, 4);
  const std::vector<std::int32_t> allocations = IdsUnder(kRecordTypeAllocation, kAllocationsByKind, key, 6);
  if (allocations.empty()) return;
  // Only the first allocation in index order counts, even when the record is spread over several
  // jobs.
  const RecordImage job(kRecordTypeJob, RecordImage(kRecordTypeAllocation, allocations.front()).IdAt(allocation::kTarget));
  WriteFormFieldText(job.Text(job::kNumber, kJobNumberLength), out);
}

// Here the id is the tax code itself, whereas the freight field below gets a document's id and
// reads the code from it.
void TaxCodeMarkField(std::int32_t id, char* out) { WriteMark(id, out); }

void FreightTaxCodeMarkField(std::int32_t id, char* out) {
  WriteMark(RecordImage(kRecordTypeDocument, id).IdAt(kDocumentFreightTaxCode), out);
}
