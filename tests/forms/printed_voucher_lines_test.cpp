// A check's two line bands printed to PDF and read back: each steps its
// lines down by its own line height, whether the other is there or not.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/record_layout.h"
#include "objects/record_fields.h"
#include "printed_forms_fixture.h"
#include "reports/computed_field_reading.h"

namespace {

using fieldreading::Make;
using formstest::PdfWord;

constexpr std::int32_t kChecks = 0;
constexpr std::int32_t kPaymentNumberField = 3707;
constexpr std::int16_t kSpendMoney = 22;

class PrintedVoucherLines : public formstest::PrintedFormsTest {
 protected:
  // A line of a spend-money payment: the payment's own first line (number
  // 0) or one it pays, shown by its reference.
  static std::int32_t PaymentLine(std::int32_t set, std::int32_t number, const std::string& reference) {
    return Make(kRecordTypeJournal, 1, journal::kSize, [&](std::uint8_t* r) {
      Put(r, journal::kSetId, set);
      Put(r, journal::kLineNumber, number);
      Put<std::int16_t>(r, journal::kSourceKind, kSpendMoney);
      std::strncpy(reinterpret_cast<char*>(r + journal::kReference), reference.c_str(), journal::kReferenceLength);
    });
  }
};

// A check whose layout keeps only its second voucher's lines steps each
// line down by that band's own line height, as the first voucher's do.
TEST_F(PrintedVoucherLines, EachVoucherSpacesItsLinesByItsOwnLineHeight) {
  constexpr std::int32_t kSet = 6200;
  const std::int32_t check = PaymentLine(kSet, 0, "7201");
  const std::vector<std::string> references = {"r1", "r2", "r3"};
  for (std::size_t n = 0; n < references.size(); ++n)
    PaymentLine(kSet, static_cast<std::int32_t>(n + 1), references[n]);
  const struct {
    bool firstVoucher;
    std::int16_t firstSize, secondSize;
  } cases[] = {{false, 0, 10}, {true, 9, 14}, {true, 14, 9}};
  for (const auto& c : cases) {
    FormLayout layout;
    layout.form = {0, 0, 8500, 11000};
    auto reference = [](std::uint32_t band, std::int32_t top, std::int16_t size) {
      FormElement e;
      SetFormElementKind(&e, kFormElementData);
      SetFormElementBand(&e, band);
      e.rect = {1000, top, 3000, top + 2000};
      e.item = 1;
      e.fontSize = size;
      return e;
    };
    if (c.firstVoucher) layout.elements.push_back(reference(kFormBandLines, 1000, c.firstSize));
    layout.elements.push_back(reference(kFormBandVoucherLines, 5000, c.secondSize));
    const std::vector<PdfWord> words = PrintToWords(kChecks, {check}, layout, {kPaymentNumberField});
    std::vector<double> tops;
    for (const std::string& r : references) {
      for (const PdfWord& w : words)
        if (w.text == r && w.top >= 5000 - 2) tops.push_back(w.top);
    }
    ASSERT_EQ(tops.size(), references.size()) << "second voucher of size " << c.secondSize;
    EXPECT_LT(tops[0] + 100, tops[1]);
    EXPECT_NEAR(tops[1] - tops[0], tops[2] - tops[1], 1);
    if (!c.firstVoucher) continue;
    std::vector<double> firstTops;
    for (const std::string& r : references)
      for (const PdfWord& w : words)
        if (w.text == r && w.top < 5000 - 2) firstTops.push_back(w.top);
    ASSERT_EQ(firstTops.size(), references.size());
    EXPECT_EQ(c.firstSize < c.secondSize, firstTops[1] - firstTops[0] < tops[1] - tops[0])
        << "each voucher steps by its own font's line";
  }
}

}  // namespace
