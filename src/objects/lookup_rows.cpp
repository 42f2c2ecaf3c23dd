// The row routines of the lookup list window (lookup_rows.h). Each family
// of lookup types fills the texts of its columns; one drawing routine lays
// them out.
#include "objects/lookup_rows.h"

#include <algorithm>

#include "core/dates.h"
#include "core/drawing_primitives.h"
#include "core/intl_settings.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"

namespace {

// Turns a lookup type and a record id into the drawn row of a lookup list. DrawLookupRow asks
// LookupRowColumns for the texts, which sorts the type into a family and lets that family's
// routine append its columns through Add; LayOutLookupRow then turns the column boundaries into
// boxes, and the texts are drawn into them. A column stores only its right boundary: above zero it
// counts layout units from the row's left edge, zero means the right edge, below zero it counts
// back from the right edge. A column's left side follows from the column before it, so columns
// must be added from left to right. Nothing is kept between calls; the record is read afresh for
// each row drawn.
constexpr std::int32_t kCheckColumnWidth = 14;
// Space between two columns in layout units; the run-on of a wide text keeps twice this distance
// from the next text.
constexpr std::int32_t kRowInset = 2;
// A document number's column holds its eight digits with room before the
// next column's text.
constexpr std::int32_t kDocumentNumberRight = 66;
constexpr std::int16_t kStatusNames = 8003;
constexpr std::int16_t kTaxTypeBold = 0;
constexpr std::int32_t kQuantityWidth = 80;
constexpr std::int32_t kDocumentCardOffset = document::kCard;
// Lookup type 48 lists the merge templates (record list 127) by name.
constexpr std::int32_t kMergeTemplateLookup = 48;
constexpr std::int16_t kMergeTemplateNames = 127;
// Lookup type 51 lists the form layouts of the main catalogue (record list
// 130) by name, type 87 those of the card window's catalogue (list 203).
constexpr std::int16_t kFormLayoutNames = 130;
constexpr std::int32_t kCardFormLookup = 87;
constexpr std::int16_t kCardFormNames = 203;

// Types in one family share a column routine; the routine may still tell related families apart,
// as DocumentColumns does with its three.
enum class Family {
  kNone,
  kDocument,
  kDocumentByNumber,
  kDocumentWithStatus,
  kItem,
  kItemNumberAndName,
  kLocation,
  kAccount,
  kJob,
  kCategory,
  kTaxCode,
  kPayrollCategory,
  kPayrollTax,
  kCurrency,
  kListEntry,
  kUser,
  kUserEntry,
  kDate,
  kCardWithAmounts,
  kCardWithId,
  kCardWithKind,
  kMergeTemplate,
  kFormLayout,
};

bool In(std::int32_t type, std::initializer_list<std::int32_t> types) {
  for (std::int32_t t : types) {
    if (t == type) return true;
  }
  return false;
}

// No type stands in two lists, so the order of the tests does not matter; keep it so when adding
// one. A type found in no list, such as -1 or 154, gives kNone and so a row without columns.
Family FamilyOf(std::int32_t type) {
  if (In(type, {0, 1})) return Family::kDocument;
  if (In(type, {8, 9, 49, 50})) return Family::kDocumentByNumber;
  if (In(type, {10, 11})) return Family::kDocumentWithStatus;
  if (In(type, {2, 3, 4, 5, 15, 16, 17, 18, 95, 122})) return Family::kItem;
  if (In(type, {52, 53, 54, 55, 96, 117})) return Family::kItemNumberAndName;
  if (In(type, {118, 119, 121, 124})) return Family::kLocation;
  if (In(type, {6, 12, 14, 46, 47, 57, 59, 76, 78, 79, 80, 81, 82, 83, 84, 97, 120, 123})) return Family::kAccount;
  if (In(type, {7, 13, 27, 106})) return Family::kJob;
  if (In(type, {99, 100})) return Family::kCategory;
  if (In(type, {19, 77, 86, 108, 109})) return Family::kTaxCode;
  if (In(type, {25, 26, 28, 56, 58, 89, 90, 91, 113, 115, 116, 125})) return Family::kPayrollCategory;
  if (In(type, {20, 21, 24})) return Family::kPayrollTax;
  if (In(type, {45, 60})) return Family::kCurrency;
  if (In(type, {22, 23, 85, 88, 92, 93, 101, 102, 103, 104, 105, 112, 114}) || (type >= 30 && type <= 44) ||
      (type >= 61 && type <= 75)) {
    return Family::kListEntry;
  }
  if (type == 29) return Family::kUser;
  if (type == kMergeTemplateLookup) return Family::kMergeTemplate;
  if (In(type, {51, 87})) return Family::kFormLayout;
  if (type == 110) return Family::kUserEntry;
  if (type == 111) return Family::kDate;
  if (In(type, {126, 127, 131, 132, 136, 137, 141, 142, 149, 150})) return Family::kCardWithAmounts;
  if (In(type, {128, 129, 133, 134, 138, 139, 143, 144, 148, 151})) return Family::kCardWithId;
  if (In(type, {130, 135, 140, 145, 146, 147, 152, 153})) return Family::kCardWithKind;
  return Family::kNone;
}

// Copies one field out of a document record. On failure *out stays untouched, so callers set their
// default before the call. The length asked for covers the field's last byte: a 4-byte field at
// offset 20 needs a record of at least 24 bytes.
template <typename T>
bool ReadDocument(std::int32_t id, int offset, T* out) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, offset + static_cast<int>(sizeof(T)));
  if (r == nullptr) return false;
  *out = GetField<T>(r, offset);
  // The value is copied before the release, because the record pointer is not to be used after it.
  ReleaseRecord(kRecordTypeDocument, id);
  return true;
}

