// The payroll tax-table file as the build writes it: each tax and row read
// back equals its line of the source table field by field, and each damaged
// file is refused with its alert. The source table is read here on its own,
// sharing nothing with the writer or the reader.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bin_folder.h"
#include "core/string_lists.h"
#include "objects/objects_fixture.h"
#include "payroll/tax_table_file.h"

namespace datatest {
namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream s(line);
  std::string field;
  while (std::getline(s, field, '\t')) fields.push_back(field);
  return fields;
}

// The source table's lines of one kind, without comments.
std::vector<std::vector<std::string>> SourceLines(const char* kind) {
  std::ifstream in(std::string(ZORV_SOURCE_DIR) + "/resources/payroll/tax_tables_2026.tsv");
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> fields = Split(line);
    if (!fields.empty() && fields[0] == kind) lines.push_back(fields);
  }
  return lines;
}

class TaxTableFileTest : public ObjectsTest {
 protected:
  static std::string Key() { return GetIndString(6030, 40).c_str(); }
  static TaxTableFault Read(const std::string& path, TaxTableContents* contents) {
    std::string text;
    const TaxTableFault fault = DecipherTaxTableFile(FileText(path), Key(), &text);
    return fault != TaxTableFault::kNone ? fault : ParseTaxTableText(text, contents);
  }
};

TEST_F(TaxTableFileTest, EachTaxAndRowEqualsItsSourceLine) {
  TaxTableContents contents;
  const std::string name = GetIndString(6030, 10).c_str();
  ASSERT_EQ(Read(TestBinFolder() + "/" + name, &contents), TaxTableFault::kNone);
  EXPECT_TRUE(contents.notices.empty());
  const std::string date = SourceLines("date").at(0).at(1);
  EXPECT_EQ(contents.year * 10000 + contents.month * 100 + contents.day, std::stoi(date));
  const auto taxes = SourceLines("tax");
  const auto brackets = SourceLines("bracket");
  const auto formulas = SourceLines("formula");
  ASSERT_EQ(contents.taxes.size(), taxes.size());
  std::size_t bracket = 0, formula = 0;
  auto expectRow = [](const TaxTableRow& row, const std::vector<std::string>& source) {
    EXPECT_EQ(row.period, source[2][0]);
    EXPECT_EQ(row.status, source[3] == "-" ? ' ' : source[3][0]);
    for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(row.values[k], std::stod(source[4 + k])) << source[1] << " value " << k;
  };
  for (std::size_t t = 0; t < taxes.size(); ++t) {
    const TaxTableTax& tax = contents.taxes[t];
    const auto& source = taxes[t];
    SCOPED_TRACE(source[1]);
    EXPECT_EQ(tax.code, source[1]);
    EXPECT_EQ(tax.name, source[2]);
    EXPECT_EQ(tax.annual, source[3] == "Y");
    EXPECT_EQ(tax.byStatus, source[4] == "Y");
    EXPECT_EQ(tax.tableCode, source[5]);
    EXPECT_EQ(std::string({tax.area, tax.use, tax.switches, tax.kind}), source[6] + source[7] + source[8] + source[9]);
    for (const TaxTableRow& row : tax.formulas) expectRow(row, formulas.at(formula++));
    for (const TaxTableRow& row : tax.brackets) expectRow(row, brackets.at(bracket++));
  }
  EXPECT_EQ(bracket, brackets.size());
  EXPECT_EQ(formula, formulas.size());
}

TEST_F(TaxTableFileTest, EachDamagedFileIsRefusedWithItsAlert) {
  const struct {
    const char* file;
    TaxTableFault fault;
  } cases[] = {
      {"valid.ptt", TaxTableFault::kNone},
      {"header_only.ptt", TaxTableFault::kNotTaxTableFile},
      {"control_start.ptt", TaxTableFault::kNotTaxTableFile},
      {"high_byte_start.ptt", TaxTableFault::kNotTaxTableFile},
      {"wrong_key.ptt", TaxTableFault::kNotTaxTableFile},
      {"oversize.ptt", TaxTableFault::kNotTaxTableFile},
      {"bad_date.ptt", TaxTableFault::kBadDate},
      {"line_lengths.ptt", TaxTableFault::kBadLineLengths},
      {"cut_in_counts.ptt", TaxTableFault::kBadCounts},
      {"cut_in_row.ptt", TaxTableFault::kBadBracketRow},
      {"counts_above_lines.ptt", TaxTableFault::kBadBracketRow},
      {"nul_in_field.ptt", TaxTableFault::kBadCode},
      {"two_taxes.ptt", TaxTableFault::kBadTaxCount},
      {"value_nan.ptt", TaxTableFault::kBadBracketRow},
      {"value_inf.ptt", TaxTableFault::kBadBracketRow},
      {"value_exponent.ptt", TaxTableFault::kBadBracketRow},
      {"value_hex.ptt", TaxTableFault::kBadBracketRow},
  };
  for (const auto& c : cases) {
    TaxTableContents contents;
    EXPECT_EQ(Read(TestBinFolder() + "/tax_tables_hostile/" + c.file, &contents), c.fault) << c.file;
  }
}

// Text cut at every length short of its end is refused, never read past.
TEST_F(TaxTableFileTest, TextCutAnywhereIsRefused) {
  std::string text;
  ASSERT_EQ(DecipherTaxTableFile(FileText(TestBinFolder() + "/tax_tables_hostile/valid.ptt"), Key(), &text),
            TaxTableFault::kNone);
  for (std::size_t length = 0; length < text.size(); ++length) {
    TaxTableContents contents;
    const std::string cut = text.substr(0, length);
    EXPECT_NE(ParseTaxTableText(cut, &contents), TaxTableFault::kNone) << length;
  }
}

TEST_F(TaxTableFileTest, ARowOfAnotherTaxIsSkippedWithItsNotice) {
  std::string text;
  ASSERT_EQ(DecipherTaxTableFile(FileText(TestBinFolder() + "/tax_tables_hostile/valid.ptt"), Key(), &text),
            TaxTableFault::kNone);
  const std::size_t row = text.find("FUTAA");
  ASSERT_NE(row, std::string::npos);
  text.replace(row, 4, "FSOC");
  TaxTableContents contents;
  ASSERT_EQ(ParseTaxTableText(text, &contents), TaxTableFault::kNone);
  EXPECT_EQ(contents.notices, std::vector<std::int32_t>{18});
  EXPECT_TRUE(contents.taxes.back().brackets.empty());
}

TEST_F(TaxTableFileTest, TheCipherGivesTheRfc6229Keystreams) {
  const struct {
    std::string key;
    std::size_t offset;
    const char* stream;
  } cases[] = {
      {"\x01\x02\x03\x04\x05", 0, "b2396305f03dc027ccc3524a0a1118a8"},
      {"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10", 4096, "a36a4c301ae8ac13610ccbc12256cacc"},
  };
  for (const auto& c : cases) {
    std::string data(c.offset + 16, '\0');
    Arc4Crypt(c.key, &data);
    std::string hex;
    for (std::size_t i = c.offset; i < data.size(); ++i) {
      static const char kDigits[] = "0123456789abcdef";
      hex += kDigits[static_cast<unsigned char>(data[i]) >> 4];
      hex += kDigits[static_cast<unsigned char>(data[i]) & 15];
    }
    EXPECT_EQ(hex, c.stream);
  }
}

}  // namespace
}  // namespace datatest
