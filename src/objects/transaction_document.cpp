// The base pay document (transaction_document.h).
#include "objects/transaction_document.h"

#include <algorithm>
#include <iterator>

#include "core/string_lists.h"
#include "objects/display_names.h"

namespace {

// Copies, clears and fills the values, texts and posted snapshot of one pay document. Assignment
// goes through Reset, so a field added to the class belongs in both.
constexpr std::int16_t kDefaultTextList = 20045;
constexpr std::int16_t kDefaultTextItem = 83;

}  // namespace

TransactionDocument& TransactionDocument::operator=(const TransactionDocument& other) {
  // Without this test, assigning a document to itself would clear the source in Reset before it is
  // copied.
  if (this == &other) return *this;
  // A virtual call: a derived class's override runs here too, though only the base fields are
  // copied afterwards.
  Reset();
  value0_ = other.value0_;
  posted_ = other.posted_;
  std::copy(std::begin(other.values1_), std::end(other.values1_), values1_);
  text1_ = other.text1_;
  text2_ = other.text2_;
  std::copy(std::begin(other.values2_), std::end(other.values2_), values2_);
  std::copy(std::begin(other.values3_), std::end(other.values3_), values3_);
  text3_ = other.text3_;
  std::copy(std::begin(other.values4_), std::end(other.values4_), values4_);
  addressText_ = other.addressText_;
  text4_ = other.text4_;
  addressNumber_ = other.addressNumber_;
  std::copy(std::begin(other.values5_), std::end(other.values5_), values5_);
  return *this;
}

void TransactionDocument::Reset() {
  value0_ = 0;
  std::fill(std::begin(values1_), std::end(values1_), 0);
  std::fill(std::begin(values2_), std::end(values2_), 0);
  std::fill(std::begin(values3_), std::end(values3_), 0);
  std::fill(std::begin(values4_), std::end(values4_), 0);
  std::fill(std::begin(values5_), std::end(values5_), 0);
  addressNumber_ = 0;
  text1_ = text2_ = text3_ = addressText_ = text4_ = sys::CString();
  posted_.Load(0);
}

void TransactionDocument::SetDefaultText() { text1_ = GetIndString(kDefaultTextList, kDefaultTextItem); }

// The number is stored from 0 while address blocks count from 1, so n = 0 formats address 1. The
// text is a copy made now; the base SetCard does not refresh it.
void TransactionDocument::SetAddressNumber(std::int32_t card, std::int32_t n) {
  addressNumber_ = n;
  addressText_ = Card_FormatAddressBlock(n + 1, card);
}
