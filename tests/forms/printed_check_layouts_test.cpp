// The check's two standard layouts and the employee form printed to PDF and
// read back: the check alone prints three checks to a sheet, each in its
// own third, and no voucher; the check with two vouchers prints one check
// to a sheet with its voucher headings twice; the employee form shows the
// employee's name in the envelope window and the social security number
// in its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/record_layout.h"
#include "forms/standard_layouts.h"
#include "objects/record_fields.h"
#include "payroll/card_id_text.h"
#include "printed_forms_fixture.h"
#include "reports/computed_field_reading.h"

namespace {

using fieldreading::Make;
using formstest::PdfWord;

constexpr std::int32_t kChecks = 0;
constexpr std::int32_t kEmployeeForm = 32;
constexpr std::int32_t kPaymentNumberField = 3707;
constexpr std::int32_t kNameAndAddressField = 25388;
constexpr std::int32_t kSocialSecurityField = 5846;
constexpr std::int16_t kSpendMoney = 22;
constexpr std::int32_t kCheckHeight = 3500;

class PrintedCheckLayouts : public formstest::PrintedFormsTest {
 protected:
  void SetUp() override {
    PrintedFormsTest::SetUp();
    if (!IsSkipped()) fieldIds_ = LoadFormFieldIds();
  }
  // A spend-money check of that number.
  static std::int32_t Check(const std::string& number, std::int32_t set) {
    return Make(kRecordTypeJournal, 1, journal::kSize, [&](std::uint8_t* r) {
      Put(r, journal::kSetId, set);
      Put<std::int16_t>(r, journal::kSourceKind, kSpendMoney);
      std::strncpy(reinterpret_cast<char*>(r + journal::kReference), number.c_str(), journal::kReferenceLength);
    });
  }
  AppRect FieldRect(const FormLayout& layout, std::int32_t field) const {
    for (const FormElement& e : layout.elements) {
      if (FormElementKind(e) == kFormElementData && e.item >= 1 &&
          static_cast<std::size_t>(e.item) <= fieldIds_.size() && fieldIds_[static_cast<std::size_t>(e.item - 1)] == field)
        return e.rect;
    }
    ADD_FAILURE() << "no element shows field " << field;
    return {};
  }
  static bool PrintedInside(const std::vector<PdfWord>& words, const std::string& word, int page, const AppRect& r) {
    return std::any_of(words.begin(), words.end(), [&](const PdfWord& w) {
      return w.page == page && w.text == word && w.left >= r.left - 2 && w.right <= r.right + 2 &&
             w.top >= r.top - 2 && w.bottom <= r.bottom + 2;
    });
  }
  static int CountOn(const std::vector<PdfWord>& words, const std::string& word, int page) {
    return static_cast<int>(
        std::count_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.page == page && w.text == word; }));
  }

  std::vector<std::int16_t> fieldIds_;
};

TEST_F(PrintedCheckLayouts, TheCheckAlonePrintsThreeToASheetAndTheOtherOneWithItsVouchers) {
  const std::vector<std::string> numbers = {"7101", "7102", "7103", "7104"};
  std::vector<std::int32_t> checks;
  for (std::size_t n = 0; n < numbers.size(); ++n) checks.push_back(Check(numbers[n], 6100 + static_cast<int>(n)));

  const FormLayout alone = LoadStandardLayout(StandardLayoutResourceId(kChecks, 0));
  const AppRect number = FieldRect(alone, kPaymentNumberField);
  const std::vector<PdfWord> sheets = PrintStandard(kChecks, checks, 0);
  EXPECT_EQ(std::max_element(sheets.begin(), sheets.end(), [](auto& a, auto& b) { return a.page < b.page; })->page, 1);
  for (std::size_t n = 0; n < numbers.size(); ++n) {
    const int page = static_cast<int>(n / 3);
    const std::int32_t down = static_cast<std::int32_t>(n % 3) * kCheckHeight;
    EXPECT_TRUE(PrintedInside(sheets, numbers[n], page,
                              {number.left, number.top + down, number.right, number.bottom + down}))
        << "check " << numbers[n] << " in its third of sheet " << page;
  }
  for (int page = 0; page < 2; ++page) EXPECT_EQ(CountOn(sheets, "Payment", page), 0) << "no voucher";

  const FormLayout vouchers = LoadStandardLayout(StandardLayoutResourceId(kChecks, 1));
  const AppRect faceNumber = FieldRect(vouchers, kPaymentNumberField);
  const std::vector<PdfWord> pages = PrintStandard(kChecks, checks, 1);
  for (std::size_t n = 0; n < numbers.size(); ++n) {
    const int page = static_cast<int>(n);
    EXPECT_TRUE(PrintedInside(pages, numbers[n], page, faceNumber)) << numbers[n];
    EXPECT_EQ(CountOn(pages, "Payment", page), 2) << "the heading of each voucher";
  }
}

// A check whose layout keeps only its second voucher's lines steps each
// line down by that band's own line height, as the first voucher's do.
TEST_F(PrintedCheckLayouts, EachVoucherSpacesItsLinesByItsOwnLineHeight) {
  constexpr std::int32_t kSet = 6200;
  const std::int32_t check = Check("7201", kSet);
  const std::vector<std::string> references = {"r1", "r2", "r3"};
  for (std::size_t n = 0; n < references.size(); ++n) {
    Make(kRecordTypeJournal, 1, journal::kSize, [&](std::uint8_t* r) {
      Put(r, journal::kSetId, kSet);
      Put(r, journal::kLineNumber, static_cast<std::int32_t>(n + 1));
      Put<std::int16_t>(r, journal::kSourceKind, kSpendMoney);
      std::strncpy(reinterpret_cast<char*>(r + journal::kReference), references[n].c_str(), journal::kReferenceLength);
    });
  }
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

TEST_F(PrintedCheckLayouts, TheEmployeeFormShowsTheEmployeeAndTheSocialSecurityNumber) {
  constexpr char kName[] = "Oyelaran";
  const std::int32_t employee = Make(kRecordTypeCard, card::kEmployee, card::kSize, [&](std::uint8_t* r) {
    Put<std::int16_t>(r, card::kType, card::kEmployee);
    std::memcpy(r + card::kName, kName, sizeof kName - 1);
  });
  ASSERT_TRUE(Card_StoreIdText(employee, "123-45-6789", kSocialSecurityField));
  const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(kEmployeeForm, 1));
  ASSERT_FALSE(layout.elements.empty());
  const std::vector<PdfWord> words = PrintStandard(kEmployeeForm, {employee}, 1);
  EXPECT_TRUE(PrintedInside(words, kName, 0, FieldRect(layout, kNameAndAddressField)));
  EXPECT_TRUE(PrintedInside(words, "123-45-6789", 0, FieldRect(layout, kSocialSecurityField)));
  EXPECT_EQ(CountOn(words, "Employee", 0), 1) << "the title";
}

}  // namespace
