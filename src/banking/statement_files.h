// Bank statement files: a statement downloaded from a bank, read into
// statement lines (amount, text, date, number) for the matching window.
//
// Two forms are read, told apart by their first recognisable line: the
// header form, whose lines begin with a letter code after a "!Type:" header
// line, and the tag form, made of "<"-tags and their values, closing tags
// optional. The header lines and tag names are texts of the resource files
// (string list 5050, list 1481). The file goes through the import reader;
// each field is checked by the import field rules. A faulty transaction is
// never accepted: it is written to the import log and the reading goes on.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"
#include "sys/cstring.h"

constexpr std::int16_t kStatementFileTexts = 1480;
constexpr std::int16_t kStatementTags = 1481;
constexpr std::int16_t kUnreadableStatementItem = 13;

// One accepted transaction: deposits positive, withdrawals negative.
struct StatementLine {
  double amount = 0;
  sys::CString text;
  DayNumber date = 0;
  sys::CString number;  // at most 8 characters
};

struct BankStatementRead {
  bool tagForm = false;
  std::vector<StatementLine> lines;
  std::int32_t read = 0;
  std::int32_t rejected = 0;
  sys::CString log;      // the import log; empty when nothing was rejected
  sys::CString summary;  // transactions read, accepted and rejected
};

// Reads the file; false (the failure flag set) when it cannot be read or
// its form is not recognised, and nothing is read.
bool BankStatement_ReadFile(const char* path, BankStatementRead* result);

// Detects the form of the import reader's open file from its position,
// which it keeps; false when neither form is recognised.
bool BankStatement_DetectFormat(bool* tagForm);
// Parses the import reader's open file in the detected form.
void BankStatement_Parse(bool tagForm, BankStatementRead* result);

// Writes the log of rejected transactions as the bank statement import's
// log beside the company file (an old one is removed; none is left when
// nothing was rejected); gives its path, empty when there is none.
sys::CString BankStatement_WriteLog(const BankStatementRead& result);
