// The round trip of the exports: a company made as File > New makes one is
// given records of every kind the importers take; each kind is exported
// with all its fields, the files are imported into a second new company in
// the order their records need one another, and each kind exported again
// from there agrees with the first file field by field, read by Python's
// csv module (record ids aside, and the accounts' balances only once the
// transactions are in).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/dates.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "interchange/export_fixture.h"
#include "interchange/import_dialogs.h"
#include "interchange/record_importers.h"
#include "ledger/account_tree.h"
#include "objects/books.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "setup/company_creation.h"
#include "setup/new_company_settings.h"
#include "setup/users.h"

namespace {

using importertest::ExportTest;
using Fields = std::map<std::int16_t, std::string>;

constexpr std::int32_t kAccounts = 1;
constexpr std::int32_t kAllJournals = 7;
constexpr std::int32_t kAllInvoices = 3;

// Every export kind the round trip writes, in the order the second
// company takes them in, the import kind each file goes in by (0 none: the
// journal of every transaction and the budgets only go out again), and the
// field numbers of each that hold record ids.
struct KindIds {
  std::int32_t kind;
  std::int32_t importAs;
  std::vector<std::int16_t> idFields;
};
const KindIds kKinds[] = {
    {1, 1, {}},       {28, 28, {}},     {24, 24, {}},     {19, 19, {}},     {20, 20, {}},     {6, 6, {142}},
    {7, 7, {142}},    {8, 8, {142}},    {9, 9, {142}},    {2, 2, {}},       {21, 21, {}},      {5, 0, {}},
    {25, 0, {}},      {22, 22, {48}},   {23, 23, {48}},   {15, 15, {84}},   {16, 16, {84}},   {17, 17, {84}},
    {18, 18, {84}},   {27, 27, {}},     {10, 10, {84}},   {11, 11, {84}},   {12, 12, {84}},   {13, 13, {84}},
    {14, 14, {84}},   {29, 29, {4, 11}},
};

class ExportRoundTrip : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    RegisterRecordImporters();
    ExportChoices.sensitiveInClear = true;
    ImportSettings.journalOption = kAllJournals;
    ImportSettings.statusOption = kAllInvoices;
    MakeCompany("source.zrv");
  }
  void TearDown() override {
    FreeAllRecordLists();
    ExportTest::TearDown();
  }

  // A new company file as File > New makes it, open and signed on.
  void MakeCompany(const std::string& name) {
    FreeAllRecordLists();
    CloseCompanyFile();
    ResetNewCompanySettings(2024, 1);
    InstallRecordListServices();
    NewCompany.companyName = "Round Trip Supply";
    const std::string path = Folder() + "/" + name;
    ASSERT_TRUE(CreateCompanyFile(path));
    CompanyFileSpec.SetPath(path.c_str());
    ASSERT_EQ(OpenCompanyFile(), kOpenDone);
    ASSERT_EQ(RegisterMultiUserSession(1), 0);
    CompanyFile.userId = FindUserRecordByName("Administrator");
    ReloadCompanySettings();
    ProgramFailureFlag = 0;
  }

  // Queues records of the kind, each given by its field numbers, for
  // ImportQueued.
  void Import(std::int32_t kind, const std::vector<Fields>& records) { queued_.push_back({kind, records}); }

  // Writes the queued records' files with one call of Python's csv module
  // and imports them in the order queued; every record must be taken.
  void ImportQueued() {
    std::vector<std::vector<std::vector<std::string>>> sets;
    for (const auto& [kind, records] : queued_) sets.push_back(RowsOf(kind, records));
    const std::vector<std::string> files = WriteCsvFiles(sets);
    for (std::size_t n = 0; n < files.size(); ++n) {
      const auto& [kind, records] = queued_[n];
      MatchFieldsGiven(kind, records);
      RunFile(files[n]);
      EXPECT_NE(Summary().find("Records rejected: 0"), std::string::npos) << "kind " << kind << "\n" << Summary() << Log();
    }
    queued_.clear();
  }

  static std::vector<std::vector<std::string>> RowsOf(std::int32_t kind, const std::vector<Fields>& records) {
    const ImportFieldList list(kind);
    std::vector<std::vector<std::string>> rows;
    for (const Fields& values : records) {
      std::vector<std::string> row(static_cast<std::size_t>(list.Count()));
      for (std::int32_t p = 1; p <= list.Count(); ++p) {
        const auto found = values.find(list.GetField(p));
        if (found != values.end()) row[static_cast<std::size_t>(p - 1)] = found->second;
      }
      rows.push_back(row);
    }
    return rows;
  }

  std::string FileOf(const char* side, std::int32_t kind) const {
    return Folder() + "/" + side + "-" + std::to_string(kind) + ".txt";
  }

  // Exports every field of the kind into the side's file; false when
  // nothing was chosen (and no file left).
  bool ExportKind(std::int32_t kind, const char* side) {
    ImportSettings.firstRecordIsData = false;
    Export(kind);
    const bool written = ProgramFailureFlag == 0 && ExportFileExists();
    ProgramFailureFlag = 0;
    if (written) std::rename(ExportPath().c_str(), FileOf(side, kind).c_str());
    return written;
  }

  // Imports the source's file of the kind after its line of names, every
  // column as exported; the accounts leave their balances to the
  // transactions that made them.
  void ImportFile(const KindIds& k) {
    const ImportFieldList exported(k.kind);
    const ImportFieldList imported(k.importAs);
    std::vector<std::int16_t> columns;
    for (std::int32_t p = 1; p <= imported.Count(); ++p) {
      const std::int16_t field = imported.GetField(p);
      std::int16_t column = 0;
      for (std::int32_t q = 1; q <= exported.Count(); ++q) {
        if (exported.GetField(q) == field) column = static_cast<std::int16_t>(q);
      }
      columns.push_back(k.kind == kAccounts && field == 4 ? 0 : column);
    }
    MatchColumns(k.importAs, columns);
    // The run reads records only; the matching window reads the names.
    const std::string bytes = ReadBytes(FileOf("source", k.kind));
    Run(bytes.substr(bytes.find("\r\n") + 2));
    // The new company has the chart's accounts and the default tax codes.
    const bool madeByNew = k.kind == kAccounts || k.kind == 19 || k.kind == 20;
    if (!madeByNew) EXPECT_NE(Summary().find("Records rejected: 0"), std::string::npos) << "kind " << k.kind << "\n" << Summary() << Log();
  }

  // The file's columns of the kind's id fields, as a JSON list.
  static std::string IdColumns(const KindIds& k) {
    const ImportFieldList list(k.kind);
    std::string columns;
    for (std::int32_t p = 1; p <= list.Count(); ++p) {
      for (const std::int16_t field : k.idFields) {
        if (list.GetField(p) == field) columns += (columns.empty() ? "" : ",") + std::to_string(p - 1);
      }
    }
    return "[" + columns + "]";
  }

  // Compares each written kind's two files with one call of Python's csv
  // module.
  void ExpectSameFiles(const std::map<std::int32_t, bool>& written) {
    const std::string cases = Folder() + "/cases.json";
    std::ofstream out(cases, std::ios::binary);
    out << "[";
    bool first = true;
    for (const KindIds& k : kKinds) {
      if (written.count(k.kind) == 0 || !written.at(k.kind)) continue;
      out << (first ? "" : ",") << "[\"kind " << k.kind << "\", \"" << FileOf("source", k.kind) << "\", \""
          << FileOf("target", k.kind) << "\", " << IdColumns(k) << "]";
      first = false;
    }
    out << "]";
    out.close();
    const std::string command = PythonCommand() + " " ZORV_TEST_SOURCE_DIR "/compare_exports.py " + cases + " 1>&2";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  void GiveTheSourceItsRecords();

 private:
  std::vector<std::pair<std::int32_t, std::vector<Fields>>> queued_;
};

