// The payroll tax-table file reader; see tax_table_file.h.
#include "payroll/tax_table_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/arc4.h>

namespace {

constexpr std::size_t kTaxLineLength = 60;
constexpr std::size_t kRowLineLength = 53;
constexpr std::size_t kCountWidth = 11;
constexpr std::array<std::size_t, 5> kFormulaWidths = {9, 9, 8, 9, 12};
constexpr std::array<std::size_t, 5> kBracketWidths = {9, 12, 9, 8, 9};
constexpr std::int32_t kFormulaOfOtherTax = static_cast<std::int32_t>(TaxTableFault::kBadFormulaRow);
constexpr std::int32_t kBracketOfOtherTax = static_cast<std::int32_t>(TaxTableFault::kBadBracketRow);
constexpr std::int32_t kTableCodeKept = 20;

// The text taken field by field. A take past the end, or of a field holding
// a NUL, fails and leaves the reader failed.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : text_(text) {}
  bool Take(std::size_t width, std::string_view* field) {
    if (failed_ || text_.size() - position_ < width) return Fail();
    *field = text_.substr(position_, width);
    position_ += width;
    if (field->find('\0') != std::string_view::npos) return Fail();
    return true;
  }
  bool TakeChar(char* c) {
    std::string_view field;
    if (!Take(1, &field)) return false;
    *c = field[0];
    return true;
  }

 private:
  bool Fail() {
    failed_ = true;
    return false;
  }
  std::string_view text_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal text only: an optional sign, digits, an optional point and
// digits, at least one digit; blanks around it. All blanks read as 0.
bool ParseDecimal(std::string_view field, double* value) {
  std::string_view s = Trimmed(field);
  if (s.empty()) {
    *value = 0;
    return true;
  }
  std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  std::size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  *value = std::strtod(std::string(s).c_str(), nullptr);
  return std::isfinite(*value);
}

bool ParseWhole(std::string_view field, std::int32_t* value) {
  std::string_view s = Trimmed(field);
  std::size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  if (i == s.size() || s.size() - i > 9) return false;
  for (std::size_t k = i; k < s.size(); ++k) {
    if (!IsDigit(s[k])) return false;
  }
  *value = std::atoi(std::string(s).c_str());
  return true;
}

bool TakeWhole(FieldReader* reader, std::int32_t* value) {
  std::string_view field;
  return reader->Take(kCountWidth, &field) && ParseWhole(field, value);
}

bool IsLeapYear(std::int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// YYYYMMDD, a day that exists.
bool ParseDate(std::string_view field, TaxTableContents* contents) {
  for (char c : field) {
    if (!IsDigit(c)) return false;
  }
  const std::int32_t y = std::atoi(std::string(field.substr(0, 4)).c_str());
  const std::int32_t m = std::atoi(std::string(field.substr(4, 2)).c_str());
  const std::int32_t d = std::atoi(std::string(field.substr(6, 2)).c_str());
  static constexpr std::int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1900 || m < 1 || m > 12 || d < 1) return false;
  if (d > kDays[m - 1] + (m == 2 && IsLeapYear(y) ? 1 : 0)) return false;
  contents->year = y;
  contents->month = m;
  contents->day = d;
  return true;
}

// A code of four printable characters, the first not blank ("EIC " is one).
bool IsFourCharacters(std::string_view code) {
  if (code.size() != 4 || code[0] == ' ') return false;
  for (char c : code) {
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return false;
  }
  return true;
}

bool TakeTaxLine(FieldReader* reader, TaxTableTax* tax, std::vector<std::int32_t>* notices, TaxTableFault* fault) {
  std::string_view code, name, unused, table;
  char annual = 0, byStatus = 0;
  if (!reader->Take(4, &code) || !reader->Take(30, &name) || !reader->TakeChar(&annual) ||
      !reader->TakeChar(&byStatus) || !reader->Take(4, &table) || !reader->Take(16, &unused) ||
      !reader->TakeChar(&tax->area) || !reader->TakeChar(&tax->use) || !reader->TakeChar(&tax->switches) ||
      !reader->TakeChar(&tax->kind) || !IsFourCharacters(code)) {
    *fault = TaxTableFault::kBadCode;
    return false;
  }
  tax->code = std::string(code);
  tax->name = std::string(Trimmed(name));
  tax->annual = annual == 'Y';
  tax->byStatus = byStatus == 'Y';
  if (IsFourCharacters(table)) {
    tax->tableCode = std::string(table);
  } else {
    notices->push_back(kTableCodeKept);
  }
  return true;
}

// One row line; a row of another tax is skipped with its notice.
bool TakeRow(FieldReader* reader, const std::array<std::size_t, 5>& widths, const std::string& code,
             std::int32_t otherTaxNotice, std::vector<TaxTableRow>* rows, std::vector<std::int32_t>* notices) {
  std::string_view rowCode;
  TaxTableRow row;
  if (!reader->Take(4, &rowCode) || !reader->TakeChar(&row.period) || !reader->TakeChar(&row.status)) return false;
  for (std::size_t k = 0; k < widths.size(); ++k) {
    std::string_view field;
    if (!reader->Take(widths[k], &field) || !ParseDecimal(field, &row.values[k])) return false;
  }
  if (rowCode != code) {
    notices->push_back(otherTaxNotice);
  } else {
    rows->push_back(row);
  }
  return true;
}

TaxTableFault TakeBlocks(FieldReader* reader, TaxTableContents* contents) {
  for (;;) {
    std::int32_t taxes = 0, formulas = 0, brackets = 0;
    if (!TakeWhole(reader, &taxes) || !TakeWhole(reader, &formulas) || !TakeWhole(reader, &brackets)) {
      return TaxTableFault::kBadCounts;
    }
    if (taxes == -1 && formulas == -1 && brackets == -1) return TaxTableFault::kNone;
    if (taxes != 1 || formulas < 0 || brackets < 0) return TaxTableFault::kBadTaxCount;
    TaxTableTax tax;
    TaxTableFault fault = TaxTableFault::kNone;
    if (!TakeTaxLine(reader, &tax, &contents->notices, &fault)) return fault;
    for (std::int32_t n = 0; n < formulas; ++n) {
      if (!TakeRow(reader, kFormulaWidths, tax.code, kFormulaOfOtherTax, &tax.formulas, &contents->notices)) {
        return TaxTableFault::kBadFormulaRow;
      }
    }
    for (std::int32_t n = 0; n < brackets; ++n) {
      if (!TakeRow(reader, kBracketWidths, tax.code, kBracketOfOtherTax, &tax.brackets, &contents->notices)) {
        return TaxTableFault::kBadBracketRow;
      }
    }
    contents->taxes.push_back(std::move(tax));
  }
}

}  // namespace

