// The card information window and the opening of the card file's kinds.
#include "cards/card_window.h"
#include "cards/employee_tax_links.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "cards/card_codes.h"
#include "cards/card_creation.h"
#include "cards/card_deletion.h"
#include "cards/card_fields.h"
#include "cards/card_merge.h"
#include "cards/card_notifications.h"
#include "cards/card_services.h"
#include "cards/card_terms.h"
#include "cards/card_type_change.h"
#include "cards/card_window_pages.h"
#include "cards/contact_log_entry_window.h"
#include "cards/cards_filter_window.h"
#include "cards/combine_cards_window.h"
#include "cards/contact_log_window.h"
#include "cards/credit_terms_window.h"
#include "cards/default_terms.h"
#include "cards/employee_termination_window.h"
#include "cards/identifier_descriptions_window.h"
#include "cards/payment_details.h"
#include "cards/payment_details_window.h"
#include "cards/cards_list.h"
#include "cards/cards_list_window.h"
#include "cards/credit_limit_window.h"
#include "cards/identifiers_window.h"
#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/resource_layouts.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/repairs.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/record_list_card_forms.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"
#include "win/controls.h"
#include "windows/class_factory.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Type indexes count from 0 in the order customer, vendor, employee, personal, the same indexes
// ChangeCardType takes.
constexpr std::int32_t kEmployeeTypeIndex = 2;
constexpr std::int32_t kPersonalTypeIndex = 3;

constexpr std::int16_t kCardTypeNames = 1711;
constexpr std::int16_t kDesignationNames = 1713;
constexpr std::int16_t kTermsRuleNames = 1714;
constexpr std::int16_t kAddressNames = 1738;
constexpr std::int32_t kAddressCount = 5;
// A kind can have one opening procedure for a plain request and another for a request that carries
// a value; RegisterCardFileKinds fills both tables.
constexpr std::int16_t kOpenTable = 16;
constexpr std::int16_t kOpenWithTable = 1;
constexpr std::int16_t kWindowTexts = kCardWindowKind;

// The label of each field (items of the window's string list), drawn to the
// left of the field while its page is shown.
constexpr std::int32_t kLabelledFields[] = {kCardTypeField,    kDesignationField,  kAddressChoiceField, kCardNameField,     kFirstNameField,
                                            kCardIdField,      kStreetField,       kCityField,         kStateField,
                                            kPostcodeField,    kPhoneField,        kEmailField,        kWebField,
                                            kTermsRuleField,   kTermsDaysField,    kDiscountField,     kLateChargeField,
                                            kCreditLimitField, kTaxCodeField,      kPaymentMethodField, kNotesField,
                                            kCardNumberField,  kCardExpiryField,   kNameOnCardField,   kBillingLineField,
                                            kBillingPostcodeField, kPaymentNotesField};
// The labels of the selling (buying) details' layout and printed form.
struct OwnLabel {
  std::int32_t field;
  // Given outright, because these labels lie apart from the run of items that follows the order of
  // kLabelledFields.
  std::int32_t item;
};
constexpr OwnLabel kOwnLabels[] = {{kLayoutField, 78}, {kPrintedFormField, 79}};
// The 27 labelled fields take items 1 to 27 of the window's string list. The four contact-log
// headings follow at 28 to 31, the three job headings at 32 to 34, then the two notes for empty
// pages. A field added to kLabelledFields would run into the headings.
constexpr std::int32_t kContactLogHeadings = 28;
constexpr std::int32_t kJobHeadings = 32;
constexpr std::int32_t kNoEntriesText = 35;
constexpr std::int32_t kNoJobsText = 36;
// These measures are unscaled; the drawing code passes them through ScaleHorizontal or
// ScaleVertical before use.
constexpr int kLabelWidth = 108;
constexpr int kRowHeight = 18;
constexpr int kRowsTop = 50;
constexpr int kRowsLeft = 12;
constexpr int kRowsRight = 680;
constexpr int kRowsBottom = 440;

// One rule serves several steps: the edit takes its key limit from it, and address loading,
// storing and swapping pick out their fields by addressItem.
struct TextFieldRule {
  std::int32_t field;
  std::int16_t addressItem;  // 0: not an address text
  std::int32_t limit;
};

// A field that is missing here cannot be edited as plain text: OnFieldEditBegin refuses it unless
// it is a payroll field or the printed form.
constexpr TextFieldRule kTextFields[] = {
    {kCardNameField, 0, 50},    {kFirstNameField, 0, 20},   {kCardIdField, 0, 15},     {kStreetField, 1, 255},
    {kCityField, 2, 255},       {kStateField, 3, 255},      {kPostcodeField, 4, 10},   {kPhoneField, 7, 21},
    {kEmailField, 12, 255},     {kWebField, 13, 255},       {kTermsDaysField, 0, 3},   {kDiscountField, 0, 6},
    {kLateChargeField, 0, 6},   {kCreditLimitField, 0, 13}, {kTaxCodeField, 0, 3},     {kPaymentMethodField, 0, 31},
    {kNotesField, 0, 255},      {kCardNumberField, 0, 25},  {kCardExpiryField, 0, 5},  {kNameOnCardField, 0, 50},
    {kBillingLineField, 0, 28}, {kBillingPostcodeField, 0, 10}, {kPaymentNotesField, 0, 255},
};

// The payment card details: the field, its text item of the card and the
// number of the record field it marks; whether it belongs to a payment card.
struct PaymentDetailField {
  std::int32_t field;
  std::int16_t item;
  std::int32_t n;
  // When set, the detail is stored only if the card's method is a payment card; the notes are kept
  // for any method.
  bool paymentCardOnly;
};
// The card number is absent on purpose of storage: it goes through Card_StoreCardNumber, not
// through a plain text item.
constexpr PaymentDetailField kPaymentDetailFields[] = {
    {kCardExpiryField, card::kItemCardExpiry, 243, true},
    {kNameOnCardField, card::kItemNameOnCard, 98, true},
    {kBillingLineField, card::kItemBillingLine, 371, true},
    {kBillingPostcodeField, card::kItemBillingPostcode, 372, true},
    {kPaymentNotesField, card::kItemPaymentNotes, 101, false},
};
constexpr std::int32_t kPaymentDetailFieldIds[] = {kCardExpiryField, kNameOnCardField, kBillingLineField,
                                                   kBillingPostcodeField, kPaymentNotesField};

// A null result means that the field has no plain text of its own in the copy's rules.
const TextFieldRule* TextFieldRuleOf(std::int32_t field) {
  for (const TextFieldRule& s : kTextFields) {
    if (s.field == field) return &s;
  }
  return nullptr;
}

std::string FixedText(const std::uint8_t* card, int offset, int length) {
  const char* p = reinterpret_cast<const char*>(card + offset);
  // The length bounds the scan, so a name that fills its field with no terminating zero is still
  // read correctly.
  return std::string(p, strnlen(p, static_cast<size_t>(length)));
}

