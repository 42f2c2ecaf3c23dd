// The 1099-MISC, 1099-NEC and 1096 printed to PDF on their standard layouts
// and read back with pdftotext: each box's value stands inside its box. The
// figures come from a model of the vendors written here from what the test
// typed (each slot's amount, the tax ID, the state numbers, the marks) and
// the amount each card tracks for its own slot, not through the program's
// 1099 amounts; the 1096 shows the count of the run's vendors, their federal
// income tax withheld and the total reported over the slots the 1096 sums.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/text_records.h"
#include "data/updates.h"
#include "forms/form_1099_fields.h"
#include "forms/form_test_employees.h"
#include "payroll/card_1099_adjustments.h"
#include "payroll/card_1099_marks.h"
#include "payroll/card_id_text.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "payroll/payer_contact.h"
#include "printed_forms_fixture.h"

namespace {

using formstest::PdfWord;
using formstest::Shown;

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// One vendor as the model sees it.
struct Vendor {
  std::int16_t ownSlot = 0;
  double tracked = 0;
  std::map<std::int32_t, double> typed;  // slot → the amount typed over it
  std::string tin, state1, state2;
  bool marks[4] = {};
  double Slot(std::int32_t slot) const {
    if (typed.count(slot) != 0) return typed.at(slot);
    return slot == ownSlot ? tracked : 0.0;
  }
};

// The field of each amount slot, as the 1099s print them.
const std::map<std::int32_t, std::int32_t> kSlotFields = {
    {1, 25427}, {2, 25428}, {3, 25429}, {9, 25430}, {4, 25431},  {5, 25432},  {6, 25433},  {7, 25434},
    {8, 25435}, {10, 25436}, {11, 25583}, {12, 25584}, {13, 25683}, {16, 25685}, {17, 25686}, {18, 26226}, {19, 26227}};

class Printed1099Forms : public formstest::PrintedFormsTest {
 protected:
  static std::int32_t Make(const Vendor& v) {
    const std::int32_t card = formstest::NewVendorFor1099(v.ownSlot, v.tracked);
    EXPECT_TRUE(Card_StoreIdText(card, v.tin, 5865));
    for (const auto& [slot, amount] : v.typed) EXPECT_TRUE(Card1099_StoreTypedAmount(card, slot, amount)) << slot;
    EXPECT_TRUE(BeginUpdate());
    Card_Store1099SlotText(card, 14, v.state1);
    Card_Store1099SlotText(card, 15, v.state2);
    for (std::int32_t m = 1; m <= 4; ++m) {
      if (v.marks[m - 1]) Card_Toggle1099Mark(card, m);
    }
    EndUpdate();
    return card;
  }
  static std::vector<Vendor> Vendors(std::mt19937& random, int count) {
    std::uniform_int_distribution<int> cents(10000, 4000000), pick(1, 19), coin(0, 1);
    std::vector<Vendor> vendors;
    for (int n = 0; n < count; ++n) {
      Vendor v;
      v.ownSlot = static_cast<std::int16_t>(n % 2 == 0 ? 6 : 1);
      v.tracked = cents(random) / 100.0;
      for (int k = 0; k < 6; ++k) {
        const int slot = pick(random);
        if (slot != 14 && slot != 15) v.typed[slot] = cents(random) / 100.0;
      }
      v.tin = "98-76543" + std::to_string(10 + n);
      v.state1 = "CA-" + std::to_string(100 + n);
      v.state2 = n == 1 ? "OR-77" : "";
      for (bool& m : v.marks) m = coin(random) == 1;
      vendors.push_back(v);
    }
    return vendors;
  }
};

TEST_F(Printed1099Forms, EachBoxOfBoth1099sShowsTheModelsValueInsideItsBox) {
  std::mt19937 random(1099);
  const std::vector<Vendor> vendors = Vendors(random, 3);
  std::vector<std::int32_t> cards;
  for (const Vendor& v : vendors) cards.push_back(Make(v));
  // The slots each form prints: the 1099-MISC all but nonemployee
  // compensation, the 1099-NEC that, golden parachute payments, the federal
  // tax and the state lines.
  const struct {
    std::int32_t formType;
    std::vector<std::int32_t> slots;
    std::vector<std::int32_t> marks;
  } forms[] = {{20, {1, 2, 3, 9, 4, 5, 7, 8, 10, 11, 12, 13, 16, 17, 18, 19}, {1, 2, 3, 4}},
               {33, {6, 12, 9, 16, 17, 18, 19}, {1, 2, 4}}};
  const std::int32_t markFields[] = {25459, 25460, 25461, 25462};
  for (const auto& form : forms) {
    const std::vector<PdfWord> words = PrintStandard(form.formType, cards);
    for (std::size_t page = 0; page < vendors.size(); ++page) {
      const Vendor& v = vendors[page];
      const int p = static_cast<int>(page);
      for (const std::int32_t slot : form.slots) {
        EXPECT_EQ(WordsOfField(words, form.formType, kSlotFields.at(slot), p), Shown(v.Slot(slot)))
            << "form " << form.formType << " vendor " << page << " slot " << slot;
      }
      EXPECT_EQ(WordsOfField(words, form.formType, 5865, p), Words(v.tin)) << form.formType;
      EXPECT_EQ(WordsOfField(words, form.formType, 25458, p), Words(v.state1)) << form.formType;
      EXPECT_EQ(WordsOfField(words, form.formType, 25684, p), Words(v.state2)) << form.formType;
      for (const std::int32_t m : form.marks) {
        EXPECT_EQ(WordsOfField(words, form.formType, markFields[m - 1], p),
                  v.marks[m - 1] ? std::vector<std::string>{"X"} : std::vector<std::string>{})
            << form.formType << " mark " << m;
      }
    }
  }
}

TEST_F(Printed1099Forms, The1096CountsTheRunsVendorsAndTotalsTheirTaxAndTheAmountReported) {
  std::mt19937 random(1096);
  const std::vector<Vendor> vendors = Vendors(random, 4);
  std::vector<std::int32_t> cards;
  for (const Vendor& v : vendors) cards.push_back(Make(v));
  const std::vector<std::string> contact = {"Ann Reyes", "614", "555-0142", "614", "555-0199", "ann@example.com"};
  for (std::int32_t n = 1; n <= kPayerContactTexts; ++n) StorePayerContactText(n, contact[static_cast<std::size_t>(n - 1)]);
  double withheld = 0, reported = 0;
  for (const Vendor& v : vendors) {
    withheld += v.Slot(9);
    for (const std::int32_t slot : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12}) reported += v.Slot(slot);
  }
  const std::vector<PdfWord> words = PrintStandard(21, cards);
  EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const PdfWord& w) { return w.page > 0; }), 0);
  EXPECT_EQ(WordsOfField(words, 21, 26826, 0), std::vector<std::string>{std::to_string(vendors.size())});
  EXPECT_EQ(WordsOfField(words, 21, 26827, 0), Shown(withheld));
  EXPECT_EQ(WordsOfField(words, 21, 26828, 0), Shown(reported));
  const std::int32_t contactFields[] = {26820, 26821, 26822, 26823, 26824, 26825};
  for (std::size_t n = 0; n < contact.size(); ++n) {
    EXPECT_EQ(WordsOfField(words, 21, contactFields[n], 0), Words(contact[n])) << n;
  }
}