void ExportRoundTrip::GiveTheSourceItsRecords() {
  Import(1, {{{1, "1-1250"}, {2, "Petty Cash"}, {5, "Bank"}, {6, "101"}, {12, "Float, \"till\" 2"}},
             {{1, "4-1900"}, {2, "Design Fees"}, {5, "Income"}},
             {{1, "6-1900"}, {2, "Studio Rent"}, {5, "Expense"}},
             {{1, "1-1350"}, {2, "Stock on Hand"}, {5, "Other Current Asset"}},
             {{1, "5-1900"}, {2, "Cost of Stock"}, {5, "Cost of Sales"}}});
  Import(28, {{{1, "Walk-in"}, {2, "C"}, {3, "1"}}, {{1, "Wholesale"}, {2, "I"}, {3, "2"}}, {{1, "Local"}, {2, "V"}, {3, "3"}}});
  Import(24, {{{1, "100"}, {2, "Fitouts"}, {4, "H"}},
              {{1, "110"}, {2, "Harbor fitout"}, {3, "100"}, {4, "D"}, {5, "Two rooms"}, {7, "25"}, {8, "2/1/2024"}}});
  Import(6, {{{1, "Harbor Cafe"}, {3, "1 Quay St"}, {4, "Level 2"}, {7, "Portland"}, {20, "ab"}, {124, "Visa"},
              {127, "4111 1111 1111 1234"}, {128, "03/27"}},
             {{1, "Lee"}, {2, "Ann"}, {3, "8 Elm Rd"}}});
  Import(7, {{{1, "Paper Mill"}, {20, "b"}, {146, "Savings"}, {149, "123456789"}, {152, "000123456789"}, {155, "Mill Operating"}}});
  Import(8, {{{1, "Rivera"}, {2, "Sam"}}});
  Import(9, {{{1, "Home Office"}, {3, "4 Bay Rd"}}});
  Import(2, {{{1, "SV-1"}, {2, "Design hour"}, {4, "S"}, {7, "4-1900"}, {10, "Design, per hour"}, {13, "Wholesale"},
              {25, "85"}, {26, "hr"}},
             {{1, "PP-2"}, {2, "Paper pack"}, {3, "B"}, {4, "S"}, {7, "4-1900"}, {8, "6-1900"}, {18, "Paper Mill"},
              {19, "PM-77"}, {21, "box"}, {22, "1"}, {25, "12.5"}, {26, "box"}, {30, "1"}, {67, "7"}},
             {{1, "ST-3"}, {2, "Stool"}, {3, "B"}, {4, "S"}, {5, "I"}, {6, "1-1350"}, {7, "4-1900"}, {8, "5-1900"},
              {22, "1"}, {23, "2"}, {24, "5"}, {25, "39.95"}, {30, "1"}, {31, "5"}, {37, "36"}}});
  Import(5, {{{1, "GJ000001"}, {2, "3/1/2024"}, {3, "Float into the till"}, {4, "1-1250"}, {5, "500"}},
             {{1, "GJ000001"}, {2, "3/1/2024"}, {3, "Float into the till"}, {4, "4-1900"}, {6, "500"}, {7, "110"}}});
  Import(22, {{{1, "1-1250"}, {4, "101"}, {5, "3/11/2024"}, {13, "Rent for March"}, {15, "250"}},
              {{14, "6-1900"}, {15, "200"}, {41, "Studio"}},
              {{14, "6-1900"}, {15, "50"}, {17, "110"}}});
  Import(23, {{{1, "1-1250"}, {3, "R-1"}, {5, "3/12/2024"}, {13, "Cash sale"}, {15, "60"}}, {{14, "4-1900"}, {15, "60"}}});
  Import(15, {{{1, "Paper Mill"}, {9, "3/2/2024"}, {18, "6-1900"}, {15, "Printing"}, {27, "120"}, {62, "20"}}});
  Import(16, {{{1, "Paper Mill"}, {9, "3/3/2024"}, {19, "PP-2"}, {21, "10"}, {15, "Paper packs"}}});
  Import(16, {{{1, "Paper Mill"}, {9, "3/3/2024"}, {19, "ST-3"}, {21, "10"}, {23, "7.25"}, {15, "Stools"}}});
  Import(17, {{{1, "Paper Mill"}, {9, "3/4/2024"}, {18, "6-1900"}, {15, "Cutting"}, {27, "45"}}});
  Import(18, {{{1, "Paper Mill"}, {9, "3/4/2024"}, {18, "6-1900"}, {15, "Delivery"}, {27, "15"}}});
  Import(27, {{{1, "IJ000001"}, {2, "3/10/2024"}, {3, "Count"}, {4, "ST-3"}, {6, "-2"}, {7, "7.25"}, {8, "-14.50"},
               {9, "6-1900"}, {11, "Two broken"}},
              {{1, "IJ000001"}, {2, "3/10/2024"}, {3, "Count"}, {4, "ST-3"}, {6, "1"}, {7, "7.25"}, {8, "7.25"},
               {9, "6-1900"}, {10, "110"}}});
  Import(10, {{{1, "Harbor Cafe"}, {9, "3/5/2024"}, {17, "4-1900"}, {15, "Menu design"}, {27, "300"}, {62, "100"}},
              {{1, "Harbor Cafe"}, {9, "3/5/2024"}, {17, "4-1900"}, {15, "Menu print"}, {27, "80"}, {7, ""}}});
  Import(11, {{{1, "Harbor Cafe"}, {9, "3/6/2024"}, {19, "PP-2"}, {21, "4"}, {15, "Paper packs"}}});
  Import(11, {{{1, "Harbor Cafe"}, {9, "3/12/2024"}, {19, "ST-3"}, {21, "3"}, {15, "Stools"}}});
  Import(12, {{{1, "Harbor Cafe"}, {9, "3/7/2024"}, {14, "3/6/2024"}, {17, "4-1900"}, {15, "Consulting"}, {27, "150"}}});
  Import(13, {{{1, "Harbor Cafe"}, {9, "3/8/2024"}, {17, "4-1900"}, {22, "1.5"}, {24, "80"}, {16, "Site visit"}}});
  Import(14, {{{1, "Harbor Cafe"}, {9, "3/9/2024"}, {17, "4-1900"}, {15, "Sundries"}, {27, "20"}}});
  Import(29, {{{1, "Harbor Cafe"}, {5, "Jo, at \"front\" desk"}, {6, "3/2/2024"}, {7, "Called about the menu"}}});
  ImportQueued();
}