std::string Number(double value) {
  // Zero shows as an empty field, and ParseNumber turns an empty field back into 0. A value of
  // 12.5 shows as 12.50.
  if (value == 0.0) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

double ParseNumber(const std::string& text) {
  std::string digits;
  for (char c : text) {
    // Separators and currency signs are dropped before parsing, so "$1,250.00" gives 1250. Parsing
    // ends at the first character that does not fit a number.
    if (c != ',' && c != '$' && c != ' ') digits += c;
  }
  return std::strtod(digits.c_str(), nullptr);
}

bool IsCustomerOrVendor(std::int32_t typeIndex) { return typeIndex == 0 || typeIndex == 1; }

// The typed tax code through the tax codes' lookup: a text naming no
// single code opens the list and keeps the edit; the code taken must suit
// the card type, and its code becomes the field's text.
bool CommitTaxCode(std::int32_t typeIndex, std::int32_t code) {
  TaxCodeField_Handle(0, &code);
  if (ProgramFailureFlag != 0) return false;
  if (code != 0 && !CheckCardTaxCode(typeIndex, code)) return false;
  // EditString takes the code's own name, and OnFieldEditEnd then stores that in the copy instead
  // of what was typed.
  EditString = code != 0 ? sys::CString(GetTaxCodeName(code).c_str()) : sys::CString();
  return true;
}

// Writes one address's texts; the address record id follows.
void StoreAddressTexts(std::uint8_t* card, std::int32_t n, const std::map<std::int32_t, std::string>& texts) {
  const std::int32_t cardId = RecordImageId(card);
  const int offset = card::kAddressBase + 4 * n;
  std::int32_t address = GetField<std::int32_t>(card, offset);
  const std::int32_t before = address;
  for (const TextFieldRule& s : kTextFields) {
    if (s.addressItem == 0) continue;
    const auto it = texts.find(s.field);
    const std::string text = it != texts.end() ? it->second : std::string();
    // Only texts that differ are written. A field that is absent from the map counts as empty and
    // so clears a stored text.
    if (GetType18Text(s.addressItem, address) == sys::CString(text.c_str())) continue;
    // Each store can return another record id, which the next field must build on; the card itself
    // is updated once, after the loop.
    address = SetType18Text(s.addressItem, kRecordTypeCard, cardId, address, text.c_str());
  }
  if (address != before) {
    PutField<std::int32_t>(card, offset, address);
    MarkRecordChanged(card::FieldId(7 + n), cardId);
  }
}

// The shown address from the copy's fields, the others as the copy holds them.
void StoreAddress(std::uint8_t* card, const CardCopy& copy) {
  StoreAddressTexts(card, copy.shownAddress, copy.texts);
  for (const auto& [n, texts] : copy.otherAddresses) {
    // The index becomes an offset into the record, so a value outside 0 to 4 would write over
    // other fields.
    if (n != copy.shownAddress && n >= 0 && n < kAddressCount) StoreAddressTexts(card, n, texts);
  }
}

// Compares the window's terms with the stored ones and writes just the values that differ.
void StoreTerms(std::uint8_t* card, const CardCopy& copy) {
  TermsValues stored;
  ReadTermsValues(GetField<std::int32_t>(card, card::kTerms), &stored);
  const auto text = [&copy](std::int32_t field) {
    const auto it = copy.texts.find(field);
    return it != copy.texts.end() ? it->second : std::string();
  };
  // A card with no terms record gets its rule written even when the rule equals the one read,
  // since nothing is stored for it yet.
  if (stored.rule != copy.rule || GetField<std::int32_t>(card, card::kTerms) == 0) {
    Card_SetTermsValue(card, kTermsFieldRule, copy.rule, 0.0);
  }
  const auto days = static_cast<std::int16_t>(std::atoi(text(kTermsDaysField).c_str()));
  // Days, discount and late charge count only for rules above 1. Under rule 1, a typed 30 days
  // stays in the copy and is not stored.
  if (copy.rule > 1 && days != stored.days2) Card_SetTermsValue(card, kTermsFieldDays2, days, 0.0);
  const double discount = ParseNumber(text(kDiscountField));
  if (copy.rule > 1 && discount != stored.discount) Card_SetTermsValue(card, kTermsFieldDiscount, 0, discount);
  const double late = ParseNumber(text(kLateChargeField));
  if (copy.rule > 1 && late != stored.lateCharge) Card_SetTermsValue(card, kTermsFieldLateCharge, 0, late);
}

// The card name field serves both kinds of card: it is the last name of an individual and the
// whole name of a company. A first name left in the copy of a company is not stored.
void StoreNames(std::uint8_t* card, const CardCopy& copy) {
  const auto name = copy.texts.count(kCardNameField) ? copy.texts.at(kCardNameField) : std::string();
  const auto first = copy.texts.count(kFirstNameField) ? copy.texts.at(kFirstNameField) : std::string();
  std::uint32_t flags = GetField<std::uint32_t>(card, card::kFlags);
  flags = copy.individual ? (flags | card::kFlagIndividual) : (flags & ~card::kFlagIndividual);
  PutField<std::uint32_t>(card, card::kFlags, flags);
  if (copy.individual) {
    CardRecord_StoreLastName(card, name.c_str());
    CardRecord_StoreFirstName(card, first.c_str());
  } else {
    CardRecord_StoreCompanyName(card, name.c_str());
  }
  PutField<std::int16_t>(card, card::kInactive, copy.inactive ? 1 : 0);
  MarkRecordChanged(card::FieldId(3), RecordImageId(card));
}

// The payment card details typed in the window; the number is stored
// scrambled, and a masked text is refused.
bool StorePaymentDetails(std::uint8_t* card, const CardCopy& copy) {
  // The method is read from the card and not from the copy, so StoreCopy must store the payment
  // method before it calls this. With no method there is nothing to store, and that counts as
  // success.
  const std::int32_t method = GetField<std::int32_t>(card, card::kPaymentMethod);
  if (method <= 0) return true;
  const bool paymentCard = IsPaymentCardKind(PaymentMethodKind(method));
  for (const PaymentDetailField& d : kPaymentDetailFields) {
    const auto it = copy.paymentEdits.find(d.field);
    // paymentEdits holds only fields whose edit was completed in the window, so details nobody
    // touched are not rewritten.
    if (it == copy.paymentEdits.end() || (d.paymentCardOnly && !paymentCard)) continue;
    Card_SetTextItem(card, d.item, card::FieldId(d.n), it->second.c_str());
  }
  const auto number = copy.paymentEdits.find(kCardNumberField);
  return number == copy.paymentEdits.end() || !paymentCard || Card_StoreCardNumber(card, number->second.c_str());
}

// A field left empty on a card just created keeps the company's default
// that creation stored; on a stored card an empty field clears the value.
bool KeepsCreationDefault(bool created, const std::string& text) { return created && text.empty(); }

// Stores in two stages: first the parts written into the held record image, then, after its
// release, the parts set through the card's id. The caller must have an update open. The created
// flag marks a card made in the same update, whose empty fields keep their defaults.
bool StoreCopy(std::int32_t cardId, const CardCopy& copy, bool created) {
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return false;
  StoreNames(card, copy);
  StoreAddress(card, copy);
  if (IsCustomerOrVendor(copy.typeIndex)) StoreTerms(card, copy);
  const auto notes = copy.texts.count(kNotesField) ? copy.texts.at(kNotesField) : std::string();
  Card_SetTextItem(card, 1, card::FieldId(84), notes.c_str());
  // For an employee the payment method is neither loaded nor shown in this window, so storing the
  // empty field would clear a value the user never saw.
  if (copy.typeIndex != 2) {
    const auto method = copy.texts.count(kPaymentMethodField) ? copy.texts.at(kPaymentMethodField) : std::string();
    if (!KeepsCreationDefault(created, method)) Card_ChangePaymentMethod(card, FindPaymentMethodByName(method.c_str()));
    if (!StorePaymentDetails(card, copy)) {
      // This early way out has to release the card as well, to pair with UseCard above.
      ReleaseCard(cardId);
      return false;
    }
  }
  ReleaseCard(cardId);
  const auto tax = copy.texts.count(kTaxCodeField) ? copy.texts.at(kTaxCodeField) : std::string();
  if (!KeepsCreationDefault(created, tax)) Card_SetTaxCode(cardId, FindTaxCodeByCode(tax.c_str()));
  Card_StoreSortName(cardId);
  const auto id = copy.texts.count(kCardIdField) ? copy.texts.at(kCardIdField) : std::string();
  if (sys::CString(id.c_str()) != Card_GetCardId(cardId)) Card_SetCardId(cardId, id.c_str());
  const auto limit = copy.texts.count(kCreditLimitField) ? copy.texts.at(kCreditLimitField) : std::string();
  if (IsCustomerOrVendor(copy.typeIndex) && !KeepsCreationDefault(created, limit)) {
    Card_SetCreditLimit(cardId, ParseNumber(limit));
  }
  NotifyCardListsChanged(cardId, 1);
  NotifyCardListsChanged(cardId, 0);
  return true;
}

// An open cards list shows the change at once.
void RebuildCardsList() {
  // The kind's controller is taken to be a CardsListWindow, which holds because
  // OpenKindWithController creates that class for the kind. With no list open there is nothing to
  // rebuild.
  if (auto* list = static_cast<CardsListWindow*>(GetKindController(kCardsListWindowKind))) list->Rebuild();
}

// The side the credit terms window opens on, set by its opener.
std::int32_t defaultTermsSide = 0;

// Keeps one controller for a kind and reuses it when the kind is opened again. A kind passed here
// needs its own line in the list below, because the controller is used right afterwards without a
// null test.
void OpenKindWithController(std::int32_t kind, std::int32_t parameter) {
  if (GetKindController(kind) == nullptr) {
    WindowController* controller = nullptr;
    if (kind == kCardWindowKind) controller = new CardWindow();
    if (kind == kCardsListWindowKind) controller = new CardsListWindow();
    if (kind == kCreditLimitWindowKind) controller = new CreditLimitWindow();
    if (kind == kIdentifiersWindowKind) controller = new IdentifiersWindow();
    if (kind == kContactLogWindowKind) controller = new ContactLogWindow();
    if (kind == kContactLogEntryWindowKind) controller = new ContactLogEntryWindow();
    if (kind == kIdentifierDescriptionsKind) controller = new IdentifierDescriptionsWindow();
    if (kind == kCreditTermsWindowKind) controller = new CreditTermsWindow();
    if (kind == kPaymentDetailsWindowKind) controller = new CardPaymentDetailsController();
    *KindControllerSlot(kind) = controller;
  }
  WindowController* controller = GetKindController(kind);
  // A failed opening that left no window also removes the controller; if a window of the kind
  // exists, the controller stays with it.
  if (controller->OnOpenWithRecord(parameter, 1) == 0 && FindWindowNumberOfKind(kind) == -1) {
    DestroyKindControllers(kind);
  }
}

// The fields of the terms page that a new card takes from its side's
// defaults.
constexpr std::int32_t kDefaultedFields[] = {kTermsDaysField, kDiscountField, kLateChargeField, kCreditLimitField,
                                             kTaxCodeField};

// A new customer or vendor card shows the terms, credit limit and tax code
// of its side's defaults, which creation stores too; a side without
// default terms keeps the copy's own rule.
void ShowSideDefaults(CardCopy* copy) {
  // The old side's values go first, so that a switch to an employee or personal card, which has no
  // side defaults, leaves these fields empty and the rule at its initial value.
  for (const std::int32_t field : kDefaultedFields) copy->texts.erase(field);
  copy->rule = CardCopy{}.rule;
  DefaultTerms defaults;
  if (!IsCustomerOrVendor(copy->typeIndex) || !DefaultTerms_Load(copy->typeIndex, &defaults)) return;
  if (defaults.termsId != 0) {
    copy->rule = defaults.terms.rule;
    // Zero days are left out, so the field shows empty instead of 0.
    if (defaults.terms.days2 != 0) copy->texts[kTermsDaysField] = std::to_string(defaults.terms.days2);
    copy->texts[kDiscountField] = Number(defaults.terms.discount);
    copy->texts[kLateChargeField] = Number(defaults.terms.lateCharge);
  }
  // The credit limit and tax code apply even when the side has no default terms record.
  copy->texts[kCreditLimitField] = Number(defaults.creditLimit);
  if (defaults.taxCode != 0) copy->texts[kTaxCodeField] = GetTaxCodeName(defaults.taxCode);
}

// Whether the copy still shows the defaults of its side, untouched.
bool ShowsSideDefaults(const CardCopy& copy) {
  // Builds a fresh set of defaults for the copy's current type and compares the texts as shown, a
  // missing text counting as empty. The comparison is by characters: a default limit of 500.00
  // retyped as 500 counts as touched.
  CardCopy defaults;
  defaults.typeIndex = copy.typeIndex;
  ShowSideDefaults(&defaults);
  const auto text = [](const CardCopy& c, std::int32_t field) {
    const auto it = c.texts.find(field);
    return it != c.texts.end() ? it->second : std::string();
  };
  for (const std::int32_t field : kDefaultedFields) {
    if (text(copy, field) != text(defaults, field)) return false;
  }
  return copy.rule == defaults.rule;
}

}  // namespace

