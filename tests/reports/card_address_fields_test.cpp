// Card address blocks, the form address fields, custom list entries and the
// masked stored number on a small company file: the joining rules of parts
// 2 to 5, the trimming and the four-line limit of part 1.
#include <gtest/gtest.h>

#include <string>

#include "core/string_lists.h"
#include "objects/display_names.h"
#include "objects/posting_fixture.h"
#include "objects/text_scrambler.h"
#include "reports/fields/card_address_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

// Only the fields are registered here; each test creates its own cards through the cardfields
// helpers.
class CardAddressFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
  }
  void TearDown() override {
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
};

// When something follows it, part 1 loses its trailing blanks and line breaks; alone it stays as
// typed. A comma joins parts 2 and 3, two spaces precede part 4, and part 5 takes a new line. With
// parts 2 and 3 empty, part 4 stays on the line of part 1.
TEST_F(CardAddressFields, PartsJoinIntoTheAddressBlock) {
  struct Case {
    std::array<std::string, 5> parts;
    std::string block;
  } cases[] = {
      {{"12 Elm St", "Springfield", "IL", "62701", ""}, "12 Elm St\r\nSpringfield, IL  62701"},
      {{"12 Elm St", "Springfield", "IL", "62701", "USA"}, "12 Elm St\r\nSpringfield, IL  62701\r\nUSA"},
      {{"12 Elm St \r\n", "Springfield", "", "", ""}, "12 Elm St\r\nSpringfield"},
      {{"12 Elm St", "", "IL", "", ""}, "12 Elm St\r\nIL"},
      {{"12 Elm St", "", "", "62701", "Canada"}, "12 Elm St  62701\r\nCanada"},
      {{"12 Elm St  ", "", "", "", ""}, "12 Elm St  "},
      {{"", "Springfield", "IL", "", ""}, "Springfield, IL"},
      {{" \r\n ", "Springfield", "", "", ""}, "Springfield"},
      {{"L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6", "Springfield", "IL", "62701", ""},
       "L1\r\nL2\r\nL3\r\nL4\r\nSpringfield, IL  62701"},
      {{"", "", "", "", ""}, ""},
  };
  for (const Case& c : cases) {
    const std::int32_t card = Card(15);
    SetAddress(card, 3, c.parts);
    EXPECT_EQ(FormatCardAddress(card, 3), c.block) << c.parts[0];
    EXPECT_EQ(FormatCardAddress(card, 1), "");
  }
  // A card that does not exist and an address number of 6 give an empty block, not an error.
  EXPECT_EQ(FormatCardAddress(9999, 1), "");
  EXPECT_EQ(FormatCardAddress(Card(15), 6), "");
}

TEST_F(CardAddressFields, AddressLineFieldsSplitTheBlock) {
  const std::int32_t card = Card(15);
  // Part 1 is cut to four lines, which with the city line and the country fill the six fields
  // 26551 to 26556 exactly.
  SetAddress(card, 5, {"L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6", "Springfield", "IL", "62701", "USA"});
  const char* lines[] = {"L1", "L2", "L3", "L4", "Springfield, IL  62701", "USA"};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(Text(card, 26551 + n), lines[n]) << n + 1;
  SetAddress(card, 1, {"12 Elm St", "Springfield", "IL", "62701", ""});
  EXPECT_EQ(Text(card, 26527), "12 Elm St");
  EXPECT_EQ(Text(card, 26528), "Springfield, IL  62701");
  EXPECT_EQ(Text(card, 26529), "");
}

