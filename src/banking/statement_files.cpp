// Reading bank statement files (see statement_files.h).
#include "banking/statement_files.h"

#include <cstdio>
#include <string>

#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/string_lists.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "sys/codepage.h"

namespace {

constexpr std::int16_t kImportTexts = 5050;
constexpr std::int16_t kHeaderPatternItem = 115;  // "!Type:^0"
constexpr std::int16_t kFirstHeaderKind = 108;
constexpr std::int16_t kLastHeaderKind = 112;
constexpr std::int16_t kFirstFormTag = 1;
constexpr std::int16_t kSecondFormTag = 2;
constexpr std::int16_t kStartTag = 3;
constexpr std::int16_t kEndTag = 4;
constexpr std::int16_t kAmountTag = 5;
constexpr std::int16_t kNumberTag = 6;
constexpr std::int16_t kReferenceTag = 7;
constexpr std::int16_t kPayeeTag = 8;
constexpr std::int16_t kMemoTag = 9;
constexpr std::int16_t kDateTag = 10;
constexpr std::int16_t kTagDatePattern = 16;
constexpr std::int16_t kPayeeAndMemo = 17;
constexpr std::int16_t kLogTitle = 20;
constexpr std::int16_t kLogSubtitle = 21;
constexpr std::int16_t kLogColumns = 22;
constexpr std::int16_t kLogTotals = 23;
constexpr int kAmountLength = 15;
constexpr int kTagDateLength = 8;
constexpr int kHeaderDateLength = 10;
constexpr int kNumberLength = 8;
constexpr int kPayeeLength = 32;
constexpr int kMemoLength = 255;
bool Failing() { return ProgramFailureFlag != 0; }

enum FieldKind { kAmount = 1, kDate, kNumber, kPayee, kMemo };

// The transaction being read: its stored values and the raw texts the log
// shows.
struct Transaction {
  double amount = 0;
  DayNumber date = 0;
  sys::CString number;
  sys::CString payee;
  sys::CString memo;
  bool haveAmount = false;
  bool haveDate = false;
  bool error = false;
  bool begun = false;  // a field of it was read
  sys::CString rawAmount;
  sys::CString rawDate;
  sys::CString rawNumber;
  sys::CString rawPayee;
};

bool AtLineEnd() { return ImportCurrentChar() == '\r' || ImportCurrentChar() == '\n'; }

void SkipLineEnd() {
  if (ImportCurrentChar() == '\r') AdvanceImportChar();
  if (ImportCurrentChar() == '\n') AdvanceImportChar();
}

sys::CString TokenText(std::string& raw) {
  if (raw.size() > kImportFieldLimit) raw.resize(kImportFieldLimit);
  sys::CString text(sys::AnsiFromUtf8(raw.data(), raw.size()).c_str());
  text.Trim();
  return text;
}

void Take(std::string& raw) {
  if (raw.size() <= kImportFieldLimit) raw += static_cast<char>(ImportCurrentChar());
  AdvanceImportChar();
}

// The rest of the line; the line end is skipped.
sys::CString ReadLineToken() {
  std::string raw;
  while (!AtImportFileEnd() && !AtLineEnd() && !Failing()) Take(raw);
  SkipLineEnd();
  return TokenText(raw);
}

// From the next "<" through the next ">", line ends left out.
sys::CString ReadTagToken() {
  std::string raw;
  while (!AtImportFileEnd() && ImportCurrentChar() != '<' && !Failing()) AdvanceImportChar();
  while (!AtImportFileEnd() && !Failing()) {
    const std::uint8_t c = ImportCurrentChar();
    if (c == '\r' || c == '\n') {
      AdvanceImportChar();
      continue;
    }
    Take(raw);
    if (c == '>') break;
  }
  return TokenText(raw);
}

// A tag's value: everything up to the next "<".
sys::CString ReadTagValue() {
  std::string raw;
  while (!AtImportFileEnd() && ImportCurrentChar() != '<' && !Failing()) Take(raw);
  return TokenText(raw);
}

bool IsHeaderLine(const sys::CString& token) {
  for (std::int16_t kind = kFirstHeaderKind; kind <= kLastHeaderKind; ++kind) {
    sys::CString header;
    LoadListStringParams(header, kImportTexts, kHeaderPatternItem, GetIndString(kImportTexts, kind), "", "", "");
    if (token.CompareNoCase(header) == 0) return true;
  }
  return false;
}

bool IsFormTag(const sys::CString& token) {
  return token.CompareNoCase(GetIndString(kStatementTags, kFirstFormTag)) == 0 ||
         token.CompareNoCase(GetIndString(kStatementTags, kSecondFormTag)) == 0;
}

bool TagIs(const sys::CString& tag, std::int16_t item) {
  return tag.CompareNoCase(GetIndString(kStatementTags, item)) == 0;
}

// Checks the text against the rule set up for its field: true when it
// holds a refused character, or was cut and cutting is an error.
bool FieldFaulty(sys::CString& text, bool cutIsError) {
  const std::int32_t answer = CheckImportFieldChars(text);
  return answer == kImportFieldRefused || (cutIsError && answer == kImportFieldCut);
}

bool TextAt(const std::string& s, std::size_t i, const std::string& part) {
  return !part.empty() && s.compare(i, part.size(), part) == 0;
}

// Whether an amount reads one way only: at most one minus sign, first; the
// currency text before the digits or after them; digits with grouping
// separators between them and at most one decimal separator ("--5", "5-"
// and "$-5" are refused, not read as -5).
bool IsCleanAmount(const sys::CString& text) {
  const IntlSettings& intl = GetIntlSettings();
  const std::string s = text.c_str();
  const std::string currency = intl.CurrencyText().c_str();
  const std::string decimal = intl.DecimalSeparator().c_str();
  const std::string group = intl.ThousandsSeparator().c_str();
  std::size_t i = s.rfind('-', 0) == 0 ? 1 : 0;
  if (TextAt(s, i, currency)) i += currency.size();
  bool digits = false, point = false;
  while (i < s.size()) {
    if (s[i] >= '0' && s[i] <= '9') {
      digits = true;
      ++i;
    } else if (!point && TextAt(s, i, decimal)) {
      point = true;
      i += decimal.size();
    } else if (!point && digits && TextAt(s, i, group)) {
      i += group.size();
    } else if (digits && TextAt(s, i, currency) && i + currency.size() == s.size()) {
      i = s.size();
    } else {
      return false;
    }
  }
  return digits;
}

bool StoreAmount(Transaction& t, sys::CString text, bool tagForm) {
  t.rawAmount = text;
  text.Remove(' ');
  if (tagForm) {
    const int point = text.Find('.') >= 0 ? text.Find('.') : text.Find(',');
    if (point >= 0) {
      text.Delete(point);
      text.Insert(point, DecimalSeparatorText());
    }
  }
  AllowAmountImportChars(kAmountLength, true, true);
  if (FieldFaulty(text, true) || !IsCleanAmount(text) || ParseFractionNumber(text, 2) == 0) return false;
  t.amount = ParsedNumberValue;
  t.haveAmount = true;
  return true;
}

bool StoreDate(Transaction& t, sys::CString text, bool tagForm) {
  t.rawDate = text;
  AllowAnyImportChars(tagForm ? kTagDateLength : kHeaderDateLength);
  if (FieldFaulty(text, false)) return false;
  if (tagForm) {
    if (text.GetLength() < kTagDateLength) return false;
    sys::CString rewritten;
    LoadListStringParams(rewritten, kStatementFileTexts, kTagDatePattern, text.Mid(4, 2), text.Mid(6, 2),
                         text.Left(4), "");
    text = rewritten.Left(kHeaderDateLength);
    if (ParseDateMDY(text) == 0) return false;
  } else if (ParseDate(text, 0) == 0) {
    return false;
  }
  t.date = ParsedDayNumber;
  t.haveDate = true;
  return true;
}

bool AllDigits(const sys::CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

bool StoreNumber(Transaction& t, sys::CString text) {
  t.rawNumber = text;
  if (text.GetLength() > kNumberLength && AllDigits(text)) text = text.Right(kNumberLength);
  AllowAnyImportChars(kNumberLength);
  if (FieldFaulty(text, false)) return false;
  t.number = text;
  return true;
}

bool StoreText(sys::CString* stored, sys::CString text, int length) {
  AllowAnyImportChars(length);
  if (FieldFaulty(text, false)) return false;
  *stored = text;
  return true;
}

void StoreField(Transaction& t, FieldKind kind, const sys::CString& text, bool tagForm) {
  t.begun = true;
  bool ok = true;
  switch (kind) {
    case kAmount: ok = StoreAmount(t, text, tagForm); break;
    case kDate: ok = StoreDate(t, text, tagForm); break;
    case kNumber: ok = StoreNumber(t, text); break;
    case kPayee:
      t.rawPayee = text;
      ok = StoreText(&t.payee, text, kPayeeLength);
      break;
    case kMemo: ok = StoreText(&t.memo, text, kMemoLength); break;
  }
  if (!ok) t.error = true;
}

// The line's text: the payee, the memo, or both when the memo says more
// than the payee.
sys::CString LineText(const Transaction& t) {
  sys::CString memo = t.memo;
  if (t.payee.GetLength() > 0 && memo.Left(t.payee.GetLength()).CompareNoCase(t.payee) == 0) {
    memo = memo.Mid(t.payee.GetLength());
  }
  memo.Trim();
  if (memo.IsEmpty()) return t.payee;
  if (t.payee.IsEmpty()) return memo;
  sys::CString text;
  LoadListStringParams(text, kStatementFileTexts, kPayeeAndMemo, t.payee, memo, "", "");
  return text;
}

void AddLine(const Transaction& t, BankStatementRead* result) {
  StatementLine line;
  line.amount = t.amount;
  line.text = LineText(t);
  line.date = t.date;
  line.number = t.number;
  result->lines.push_back(line);
}

sys::CString Padded(const sys::CString& text, int width) {
  sys::CString padded = text;
  while (padded.GetLength() < width) padded += ' ';
  return padded;
}

void LogRejected(const Transaction& t, BankStatementRead* result) {
  if (result->rejected == 0) {
    result->log += GetIndString(kStatementFileTexts, kLogTitle);
    result->log += GetIndString(kStatementFileTexts, kLogSubtitle);
    result->log += "\r\n";
    result->log += GetIndString(kStatementFileTexts, kLogColumns);
  }
  result->log += "\r\n";
  result->log += Padded(t.rawDate, 12);
  result->log += Padded(t.rawNumber, 15);
  result->log += Padded(t.rawPayee, 55);
  result->log += Padded(t.rawAmount, 12);
  result->rejected += 1;
}

void FinishTransaction(const Transaction& t, BankStatementRead* result) {
  result->read += 1;
  if (t.haveAmount && t.haveDate && !t.error) {
    AddLine(t, result);
  } else {
    LogRejected(t, result);
  }
}

// Tags are read whatever their case; a transaction ends at its end tag, at
// the next transaction's start tag (a file that leaves its transactions
// open) or at the end of the file.
void ParseTagged(BankStatementRead* result) {
  bool started = false;
  while (!AtImportFileEnd() && !Failing()) {
    if (!started && !TagIs(ReadTagToken(), kStartTag)) continue;
    started = false;
    Transaction t;
    while (!AtImportFileEnd() && !Failing()) {
      const sys::CString tag = ReadTagToken();
      if (TagIs(tag, kEndTag)) break;
      if (TagIs(tag, kStartTag)) {
        started = true;
        break;
      }
      FieldKind kind;
      if (TagIs(tag, kAmountTag)) {
        kind = kAmount;
      } else if (TagIs(tag, kNumberTag) || TagIs(tag, kReferenceTag)) {
        kind = kNumber;
      } else if (TagIs(tag, kPayeeTag)) {
        kind = kPayee;
      } else if (TagIs(tag, kMemoTag)) {
        kind = kMemo;
      } else if (TagIs(tag, kDateTag)) {
        kind = kDate;
      } else {
        continue;
      }
      StoreField(t, kind, ReadTagValue(), true);
    }
    FinishTransaction(t, result);
  }
}

void ParseHeaderForm(BankStatementRead* result) {
  while (!AtImportFileEnd() && !Failing()) {
    Transaction t;
    bool ended = false;
    while (!AtImportFileEnd() && !Failing()) {
      const sys::CString line = ReadLineToken();
      if (line.GetLength() > 0 && line[0] == '^') {
        ended = true;
        break;
      }
      if (line.IsEmpty()) continue;
      const sys::CString value = line.Mid(1);
      switch (line[0]) {
        case 'D': case 'd': StoreField(t, kDate, value, false); break;
        case 'M': case 'm': StoreField(t, kMemo, value, false); break;
        case 'N': case 'n': StoreField(t, kNumber, value, false); break;
        case 'P': case 'p': StoreField(t, kPayee, value, false); break;
        case 'T': case 't': StoreField(t, kAmount, value, false); break;
        default: break;
      }
    }
    // A file cut inside a transaction still counts what it began.
    if (ended || t.begun) FinishTransaction(t, result);
  }
}

void FinishLog(BankStatementRead* result) {
  char read[16];
  char accepted[16];
  char rejected[16];
  std::snprintf(read, sizeof read, "%d", result->read);
  std::snprintf(accepted, sizeof accepted, "%d", result->read - result->rejected);
  std::snprintf(rejected, sizeof rejected, "%d", result->rejected);
  LoadListStringParams(result->summary, kStatementFileTexts, kLogTotals, "", read, accepted, rejected);
  if (result->rejected == 0) return;
  result->log += "\r\n";
  result->log += result->summary;
  result->log += "\r\n";
}

}  // namespace

bool BankStatement_DetectFormat(bool* tagForm) {
  PushImportPosition();
  if (ImportCurrentChar() != '<') {
    while (!AtImportFileEnd() && ImportCurrentChar() != '!' && ImportCurrentChar() != '<' && !Failing()) {
      while (!AtImportFileEnd() && !AtLineEnd()) AdvanceImportChar();
      SkipLineEnd();
    }
  }
  bool found = false;
  while (!found && !AtImportFileEnd() && !Failing()) {
    *tagForm = ImportCurrentChar() == '<';
    const sys::CString token = *tagForm ? ReadTagToken() : ReadLineToken();
    found = token.GetLength() > 0 && token[0] == '!' ? IsHeaderLine(token) : IsFormTag(token);
  }
  PopImportPosition();
  return found;
}

void BankStatement_Parse(bool tagForm, BankStatementRead* result) {
  result->tagForm = tagForm;
  if (tagForm) {
    ParseTagged(result);
  } else {
    ParseHeaderForm(result);
  }
  FinishLog(result);
}

bool BankStatement_ReadFile(const char* path, BankStatementRead* result) {
  *result = BankStatementRead{};
  if (OpenImportFile(path, kImportComma) != kImportFileOpened) {
    ProgramFailureFlag = 1;
    return false;
  }
  ResetImportReader();
  bool tagForm = false;
  const bool recognised = !Failing() && BankStatement_DetectFormat(&tagForm);
  if (recognised) BankStatement_Parse(tagForm, result);
  CloseImportFile();
  if (!recognised || Failing()) {
    *result = BankStatementRead{};
    ProgramFailureFlag = 1;
    return false;
  }
  return true;
}

sys::CString BankStatement_WriteLog(const BankStatementRead& result) {
  if (!OpenImportLog(false)) return sys::CString();
  if (!result.log.IsEmpty()) WriteImportLogText(result.log);
  const sys::CString path = result.log.IsEmpty() ? sys::CString() : ImportLogPath();
  CloseImportLog();
  return path;
}