bool LoadCardCopy(std::int32_t cardId, CardCopy* copy) {
  *copy = CardCopy{};
  // Everything needed from the record image, including the ids of the address, terms and notes
  // texts, is copied out before the release; the texts are then fetched by those ids.
  const std::uint8_t* card = cardId > 0 ? UseRecord(kRecordTypeCard, cardId) : nullptr;
  if (card == nullptr) return false;
  copy->typeIndex = CardRecord_GetType(card) - card::kCustomer;
  copy->individual = (GetField<std::uint32_t>(card, card::kFlags) & card::kFlagIndividual) != 0;
  copy->inactive = GetField<std::int16_t>(card, card::kInactive) != 0;
  // Last name and company name start at the same offset but have different lengths, so the
  // individual flag must be known before the name is read.
  copy->texts[kCardNameField] =
      FixedText(card, card::kName, copy->individual ? card::kLastNameLength : card::kCompanyNameLength);
  if (copy->individual) copy->texts[kFirstNameField] = FixedText(card, card::kFirstName, card::kFirstNameLength);
  copy->texts[kCardIdField] = FixedText(card, card::kCardId, card::kCardIdLength);
  std::int32_t addresses[kAddressCount];
  for (int n = 0; n < kAddressCount; ++n) addresses[n] = GetField<std::int32_t>(card, card::kAddressBase + 4 * n);
  const std::int32_t terms = GetField<std::int32_t>(card, card::kTerms);
  const std::int32_t mainText = GetField<std::int32_t>(card, card::kMainText);
  ReleaseRecord(kRecordTypeCard, cardId);
  for (const TextFieldRule& s : kTextFields) {
    if (s.addressItem == 0) continue;
    // Address 0 goes into the copy's main texts and the other four into otherAddresses;
    // ShowAddress later swaps between the two places.
    copy->texts[s.field] = GetType18Text(s.addressItem, addresses[0]).c_str();
    for (int n = 1; n < kAddressCount; ++n) {
      copy->otherAddresses[n][s.field] = GetType18Text(s.addressItem, addresses[n]).c_str();
    }
  }
  TermsValues values;
  ReadTermsValues(terms, &values);
  copy->rule = values.rule;
  if (values.days2 != 0) copy->texts[kTermsDaysField] = std::to_string(values.days2);
  copy->texts[kDiscountField] = Number(values.discount);
  copy->texts[kLateChargeField] = Number(values.lateCharge);
  copy->texts[kCreditLimitField] = Number(Card_GetDouble(cardId, card::kCreditLimit));
  copy->texts[kNotesField] = GetType2Text(1, mainText).c_str();
  copy->texts[kTaxCodeField] = GetTaxCodeName(Card_GetLong(cardId, card::kTaxCode));
  // An employee's method is treated as none, which matches StoreCopy leaving it alone.
  const std::int32_t method = copy->typeIndex != 2 ? Card_GetLong(cardId, card::kPaymentMethod) : 0;
  if (method > 0) copy->texts[kPaymentMethodField] = ListEntry_GetName(method).c_str();
  for (const PaymentDetailField& d : kPaymentDetailFields) {
    // These texts are for showing. paymentEdits stays empty, so recording the card without an edit
    // does not store them again.
    copy->texts[d.field] = Card_GetTextItem(cardId, d.item).c_str();
  }
  copy->texts[kCardNumberField] = Card_CardNumberForDisplay(cardId).c_str();
  return true;
}

