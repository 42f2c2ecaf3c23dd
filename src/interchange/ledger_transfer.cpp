// The ledger transfer link (see the design notes in the header).
#include "interchange/ledger_transfer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "interchange/account_import.h"
#include "ledger/account_tree.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"
#include "objects/window_kinds.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kLinkPreference = 755;
constexpr int kChartChangedOffset = 352;
constexpr std::int32_t kChartChangedField = 667;
constexpr std::int16_t kTexts = 20102;
constexpr std::int16_t kItemSentName = 1;
constexpr std::int16_t kItemReceivedName = 2;
constexpr std::int16_t kItemErrorAlert = 3;
constexpr std::int16_t kItemBadHeader = 4;
constexpr std::int16_t kItemLinkOff = 5;
constexpr std::int16_t kItemNoFile = 6;
constexpr std::int16_t kItemNothingToImport = 7;
constexpr std::int16_t kItemMemoStart = 8;
constexpr std::int16_t kItemFirstExtra = 9;
constexpr std::int16_t kItemSecondExtra = 10;
constexpr std::int16_t kItemDefaultMemo = 11;
constexpr std::int16_t kFirstErrorText = 11;  // item = error + 11
constexpr std::int16_t kSendQuestion = 410;
constexpr std::int16_t kReceiveQuestion = 411;
constexpr std::int32_t kImportRunKind = 97;
constexpr std::int32_t kOpenWithValueTable = 1;
constexpr std::int32_t kGeneralJournalSource = 19;
constexpr std::int32_t kGeneralJournalNumbers = 0;
// The company text holding the fingerprint of the received file whose
// entries are posted while its count may not be 0 yet, and the field
// announced when it changes (the company's text chain).
constexpr std::int16_t kReceivedFileText = 40;
constexpr std::int32_t kCompanyTextChainField = 565;
constexpr std::int16_t kAccountIndexByNumber = 2;
constexpr int kCountOffset = 20;
constexpr int kCountWidth = 6;

bool Sending = false;

