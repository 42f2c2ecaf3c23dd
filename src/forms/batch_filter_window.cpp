// The forms batch filter window (batch_filter_window.h).
#include "forms/batch_filter_window.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "forms/batch_bank_account.h"
#include "forms/batch_filter_checks.h"
#include "forms/batch_form_options.h"
#include "forms/batch_layout_list.h"
#include "forms/batch_next_numbers.h"
#include "forms/batch_statement_options.h"
#include "forms/batch_window.h"
#include "forms/designer/customize_form_chooser.h"
#include "forms/designer/designer_request.h"
#include "forms/form_catalogue.h"
#include "forms/form_preview_window.h"
#include "forms/form_printing.h"
#include "gfx/gdi.h"
#include "objects/batch_selection.h"
#include "objects/custom_list_entries.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/list_refresh.h"
#include "objects/saved_batch_selection.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_forms.h"
#include "objects/record_lists.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

// The window's own string list, which holds the range labels.
constexpr std::int16_t kWindowTexts = 7400;
constexpr std::int16_t kDatesFromLabel = 1;
constexpr std::int16_t kDatesToLabel = 2;
constexpr std::int16_t kNumbersFromLabel = 3;
constexpr std::int16_t kNumbersToLabel = 4;
constexpr std::int16_t kLayoutLabel = 5;
constexpr std::int16_t kStatusLabel = 6;
// The status choices' texts in the window's list, choice 0 first: sales
// from item 7, purchases from item 13.
constexpr std::int16_t kSalesStatusTexts = 7;
constexpr std::int16_t kPurchasesStatusTexts = 13;
constexpr std::int32_t kStatusChoices = 6;
constexpr std::int16_t kCardTypeLabel = 19;
constexpr std::int16_t kIdentifiersLabel = 20;
constexpr std::int16_t kChequeSourceLabel = 21;
constexpr std::int16_t kNextChequeLabel = 22;
constexpr std::int16_t kNextReceiptLabel = 30;
constexpr std::int16_t kContactedBeforeLabel = 23;
constexpr std::int16_t kRecontactByLabel = 24;
constexpr std::int16_t kZipLabel = 25;
constexpr std::int16_t kAnyEntryText = 26;
constexpr std::int32_t kCustomLists = 3;
constexpr std::int16_t kFormLabel = 27;
constexpr std::int16_t kStatementLabel = 28;
constexpr std::int16_t kAccountLabel = 29;
constexpr std::int16_t kStatementKindNames = 537;
constexpr std::int16_t kNoticeKindNames = 21110;
constexpr std::int16_t kEmployeeYearEndNames = 8089;
constexpr std::int16_t kVendorYearEndNames = 8201;
constexpr int kEmployeeSummaryBit = 7;
constexpr int kVendorSummaryBit = 15;
// The statements' running balances: the options word's bit in print mode,
// the second word's in e-mail mode.
constexpr int kPrintRunningBalancesBit = 31;
constexpr std::int16_t kCardTypeNames = 531;  // item n names card type n, the last all cards
constexpr std::int32_t kLabelWidth = 100;
constexpr std::int32_t kContactedBeforeLabelWidth = 138;
constexpr std::int32_t kRecontactByLabelWidth = 110;
constexpr std::int32_t kDateLength = 10;
constexpr std::int32_t kNumberLength = 255;

constexpr std::int16_t kCardsOfKindByName = 4;
constexpr std::int16_t kCardsByName = 2;
constexpr std::int32_t kCardNameLength = 52;
// The lookup of the cards of a card type: customers' first, then one per
// type up to all cards; the lookup of the layouts of list 130.
constexpr std::int32_t kCustomersLookupType = 126;
constexpr std::int32_t kLayoutsLookupType = 51;

// The one-card choice of a group: its pair of radios (all, one), the field
// the card is typed in by name, the kind of card it names (0: a card of
// the selection's card type) and the refusal of one card without a card.
struct CardChoice {
  std::int32_t group;
  std::int32_t allRadio, oneRadio, field;
  std::int16_t kind;
  std::int16_t refusal;
};
constexpr CardChoice kCardChoices[] = {
    {kGroupSales, kAllCustomersRadio, kOneCustomerRadio, kCustomerField, card::kCustomer, kFilterNoCustomerItem},
    {kGroupStatements, kAllCustomersRadio, kOneCustomerRadio, kCustomerField, card::kCustomer, kFilterNoCustomerItem},
    {kGroupPurchases, kAllVendorsRadio, kOneVendorRadio, kCustomerField, card::kVendor, kFilterNoVendorItem},
    {kGroupMailingLabels, kAllCardsRadio, kOneCardRadio, kCardField, 0, kFilterNoCardItem},
    {kGroupPaymentNotices, kAllCardsRadio, kOneCardRadio, kCardField, 0, kFilterNoCardItem},
    {kGroupCardMerge, kAllMergeCardsRadio, kOneMergeCardRadio, kMergeCardField, 0, kFilterNoCardItem},
    {kGroupEmployeeYearEnd, kAllEmployeesRadio, kOneEmployeeRadio, kEmployeeField, card::kEmployee, kFilterNoCardItem},
    {kGroupEmployeeForms32, kAllEmployeesRadio, kOneEmployeeRadio, kEmployeeField, card::kEmployee, kFilterNoCardItem},
    {kGroupVendorYearEnd, kAllReportingVendorsRadio, kOneReportingVendorRadio, kReportingVendorField, card::kVendor,
     kFilterNoCardItem},
    {kGroupPayStubs, kAllPaidEmployeesRadio, kOnePaidEmployeeRadio, kPaidEmployeeField, card::kEmployee,
     kFilterNoEmployeeItem},
};

const CardChoice* CardChoiceOfGroup(std::int32_t group) {
  for (const CardChoice& c : kCardChoices) {
    if (c.group == group) return &c;
  }
  return nullptr;
}

// Sales, purchases and statements choose their customer (or vendor) in
// the selection's customer; the other groups their card.
bool ChoosesCustomerOrVendor(std::int32_t group) {
  return group == kGroupSales || group == kGroupPurchases || group == kGroupStatements;
}
bool& OneCardOnly(BatchSelection& s) { return ChoosesCustomerOrVendor(s.formGroup) ? s.oneCustomerOnly : s.oneCardOnly; }
std::int32_t& ChosenCard(BatchSelection& s) {
  return ChoosesCustomerOrVendor(s.formGroup) ? s.batchCustomer : s.batchCard;
}

// The card of the choice's kind (of the card type when the choice names
// none; any card for all types) whose name is the text, in any case; 0
// for none.
std::int32_t CardNamed(const CardChoice& choice, std::int32_t cardType, const sys::CString& text) {
  std::int16_t kind = choice.kind;
  if (kind == 0 && cardType >= 1 && cardType < kCardTypeAll) kind = static_cast<std::int16_t>(cardType + 14);
  std::uint8_t key[2];
  std::memcpy(key, &kind, sizeof kind);
  const std::int16_t index = kind != 0 ? kCardsOfKindByName : kCardsByName;
  const std::int32_t keyLength = kind != 0 ? 2 : 0;
  for (std::int32_t id = FindRecordId(kRecordTypeCard, index, key, keyLength, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeCard, index, key, keyLength, kRelationEqual)) {
    if (strcasecmp(Card_GetDisplayName(id).c_str(), text.c_str()) == 0) return id;
  }
  return 0;
}

struct IdentifiersField {
  std::int32_t group, field;
};
constexpr IdentifiersField kIdentifiersFields[] = {
    {kGroupStatements, kStatementIdentifiersField},     {kGroupMailingLabels, kLabelIdentifiersField},
    {kGroupCardMerge, kMergeIdentifiersField},          {kGroupEmployeeYearEnd, kEmployeeIdentifiersField},
    {kGroupEmployeeForms26, kEmployeeIdentifiersField}, {kGroupEmployeeForms32, kEmployeeIdentifiersField},
    {kGroupVendorYearEnd, kVendorIdentifiersField},     {kGroupPayStubs, kPaymentIdentifiersField},
    {kGroupPaymentNotices, kPaymentIdentifiersField},
};

