// The base of the pay documents: the values and texts a pay-run or
// paycheck window keeps for one document, with the snapshot of the recorded
// transaction it changes. The pay windows' own document classes derive from
// it and give the values their meaning.
#pragma once

#include <cstdint>

#include "objects/posted_snapshot.h"
#include "sys/cstring.h"

class TransactionDocument {
 public:
  TransactionDocument() = default;
  TransactionDocument(const TransactionDocument& other) = default;
  // Resets first, then copies every field and the snapshot.
  TransactionDocument& operator=(const TransactionDocument& other);
  virtual ~TransactionDocument() = default;

  virtual void SetCard(std::int32_t card) { values2_[1] = card; }
  // Every value 0, every text empty, the snapshot of no transaction.
  virtual void Reset();

  void SetDefaultText();
  // Stores n and the card's address n + 1 as the address text.
  void SetAddressNumber(std::int32_t card, std::int32_t n);
  void SetAddressText(const char* text) { addressText_ = text; }
  void SetText1(const char* text) { text1_ = text; }

  std::int32_t Card() const { return values2_[1]; }
  std::int32_t AddressNumber() const { return addressNumber_; }
  const sys::CString& AddressText() const { return addressText_; }
  const sys::CString& Text1() const { return text1_; }
  PostedTransaction& Posted() { return posted_; }

 private:
  std::int32_t value0_ = 0;
  PostedTransaction posted_;
  std::int32_t values1_[4] = {};
  sys::CString text1_;
  sys::CString text2_;
  std::int32_t values2_[4] = {};  // the second is the card
  std::int32_t values3_[2] = {};
  sys::CString text3_;
  std::int32_t values4_[2] = {};
  sys::CString addressText_;
  sys::CString text4_;
  std::int32_t addressNumber_ = 0;
  std::int32_t values5_[5] = {};
};