TEST_F(CardAddressFields, FormFieldsOfTheFirstAddress) {
  // This text in part 3 marks the address as foreign: the third case then shows no postal code in
  // 26746 and has the country in 27696, where the state and postal code stand otherwise.
  const std::string foreign = GetIndString(9301, 9).c_str();
  ASSERT_FALSE(foreign.empty());
  std::string upperForeign = foreign;
  // The cast is needed because toupper is undefined for negative char values. Field 26744 shows
  // capitals, as il becoming IL proves, so the expected text is in capitals too.
  for (char& c : upperForeign) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::array<std::string, 5> parts;
    const char* field[8];  // 26747, 27672, 26743, 26744, 26746, 27695, 27696, 27697
  } cases[] = {
      {{"12 Elm St", "Springfield", "il", "62701", ""},
       {"12 Elm St", "", "Springfield", "IL", "62701", "Springfield", "IL 62701", ""}},
      {{"12 Elm St\r\nSuite 4", "Springfield", "IL", "62701", ""},
       {"12 Elm St", "Suite 4", "Springfield", "IL", "62701", "Suite 4", "Springfield", "IL 62701"}},
      {{"1 Rue Nord", "Paris", upperForeign, "75001", "France"},
       {"1 Rue Nord", "", "Paris", upperForeign.c_str(), "", "Paris", "France", ""}},
      {{"5 Main", "Town", "", "1234", ""}, {"5 Main", "", "Town", "", "1234", "Town", "", ""}},
  };
  // The order must match the columns of the cases above.
  const std::int32_t fields[] = {26747, 27672, 26743, 26744, 26746, 27695, 27696, 27697};
  for (const Case& c : cases) {
    const std::int32_t card = Card(16);
    SetAddress(card, 1, c.parts);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(Text(card, fields[k]), c.field[k]) << c.parts[0] << " field " << fields[k];
    // Part 1 comes back whole here, line break included, while 26747 and 27672 split it.
    EXPECT_EQ(Text(card, 26742), c.parts[0]);
    EXPECT_EQ(Text(card, 26745), "");
  }
}

// With a payment method the number is shown masked. Without one, type 15 shows it in full and type
// 17 shows nothing.
TEST_F(CardAddressFields, StoredNumbersAreMaskedByTheirPaymentMethod) {
  const std::int32_t visa = ListEntry("Visa");
  struct Case {
    std::int16_t type;
    const char* number;
    bool withMethod;
    std::string shown;
  } cases[] = {
      {15, "4111111111111111", true, MaskNumberText("4111111111111111", "Visa").c_str()},
      {15, "4111111111111111", false, "4111111111111111"},
      {18, "", true, ""},
      {17, "4111111111111111", false, ""},
  };
  for (const Case& c : cases) {
    const std::int32_t card = Card(c.type);
    // The number is stored scrambled, so the field has to turn it back before it can mask or show
    // it.
    SetCardField(card, 160, Texts(11, card, {{16, ScrambleCString(c.number)}}));
    if (c.withMethod) SetCardField(card, 232, visa);
    EXPECT_EQ(Text(card, 25667), c.shown) << c.type << " " << c.withMethod;
  }
  // The expected text above comes from MaskNumberText itself, so this line checks that masking
  // really changes the number.
  EXPECT_NE(MaskNumberText("4111111111111111", "Visa").c_str(), std::string("4111111111111111"));
  EXPECT_EQ(Text(0, 25667), "");
}

TEST_F(CardAddressFields, ListEntriesAndStatusWords) {
  const std::int32_t gold = ListEntry("Gold"), east = ListEntry("East");
  // Offsets 192 and 200 are filled and nothing is set between them, so 26514 and 26516 have texts
  // while 26515 stays empty.
  const std::int32_t customer = Card(15, [=](std::uint8_t* r) {
    PutField<std::int32_t>(r, 192, gold);
    PutField<std::int32_t>(r, 200, east);
    PutField<std::uint32_t>(r, 176, 1u << 7);
  });
  // The same bit is set as for the customer, yet 26717 must stay empty: the word depends on the
  // card's type as well as on the bit.
  const std::int32_t employee = Card(17, [](std::uint8_t* r) { PutField<std::uint32_t>(r, 176, 1u << 7); });
  const std::int32_t vendor = Card(16);
  struct Case {
    std::int32_t row;
    std::int32_t field;
    std::string text;
  } cases[] = {
      {customer, 26514, "Gold"}, {customer, 26515, ""},  {customer, 26516, "East"},
      {customer, 26717, "Yes"},  {vendor, 26717, "No"},  {employee, 26717, ""},
      {0, 26717, ""},            {0, 25411, ""},         {9999, 26514, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.row, c.field), c.text) << c.row << " field " << c.field;
}

}  // namespace
