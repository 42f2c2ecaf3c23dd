// Seeded books for the posting tests and benchmarks: the shared generator
// script (beside the repository, in ../shared/bench) writes a chart of
// accounts, transactions of 2 to 4 lines and each detail account's expected
// balance; this reads them, builds the chart as account records and turns
// each transaction into a header and lines for posting.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/program_time.h"
#include "data/record_access.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"
#include "python_command.h"

namespace books {

// The id stays 0 until CreateAccounts has made the record.
struct Account {
  std::string name;  // full name, levels joined by ':'
  std::string type;
  bool header = false;
  std::int32_t id = 0;
};

// Whole cents keep sums exact; the sign alone tells debit from credit.
struct Split {
  std::string account;
  std::int64_t cents = 0;  // debit positive
};

struct Transaction {
  DayNumber date = 0;
  std::string number;
  std::string description;
  std::vector<Split> splits;
};

// Both maps are keyed by the full account name. Read fills everything except ids, which
// CreateAccounts adds, so transactions can be built only after both have run.
struct Books {
  std::vector<Account> accounts;
  std::vector<Transaction> transactions;
  std::map<std::string, std::int64_t> expected;  // detail account -> cents
  std::map<std::string, std::int32_t> ids;       // full name -> account id
};

// Built from the source directory fixed at compile time, so it does not depend on the working
// directory.
inline std::string ScriptPath() { return std::string(ZORV_SOURCE_DIR) + "/../shared/bench/books.py"; }

// Runs the generator for n transactions into the folder; false when it fails.
inline bool Generate(int n, const std::string& folder) {
  // The single quotes keep paths with spaces in one piece. Normal output is dropped, but error
  // messages still reach the console.
  std::string command = PythonCommand() + " '" + ScriptPath() + "' " + std::to_string(n) + " --out '" + folder + "' >/dev/null";
  return std::system(command.c_str()) == 0;
}

// Splits at commas outside quotes and removes the quotes, so a,"b,""c""",d gives the three fields
// a, then b,"c" and then d.
inline std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      // The doubled quote must be tested before the single one, which would otherwise close the
      // field early.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else if (c != '\r') {
      field += c;
    }
  }
  // The last field has no comma after it, so it is added here; a line ending in a comma yields an
  // empty last field.
  fields.push_back(field);
  return fields;
}

// Works line by line, so a quoted field cannot span lines. A file that cannot be opened gives no
// rows rather than an error.
inline std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);  // header row
  while (std::getline(in, line)) {
    if (!line.empty()) rows.push_back(SplitCsvLine(line));
  }
  return rows;
}

// Expects year, month and day, as in 2005-06-30; parts that do not parse stay 0.
inline DayNumber ParseDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  std::sscanf(text.c_str(), "%d-%d-%d", &y, &m, &d);
  return DayNumberOf(y, m, d);
}

// The splits file has one row per split, with the transaction's date, number and description
// repeated on each.
inline Books Read(const std::string& folder) {
  Books b;
  for (const auto& row : ReadCsv(folder + "/accounts.csv")) b.accounts.push_back({row[0], row[1], row[2] == "1", 0});
  std::string current;
  for (const auto& row : ReadCsv(folder + "/splits.csv")) {
    // A change in the first column starts a new transaction, so rows of one transaction must be
    // adjacent. The first row needs a non-empty key, or there would be no transaction for its
    // split to join.
    if (row[0] != current) {
      current = row[0];
      b.transactions.push_back({ParseDate(row[1]), row[2], row[3], {}});
    }
    b.transactions.back().splits.push_back({row[4], std::stoll(row[5])});
  }
  for (const auto& row : ReadCsv(folder + "/expected.csv")) b.expected[row[0]] = std::stoll(row[1]);
  return b;
}

// Types not named here are told apart by name: a full name beginning with "Cost of Sales" gives 4,
// anything else 5.
inline std::int16_t ClassificationOf(const Account& a) {
  if (a.type == "ASSET" || a.type == "BANK" || a.type == "CASH") return 0;
  if (a.type == "LIABILITY" || a.type == "CREDIT") return 1;
  if (a.type == "EQUITY") return 2;
  if (a.type == "INCOME") return 3;
  return a.name.rfind("Cost of Sales", 0) == 0 ? 4 : 5;
}

