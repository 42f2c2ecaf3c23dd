// The key groups behind the keyed lookups and the key-only record lists: for
// each such list number, the index its entries are walked on, the leading
// key words that keep a walk inside the list's records, where the key holds
// the text the records are typed by, and which keys the list offers (an
// inactive mark that must be clear, a currency that must fit the list's).
// The type-ahead search and the list builders read the same table, so a
// list and its lookup always agree on their members.
#pragma once

#include <cstdint>

enum class KeyTextKind : std::uint8_t {
  kText,           // the text twice (or once) in the key
  kAccountNumber,  // classification at 2 and number at 4, formatted
  kChartNumber,    // classification at 0 and number at 2 (the chart index), formatted
};

enum class KeyCurrencyRule : std::uint8_t {
  kAny,
  kAccountList,  // the currency of the list's account group, or local
  kCardList,     // the currency of the list's card group, or local
};

struct LookupKeyGroup {
  std::int16_t recordType;
  std::int16_t index;
  std::int16_t groupWords;  // 0 to 2 leading 16-bit words
  std::int16_t group[2];
  KeyTextKind textKind;
  std::int16_t textOffset;  // the first copy
  std::int16_t textWidth;   // of one copy, with its terminator
  bool textTwice;
  std::int16_t inactiveOffset;  // -1: every key is offered
  std::int16_t currencyOffset;  // -1: no currency test
  KeyCurrencyRule currency;
  // True when a key with the inactive mark or a currency ends the walk
  // instead of being passed over.
  bool markEndsGroup = false;
  // The record kind the records offered must have (an index shared by two
  // kinds); 0 offers every kind.
  std::int16_t recordKind = 0;
};

// The key group of a keyed lookup kind as it stands (the preferences and the
// current list variants taken into account); false for a kind answered from
// its built record list.
bool GetLookupKeyGroup(std::int16_t kind, LookupKeyGroup* group);
// The lookup kind a kind becomes under the preferences that choose names or
// numbers; the kind itself when none applies.
std::int16_t RemapLookupKind(std::int16_t kind);

// True when the native key belongs to the group's leading words.
bool KeyInGroup(const LookupKeyGroup& group, const std::uint8_t* key);
// True when the group offers the key's record in list n (inactive mark and
// currency).
bool KeyOffered(const LookupKeyGroup& group, std::int16_t n, const std::uint8_t* key);

// Appends to list n the ids of the keys of the group that it offers, in
// index order, reading no record.
void AppendLookupKeyGroup(std::int16_t n, const LookupKeyGroup& group);

// The currency that restricts an account or card list (its group's stored
// currency); 0 when none or local.
std::int32_t GetAccountListCurrency(std::int16_t n);
std::int32_t GetCardListCurrency(std::int16_t n);
// The classification whose part of the chart lists 9 (the account
// information window's), 73 (an account lookup that asks for one) and 380
// (the accounts of a quick-added or imported account's classification) hold,
// and within which their keyed lookups search. Handing another one frees
// the list; other lists are ignored.
void SetChartListClassification(std::int16_t n, std::int16_t classification);
std::int16_t GetChartListClassification(std::int16_t n);

// Stores the currency of the card list's group (lists 122-126, 161-165,
// 179-183, 190-194; others are ignored) and frees its lists when it changes.
void SetCardListCurrencyFilter(std::int16_t n, std::int32_t currency);
