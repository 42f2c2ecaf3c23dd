// Reading the notice files the electronic payments service leaves for
// payments a bank returned.
//
// A notice file is lines of comma-separated fields, numbered from 1. A
// field that starts with a double quote runs to the next double quote (it
// may hold commas; a quote without its closing one runs to the line's end)
// and the comma after it is skipped. Field 1 tells the record: the file
// header (its field 4 the file's date as eight digits), the batch header,
// an entry, or an addenda line (field 4 its sequence number, field 3 its
// value). A file is a returns file when its first line is the file header
// and its second a batch header whose field 2 is none of the batch kinds
// that are not returns. A return entry (an entry whose field 2 is one of
// the return kinds) carries the return code in field 3 (a letter and two
// digits), the payee's name in 9, the amount in 12 (digits and "." only)
// and a reference in 14; up to four addenda lines after it carry, by
// sequence number, what the payment's request sent: 1 the journal line, 2
// the card, 3 the reference, 4 the payment date (year, month, day as eight
// digits). Codes are compared upper-cased.
//
// The reader stands alone (the fuzz target compiles this file by itself):
// the codes come from the caller and nothing here reads the company file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NoticeFileCodes {
  std::string fileHeader;
  std::string batchHeader;
  std::string entryKinds;    // one-character codes of an entry
  std::string addendaKinds;  // one-character codes of an addenda line
  std::string returnKinds;   // one-character codes of field 2 of a return entry
  char returnCodeLetter = 'R';
  std::string otherBatches[2];  // batch kinds (field 2) that are not returns
};

struct ReturnedPaymentEntry {
  double amount = 0;  // rounded to cents; 0 when field 12 is not a plain amount
  std::int32_t returnCode = 0;
  std::int32_t journalLine = 0;
  std::int32_t card = 0;
  std::string payeeName;
  std::string reference;
  std::string dateDigits;  // "YYYYMMDD", empty when not given
};

struct NoticeFile {
  bool returns = false;
  std::string fileDate;  // the header's eight digits
  std::vector<ReturnedPaymentEntry> entries;
};

// The fields of one line, field n at index n - 1.
std::vector<std::string> NoticeFile_Fields(const std::string& line);
// The letter and two digits as a number; 0 for any other text.
std::int32_t NoticeFile_ReturnCode(const std::string& field, char letter);
// Field 12 as an amount rounded to cents; 0 unless it holds only digits
// and ".".
double NoticeFile_ParseAmount(const std::string& field);
// Reads a whole file: whether it is a returns file and, when it is, its
// return entries in file order.
NoticeFile NoticeFile_Read(const std::string& text, const NoticeFileCodes& codes);