// "Assets:Bank:Cheque" gives "Assets:Bank"; a top-level name gives an empty string.
inline std::string ParentName(const std::string& name) {
  std::size_t colon = name.rfind(':');
  return colon == std::string::npos ? std::string() : name.substr(0, colon);
}

// Creates the chart as account records (call inside an update); parents are
// listed before their children in the chart.
inline void CreateAccounts(Books* b) {
  // Last number given out in each classification. A new key starts at 0, so accounts are numbered
  // 10, 20, 30 within their own classification.
  std::map<std::int16_t, std::int32_t> numbers;
  for (Account& a : b->accounts) {
    std::int16_t classification = ClassificationOf(a);
    // A top-level account has an empty parent name, which is not in the map, and gets parent 0. A
    // child listed before its parent would get 0 as well.
    std::int32_t parent = b->ids.count(ParentName(a.name)) != 0 ? b->ids[ParentName(a.name)] : 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &a.id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, a.id, account::kSize);
    std::int16_t level = 1;
    // One level more for each colon, so "Assets:Bank:Cheque" is level 3.
    for (char c : a.name) level = static_cast<std::int16_t>(level + (c == ':' ? 1 : 0));
    bool bank = !a.header && (a.type == "BANK" || a.type == "CREDIT");
    PutField<std::int32_t>(r, account::kParent, parent);
    PutField<std::int32_t>(r, account::kNumber, numbers[classification] += 10);
    PutField<std::int16_t>(r, account::kLevel, level);
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int16_t>(r, account::kHeader, a.header ? 1 : 0);
    PutField<std::int16_t>(r, account::kDetail, a.header ? 0 : 1);
    PutField<std::int16_t>(r, account::kBanking, bank ? 1 : 0);
    // Only the part after the last colon is stored, as the parent id carries the rest.
    std::string leaf = a.name.substr(a.name.rfind(':') == std::string::npos ? 0 : a.name.rfind(':') + 1);
    PutFieldText(r, account::kName, leaf.c_str(), account::kNameLength);
    ReleaseRecord(kRecordTypeAccount, a.id);
    // Entered within the loop because later children look up their parent here.
    b->ids[a.name] = a.id;
  }
}

// The header and lines of one transaction, in the general journal's form;
// FreeTransaction frees them.
inline void MakeTransaction(const Books& b, const Transaction& t, TransactionHeader** headerVariable,
                            TransactionLine** lines) {
  *headerVariable = nullptr;
  // Starting from zeros also supplies the terminator for the reference copied below, which leaves
  // at least the last byte untouched.
  NewZeroedBlock(headerVariable, sizeof(TransactionHeader));
  TransactionHeader* header = *headerVariable;
  header->date = t.date;
  header->sourceKind = 19;
  header->secondKind = 19;
  std::memcpy(header->reference, t.number.c_str(), std::min<std::size_t>(t.number.size(), sizeof header->reference - 1));
  header->memo = NewTextBlock(t.description.c_str());
  *lines = nullptr;
  for (std::size_t i = 0; i < t.splits.size(); ++i) {
    Lines_Insert(lines, static_cast<std::int32_t>(i));
    // Taken afresh after each insertion, which receives the address of the lines pointer and may
    // change it.
    TransactionLine& line = (*lines)[i];
    // Throws if the account has no id yet, so CreateAccounts must have run on these books.
    line.account = b.ids.at(t.splits[i].account);
    // Amounts are positive on either side: -1250 cents becomes a credit of 12.50.
    double amount = static_cast<double>(std::llabs(t.splits[i].cents)) / 100.0;
    (t.splits[i].cents >= 0 ? line.debit : line.credit) = amount;
  }
}

// The offset can select another double field of the account record. The value is copied out before
// the release.
inline double AccountBalance(std::int32_t id, int offset = account::kBalance) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  double value = GetField<double>(r, offset);
  ReleaseRecord(kRecordTypeAccount, id);
  return value;
}

// Rounds instead of truncating, since 0.29 * 100.0 falls just below 29 in binary and would
// otherwise become 28.
inline std::int64_t Cents(double amount) { return std::llround(amount * 100.0); }

}  // namespace books
