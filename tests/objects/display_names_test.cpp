// Display texts of accounts, items, cards and jobs over a company file:
// the user's preferences choose between names and numbers; deleted records
// give empty texts; names at their length limit come back whole.
#include "objects/display_names.h"

#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "objects/display_name_fields.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/field_dictionary.h"

namespace {

using namespace datatest;

// Builds small records in a company file and compares the texts read back by id. Tests create
// their records through Make, which has a callback write the raw fields inside an update, then
// call the display functions with the returned id; deleted ids and 0 check the answer for a
// missing record. Preferences are stored state that the functions consult when called, so a test
// sets one between two reads to see the same record by number and by name. Report fields need
// their tables allocated before registration and freed afterwards; the number, mask and rounding
// checks need no records.
class DisplayNamesTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
  }
  // The callback is a plain function pointer, so only lambdas without captures fit, and the
  // strings they use must be static or at namespace scope. The pointer it gets is good only until
  // ReleaseRecord. The check is an EXPECT because ASSERT returns without a value and cannot stand
  // in a function that returns an id.
  std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, void (*fill)(std::uint8_t*)) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    std::uint8_t* record = UseRecordAtLeast(type, id, size);
    fill(record);
    ReleaseRecord(type, id);
    EndUpdate();
    return id;
  }
  void Delete(std::int16_t type, std::int32_t id) {
    ASSERT_TRUE(BeginUpdate());
    DeleteRecord(type, id);
    EndUpdate();
  }
};

// The longest name that fits its field, with one byte left for the terminator.
const std::string kLongName(account::kNameLength - 1, 'N');

TEST_F(DisplayNamesTest, AccountsShowNumberOrNameByPreference) {
  const std::int32_t bank = Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t* r) {
    // The number text is the classification plus one, a dash and the number padded to four digits:
    // 0 and 110 give 1-0110, or 10110 without the dash. The next account, with 5 and 12345, gives
    // 6-12345, since five digits need no padding.
    PutField<std::int32_t>(r, account::kNumber, 110);
    PutField<std::int16_t>(r, account::kClassification, 0);
    PutFieldText(r, account::kName, "Cheque Account", account::kNameLength);
  });
  const std::int32_t longName = Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t* r) {
    PutField<std::int32_t>(r, account::kNumber, 12345);
    PutField<std::int16_t>(r, account::kClassification, 5);
    PutFieldText(r, account::kName, kLongName.c_str(), account::kNameLength);
  });
  const std::int32_t gone = Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t* r) {
    PutFieldText(r, account::kName, "Gone", account::kNameLength);
  });
  Delete(kRecordTypeAccount, gone);

  EXPECT_STREQ(Account_GetNumberText(bank, true).c_str(), "1-0110");
  EXPECT_STREQ(Account_GetNumberText(bank, false).c_str(), "10110");
  EXPECT_STREQ(Account_GetDisplayName(bank).c_str(), "1-0110");
  EXPECT_STREQ(Account_GetNumberOrNumberAndName(longName).c_str(), ("6-12345 " + kLongName).c_str());
  EXPECT_EQ(Account_GetClassification(longName), 5);
  SetPreferenceValue(kPrefAccountsByName, 1);
  EXPECT_STREQ(Account_GetDisplayName(bank).c_str(), "Cheque Account");
  EXPECT_STREQ(Account_GetDisplayName(longName).c_str(), kLongName.c_str());
  // An id of 0 and a deleted one answer alike. Classification 100 marks the missing account; 0
  // could not, being a real classification, as the bank account shows.
  for (std::int32_t missing : {0, gone}) {
    EXPECT_STREQ(Account_GetDisplayName(missing).c_str(), "");
    EXPECT_STREQ(Account_GetNumberText(missing, true).c_str(), "");
    EXPECT_EQ(Account_GetClassification(missing), 100);
  }
}

