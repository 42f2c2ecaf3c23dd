// Reading the payroll tax-table file: a plain header of 101 bytes, then a
// body enciphered with ARC4 that deciphers to fixed-width fields (the table
// date, the three line lengths, then blocks of counts, one tax line and its
// formula and bracket rows, ended by three counts of -1). The whole file is
// read and checked here before anything is written, so a refused file
// changes nothing. Fields are taken by width and never past the text's end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kTaxTableHeaderSize = 101;
constexpr std::size_t kTaxTableMaxFileSize = 4u * 1024u * 1024u;

// A formula row's values: fixed amount, amount per allowance, percentage,
// minimum, maximum. A bracket row's: at least, less than, base tax,
// percentage, excess over.
struct TaxTableRow {
  char period = ' ';
  char status = ' ';
  double values[5] = {};
};

struct TaxTableTax {
  std::string code;       // four characters
  std::string name;       // trimmed
  bool annual = false;
  bool byStatus = false;
  std::string tableCode;  // four characters, or empty when the line's was not
  char area = ' ';
  char use = ' ';
  char switches = ' ';
  char kind = ' ';
  std::vector<TaxTableRow> formulas;
  std::vector<TaxTableRow> brackets;
};

struct TaxTableContents {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::vector<TaxTableTax> taxes;
  // Items of string list 6030 for rows skipped (17, 18) or table codes kept
  // (20), one per occurrence, for the load to show.
  std::vector<std::int32_t> notices;
};

// Why a file is refused: the item of string list 6030 its alert shows, 0
// for none; kNotTaxTableFile stands for items 44 and 45. A field cut short
// by the text's end or holding a NUL, and a value that is not decimal text,
// refuse the file with the alert of the step that takes it.
enum class TaxTableFault : std::int32_t {
  kNone = 0,
  kBadCounts = 14,
  kBadTaxCount = 15,
  kBadCode = 16,
  kBadFormulaRow = 17,
  kBadBracketRow = 18,
  kBadLineLengths = 19,
  kBadDate = 22,
  kNotTaxTableFile = 44,
};

// ARC4 over the data in place under the key.
void Arc4Crypt(std::string_view key, std::string* data);
// The deciphered text of a whole file, or the fault that refuses it: a file
// of the header alone or shorter, over the size limit, an empty key, or a
// body whose first eight characters hold one outside 32 to 126.
TaxTableFault DecipherTaxTableFile(std::string_view file, std::string_view key, std::string* text);
// The contents of a deciphered text, every field checked; on a fault the
// contents are left unspecified and must not be used.
TaxTableFault ParseTaxTableText(std::string_view text, TaxTableContents* contents);