// Records the whole copy. A card id of 0 asks for a new card, whose id is handed back through the
// pointer. The steps that can ask the user or refuse come first, and the rest runs in one update.
bool RecordCardCopy(std::int32_t* cardId, const CardCopy& copy) {
  ProgramFailureFlag = 0;
  const auto limit = copy.texts.count(kCreditLimitField) ? copy.texts.at(kCreditLimitField) : std::string();
  if (!CreditLimit_Accept(ParseNumber(limit))) return false;
  // ChangeCardType opens and closes an update of its own and can show alerts, so it has to finish
  // before this method's update begins.
  if (*cardId != 0 && Card_GetType(*cardId) - card::kCustomer != copy.typeIndex &&
      !ChangeCardType(*cardId, copy.typeIndex)) {
    return false;
  }
  if (!BeginUpdate()) return false;
  const auto id = copy.texts.count(kCardIdField) ? copy.texts.at(kCardIdField) : std::string();
  bool idReplaced = false;
  const bool created = *cardId == 0;
  if (created) {
    const auto name = copy.texts.count(kCardNameField) ? copy.texts.at(kCardNameField) : std::string();
    // Creation counts types from 1 while the copy counts from 0. A true result means that the
    // wished card ID was not used, and the message about it is shown further down.
    idReplaced = CreateCard(cardId, copy.typeIndex + 1, name.c_str(), id.c_str(), copy.individual, copy.inactive, true);
    Card_AnnounceListChanges(*cardId, 0);
    Card_AnnounceListChanges(*cardId, 1);
  }
  // From here the flag reports on the storing step alone; a value left by creation would otherwise
  // make the result false.
  ProgramFailureFlag = 0;
  CardCopy kept;
  if (idReplaced) {  // the window's card ID text is given up with the taken ID
    kept = copy;
    kept.texts[kCardIdField].clear();
  }
  const bool stored = StoreCopy(*cardId, idReplaced ? kept : copy, created);
  EndUpdate();
  const bool done = stored && ProgramFailureFlag == 0;
  // Shown after EndUpdate, so the update is not held open behind a message.
  if (idReplaced) CardIdReplacedMessage(id.c_str());
  return done;
}

CardWindow::CardWindow() : WindowController(kCardWindowKind, kCardNameField, 0, kRecordTypeCard) {}

// The id says what to open: a positive one is a stored card, 0 a new card, and a negative one a
// new card of type index -id - 1. So -1 asks for a customer, -2 for a vendor, -3 for an employee
// and -4 for a personal card.
std::int32_t CardWindow::OnOpenWithRecord(std::int32_t id, std::int32_t /*doOpen*/) {
  if (WindowController::OnOpen() == 0) return 0;
  Load(id > 0 ? id : 0);
  // This must follow Load, which resets the copy for a new card and would wipe the type again.
  if (id < 0) copy_.typeIndex = -id - 1;
  if (card_ == 0) {
    copy_.individual = IsNewCardIndividual(copy_.typeIndex);
    ShowSideDefaults(&copy_);
  }
  // A new card asked for from a lookup list takes the name typed there.
  const sys::CString typed = TakeLookupNewText(kCardWindowKind);
  // The typed name goes only into a new card; a stored card keeps its own.
  if (card_ == 0 && !typed.IsEmpty()) copy_.texts[kCardNameField] = typed.c_str();
  page_ = kProfilePage;
  ShowCopy();
  BeginEditField(kCardNameField);
  return ProgramFailureFlag == 0 ? 1 : 0;
}

void CardWindow::Load(std::int32_t card) {
  card_ = card;
  ScrollPayrollRowsHome(ControllerWindowIndex());
  // The second year is the one before the current fiscal year.
  secondYear_ = static_cast<std::int16_t>(GetCurrentFiscalYear() - 1);
  // A card that cannot be read is treated as a new one: both the id and the copy are reset, so
  // recording later creates a card instead of writing to a missing id.
  if (card == 0 || !LoadCardCopy(card, &copy_)) {
    card_ = 0;
    copy_ = CardCopy{};
  }
  LoadFormChoice();
}

// A new card given another type shows that side's defaults, unless its
// terms were typed already. A stored card changes its type at once, so
// that its pages show the new type's layout and forms from then on.
void CardWindow::ChooseType(std::int32_t typeIndex) {
  if (typeIndex == copy_.typeIndex) return;
  if (card_ > 0) {
    // On a refusal the copy keeps its old type, and the window goes on showing the type the card
    // really has.
    if (!ChangeCardType(card_, typeIndex)) return;
    copy_.typeIndex = typeIndex;
    LoadFormChoice();
    return;
  }
  // This has to be asked before the type changes, since the comparison uses the defaults of the
  // copy's current type.
  const bool defaulted = ShowsSideDefaults(copy_);
  copy_.typeIndex = typeIndex;
  if (defaulted) ShowSideDefaults(&copy_);
  // A card not yet named is a person when it is an employee or a personal
  // contact, a company otherwise.
  const auto name = copy_.texts.find(kCardNameField);
  if (name == copy_.texts.end() || name->second.empty()) {
    copy_.individual = typeIndex == kEmployeeTypeIndex || typeIndex == kPersonalTypeIndex;
  }
}