std::string Padded(std::string text, std::size_t width, bool right) {
  if (text.size() > width) text.resize(width);
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

std::int32_t AccountOfText(std::string text) {
  if (text.size() > 1 && !std::isdigit(static_cast<unsigned char>(text[1]))) text.erase(1, 1);
  std::int16_t classification = 0;
  std::int32_t number = 0;
  if (ParseImportAccountNumber(text.c_str(), &classification, &number) != 0) return 0;
  return FindAccountByNumber(classification, number);
}

bool ReadAmount(const std::string& text, double* amount) {
  *amount = 0;
  if (text.empty()) return true;
  sys::CString parsed = text.c_str();
  if (ParseFractionNumber(parsed, 2) == 0) return false;
  *amount = RoundToDecimals(2, ParsedNumberValue);
  return true;
}

// One record of a transaction as read and checked.
struct TransferLine {
  DayNumber date = 0;
  std::int32_t account = 0;
  double debit = 0, credit = 0;
  std::string description, firstExtra, secondExtra, reference;
};

struct TransferEntry {
  std::vector<TransferLine> lines;
  std::int32_t lastRecord = 0;  // in the file, the header being record 1
};

// The record's line, or its error.
std::int32_t ReadTransferLine(const char* r, TransferLine* line) {
  line->account = AccountOfText(TransferField(r, 8, 15));
  if (line->account == 0) return kTransferAccountNotFound;
  sys::CString date = TransferField(r, 0, 8).c_str();
  if (ParseDate(date, 0) == 0) return kTransferBadDate;
  line->date = ParsedDayNumber;
  if (ClassifyDate(line->date, false) != kDateAllowed) return kTransferDateNotAllowed;
  std::uint32_t flags = 0;
  GetCompanyFlagWord(&flags);
  if (IsDateBarredByFlags(flags, line->date, false)) return kTransferDateBarred;
  if (!ReadAmount(TransferField(r, 65, 12), &line->credit)) return kTransferBadCredit;
  if (!ReadAmount(TransferField(r, 53, 12), &line->debit)) return kTransferBadDebit;
  if (line->debit != 0 && line->credit != 0) return kTransferBothAmounts;
  line->description = TransferField(r, 23, 30);
  line->firstExtra = TransferField(r, 78, 10);
  line->secondExtra = TransferField(r, 88, 10);
  line->reference = TransferField(r, 98, 15);
  return kTransferOk;
}

// The counted records as checked transactions; false with the receipt's
// error and record at the first fault.
bool ReadTransferEntries(const std::vector<char>& bytes, std::int32_t count, std::vector<TransferEntry>* entries,
                         TransferReceipt* receipt) {
  std::vector<TransferGroup> groups;
  receipt->error = SplitTransferRecords(bytes, count, &groups, &receipt->record);
  if (receipt->error != kTransferOk) return false;
  for (const TransferGroup& group : groups) {
    TransferEntry entry;
    double total = 0;
    for (std::int32_t i = group.first; i < group.first + group.count; ++i) {
      TransferLine line;
      receipt->error = ReadTransferLine(TransferRecordAt(bytes, i), &line);
      receipt->record = i + 2;
      if (receipt->error != kTransferOk) return false;
      total = RoundToDecimals(2, total + line.debit - line.credit);
      entry.lines.push_back(line);
    }
    entry.lastRecord = group.first + group.count + 1;
    if (total != 0) {
      receipt->error = kTransferUnbalanced;
      return false;
    }
    entries->push_back(entry);
  }
  receipt->record = 0;
  return true;
}

std::string EntryMemo(const TransferLine& first) {
  std::string memo = std::string(GetIndString(kTexts, kItemMemoStart).c_str()) + first.reference + " " + first.description;
  if (!first.firstExtra.empty()) memo += GetIndString(kTexts, kItemFirstExtra).c_str() + first.firstExtra;
  if (!first.secondExtra.empty()) memo += GetIndString(kTexts, kItemSecondExtra).c_str() + first.secondExtra;
  if (first.reference.empty() && first.description.empty() && memo.find_first_not_of(' ') == std::string::npos) {
    return GetIndString(kTexts, kItemDefaultMemo).c_str();
  }
  return memo;
}

// Posts one transaction as a general journal entry inside the open update.
bool PostTransferEntry(const TransferEntry& entry) {
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->sourceKind = kGeneralJournalSource;
  header->secondKind = kGeneralJournalSource;
  header->date = entry.lines.front().date != 0 ? entry.lines.front().date : TodayDayNumber;
  const std::string number = FormatNextDocumentNumber(kGeneralJournalNumbers);
  SetNextDocumentNumber(kGeneralJournalNumbers, number.c_str());
  std::strncpy(header->reference, number.c_str(), sizeof header->reference - 1);
  header->memo = NewTextBlock(EntryMemo(entry.lines.front()).c_str());
  for (std::size_t k = 0; k < entry.lines.size(); ++k) {
    const auto at = static_cast<std::int32_t>(k);
    Lines_Insert(&lines, at);
    lines[at].account = entry.lines[k].account;
    lines[at].debit = entry.lines[k].debit;
    lines[at].credit = entry.lines[k].credit;
  }
  const std::int32_t first = PostTransactionLinesWithCurrency(header, &lines, TransactionCurrency{});
  FreeTransaction(&header, &lines);
  return first != 0 && ProgramFailureFlag == 0;
}

bool ReadFile(const std::string& path, std::vector<char>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Sets the received file's count to 0; true when it was written.
bool ClearTransferCount(const std::string& path) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  if (!file) return false;
  file.seekp(kCountOffset);
  file.write("     0", kCountWidth);
  file.flush();
  return static_cast<bool>(file);
}

std::string TransferFileFingerprint(const std::vector<char>& bytes) {
  std::string hex;
  CryptoPP::SHA256 hash;
  CryptoPP::StringSource source(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size(), true,
                                new CryptoPP::HashFilter(hash, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex))));
  return hex;
}