void Add(LookupRow* row, const sys::CString& text, std::int32_t right, std::int32_t justification = kJustifyLeft,
         bool bold = false) {
  // A row holds four columns at most; a fifth is dropped here instead of being written past the
  // array.
  if (row->count >= 4) return;
  row->columns[row->count++] = LookupRowColumn{text, right, justification, bold};
}

// The document's amount due, in the format of its currency; a purchase
// keeps its amounts negated, so it is turned back to show as a sale does.
sys::CString DocumentAmount(std::int32_t id) {
  // The 8 is the size of the double read below, so the whole amount lies inside the record.
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, document::kAmountDue + 8);
  if (r == nullptr) return {};
  double amount = GetField<double>(r, document::kAmountDue);
  if (RecordImageKind(r) == kKindPurchase) amount = -amount;
  ReleaseRecord(kRecordTypeDocument, id);
  return FormatGroupedNumber(amount, 2, 1);
}

// Gives an empty text both when the document cannot be read and when it names no card; the caller
// adds the column all the same, so the later columns keep their places.
sys::CString DocumentCardName(std::int32_t id) {
  std::int32_t card = 0;
  return ReadDocument(id, kDocumentCardOffset, &card) && card != 0 ? Card_GetDisplayName(card) : sys::CString();
}

void DocumentColumns(Family family, std::int32_t id, LookupRow* row) {
  const sys::CString number = Document_GetNumber(id).c_str();
  if (family == Family::kDocument) {
    Add(row, DocumentCardName(id), 123);
    Add(row, number, 175);
  } else if (family == Family::kDocumentByNumber) {
    Add(row, number, kDocumentNumberRight);
    Add(row, DocumentCardName(id), 175);
  } else {
    // These defaults stand when the document cannot be read: the date column is then empty and the
    // status shows the first status name.
    DayNumber date = 0;
    std::int16_t status = 0;
    ReadDocument(id, document::kDate, &date);
    ReadDocument(id, document::kStatus, &status);
    Add(row, number, kDocumentNumberRight);
    Add(row, date != 0 ? FormatDate(date, 0) : sys::CString(), 128);
    // Strings of a list count from 1 while statuses count from 0, so status 0 takes string 1.
    Add(row, GetIndString(kStatusNames, status + 1), 164);
  }
  Add(row, DocumentAmount(id), 0, kJustifyRight);
}

// Item number and name; an inventoried item of the full item row also
// shows its quantity on hand in the last 80 units.
void ItemColumns(Family family, std::int32_t id, LookupRow* row) {
  // The number is added before the record is opened, so an item that cannot be read still shows
  // it.
  Add(row, Item_GetNumber(id), 87);
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
  if (r == nullptr) return;
  const bool inventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
  const double onHand = GetField<double>(r, item::kOnHand);
  // Both fields are already copied, so the record can be released before the name is fetched and
  // the columns are built.
  ReleaseRecord(kRecordTypeItem, id);
  const bool withQuantity = family == Family::kItem && inventoried;
  // With a quantity the name stops 81 units short of the right edge: in a row 300 units wide it
  // ends at 219, and the quantity's box starts 2 units later at 221. Without one, the boundary 0
  // gives the name the rest of the row.
  Add(row, Item_GetName(id), withQuantity ? -(kQuantityWidth + 1) : 0);
  if (withQuantity) Add(row, FormatGroupedNumberTrimmed(onHand, 3), 0, kJustifyRight);
}