// The group's identifiers field; 0 for a group that lists no cards by
// their identifiers.
std::int32_t IdentifiersFieldOfGroup(std::int32_t group) {
  for (const IdentifiersField& f : kIdentifiersFields) {
    if (f.group == group) return f.field;
  }
  return 0;
}

// The selection keeps the letters as the cards keep them: bit n of the
// little-endian word is letter n from A.
std::uint32_t IdentifierMask(const BatchSelection& s) {
  std::uint32_t mask = 0;
  std::memcpy(&mask, s.identifiers.data(), sizeof mask);
  return mask;
}
void SetIdentifierMask(BatchSelection* s, std::uint32_t mask) { std::memcpy(s->identifiers.data(), &mask, sizeof mask); }

// The fields of the cards' own facts a group chooses its cards by (0: the
// group has no such field).
struct CardFactFields {
  std::int32_t group, contactedBefore, recontactBy, zip;
};
constexpr CardFactFields kCardFactFields[] = {
    {kGroupMailingLabels, kLabelContactedBeforeField, kLabelRecontactByField, kLabelZipField},
    {kGroupCardMerge, kMergeContactedBeforeField, kMergeRecontactByField, kMergeZipField},
    {kGroupEmployeeYearEnd, 0, 0, kEmployeeZipField},
    {kGroupEmployeeForms26, 0, 0, kEmployeeZipField},
    {kGroupEmployeeForms32, 0, 0, kEmployeeZipField},
    {kGroupVendorYearEnd, 0, 0, kVendorZipField},
};

const CardFactFields* CardFactFieldsOfGroup(std::int32_t group) {
  for (const CardFactFields& f : kCardFactFields) {
    if (f.group == group) return &f;
  }
  return nullptr;
}

// The form option pop-ups (batch_filter_window.h), each with its label and
// the group it is shown for (a second group, or -1).
struct OptionPopup {
  std::int32_t field;
  std::int16_t label;
  std::int32_t group, otherGroup;
};
constexpr OptionPopup kOptionPopups[] = {
    {kBatchFilterLayoutOptionField, kFormLabel, kGroupSales, kGroupPurchases},
    {kBatchFilterStatementKindField, kStatementLabel, kGroupStatements, -1},
    {kBatchFilterNoticeKindField, kChequeSourceLabel, kGroupPaymentNotices, -1},
    {kBatchFilterEmployeeYearEndField, kFormLabel, kGroupEmployeeYearEnd, -1},
    {kBatchFilterVendorYearEndField, kFormLabel, kGroupVendorYearEnd, -1},
};

const OptionPopup* OptionPopupOf(std::int32_t field) {
  for (const OptionPopup& p : kOptionPopups) {
    if (p.field == field) return &p;
  }
  return nullptr;
}

bool ShowsOptionPopup(const OptionPopup& p, std::int32_t group) { return group == p.group || group == p.otherGroup; }

std::vector<std::string> ListTexts(std::int16_t list, std::int16_t count) {
  std::vector<std::string> texts;
  for (std::int16_t item = 1; item <= count; ++item) texts.emplace_back(GetIndString(list, item).c_str());
  return texts;
}

bool IsCustomListField(std::int32_t id) {
  return id >= kBatchFilterFirstCustomListField && id < kBatchFilterFirstCustomListField + kCustomLists;
}

constexpr BatchFilterIds kGroupIds[] = {
    {kGroupCheques, 31, 32, 33, 9, 10, 11, 12},  {kGroupSales, 37, 38, 39, 13, 14, 15, 16},
    {kGroupPurchases, 43, 44, 45, 17, 18, 19, 20}, {kGroupReceipts, 46, 47, 48, 40, 41, 42, 43},
    {kGroupPayStubs, 97, 95, 33, 4, 5, 11, 12},    {kGroupPaymentNotices, 94, 95, 33, 4, 5, 11, 12},
};

std::array<std::int32_t, 4> RangeFields(const BatchFilterIds& ids) {
  return {ids.fromDateField, ids.toDateField, ids.fromNumberField, ids.toNumberField};
}

bool IsRangeField(const BatchFilterIds& ids, std::int32_t field) {
  return field == ids.fromDateField || field == ids.toDateField || field == ids.fromNumberField ||
         field == ids.toNumberField;
}

std::int16_t KindOfCard(std::int32_t card) {
  const std::uint8_t* r = UseRecord(kRecordTypeCard, card);
  if (r == nullptr) return 0;
  const std::int16_t kind = RecordImageKind(r);
  ReleaseRecord(kRecordTypeCard, card);
  return kind;
}

bool ChoosesStatus(std::int32_t group) { return group == kGroupSales || group == kGroupPurchases; }
bool ChoosesChequeSource(std::int32_t group) { return group == kGroupCheques; }
bool ChoosesCardType(std::int32_t group) {
  return group == kGroupMailingLabels || group == kGroupCardMerge || group == kGroupPaymentNotices;
}

// The boxes of one choice each, with the group they are shown for; the
// statements' own two are for invoice statements only.
struct ChoiceBox {
  std::int32_t id, group;
  bool invoiceStatementsOnly;
};
constexpr ChoiceBox kChoiceBoxes[] = {
    {kBatchFilterZeroBalancesBox, kGroupStatements, false},
    {kBatchFilterReportingVendorsBox, kGroupVendorYearEnd, false},
    {kBatchFilterStartOnCopiesBox, kGroupReceipts, false},
    {kBatchFilterAsOfLimitBox, kGroupStatements, true},
    {kBatchFilterRunningBalancesBox, kGroupStatements, true},
};

bool IsChoiceBox(std::int32_t id) {
  return std::any_of(std::begin(kChoiceBoxes), std::end(kChoiceBoxes), [id](const ChoiceBox& b) { return b.id == id; });
}

// The title a sales layout option's form type gives the window: invoices
// (form types 1-4), packing slips (5-7), shipping labels (8-11); 0 keeps
// the group's.
std::int16_t SalesFormTitleItem(std::int32_t formType) {
  if (formType >= 1 && formType <= 4) return kFilterInvoicesTitleItem;
  if (formType >= 5 && formType <= 7) return kFilterPackingSlipsTitleItem;
  if (formType >= 8 && formType <= 11) return kFilterShippingLabelsTitleItem;
  return 0;
}

// Set while the window opened together with the batch window is open.
bool openedWithBatch = false;
// Set while the batch window that opened this window is open.
bool openedFromBatch = false;

class BatchFilterWindow : public WindowController {
 public:
  BatchFilterWindow() : WindowController(kFormsBatchFilterKind, 0, 0, 0) {}

  std::int32_t OnOpen() override {
    if (ControllerWindowIndex() != -1) return 1;
    filter_ = CurrentBatchSelection();
    titleItem_ = 0;
    // Opened with the batch window, the window starts on the selection
    // last confirmed for the group and mode.
    if (GetPreferenceFlag(kPrefFilterWithBatch) != 0) RestoreBatchSelection(&filter_, filter_.formGroup);
    SelectBatchLayout(&filter_, FormTypeForGroup(filter_));
    ids_ = BatchFilterIdsOfGroup(filter_.formGroup);
    choice_ = CardChoiceOfGroup(filter_.formGroup);
    identifiersField_ = IdentifiersFieldOfGroup(filter_.formGroup);
    facts_ = CardFactFieldsOfGroup(filter_.formGroup);
    DropForeignCustomListEntries();
    DropCardOfAnotherKind();
    accountsByName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
    if (ChoosesChequeSource(filter_.formGroup) && filter_.bankAccount == 0) {
      filter_.bankAccount = ChooseBatchBankAccount(filter_);
      if (filter_.bankAccount == 0) {
        AlertFromStringList(kFormsBatchCheckTexts, kFilterNoBankAccountItem);
        ProgramFailureFlag = 1;
        return 0;
      }
    }
    // The window's first field may be another group's: the edit opens on
    // the group's own first field once the others are hidden.
    OpenControllerWindow(kFormsBatchFilterKind);
    if (ControllerWindowIndex() == -1) return 0;
    ShowGroupControls();
    ShowChecks();
    UpdateAllFields(1);
    if (ids_ != nullptr) BeginEditField(ids_->fromDateField);
    else if (choice_ != nullptr) BeginEditField(choice_->field);
    return 1;
  }