TEST_F(DisplayNamesTest, CardsOfIndividualsJoinFirstAndLastNames) {
  const std::int32_t person = Make(kRecordTypeCard, kKindCustomerCard, card::kSize, [](std::uint8_t* r) {
    PutFieldText(r, card_text::kName, "Lovelace", 31);
    PutFieldText(r, card_text::kFirstName, "Ada", 21);
    PutFieldText(r, card_text::kCardId, "C-001", 16);
    r[card_text::kFlags] = card_text::kIndividual;
    PutField<std::int32_t>(r, card_text::kDefaultAccount, 77);
  });
  const std::int32_t lastOnly = Make(kRecordTypeCard, kKindVendorCard, card::kSize, [](std::uint8_t* r) {
    PutFieldText(r, card_text::kName, "Babbage", 31);
    r[card_text::kFlags] = card_text::kIndividual;
  });
  // The individual flag is not set, so the stored first name is passed over and both the
  // first-name and last-name texts are empty. The name is 30 characters, the most its 31 bytes
  // hold.
  const std::int32_t company = Make(kRecordTypeCard, kKindVendorCard, card::kSize, [](std::uint8_t* r) {
    PutFieldText(r, card_text::kName, "Analytical Engines Pty Ltd 123", 31);
    PutFieldText(r, card_text::kFirstName, "ignored", 21);
  });
  // Name and id are joined with one space even if the id is blank, hence the space at the end of
  // Babbage's text; a missing card gives an entirely empty text, without that space.
  struct Case {
    std::int32_t card;
    const char* display;
    const char* full;
    const char* first;
    const char* last;
    const char* nameAndId;
  } cases[] = {
      {person, "Lovelace, Ada", "Ada Lovelace", "Ada", "Lovelace", "Lovelace, Ada C-001"},
      {lastOnly, "Babbage", "Babbage", "", "Babbage", "Babbage "},
      {company, "Analytical Engines Pty Ltd 123", "Analytical Engines Pty Ltd 123", "", "",
       "Analytical Engines Pty Ltd 123 "},
      {0, "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(Card_GetDisplayName(c.card).c_str(), c.display);
    EXPECT_STREQ(Card_GetFullName(c.card).c_str(), c.full);
    EXPECT_STREQ(Card_GetFirstName(c.card).c_str(), c.first);
    EXPECT_STREQ(Card_GetLastName(c.card).c_str(), c.last);
    EXPECT_STREQ(Card_GetNameAndId(c.card).c_str(), c.nameAndId);
  }
  EXPECT_EQ(Card_GetDefaultAccount(person), 77);
  EXPECT_STREQ(Card_GetDisplayNameOrId(person).c_str(), "Lovelace, Ada");
  SetPreferenceValue(kPrefCardsById, 1);
  EXPECT_STREQ(Card_GetDisplayNameOrId(person).c_str(), "C-001");
  Delete(kRecordTypeCard, person);
  EXPECT_STREQ(Card_GetDisplayName(person).c_str(), "");
  EXPECT_EQ(Card_GetDefaultAccount(person), 0);
}

TEST_F(DisplayNamesTest, ReportFieldsServeTheDisplayNames) {
  const std::int32_t person = Make(kRecordTypeCard, kKindCustomerCard, card::kSize, [](std::uint8_t* r) {
    PutFieldText(r, card_text::kName, "Lovelace", 31);
    PutFieldText(r, card_text::kFirstName, "Ada", 21);
    r[card_text::kFlags] = card_text::kIndividual;
  });
  AllocFieldTables();
  RegisterDisplayNameFields();
  const ReportFieldEntry* field = LookupReportField(26974);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->link, 26664);
  EXPECT_EQ(field->width, 255);
  EXPECT_EQ(field->format, 17);
  char buffer[256];
  ComputedFieldCallbackOf(26974)(person, buffer);
  EXPECT_STREQ(buffer, "Lovelace, Ada");
  ComputedFieldCallbackOf(25673)(person, buffer);
  EXPECT_STREQ(buffer, "Ada Lovelace");
  // The buffer still holds Ada Lovelace, so an empty result proves that the callback writes a
  // terminator for id 0 and does not simply return.
  ComputedFieldCallbackOf(25673)(0, buffer);
  EXPECT_STREQ(buffer, "");
  const std::int32_t account = Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t* r) {
    PutField<std::int32_t>(r, account::kNumber, 1100);
    PutField<std::int16_t>(r, account::kClassification, 0);
    PutFieldText(r, account::kName, kLongName.c_str(), account::kNameLength);
  });
  SetPreferenceValue(kPrefAccountsByName, 1);  // the number fields show numbers all the same
  struct AccountCase {
    std::int32_t field, link, width;
    std::string text;
  };
  const AccountCase accountCases[] = {
      {25205, 3679, 6, "1-1100"}, {25213, 0, 6, "1-1100"},  {26315, 26313, 10, "1-1100"}, {27389, 2771, 6, "1-1100"},
      {27156, 3679, 32, kLongName}, {25589, 3743, 32, kLongName}, {26784, 3679, 32, kLongName},
  };
  for (const AccountCase& c : accountCases) {
    const ReportFieldEntry* entry = LookupReportField(c.field);
    ASSERT_NE(entry, nullptr) << c.field;
    EXPECT_EQ(entry->link, c.link) << c.field;
    EXPECT_EQ(entry->width, c.width) << c.field;
    ComputedFieldCallbackOf(c.field)(account, buffer);
    EXPECT_EQ(std::string(buffer), c.text) << c.field;
    ComputedFieldCallbackOf(c.field)(0, buffer);
    EXPECT_STREQ(buffer, "") << c.field;
  }
  EXPECT_EQ(LookupReportField(25728)->format, 28);
  EXPECT_EQ(LookupReportField(25639)->link, 0);

  ProgramFailureFlag = 1;  // a failed start-up step enters nothing more
  // The callback is borrowed from field 25673, whose calls above show it is not null; finding none
  // under 25299 then means that the registration was turned away.
  RegisterComputedField(25200 + 99, ComputedFieldCallbackOf(25673), 0, 17, 10, 0);
  ProgramFailureFlag = 0;
  EXPECT_EQ(ComputedFieldCallbackOf(25200 + 99), nullptr);
  FreeFieldTables();
}

