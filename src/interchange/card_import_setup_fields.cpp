// The card import's list and set-up fields: the entries of the card kind's
// three custom lists, the sale layout of customers and vendors, the
// comment and shipping method a card starts its sales and purchases with,
// a customer's code at +318, a vendor's year-end reporting code (kept at
// +318 too, with the vendor's year record while it is not 0) and the notes
// of the card's second text record.
#include <cctype>
#include <string>

#include "cards/card_fields.h"
#include "cards/card_type_change.h"
#include "core/number_parse.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "interchange/card_import_record.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_run.h"
#include "payroll/payroll_year_records.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "setup/custom_lists.h"

namespace {

constexpr std::int32_t kCustomerKind = 6;
constexpr std::int32_t kVendorKind = 7;
constexpr std::int16_t kFirstCustomList = 114;
constexpr std::int16_t kLastCustomList = 116;
constexpr std::int16_t kLayoutField = 117;
constexpr std::int16_t kCommentField = 120;
constexpr std::int16_t kShippingField = 121;
constexpr std::int16_t kCodeField = 27;
constexpr std::int16_t kReportingField = 41;
constexpr std::int16_t kSecondNotes = 143;
constexpr std::int16_t kSecondNotesToo = 144;

constexpr std::int16_t kLayoutNames = 1716;
constexpr std::int16_t kLayoutItems = 6;
constexpr std::int16_t kTimeBillingItem = 5;
constexpr std::int16_t kCommentLookup = 66;
constexpr std::int16_t kShippingLookup = 67;
constexpr std::int16_t kSecondNotesItem = 1;
constexpr std::int32_t kSecondNotesMark = 6148;
constexpr std::int16_t kHighestCode = 6;

// Status codes.
constexpr std::int32_t kCustomListCut = 314;
constexpr std::int32_t kCustomListRefused = 315;
constexpr std::int32_t kCustomListNotFound = 316;
constexpr std::int32_t kLayoutNotFound = 313;
constexpr std::int32_t kCommentRefused = 327;
constexpr std::int32_t kCommentNotFound = 328;
constexpr std::int32_t kShippingRefused = 323;
constexpr std::int32_t kShippingNotFound = 324;
constexpr std::int32_t kCodeRefused = 244;
constexpr std::int32_t kCodeOutOfRange = 245;
constexpr std::int32_t kReportingOff = 271;
constexpr std::int32_t kReportingRefused = 272;
constexpr std::int32_t kReportingRefusedOnUpdate = 274;

constexpr std::uint32_t kReportingSwitch = 1u << 8;
constexpr double kHighestReportingBox = 10;
constexpr int kMarkReporting = 5822;

bool SellingKind(std::int32_t kind) { return kind == kCustomerKind || kind == kVendorKind; }

// The text against the rule set up before; a refused text is dropped, a
// cut one is kept with its code (none when cut is 0).
bool Checked(std::string& text, std::int32_t cut, std::int32_t refused) {
  sys::CString checked(text.c_str());
  const std::int32_t check = CheckImportFieldChars(checked);
  if (check == kImportFieldRefused) {
    NoteImportError(refused);
    return false;
  }
  if (check == kImportFieldCut && cut != 0) NoteImportError(cut);
  text = checked.c_str();
  return true;
}

// Custom list n of the card kind's group: items take lists 0 to 2, each
// card kind the three after the group before it.
bool ReadCustomList(std::int16_t field, std::string text, CardImportRecord& r) {
  AllowAnyImportChars(30);
  if (!Checked(text, kCustomListCut, kCustomListRefused)) return false;
  const int list = (r.kind - kCustomerKind + 1) * 3 + (field - kFirstCustomList);
  const std::int32_t entry = FindCustomListEntry(list, text.c_str());
  if (entry == 0) {
    NoteImportError(kCustomListNotFound);
    return false;
  }
  r.numbers[field] = entry;
  return true;
}

// The layout whose name begins with the letter: item i of the names gives
// code i - 2; time billing only for customers and only with its file.
bool ReadLayout(const std::string& text, CardImportRecord& r) {
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  for (std::int16_t item = 1; item <= kLayoutItems; ++item) {
    if (item == kTimeBillingItem &&
        (r.kind != kCustomerKind || (InstalledFilesCode() & kInstalledTimeBillingFile) == 0)) {
      continue;
    }
    const sys::CString name = GetIndString(kLayoutNames, item);
    if (!name.IsEmpty() && name.c_str()[0] == letter) {
      r.numbers[kLayoutField] = item - 2;
      return true;
    }
  }
  NoteImportError(kLayoutNotFound);
  return false;
}

// An entry of the comments or shipping methods, named exactly.
bool ReadListEntry(std::int16_t field, std::string text, CardImportRecord& r) {
  const bool comment = field == kCommentField;
  AllowAnyImportChars(comment ? 255 : 20);
  if (!Checked(text, 0, comment ? kCommentRefused : kShippingRefused)) return false;
  std::int32_t id = 0;
  std::int32_t count = -1;
  bool exact = false;
  LookupRecordByText(false, text.c_str(), comment ? kCommentLookup : kShippingLookup, &id, &count, &exact);
  if (id == 0 || !exact) {
    NoteImportError(comment ? kCommentNotFound : kShippingNotFound);
    return false;
  }
  r.numbers[field] = id;
  return true;
}

bool ReadCode(std::string text, CardImportRecord& r) {
  AllowDigitImportChars(1, false, false);
  sys::CString checked(text.c_str());
  if (CheckImportFieldChars(checked) != kImportFieldOk || ParseFractionNumber(checked, 0) == 0) {
    NoteImportError(kCodeRefused);
    return false;
  }
  if (ParsedNumberValue < 0 || ParsedNumberValue > kHighestCode) {
    NoteImportError(kCodeOutOfRange);
    return false;
  }
  r.numbers[kCodeField] = ParsedNumberValue;
  return true;
}

// A reporting box 0 to 10 while the company reports vendor payments; boxes
// 9 and 10 are kept as codes 11 and 12.
bool ReadReportingCode(std::string text, CardImportRecord& r) {
  std::uint32_t word = 0;
  GetCompanyFlagWord3(&word);
  if ((word & kReportingSwitch) == 0) {
    NoteImportError(kReportingOff);
    return false;
  }
  AllowDigitImportChars(2, false, false);
  sys::CString checked(text.c_str());
  if (CheckImportFieldChars(checked) != kImportFieldOk || ParseFractionNumber(checked, 0) == 0 ||
      ParsedNumberValue < 0 || ParsedNumberValue > kHighestReportingBox) {
    NoteImportError(ImportSettings.duplicateOption == 1 ? kReportingRefusedOnUpdate : kReportingRefused);
    return false;
  }
  const double box = ParsedNumberValue;
  r.numbers[kReportingField] = box <= 8 ? box : box + 2;
  return true;
}

bool ReadSecondNotes(std::int16_t field, std::string text, CardImportRecord& r) {
  AllowAnyImportChars(255);
  const bool first = field == kSecondNotes;
  if (!Checked(text, first ? 552 : 554, first ? 553 : 555)) return false;
  r.texts[field] = text;
  return true;
}

}  // namespace

