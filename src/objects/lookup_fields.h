// The field handlers of fields that name a record: an account, card, sale or
// list entry, item, tax code, user, job or location. A window's
// field procedure calls one with the mode first: nonzero when the edit opens
// (the handler puts the record's display text into the edit, sets the key
// filter and the lookup list the Show List command opens), zero when the
// edit is committed (the typed text becomes a record id in the out place).
// An unchanged text keeps the current record; a text that names no record,
// or several, posts the Show List command and sets the failure flag, so the
// edit stays open and the lookup list opens on the typed text.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

constexpr std::int16_t kClassificationNames = 518;

// Posts the Show List command: the lookup list of the field in edit opens.
void PostShowListCommand();
// Posts the Show List command, so that the lookup list opens on the typed
// text, and fails the commit.
void ShowLookupListInstead();

void AccountField_HandleEx(std::int32_t mode, std::int32_t current, std::int32_t classification, std::int32_t* out,
                           const char* label, std::int16_t list, std::int32_t kind, bool emptyEndsOnKeys);
// As the above without the empty-text option; in list 209 the account must
// also be a member of record list 209.
void AccountField_HandleInList(std::int32_t mode, std::int32_t current, std::int32_t classification,
                               std::int32_t* out, const char* label, std::int16_t list, std::int32_t kind);
// With multiple currencies on, account lists become their currency
// variants: 213 becomes 215 (kind 47), any other 214 (kind 6 becomes 46 and
// 12 becomes 57).
void AdjustAccountListForCurrency(std::int16_t* list, std::int32_t* kind);

void AccountField_HandleA(std::int32_t mode, std::int32_t current, std::int32_t* out);
void AccountField_Handle(std::int32_t mode, std::int32_t current, std::int32_t classification, std::int32_t* out,
                         const char* label, bool emptyEndsOnKeys, bool forCurrency);
void AccountField_HandleForCurrency(std::int32_t mode, std::int32_t current, std::int32_t classification,
                                    std::int32_t* out, const char* label, bool forCurrency);
void AccountField_HandleList212Currency(std::int32_t mode, std::int32_t current, std::int32_t classification,
                                        std::int32_t* out, const char* label);
void AccountField_HandleList213Currency(std::int32_t mode, std::int32_t current, std::int32_t* out, bool forCurrency);
void AccountField_HandleList220Plus(std::int32_t mode, std::int32_t current, std::int32_t* out, std::int32_t n);
void AccountField_HandleList222Plus(std::int32_t mode, std::int32_t current, std::int32_t* out, std::int32_t n);
void AccountField_HandleList209(std::int32_t mode, std::int32_t current, std::int32_t* out);
void AccountField_HandleList217(std::int32_t mode, std::int32_t current, std::int32_t* out);
void AccountField_HandleList232(std::int32_t mode, std::int32_t current, std::int32_t* out);
void AccountField_HandleB(std::int32_t mode, std::int32_t current, std::int32_t* out);
void AccountField_HandleList218(std::int32_t mode, std::int32_t current, std::int32_t* out);
void AccountField_HandleList216(std::int32_t mode, std::int32_t current, std::int32_t classification,
                                std::int32_t* out, const char* label);

void CardField_HandleEx(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out, bool withNew);
void CardField_Handle(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out);
void CardField_HandleNoNew(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out);

// A sale's or purchase's number in lookup list 26 or 27; digits typed alone
// are padded with zeros to eight.
void DocumentField_Handle(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out);

void ListEntryField_HandleEx(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out,
                             bool variant);
void ListEntryField_HandleList66(std::int32_t mode, std::int32_t current, std::int32_t* out);
void ListEntryField_HandleList200(std::int32_t mode, std::int32_t current, std::int32_t* out);
void ListEntryField_HandleList200B(std::int32_t mode, std::int32_t current, std::int32_t* out);
void ListEntryField_HandleA(std::int32_t mode, std::int32_t current, std::int32_t* out);
void ListEntryField_Handle(std::int32_t mode, std::int32_t current, std::int32_t* out);
void ListEntryField_HandleB(std::int32_t mode, std::int32_t current, std::int32_t* out);
void ListEntryField_HandleList284(std::int32_t mode, std::int32_t current, std::int32_t* out);