void Arc4Crypt(std::string_view key, std::string* data) {
  // The key schedule reads no key byte past the 256th, the most the cipher takes.
  CryptoPP::Weak::ARC4 cipher(reinterpret_cast<const CryptoPP::byte*>(key.data()),
                              std::min<std::size_t>(key.size(), 256));
  cipher.ProcessString(reinterpret_cast<CryptoPP::byte*>(data->data()), data->size());
}

TaxTableFault DecipherTaxTableFile(std::string_view file, std::string_view key, std::string* text) {
  if (file.size() <= kTaxTableHeaderSize || file.size() > kTaxTableMaxFileSize || key.empty()) {
    return TaxTableFault::kNotTaxTableFile;
  }
  *text = std::string(file.substr(kTaxTableHeaderSize));
  Arc4Crypt(key, text);
  for (std::size_t i = 0; i < text->size() && i < 8; ++i) {
    const auto c = static_cast<std::uint8_t>((*text)[i]);
    if (c < 32 || c > 126) return TaxTableFault::kNotTaxTableFile;
  }
  return TaxTableFault::kNone;
}

TaxTableFault ParseTaxTableText(std::string_view text, TaxTableContents* contents) {
  FieldReader reader(text);
  std::string_view date, unused;
  if (!reader.Take(8, &date)) return TaxTableFault::kNotTaxTableFile;
  if (!ParseDate(date, contents)) return TaxTableFault::kBadDate;
  if (!reader.Take(33, &unused)) return TaxTableFault::kNotTaxTableFile;
  std::int32_t lengths[3] = {};
  for (std::int32_t& length : lengths) {
    if (!TakeWhole(&reader, &length)) return TaxTableFault::kBadLineLengths;
  }
  if (lengths[0] != static_cast<std::int32_t>(kTaxLineLength) || lengths[1] != static_cast<std::int32_t>(kRowLineLength) ||
      lengths[2] != static_cast<std::int32_t>(kRowLineLength)) {
    return TaxTableFault::kBadLineLengths;
  }
  return TakeBlocks(&reader, contents);
}