TEST_F(DisplayNamesTest, ItemsAndJobsShowTheirNumbersAndNames) {
  const std::int32_t item = Make(kRecordTypeItem, 1, item::kSize, [](std::uint8_t* r) {
    PutFieldText(r, item_text::kNumber, "WIDGET-01", 31);
    PutFieldText(r, item_text::kName, "Blue widget", 31);
  });
  const std::int32_t job = Make(kRecordTypeJob, 1, job::kSize, [](std::uint8_t* r) {
    PutFieldText(r, job_text::kNumber, "JOB-0123456789A", job_text::kNumberLength);
  });
  EXPECT_STREQ(Item_GetDisplayName(item).c_str(), "WIDGET-01");
  SetPreferenceFlag(kPrefItemsByName, 1);
  EXPECT_STREQ(Item_GetDisplayName(item).c_str(), "Blue widget");
  sys::CString number("stale");
  sys::CString name("stale");
  Item_GetNumberInto(item, &number);
  Item_GetNameInto(item, &name);
  EXPECT_STREQ(number.c_str(), "WIDGET-01");
  EXPECT_STREQ(name.c_str(), "Blue widget");
  Item_GetNumberInto(0, &number);
  Item_GetNameInto(item + 1000, &name);
  EXPECT_STREQ(number.c_str(), "") << "a missing item leaves no stale text behind";
  EXPECT_STREQ(name.c_str(), "");
  EXPECT_STREQ(Job_GetText(job).c_str(), "JOB-0123456789A");
  Delete(kRecordTypeJob, job);
  EXPECT_STREQ(Job_GetText(job).c_str(), "");
}

TEST_F(DisplayNamesTest, AddressBlocksJoinTheirPartsIntoLines) {
  // Blank parts take their separators with them. Without city and state the postcode follows the
  // street after two spaces on one line; with a city the street ends in a line break. The state
  // follows the city after a comma, the postcode comes after two spaces and the country after one.
  // Spaces at the end of the street are dropped.
  struct Case {
    const char* parts[5];  // street, city, state, postcode, country
    const char* block;
  } cases[] = {
      {{"1 Main St", "", "", "90210", ""}, "1 Main St  90210"},
      {{"1 Main St  ", "Springfield", "IL", "62701", ""}, "1 Main St\r\nSpringfield, IL  62701"},
      {{"", "Springfield", "", "", ""}, "Springfield"},
      {{"PO Box 7", "", "", "", ""}, "PO Box 7"},
      {{"9 Rue X", "Paris", "", "75001", "France"}, "9 Rue X\r\nParis  75001 France"},
  };
  for (const Case& c : cases) {
    const std::int32_t card = Make(kRecordTypeCard, kKindCustomerCard, card::kSize, [](std::uint8_t* r) {
      PutFieldText(r, card_text::kName, "Ada", 31);
    });
    ASSERT_TRUE(BeginUpdate());
    std::int32_t address = 0;
    // The number m picks the part to store. SetType18Text returns the address's id, and passing it
    // back in keeps all the parts in one address; a skipped part leaves the id as it was, so the
    // first non-blank part starts from 0.
    for (std::int16_t m = 1; m <= 5; ++m) {
      if (c.parts[m - 1][0] != '\0') address = SetType18Text(m, kRecordTypeCard, card, address, c.parts[m - 1]);
    }
    std::uint8_t* record = UseRecord(kRecordTypeCard, card);
    // The ids stand one after another, four bytes each, so offset 4 is address 2. Address 1 is not
    // filled in, which is why its block is empty below.
    PutField<std::int32_t>(record, card_text::kAddressIds + 4, address);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    EXPECT_STREQ(Card_FormatAddressBlock(2, card).c_str(), c.block);
    EXPECT_STREQ(Card_FormatAddressBlock(1, card).c_str(), "");
    EXPECT_STREQ(Card_FormatNameAndAddress(2, card).c_str(), (std::string("Ada\r\n") + c.block).c_str());
  }
}

