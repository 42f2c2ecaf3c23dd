// The fixture of the tests that read the seeded books posted in full: the
// generator runs once per test program, and the books are posted once into
// a company file that is kept aside; every case opens its own copy of that
// file (posting ten thousand transactions under the sanitizers costs far
// more than copying the file). A company on the database server is copied
// by the engine into a database of its own for each case: its file is only
// a locator, and copying that would hand every case the one database, so
// that what a case changes would show in the cases after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "objects/books.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "temp_folder.h"

namespace objectstest {

class PostedBooksTest : public ObjectsTest {
 protected:
  static constexpr int kBooksTransactions = 10000;
  static constexpr int kTransactionsPerUpdate = 200;

  static void SetUpTestSuite() {
    booksFolder_ = new TempFolder;
    if (books::Generate(kBooksTransactions, booksFolder_->Path())) generated_ = books::Read(booksFolder_->Path());
  }
  static void TearDownTestSuite() {
    delete booksFolder_;
    booksFolder_ = nullptr;
    delete posted_;
    posted_ = nullptr;
  }

  // The books posted into this case's company file, reopened from the kept
  // copy after the first case.
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_EQ(generated_.transactions.size(), static_cast<std::size_t>(kBooksTransactions)) << books::ScriptPath();
    if (posted_ == nullptr) {
      PostBooks();
      if (HasFatalFailure()) return;
      KeepCompanyFile();
    } else {
      books_ = postedBooks_;
      OpenKeptCompanyFile();
    }
  }

  books::Books books_;

 private:
  void PostBooks() {
    books_ = generated_;
    ASSERT_TRUE(BeginUpdate());
    books::CreateAccounts(&books_);
    EndUpdate();
    for (std::size_t i = 0; i < books_.transactions.size(); ++i) {
      if (i % kTransactionsPerUpdate == 0) {
        ASSERT_TRUE(BeginUpdate());
      }
      TransactionHeader* header = nullptr;
      TransactionLine* lines = nullptr;
      books::MakeTransaction(books_, books_.transactions[i], &header, &lines);
      PostTransactionLines(header, &lines, TransactionCurrency{});
      FreeTransaction(&header, &lines);
      if (i % kTransactionsPerUpdate == kTransactionsPerUpdate - 1 || i + 1 == books_.transactions.size()) EndUpdate();
    }
  }

  // Removes every file of the company in the folder (the file and the
  // engine's side files).
  static void RemoveCompanyFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
      if (e.path().filename().string().rfind("company.zrv", 0) == 0) fs::remove(e.path());
    }
  }

  // Copies every file of the company from one folder to another, replacing
  // what the target holds.
  static void CopyCompanyFiles(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    RemoveCompanyFiles(to);
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
      if (e.path().filename().string().rfind("company.zrv", 0) == 0) {
        fs::copy_file(e.path(), fs::path(to) / e.path().filename());
      }
    }
  }

  void Reopen() {
    std::int32_t user = CompanyFile.userId;
    ASSERT_EQ(OpenCompanyFile(), kOpenDone);
    ASSERT_EQ(RegisterMultiUserSession(1), 0);
    CompanyFile.userId = user;
    ReloadCompanySettings();
    ClearAppEventQueues();
  }

  // The server new companies are made on in this run, or null.
  static const char* Server() {
    const char* server = std::getenv("ZORV_SERVER_COMPANIES");
    return server != nullptr && *server != '\0' ? server : nullptr;
  }

  // Copies the closed company of one folder into another, replacing the
  // company there: the files themselves, or on the server a new database.
  static void CopyCompany(const std::string& from, const std::string& to) {
    const char* server = Server();
    if (server == nullptr) {
      CopyCompanyFiles(from, to);
      return;
    }
    RemoveCompanyFiles(to);
    const std::string locator = to + "/company.zrv";
    ASSERT_TRUE(DMPutCompanyOnServer(CompanyFile.db, (from + "/company.zrv").c_str(), server, locator.c_str()))
        << DMGetError(CompanyFile.db) << " " << DMServerProblem();
  }

  void KeepCompanyFile() {
    CloseCompanyFile();
    posted_ = new TempFolder;
    CopyCompany(dir_, posted_->Path());
    postedBooks_ = books_;
    Reopen();
  }

  void OpenKeptCompanyFile() {
    CloseCompanyFile();
    CopyCompany(posted_->Path(), dir_);
    Reopen();
  }

  static inline TempFolder* booksFolder_ = nullptr;
  static inline books::Books generated_;
  static inline TempFolder* posted_ = nullptr;
  static inline books::Books postedBooks_;
};

}  // namespace objectstest