  // The fields are usable as the window edits no record.
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t /*recordId*/) override {
    return WindowController::UpdateFieldEnable(fieldIndex, force, 1);
  }

  // A layout chosen from the list of layouts becomes the layout; a card
  // or an account chosen goes into the field in edit.
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override {
    const AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr) return 0;
    if (CurrentLookupDescriptor().SearchList() == kBatchLayoutsList) {
      if (queryOnly == 0) TakeLayout(value);
      return 1;
    }
    const bool card = choice_ != nullptr && slot->editFieldId == choice_->field;
    if (!card && slot->editFieldId != AccountField()) return 0;
    if (queryOnly != 0) return 1;
    TakeLookupChoice(&text, value);
    if (card) {
      TakeChosenCard(value);
      text = FieldText(choice_->field);
    }
    return WindowController::AcceptHandedRecord(text, value, queryOnly);
  }

  sys::CString FieldText(std::int32_t fieldId) override {
    if (fieldId == kBatchFilterCaptionField) {
      if (titleItem_ != 0) return GetIndString(kFormsBatchCheckTexts, titleItem_);
      return GetIndString(kBatchFilterGroupTitles, filter_.formGroup + 1);
    }
    if (fieldId == kBatchFilterLayoutField) return ChosenLayoutName().c_str();
    if (fieldId == kBatchFilterStatusField) return StatusText(StatusChoice());
    if (fieldId == kBatchFilterCardTypeField) return GetIndString(kCardTypeNames, static_cast<std::int16_t>(filter_.cardType));
    if (fieldId == kBatchFilterChequeSourceField)
      return GetIndString(kChequeSourceNames, static_cast<std::int16_t>(ChequeSource() + 1));
    if (identifiersField_ != 0 && fieldId == identifiersField_) {
      char letters[27];
      LettersOfMask(IdentifierMask(filter_), letters);
      return letters;
    }
    if (const NextNumberRule* next = NextNumberOfField(fieldId)) return NextNumberText(filter_.*next->number).c_str();
    if (choice_ != nullptr && fieldId == choice_->field) {
      const std::int32_t card = ChosenCard(filter_);
      return card != 0 ? Card_GetDisplayName(card) : sys::CString();
    }
    if (facts_ != nullptr && fieldId != 0) {
      if (fieldId == facts_->contactedBefore) return BatchDateText(filter_.cardDate1).c_str();
      if (fieldId == facts_->recontactBy) return BatchDateText(filter_.cardDate2).c_str();
      if (fieldId == facts_->zip) return filter_.cardText.c_str();
    }
    if (fieldId == kBatchFilterActivityFromField) return BatchDateText(filter_.fromDate).c_str();
    if (fieldId == kBatchFilterActivityToField) return BatchDateText(filter_.toDate).c_str();
    if (fieldId == kBatchFilterAccountField || fieldId == kBatchFilterAccountByNameField)
      return Account_GetDisplayName(filter_.bankAccount);
    if (fieldId == kBatchFilterAccountNameField) return Account_GetName(filter_.bankAccount);
    if (OptionPopupOf(fieldId) != nullptr) {
      const std::vector<std::string> texts = OptionTexts(fieldId);
      const auto choice = static_cast<std::size_t>(OptionChoice(fieldId));
      return choice < texts.size() ? texts[choice].c_str() : "";
    }
    if (IsCustomListField(fieldId)) return CustomListEntryText(fieldId - kBatchFilterFirstCustomListField).c_str();
    if (fieldId >= kBatchFilterFirstCustomListLabel && fieldId < kBatchFilterFirstCustomListLabel + kCustomLists) {
      const int list = CustomListOfField(fieldId - kBatchFilterFirstCustomListLabel);
      const std::string name = list < 0 ? std::string() : CustomListName(list);
      return name.empty() ? "" : (name + ":").c_str();
    }
    if (ids_ == nullptr) return sys::CString();
    if (fieldId == ids_->fromDateField) return BatchDateText(filter_.fromDate).c_str();
    if (fieldId == ids_->toDateField) return BatchDateText(filter_.toDate).c_str();
    if (fieldId == ids_->fromNumberField) return filter_.fromNumber.c_str();
    if (fieldId == ids_->toNumberField) return filter_.toNumber.c_str();
    return sys::CString();
  }

  std::int32_t OnFieldEditBegin(sys::CString& /*text*/) override {
    AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr || ProgramFailureFlag != 0) return 0;
    const std::int32_t field = slot->editFieldId;
    if (choice_ != nullptr && field == choice_->field) {
      EditString = FieldText(field);
      AllowTextKeys(kCardNameLength);
      editing_ = 1;
      return 1;
    }
    if (field == AccountField()) {
      std::int32_t unused = 0;
      AccountField_HandleA(1, filter_.bankAccount, &unused);
      editing_ = 1;
      return 1;
    }
    if (const NextNumberRule* next = NextNumberOfField(field)) {
      EditString = FieldText(field);
      AllowNumberKeys(next->digits + 1, 0, false);
      editing_ = 1;
      return 1;
    }
    if (identifiersField_ != 0 && field == identifiersField_) {
      EditString = FieldText(field);
      AllowCapitalLetterKeys();
      editing_ = 1;
      return 1;
    }
    if (IsActivityField(field)) {
      EditString = FieldText(field);
      AllowTextKeys(kDateLength);
      editing_ = 1;
      return 1;
    }
    if (IsCardFactField(field)) {
      EditString = FieldText(field);
      AllowTextKeys(field == facts_->zip ? kNumberLength : kDateLength);
      editing_ = 1;
      return 1;
    }
    if (ids_ == nullptr || !IsRangeField(*ids_, field)) return 0;
    EditString = FieldText(field);
    const bool isDate = field == ids_->fromDateField || field == ids_->toDateField;
    AllowTextKeys(isDate ? kDateLength : kNumberLength);
    editing_ = 1;
    return 1;
  }

  // A date or number entered turns its range on.
  std::int32_t OnFieldEditEnd(std::int32_t failed) override {
    AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr || failed != 0) return 0;
    const std::int32_t field = slot->editFieldId;
    if (choice_ != nullptr && field == choice_->field && EditString != FieldText(field)) {
      TakeCard(EditString);
    } else if (field == AccountField()) {
      // An account no bank account is named by opens the list of them.
      std::int32_t account = filter_.bankAccount;
      AccountField_HandleA(0, filter_.bankAccount, &account);
      if (ProgramFailureFlag != 0) return 0;
      if (account != 0) filter_.bankAccount = account;
      InvalidateFieldInWindow(kBatchFilterAccountNameField, ControllerWindowIndex());
    } else if (NextNumberOfField(field) != nullptr && EditString != FieldText(field)) {
      if (!TakeTypedNextNumber(*NextNumberOfField(field), EditString.c_str(), &filter_)) {
        EditString = FieldText(field);
        ProgramFailureFlag = 1;
        return 0;
      }
      InvalidateFieldInWindow(field, ControllerWindowIndex());
    } else if (identifiersField_ != 0 && field == identifiersField_) {
      std::uint32_t mask = 0;
      TypeAheadLetters(EditString.c_str(), &mask);
      SetIdentifierMask(&filter_, mask);
      InvalidateFieldInWindow(field, ControllerWindowIndex());
    } else if (IsActivityField(field) && EditString != FieldText(field)) {
      if (!StoreActivityDate(field, EditString)) {
        ProgramFailureFlag = 0;
        return 0;
      }
      InvalidateFieldInWindow(field, ControllerWindowIndex());
    } else if (IsCardFactField(field) && EditString != FieldText(field)) {
      if (!StoreCardFact(field, EditString)) {
        ProgramFailureFlag = 0;
        return 0;
      }
      InvalidateFieldInWindow(field, ControllerWindowIndex());
    } else if (ids_ != nullptr && IsRangeField(*ids_, field) && EditString != FieldText(field)) {
      if (!StoreField(field, EditString)) {
        ProgramFailureFlag = 0;
        return 0;
      }
      ShowChecks();
      InvalidateFieldInWindow(field, ControllerWindowIndex());
    }
    return WindowController::OnFieldEditEnd(failed);
  }

  std::int32_t OnItemHit(win::HWND control) override {
    if (ProgramFailureFlag != 0) return 0;
    const std::int32_t id = GetControlId(control);
    if (id == kOkButtonId) {
      Confirm();
      return 1;
    }
    if (id == kCloseButtonId) Cancel();
    if (id == kBatchFilterDesignButton) {
      Design();
      return 1;
    }
    if (id == kBatchFilterAccountListButton) {
      if (CommitCurrentField(1) == 0) return 1;
      BeginEditField(AccountField());
      ShowLookupListForCurrentField();
      return 1;
    }
    if (id == kBatchFilterCardListButton && choice_ != nullptr) {
      if (CommitCurrentField(1) == 0) return 1;
      BeginEditField(choice_->field);
      OpenLookupList(CardLookupType(), kFormsBatchFilterKind, EditString);
      return 1;
    }
    if (id == kBatchFilterLayoutListButton) {
      if (CommitCurrentField(1) == 0) return 1;
      OpenLookupList(kLayoutsLookupType, kFormsBatchFilterKind, ChosenLayoutName().c_str());
      return 1;
    }
    if (id == kBatchFilterPreviewButton) {
      Preview();
      return 1;
    }
    if (choice_ != nullptr && (id == choice_->allRadio || id == choice_->oneRadio)) {
      ChooseOneCard(id == choice_->oneRadio);
      return 1;
    }
    if (IsChoiceBox(id)) {
      ToggleChoiceBox(id);
      return 1;
    }
    if (ids_ != nullptr && (id == ids_->stillToDeliverBox || id == ids_->dateRangeBox || id == ids_->numberRangeBox)) {
      ToggleBox(id);
      return 1;
    }
    return WindowController::OnItemHit(control);
  }

  std::int32_t OnFieldHit(std::int32_t fieldIndex) override {
    const AppWindowSlot* slot = CurrentSlot();
    const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
    if (!IsPopupField(id)) return WindowController::OnFieldHit(fieldIndex);
    if (CommitCurrentField(1) == 0) return 1;
    const std::vector<std::string> texts = PopupTexts(id);
    if (texts.empty()) return 1;
    char* list = NewChoiceList(texts);
    const gdi::RECT rect = slot->fields[fieldIndex].rect;
    const std::int32_t picked = TrackPopupList(&rect, list, PopupChoice(id), 0, 0, 0, 0);
    DisposeAndClear(&list);
    if (picked >= 0 && picked < static_cast<std::int32_t>(texts.size())) ChoosePopupEntry(id, picked);
    return 1;
  }

  std::int32_t OnPaintExtra(std::int32_t queryOnly) override {
    if (queryOnly != 0) return 1;
    const std::int32_t own = ControllerWindowIndex();
    if (own == -1) return 0;
    SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
    DrawField(own, kBatchFilterCaptionField);
    if (choice_ != nullptr) DrawField(own, choice_->field);
    if (identifiersField_ != 0) {
      DrawLabel(own, identifiersField_, kIdentifiersLabel);
      DrawField(own, identifiersField_);
    }
    if (facts_ != nullptr) {
      DrawLabel(own, facts_->zip, kZipLabel);
      DrawField(own, facts_->zip);
      if (facts_->contactedBefore != 0) {
        DrawLabel(own, facts_->contactedBefore, kContactedBeforeLabel, kContactedBeforeLabelWidth);
        DrawField(own, facts_->contactedBefore);
        DrawLabel(own, facts_->recontactBy, kRecontactByLabel, kRecontactByLabelWidth);
        DrawField(own, facts_->recontactBy);
      }
    }
    if (CustomListCardType(filter_) != 0) {
      for (std::int32_t k = 0; k < kCustomLists; ++k) DrawCustomList(own, k);
    }
    for (const OptionPopup& p : kOptionPopups) {
      if (!ShowsOptionPopup(p, filter_.formGroup)) continue;
      DrawLabel(own, p.field, p.label);
      const gdi::RECT rect = GetFieldRectById(p.field, own);
      DrawPopupFieldDefault(&rect, FieldText(p.field).c_str(), 0);
    }
    if (ChoosesCardType(filter_.formGroup)) {
      DrawLabel(own, kBatchFilterCardTypeField, kCardTypeLabel);
      const gdi::RECT rect = GetFieldRectById(kBatchFilterCardTypeField, own);
      DrawPopupFieldDefault(&rect, FieldText(kBatchFilterCardTypeField).c_str(), 0);
    }
    if (ShowsActivityPeriod()) {
      DrawLabel(own, kBatchFilterActivityFromField, kDatesFromLabel);
      DrawLabel(own, kBatchFilterActivityToField, kDatesToLabel);
      DrawField(own, kBatchFilterActivityFromField);
      DrawField(own, kBatchFilterActivityToField);
    }
    if (ChoosesChequeSource(filter_.formGroup)) {
      DrawLabel(own, AccountField(), kAccountLabel);
      DrawField(own, AccountField());
      if (!accountsByName_) DrawField(own, kBatchFilterAccountNameField);
      DrawLabel(own, kBatchFilterNextChequeField, kNextChequeLabel);
      DrawField(own, kBatchFilterNextChequeField);
      DrawLabel(own, kBatchFilterChequeSourceField, kChequeSourceLabel);
      const gdi::RECT rect = GetFieldRectById(kBatchFilterChequeSourceField, own);
      DrawPopupFieldDefault(&rect, FieldText(kBatchFilterChequeSourceField).c_str(), 0);
    }
    if (filter_.formGroup == kGroupReceipts) {
      DrawLabel(own, kBatchFilterNextReceiptField, kNextReceiptLabel);
      DrawField(own, kBatchFilterNextReceiptField);
    }
    if (ChoosesStatus(filter_.formGroup)) {
      DrawLabel(own, kBatchFilterStatusField, kStatusLabel);
      const gdi::RECT rect = GetFieldRectById(kBatchFilterStatusField, own);
      DrawPopupFieldDefault(&rect, FieldText(kBatchFilterStatusField).c_str(), 0);
    }
    if (GroupUsesLayout(filter_.formGroup)) {
      DrawLabel(own, kBatchFilterLayoutField, kLayoutLabel);
      const gdi::RECT rect = GetFieldRectById(kBatchFilterLayoutField, own);
      DrawPopupFieldDefault(&rect, FieldText(kBatchFilterLayoutField).c_str(), 0);
    }
    if (ids_ == nullptr) return 1;
    DrawLabel(own, ids_->fromDateField, kDatesFromLabel);
    DrawLabel(own, ids_->toDateField, kDatesToLabel);
    DrawLabel(own, ids_->fromNumberField, kNumbersFromLabel);
    DrawLabel(own, ids_->toNumberField, kNumbersToLabel);
    for (const std::int32_t field : RangeFields(*ids_)) DrawField(own, field);
    return 1;
  }

 private:
  // The catalogue entry of the chosen layout; only when LayoutChosen.
  const FormLayoutEntry& ChosenLayoutEntry() const {
    return MainFormCatalogue()[static_cast<std::size_t>(filter_.layoutIndex)];
  }
  bool LayoutChosen() const {
    return filter_.layoutIndex > 0 && static_cast<std::size_t>(filter_.layoutIndex) < MainFormCatalogue().size();
  }
  std::string ChosenLayoutName() const { return LayoutChosen() ? ChosenLayoutEntry().name : std::string(); }

  static bool IsPopupField(std::int32_t id) {
    return id == kBatchFilterLayoutField || id == kBatchFilterStatusField || id == kBatchFilterCardTypeField ||
           id == kBatchFilterChequeSourceField || IsCustomListField(id) || OptionPopupOf(id) != nullptr;
  }

  // The texts of a form option pop-up, the one chosen (from 0) and the
  // choice of an entry; the layout is chosen again for a new form type.
  std::vector<std::string> OptionTexts(std::int32_t id) const {
    switch (id) {
      case kBatchFilterLayoutOptionField: {
        std::vector<std::string> texts;
        for (const std::int32_t option : OfferedBatchLayoutOptions(filter_))
          texts.emplace_back(GetIndString(BatchLayoutList(filter_), static_cast<std::int16_t>(option + 1)).c_str());
        return texts;
      }
      case kBatchFilterStatementKindField: return ListTexts(kStatementKindNames, 2);
      case kBatchFilterNoticeKindField: return ListTexts(kNoticeKindNames, 3);
      case kBatchFilterEmployeeYearEndField: return ListTexts(kEmployeeYearEndNames, 2);
      default: return ListTexts(kVendorYearEndNames, 2);
    }
  }
  std::int32_t OptionChoice(std::int32_t id) const {
    switch (id) {
      case kBatchFilterLayoutOptionField: {
        const std::vector<std::int32_t> offered = OfferedBatchLayoutOptions(filter_);
        const auto at = std::find(offered.begin(), offered.end(), BatchLayoutOption(filter_));
        return at == offered.end() ? 0 : static_cast<std::int32_t>(at - offered.begin());
      }
      case kBatchFilterStatementKindField:
        return IsActivityStatementRun(filter_) ? kActivityStatementChoice : kInvoiceStatementChoice;
      case kBatchFilterNoticeKindField: return PaymentNoticeKind(filter_);
      case kBatchFilterEmployeeYearEndField:
        return static_cast<std::int32_t>(OptionBits(filter_.options, kEmployeeSummaryBit, 1));
      default: return static_cast<std::int32_t>(OptionBits(filter_.options, kVendorSummaryBit, 1));
    }
  }
  void ChooseOption(std::int32_t id, std::int32_t picked) {
    const std::int32_t formType = FormTypeForGroup(filter_);
    switch (id) {
      case kBatchFilterLayoutOptionField:
        SetBatchLayoutOption(&filter_, OfferedBatchLayoutOptions(filter_)[static_cast<std::size_t>(picked)]);
        break;
      case kBatchFilterStatementKindField:
        ChooseStatementKind(&filter_, picked, TodayDayNumber, OptionBits(filter_.secondOptions, kAsOfLimitBit, 1) != 0,
                            &keptStatementDate_);
        ShowGroupControls();
        break;
      case kBatchFilterNoticeKindField:
        SetPaymentNoticeKind(&filter_, picked);
        DropForeignCustomListEntries();
        ShowGroupControls();
        break;
      default: {
        const int bit = id == kBatchFilterEmployeeYearEndField ? kEmployeeSummaryBit : kVendorSummaryBit;
        filter_.options = (filter_.options & ~(1u << bit)) | (static_cast<std::uint32_t>(picked) << bit);
        break;
      }
    }
    if (FormTypeForGroup(filter_) != formType) {
      if (id == kBatchFilterLayoutOptionField && filter_.formGroup == kGroupSales)
        titleItem_ = SalesFormTitleItem(FormTypeForGroup(filter_));
      SelectBatchLayout(&filter_, FormTypeForGroup(filter_));
    }
    InvalidateWindowClient(ControllerWindowIndex());
  }

  // The bank account field of checks, by the preference read at opening.
  std::int32_t AccountField() const {
    if (!ChoosesChequeSource(filter_.formGroup)) return -1;
    return accountsByName_ ? kBatchFilterAccountByNameField : kBatchFilterAccountField;
  }

  // The activity period is asked for activity statements only.
  bool ShowsActivityPeriod() const {
    return filter_.formGroup == kGroupStatements && IsActivityStatementRun(filter_);
  }
  bool IsActivityField(std::int32_t field) const {
    return ShowsActivityPeriod() && (field == kBatchFilterActivityFromField || field == kBatchFilterActivityToField);
  }
  // A typed date of the period; a last date turns the date range on. A
  // text that is no date is refused.
  bool StoreActivityDate(std::int32_t field, const sys::CString& text) {
    DayNumber& date = field == kBatchFilterActivityFromField ? filter_.fromDate : filter_.toDate;
    if (!ReadBatchDate(text, &date)) return false;
    if (field == kBatchFilterActivityToField && date != 0) filter_.useDateRange = true;
    return true;
  }

  bool IsCardFactField(std::int32_t field) const {
    return facts_ != nullptr && field != 0 &&
           (field == facts_->contactedBefore || field == facts_->recontactBy || field == facts_->zip);
  }

  // A typed card fact: a date sets its criterion when not empty, as the
  // ZIP code does; a text that is no date is refused.
  bool StoreCardFact(std::int32_t field, const sys::CString& text) {
    if (field == facts_->zip) {
      filter_.cardText = text.c_str();
      filter_.useCardText = !filter_.cardText.empty();
      return true;
    }
    const bool first = field == facts_->contactedBefore;
    DayNumber& date = first ? filter_.cardDate1 : filter_.cardDate2;
    if (!ReadBatchDate(text, &date)) return false;
    (first ? filter_.useCardDate1 : filter_.useCardDate2) = date != 0;
    return true;
  }

  // Custom list k (0 to 2) of the card type the group chooses by; -1 when
  // it chooses by none.
  int CustomListOfField(std::int32_t k) const {
    const std::int32_t type = CustomListCardType(filter_);
    return type == 0 ? -1 : static_cast<int>(kCustomLists * type + k);
  }
  std::string CustomListEntryText(std::int32_t k) const {
    const std::int32_t entry = filter_.customLists[static_cast<std::size_t>(k)];
    return entry != 0 ? CustomListEntryName(entry) : std::string(GetIndString(kWindowTexts, kAnyEntryText).c_str());
  }
  // The entries of a list of another card type are forgotten.
  void DropForeignCustomListEntries() {
    for (std::int32_t k = 0; k < kCustomLists; ++k) {
      std::int32_t& entry = filter_.customLists[static_cast<std::size_t>(k)];
      if (entry != 0 && CustomListOfEntry(entry) != CustomListOfField(k)) entry = 0;
    }
  }
  // The entries of list k in name order, built afresh.
  std::int16_t CustomListEntries(std::int32_t k) const {
    const std::int16_t list = CustomListRecordList(CustomListOfField(k));
    FreeRecordList(list);
    BuildRecordList(list);
    return list;
  }
  // The entries of the pop-up field, the one chosen (from 0) and the
  // choice of an entry.
  std::vector<std::string> PopupTexts(std::int32_t id) const {
    std::vector<std::string> texts;
    if (id == kBatchFilterLayoutField) {
      const std::int32_t* positions = RecordListBlock(kBatchLayoutsList);
      for (std::int32_t k = 0; k < RecordListCount(kBatchLayoutsList); ++k)
        texts.push_back(MainFormCatalogue()[static_cast<std::size_t>(positions[k])].name);
    } else if (id == kBatchFilterStatusField) {
      for (std::int32_t choice = 0; choice < kStatusChoices; ++choice) texts.emplace_back(StatusText(choice).c_str());
    } else if (id == kBatchFilterCardTypeField) {
      for (std::int16_t type = 1; type <= kCardTypeAll; ++type) texts.emplace_back(GetIndString(kCardTypeNames, type).c_str());
    } else if (OptionPopupOf(id) != nullptr) {
      texts = OptionTexts(id);
    } else if (IsCustomListField(id)) {
      texts.emplace_back(GetIndString(kWindowTexts, kAnyEntryText).c_str());
      const std::int16_t list = CustomListEntries(id - kBatchFilterFirstCustomListField);
      const std::int32_t* entries = RecordListBlock(list);
      for (std::int32_t n = 0; n < RecordListCount(list); ++n) texts.push_back(CustomListEntryName(entries[n]));
    } else {
      for (std::int16_t item = 1; item <= kChequeSources; ++item) texts.emplace_back(GetIndString(kChequeSourceNames, item).c_str());
    }
    return texts;
  }
  std::int32_t PopupChoice(std::int32_t id) const {
    if (id == kBatchFilterLayoutField) return ChosenLayoutPosition();
    if (id == kBatchFilterStatusField) return StatusChoice();
    if (id == kBatchFilterCardTypeField) return filter_.cardType - 1;
    if (OptionPopupOf(id) != nullptr) return OptionChoice(id);
    if (IsCustomListField(id)) {
      const std::int32_t k = id - kBatchFilterFirstCustomListField;
      const std::int32_t position = FindInRecordList(filter_.customLists[static_cast<std::size_t>(k)],
                                                     CustomListRecordList(CustomListOfField(k)));
      return position + 1;
    }
    return ChequeSource();
  }
  void ChoosePopupEntry(std::int32_t id, std::int32_t picked) {
    if (id == kBatchFilterLayoutField) {
      ChooseLayout(picked);
    } else if (id == kBatchFilterStatusField) {
      ChooseStatus(picked);
    } else if (id == kBatchFilterCardTypeField) {
      ChooseCardType(picked + 1);
    } else if (OptionPopupOf(id) != nullptr) {
      ChooseOption(id, picked);
    } else if (IsCustomListField(id)) {
      const std::int32_t k = id - kBatchFilterFirstCustomListField;
      const std::int16_t list = CustomListRecordList(CustomListOfField(k));
      filter_.customLists[static_cast<std::size_t>(k)] = picked == 0 ? 0 : RecordListBlock(list)[picked - 1];
      InvalidateFieldInWindow(id, ControllerWindowIndex());
    } else {
      SetChequeSource(&filter_, static_cast<std::uint32_t>(picked));
      InvalidateFieldInWindow(kBatchFilterChequeSourceField, ControllerWindowIndex());
    }
  }

  // The next number field of the group's: checks' or receipts'; null for
  // another field.
  const NextNumberRule* NextNumberOfField(std::int32_t field) const {
    const std::int32_t group = field == kBatchFilterNextChequeField   ? kGroupCheques
                               : field == kBatchFilterNextReceiptField ? kGroupReceipts
                                                                      : -1;
    return group == filter_.formGroup ? NextNumberRuleOf(group) : nullptr;
  }

  // Which payments the checks are printed for (list 580, from 0).
  std::int32_t ChequeSource() const { return static_cast<std::int32_t>(ChequeSourceOf(filter_)); }

  // Which of the side's documents are listed, by their status: a choice of
  // the side's texts (batch_filter_window.h).
  std::int32_t StatusChoice() const {
    return filter_.formGroup == kGroupPurchases ? filter_.purchasesStatusChoice : filter_.salesStatusChoice;
  }
  sys::CString StatusText(std::int32_t choice) const {
    const std::int16_t first = filter_.formGroup == kGroupPurchases ? kPurchasesStatusTexts : kSalesStatusTexts;
    return GetIndString(kWindowTexts, static_cast<std::int16_t>(first + choice));
  }
  void ChooseStatus(std::int32_t choice) {
    (filter_.formGroup == kGroupPurchases ? filter_.purchasesStatusChoice : filter_.salesStatusChoice) = choice;
    InvalidateFieldInWindow(kBatchFilterStatusField, ControllerWindowIndex());
  }

  // The cards listed are of the type; a card chosen of another kind is
  // dropped.
  void ChooseCardType(std::int32_t type) {
    filter_.cardType = type;
    DropCardOfAnotherKind();
    DropForeignCustomListEntries();
    ShowGroupControls();
    InvalidateWindowClient(ControllerWindowIndex());
  }

  // The position in list 130 of the chosen layout; 0 when not listed.
  std::int32_t ChosenLayoutPosition() const {
    const std::int32_t* positions = RecordListBlock(kBatchLayoutsList);
    for (std::int32_t k = 0; k < RecordListCount(kBatchLayoutsList); ++k)
      if (positions[k] == filter_.layoutIndex) return k;
    return 0;
  }

  // The layout at the position in list 130.
  void ChooseLayout(std::int32_t position) {
    filter_.layoutIndex = RecordListBlock(kBatchLayoutsList)[position];
    InvalidateFieldInWindow(kBatchFilterLayoutField, ControllerWindowIndex());
  }

  // A layout handed back from the list of layouts, when in the catalogue.
  void TakeLayout(std::int32_t layoutIndex) {
    if (layoutIndex <= 0 || static_cast<std::size_t>(layoutIndex) >= MainFormCatalogue().size()) return;
    filter_.layoutIndex = layoutIndex;
    InvalidateFieldInWindow(kBatchFilterLayoutField, ControllerWindowIndex());
  }

  // Design and Preview need a layout chosen; said so when there is none.
  bool HasChosenLayout() const {
    if (LayoutChosen()) return true;
    AlertFromStringList(kFormsBatchCheckTexts, kFilterNoLayoutItem);
    ProgramFailureFlag = 0;
    return false;
  }

  // The designer opens on the chosen layout and comes back here when it
  // closes; the choices made so far are kept for then.
  void Design() {
    if (CommitCurrentField(1) == 0 || !HasChosenLayout()) return;
    SaveFormOptions(&filter_, FormOptionsSaver::kFilterWindow);
    CurrentBatchSelection() = filter_;
    FormDesignerRequest& request = CurrentDesignerRequest();
    request.formType = ChosenLayoutEntry().formType;
    request.layoutSource = ChosenLayoutEntry().source;
    request.entry = ChosenLayoutEntry();
    request.returningWindow = kReturnToBatchPrinting;
    openedWithBatch = false;
    PostAppEvent(kOpenKindQueue, kFormDesignerKind, 0);
    PostClose();
  }

  // One sample form on the chosen layout, kept first as the one the user
  // prints the form type on.
  void Preview() {
    if (CommitCurrentField(1) == 0 || !HasChosenLayout()) return;
    SaveFormOptions(&filter_, FormOptionsSaver::kFilterWindow);
    FormLayout layout;
    if (LoadChosenLayout(ChosenLayoutEntry().formType, &layout)) FormPreview_ShowLayout(ChosenLayoutEntry().formType, layout);
    ProgramFailureFlag = 0;
  }

  // A card chosen that is gone, or is no longer of the kind the group
  // chooses (of the card type for all kinds), is dropped, so that one card
  // without a card is refused rather than listing nothing.
  void DropCardOfAnotherKind() {
    if (choice_ == nullptr || ChosenCard(filter_) == 0) return;
    const std::int16_t kind = KindOfCard(ChosenCard(filter_));
    std::int16_t wanted = choice_->kind;
    if (wanted == 0 && filter_.cardType != kCardTypeAll) wanted = static_cast<std::int16_t>(filter_.cardType + 14);
    if (kind == 0 || (wanted != 0 && kind != wanted)) ChosenCard(filter_) = 0;
  }

  // A typed name chooses the card it names and turns one card on; an
  // emptied field forgets the card. A name of no card of the choice is
  // said so and leaves none chosen, which OK refuses.
  void TakeCard(const sys::CString& text) {
    std::int32_t id = 0;
    if (!text.IsEmpty()) {
      id = CardNamed(*choice_, filter_.cardType, text);
      if (id == 0) AlertFromStringList(kFormsBatchCheckTexts, choice_->refusal);
      ProgramFailureFlag = 0;
      OneCardOnly(filter_) = true;
    }
    ChosenCard(filter_) = id;
    ShowChecks();
    InvalidateFieldInWindow(choice_->field, ControllerWindowIndex());
  }

  // A card handed back from the list of cards is chosen and turns one
  // card on.
  void TakeChosenCard(std::int32_t id) {
    if (id == 0) return;
    ChosenCard(filter_) = id;
    OneCardOnly(filter_) = true;
    ShowChecks();
  }

  // The lookup of the cards the group chooses from: its kind's, or the
  // selection's card type's.
  std::int32_t CardLookupType() const {
    const std::int32_t type = choice_->kind != 0 ? choice_->kind - 14 : filter_.cardType;
    return kCustomersLookupType + type - 1;
  }

  // All cards forgets the one chosen; one card without a card takes the
  // focus to its name.
  void ChooseOneCard(bool one) {
    if (CommitCurrentField(1) == 0) return;
    OneCardOnly(filter_) = one;
    if (!one) ChosenCard(filter_) = 0;
    ShowChecks();
    InvalidateWindowClient(ControllerWindowIndex());
    if (one && ChosenCard(filter_) == 0) BeginEditField(choice_->field);
  }

  bool StoreField(std::int32_t field, const sys::CString& text) {
    if (field == ids_->fromDateField || field == ids_->toDateField) {
      if (!ReadBatchDate(text, field == ids_->fromDateField ? &filter_.fromDate : &filter_.toDate)) return false;
      if (!text.IsEmpty()) filter_.useDateRange = true;
      return true;
    }
    (field == ids_->fromNumberField ? filter_.fromNumber : filter_.toNumber) = text.c_str();
    if (!text.IsEmpty()) filter_.useNumberRange = true;
    return true;
  }

  // A range turned off loses its bounds; one turned on takes the focus to
  // its first field.
  void ToggleBox(std::int32_t id) {
    if (CommitCurrentField(1) == 0) return;
    if (id == ids_->stillToDeliverBox) {
      filter_.stillToDeliverOnly = !filter_.stillToDeliverOnly;
    } else if (id == ids_->dateRangeBox) {
      filter_.useDateRange = !filter_.useDateRange;
      if (!filter_.useDateRange) filter_.fromDate = filter_.toDate = 0;
    } else {
      filter_.useNumberRange = !filter_.useNumberRange;
      if (!filter_.useNumberRange) {
        filter_.fromNumber.clear();
        filter_.toNumber.clear();
      }
    }
    ShowChecks();
    InvalidateWindowClient(ControllerWindowIndex());
    if (id == ids_->dateRangeBox && filter_.useDateRange) BeginEditField(ids_->fromDateField);
    if (id == ids_->numberRangeBox && filter_.useNumberRange) BeginEditField(ids_->fromNumberField);
  }

  void ToggleChoiceBox(std::int32_t id) {
    if (CommitCurrentField(1) == 0) return;
    switch (id) {
      case kBatchFilterZeroBalancesBox: filter_.options ^= 1u << ZeroBalancesBit(); break;
      case kBatchFilterReportingVendorsBox: filter_.group7Switch = !filter_.group7Switch; break;
      case kBatchFilterStartOnCopiesBox: filter_.group8Switch = !filter_.group8Switch; break;
      case kBatchFilterAsOfLimitBox: filter_.secondOptions ^= 1u << kAsOfLimitBit; break;
      default: RunningBalancesWord() ^= 1u << RunningBalancesBit(); break;
    }
    ShowChecks();
  }

  bool ChoiceBoxTicked(std::int32_t id) {
    switch (id) {
      case kBatchFilterZeroBalancesBox: return OptionBits(filter_.options, ZeroBalancesBit(), 1) != 0;
      case kBatchFilterReportingVendorsBox: return filter_.group7Switch;
      case kBatchFilterStartOnCopiesBox: return filter_.group8Switch;
      case kBatchFilterAsOfLimitBox: return OptionBits(filter_.secondOptions, kAsOfLimitBit, 1) != 0;
      default: return OptionBits(RunningBalancesWord(), RunningBalancesBit(), 1) != 0;
    }
  }

  bool ShowsChoiceBox(const ChoiceBox& box) const {
    return filter_.formGroup == box.group && (!box.invoiceStatementsOnly || !IsActivityStatementRun(filter_));
  }

  // The option word's bit that lists customers of zero balance in the
  // mode's statements.
  int ZeroBalancesBit() const { return filter_.mode == kBatchModeEmail ? 25 : 8; }
  std::uint32_t& RunningBalancesWord() {
    return filter_.mode == kBatchModeEmail ? filter_.secondOptions : filter_.options;
  }
  int RunningBalancesBit() const {
    return filter_.mode == kBatchModeEmail ? kEmailRowBalancesBit : kPrintRunningBalancesBit;
  }

  // The field a refusal reopens.
  std::int32_t RefusedField(std::int16_t item) const {
    if (choice_ != nullptr && item == choice_->refusal) return choice_->field;
    if (ShowsActivityPeriod() && (item == kFilterNoStatementDateItem || item == kFilterDatesOutOfOrderItem))
      return kBatchFilterActivityFromField;
    if (ids_ == nullptr) return 0;
    if (item == kFilterDatesOutOfOrderItem) return ids_->fromDateField;
    if (item == kFilterNumbersOutOfOrderItem) return ids_->fromNumberField;
    return 0;
  }

  // The batch keeps the selection and options it had: the choices a visit
  // to the designer handed it are taken back, options the user's settings
  // took from a preview here are put back, and a batch opened together
  // with this window closes with it, as does, while the preference opens
  // the two together, a batch that did not open it.
  void Cancel() {
    PrintFormsBatch_PutBackOpeningChoices();
    if (FormOptionsChanged(CurrentBatchSelection()))
      SaveFormOptions(&CurrentBatchSelection(), FormOptionsSaver::kFilterWindow);
    const bool together = GetPreferenceFlag(kPrefFilterWithBatch) != 0 && !openedFromBatch;
    if (openedWithBatch || together) PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    openedWithBatch = false;
  }

  void Confirm() {
    if (CommitCurrentField(1) == 0) return;
    if (const std::int16_t item = BatchFilterRefusal(filter_); item != 0) {
      AlertFromStringList(kFormsBatchCheckTexts, item);
      ProgramFailureFlag = 0;
      if (const std::int32_t field = RefusedField(item); field != 0) BeginEditField(field);
      return;
    }
    SaveFormOptions(&filter_, FormOptionsSaver::kFilterWindow);
    SaveBatchSelection(filter_);
    CurrentBatchSelection() = filter_;
    openedWithBatch = false;
    RefreshDependentWindows(kFormsRecordsList);
    PostAppEvent(kOpenKindQueue, kFormsBatchWindowKind, 0);
    PostClose();
  }

  // Only the group's own fields and boxes are shown.
  void ShowGroupControls() {
    const std::int32_t own = ControllerWindowIndex();
    for (const CardChoice& c : kCardChoices) {
      SetFieldHiddenById(c.field, 1, 1, own);
      for (const std::int32_t radio : {c.allRadio, c.oneRadio}) SetItemVisible(radio, 0);
    }
    if (choice_ != nullptr) {
      SetFieldHiddenById(choice_->field, 0, 1, own);
      for (const std::int32_t radio : {choice_->allRadio, choice_->oneRadio}) SetItemVisible(radio, 1);
    }
    for (const IdentifiersField& f : kIdentifiersFields) SetFieldHiddenById(f.field, 1, 1, own);
    if (identifiersField_ != 0) SetFieldHiddenById(identifiersField_, 0, 1, own);
    for (const CardFactFields& f : kCardFactFields) {
      for (const std::int32_t field : {f.contactedBefore, f.recontactBy, f.zip})
        if (field != 0) SetFieldHiddenById(field, IsCardFactField(field) ? 0 : 1, 1, own);
    }
    const bool customLists = CustomListCardType(filter_) != 0;
    for (std::int32_t k = 0; k < kCustomLists; ++k) {
      SetFieldHiddenById(kBatchFilterFirstCustomListField + k, customLists ? 0 : 1, 1, own);
      SetFieldHiddenById(kBatchFilterFirstCustomListLabel + k, customLists ? 0 : 1, 1, own);
    }
    for (const OptionPopup& p : kOptionPopups)
      SetFieldHiddenById(p.field, ShowsOptionPopup(p, filter_.formGroup) ? 0 : 1, 1, own);
    SetFieldHiddenById(kBatchFilterStatusField, ChoosesStatus(filter_.formGroup) ? 0 : 1, 1, own);
    SetFieldHiddenById(kBatchFilterCardTypeField, ChoosesCardType(filter_.formGroup) ? 0 : 1, 1, own);
    SetFieldHiddenById(kBatchFilterChequeSourceField, ChoosesChequeSource(filter_.formGroup) ? 0 : 1, 1, own);
    SetFieldHiddenById(kBatchFilterNextChequeField, ChoosesChequeSource(filter_.formGroup) ? 0 : 1, 1, own);
    SetFieldHiddenById(kBatchFilterNextReceiptField, filter_.formGroup == kGroupReceipts ? 0 : 1, 1, own);
    for (const std::int32_t field : {kBatchFilterAccountField, kBatchFilterAccountByNameField})
      SetFieldHiddenById(field, field == AccountField() ? 0 : 1, 1, own);
    SetFieldHiddenById(kBatchFilterAccountNameField, AccountField() == kBatchFilterAccountField ? 0 : 1, 1, own);
    SetItemVisible(kBatchFilterAccountListButton, ChoosesChequeSource(filter_.formGroup) ? 1 : 0);
    for (const std::int32_t field : {kBatchFilterActivityFromField, kBatchFilterActivityToField})
      SetFieldHiddenById(field, ShowsActivityPeriod() ? 0 : 1, 1, own);
    for (const ChoiceBox& box : kChoiceBoxes) SetItemVisible(box.id, ShowsChoiceBox(box) ? 1 : 0);
    SetItemVisible(kBatchFilterCardListButton, ListsCardsToChoose() ? 1 : 0);
    const bool layout = GroupUsesLayout(filter_.formGroup);
    SetFieldHiddenById(kBatchFilterLayoutField, layout ? 0 : 1, 1, own);
    for (const std::int32_t button : {kBatchFilterDesignButton, kBatchFilterPreviewButton, kBatchFilterLayoutListButton})
      SetItemVisible(button, layout ? 1 : 0);
    for (const BatchFilterIds& ids : kGroupIds) {
      for (const std::int32_t field : RangeFields(ids)) {
        if (ids_ == nullptr || !IsRangeField(*ids_, field)) SetFieldHiddenById(field, 1, 1, own);
      }
      for (const std::int32_t box : {ids.stillToDeliverBox, ids.dateRangeBox, ids.numberRangeBox}) {
        const bool ownBox = ids_ != nullptr && (box == ids_->stillToDeliverBox || box == ids_->dateRangeBox ||
                                                 box == ids_->numberRangeBox);
        SetItemVisible(box, ownBox ? 1 : 0);
      }
    }
  }

  // Sales, purchases and payment notices name their card by typing only.
  bool ListsCardsToChoose() const {
    return choice_ != nullptr && filter_.formGroup != kGroupSales && filter_.formGroup != kGroupPurchases &&
           filter_.formGroup != kGroupPaymentNotices;
  }

  void ShowChecks() {
    if (choice_ != nullptr) {
      SetItemCheck(choice_->allRadio, OneCardOnly(filter_) ? 0 : 1);
      SetItemCheck(choice_->oneRadio, OneCardOnly(filter_) ? 1 : 0);
    }
    for (const ChoiceBox& box : kChoiceBoxes) SetItemCheck(box.id, ChoiceBoxTicked(box.id) ? 1 : 0);
    if (ids_ == nullptr) return;
    SetItemCheck(ids_->stillToDeliverBox, filter_.stillToDeliverOnly ? 1 : 0);
    SetItemCheck(ids_->dateRangeBox, filter_.useDateRange ? 1 : 0);
    SetItemCheck(ids_->numberRangeBox, filter_.useNumberRange ? 1 : 0);
  }

  void DrawField(std::int32_t own, std::int32_t field) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) return;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), 0, &inset);
  }

  // Custom list k's name before its pop-up.
  void DrawCustomList(std::int32_t own, std::int32_t k) {
    const std::int32_t label = kBatchFilterFirstCustomListLabel + k;
    if (FindFieldIndexById(label, own) >= 0) {
      const gdi::RECT rect = GetFieldRectById(label, own);
      DrawTextJustified(FieldText(label), 1, &rect);
    }
    const gdi::RECT rect = GetFieldRectById(kBatchFilterFirstCustomListField + k, own);
    DrawPopupFieldDefault(&rect, FieldText(kBatchFilterFirstCustomListField + k).c_str(), 0);
  }

  static void DrawLabel(std::int32_t own, std::int32_t field, std::int16_t item, std::int32_t width = kLabelWidth) {
    if (FindFieldIndexById(field, own) < 0) return;
    const gdi::RECT rect = GetFieldRectById(field, own);
    gdi::RECT label{rect.left - width, rect.top + 1, rect.left - 6, rect.bottom - 1};
    DrawTextJustified(GetIndString(kWindowTexts, item).c_str(), 1, &label);
  }

  BatchSelection filter_;
  const BatchFilterIds* ids_ = nullptr;
  const CardChoice* choice_ = nullptr;
  std::int32_t identifiersField_ = 0;
  const CardFactFields* facts_ = nullptr;
  // The statement date kept aside while invoice statements are chosen.
  DayNumber keptStatementDate_ = 0;
  // The title a sales layout option chose (an item of the window's
  // messages); 0 while the group's own title stands.
  std::int16_t titleItem_ = 0;
  bool accountsByName_ = false;
};

BatchFilterWindow* Controller() {
  WindowController** slot = KindControllerSlot(kFormsBatchFilterKind);
  if (*slot == nullptr) *slot = new BatchFilterWindow();
  return static_cast<BatchFilterWindow*>(*slot);
}

}  // namespace

const BatchFilterIds* BatchFilterIdsOfGroup(std::int32_t group) {
  for (const BatchFilterIds& ids : kGroupIds) {
    if (ids.group == group) return &ids;
  }
  return nullptr;
}

void OpenBatchFilterWithBatch() {
  openedWithBatch = true;
  PostAppEvent(kOpenKindQueue, kFormsBatchFilterKind, 0);
}

void OpenBatchFilterFromBatch() {
  openedFromBatch = true;
  PostAppEvent(kOpenKindQueue, kFormsBatchFilterKind, 0);
}

void ForgetBatchFilterOpenedFromBatch() { openedFromBatch = false; }

void RegisterBatchFilterWindow() {
  RegisterKindProc(16, kFormsBatchFilterKind, [](std::int32_t) { Controller()->OnOpen(); });
}