void SetChartChangedMark(std::int16_t value) {
  if (GetCompanyShort(kChartChangedOffset) != value) SetCompanyShort(kChartChangedOffset, kChartChangedField, value);
}

std::string AccountName(std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (r == nullptr) return "";
  const char* name = reinterpret_cast<const char*>(r + account::kName);
  std::string text(name, strnlen(name, account::kNameLength));
  ReleaseRecord(kRecordTypeAccount, id);
  return text;
}

bool ImportRunOpen() { return FindWindowSlot(kImportRunKind) >= 0; }

void OpenSendWindow(std::int32_t parameter) {
  if (!ImportRunOpen()) SendChartOfAccounts((parameter & 16) != 0, (parameter & 1) != 0);
}

void OpenReceiveWindow(std::int32_t parameter) {
  if (!ImportRunOpen()) ReceiveTransferEntries(parameter != 0);
}

void ShowTransferError(const TransferReceipt& receipt) {
  const std::string record = std::to_string(receipt.record);
  AlertListStringParams(kTexts, kItemErrorAlert,
                        GetIndString(kTexts, static_cast<std::int16_t>(receipt.error + kFirstErrorText)).c_str(),
                        record.c_str(), "", "");
}

}  // namespace

std::string TransferChartHeader(DayNumber day, std::int32_t count, std::int32_t longest) {
  DateRec rec{};
  DayNumberToDateRec(day, &rec);
  char date[40];
  std::snprintf(date, sizeof date, "%d/%d/%02d", rec.month, rec.day, rec.year % 100);
  return Padded("GLCOAT.DAT", 12, false) + Padded(date, 8, false) + Padded(std::to_string(count), 6, true) +
         Padded("Z.O.R.V.", 20, false) + Padded(std::to_string(longest), 2, true) + std::string(14, ' ') + "\r\n";
}

std::string TransferAccountLine(const std::string& number, const std::string& name) {
  return Padded(number, 15, false) + Padded(name, 35, false) + std::string(12, ' ') + "\r\n";
}

std::string TransferFilePath(std::int32_t which) {
  const sys::CString name = GetIndString(kTexts, which == 1 ? kItemSentName : kItemReceivedName);
  if (name.IsEmpty()) return "";
  const sys::CString folder = CompanyFileSpec.GetDirectory();
  if (folder.IsEmpty()) return name.c_str();
  return FileSpec_FromFolderAndName(folder.c_str(), name.c_str()).GetPath().c_str();
}

bool IsTransferLinkEnabled() { return GetPreferenceFlag(kLinkPreference) != 0; }

bool TransferAccountsPending() {
  return IsTransferLinkEnabled() && !Sending && GetCompanyShort(kChartChangedOffset) != 0;
}

bool WriteTransferChart(const std::string& path) {
  std::string lines;
  std::int32_t count = 0, longest = 0;
  for (std::int32_t id = FirstRecordId(kRecordTypeAccount, kAccountIndexByNumber); id != 0;
       id = NextRecordId(kRecordTypeAccount, kAccountIndexByNumber)) {
    const std::string number = Account_GetNumberText(id, true).c_str();
    longest = std::max(longest, static_cast<std::int32_t>(number.size()));
    lines += TransferAccountLine(number, AccountName(id));
    ++count;
  }
  const std::string text = TransferChartHeader(TodayDayNumber, count, longest) + lines;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const bool written = out && out.write(text.data(), static_cast<std::streamsize>(text.size())) && out.flush();
  out.close();
  if (!written) {
    std::remove(path.c_str());
    return false;
  }
  if (BeginUpdate()) {
    SetChartChangedMark(0);
    EndUpdate();
  }
  return true;
}

