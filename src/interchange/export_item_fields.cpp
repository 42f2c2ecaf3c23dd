// The field values of the item exports: items (kind 2) and activities
// (kind 3), both item records told apart by their kind. Field numbers are
// the kinds' import numbering, so a file written here imports again as it
// stands; the price table goes out in the import's order (field 36 + 6 x
// break + level).
#include "core/number_format.h"
#include "core/string_utils.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "interchange/export_record_writer.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"

namespace {

// Turns one field number of an item or activity record into the text that goes out for it.
// ExportItemRecordValue chooses ItemValue or ActivityValue by the context's kind; both read the
// record at fixed offsets through the context and fill the caller's value, with the price table
// split off into its own helper. A field that does not apply to the record, or has no case, leaves
// the value as it came in, so the caller has to pass a fresh one for each field or the previous
// text would stay. Some cases set just the text, while those built with ExportNumber replace the
// whole value.
constexpr std::int16_t kItemBought = 88;
constexpr std::int16_t kItemSold = 89;
constexpr std::int16_t kItemInventoried = 90;
constexpr std::int16_t kItemSellTaxed = 91;
constexpr std::int16_t kItemBuyTaxed = 92;
constexpr std::int16_t kItemMark = 118;
// The words of an activity's rate source: the employee's (item 115 holds
// the QIF account header), the customer's and the activity's own.
constexpr std::int16_t kRateSourceWords[] = {123, 116, 117};
// Compared with the kind stored in the record itself, not with the context's export kind, which is
// 3 for an activity.
constexpr std::int16_t kActivityKind = 57;

// The activity's own words of its item record.
constexpr int kActivityChargeable = 116;
constexpr int kActivityRateSource = 202;
constexpr int kActivityHourly = 500;
// Serves as a rate source value and also as the last valid index of kRateSourceWords, so a longer
// word table needs the range test of activity field 7 changed with it.
constexpr std::int16_t kRateOfActivity = 2;

constexpr int kQuantityDecimals = 3;
constexpr int kPriceDecimals = 4;

sys::CString Plain(std::int32_t value) { return LongToString(value); }

// Account 0 stands for no account and gives an empty text without a lookup.
sys::CString AccountNumber(std::int32_t account) { return account != 0 ? Account_GetNumberText(account, false) : ""; }

sys::CString Quantity(double x) { return FormatGroupedNumberTrimmed(x, kQuantityDecimals); }

// A unit is 5 characters and its end.
constexpr int kUnitLength = 6;

sys::CString Text(const ExportRecordContext& c, int offset, int length = item::kTextLength) {
  return RecordText(kRecordTypeItem, c.recordId, offset, length).c_str();
}

// The item holds only the id of its text record; n selects one of the texts kept under that id.
sys::CString StoredText(const ExportRecordContext& c, std::int16_t n) { return GetType2Text(n, c.Field<std::int32_t>(item::kTextRecord)); }

// There is no else branch: an unset flag leaves the value untouched, which is how a blank column
// comes about.
void Mark(bool set, std::int16_t word, ExportValue* value) {
  if (set) *value = ExportNumber(ExportWord(word));
}

// Fields 31 to 65: the quantity breaks and the price table.
void PriceTableValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  // Both tables are arrays of 8-byte doubles. Fields 31 to 35 are the five breaks. Fields 36 to 65
  // are the 30 prices, six levels for each break: field 43 is entry 7, at byte 56 of the matrix,
  // which is break 1, level 1, both counted from 0.
  if (field <= 35) {
    *value = ExportNumber(Quantity(c.Field<double>(item::kQuantityBreaks + 8 * (field - 31))));
    return;
  }
  *value = ExportNumber(FormatGroupedNumberTrimmed(c.Field<double>(item::kPriceMatrix + 8 * (field - 36)), kPriceDecimals));
}

void ItemValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  const bool bought = c.Field<std::int16_t>(item::kBought) != 0;
  const bool sold = c.Field<std::int16_t>(item::kSold) != 0;
  const std::uint32_t options = c.Field<std::uint32_t>(item::kOptions);
  // Taken out before the switch, whose cases therefore jump from 30 to 66.
  if (field >= 31 && field <= 65) {
    PriceTableValue(c, field, value);
    return;
  }
  switch (field) {
    case 1: value->text = Text(c, item::kNumber); break;
    case 2: value->text = Text(c, item::kName); break;
    case 3: Mark(bought, kItemBought, value); break;
    case 4: Mark(sold, kItemSold, value); break;
    case 5: Mark(c.Field<std::int16_t>(item::kInventoried) != 0, kItemInventoried, value); break;
    case 6: *value = ExportNumber(AccountNumber(c.Field<std::int32_t>(item::kAssetAccount))); break;
    case 7: *value = ExportNumber(AccountNumber(c.Field<std::int32_t>(item::kIncomeAccount))); break;
    case 8: *value = ExportNumber(AccountNumber(c.Field<std::int32_t>(item::kCostAccount))); break;
    case 9: value->text = StoredText(c, 6); break;
    case 10: value->text = LineBreaksToSpaces(StoredText(c, 5)); break;
    // Bit 0 of the options goes here and bit 1 goes to field 28; both use the same mark word.
    case 11: Mark((options & 1u) != 0, kItemMark, value); break;
    case 12:
    case 13:
    // The three entry ids lie side by side, 4 bytes each, so field 13 reads the id at byte 4.
    case 14: value->text = ListEntry_GetName(c.Field<std::int32_t>(item::kCustomListEntries + 4 * (field - 12))); break;
    case 15:
    case 16:
    // Fields 15, 16 and 17 take stored texts 2, 3 and 4.
    case 17: value->text = StoredText(c, static_cast<std::int16_t>(field - 13)); break;
    case 18: value->text = Card_GetDisplayName(c.Field<std::int32_t>(item::kPrimarySupplier)); break;
    case 19: value->text = StoredText(c, 1); break;
    // Codes 0 and 1 both leave the field blank; only a code from 2 up gets the word. Field 27
    // tests the selling code the same way.
    case 20: Mark(c.Field<std::int32_t>(item::kBuyTaxCode) > 1, kItemBuyTaxed, value); break;
    case 21: value->text = Text(c, item::kBuyingUnit, kUnitLength); break;
    // Buying figures go out only for a bought item and selling figures only for a sold one, so
    // numbers left in the record of an item without that flag are not exported.
    case 22: if (bought) *value = ExportNumber(Plain(c.Field<std::int16_t>(item::kItemsPerBuyingUnit))); break;
    case 23: if (bought) *value = ExportNumber(Quantity(c.Field<double>(item::kReorderQuantity))); break;
    case 24:
      if (c.Field<std::int16_t>(item::kInventoried) != 0) *value = ExportNumber(Quantity(c.Field<double>(item::kRestockLevel)));
      break;
    case 25: if (sold) *value = ExportNumber(FormatCurrencyMinDecimals(c.Field<double>(item::kBasePrice), kPriceDecimals)); break;
    case 26: value->text = Text(c, item::kSellingUnit, kUnitLength); break;
    case 27: Mark(c.Field<std::int32_t>(item::kSellTaxCode) > 1, kItemSellTaxed, value); break;
    case 28: Mark((options & 2u) != 0, kItemMark, value); break;
    case 29: *value = ExportNumber(Plain(c.Field<std::int16_t>(item::kPriceBasis))); break;
    case 30: if (sold) *value = ExportNumber(Plain(c.Field<std::int16_t>(item::kItemsPerSellingUnit))); break;
    case 66: *value = ExportNumber(ExportYesNo(c.Field<std::int16_t>(item::kInactive) != 0)); break;
    case 67:
      if (bought) *value = ExportNumber(FormatCurrencyMinDecimals(c.Field<double>(item::kStandardCost), kPriceDecimals));
      break;
    case 68: *value = ExportNumber(Location_GetCode(c.Field<std::int32_t>(item::kSellLocation))); break;
    case 69: *value = ExportNumber(Location_GetCode(c.Field<std::int32_t>(item::kReceiveLocation))); break;
    default: break;
  }
}

void ActivityValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  const bool hourly = c.Field<std::int16_t>(kActivityHourly) != 0;
  const std::int16_t chargeable = c.Field<std::int16_t>(kActivityChargeable);
  const std::int16_t rateSource = c.Field<std::int16_t>(kActivityRateSource);
  switch (field) {
    // Any other record kind leaves the number blank, although the remaining fields are still
    // exported.
    case 1: if (c.Field<std::int16_t>(kRecordKindOffset) == kActivityKind) value->text = Text(c, item::kNumber); break;
    case 2: value->text = Text(c, item::kName); break;
    case 3: value->text = LineBreaksToSpaces(StoredText(c, 5)); break;
    // The test is the reverse of item field 11: here the mark is written when bit 0 is clear.
    case 4: Mark((c.Field<std::uint32_t>(item::kOptions) & 1u) == 0, kItemMark, value); break;
    case 5: Mark(!hourly, kItemMark, value); break;
    case 6: Mark(chargeable == 0, kItemMark, value); break;
    case 7:
      // The range test keeps a stored source outside 0 to 2 from reading past the word table. An
      // hourly, chargeable activity with source 1 gets word 116.
      if (hourly && chargeable == 1 && rateSource >= 0 && rateSource <= kRateOfActivity) {
        *value = ExportNumber(ExportWord(kRateSourceWords[rateSource]));
      }
      break;
    case 8:
      // With source 2 the rate is written whatever the other two settings are. Otherwise it takes
      // a chargeable activity that is not hourly, so an hourly one with source 0 or 1 stays blank.
      if (rateSource == kRateOfActivity || (!hourly && chargeable == 1)) {
        *value = ExportNumber(FormatCurrencyMinDecimals(c.Field<double>(item::kBasePrice), kPriceDecimals));
      }
      break;
    case 9: *value = ExportNumber(AccountNumber(c.Field<std::int32_t>(item::kIncomeAccount))); break;
    case 10: {
      const std::int32_t code = c.Field<std::int32_t>(item::kSellTaxCode);
      // Code 1 is written as no and code 2 as yes; every other code leaves the field blank rather
      // than claiming no.
      if (code == 1 || code == 2) *value = ExportNumber(ExportYesNo(code == 2));
      break;
    }
    case 11: value->text = Text(c, item::kSellingUnit, kUnitLength); break;
    case 12: *value = ExportNumber(ExportYesNo(c.Field<std::int16_t>(item::kInactive) == 1)); break;
    default: break;
  }
}

}  // namespace

// A context of any other kind returns with the value unchanged.
void ExportItemRecordValue(const ExportRecordContext& context, std::int16_t field, ExportValue* value) {
  if (context.kind == 2) {
    ItemValue(context, field, value);
  } else if (context.kind == 3) {
    ActivityValue(context, field, value);
  }
}