// The recipient's city line joins the first address's city, state and ZIP
// code, leaving out the joins of empty parts; other addresses play no part.
TEST_F(Printed1099Forms, TheCityLineJoinsTheFirstAddressesCityStateAndZip) {
  const struct {
    const char *city, *state, *zip, *line;
  } cases[] = {{"Dayton", "OH", "45402", "Dayton, OH 45402"}, {"Dayton", "OH", "", "Dayton, OH"},
               {"Dayton", "", "45402", "Dayton 45402"},       {"", "OH", "45402", "OH 45402"},
               {" Dayton ", "OH", "", "Dayton, OH"},          {"", "", "", ""}};
  for (const auto& c : cases) {
    const std::int32_t card = formstest::NewVendorFor1099(6, 100.00);
    ASSERT_TRUE(BeginUpdate());
    std::int32_t address = 0;
    address = SetType18Text(1, kRecordTypeCard, card, address, "1 Elm Street");
    for (const auto& [n, part] : {std::pair{2, c.city}, std::pair{3, c.state}, std::pair{4, c.zip}}) {
      if (*part != 0) address = SetType18Text(static_cast<std::int16_t>(n), kRecordTypeCard, card, address, part);
    }
    const std::int32_t other = SetType18Text(2, kRecordTypeCard, card, 0, "Elsewhere");
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    PutField<std::int32_t>(r, card_text::kAddressIds, address);
    PutField<std::int32_t>(r, card_text::kAddressIds + 4, other);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    EXPECT_EQ(Card_CityLine(card), c.line) << c.city << "|" << c.state << "|" << c.zip;
  }
  EXPECT_EQ(Card_CityLine(0), "");
}

}  // namespace
