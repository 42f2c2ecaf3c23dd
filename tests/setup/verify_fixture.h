// The fixture of the maintenance tests: the business-object tests' fresh
// company file with its company record and a signed-on user, a frame for
// the progress window, and an alert responder that answers each alert by
// its id and remembers the problem texts the pass reported with the
// description of each problem's record.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/string_lists.h"
#include "objects/currency_records.h"
#include "objects/objects_fixture.h"
#include "setup/record_file_checks.h"
#include "setup/verification_pass.h"
#include "win/headless.h"
#include "windows/dialog_manager.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace setuptest {

inline std::map<std::int16_t, std::int16_t> answers;
inline std::vector<std::int16_t> alerts;
inline std::vector<std::string> problems;
inline std::vector<std::string> descriptions;  // of the record of each problem

inline std::int16_t Answer(std::int16_t alertId) {
  alerts.push_back(alertId);
  if (alertId == kVerifyProblemAlert) {
    problems.push_back(GetParamText(1).c_str());
    descriptions.push_back(GetParamText(2).c_str());
  }
  auto it = answers.find(alertId);
  return it == answers.end() ? 1 : it->second;
}

inline std::int32_t CountAlerts(std::int16_t id) {
  std::int32_t n = 0;
  for (std::int16_t a : alerts) n += a == id ? 1 : 0;
  return n;
}

inline std::string ProblemText(std::int32_t code) { return GetIndString(kVerifyProblemList, code).c_str(); }

class VerifyTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    win::headless::Reset();
    ObjectsTest::SetUp();
    ResetWindowTable();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    CreateCompanyAndUser();
    TodayDayNumber = DayNumberOf(2026, 12, 14);
    ResetAnswers();
    SetAlertResponder(Answer);
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ObjectsTest::TearDown();
  }
  // The local currency the program keeps for the open file goes with it,
  // so that the next test's file starts without one.
  static void ForgetLocalCurrency() {
    if (GetLocalCurrencyId() == 0 || !BeginUpdate()) return;
    SetLocalCurrencyId(0);
    EndUpdate();
  }
  static void ResetAnswers() {
    answers.clear();
    alerts.clear();
    problems.clear();
    descriptions.clear();
  }

  // Changes the bytes of one record in an update of its own, as a faulty
  // program would store them, and gives the bytes it held before.
  std::vector<std::uint8_t> ChangeRecordInPlace(std::int16_t type, std::int32_t id,
                                                void (*change)(std::vector<std::uint8_t>& body, void* data),
                                                void* data) {
    std::vector<std::uint8_t> before;
    EXPECT_TRUE(BeginUpdate());
    if (std::uint8_t* r = UseRecord(type, id)) {
      before.assign(r, r + GetRecordSize(r));
      std::vector<std::uint8_t> after = before;
      change(after, data);
      std::memcpy(r, after.data(), std::min(after.size(), before.size()));
      ReleaseRecord(type, id);
    }
    EndUpdate();
    return before;
  }
  void RestoreRecordInPlace(std::int16_t type, std::int32_t id, const std::vector<std::uint8_t>& body) {
    EXPECT_TRUE(BeginUpdate());
    if (std::uint8_t* r = UseRecord(type, id)) {
      std::memcpy(r, body.data(), std::min<std::size_t>(body.size(), GetRecordSize(r)));
      ReleaseRecord(type, id);
    }
    EndUpdate();
  }

  // Changes stored bytes of one record through SQLite, the company file
  // closed meanwhile, and gives the bytes it held before.
  std::vector<std::uint8_t> ChangeStoredRecord(std::int16_t type, std::int32_t id,
                                               void (*change)(std::vector<std::uint8_t>& body, void* data),
                                               void* data) {
    CloseCompanyFile();
    std::vector<std::uint8_t> before = ReadBody(type, id);
    std::vector<std::uint8_t> after = before;
    change(after, data);
    WriteBody(type, id, after);
    Reopen();
    return before;
  }
  void RestoreStoredRecord(std::int16_t type, std::int32_t id, const std::vector<std::uint8_t>& body) {
    CloseCompanyFile();
    WriteBody(type, id, body);
    Reopen();
  }
  void ExecOnClosedFile(const char* sql) {
    CloseCompanyFile();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, "unix");
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    Reopen();
  }
  void Reopen() { ASSERT_EQ(OpenCompanyFileMode(false, 1), 1); }

  std::vector<std::uint8_t> ReadBody(std::int16_t type, std::int32_t id) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, "unix");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type=?1 AND id=?2", -1, &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, type);
    sqlite3_bind_int(stmt, 2, id);
    std::vector<std::uint8_t> body;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, 0));
      body.assign(bytes, bytes + sqlite3_column_bytes(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return body;
  }
  void WriteBody(std::int16_t type, std::int32_t id, const std::vector<std::uint8_t>& body) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, "unix");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "UPDATE rec SET body=?3, kind=?4 WHERE type=?1 AND id=?2", -1, &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, type);
    sqlite3_bind_int(stmt, 2, id);
    sqlite3_bind_blob(stmt, 3, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    std::int16_t kind = 0;
    std::memcpy(&kind, body.data() + 12, 2);
    sqlite3_bind_int(stmt, 4, kind);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
  }
};

}  // namespace setuptest
