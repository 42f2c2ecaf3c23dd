// The forms list of the forms viewer; see tax_forms_list.h.
#include "payroll/tax_forms_list.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <strings.h>

namespace {

constexpr int kNameField = 0, kTitleField = 1, kGovernmentField = 2, kCodeField = 3, kKindField = 6,
              kPeriodFlagField = 7, kDescriptionField = 8;

bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    const std::string field = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    fields.push_back(CutAtCharacter(field, kFormsListFieldBytes));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

std::int16_t WholeNumber(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<std::int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

}  // namespace

std::string CutAtCharacter(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && IsContinuationByte(static_cast<unsigned char>(text[end]))) --end;
  return text.substr(0, end);
}

std::vector<TaxFormEntry> ParseTaxFormsList(const std::string& text, const std::string& government,
                                            const W2FormMark& w2) {
  std::vector<TaxFormEntry> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f = Fields(CutAtCharacter(line, kFormsListLineBytes));
    f.resize(kDescriptionField + 1);
    if (strcasecmp(f[kGovernmentField].c_str(), government.c_str()) != 0) continue;
    TaxFormEntry entry{f[kNameField], f[kTitleField], f[kGovernmentField], f[kCodeField], std::string(),
                       WholeNumber(f[kKindField]), WholeNumber(f[kPeriodFlagField]), f[kDescriptionField]};
    if (!w2.code.empty() && entry.code == w2.code) entry.title += w2.titleSuffix;
    entries.push_back(entry);
  }
  return entries;
}

bool ReadTaxFormsList(const std::string& path, const std::string& government, const W2FormMark& w2,
                      std::vector<TaxFormEntry>* entries) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  *entries = ParseTaxFormsList(text, government, w2);
  return true;
}

std::string FormatEmployerId(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits.size() == 9 ? digits.substr(0, 2) + "-" + digits.substr(2) : std::string();
}

std::int32_t StateChoiceOfCode(const std::vector<std::string>& states, const std::string& code) {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (!code.empty() && strncasecmp(states[i].c_str(), code.c_str(), 2) == 0) return static_cast<std::int32_t>(i);
  }
  return 0;
}