// Brings the whole window in line with the copy: title, check box, enabled fields and page. It
// changes the copy's view, not the stored card, and does nothing while there is no window.
void CardWindow::ShowCopy() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  SetTitle(card_ == 0 ? GetIndString(kCardMessages, 320).c_str() : Card_GetDisplayName(card_).c_str());
  if (win::HWND box = FindChildWindowById(kInactiveCheckBox, own)) {
    win::SendMessage(box, win::BM_SETCHECK, copy_.inactive ? 1 : 0, 0);
  }
  const bool sides = IsCustomerOrVendor(copy_.typeIndex);
  for (std::int32_t field : {kTermsRuleField, kTermsDaysField, kDiscountField, kLateChargeField, kCreditLimitField}) {
    SetFieldEnabledById(field, sides ? 1 : 0, 1, own);
  }
  SetFieldEnabledById(kPaymentMethodField, copy_.typeIndex != 2 ? 1 : 0, 1, own);
  ShowFormChoiceStates(own);
  ShowPaymentDetailStates();
  SetFieldEnabledById(kFirstNameField, copy_.individual ? 1 : 0, 1, own);
  // After a type change the current page may not exist for the new type. The window then falls
  // back to the profile page, and this must happen before ShowPageItems reads page_.
  if (!IsCardPageOffered(page_, card_, copy_.typeIndex)) page_ = kProfilePage;
  ShowPageItems();
  InvalidateWindowClient(own);
}

// Keeps the address fields' texts with the address they belong to and
// shows another address in them.
void CardWindow::ShowAddress(std::int32_t address) {
  if (address < 0 || address >= kAddressCount || address == copy_.shownAddress) return;
  std::map<std::int32_t, std::string>& shown = copy_.otherAddresses[copy_.shownAddress];
  // Creating this entry leaves the reference above valid, because a std::map does not move its
  // elements when another is inserted.
  std::map<std::int32_t, std::string>& next = copy_.otherAddresses[address];
  for (const TextFieldRule& s : kTextFields) {
    if (s.addressItem == 0) continue;
    shown[s.field] = copy_.texts[s.field];
    copy_.texts[s.field] = next[s.field];
  }
  // The address now shown lives in the copy's main texts alone, so its stored-away entry goes.
  // Moving from address 0 to 2 saves the texts under 0, brings in those of 2 and erases entry 2.
  copy_.otherAddresses.erase(address);
  copy_.shownAddress = address;
  const std::int32_t own = ControllerWindowIndex();
  if (own != -1) InvalidateWindowClient(own);
}

// The payment card details are open for a payment card method, the billing
// address for customers only; the notes whenever there is a method.
void CardWindow::ShowPaymentDetailStates() {
  const std::int32_t own = ControllerWindowIndex();
  const auto it = copy_.texts.find(kPaymentMethodField);
  // The method is looked up from the text in the copy, so the fields follow a newly chosen method
  // before the card is recorded.
  const std::int32_t method = it != copy_.texts.end() ? FindPaymentMethodByName(it->second.c_str()) : 0;
  const bool paymentCard = method != 0 && IsPaymentCardKind(PaymentMethodKind(method));
  for (std::int32_t field : {kCardNumberField, kCardExpiryField, kNameOnCardField}) {
    SetFieldEnabledById(field, paymentCard ? 1 : 0, 1, own);
  }
  for (std::int32_t field : {kBillingLineField, kBillingPostcodeField}) {
    SetFieldEnabledById(field, paymentCard && copy_.typeIndex == 0 ? 1 : 0, 1, own);
  }
  SetFieldEnabledById(kPaymentNotesField, method != 0 ? 1 : 0, 1, own);
}

// Shows the fields and buttons of the current page, hides the others', and
// labels and enables the page tabs for the card.
void CardWindow::ShowPageItems() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  // A field of another page is neither framed nor filled, so that the
  // shown page's fields alone are painted.
  AppWindowSlot& slot = AppWindows[own];
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const std::int32_t field = slot.fields[i].id;
    // Fields with no page of their own are left as they are.
    if (CardPageOfField(field) == -1) continue;
    const bool shown = IsFieldOnShownPage(field);
    SetFieldHidden(i, shown ? 0 : 1, 0, own);
    std::uint32_t& flags = slot.fields[i].flags;
    flags = shown ? (flags | kFieldFramed | kFieldFilled) : (flags & ~(kFieldFramed | kFieldFilled));
  }
  // RebuildFieldRegions takes no window argument, so this window is made the current one for the
  // call and the former one is put back afterwards.
  const std::int32_t current = CurrentWindow;
  CurrentWindow = own;
  RebuildFieldRegions();
  CurrentWindow = current;
  for (std::int32_t control : {kInactiveCheckBox, kVisitButton, kIdentifiersButton, kCreditButton, kContactLogButton,
                               kTerminationButton, kPaymentDetailsButton}) {
    // Only a recorded employee's employment can end; an employee has no
    // credit limit (its page 2 is the payroll details) and no payment
    // method (its page 3 is its pay details).
    const bool offered = (control != kTerminationButton || (card_ > 0 && copy_.typeIndex == kEmployeeTypeIndex)) &&
                         (control != kCreditButton || copy_.typeIndex != kEmployeeTypeIndex) &&
                         (control != kPaymentDetailsButton || copy_.typeIndex != kEmployeeTypeIndex);
    if (win::HWND h = FindChildWindowById(control, own)) {
      win::ShowWindow(h, offered && CardPageOfControl(control) == page_ ? win::SW_SHOW : win::SW_HIDE);
    }
  }
  if (win::HWND merge = FindChildWindowById(kCardMailMergeButton, own)) {
    // A merge needs a recorded card, so the button stays disabled for a new one.
    win::EnableWindow(merge, card_ > 0 && CardMerge_Available() ? win::TRUE : win::FALSE);
  }
  ShowPayrollControls(own);
  for (std::int32_t page = 0; page < kCardPageCount; ++page) {
    win::HWND tab = FindChildWindowById(kFirstPageTab + page, own);
    if (tab == nullptr) continue;
    win::SetWindowText(tab, GetIndString(kCardMessages, CardPageLabelItem(page, copy_.typeIndex)).c_str());
    win::EnableWindow(tab, IsCardPageOffered(page, card_, copy_.typeIndex) ? win::TRUE : win::FALSE);
  }
}

// Moves to another page only if it is offered and the field being edited accepts its value; a
// refused value keeps the user on the page where it can be corrected. Returns false when the page
// did not change for one of these reasons.
bool CardWindow::SwitchPage(std::int32_t page) {
  if (page < 0 || page >= kCardPageCount || !IsCardPageOffered(page, card_, copy_.typeIndex)) return false;
  if (CommitCurrentField(1) == 0) return false;
  // Choosing the current page's tab again keeps the sub-page; going to another page starts from
  // the first one.
  if (page != page_) subPage_ = kOfferedSubPages[0];
  page_ = page;
  ShowPageItems();
  const std::int32_t own = ControllerWindowIndex();
  if (own != -1) InvalidateWindowClient(own);
  // A page without editable fields gives 0, and then no edit is begun.
  if (const std::int32_t first = FirstFieldOfPage(); first != 0) BeginEditField(first);
  return true;
}

void CardWindow::RedrawField(std::int32_t fieldId) {
  const std::int32_t own = ControllerWindowIndex();
  if (own != -1) InvalidateFieldInWindow(fieldId, own);
}