bool ReadCardSetupField(std::int16_t field, const std::string& text, CardImportRecord& r, bool* handled) {
  *handled = true;
  if (field >= kFirstCustomList && field <= kLastCustomList) return ReadCustomList(field, text, r);
  if (field == kSecondNotes || field == kSecondNotesToo) return ReadSecondNotes(field, text, r);
  if (field == kLayoutField && SellingKind(r.kind)) return ReadLayout(text, r);
  if ((field == kCommentField || field == kShippingField) && SellingKind(r.kind)) return ReadListEntry(field, text, r);
  if (field == kCodeField && r.kind == kCustomerKind) return ReadCode(text, r);
  if (field == kReportingField && r.kind == kVendorKind) return ReadReportingCode(text, r);
  *handled = false;
  return false;
}

void WriteCardSetupFields(std::int32_t cardId, const CardImportRecord& r) {
  for (std::int16_t field = kFirstCustomList; field <= kLastCustomList; ++field) {
    if (r.Has(field)) Card_SetCustomListEntry(cardId, static_cast<std::int32_t>(r.Number(field)), field - kFirstCustomList);
  }
  if (r.Has(kLayoutField)) Card_SetLayout246(cardId, static_cast<std::int16_t>(r.Number(kLayoutField)));
  if (r.Has(kCommentField)) Card_SetListEntry208(cardId, static_cast<std::int32_t>(r.Number(kCommentField)));
  if (r.Has(kShippingField)) Card_SetListEntry204(cardId, static_cast<std::int32_t>(r.Number(kShippingField)));
  if (r.Has(kCodeField)) Card_SetShort318(cardId, static_cast<std::int16_t>(r.Number(kCodeField)));
  const std::int16_t notes = r.Has(kSecondNotesToo) ? kSecondNotesToo : kSecondNotes;
  if (!r.Has(notes)) return;
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return;
  Card_SetSecondTextItem(card, kSecondNotesItem, kSecondNotesMark, r.Text(notes).c_str());
  ReleaseCard(cardId);
}

void WriteVendorReportingCode(std::int32_t cardId, const CardImportRecord& r, bool created) {
  if (!r.Has(kReportingField)) return;
  const auto code = static_cast<std::int16_t>(r.Number(kReportingField));
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return;
  const auto old = GetField<std::int16_t>(card, card::kReporting);
  const bool change = created ? code != 0 : code != old;
  if (change) {
    PutField<std::int16_t>(card, card::kReporting, code);
    MarkRecordChanged(kMarkReporting, cardId);
  }
  ReleaseCard(cardId);
  if (!change || created) return;
  if (code == 0) {
    RemoveVendorYearRecord(cardId);
  } else if (old == 0) {
    Employee_GetPayrollRecord(cardId);
  }
}