// The card window's printed-form field: an entry of the card catalogue (its
// position, current) typed by name over record list 203, whose lookup list
// is of type 87; shown is the text the field shows. An empty text gives no
// entry (0) whichever key ended the edit.
void FormListField_Handle(std::int32_t mode, std::int32_t current, const sys::CString& shown, std::int32_t* out);

// The lookup list of the inventoried items, which the inventory windows'
// item fields look up in (by name, or by number as the preferences say).
constexpr std::int16_t kInventoriedItemsLookupList = 8;
void ItemField_HandleEx(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out, bool variant);
void ItemField_Handle(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out);
void ItemField_HandleA(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out);
void ItemField_HandleB(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out);
void ItemField_HandleBySelection(std::int32_t mode, std::int32_t current, std::int32_t selector, std::int32_t* out);

// Gives the resulting tax code (resultOnDisplay on display).
std::int32_t TaxCodeField_HandleEx(std::int32_t mode, std::int32_t current, std::int32_t resultOnDisplay,
                                   bool secondKind, bool fixedKind, bool fixedChoice);
void TaxCodeField_Handle(std::int32_t mode, std::int32_t* taxCode);
void TaxCodeField_HandleAlt(std::int32_t mode, std::int32_t* taxCode);
void TaxCodeField_HandleKind108(std::int32_t mode, std::int32_t* taxCode, bool choice);
// Displays as the second kind; commits by the account handler's steps in
// list 47.
void TaxCodeField_HandleList47(std::int32_t mode, std::int32_t current, std::int32_t* out);

void UserField_Handle(std::int32_t mode, std::int32_t current, std::int32_t* out);
// A user entry of the loaded user entries, by its number from 1.
void UserEntryField_Handle(std::int32_t mode, std::int32_t current, std::int32_t* out);
// The list resolves typed numbers: 80 detail jobs, 266 header jobs, 16 or
// 0 every job; a text it does not resolve opens the job lookup list.
void JobField_Handle(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out);
// The context value is kept for the location lookup list.
void LocationField_Handle(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out,
                          std::int32_t context);
extern std::int32_t LocationListContext;

void EmptyFieldHandler(std::int32_t mode, std::int32_t current, std::int32_t* out);
sys::CString EmptyRecordText(std::int32_t id);

// Resolves the text typed into a record-name field against a record list:
// Begin puts the record's text into the edit with the key filter and the
// lookup list of the field; Resolve turns the typed text into a record id.
class TypeAheadLookup {
 public:
  TypeAheadLookup(std::int16_t list, std::int32_t listKind, std::int32_t maxLength)
      : list_(list), listKind_(listKind), maxLength_(maxLength) {}
  // A negative length takes the lookup's own.
  void Begin(const sys::CString& text, std::int32_t maxLength);
  // 0 for an empty text, the current record for its own text, else the one
  // record of the list the text names (the record handed to the field
  // among several). A text that names none, or several, opens the lookup
  // list on it, sets the failure flag and keeps the current record.
  std::int32_t Resolve(const sys::CString& currentText, std::int32_t currentId);
  std::int16_t List() const { return list_; }

 private:
  std::int16_t list_;
  std::int32_t listKind_;
  std::int32_t maxLength_;
};

// The record handed to the field in edit (from a list window); the next
// resolution takes it and forgets it.
void SetHandedLookupRecord(std::int32_t id);
std::int32_t TakeHandedLookupRecord();

// The steps every lookup commit shares: whether the user changed the edit
// text, the edit text trimmed of blanks, and the end of a commit that
// succeeded (the field's lookup list kind cleared).
bool IsLookupEditChanged();
void TrimLookupEdit();
void EndLookupEdit();
