// The forms list of the outside forms viewer, as the payroll tax forms
// window reads it: a text file of one form a line, its fields separated by
// tabs. A line keeps at most 1023 bytes and a field 249; a longer one is
// cut at its bound, back to the start of a UTF-8 character, so no text is
// left with half a character. And the small rules the window applies to
// what it shows: the employer identification number and the state of the
// company's state payroll tax.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t kFormsListLineBytes = 1023;
constexpr std::size_t kFormsListFieldBytes = 249;

struct TaxFormEntry {
  std::string name, title, government, code, further;
  std::int16_t kind = 0;
  std::int16_t periodFlag = 0;
  std::string description;
};

// What marks the W-2 form among the entries: its code, and the text its
// title takes on.
struct W2FormMark {
  std::string code, titleSuffix;
};

// The text cut to at most the bytes, never inside a UTF-8 character.
std::string CutAtCharacter(const std::string& text, std::size_t bytes);

// The forms of the government (a state's two letters or the federal text,
// case ignored) in the order of the text's lines.
std::vector<TaxFormEntry> ParseTaxFormsList(const std::string& text, const std::string& government,
                                            const W2FormMark& w2);
// The same read from the file; false when the file cannot be read.
bool ReadTaxFormsList(const std::string& path, const std::string& government, const W2FormMark& w2,
                      std::vector<TaxFormEntry>* entries);

// Two digits, "-" and seven digits from the text's digits when it holds
// exactly nine; else empty.
std::string FormatEmployerId(const std::string& text);

// The index (from 0) of the state of the code among the states of list
// 550, each item's first two characters its code; the first when the code
// is not there.
std::int32_t StateChoiceOfCode(const std::vector<std::string>& states, const std::string& code);