TransferReceipt PostTransferFile(const std::string& path) {
  TransferReceipt receipt;
  std::vector<char> bytes;
  if (!ReadFile(path, &bytes)) {
    receipt.missing = true;
    return receipt;
  }
  const std::int32_t count = TransferHeaderCount(bytes);
  receipt.badHeader = count < 0;
  receipt.empty = count == 0;
  if (count <= 0) return receipt;
  const std::string fingerprint = TransferFileFingerprint(bytes);
  receipt.postedBefore = GetCompanyText(kReceivedFileText) == sys::CString(fingerprint.c_str());
  if (receipt.postedBefore) return receipt;
  std::vector<TransferEntry> entries;
  if (!ReadTransferEntries(bytes, count, &entries, &receipt)) return receipt;
  if (!BeginUpdate()) {
    ProgramFailureFlag = 0;
    receipt.error = kTransferAccountNotFoundPosting;
    return receipt;
  }
  bool posted = true;
  for (const TransferEntry& entry : entries) {
    posted = PostTransferEntry(entry);
    if (!posted) {
      receipt.error = kTransferAccountNotFoundPosting;
      receipt.record = entry.lastRecord;
      break;
    }
  }
  if (posted) CompareCompanyText(kReceivedFileText, kCompanyTextChainField, fingerprint.c_str());
  if (!posted) MarkUpdateForAbort();
  EndUpdate();
  if (!posted || UpdateAbortMark) {
    ProgramFailureFlag = 0;
    return receipt;
  }
  receipt.posted = static_cast<std::int32_t>(entries.size());
  return receipt;
}

void ForgetReceivedFile() {
  if (GetCompanyText(kReceivedFileText).IsEmpty()) return;
  if (!BeginUpdate()) {
    ProgramFailureFlag = 0;
    return;
  }
  CompareCompanyText(kReceivedFileText, kCompanyTextChainField, "");
  EndUpdate();
}

TransferReceipt ReceiveTransferFile(const std::string& path) {
  const TransferReceipt receipt = PostTransferFile(path);
  if (receipt.empty) ForgetReceivedFile();
  if (receipt.error != kTransferOk || (receipt.posted == 0 && !receipt.postedBefore)) return receipt;
  if (ClearTransferCount(path)) ForgetReceivedFile();
  return receipt;
}

bool SendChartOfAccounts(bool checkFirst, bool confirmed) {
  if (checkFirst && IsWindowKindRestricted(kTransferSendKind, true)) return false;
  if (Sending) return false;
  if (!IsTransferLinkEnabled()) {
    AlertFromStringList(kTexts, kItemLinkOff);
    return false;
  }
  if (!checkFirst && !TransferAccountsPending()) return false;
  if (!confirmed && AlertKind3(kSendQuestion) == 2) return false;
  const std::string path = TransferFilePath(1);
  if (path.empty()) return false;
  Sending = true;
  const bool written = WriteTransferChart(path);
  Sending = false;
  return written;
}

void ReceiveTransferEntries(bool interactive) {
  if (interactive && IsWindowKindRestricted(kTransferReceiveKind, true)) return;
  if (!IsTransferLinkEnabled()) {
    if (interactive) AlertFromStringList(kTexts, kItemLinkOff);
    return;
  }
  const std::string path = TransferFilePath(2);
  std::vector<char> header;
  if (path.empty() || !ReadFile(path, &header)) {
    if (interactive) AlertFromStringList(kTexts, kItemNoFile);
    return;
  }
  const std::int32_t count = TransferHeaderCount(header);
  if (!interactive && count > 0 && AlertKind3(kReceiveQuestion) == 2) return;
  if (count < 0) {
    AlertFromStringList(kTexts, kItemBadHeader);
    return;
  }
  if (count == 0) {
    ForgetReceivedFile();
    if (interactive) AlertFromStringList(kTexts, kItemNothingToImport);
    return;
  }
  const TransferReceipt receipt = ReceiveTransferFile(path);
  if (receipt.error != kTransferOk) ShowTransferError(receipt);
}

void RegisterLedgerTransferProcedures() {
  RegisterKindProc(kOpenWithValueTable, kTransferSendKind, OpenSendWindow);
  RegisterKindProc(kOpenWithValueTable, kTransferReceiveKind, OpenReceiveWindow);
}