TEST_F(DisplayNamesTest, AccountNumberTextsAreFormattedAndNormalised) {
  // Arguments are number, classification and dash. A number of -1 leaves the digits out, giving 3-
  // for classification 2; a classification of -1 leaves out prefix and dash, giving 0042.
  EXPECT_STREQ(FormatAccountNumber(5, 0, true).c_str(), "1-0005");
  EXPECT_STREQ(FormatAccountNumber(5, 0, false).c_str(), "10005");
  EXPECT_STREQ(FormatAccountNumber(-1, 2, true).c_str(), "3-");
  EXPECT_STREQ(FormatAccountNumber(42, -1, true).c_str(), "0042");
  // The first digit is followed by a dash and at most four more, so 123456 loses its 6 and becomes
  // 1-2345. Blanks are skipped, and padding adds zeros on the right: 1 2 3 becomes 1-2300. A lone
  // 4 gets no dash while padding is off.
  struct Case {
    const char* typed;
    bool pad;
    const char* normalised;
  } cases[] = {
      {"", false, ""},          {"4", false, "4"},         {"1-2345", false, "1-2345"}, {"123456", false, "1-2345"},
      {"12", true, "1-2000"},   {"1 2 3", true, "1-2300"}, {"x12", false, "-12"},
  };
  for (const Case& c : cases) EXPECT_STREQ(NormalizeAccountNumberText(c.typed, c.pad).c_str(), c.normalised) << c.typed;
  // The reverse of the formatting: the leading 3 less one is 2. The text x has no digit to read
  // and gives -1, since 0 is a classification.
  EXPECT_EQ(AccountNumberToClassification("3-0100"), 2);
  EXPECT_EQ(AccountNumberToClassification("x"), -1);
}

TEST_F(DisplayNamesTest, MasksKeepTheLastDigitsVisible) {
  EXPECT_STREQ(MaskNumberText("1234", "Visa").c_str(), "1234");
  // Sixteen digits show the last four behind twelve stars; the other card type shows the last
  // five, so its fifteen digits get ten stars. A text no longer than the visible part, such as
  // 1234, comes back unmasked.
  EXPECT_STREQ(MaskNumberText("4111111111111111", "Visa").c_str(), "************1111");
  EXPECT_STREQ(MaskNumberText("378282246310005", "amex").c_str(), "**********10005");
  EXPECT_STREQ(MaskNumberText("1234", "Amex").c_str(), "1234");
  EXPECT_STREQ(MaskWholeText("abc").c_str(), "***");
  // Halves go up, not away from zero: 12.5 tenths become 13 but -12.5 become -12. The value 1.25
  // is exact in binary, so this is a true half.
  EXPECT_DOUBLE_EQ(RoundToPlaces(1.25, 1), 1.3);
  EXPECT_DOUBLE_EQ(RoundToPlaces(-1.25, 1), -1.2);
  EXPECT_DOUBLE_EQ(RoundToPlaces(2.4, 0), 2);
}

}  // namespace

