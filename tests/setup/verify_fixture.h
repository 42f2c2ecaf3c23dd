// The fixture of the maintenance tests: the business-object tests' fresh
// company file with its company record and a signed-on user, a frame for
// the progress window, and an alert responder that answers each alert by
// its id and remembers the problem texts the pass reported with the
// description of each problem's record.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/string_lists.h"
#include "objects/currency_records.h"
#include "objects/linked_accounts.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "setup/chart_templates.h"
#include "setup/company_creation.h"
#include "setup/record_file_checks.h"
#include "setup/small_company.h"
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

inline bool Reported(std::int32_t code) {
  return std::find(problems.begin(), problems.end(), ProblemText(code)) != problems.end();
}

inline std::string AllReported() {
  std::string all;
  for (const std::string& p : problems) all += p + " | ";
  return all;
}

// Up to three fields of a record written as a faulty program would: width
// 1, 2 or 4 for whole numbers, 8 for an amount (width 0 ends the list).
struct FieldPatch {
  int offset = 0;
  int width = 0;
  double value = 0;
};
using FieldPatches = std::array<FieldPatch, 3>;

// The record header every body starts with: its id at 8 and kind at 12.
constexpr std::size_t kRecordHeaderBytes = 14;

inline void ApplyFieldPatches(std::vector<std::uint8_t>& body, void* data) {
  for (const FieldPatch& p : *static_cast<const FieldPatches*>(data)) {
    if (p.width == 0) break;
    if (body.size() < static_cast<std::size_t>(p.offset + p.width)) body.resize(p.offset + p.width);
    std::uint8_t* at = body.data() + p.offset;
    if (p.width == 8) {
      std::memcpy(at, &p.value, 8);
    } else {
      const auto whole = static_cast<std::int32_t>(p.value);
      std::memcpy(at, &whole, static_cast<std::size_t>(p.width));  // little-endian: the low bytes
    }
  }
}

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
    GiveCompanyWhatCreationGives();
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
  // What company creation gives every file beside its company record: the
  // default terms and tax codes, the linked-account roles it keeps marked
  // (all but 5, 8 to 11 and 14 to 18), the earnings accounts of roles 0
  // and 1 under an equity header and the bank account of roles 7 and 13,
  // which every currency's slots then name.
  static void GiveCompanyWhatCreationGives() {
    constexpr std::uint32_t kUnmarkedRoles = (1u << 5) | (0xFu << 8) | (0x1Fu << 14);
    ASSERT_TRUE(BeginUpdate());
    ASSERT_TRUE(CreateDefaultTermsRecord());
    std::fill(std::begin(RememberedAccounts), std::end(RememberedAccounts), 0);  // no chart template ran
    ASSERT_TRUE(CreateDefaultTaxCodes());
    const std::int32_t root = AddAccount(0, 0, 0, true, 0, "Balance Sheet");
    const std::int32_t equity = AddAccount(root, 1, 2, true, 0, "Equity");
    SetCompanyLinkedAccount(0, AddAccount(equity, 2, 2, false, 3900, "Current Year Earnings"));
    SetCompanyLinkedAccount(1, AddAccount(equity, 2, 2, false, 3800, "Retained Earnings"));
    const std::int32_t bank = AddAccount(AddAccount(root, 1, 0, true, 0, "Cash"), 2, 0, false, 1090, "Bank");
    SetCompanyLinkedAccount(7, bank);
    SetCompanyLinkedAccount(13, bank);
    for (int role = 0; role < kLinkedRoleCount; ++role) {
      SetCompanyLinkedAccountFlag(role, ((kUnmarkedRoles >> role) & 1u) == 0 ? 1 : 0);
    }
    EndUpdate();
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
  // Verifies with the record's fields changed, then puts them back: the
  // problem code wanted among those reported, or with code 0 a pass that
  // reports nothing and asks for the repair.
  void ExpectDamage(const char* what, std::int16_t type, std::int32_t id, FieldPatches patches, std::int32_t code,
                    int repair = -1) {
    const std::vector<std::uint8_t> before = ChangeRecordInPlace(type, id, ApplyFieldPatches, &patches);
    ResetAnswers();
    EXPECT_EQ(VerifyCompanyFile(), 1) << what;
    if (code != 0) {
      EXPECT_TRUE(Reported(code)) << what << ": wanted " << code << ", got " << AllReported();
    } else {
      EXPECT_EQ(AllReported(), "") << what;
      EXPECT_TRUE(IsRepairRequested(repair)) << what << ": repair " << repair;
    }
    RestoreRecordInPlace(type, id, before);
  }
  // The same for a record of exactly size bytes made for the case alone
  // and deleted after it.
  void ExpectDamagedNewRecord(const char* what, std::int16_t type, std::int16_t kind, int size, FieldPatches patches,
                              std::int32_t code, int repair = -1) {
    std::int32_t id = 0;
    ASSERT_TRUE(BeginUpdate());
    NewRecord(type, kind, &id);
    std::uint8_t* r = UseRecord(type, id);
    std::vector<std::uint8_t> body(static_cast<std::size_t>(size), 0);
    std::memcpy(body.data(), r, std::min<std::size_t>(body.size(), kRecordHeaderBytes));
    SetRecordHandle(type, id, body.data(), size);
    ReleaseRecord(type, id);
    EndUpdate();
    ExpectDamage(what, type, id, patches, code, repair);
    ASSERT_TRUE(BeginUpdate());
    DeleteRecord(type, id);
    EndUpdate();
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