TEST_F(ExportRoundTrip, EveryKindComesBackFieldByFieldInANewCompany) {
  GiveTheSourceItsRecords();
  std::map<std::int32_t, bool> written;
  for (const KindIds& k : kKinds) written[k.kind] = ExportKind(k.kind, "source");
  for (const std::int32_t kind : {1, 2, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 27, 28, 29}) {
    EXPECT_TRUE(written[kind]) << "kind " << kind << " wrote nothing";
  }
  MakeCompany("target.zrv");
  for (const KindIds& k : kKinds) {
    if (written[k.kind] && k.importAs != 0) ImportFile(k);
  }
  for (const KindIds& k : kKinds) EXPECT_EQ(ExportKind(k.kind, "target"), written[k.kind]) << "kind " << k.kind;
  ExpectSameFiles(written);
}

// The seeded books go into the source company through the general journal
// import, come out as accounts and general journal entries, go into a new
// company, and come out again: the entries field by field, and every
// detail account's balance in both companies the generator's expected one.
// The accounts file is not compared: the books' chart is written raw beside
// the new company's own, whose top header has the same number, so the
// headers' totals depend on where the import hangs the books' headers.
// 100 transactions keep the test a few seconds long; the same run with
// 1,000 passes and takes about 20 s under the sanitizers.
class BooksRoundTrip : public ExportRoundTrip {
 protected:
  static constexpr int kTransactions = 100;

