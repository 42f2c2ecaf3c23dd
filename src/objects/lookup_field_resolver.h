// The lookup field resolver: turns the text typed into a field that names a
// record (an account, a card, a job, a tax code ...) into the record's id
// when the edit ends. The typed text is looked up by LookupRecordByText in
// the field's lookup kind; exactly one match is taken, and among several the
// record a lookup list handed to the field (the pending record) wins when
// it is the same record (the handlers also take it when the text names
// none of the lookup's records but is the pending record's). Any other outcome posts the Show List command, so
// that the lookup list opens on the text, and sets the failure flag, so
// that the edit reopens: an unresolved text never stores a wrong id.
//
// The field handlers (lookup_fields.h) keep their own rules for an empty or
// unchanged text and hand the rest to Resolve; a field that owns a resolver
// calls BeginEdit and EndEdit. Derived resolvers change the steps through
// the virtual slots: the flags, the same-record test, the text
// normalisation and the hook that runs when a record is chosen.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

class LookupFieldResolver {
 public:
  LookupFieldResolver(std::int32_t keyFilter, std::int16_t lookupKind, std::int32_t options)
      : keyFilter_(keyFilter), lookupKind_(lookupKind), options_(options) {}
  virtual ~LookupFieldResolver() = default;

  // Edit start: the lookup edit with the resolver's key filter (its
  // maximum length; or the one given) and lookup kind on the current
  // window, showing the text; no record is pending.
  void BeginEdit(const sys::CString& text, std::int32_t keyFilter = 0);
  // Edit end: the id the edit text names (0 for an empty text); the
  // previous id, with the failure flag set, when it names none or several.
  std::int32_t EndEdit(const sys::CString& previousText, std::int32_t previousId);
  // The steps after the empty and unchanged texts: normalise, look up,
  // choose among several, run the hook and clear the lookup kind.
  std::int32_t Resolve(const sys::CString& typed, const sys::CString& previousText, std::int32_t previousId);
  // The record a lookup list hands to the field; the next resolution takes
  // it and forgets it.
  void SetPending(std::int32_t id) { pending_ = id; }
  std::int16_t LookupKind() const { return lookupKind_; }
  std::int32_t Options() const { return options_; }

 protected:
  virtual bool FirstFlag() const { return firstFlag_; }
  // The lookup compares the text as typed when set, in upper case when not.
  virtual bool SecondFlag() const { return secondFlag_; }
  virtual bool IsSameRecord(std::int32_t a, std::int32_t b) const { return a == b; }
  virtual void NormaliseText(sys::CString* /*text*/) const {}
  virtual void RecordChosen(std::int32_t /*chosen*/, std::int32_t /*previous*/) {}
  // Whether the one match may be taken (a field that also asks for
  // membership of another list refuses the rest).
  virtual bool Accepts(std::int32_t /*id*/) const { return true; }

  bool firstFlag_ = true;
  bool secondFlag_ = false;

 private:
  std::int32_t keyFilter_;
  std::int16_t lookupKind_;
  std::int32_t options_;
  std::int32_t pending_ = 0;
  std::int32_t matches_ = 0;  // of the last lookup
};

// An account field that wants accounts of one classification (-1: any):
// by number the typed text is normalised as an account number (an empty
// one becomes the classification's prefix); choosing an account of another
// classification warns, and keeps it.
class AccountFieldResolver : public LookupFieldResolver {
 public:
  AccountFieldResolver(std::int32_t keyFilter, std::int16_t lookupKind, std::int32_t options,
                       std::int16_t wantedClassification, const sys::CString& text)
      : LookupFieldResolver(keyFilter, lookupKind, options), wanted_(wantedClassification), text_(text) {}

 protected:
  bool FirstFlag() const override;
  bool IsSameRecord(std::int32_t a, std::int32_t b) const override;
  void NormaliseText(sys::CString* text) const override;
  void RecordChosen(std::int32_t chosen, std::int32_t previous) override;

 private:
  std::int16_t wanted_;
  sys::CString text_;
};

// A card field: the lookup compares the text as typed; two cards shown by
// the same name or card id count as the same record.
class CardFieldResolver : public LookupFieldResolver {
 public:
  CardFieldResolver(std::int32_t keyFilter, std::int16_t lookupKind, std::int32_t options)
      : LookupFieldResolver(keyFilter, lookupKind, options) {
    secondFlag_ = true;
  }

 protected:
  bool IsSameRecord(std::int32_t a, std::int32_t b) const override;
};

// Whether an account of the actual classification may stand where the
// wanted one is asked for: the same one, or 4 and 5 for each other; any
// one when none is wanted (-1).
bool IsWantedClassification(std::int16_t wanted, std::int16_t actual);
// The warning that the account chosen for the subject is not of the wanted
// classification: list 20071 item 7, with item 8 as the article of every
// classification but 1 and 4, and the classification's name.
void WarnOfOtherClassification(const char* subject, std::int16_t wanted);