namespace {

// One display text of every record type, read from the company file: a
// record at its name's length limit, an inactive one, and a deleted one.
TEST_F(DisplayNamesTest, EveryRecordTypeByItsDisplayText) {
  // Static, because the lambdas below capture nothing. The lengths sit at the field limits: 25
  // characters for the user name leave one of its 26 bytes for the terminator.
  static const std::string longUser(25, 'U');
  static const std::string longItem(31, 'I');
  static const std::string longEntry(30, 'E');
  static const std::string longLocation(31, 'L');
  auto account = Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t* r) {
    PutField<std::int32_t>(r, account::kNumber, 9999);
    PutField<std::int16_t>(r, account::kClassification, 8);
    PutFieldText(r, account::kName, "Retired account", account::kNameLength);
    PutField<std::int16_t>(r, account::kInactive, 1);
  });
  auto item = Make(kRecordTypeItem, 8, item::kSize, [](std::uint8_t* r) {
    PutFieldText(r, item_text::kNumber, "ITEM-LONG-NUMBER-0123456789-ABC", 32);
    PutFieldText(r, item_text::kName, longItem.c_str(), 32);
  });
  auto job = Make(kRecordTypeJob, 1, job::kSize, [](std::uint8_t* r) {
    PutFieldText(r, job_text::kNumber, "OLD-JOB", job_text::kNumberLength);
    PutField<std::int16_t>(r, job::kInactive, 1);
  });
  auto card = Make(kRecordTypeCard, kKindEmployeeCard, card::kSize, [](std::uint8_t* r) {
    PutFieldText(r, card_text::kName, "Hopper", 31);
    PutFieldText(r, card_text::kFirstName, "Grace", 21);
    // Longer than its 16 bytes allow, so it is stored as 15 characters and the final 1 is missing
    // from the expected text.
    PutFieldText(r, card_text::kCardId, "E-000000000000001", 16);
    r[card_text::kFlags] = card_text::kIndividual;
  });
  auto user = Make(kRecordTypeSystem, 1, 560, [](std::uint8_t* r) { PutFieldText(r, 528, longUser.c_str(), 26); });
  auto entry = Make(20, 3, 80, [](std::uint8_t* r) { PutFieldText(r, list_entry::kName, longEntry.c_str(), 31); });
  auto place = Make(kRecordTypeLocation, 1, 64, [](std::uint8_t* r) {
    PutFieldText(r, location::kCode, "BACK", location::kCodeLength);
    PutFieldText(r, location::kName, longLocation.c_str(), location::kNameLength);
  });
  auto goneItem = Make(kRecordTypeItem, 8, item::kSize, [](std::uint8_t* r) { PutFieldText(r, item_text::kNumber, "X", 32); });
  auto goneCard = Make(kRecordTypeCard, kKindCustomerCard, card::kSize, [](std::uint8_t* r) {
    PutFieldText(r, card_text::kName, "Gone", 31);
  });
  Delete(kRecordTypeItem, goneItem);
  Delete(kRecordTypeCard, goneCard);
  SetPreferenceValue(kPrefAccountsByName, 0);
  SetPreferenceValue(kPrefCardsById, 0);
  SetPreferenceFlag(kPrefItemsByName, 1);

  struct Case {
    const char* what;
    // Holds a copy, because the strings returned by the calls are temporaries that do not outlast
    // the table's initialisation; a bare pointer would dangle.
    std::string text;
    std::string expected;
  };
  // All the texts are read while this table is initialised, so the deletions and preferences above
  // must already be in place.
  const Case cases[] = {
      {"inactive account", Account_GetNumberOrNumberAndName(account).c_str(), "9-9999 Retired account"},
      {"account, local currency", Account_GetNameWithCurrency(account, true).c_str(), "Retired account"},
      {"item at its limit", Item_GetDisplayName(item).c_str(), longItem},
      {"item number at its limit", Item_GetNumber(item).c_str(), "ITEM-LONG-NUMBER-0123456789-ABC"},
      {"inactive job", Job_GetText(job).c_str(), "OLD-JOB"},
      {"employee", Card_GetDisplayNameOrId(card).c_str(), "Hopper, Grace"},
      {"employee and id", Card_GetNameAndId(card).c_str(), "Hopper, Grace E-0000000000000"},
      {"user at its limit", User_GetName(user).c_str(), longUser},
      {"list entry at its limit", ListEntry_GetName(entry).c_str(), longEntry},
      {"location", Location_GetCode(place).c_str(), "BACK"},
      {"location name at its limit", Location_GetName(place).c_str(), longLocation},
      {"deleted item", Item_GetDisplayName(goneItem).c_str(), ""},
      {"deleted card", Card_GetDisplayNameOrId(goneCard).c_str(), ""},
      {"deleted user", User_GetName(0).c_str(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;

  char buffer[256];
  Account_CopyNumberText(account, buffer);
  EXPECT_STREQ(buffer, "9-9999");
  Account_CopyName(account, buffer);
  EXPECT_STREQ(buffer, "Retired account");
}

}  // namespace