  static std::string NumberText(std::int32_t account) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
    char text[16];
    std::snprintf(text, sizeof text, "%d-%04d", GetField<std::int16_t>(r, account::kClassification) + 1,
                  GetField<std::int32_t>(r, account::kNumber));
    ReleaseRecord(kRecordTypeAccount, account);
    return text;
  }

  // Date, memo, account number, debit, credit; a blank line ends an entry.
  // The entries are dated in the company's fiscal year 2024.
  std::string JournalFile() {
    std::string file;
    for (const books::Transaction& t : books_.transactions) {
      DateRec d{};
      DayNumberToDateRec(t.date, &d);
      const std::string date = std::to_string(d.month) + "/" + std::to_string(std::min<int>(d.day, 28)) + "/2024";
      std::string memo = "\"";
      for (char c : t.description) memo += c == '"' ? std::string("\"\"") : std::string(1, c);
      memo += "\"";
      for (const books::Split& split : t.splits) {
        char amount[32];
        std::snprintf(amount, sizeof amount, "%lld.%02lld", static_cast<long long>(std::llabs(split.cents) / 100),
                      static_cast<long long>(std::llabs(split.cents) % 100));
        file += date + "," + memo + "," + numbers_.at(split.account) + "," + (split.cents >= 0 ? amount : "") + "," +
                (split.cents < 0 ? amount : "") + "\n";
      }
      file += "\n";
    }
    return file;
  }

  // Every expected balance, each account found by its number.
  void ExpectBalances(const char* side) {
    for (const auto& [name, cents] : books_.expected) {
      const std::string& number = numbers_.at(name);
      const std::int32_t account =
          FindAccountByNumber(static_cast<std::int16_t>(number[0] - '1'), std::atoi(number.c_str() + 2));
      ASSERT_NE(account, 0) << side << " " << number;
      EXPECT_EQ(books::Cents(books::AccountBalance(account)), cents) << side << " " << name;
    }
  }

  books::Books books_;
  std::map<std::string, std::string> numbers_;  // account name -> number text
};

TEST_F(BooksRoundTrip, TheSeededBooksComeBackWithTheirBalances) {
  ASSERT_TRUE(books::Generate(kTransactions, Folder())) << books::ScriptPath();
  books_ = books::Read(Folder());
  ASSERT_EQ(books_.transactions.size(), static_cast<std::size_t>(kTransactions));
  ASSERT_TRUE(BeginUpdate());
  books::CreateAccounts(&books_);
  EndUpdate();
  for (const auto& [name, id] : books_.ids) numbers_[name] = NumberText(id);
  ImportSettings.firstRecordIsData = true;
  MatchColumns(5, {0, 1, 2, 3, 4, 5, 0, 0});  // date, memo, account, debit, credit
  Run(JournalFile());
  ASSERT_NE(Summary().find("Records imported: " + std::to_string(kTransactions)), std::string::npos) << Summary() << Log();
  ExpectBalances("source");
  ASSERT_TRUE(ExportKind(1, "source"));
  ASSERT_TRUE(ExportKind(21, "source"));
  MakeCompany("target.zrv");
  ImportFile({1, 1, {}});
  ImportFile({21, 21, {}});
  ExpectBalances("target");
  EXPECT_TRUE(ExportKind(21, "target"));
  ExpectSameFiles({{21, true}});
}

}  // namespace
