// Reading returned-payment notice files; see returned_payment_notices.h.
#include "trade/returned_payment_notices.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::size_t kAddendaLines = 4;
constexpr std::size_t kDateDigits = 8;

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Numbers count from 1, and a number past the line's end gives an empty text, so callers need not
// check how many fields a line has.
std::string Field(const std::vector<std::string>& fields, std::size_t n) {
  return n >= 1 && n <= fields.size() ? fields[n - 1] : std::string();
}

// Here codes is a set of single characters: with "AB", the field "b" matches, while "AB" and an
// empty field do not.
bool IsOneOf(const std::string& field, const std::string& codes) {
  return field.size() == 1 && Upper(codes).find(Upper(field)[0]) != std::string::npos;
}

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A positive id in decimal digits; 0 for anything else or one too large.
std::int32_t IdOf(const std::string& text) {
  // Ten digits hold INT32_MAX and cannot overflow the long long; "4294967296" passes this test and
  // becomes 0 at the range check below.
  if (!AllDigits(text) || text.size() > 10) return 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return value <= INT32_MAX ? static_cast<std::int32_t>(value) : 0;
}

// Accepts line ends with or without a carriage return. A blank line in the middle is kept as an
// empty string, while a final newline adds no line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool IsAddenda(const std::vector<std::string>& fields, const NoticeFileCodes& codes) {
  return IsOneOf(Field(fields, 1), codes.addendaKinds);
}

bool IsReturnEntry(const std::vector<std::string>& fields, const NoticeFileCodes& codes) {
  return IsOneOf(Field(fields, 1), codes.entryKinds) && IsOneOf(Field(fields, 2), codes.returnKinds);
}

// The entry's own fields, then what its addenda lines add.
ReturnedPaymentEntry ReadEntry(const std::vector<std::string>& entry, const NoticeFileCodes& codes) {
  ReturnedPaymentEntry r;
  r.returnCode = NoticeFile_ReturnCode(Field(entry, 3), codes.returnCodeLetter);
  r.amount = NoticeFile_ParseAmount(Field(entry, 12));
  r.payeeName = Field(entry, 9);
  r.reference = Field(entry, 14);
  return r;
}

void TakeAddenda(std::size_t sequence, const std::vector<std::string>& addenda, ReturnedPaymentEntry* r) {
  // The number the line carries must equal its place after the entry: a line numbered 3 standing
  // second is ignored, though the caller still moves past it.
  if (IdOf(Field(addenda, 4)) != static_cast<std::int32_t>(sequence)) return;
  const std::string value = Field(addenda, 3);
  switch (sequence) {
    case 1: r->journalLine = IdOf(value); break;
    case 2: r->card = IdOf(value); break;
    case 3:
      // An empty value keeps the reference already read from the entry's field 14.
      if (!value.empty()) r->reference = value;
      break;
    default:
      // Only the form is checked here; whether the digits are a real date is left to NoticeDate.
      if (value.size() == kDateDigits && AllDigits(value)) r->dateDigits = value;
      break;
  }
}

// The date is written only when the result is true, so a refused file leaves it untouched.
bool IsReturnsFile(const std::vector<std::string>& lines, const NoticeFileCodes& codes, std::string* date) {
  if (lines.size() < 2) return false;
  const std::vector<std::string> header = NoticeFile_Fields(lines[0]);
  const std::vector<std::string> batch = NoticeFile_Fields(lines[1]);
  if (Upper(Field(header, 1)) != Upper(codes.fileHeader) || Upper(Field(batch, 1)) != Upper(codes.batchHeader)) {
    return false;
  }
  const std::string kind = Upper(Field(batch, 2));
  if (kind == Upper(codes.otherBatches[0]) || kind == Upper(codes.otherBatches[1])) return false;
  *date = Field(header, 4);
  return true;
}

}  // namespace

std::vector<std::string> NoticeFile_Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (true) {
    if (at < line.size() && line[at] == '"') {
      const std::size_t close = line.find('"', at + 1);
      if (close == std::string::npos) {
        fields.push_back(line.substr(at + 1));
        return fields;
      }
      fields.push_back(line.substr(at + 1, close - at - 1));
      at = close + 2;  // the comma after the closing quote
    } else {
      const std::size_t comma = line.find(',', at);
      fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      if (comma == std::string::npos) return fields;
      at = comma + 1;
    }
    // Being exactly at the end means the line closed with a comma, so one more round adds the
    // empty last field: "a," gives "a" and "". After a closing quote that ends the line, at is one
    // past the size and nothing is added.
    if (at > line.size()) return fields;
  }
}

// With the letter R, "r02" gives 2. The size test comes first, so both digits are there to read.
std::int32_t NoticeFile_ReturnCode(const std::string& field, char letter) {
  const std::string code = Upper(field);
  if (code.size() != 3 || code[0] != static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) ||
      !AllDigits(code.substr(1))) {
    return 0;
  }
  return (code[1] - '0') * 10 + (code[2] - '0');
}

double NoticeFile_ParseAmount(const std::string& field) {
  for (char c : field) {
    // A minus sign is refused here as well, so the result is never negative.
    if ((c < '0' || c > '9') && c != '.') return 0;
  }
  const double cents = std::round(std::strtod(field.c_str(), nullptr) * 100);
  // A run of digits too long for a double becomes infinite and counts as 0.
  return std::isfinite(cents) ? cents / 100 : 0;
}

NoticeFile NoticeFile_Read(const std::string& text, const NoticeFileCodes& codes) {
  NoticeFile file;
  const std::vector<std::string> lines = Lines(text);
  if (!IsReturnsFile(lines, codes, &file.fileDate)) return file;
  file.returns = true;
  // The first two lines are the headers IsReturnsFile has checked.
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::vector<std::string> fields = NoticeFile_Fields(lines[i]);
    if (!IsReturnEntry(fields, codes)) continue;
    ReturnedPaymentEntry entry = ReadEntry(fields, codes);
    // Each addenda line taken moves i forward, so the outer loop resumes after it. A line of
    // another kind ends the group without being consumed, so an entry that follows fewer than four
    // addenda lines is still read as an entry.
    for (std::size_t sequence = 1; sequence <= kAddendaLines && i + 1 < lines.size(); ++sequence) {
      const std::vector<std::string> addenda = NoticeFile_Fields(lines[i + 1]);
      if (!IsAddenda(addenda, codes)) break;
      TakeAddenda(sequence, addenda, &entry);
      ++i;
    }
    file.entries.push_back(std::move(entry));
  }
  return file;
}