void AccountColumns(std::int32_t id, LookupRow* row) {
  // With accounts listed by name there is no number column, and the name, now first, starts at the
  // row's left edge but still ends at 181.
  if (GetPreferenceValue(kPrefAccountsByName) == 0) Add(row, Account_GetNumberText(id, true), 53);
  Add(row, Account_GetName(id), 181);
  Add(row, Account_GetTypeText(id), 0, kJustifyCentre);
}

void TaxCodeColumns(std::int32_t id, LookupRow* row) {
  const std::int16_t type = GetTaxCodeType(id);
  // A negative type leaves the row with no columns at all, so nothing is drawn for it.
  if (type < 0) return;
  const bool bold = type == kTaxTypeBold;
  Add(row, GetTaxCodeName(id).c_str(), 48, kJustifyLeft, bold);
  Add(row, GetTaxCodeDescription(id).c_str(), 175, kJustifyLeft, bold);
  Add(row, FormatNumberWithSuffix(GetTaxCodeRate(id), 3), 0, kJustifySuffix, bold);
}

// The preference decides the card id column in two of the families; kCardWithId shows the id
// whatever it says. When a kCardWithKind row leaves the id out, the kind moves up and starts right
// after the name's boundary at 237.
void CardColumns(Family family, std::int32_t id, LookupRow* row) {
  const bool withId = GetPreferenceValue(kPrefCardsById) != 0;
  if (family == Family::kCardWithKind) {
    Add(row, Card_GetDisplayName(id), 237);
    if (withId) Add(row, Card_GetCardId(id), 338);
    Add(row, Card_GetKindName(id), 0);
    return;
  }
  if (family == Family::kCardWithId) {
    Add(row, Card_GetDisplayName(id), 196);
    Add(row, Card_GetCardId(id), 0);
    return;
  }
  Add(row, Card_GetDisplayName(id), 214);
  if (withId) Add(row, Card_GetCardId(id), 0);
}

}  // namespace

LookupRow LookupRowColumns(std::int32_t lookupType, std::int32_t id) {
  LookupRow row;
  // Id 0 stands for no record; the row returned has count 0, which the layout and drawing loops
  // pass over.
  if (id == 0) return row;
  const Family family = FamilyOf(lookupType);
  switch (family) {
    case Family::kNone: break;
    case Family::kDocument:
    case Family::kDocumentByNumber:
    case Family::kDocumentWithStatus: DocumentColumns(family, id, &row); break;
    case Family::kItem:
    case Family::kItemNumberAndName: ItemColumns(family, id, &row); break;
    case Family::kLocation:
      Add(&row, Location_GetCode(id), 87);
      Add(&row, Location_GetName(id), 0);
      break;
    case Family::kAccount: AccountColumns(id, &row); break;
    case Family::kJob:
      Add(&row, Job_GetText(id), 100);
      Add(&row, Job_GetDescription(id), 0);
      break;
    case Family::kCategory:
      Add(&row, Job_GetText(id), 140);
      Add(&row, Job_GetDescription(id), 0);
      break;
    case Family::kTaxCode: TaxCodeColumns(id, &row); break;
    case Family::kPayrollCategory: Add(&row, PayrollCategory_GetName(id), 158); break;
    // This 48 is a record list number, like kMergeTemplateNames in the same argument, and is
    // unrelated to lookup type 48.
    case Family::kPayrollTax: Add(&row, LookupListText(48, id), 0); break;
    case Family::kCurrency:
      Add(&row, GetCurrencyText(id, false), 48);
      Add(&row, GetCurrencyNameText(id), 0);
      break;
    case Family::kListEntry: Add(&row, ListEntry_GetName(id), 0); break;
    case Family::kUser: Add(&row, User_GetName(id), 181); break;
    case Family::kUserEntry: Add(&row, User_GetEntryName(id), 0); break;
    case Family::kDate: Add(&row, FormatDate(DateListEntry_GetDate(id), 0), 0); break;
    case Family::kCardWithAmounts:
    case Family::kCardWithId:
    case Family::kCardWithKind: CardColumns(family, id, &row); break;
    case Family::kMergeTemplate: Add(&row, LookupListText(kMergeTemplateNames, id), 0); break;
    case Family::kFormLayout:
      Add(&row, LookupListText(lookupType == kCardFormLookup ? kCardFormNames : kFormLayoutNames, id), 0);
      break;
  }
  return row;
}