sys::CString CardWindow::FieldText(std::int32_t fieldId) {
  // Choices are kept as indexes from 0 while string list items count from 1, hence the added 1.
  // The individual choice is the second designation.
  switch (fieldId) {
    case kCardTypeField: return GetIndString(kCardTypeNames, copy_.typeIndex + 1);
    case kDesignationField: return GetIndString(kDesignationNames, copy_.individual ? 2 : 1);
    case kTermsRuleField: return GetIndString(kTermsRuleNames, copy_.rule + 1);
    case kAddressChoiceField: return GetIndString(kAddressNames, copy_.shownAddress + 1);
    case kLayoutField:
    case kPrintedFormField: return SellingFieldText(fieldId);
    default: {
      if (IsPayrollField(fieldId)) return PayrollFieldText(fieldId);
      const auto it = copy_.texts.find(fieldId);
      return it != copy_.texts.end() ? sys::CString(it->second.c_str()) : sys::CString();
    }
  }
}

// Returns 1 when an edit is opened and 0 when the field cannot be edited. EditString is filled
// here, and the key filter set at the end decides what may be typed.
std::int32_t CardWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  if (IsPayrollField(slot->editFieldId)) {
    if (!BeginPayrollEdit(slot->editFieldId)) return 0;
    editing_ = 1;
    return 1;
  }
  if (slot->editFieldId == kPrintedFormField) {
    if (!BeginFormEdit()) return 0;
    editing_ = 1;
    return 1;
  }
  const TextFieldRule* rule = TextFieldRuleOf(slot->editFieldId);
  if (rule == nullptr) return 0;
  // The copy holds the card number as text for display, so the edit starts from a separate text
  // and not from the masked one.
  EditString = rule->field == kCardNumberField ? Card_CardNumberEditText() : FieldText(rule->field);
  if (rule->field == kTaxCodeField) {
    // The tax codes' lookup list serves the field.
    std::int32_t code = FindTaxCodeByCode(EditString.c_str());
    // Called with 1 when the edit begins; CommitTaxCode calls the same handler with 0 when it
    // ends.
    TaxCodeField_Handle(1, &code);
  }
  if (rule->field == kNotesField || rule->field == kPaymentNotesField) {
    AllowMultilineTextKeys(6);
  } else if (rule->field >= kTermsDaysField && rule->field <= kCreditLimitField) {
    // The branch picks fields by a range of ids, so the terms days, discount, late charge and
    // credit limit must keep ids within it. Days take whole numbers, the others two decimals.
    AllowAmountKeys(rule->limit, rule->field == kTermsDaysField ? 0 : 2, false);
  } else {
    AllowTextKeys(rule->limit);
  }
  editing_ = 1;
  return 1;
}

