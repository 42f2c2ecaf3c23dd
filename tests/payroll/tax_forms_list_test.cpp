// The forms viewer's forms list as the tax forms window reads it: the forms
// of one government, the W-2 form's title marked, missing fields empty;
// lines and fields past their bounds cut before a whole UTF-8 character;
// no list file, no forms; and the employer identification number and the
// state of a code as the window shows them.
#include "payroll/tax_forms_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

const W2FormMark kW2{"W-2", " (set up first)"};

bool IsWholeUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST(TaxFormsList, TheFormsOfTheGovernmentInFileOrder) {
  const std::string text =
      "941\tQuarterly Federal Tax Return\tFederal\t941\t\t\t3\t0\tThe quarter's wages and taxes\r\n"
      "DE 9\tQuarterly Contribution Return\tCA\tDE9\t\t\t3\t4\tCalifornia's quarter\r\n"
      "W2\tWage and Tax Statement\tfederal\tW-2\t\t\t2\t0\tEach employee's year\r\n"
      "940\tAnnual FUTA Return\tFEDERAL\r\n";
  struct Case {
    const char* government;
    std::vector<std::string> titles;
  };
  for (const Case& c : {Case{"Federal", {"Quarterly Federal Tax Return", "Wage and Tax Statement (set up first)",
                                         "Annual FUTA Return"}},
                        Case{"ca", {"Quarterly Contribution Return"}}, Case{"NY", {}}}) {
    const std::vector<TaxFormEntry> entries = ParseTaxFormsList(text, c.government, kW2);
    std::vector<std::string> titles;
    for (const TaxFormEntry& e : entries) titles.push_back(e.title);
    EXPECT_EQ(titles, c.titles) << c.government;
  }
  const std::vector<TaxFormEntry> state = ParseTaxFormsList(text, "CA", kW2);
  ASSERT_EQ(state.size(), 1u);
  EXPECT_EQ(state[0].name, "DE 9");
  EXPECT_EQ(state[0].code, "DE9");
  EXPECT_EQ(state[0].kind, 3);
  EXPECT_EQ(state[0].periodFlag, 4);
  EXPECT_EQ(state[0].description, "California's quarter");
  const TaxFormEntry short940 = ParseTaxFormsList(text, "Federal", kW2).back();
  EXPECT_EQ(short940.code, "");
  EXPECT_EQ(short940.kind, 0);
  EXPECT_EQ(short940.description, "");
}

// A field of 300 two-byte characters keeps 124 of them (248 bytes, the
// 249th would split one); a line of 1,500 bytes ends at its bound, the
// rest of it is no line of its own.
TEST(TaxFormsList, LongLinesAndFieldsAreCutBeforeAWholeCharacter) {
  std::string wide;
  for (int i = 0; i < 300; ++i) wide += "\xC3\xA9";  // é
  std::string longDescription;
  while (longDescription.size() < 1500) longDescription += "\xE2\x82\xAC";  // €
  const std::string text = "F1\t" + wide + "\tFederal\tX\t\t\t1\t0\t" + longDescription + "\tFederal\n" +
                           "F2\tSecond\tFederal\n";
  const std::vector<TaxFormEntry> entries = ParseTaxFormsList(text, "Federal", kW2);
  ASSERT_EQ(entries.size(), 2u) << "the cut-off part of a long line is no form";
  EXPECT_EQ(entries[0].title.size(), 248u);
  EXPECT_TRUE(IsWholeUtf8(entries[0].title));
  EXPECT_LE(entries[0].description.size(), kFormsListFieldBytes);
  EXPECT_TRUE(IsWholeUtf8(entries[0].description));
  EXPECT_EQ(entries[1].title, "Second");
  for (std::size_t bytes : {0u, 1u, 2u, 3u, 4u}) {
    EXPECT_TRUE(IsWholeUtf8(CutAtCharacter("\xE2\x82\xAC\xC3\xA9", bytes))) << bytes;
  }
  EXPECT_EQ(CutAtCharacter("\xE2\x82\xAC\xC3\xA9", 4), "\xE2\x82\xAC");
}

TEST(TaxFormsList, NoListFileNoForms) {
  std::vector<TaxFormEntry> entries;
  EXPECT_FALSE(ReadTaxFormsList(::testing::TempDir() + "no-forms-list-" + std::to_string(::getpid()), "Federal",
                                kW2, &entries));
  const std::string path = ::testing::TempDir() + "forms-list-" + std::to_string(::getpid());
  std::ofstream(path) << "941\tQuarterly\tFederal\n";
  ASSERT_TRUE(ReadTaxFormsList(path, "Federal", kW2, &entries));
  EXPECT_EQ(entries.size(), 1u);
  ::unlink(path.c_str());
}

TEST(TaxFormsList, EmployerIdAndStateOfACode) {
  struct Id {
    const char* typed;
    const char* shown;
  };
  for (const Id& c : {Id{"12 345 6789", "12-3456789"}, Id{"12-3456789", "12-3456789"}, Id{"1234 5678", ""},
                      Id{"12 3456 7890", ""}, Id{"", ""}}) {
    EXPECT_EQ(FormatEmployerId(c.typed), c.shown) << c.typed;
  }
  const std::vector<std::string> states = {"AL  Alabama", "AK  Alaska", "AZ  Arizona"};
  struct State {
    const char* code;
    std::int32_t choice;
  };
  for (const State& c : {State{"AK", 1}, State{"az", 2}, State{"ZZ", 0}, State{"", 0}}) {
    EXPECT_EQ(StateChoiceOfCode(states, c.code), c.choice) << c.code;
  }
}

}  // namespace