// Works in two passes: the first sets each box from the boundaries alone, the second widens
// left-justified boxes whose text does not fit. The text width comes in as a function, so the
// layout itself needs no drawing port.
LookupRowBoxes LayOutLookupRow(const LookupRow& row, const gdi::RECT& rect, bool multipleChoice,
                               const std::function<std::int32_t(const char*)>& textWidth) {
  LookupRowBoxes boxes;
  // The shift moves only boundaries counted from the left: 87 becomes 101 in a multiple-choice
  // row. The first column still starts at rect.left, and boundaries of zero or below keep their
  // distance from the right edge.
  const std::int32_t shift = multipleChoice ? kCheckColumnWidth : 0;
  std::int32_t left = rect.left;
  for (std::int32_t c = 0; c < row.count; ++c) {
    const LookupRowColumn& column = row.columns[c];
    gdi::RECT box = rect;
    box.left = left;
    if (column.right > 0) {
      box.right = rect.left + ScaleHorizontal(column.right + shift);
    } else if (column.right < 0) {
      box.right = rect.right + ScaleHorizontal(column.right);
    }
    // In a narrow row a boundary can lie beyond the right edge. After this cut the next column
    // starts past the edge, its box comes out empty and DrawLookupRow skips it.
    if (box.right > rect.right) box.right = rect.right;
    boxes.box[c] = box;
    left = box.right + ScaleHorizontal(kRowInset);
  }
  // A left-justified text too wide for its box runs on into the room the
  // next column's own text leaves free.
  const std::int32_t gap = ScaleHorizontal(kRowInset * 2);
  // The last column has no neighbour to run towards, so the loop stops one short.
  for (std::int32_t c = 0; c + 1 < row.count; ++c) {
    gdi::RECT& box = boxes.box[c];
    if (row.columns[c].justification != kJustifyLeft) continue;
    const std::int32_t wanted = box.left + textWidth(row.columns[c].text.c_str());
    if (wanted <= box.right) continue;
    const gdi::RECT& next = boxes.box[c + 1];
    const std::int32_t nextWidth = textWidth(row.columns[c + 1].text.c_str());
    // The left edge stands for a neighbour that is neither centred nor right-justified. It lies 2
    // units after this box, less than the gap of 4, so such a neighbour gives no extra room.
    std::int32_t nextText = next.left;
    if (row.columns[c + 1].justification == kJustifyCentre) nextText = (next.left + next.right - nextWidth) / 2;
    if (row.columns[c + 1].justification == kJustifyRight) nextText = next.right - nextWidth;
    // Say a name's box runs from 55 to 181 and a centred type 40 wide has the box 183 to 283, so
    // its text starts at 213. A name 140 wide gets its full 195; one 200 wide would need 255 and
    // is cut at 209. The outer max keeps the original boundary when the neighbour's text leaves no
    // room.
    box.right = std::max(box.right, std::min(wanted, nextText - gap));
  }
  return boxes;
}

void DrawLookupRow(std::int32_t lookupType, const gdi::RECT& rect, std::int32_t id, bool multipleChoice) {
  const LookupRow row = LookupRowColumns(lookupType, id);
  const LookupRowBoxes boxes =
      LayOutLookupRow(row, rect, multipleChoice, [](const char* text) { return TextWidth(text, false); });
  for (std::int32_t c = 0; c < row.count; ++c) {
    const LookupRowColumn& column = row.columns[c];
    gdi::RECT box = boxes.box[c];
    // Passes over columns the layout pushed off the row.
    if (box.right <= box.left) continue;
    DrawTextJustified(column.text.c_str(), column.justification, &box);
    if (column.bold) {
      // Bold is made by drawing the text a second time, shifted right by one; the box moves as a
      // whole, so the justification stays the same.
      gdi::RECT over{box.left + 1, box.top, box.right + 1, box.bottom};
      DrawTextJustified(column.text.c_str(), column.justification, &over);
    }
  }
}