// A return of 0 keeps the field in edit. The checks therefore come first and the copy changes only
// after they pass; the base class closes the edit last.
std::int32_t CardWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (IsPayrollField(field)) {
    if (!EndPayrollEdit(field)) return 0;
    RedrawField(field);
    return WindowController::OnFieldEditEnd(failed);
  }
  if (field == kPrintedFormField) {
    if (!EndFormEdit()) return 0;
    RedrawField(field);
    return WindowController::OnFieldEditEnd(failed);
  }
  if (field == kCreditLimitField && !CreditLimit_Accept(ParseNumber(EditString.c_str()))) return 0;
  // The code passed in is the one shown before this edit; the lookup then settles the typed text
  // and may replace it.
  if (field == kTaxCodeField && !CommitTaxCode(copy_.typeIndex, FindTaxCodeByCode(FieldText(kTaxCodeField).c_str()))) return 0;
  if (field == kPaymentMethodField && !Card_AcceptPaymentMethodName(EditString.c_str())) return 0;
  if (field == kEmailField && CheckEmailAddress(EditString.c_str(), true, true) == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  if (field == kCardNumberField) {
    // An edit left empty keeps the stored number; a typed one is shown masked.
    if (!EditString.IsEmpty()) {
      // The typed number is kept in paymentEdits for StorePaymentDetails, while the text for
      // display gets the masked form, so the two must not be mixed up.
      copy_.paymentEdits[field] = EditString.c_str();
      copy_.texts[field] = MaskNumberText(EditString.c_str(), FieldText(kPaymentMethodField).c_str()).c_str();
      slot->fieldsChanged = 1;
    }
    RedrawField(field);
    return WindowController::OnFieldEditEnd(failed);
  }
  if (std::find(std::begin(kPaymentDetailFieldIds), std::end(kPaymentDetailFieldIds), field) !=
      std::end(kPaymentDetailFieldIds)) {
    // The value is needed twice: here for storing, and in the copy's texts, set below, for
    // drawing.
    copy_.paymentEdits[field] = EditString.c_str();
  }
  // The comparison needs the old text, so it stands before the general store below. The new text
  // is set first because ShowPaymentDetailStates reads the method from the copy.
  if (field == kPaymentMethodField && sys::CString(FieldText(field)) != EditString) {
    copy_.texts[field] = EditString.c_str();
    ShowPaymentDetailStates();
  }
  if (TextFieldRuleOf(field) != nullptr) {
    copy_.texts[field] = EditString.c_str();
    slot->fieldsChanged = 1;
    RedrawField(field);
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t CardWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  // A hit outside the field table gives id 0, which matches none of the cases below and ends in
  // the base class.
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (HitPayrollField(id, fieldIndex)) return 1;
  if (id == kAddressChoiceField) {
    // The running edit must be accepted before the swap, or its text would land in the address
    // shown next. A refused edit still returns 1, since the hit has been dealt with.
    if (CommitCurrentField(1) == 0) return 1;
    ShowAddress(PopupFieldSelectAt(fieldIndex, kAddressNames, copy_.shownAddress));
    BeginEditField(kStreetField);
    return 1;
  }
  if (id == kLayoutField) {
    ChooseLayout(fieldIndex);
    return 1;
  }
  if (id == kPrintedFormArrow) {
    // The arrow edits the form and asks for the list of forms.
    if (IsFormChoiceOpen() && CommitCurrentField(1) != 0 && BeginEditField(kPrintedFormField) != 0) PostShowListCommand();
    return 1;
  }
  if (id == kCardTypeField || id == kDesignationField || id == kTermsRuleField) {
    if (CommitCurrentField(1) == 0) return 1;
    if (id == kCardTypeField) ChooseType(PopupFieldSelectAt(fieldIndex, kCardTypeNames, copy_.typeIndex));
    if (id == kDesignationField) {
      // Choice 0 is a company and choice 1 an individual, in line with the items FieldText shows.
      copy_.individual = PopupFieldSelectAt(fieldIndex, kDesignationNames, copy_.individual ? 1 : 0) == 1;
    }
    if (id == kTermsRuleField) {
      copy_.rule = static_cast<std::int16_t>(PopupFieldSelectAt(fieldIndex, kTermsRuleNames, copy_.rule));
    }
    // A full refresh is needed, because type and designation decide which fields are enabled and
    // which pages exist.
    ShowCopy();
    BeginEditField(CardPageFirstField(page_));
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t CardWindow::OnItemHit(win::HWND control) {
  if (ProgramFailureFlag != 0) return 0;
  switch (GetControlId(control)) {
    case kInactiveCheckBox:
      copy_.inactive = !copy_.inactive;
      win::SendMessage(control, win::BM_SETCHECK, copy_.inactive ? 1 : 0, 0);
      return 1;
    case kOkButtonId:
      if (CommitCurrentField(1) == 0) return 1;
      Record();
      return 1;
    case kDeleteCardButton:
      Delete();
      return 1;
    case kCreditButton:
      OpenSmallWindow(kCreditLimitWindowKind);
      return 1;
    case kIdentifiersButton:
      OpenSmallWindow(kIdentifiersWindowKind);
      return 1;
    case kContactLogButton:
      // A contact log belongs to a recorded card, so the button does nothing for a new one. The
      // window opens through a posted event and not within this click.
      if (card_ > 0) PostAppEvent(kOpenKindForValueQueue, kContactLogWindowKind, card_);
      return 1;
    case kTerminationButton:
      if (card_ > 0) PostAppEvent(kOpenKindForValueQueue, kEmployeeTerminationKind, card_);
      return 1;
    case kPaymentDetailsButton:
      OpenSmallWindow(kPaymentDetailsWindowKind);
      return 1;
    case kCardMailMergeButton:
      // The edit closes: a value handed while no field is edited is the
      // template chosen.
      if (CommitCurrentField(1) != 0) mergeAsked_ = CardMerge_Start(card_, ControllerWindowIndex());
      return 1;
    case kVisitButton:
      // The result is not tested: if the edit is refused, the copy still has the last accepted
      // address and that one is opened.
      CommitCurrentField(1);
      OpenCardWebAddress(FieldText(kWebField).c_str());
      return 1;
    default: {
      const std::int32_t id = GetControlId(control);
      if (id >= kFirstPageTab && id < kFirstPageTab + kCardPageCount) {
        // The flag is cleared after a refused switch, because this method ignores clicks while it
        // is set.
        if (!SwitchPage(id - kFirstPageTab)) ProgramFailureFlag = 0;
        return 1;
      }
      if (HitPayrollControl(id)) return 1;
      return WindowController::OnItemHit(control);
    }
  }
}

// The credit limit and hold (customers and vendors) or the identifiers of
// the card; the window's copy is recorded first, so that the two windows do
// not write over each other.
void CardWindow::OpenSmallWindow(std::int32_t kind) {
  if (CommitCurrentField(1) == 0) return;
  if (kind == kCreditLimitWindowKind && !IsCustomerOrVendor(copy_.typeIndex)) return;
  // Recording works on a local id, and card_ takes it over only on success.
  std::int32_t card = card_;
  if (!RecordCardCopy(&card, copy_)) {
    ProgramFailureFlag = 0;
    return;
  }
  card_ = card;
  RebuildCardsList();
  // This window gives way to the small one, which then works on the card as just recorded.
  PostClose();
  OpenKindWithController(kind, card);
}

// Records the copy and closes the window. On a refusal the window stays open with the copy intact,
// ready for correction.
void CardWindow::Record() {
  if (!CheckEmployeeBeforeRecord()) return;
  std::int32_t card = card_;
  if (!RecordCardCopy(&card, copy_)) {
    // The flag must be cleared before the next line, since OnFieldEditBegin opens no edit while it
    // is set.
    ProgramFailureFlag = 0;
    BeginEditField(kCardNameField);
    return;
  }
  card_ = card;
  // Comes after card_ is set, so a card created just now already has its id here.
  SaveStandardPayIfChanged();
  RebuildCardsList();
  PostClose();
}

void CardWindow::Delete() {
  CommitCurrentField(0);
  // A card that was never recorded has nothing to delete, so the window just closes.
  if (card_ == 0) {
    PostClose();
    return;
  }
  if (AskAndDeleteCard(card_)) {
    card_ = 0;
    RebuildCardsList();
    PostClose();
  } else {
    // Covers a deletion that was declined or refused; with the flag cleared the window goes on
    // working.
    ProgramFailureFlag = 0;
  }
}

// A tax code chosen in the lookup list goes into the field's edit; the
// template chosen for the card's mail merge runs the merge.
std::int32_t CardWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  // A handed value means a template only if a merge was asked for and no field is in edit;
  // otherwise it is a lookup choice for the field.
  const bool merge = mergeAsked_ && slot != nullptr && slot->editFieldId == 0;
  // The request counts for one handed value. It is dropped here even when the value turns out to
  // belong to a field.
  mergeAsked_ = false;
  if (merge) {
    CardMerge_Run(card_, value);
    return 1;
  }
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t CardWindow::OnPaintExtra(std::int32_t queryOnly) {
  // A query only asks whether there is something to paint, so it is answered without drawing.
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  const AppWindowSlot& slot = AppWindows[own];
  DrawPageTabMark(own);
  DrawPageLabels();
  DrawPageRows(slot);
  DrawPayrollPage(slot);
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const std::int32_t field = slot.fields[i].id;
    // The field in edit is left out here, since its current text is in EditString and the copy
    // still has the old one.
    if (slot.editFieldId == field || IsFieldHidden(i, own)) continue;
    const gdi::RECT rect = slot.fields[i].rect;
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    // The two notes fields are broken into lines; the other fields are drawn as a single line.
    if (field == kNotesField || field == kPaymentNotesField) {
      DrawTextInLines(FieldText(field).c_str(), &inset, 0, false);
    } else {
      DrawTextJustified(FieldText(field), 0, &inset);
    }
  }
  return 1;
}

// The current page's tab is underlined.
void CardWindow::DrawPageTabMark(std::int32_t own) {
  win::RECT r{};
  win::HWND tab = FindChildWindowById(kFirstPageTab + page_, own);
  if (tab == nullptr || !win::GetWindowRect(tab, &r)) return;
  // The tab's rectangle is in screen coordinates. Converting one corner is enough, because the
  // width is the same in both systems; the bar is 3 units high and starts 1 below the tab.
  win::POINT corner{r.left, r.bottom};
  win::ScreenToClient(AppWindows[own].hwnd, &corner);
  const gdi::RECT bar{corner.x + 2, corner.y + 1, corner.x + (r.right - r.left) - 2, corner.y + 4};
  PaintRectBlack(&bar);
}

std::vector<CardLabel> CardWindow::ShownLabels() {
  std::vector<CardLabel> labels;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return labels;
  const AppWindowSlot& slot = AppWindows[own];
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const std::int32_t field = slot.fields[i].id;
    if (IsFieldHidden(i, own)) continue;
    const gdi::RECT rect = slot.fields[i].rect;
    // A tall field, such as the notes, gets a label one row high at its top instead of one centred
    // over its full height.
    const int bottom = std::min(rect.bottom, rect.top + ScaleVertical(kRowHeight));
    const gdi::RECT label{rect.left - ScaleHorizontal(kLabelWidth), rect.top + 1, rect.left - 4, bottom - 1};
    for (std::size_t n = 0; n < std::size(kLabelledFields); ++n) {
      // The position in the table is the item number less 1: the card ID field is at index 5 and
      // takes item 6. Reordering the table without the string list would mix up the labels.
      if (kLabelledFields[n] == field) labels.push_back({GetIndString(kWindowTexts, static_cast<std::int32_t>(n) + 1), label});
    }
    for (const OwnLabel& l : kOwnLabels) {
      if (l.field == field) labels.push_back({GetIndString(kWindowTexts, l.item), label});
    }
  }
  AddPayrollLabels(slot, &labels);
  AddStandardPayLabels(slot, &labels);
  return labels;
}

void CardWindow::DrawPageLabels() {
  SetTextStyle(LabelFont.fontNumber, 0, LabelFont.pointSize);
  for (CardLabel& label : ShownLabels()) DrawTextJustified(label.text, 0, &label.rect);
}

// The contact-log and jobs pages: a heading line and one row for each
// entry or job, as many as fit above the buttons.
void CardWindow::DrawPageRows(const AppWindowSlot& /*slot*/) {
  if (page_ != kContactLogPage && page_ != kJobsPage) return;
  const bool log = page_ == kContactLogPage;
  const std::vector<CardPageRow> rows = log ? CardContactLogRows(card_) : CardJobRows(card_);
  // These are column edges, one more than there are columns, so five edges make four log columns
  // and four edges make three job columns. The scaled array below has room for the larger set.
  static constexpr int kLogColumns[] = {kRowsLeft, 105, 190, 290, kRowsRight};
  static constexpr int kJobColumns[] = {kRowsLeft, 140, 480, kRowsRight};
  const std::size_t count = log ? std::size(kLogColumns) - 1 : std::size(kJobColumns) - 1;
  int columns[5];
  for (std::size_t c = 0; c <= count; ++c) columns[c] = ScaleHorizontal(log ? kLogColumns[c] : kJobColumns[c]);
  const int rowHeight = ScaleVertical(kRowHeight);
  const int rowsTop = ScaleVertical(kRowsTop);
  const std::int32_t headings = log ? kContactLogHeadings : kJobHeadings;
  SetTextStyle(LabelFont.fontNumber, 1, LabelFont.pointSize);
  for (std::size_t c = 0; c < count; ++c) {
    const gdi::RECT cell{columns[c] + 3, rowsTop, columns[c + 1] - 3, rowsTop + rowHeight};
    DrawTextJustified(GetIndString(kWindowTexts, headings + static_cast<std::int32_t>(c)), 0, &cell);
  }
  MoveTo(columns[0], rowsTop + rowHeight);
  LineTo(columns[count], rowsTop + rowHeight);
  int top = rowsTop + rowHeight + 2;
  if (rows.empty()) {
    SetTextStyle(DataFont.fontNumber, 2, DataFont.pointSize);
    const gdi::RECT note{columns[0] + 3, top, columns[count], top + rowHeight};
    DrawTextJustified(GetIndString(kWindowTexts, log ? kNoEntriesText : kNoJobsText), 0, &note);
    return;
  }
  for (const CardPageRow& row : rows) {
    // A row that would cross the lower limit is not drawn. Without scaling the first row starts at
    // 50 + 18 + 2 = 70, so 20 rows fit above 440.
    if (top + rowHeight > ScaleVertical(kRowsBottom)) break;
    SetTextStyle(DataFont.fontNumber, row.bold ? 1 : 0, DataFont.pointSize);
    // A row with fewer cells than columns leaves the rest blank, and surplus cells are ignored.
    for (std::size_t c = 0; c < count && c < row.cells.size(); ++c) {
      const gdi::RECT cell{columns[c] + 3, top, columns[c + 1] - 3, top + rowHeight};
      DrawTextJustified(row.cells[c].c_str(), 0, &cell);
    }
    top += rowHeight;
  }
}

void OpenCardWindow(std::int32_t card) { OpenKindWithController(kCardWindowKind, card); }

void OpenDefaultTerms(std::int32_t side) {
  // The posted event carries only the window kind, so the side waits in this variable until the
  // opening procedure registered below reads it.
  defaultTermsSide = side;
  PostAppEvent(kOpenKindQueue, kCreditTermsWindowKind);
}

// The value -3 stands for a new card of type index 2, an employee, as OnOpenWithRecord decodes it.
void OpenNewEmployeeCard() { PostAppEvent(kOpenKindForValueQueue, kCardWindowKind, -3); }

// Ties the card file's window kinds to the code that opens them. This has to run before the events
// posted by the openers above are handled, since they name a kind and rely on its procedure being
// registered.
void RegisterCardFileKinds() {
  InstallEmployeePayrollHooks();
  InstallCardFormList();
  RegisterKindProc(kOpenTable, kCardWindowKind, [](std::int32_t) { OpenKindWithController(kCardWindowKind, 0); });
  RegisterKindProc(kOpenWithTable, kCardWindowKind,
                   [](std::int32_t card) { OpenKindWithController(kCardWindowKind, card); });
  RegisterKindProc(kOpenTable, kCardsListWindowKind,
                   [](std::int32_t) { OpenKindWithController(kCardsListWindowKind, 0); });
  // For this kind the value is a tab of the list and not a record id; how the number is read is up
  // to each controller.
  RegisterKindProc(kOpenWithTable, kCardsListWindowKind,
                   [](std::int32_t tab) { OpenKindWithController(kCardsListWindowKind, tab); });
  RegisterKindProc(kOpenWithTable, kCreditLimitWindowKind,
                   [](std::int32_t card) { OpenKindWithController(kCreditLimitWindowKind, card); });
  RegisterKindProc(kOpenWithTable, kIdentifiersWindowKind,
                   [](std::int32_t card) { OpenKindWithController(kIdentifiersWindowKind, card); });
  RegisterKindProc(kOpenTable, kContactLogWindowKind,
                   [](std::int32_t) { OpenKindWithController(kContactLogWindowKind, 0); });
  RegisterKindProc(kOpenWithTable, kContactLogWindowKind,
                   [](std::int32_t card) { OpenKindWithController(kContactLogWindowKind, card); });
  RegisterKindProc(kOpenWithTable, kContactLogEntryWindowKind,
                   [](std::int32_t entry) { OpenKindWithController(kContactLogEntryWindowKind, entry); });
  // These kinds register a factory that only makes the controller, whereas the procedures above
  // also open the window through OpenKindWithController.
  RegisterControllerClass(kCardsFilterWindowKind, [](std::int32_t) -> WindowController* { return new CardsFilterWindow(); });
  RegisterControllerClass(kCombineCardsWindowKind,
                          [](std::int32_t) -> WindowController* { return new CombineCardsWindow(); });
  RegisterControllerClass(kPaymentDetailsWindowKind,
                          [](std::int32_t) -> WindowController* { return new CardPaymentDetailsController(); });
  RegisterControllerClass(kEmployeeTerminationKind,
                          [](std::int32_t) -> WindowController* { return new EmployeeTerminationWindow(); });
  // The side is read when the procedure runs and not at registration, so it is the one last set by
  // OpenDefaultTerms.
  RegisterKindProc(kOpenTable, kCreditTermsWindowKind,
                   [](std::int32_t) { OpenKindWithController(kCreditTermsWindowKind, defaultTermsSide); });
  RegisterKindProc(kOpenTable, kIdentifierDescriptionsKind,
                   [](std::int32_t) { OpenKindWithController(kIdentifierDescriptionsKind, 0); });
  RegisterKindProc(kOpenWithTable, kIdentifierDescriptionsKind,
                   [](std::int32_t n) { OpenKindWithController(kIdentifierDescriptionsKind, n); });
  RegisterCardsListCases();
  // Hands the repairs code a function of the card code through a hook, so it can ask whether a
  // terms record is still in use.
  RepairHooks.isPaymentTermsReferenced = IsTermsRecordReferenced;
}
