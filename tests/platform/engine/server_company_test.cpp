// A company kept on the test database server: locators that name no company
// of ours, or hold a password, are refused at once with the engine's open
// errors; a connection lost inside an update fails it and leaves nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "company_sql.h"
#include "engine_fixture.h"
#include "tcp_relay.h"

namespace enginetest {
namespace {

#ifdef ZORV_SERVER_STORE
class ServerCompanies : public EngineTest {
 protected:
  void SetUp() override {
    if (!OnServer()) GTEST_SKIP() << "this run has no test database server";
    EngineTest::SetUp();
  }
  // A locator beside the test's company naming conninfo.
  std::string Locator(const std::string& conninfo) {
    std::string path = dir_.Native("other.dat");
    std::ofstream(path) << "zorv company on a database server\n" << conninfo << "\n";
    return path;
  }
  // A locator reaching the company through a relay on a socket in folder.
  std::string RelayLocator(const TempFolder& folder) {
    const std::string server = ServerCompany(path_);
    return Locator("host=" + folder.Path() + " " + server.substr(server.find(" dbname=") + 1));
  }
  // A trigger of that name on the company's records running body
  // (PL/pgSQL) before each row of the events ("INSERT OR UPDATE") for
  // which the condition holds.
  bool TriggerOnRecords(const std::string& name, const std::string& events, const std::string& condition,
                        const std::string& body) {
    const std::string when = condition.empty() ? "" : " WHEN (" + condition + ")";
    return RunOnServer(ServerCompany(path_), "CREATE FUNCTION " + name +
                                                 "() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN " + body +
                                                 " END$$; CREATE TRIGGER " + name + " BEFORE " + events +
                                                 " ON rec FOR EACH ROW" + when + " EXECUTE FUNCTION " + name + "()") ==
           0;
  }
  // The company opened again in db_ through such a relay.
  void ReopenThrough(const TempFolder& folder) {
    ASSERT_TRUE(DMCloseDataFile(db_, 0));
    const std::string path = RelayLocator(folder);
    ASSERT_TRUE(DMOpenDataFile(db_, path.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(db_);
    ASSERT_TRUE(OpenAllFiles(db_));
  }
};

TEST_F(ServerCompanies, LocatorsThatNameNoCompanyOfOursAreRefusedAtOnce) {
  const std::string server = ServerCompany(path_);
  const std::string service = server.substr(0, server.find(" dbname="));
  ASSERT_EQ(RunOnServer(service, "CREATE DATABASE zorv_other_application"), 0);
  ASSERT_EQ(RunOnServer(service + " dbname=zorv_other_application", "CREATE TABLE accounts(id integer)"), 0);
  const struct {
    const char* what;
    std::string conninfo;
    std::int16_t error;
  } cases[] = {
      {"no server listens there", "host=" + dir_.Path() + " dbname=company", kDMErrFileNotFound},
      {"the database is missing", service + " dbname=zorv_no_such_company", kDMErrFileNotFound},
      {"another application's database", service + " dbname=zorv_other_application", kDMErrNotCompanyFile},
      {"a password in the locator", server + " password=secret", kDMErrAccessDenied},
  };
  DMHandle other = StartEngine();
  for (const auto& c : cases) {
    const std::string path = Locator(c.conninfo);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(DMOpenDataFile(other, path.c_str(), "company", 0, 1, kDMOpenShared)) << c.what;
    EXPECT_EQ(DMGetError(other), c.error) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.what;
    std::remove(path.c_str());
  }
  DMExit(other);
  RunOnServer(service, "DROP DATABASE zorv_other_application");
}

// Every locator form that reaches the server over TCP takes verified TLS,
// here through a relay to a server that offers none, so each is refused;
// the relay itself passes plain libpq. A locator that sends a service's
// password to a server of its own choosing is refused before it connects.
TEST_F(ServerCompanies, EveryLocatorFormOverTheNetworkTakesVerifiedTls) {
  TcpRelay relay;
  ASSERT_GT(relay.Port(), 0);
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  const std::string server = ServerCompany(path_);
  const std::string database = server.substr(server.find(" dbname=") + 1);
  const std::string port = " port=" + std::to_string(relay.Port());
  ASSERT_EQ(RunOnServer("host=127.0.0.1" + port + " " + database, "SELECT 7"), 7);
  const std::string services = dir_.Native("services.conf");
  {
    std::ifstream given(std::getenv("PGSERVICEFILE"));
    std::ofstream out(services);
    out << given.rdbuf() << "\n[relay]\nhost=127.0.0.1\n" << port.substr(1) << "\n";
  }
  const std::string kept = std::getenv("PGSERVICEFILE");
  setenv("PGSERVICEFILE", services.c_str(), 1);
  const struct {
    const char* what;
    std::string conninfo;
  } plain[] = {
      {"a host name", "host=127.0.0.1" + port + " " + database},
      {"an address alone", "hostaddr=127.0.0.1" + port + " " + database},
      {"a host list beginning with a socket", "host=" + dir_.Path() + ",127.0.0.1" + port + " " + database},
      {"a service", "service=relay " + database},
      {"a service that asks for no TLS", "service=relay sslmode=disable " + database},
  };
  DMHandle other = StartEngine();
  for (const auto& c : plain) {
    const int before = relay.Accepted();
    const std::string path = Locator(c.conninfo);
    EXPECT_FALSE(DMOpenDataFile(other, path.c_str(), "company", 0, 1, kDMOpenShared)) << c.what;
    EXPECT_GT(relay.Accepted(), before) << c.what;
    EXPECT_NE(std::string(DMServerProblem()).find("SSL"), std::string::npos) << c.what << ": " << DMServerProblem();
  }
  for (const char* target : {" host=127.0.0.1", " hostaddr=127.0.0.1", port.c_str()}) {
    const int before = relay.Accepted();
    const std::string path = Locator("service=zorvtest" + std::string(target) + " " + database);
    EXPECT_FALSE(DMOpenDataFile(other, path.c_str(), "company", 0, 1, kDMOpenShared)) << target;
    EXPECT_EQ(DMGetError(other), kDMErrAccessDenied) << target;
    EXPECT_EQ(relay.Accepted(), before) << target;
  }
  setenv("PGSERVICEFILE", kept.c_str(), 1);
  DMExit(other);
}

// The server ends the connection of an update in progress: its commit
// fails, the program can only abort it, and a new open shows none of it.
TEST_F(ServerCompanies, AConnectionLostInsideAnUpdateFailsItAndLeavesNothing) {
  Add({1, 1, 1, 1.0, "a", "a"});
  const std::int32_t before = DMGetRecordCount(db_, kType);
  const std::int64_t events = AskFile(path_, "SELECT count(*) FROM event");
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (int i = 0; i < 20; ++i) {
    std::int32_t id = 0;
    ASSERT_TRUE(DMNewRecord(db_, kType, 7, &id));
  }
  ASSERT_EQ(AskFile(path_, "SELECT count(*) FROM (SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                           " WHERE datname=current_database() AND state LIKE 'idle in transaction%') t"),
            1);
  EXPECT_FALSE(DMCommitTransaction(db_));
  EXPECT_NE(DMGetError(db_), 0);
  EXPECT_TRUE(DMAbortTransaction(db_));
  DMUnlockFile(db_);
  DMExit(db_);
  db_ = StartEngine();
  ASSERT_TRUE(DMOpenDataFile(db_, path_.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(db_);
  ASSERT_TRUE(OpenAllFiles(db_));
  EXPECT_EQ(DMGetRecordCount(db_, kType), before);
  EXPECT_EQ(AskFile(path_, "SELECT count(*) FROM event"), events);
  EXPECT_TRUE(DMVerifyFile(db_, 0));
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// A statement the server refuses inside an update fails the update; once
// aborted, the program writes again, and what it committed before stays.
TEST_F(ServerCompanies, AFailedStatementInsideAnUpdateLeavesTheProgramAbleToWrite) {
  const std::int32_t kept = Add({1, 1, 1, 1.0, "a", "a"});
  ASSERT_EQ(AskFile(path_, "SELECT 1 FROM pg_proc WHERE proname='refuse_77'"), -1);
  ASSERT_TRUE(TriggerOnRecords("refuse_77", "INSERT OR UPDATE",
                               "length(NEW.body) > 16 AND get_byte(NEW.body, 16) = 77", "RAISE EXCEPTION 'refused';"));
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  std::int32_t id = 0;
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &id));
  Fill(DMUseRecord(db_, kType, id, nullptr), {77, 1, 1, 1.0, "b", "b"});
  DMReleaseRecord(db_, kType, id);
  EXPECT_FALSE(DMCommitTransaction(db_));
  EXPECT_TRUE(DMAbortTransaction(db_));
  EXPECT_TRUE(DMUnlockFile(db_));
  const std::int32_t added = Add({2, 2, 2, 2.0, "c", "c"});
  EXPECT_GT(added, kept);
  DMHandle other = OpenSharedInAnother();
  EXPECT_EQ(DMGetRecordCount(other, kType), 2);
  for (std::int32_t present : {kept, added}) {
    EXPECT_NE(DMUseRecord(other, kType, present, nullptr), nullptr) << present;
    DMReleaseRecord(other, kType, present);
  }
  EXPECT_TRUE(DMVerifyFile(other, kType)) << DMGetError(other);
  DMExit(other);
}

// Inside an update the writes go without waiting for their answers. One
// the server refuses among them fails the update where its answer is read,
// with the server's reason for that write and not for the writes it
// skipped after it; nothing of the update is stored, and the program's next
// update writes.
TEST_F(ServerCompanies, AWriteRefusedAmongWritesSentAheadFailsTheUpdateAndLeavesNothing) {
  const std::int32_t kept = Add({1, 1, 1, 1.0, "a", "a"});
  const std::string company = ServerCompany(path_);
  ASSERT_EQ(RunOnServer(company, "CREATE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS"
                                 " $$BEGIN RAISE EXCEPTION 'refused %', TG_ARGV[0]; END$$"),
            0);
  // The server's SQLSTATE P0001 (an exception raised) as the detail gives it,
  // its characters read as base 36 digits.
  const std::int32_t kRaisedException = 25 * 36 * 36 * 36 * 36 + 1;
  const std::string keptId = std::to_string(kept), refusedId = std::to_string(kept + 100);
  const struct {
    const char* what;
    const char* table;
    std::string trigger;
  } cases[] = {
      {"an index row written at commit", "idx", "BEFORE INSERT ON idx FOR EACH ROW WHEN (NEW.id = " + refusedId + ")"},
      {"a deletion in the middle", "rec", "BEFORE DELETE ON rec FOR EACH ROW WHEN (OLD.id = " + keptId + ")"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(RunOnServer(company, "CREATE TRIGGER refuse " + c.trigger + " EXECUTE FUNCTION refuse_write('" +
                                       c.what + "')"),
              0)
        << c.what;
    const std::int64_t keys = AskFile(path_, "SELECT count(*) FROM idx");
    const std::int64_t events = AskFile(path_, "SELECT count(*) FROM event");
    ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_)) << c.what;
    bool written = true;
    for (int i = 0; i < 150 && written; ++i) {
      std::int32_t id = 0;
      std::uint8_t* r = DMNewRecord(db_, kType, 7, &id) ? DMUseRecord(db_, kType, id, nullptr) : nullptr;
      if (r != nullptr) Fill(r, {static_cast<std::uint16_t>(i), 2, 2, 2.0, "b", "b"});
      written = r != nullptr && DMReleaseRecord(db_, kType, id);
      if (written && i == 75) written = DMDeleteRecord(db_, kType, kept);
    }
    EXPECT_FALSE(written && DMCommitTransaction(db_)) << c.what;
    EXPECT_NE(DMGetError(db_), 0) << c.what;
    DMErrorDetail detail{};
    DMGetLastError(db_, &detail);
    EXPECT_EQ(detail.value1, kRaisedException) << c.what;
    EXPECT_NE(std::string(DMServerProblem()).find(std::string("refused ") + c.what), std::string::npos)
        << c.what << ": " << DMServerProblem();
    EXPECT_TRUE(DMAbortTransaction(db_)) << c.what;
    EXPECT_TRUE(DMUnlockFile(db_)) << c.what;
    EXPECT_EQ(DMGetRecordCount(db_, kType), 1) << c.what;
    EXPECT_EQ(AskFile(path_, "SELECT count(*) FROM idx"), keys) << c.what;
    EXPECT_EQ(AskFile(path_, "SELECT count(*) FROM event"), events) << c.what;

    const std::int32_t next = Add({3, 3, 3, 3.0, "c", "c"});
    EXPECT_EQ(DMGetRecordCount(db_, kType), 2) << c.what;
    ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_)) << c.what;
    EXPECT_TRUE(DMDeleteRecord(db_, kType, next) && DMCommitTransaction(db_)) << c.what;
    EXPECT_TRUE(DMUnlockFile(db_)) << c.what;
    ASSERT_EQ(RunOnServer(company, std::string("DROP TRIGGER refuse ON ") + c.table), 0) << c.what;
  }
  DMHandle other = OpenSharedInAnother();
  EXPECT_EQ(DMGetRecordCount(other, kType), 1);
  EXPECT_NE(DMUseRecord(other, kType, kept, nullptr), nullptr);
  DMReleaseRecord(other, kType, kept);
  EXPECT_TRUE(DMVerifyFile(other, 0)) << DMGetError(other);
  EXPECT_TRUE(DMVerifyFile(other, kType)) << DMGetError(other);
  DMExit(other);
}

// Inside an update a new record goes to the server without waiting for
// its answer: its release returns while the server still takes it in
// (slowed here by a second), and the commit reads the answer.
TEST_F(ServerCompanies, ANewRecordOfAnUpdateGoesWithoutWaitingForTheServer) {
  Add({1, 1, 1, 1.0, "a", "a"});
  ASSERT_TRUE(TriggerOnRecords("slow_insert", "INSERT", "", "PERFORM pg_sleep(1); RETURN NEW;"));
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  const std::int32_t id = UseNew({2, 2, 2, 2.0, "b", "b"});
  ASSERT_NE(id, 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(DMReleaseRecord(db_, kType, id));
  const auto released = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  EXPECT_LT(released, std::chrono::milliseconds(500));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(DMGetRecordCount(db_, kType), 2);
}

// An update that finds the writer lock held (here by a plain connection
// that moves the next id on) waits for it, and numbers its new record from
// the counters committed meanwhile, not those of before the wait.
TEST_F(ServerCompanies, AnUpdateWaitingForTheWriterLockNumbersFromTheCountersCommittedMeanwhile) {
  Add({1, 1, 1, 1.0, "a", "a"});
  const std::string type = std::to_string(kType);
  const std::int64_t next = AskFile(path_, ("SELECT nextid FROM counters WHERE type=" + type).c_str());
  PGconn* writer = PQconnectdb(ServerCompany(path_).c_str());
  // The engine's writer lock: key (0x5A4F5256, 1000).
  PGresult* held = PQexec(writer, ("BEGIN; SELECT pg_advisory_xact_lock(1515147862, 1000);"
                                   " UPDATE counters SET nextid=nextid+5 WHERE type=" + type).c_str());
  ASSERT_EQ(PQresultStatus(held), PGRES_COMMAND_OK) << PQerrorMessage(writer);
  PQclear(held);
  std::thread committer([writer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PQclear(PQexec(writer, "COMMIT"));
  });
  EXPECT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_)) << DMGetError(db_);
  committer.join();
  std::int32_t id = 0;
  EXPECT_TRUE(DMNewRecord(db_, kType, 7, &id));
  EXPECT_EQ(id, next + 5);
  EXPECT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  PQfinish(writer);
  EXPECT_EQ(DMGetRecordCount(db_, kType), 2);
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// A new company's database takes no login role but its maker's: another
// role reaches the server, not the company (nor its locks).
TEST_F(ServerCompanies, AnotherRoleCannotConnectToACompany) {
  const char* other = std::getenv("ZORV_TEST_OTHER_ROLE");
  ASSERT_NE(other, nullptr);
  const std::string server = ServerCompany(path_);
  const std::string service = server.substr(0, server.find(" dbname="));
  const std::string as = std::string(" user=") + other;
  EXPECT_EQ(RunOnServer(service + as, "SELECT 7"), 7);
  EXPECT_EQ(RunOnServer(server + as, "SELECT 7"), -1);
  EXPECT_EQ(RunOnServer(server, "SELECT 7"), 7);
}

// A copy onto the server takes a connection URI; one that fails leaves no
// database behind, and a role that may not make databases hears why.
TEST_F(ServerCompanies, ACopyOntoTheServerTakesAUriAndLeavesNothingWhenItFails) {
  Add({1, 1, 1, 1.0, "a", "a"});
  const std::string file = dir_.Native("off.dat"), back = dir_.Native("back.dat");
  const std::string server = ServerCompany(path_);
  const std::string service = server.substr(0, server.find(" dbname="));
  const std::string socket = TestServerSocket();
  const std::string uri = "postgresql:///?host=" + socket.substr(0, socket.rfind('/'));
  const char* kOwnDatabases =
      "SELECT count(*) FROM pg_database WHERE datdba=(SELECT oid FROM pg_roles WHERE rolname=current_user)";
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  DMHandle copier = StartEngine();
  ASSERT_TRUE(DMTakeCompanyOffServer(copier, path_.c_str(), file.c_str())) << DMGetError(copier);
  ASSERT_TRUE(DMPutCompanyOnServer(copier, file.c_str(), uri.c_str(), back.c_str()))
      << DMGetError(copier) << " " << DMServerProblem();
  ASSERT_TRUE(DMOpenDataFile(db_, back.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(db_);
  ASSERT_TRUE(OpenAllFiles(db_));
  EXPECT_EQ(DMGetRecordCount(db_, kType), 1);
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  std::remove(back.c_str());

  const std::int64_t databases = RunOnServer(service, kOwnDatabases);
  const std::string other = std::string(" user=") + std::getenv("ZORV_TEST_OTHER_ROLE");
  EXPECT_FALSE(DMPutCompanyOnServer(copier, file.c_str(), (service + other).c_str(), back.c_str()));
  EXPECT_EQ(DMGetError(copier), kDMErrAccessDenied);
  EXPECT_NE(std::string(DMServerProblem()).find("permission denied to create database"), std::string::npos)
      << DMServerProblem();
  ASSERT_TRUE(ChangeFile(file, "UPDATE meta SET value=x'00' WHERE name='indexdefs'"));
  EXPECT_FALSE(DMPutCompanyOnServer(copier, file.c_str(), service.c_str(), back.c_str()));
  EXPECT_EQ(DMGetError(copier), kDMErrNotCompanyFile);
  EXPECT_EQ(RunOnServer(service, kOwnDatabases), databases);
  EXPECT_FALSE(std::filesystem::exists(back));
  DMExit(copier);
}

// An open finds the company held alone by a program that is closing it:
// it waits for the close instead of refusing at once.
TEST_F(ServerCompanies, AnOpenWaitsForAProgramClosingTheCompany) {
  DMHandle other = StartEngine();
  std::thread closer([&] {
    const auto start = std::chrono::steady_clock::now();
    while (AskFile(path_, "SELECT count(*) FROM pg_locks WHERE locktype='advisory' AND NOT granted AND"
                          " database=(SELECT oid FROM pg_database WHERE datname=current_database())") < 1 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    DMCloseDataFile(db_, 0);
  });
  EXPECT_TRUE(DMOpenDataFile(other, path_.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(other);
  closer.join();
  DMExit(other);
}

// A program cut off from the server inside an update (its end of the link
// closed, the server's end left open and silent, as behind a lost network)
// frees the company within seconds: another program records, then opens
// the company alone, and nothing committed is lost.
TEST_F(ServerCompanies, AProgramCutOffInsideAnUpdateFreesTheCompanyWithinSeconds) {
  const std::int32_t kept = Add({1, 1, 1, 1.0, "a", "a"});
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  TempFolder relayFolder;
  TcpRelay relay(relayFolder.Path());
  ASSERT_GT(relay.Port(), 0);
  const std::string cutPath = RelayLocator(relayFolder);
  DMHandle cut = StartEngine();
  ASSERT_TRUE(DMOpenDataFile(cut, cutPath.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(cut);
  ASSERT_TRUE(OpenAllFiles(cut));
  ASSERT_TRUE(DMOpenDataFile(db_, path_.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(db_);
  ASSERT_TRUE(OpenAllFiles(db_));
  ASSERT_TRUE(DMLockFile(cut) && DMBeginTransaction(cut));
  std::int32_t lost = 0;
  ASSERT_TRUE(DMNewRecord(cut, kType, 7, &lost));
  relay.Cut();

  const auto start = std::chrono::steady_clock::now();
  while (!DMLockFile(db_) && std::chrono::steady_clock::now() - start < std::chrono::seconds(90)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(DMUnlockFile(db_)) << "the update lock was never freed";
  const std::int32_t added = Add({2, 2, 2, 2.0, "b", "b"});
  EXPECT_FALSE(DMCommitTransaction(cut));
  DMAbortTransaction(cut);
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  ASSERT_TRUE(DMOpenDataFile(db_, path_.c_str(), "company", 0, 1, kDMOpenSingleUser)) << DMGetError(db_);
  ASSERT_TRUE(OpenAllFiles(db_));
  EXPECT_EQ(DMGetRecordCount(db_, kType), 2);
  for (std::int32_t present : {kept, added}) {
    EXPECT_NE(DMUseRecord(db_, kType, present, nullptr), nullptr) << present;
    DMReleaseRecord(db_, kType, present);
  }
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
  DMExit(cut);
}

// Ends every connection to the company's database but the asker's, as a
// restart of the server does.
void EndEveryConnection(const std::string& path) {
  AskFile(path, "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                " WHERE datname=current_database() AND pid<>pg_backend_pid()");
}

// The u32 of a record as the program reads it: inside an update of its own
// (which writes nothing), or under the data lock alone.
std::uint32_t ReadU32(DMHandle db, std::int32_t id, bool inUpdate) {
  EXPECT_TRUE(DMLockFile(db)) << DMGetError(db);
  if (inUpdate) EXPECT_TRUE(DMBeginTransaction(db)) << DMGetError(db);
  const std::uint8_t* r = DMUseRecord(db, kType, id, nullptr);
  std::uint32_t u32 = 0;
  if (r != nullptr) std::memcpy(&u32, r + kU32, 4);
  EXPECT_TRUE(r != nullptr && DMReleaseRecord(db, kType, id)) << DMGetError(db);
  if (inUpdate) EXPECT_TRUE(DMCommitTransaction(db)) << DMGetError(db);
  EXPECT_TRUE(DMUnlockFile(db)) << DMGetError(db);
  return u32;
}

// Sets a record's u32 in the open update; true when it went.
bool SetU32(DMHandle db, std::int32_t id, std::uint32_t u32) {
  std::uint8_t* r = DMUseRecord(db, kType, id, nullptr);
  if (r == nullptr) return false;
  std::memcpy(r + kU32, &u32, 4);
  return DMReleaseRecord(db, kType, id);
}

// The statement that sets a record's u32 (below 256) on the server, as a
// plain connection writes it.
std::string PlainU32(std::int32_t id, std::uint32_t u32) {
  char bytes[16];
  std::snprintf(bytes, sizeof bytes, "%02x000000", u32);
  return "UPDATE rec SET body=overlay(body placing '\\x" + std::string(bytes) + "'::bytea from " +
         std::to_string(kU32 + 1) + "), ver=ver+1 WHERE type=" + std::to_string(kType) +
         " AND id=" + std::to_string(id);
}

// A record the program read is read from memory in its next updates only
// while nobody wrote records since: what another program commits, or a
// plain connection writing records in a transaction that moves the stamp
// of record writes, is what the next read finds, in an update or under
// the data lock alone.
TEST_F(ServerCompanies, ARecordReadAgainAfterAnotherWritersCommitIsTheCommittedOne) {
  const std::int32_t id = Add({1, 1, 1, 1.0, "a", "a"});
  DMHandle other = OpenSharedInAnother();
  const std::string company = ServerCompany(path_);
  const struct {
    const char* who;
    std::function<void(std::uint32_t)> write;
  } writers[] = {
      {"another program",
       [&](std::uint32_t u32) {
         ASSERT_TRUE(DMLockFile(other) && DMBeginTransaction(other)) << DMGetError(other);
         ASSERT_TRUE(SetU32(other, id, u32)) << DMGetError(other);
         ASSERT_TRUE(DMCommitTransaction(other) && DMUnlockFile(other)) << DMGetError(other);
       }},
      {"a plain connection",
       [&](std::uint32_t u32) {
         RunOnServer(company, "BEGIN; " + PlainU32(id, u32) + "; UPDATE stamp SET n=n+1; COMMIT");
       }},
  };
  std::uint32_t u32 = 1;
  for (const auto& writer : writers) {
    for (bool inUpdate : {true, false}) {
      const std::string where = std::string(writer.who) + (inUpdate ? ", read in an update" : ", read under the lock");
      EXPECT_EQ(ReadU32(db_, id, inUpdate), u32) << where;
      EXPECT_EQ(ReadU32(db_, id, inUpdate), u32) << where;
      writer.write(++u32);
      EXPECT_EQ(AskFile(path_, ("SELECT get_byte(body, " + std::to_string(kU32) + ") FROM rec WHERE id=" +
                                std::to_string(id) + " AND type=" + std::to_string(kType))
                                   .c_str()),
                u32)
          << where;
      EXPECT_EQ(ReadU32(db_, id, inUpdate), u32) << where;
    }
  }
  DMExit(other);
}

// What an update wrote and did not commit is never read afterwards: not
// after an abort, nor after a nested update aborted inside a committed one,
// nor after a commit the server refused. What it committed is read as
// committed, by it and by another program.
TEST_F(ServerCompanies, AnUpdatesWritesAreReadAfterwardsOnlyWhenCommitted) {
  const std::int32_t id = Add({1, 1, 1, 1.0, "a", "a"});
  ASSERT_TRUE(TriggerOnRecords("refuse_99", "UPDATE", "get_byte(NEW.body, " + std::to_string(kU32) + ") = 99",
                               "RAISE EXCEPTION 'refused';"));
  const struct {
    const char* what;
    std::function<bool()> update;
  } cases[] = {
      {"an aborted update",
       [&] {
         const bool set = DMBeginTransaction(db_) && SetU32(db_, id, 9);
         return DMAbortTransaction(db_) && set;
       }},
      {"a nested update aborted in a committed one",
       [&] {
         const bool set = DMBeginTransaction(db_) && DMBeginTransaction(db_) && SetU32(db_, id, 9);
         return DMAbortTransaction(db_) && set && DMCommitTransaction(db_);
       }},
      {"a commit the server refused",
       [&] {
         const bool set = DMBeginTransaction(db_) && SetU32(db_, id, 99);
         const bool refused = set && !DMCommitTransaction(db_);
         DMAbortTransaction(db_);
         return refused;
       }},
  };
  std::uint32_t u32 = 1;
  for (const auto& c : cases) {
    EXPECT_EQ(ReadU32(db_, id, true), u32) << c.what;
    ASSERT_TRUE(DMLockFile(db_)) << c.what;
    EXPECT_TRUE(c.update()) << c.what << ": " << DMGetError(db_);
    EXPECT_TRUE(DMUnlockFile(db_)) << c.what;
    EXPECT_EQ(ReadU32(db_, id, true), u32) << c.what;
    EXPECT_EQ(ReadU32(db_, id, false), u32) << c.what;
    ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_)) << c.what;
    ASSERT_TRUE(SetU32(db_, id, ++u32)) << c.what;
    ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_)) << c.what;
    EXPECT_EQ(ReadU32(db_, id, true), u32) << c.what;
  }
  DMHandle other = OpenSharedInAnother();
  EXPECT_EQ(ReadU32(other, id, false), u32);
  EXPECT_EQ(ReadU32(db_, id, true), u32);
  DMExit(other);
}

// The u32 byte of the record on the server, -1 when there is none.
std::int64_t ServerU32(const std::string& path, std::int32_t id) {
  return AskFile(path, ("SELECT get_byte(body, " + std::to_string(kU32) + ") FROM rec WHERE type=" +
                        std::to_string(kType) + " AND id=" + std::to_string(id))
                           .c_str());
}

// An update's new records and changed bodies go to the server many to a
// statement. One among them that finds the record other than the program
// read it fails the update with the error the engine gives when it waits
// for that write alone, wherever it falls among them: a body another
// writer changed meanwhile (locked), a record another writer removed
// (not found), a new record's id another writer took first (damage); of
// two, the one written first. The changed bodies go at the commit, after
// the new records, or early, before them, when the update has released
// more records than it keeps. Nothing of the update is stored.
TEST_F(ServerCompanies, ARecordWriteFailingItsCheckAmongOthersFailsTheUpdateAsAlone) {
  const std::string company = ServerCompany(path_);
  const std::string type = std::to_string(kType);
  const char* kMoveStamp = "; UPDATE stamp SET n=n+1";  // as every writer of records does
  const int kUnindexed = kCText + 8;  // a byte of the record no key holds
  enum Meanwhile { kChanged, kGone, kTaken };
  struct Done {
    Meanwhile what;
    int which;  // among the changed records, or among the new ones (kTaken)
  };
  struct Case {
    std::vector<Done> done;
    bool early;  // the changed bodies stored before the new records
    std::int16_t error;
  };
  std::vector<Case> cases;
  for (int k = 0; k < 4; ++k) {
    cases.push_back({{{kChanged, k}}, k % 2 == 0, kDMErrLocked});
    cases.push_back({{{kGone, k}}, k % 2 == 1, kDMErrNotFound});
  }
  for (int j = 0; j < 3; ++j) cases.push_back({{{kTaken, j}}, j == 1, kDMErrDamagedRecordFile});
  cases.push_back({{{kChanged, 3}, {kTaken, 2}}, false, kDMErrDamagedRecordFile});
  cases.push_back({{{kChanged, 1}, {kTaken, 0}}, true, kDMErrLocked});
  // Records only read: with the four changed ones, one more release than
  // the 2,048 an update keeps, the last one storing the changed bodies.
  std::vector<std::int32_t> read(2045);
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (std::int32_t& id : read) {
    id = UseNew({9, 9, 1, 9.0, "r", "r"});
    ASSERT_TRUE(id != 0 && DMReleaseRecord(db_, kType, id));
  }
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  for (const Case& c : cases) {
    const std::string where = "case " + std::to_string(&c - cases.data());
    std::vector<std::int32_t> changed;
    for (std::uint16_t i = 0; i < 4; ++i) changed.push_back(Add({i, 1, 1, 1.0, "a", "a"}));
    const std::int64_t next = AskFile(path_, ("SELECT nextid FROM counters WHERE type=" + type).c_str());
    ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_)) << where;
    std::vector<std::uint8_t*> used;
    for (std::int32_t id : changed) used.push_back(DMUseRecord(db_, kType, id, nullptr));
    ASSERT_EQ(std::count(used.begin(), used.end(), nullptr), 0) << where;
    for (const Done& d : c.done) {
      const std::string id = std::to_string(d.what == kTaken ? next + d.which : changed[d.which]);
      const std::string meanwhile =
          d.what == kChanged ? "UPDATE rec SET body=set_byte(body, " + std::to_string(kUnindexed) + ", 1) WHERE type=" +
                                   type + " AND id=" + id
          : d.what == kGone  ? "DELETE FROM idx WHERE type=" + type + " AND id=" + id + "; UPDATE counters SET"
                              " count=count-1 WHERE type=" + type + "; DELETE FROM rec WHERE type=" + type +
                              " AND id=" + id
                             : "INSERT INTO rec(type, id, kind, flags, ver, body) SELECT type, " + id +
                              ", kind, flags, ver, body FROM rec WHERE type=" + type + " AND id=" +
                              std::to_string(changed[0]);
      ASSERT_EQ(RunOnServer(company, meanwhile + kMoveStamp), 1) << where;
    }
    for (std::size_t i = 0; i < used.size(); ++i) {
      const std::uint32_t u32 = 100u + static_cast<std::uint32_t>(i);
      std::memcpy(used[i] + kU32, &u32, 4);
      ASSERT_TRUE(DMReleaseRecord(db_, kType, changed[i])) << where;
    }
    if (c.early) {
      ASSERT_TRUE(DMReadAhead(db_, kType, read.data(), static_cast<std::int32_t>(read.size()))) << where;
      for (std::int32_t id : read) ASSERT_TRUE(DMUseRecord(db_, kType, id, nullptr) && DMReleaseRecord(db_, kType, id));
    }
    for (std::uint32_t j = 0; j < 3; ++j) {
      EXPECT_EQ(UseNew({7, 7, 110 + j, 7.0, "n", "n"}), next + j) << where;
      ASSERT_TRUE(DMReleaseRecord(db_, kType, static_cast<std::int32_t>(next + j))) << where;
    }
    EXPECT_FALSE(DMCommitTransaction(db_)) << where;
    EXPECT_EQ(DMGetError(db_), c.error) << where;
    EXPECT_TRUE(DMAbortTransaction(db_)) << where;
    EXPECT_TRUE(DMUnlockFile(db_)) << where;
    EXPECT_EQ(AskFile(path_, ("SELECT count(*) FROM rec WHERE type=" + type + " AND get_byte(body, " +
                              std::to_string(kU32) + ") BETWEEN 100 AND 150")
                                 .c_str()),
              0)
        << where << ": a write of the failed update was stored";
    for (const Done& d : c.done) {
      if (d.what != kTaken) continue;
      const std::string stray = "DELETE FROM rec WHERE type=" + type + " AND id=" + std::to_string(next + d.which);
      ASSERT_EQ(RunOnServer(company, stray + kMoveStamp), 1) << where;
    }
  }
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// Within one update the same records are written again and again, through
// nested levels committed and aborted, and deleted; some writes of a
// record wait and go together. Each level's reads and the committed
// company show what the engine wrote, as a model of it holds.
TEST_F(ServerCompanies, RecordsWrittenOverAndOverThroughNestedLevelsEndAsWritten) {
  std::map<std::int32_t, std::uint32_t> model;
  for (std::uint32_t i = 0; i < 3; ++i) model[Add({1, 1, i + 1, 1.0, "a", "a"})] = i + 1;
  const std::int32_t a = model.begin()->first, b = std::next(model.begin())->first;
  std::int32_t id = 0;
  const auto create = [&](std::uint32_t u32) {
    const std::int32_t made = UseNew({2, 2, u32, 2.0, "n", "n"});
    return made != 0 && DMReleaseRecord(db_, kType, made) ? made : 0;
  };
  const auto expectAsModelled = [&](const std::map<std::int32_t, std::uint32_t>& expected, const char* when) {
    for (const auto& [at, u32] : expected) {
      std::uint32_t read = 0;
      const std::uint8_t* r = DMUseRecord(db_, kType, at, nullptr);
      if (r != nullptr) std::memcpy(&read, r + kU32, 4);
      EXPECT_EQ(r != nullptr ? read : 0u, u32) << when << ", record " << at;
      if (r != nullptr) DMReleaseRecord(db_, kType, at);
    }
  };
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  ASSERT_TRUE(SetU32(db_, a, 20));
  // A new record written again before anything is read: one insert of its
  // last body.
  ASSERT_NE(id = create(10), 0);
  ASSERT_TRUE(SetU32(db_, id, 11));
  model[id] = 11;
  model[a] = 20;
  ASSERT_TRUE(DMBeginTransaction(db_));
  // Aborted: changes of the outer level's records, and a new record whose
  // write still waits.
  ASSERT_TRUE(SetU32(db_, id, 12) && SetU32(db_, a, 21) && SetU32(db_, b, 22));
  const std::int32_t aborted = create(30);
  ASSERT_NE(aborted, 0);
  ASSERT_TRUE(DMAbortTransaction(db_));
  model[aborted] = 0;
  expectAsModelled(model, "after the nested level's abort");
  ASSERT_TRUE(DMBeginTransaction(db_));
  // Committed into the outer level: changes, a new record written twice,
  // and one created and deleted.
  ASSERT_TRUE(SetU32(db_, id, 13) && SetU32(db_, a, 23) && SetU32(db_, b, 24));
  const std::int32_t kept = create(40);
  ASSERT_NE(kept, 0);
  ASSERT_TRUE(SetU32(db_, kept, 41));
  const std::int32_t dropped = create(50);
  ASSERT_NE(dropped, 0);
  ASSERT_TRUE(SetU32(db_, dropped, 51));
  ASSERT_TRUE(DMDeleteRecord(db_, kType, dropped));
  ASSERT_TRUE(DMCommitTransaction(db_));
  model[id] = 13;
  model[a] = 23;
  model[b] = 24;
  model[kept] = 41;
  model[dropped] = 0;
  expectAsModelled(model, "after the nested level's commit");
  // Changed, and deleted while the change still waits.
  ASSERT_TRUE(SetU32(db_, id, 14));
  ASSERT_TRUE(DMDeleteRecord(db_, kType, id));
  model[id] = 0;
  ASSERT_TRUE(SetU32(db_, kept, 42));
  model[kept] = 42;
  ASSERT_TRUE(DMBeginTransaction(db_));
  ASSERT_TRUE(SetU32(db_, kept, 43) && SetU32(db_, b, 25));
  ASSERT_TRUE(DMDeleteRecord(db_, kType, a));
  ASSERT_TRUE(DMAbortTransaction(db_));
  expectAsModelled(model, "after the second nested level's abort");
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_)) << DMGetError(db_);
  std::erase_if(model, [](const auto& entry) { return entry.second == 0; });
  for (const auto& [at, u32] : model) EXPECT_EQ(ServerU32(path_, at), u32) << "record " << at;
  EXPECT_EQ(AskFile(path_, ("SELECT count(*) FROM rec WHERE type=" + std::to_string(kType)).c_str()),
            static_cast<std::int64_t>(model.size()));
  DMHandle other = OpenSharedInAnother();
  EXPECT_EQ(DMGetRecordCount(other, kType), static_cast<std::int32_t>(model.size()));
  EXPECT_TRUE(DMVerifyFile(other, kType)) << DMGetError(other);
  DMExit(other);
}

// The link to the server lost while an update's record writes wait to be
// sent (new records) loses the update whole, with what it sent before:
// nothing of it is stored, nor read afterwards, nor sent with the
// program's next update.
TEST_F(ServerCompanies, ALinkLostWhileRecordWritesWaitLosesTheUpdateWhole) {
  std::vector<std::int32_t> ids;
  for (std::uint16_t i = 0; i < 3; ++i) ids.push_back(Add({i, 1, 1, 1.0, "a", "a"}));
  TempFolder relayFolder;
  TcpRelay relay(relayFolder.Path());
  ASSERT_GT(relay.Port(), 0);
  ReopenThrough(relayFolder);
  const std::string type = std::to_string(kType);
  const std::int64_t next = AskFile(path_, ("SELECT nextid FROM counters WHERE type=" + type).c_str());
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (std::int32_t id : ids) ASSERT_TRUE(SetU32(db_, id, 9));
  ASSERT_TRUE(DMBeginTransaction(db_) && DMCommitTransaction(db_));  // stores them
  for (int j = 0; j < 3; ++j) {
    const std::int32_t id = UseNew({5, 5, 9, 5.0, "n", "n"});
    ASSERT_NE(id, 0);
    ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
  }
  ASSERT_TRUE(SetU32(db_, ids[0], 8));
  relay.Drop();
  EXPECT_FALSE(DMCommitTransaction(db_));
  EXPECT_EQ(DMGetError(db_), kDMErrConnectionLost);
  EXPECT_TRUE(DMAbortTransaction(db_));
  EXPECT_TRUE(DMUnlockFile(db_));
  for (std::int32_t id : ids) EXPECT_EQ(ReadU32(db_, id, true), 1u) << "record " << id << ", read after";
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  ASSERT_TRUE(SetU32(db_, ids[1], 2));
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_)) << DMGetError(db_);
  const std::vector<std::int64_t> expected = {1, 2, 1};
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ServerU32(path_, ids[i]), expected[i]) << "record " << ids[i];
  const std::string made = "SELECT count(*) FROM rec WHERE type=" + type + " AND id>=" + std::to_string(next);
  EXPECT_EQ(AskFile(path_, made.c_str()), 0);
  EXPECT_EQ(DMGetRecordCount(db_, kType), 3);
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// A program that connects again after its connections were ended reads
// records from the server, not from memory: while it was cut off, anything
// may have been done to the company (here a plain write that does not move
// the stamp).
TEST_F(ServerCompanies, AProgramThatConnectsAgainReadsRecordsFromTheServer) {
  const std::int32_t id = Add({1, 1, 1, 1.0, "a", "a"});
  EXPECT_EQ(ReadU32(db_, id, true), 1u);
  EndEveryConnection(path_);
  ASSERT_EQ(RunOnServer(ServerCompany(path_), PlainU32(id, 2)), 1);
  EXPECT_EQ(ReadU32(db_, id, true), 2u);
}

// A company made before the stamp of record writes (no stamp table,
// schema version 2) is read from the server every time, as before, and
// stays as it was made.
TEST_F(ServerCompanies, ACompanyWithoutTheStampReadsEveryRecordFromTheServer) {
  const std::string company = ServerCompany(path_);
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  ASSERT_EQ(RunOnServer(company, "DROP TABLE stamp; UPDATE zorv SET version=2"), 1);
  ASSERT_TRUE(DMOpenDataFile(db_, path_.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(db_);
  ASSERT_TRUE(OpenAllFiles(db_));
  DMHandle other = StartEngine();
  ASSERT_TRUE(DMOpenDataFile(other, path_.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(other);
  ASSERT_TRUE(OpenAllFiles(other));
  const std::int32_t id = Add({1, 1, 1, 1.0, "a", "a"});
  for (bool inUpdate : {true, false}) {
    const std::uint32_t before = ReadU32(db_, id, inUpdate);
    EXPECT_EQ(ReadU32(db_, id, inUpdate), before);
    ASSERT_EQ(RunOnServer(company, PlainU32(id, before + 1)), 1);
    EXPECT_EQ(ReadU32(db_, id, inUpdate), before + 1) << (inUpdate ? "in an update" : "under the lock");
  }
  EXPECT_EQ(ReadU32(other, id, true), 3u);
  EXPECT_EQ(AskFile(path_, "SELECT version FROM zorv"), 2);
  EXPECT_EQ(AskFile(path_, "SELECT count(*) FROM pg_tables WHERE tablename='stamp'"), 0);
  DMExit(other);
}

// A restart of the server under an open program: idle, it goes on with new
// connections; an update open at the restart is refused, leaves nothing,
// and the next one records; nothing committed is lost.
TEST_F(ServerCompanies, AServerRestartUnderAnOpenProgramLosesNothingAndItGoesOn) {
  const std::int32_t first = Add({1, 1, 1, 1.0, "a", "a"});
  EndEveryConnection(path_);
  EXPECT_EQ(DMGetRecordCount(db_, kType), 1) << DMGetError(db_);
  const std::int32_t second = Add({2, 2, 2, 2.0, "b", "b"});
  ASSERT_GT(second, first);

  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  std::int32_t lost = 0;
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &lost));
  EndEveryConnection(path_);
  EXPECT_FALSE(DMCommitTransaction(db_));
  EXPECT_EQ(DMGetError(db_), kDMErrConnectionLost);
  DMAbortTransaction(db_);
  DMUnlockFile(db_);
  const std::int32_t third = Add({3, 3, 3, 3.0, "c", "c"});
  DMHandle other = OpenSharedInAnother();
  EXPECT_EQ(DMGetRecordCount(other, kType), 3);
  for (std::int32_t present : {first, second, third}) {
    EXPECT_NE(DMUseRecord(other, kType, present, nullptr), nullptr) << present;
    DMReleaseRecord(other, kType, present);
  }
  EXPECT_TRUE(DMVerifyFile(other, kType)) << DMGetError(other);
  DMExit(other);
}

// The server out of reach for a while (its connections closed, new ones
// refused) under an idle program: once it answers again the program reads
// and records as before.
TEST_F(ServerCompanies, AnIdleProgramGoesOnAfterTheServerWasOutOfReach) {
  const std::int32_t first = Add({1, 1, 1, 1.0, "a", "a"});
  TempFolder relayFolder;
  TcpRelay relay(relayFolder.Path());
  ReopenThrough(relayFolder);
  EXPECT_EQ(DMGetRecordCount(db_, kType), 1);
  relay.Refuse();
  relay.Drop();
  const auto start = std::chrono::steady_clock::now();
  while (relay.Refused() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GT(relay.Refused(), 0) << "nothing tried to reach the server";
  relay.Accept();
  EXPECT_EQ(DMGetRecordCount(db_, kType), 1) << DMGetError(db_);
  const std::int32_t second = Add({2, 2, 2, 2.0, "b", "b"});
  EXPECT_GT(second, first);
  EXPECT_EQ(DMGetRecordCount(db_, kType), 2);
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// A program left idle after a read holds no transaction on the server for
// long, and reads as before when it comes back, seeing what another
// program committed meanwhile.
TEST_F(ServerCompanies, AnIdleProgramHoldsNoTransaction) {
  const std::int32_t first = Add({1, 1, 1, 1.0, "a", "a"});
  DMHandle other = OpenSharedInAnother();
  ASSERT_NE(DMUseRecord(db_, kType, first, nullptr), nullptr);
  DMReleaseRecord(db_, kType, first);
  const char* kIdleInTransaction =
      "SELECT count(*) FROM pg_stat_activity WHERE datname=current_database() AND state LIKE 'idle in transaction%'";
  ASSERT_GT(AskFile(path_, kIdleInTransaction), 0);
  const auto start = std::chrono::steady_clock::now();
  while (AskFile(path_, kIdleInTransaction) > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(90)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(AskFile(path_, kIdleInTransaction), 0);
  std::swap(db_, other);
  const std::int32_t second = Add({2, 2, 2, 2.0, "b", "b"});
  std::swap(db_, other);
  EXPECT_EQ(DMGetRecordCount(db_, kType), 2) << DMGetError(db_);
  EXPECT_NE(DMUseRecord(db_, kType, second, nullptr), nullptr) << DMGetError(db_);
  DMReleaseRecord(db_, kType, second);
  DMExit(other);
}

// The server's clock, in microseconds.
std::int64_t ServerMoment(const std::string& path) {
  return AskFile(path, "SELECT (extract(epoch FROM clock_timestamp()) * 1000000)::bigint");
}

// How many connections to the company, besides the one asking, began after
// the moment. (A count of them all would take in a connection closed just
// before the moment that the server had not finished ending.)
std::int64_t ConnectionsSince(const std::string& path, std::int64_t moment) {
  const std::string sql =
      "SELECT count(*) FROM pg_stat_activity WHERE datname=current_database() AND pid<>pg_backend_pid()"
      " AND backend_start>to_timestamp(" + std::to_string(moment) + " / 1000000.0)";
  return AskFile(path, sql.c_str());
}

// The records of a walk over index 2: (u16, id) to u32.
using Model = std::map<std::pair<std::uint16_t, std::int32_t>, std::uint32_t>;

// The record a walk over index 2 handed out at its step is the one after
// at in the model, with its u32 as the model holds it; at moves on to it.
void CheckStep(const std::uint8_t* r, std::size_t step, Model* model, Model::key_type* at, Model::iterator* expected) {
  std::int32_t id = 0;
  std::uint32_t u32 = 0;
  std::memcpy(&id, r + 8, 4);
  std::memcpy(&u32, r + kU32, 4);
  *expected = step == 1 ? model->begin() : model->upper_bound(*at);
  ASSERT_NE(*expected, model->end()) << "record " << id << " after the last";
  ASSERT_EQ((*expected)->first.second, id) << "step " << step;
  EXPECT_EQ((*expected)->second, u32) << "record " << id;
  *at = (*expected)->first;
}

// A held walk over a list, its next chunks read ahead as each chunk
// arrives, partly on a second connection (a batch walk's chunk after next,
// a plain walk's records a chunk behind their keys): the link to the
// server dropped right then, the second connection's link alone dropped
// (early, or late in the walk), or an update of the program's own begun
// while those chunks are on their way, hands out every record once, in
// key order, as it stands, and the walk goes on to the end.
TEST_F(ServerCompanies, AListsReadAheadCutOffOrOvertakenHandsOutNothingWrong) {
  constexpr std::int32_t kRecords = 2500;
  Model stored;
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (std::int32_t i = 0; i < kRecords; ++i) {
    std::int32_t id = 0;
    ASSERT_TRUE(DMNewRecord(db_, kType, 7, &id));
    const auto u16 = static_cast<std::uint16_t>(id * 37 % 4001);
    Fill(DMUseRecord(db_, kType, id, nullptr), {u16, 0, 100000u + static_cast<std::uint32_t>(id), 0.0, "t", "c"});
    ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
    stored[{u16, id}] = 100000u + static_cast<std::uint32_t>(id);
  }
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  TempFolder relayFolder;
  TcpRelay relay(relayFolder.Path());
  ReopenThrough(relayFolder);

  // Each of these steps reads a new chunk: a batch's 64 keys, then 128,
  // 256...; a plain walk's 8, then 16, 32...
  const std::set<std::size_t> batchChunkStarts = {1, 65, 193, 449, 961, 1985};
  const std::set<std::size_t> plainChunkStarts = {1, 9, 25, 57, 121, 249, 505, 1017, 2041};
  // An own update changes the record `ahead` steps on and deletes the one
  // after it: right after the step, or in a chunk the second connection reads.
  enum class Fault { kDropAll, kDropSecond, kOwnUpdate };
  const struct {
    const char* name;
    bool batch;
    Fault fault;
    std::size_t from;  // the first step the fault comes at
    bool once;         // else at every chunk's start from there
    std::ptrdiff_t ahead;
  } cases[] = {
      // Each case whose second link is dropped begins with no second
      // connection: the first, or one after a case that dropped it.
      {"plain walk, second link dropped early", false, Fault::kDropSecond, 121, true, 0},
      {"plain walk, second link dropped late", false, Fault::kDropSecond, 1017, true, 0},
      {"second link dropped early", true, Fault::kDropSecond, 1, true, 0},
      {"second link dropped late", true, Fault::kDropSecond, 961, true, 0},
      {"link dropped", true, Fault::kDropAll, 1, false, 0},
      {"own update", true, Fault::kOwnUpdate, 1, false, 1},
      {"own update two chunks on", true, Fault::kOwnUpdate, 1, true, 500},
      {"plain walk, link dropped", false, Fault::kDropAll, 1, false, 0},
      {"plain walk, own update", false, Fault::kOwnUpdate, 1, false, 1},
      {"plain walk, own update two chunks on", false, Fault::kOwnUpdate, 57, true, 1100},
  };
  Model model = stored;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int connections = relay.Accepted();
    bool struck = false;
    ASSERT_TRUE(DMHoldReads(db_, 1));
    if (c.batch) ASSERT_TRUE(DMStartIndexBatch(db_, kType, 2));
    const auto first = [&] { return c.batch ? DMFirstRecordBatch(db_, kType, 2, 0) : DMFirstRecord(db_, kType, 2, 0); };
    const auto next = [&] { return c.batch ? DMNextRecordBatch(db_, kType, 2, 0) : DMNextRecord(db_, kType, 2, 0); };
    const std::set<std::size_t>& chunkStarts = c.batch ? batchChunkStarts : plainChunkStarts;
    std::size_t steps = 0;
    Model::key_type at{0, 0};
    for (std::uint8_t* r = first(); r != nullptr; r = next()) {
      Model::iterator expected;
      ASSERT_NO_FATAL_FAILURE(CheckStep(r, ++steps, &model, &at, &expected));
      ASSERT_TRUE(DMReleaseRecord(db_, kType, expected->first.second));
      if (chunkStarts.count(steps) == 0 || steps < c.from || (c.once && struck) ||
          std::distance(expected, model.end()) < c.ahead + 2) {
        continue;
      }
      struck = true;
      if (c.fault == Fault::kDropSecond) {
        ASSERT_GT(relay.Accepted(), connections) << "the walk made no second connection";
        relay.Drop(relay.Accepted() - 1);
      }
      if (c.fault == Fault::kDropAll) relay.Drop();
      if (c.fault != Fault::kOwnUpdate) continue;
      const auto changed = std::next(expected, c.ahead), removed = std::next(expected, c.ahead + 1);
      ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
      std::uint8_t* w = DMUseRecord(db_, kType, changed->first.second, nullptr);
      ASSERT_NE(w, nullptr) << DMGetError(db_);
      const std::uint32_t value = 7u + static_cast<std::uint32_t>(steps);
      std::memcpy(w + kU32, &value, 4);
      ASSERT_TRUE(DMReleaseRecord(db_, kType, changed->first.second));
      ASSERT_TRUE(DMDeleteRecord(db_, kType, removed->first.second));
      ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_)) << DMGetError(db_);
      changed->second = value;
      model.erase(removed);
    }
    EXPECT_EQ(DMGetError(db_), kDMErrNotFound);
    EXPECT_EQ(steps, model.size());
    if (c.batch) EXPECT_TRUE(DMEndIndexBatch(db_, kType, 2));
    ASSERT_TRUE(DMHoldReads(db_, 0));
    if (c.fault == Fault::kDropAll) EXPECT_GT(relay.Accepted(), connections) << "the program never came back after the drop";
  }
  EXPECT_EQ(DMGetRecordCount(db_, kType), static_cast<std::int32_t>(model.size()));
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// A plain walk of records (no batch) over a list, its chunks asked for
// ahead on two connections, the records of each chunk read as one range of
// ids where its keys' ids lie close (the range holding records of other
// keys too) and one by one where they do not: an update of the program's
// own, or another program's commit, that changes a record ahead, one whose
// body came with a chunk under another key, and deletes one ahead, leaves
// the walk handing out every record once, in key order, as it stands. At
// its end the walk finds nothing more while its snapshot is held, and
// another program's new record once the hold ends.
TEST_F(ServerCompanies, APlainWalkReadAheadInRangesHandsOutEveryRecordAsItStands) {
  constexpr std::int32_t kRecords = 3000;
  // The even ids, then the odd ones, each in id order; the last 600 scattered.
  const auto keyOf = [](std::int32_t id) {
    return static_cast<std::uint16_t>(id <= 2400 ? id % 2 : 2 + id * 37 % 600);
  };
  Model model;
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (std::int32_t i = 0; i < kRecords; ++i) {
    std::int32_t id = 0;
    ASSERT_TRUE(DMNewRecord(db_, kType, 7, &id));
    Fill(DMUseRecord(db_, kType, id, nullptr), {keyOf(id), 0, 100000u + static_cast<std::uint32_t>(id), 0.0, "t", "c"});
    ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
    model[{keyOf(id), id}] = 100000u + static_cast<std::uint32_t>(id);
  }
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  // Statistics as the server's own background analysis makes them a while
  // after such a load: with them the server may join a round's keys to
  // their records in the records' stored order, not the keys'.
  ASSERT_GE(AskFile(path_, "ANALYZE"), 0);
  DMHandle other = OpenSharedInAnother();
  const std::int64_t since = ServerMoment(path_);
  // The steps that read a new chunk: 8 records, then 16, 32...
  const std::set<std::size_t> chunkStarts = {1, 9, 25, 57, 121, 249, 505, 1017, 2041};
  const struct {
    const char* name;
    DMHandle writer;
    bool held;
  } cases[] = {{"own update, reads held", db_, true}, {"another program's commits", other, false}};
  std::uint32_t value = 7;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.held) ASSERT_TRUE(DMHoldReads(db_, 1));
    std::size_t steps = 0;
    Model::key_type at{0, 0};
    for (std::uint8_t* r = DMFirstRecord(db_, kType, 2, 0); r != nullptr; r = DMNextRecord(db_, kType, 2, 0)) {
      Model::iterator expected;
      ASSERT_NO_FATAL_FAILURE(CheckStep(r, ++steps, &model, &at, &expected));
      const std::int32_t id = expected->first.second;
      ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
      if (chunkStarts.count(steps) == 0 || std::distance(expected, model.end()) < 4) continue;
      if (steps == 121) EXPECT_GT(ConnectionsSince(path_, since), 0) << "the walk made no second connection";
      // Changed: two steps on, and the next id, under another key. Deleted:
      // three steps on.
      const auto neighbour = model.find({keyOf(id + 1), id + 1});
      const auto removed = std::next(expected, 3);
      std::vector<Model::iterator> changed = {std::next(expected, 2)};
      if (neighbour != model.end() && neighbour != changed[0] && neighbour != removed) changed.push_back(neighbour);
      ASSERT_TRUE(DMLockFile(c.writer) && DMBeginTransaction(c.writer));
      for (const auto& change : changed) {
        std::uint8_t* w = DMUseRecord(c.writer, kType, change->first.second, nullptr);
        ASSERT_NE(w, nullptr) << DMGetError(c.writer);
        std::memcpy(w + kU32, &++value, 4);
        ASSERT_TRUE(DMReleaseRecord(c.writer, kType, change->first.second));
        change->second = value;
      }
      ASSERT_TRUE(DMDeleteRecord(c.writer, kType, removed->first.second));
      ASSERT_TRUE(DMCommitTransaction(c.writer) && DMUnlockFile(c.writer)) << DMGetError(c.writer);
      model.erase(removed);
      // The snapshot ends, as the program's look for other programs'
      // commits ends it when it finds one.
      if (!c.held) ASSERT_TRUE(DMHoldReads(db_, 1) && DMHoldReads(db_, 0));
    }
    EXPECT_EQ(DMGetError(db_), kDMErrNotFound);
    EXPECT_EQ(steps, model.size());
    if (!c.held) continue;
    ASSERT_TRUE(DMLockFile(other) && DMBeginTransaction(other));
    std::int32_t added = 0;
    ASSERT_TRUE(DMNewRecord(other, kType, 7, &added));
    Fill(DMUseRecord(other, kType, added, nullptr), {65535, 0, 5, 0.0, "t", "c"});
    ASSERT_TRUE(DMReleaseRecord(other, kType, added));
    ASSERT_TRUE(DMCommitTransaction(other) && DMUnlockFile(other));
    model[{65535, added}] = 5;
    EXPECT_EQ(DMNextRecord(db_, kType, 2, 0), nullptr) << "a record committed after the held snapshot began";
    ASSERT_TRUE(DMHoldReads(db_, 0));
    std::uint8_t* last = DMNextRecord(db_, kType, 2, 0);
    ASSERT_NE(last, nullptr) << "the record committed meanwhile, once the hold ended";
    std::int32_t id = 0;
    std::memcpy(&id, last + 8, 4);
    EXPECT_EQ(id, added);
    ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
  }
  DMExit(other);
  EXPECT_EQ(DMGetRecordCount(db_, kType), static_cast<std::int32_t>(model.size()));
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// The 32-bit field of each record a visit of ids hands out; midway runs
// at the first record handed out, once the next ranges are on their way.
std::map<std::int32_t, std::uint32_t> VisitedValues(DMHandle db, const std::vector<std::int32_t>& ids,
                                                    const std::function<void()>& midway) {
  struct Context {
    std::map<std::int32_t, std::uint32_t> seen;
    const std::function<void()>* midway;
    std::int32_t visits;
  } context{{}, &midway, 0};
  const DMRecordVisitor visit = [](void* data, std::int32_t id, const std::uint8_t* body, std::int32_t) {
    auto* c = static_cast<Context*>(data);
    if (c->visits++ == 0) (*c->midway)();
    std::memcpy(&c->seen[id], body + kU32, 4);
  };
  EXPECT_TRUE(DMVisitRecords(db, kType, ids.data(), static_cast<std::int32_t>(ids.size()), visit, &context))
      << DMGetError(db);
  EXPECT_EQ(context.visits, static_cast<std::int32_t>(context.seen.size())) << "each record once";
  return context.seen;
}

// A visit of five ranges of ids asks for the next two as it visits each,
// the one after next on a second connection, and hands out every record as
// it stands: another program's commits after the reads' snapshot began,
// before the visit or midway, are not seen (one snapshot, on both
// connections), but are once the snapshot ends; inside an update, its own
// changes and deletion, most of them written ahead unanswered, are seen,
// and after its commit as well.
TEST_F(ServerCompanies, AVisitsRangesAskedAheadHandOutEveryRecordAsItStands) {
  constexpr std::int32_t kRecords = 5000;
  std::map<std::int32_t, std::uint32_t> model;
  std::vector<std::int32_t> ids;
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (std::int32_t i = 0; i < kRecords; ++i) {
    std::int32_t id = 0;
    ASSERT_TRUE(DMNewRecord(db_, kType, 7, &id));
    Fill(DMUseRecord(db_, kType, id, nullptr), {1, 0, 100000u + static_cast<std::uint32_t>(id), 0.0, "t", "c"});
    ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
    model[id] = 100000u + static_cast<std::uint32_t>(id);
    ids.push_back(id);
  }
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  DMHandle other = OpenSharedInAnother();
  const std::int64_t since = ServerMoment(path_);
  // One record changed in each range after the first, one deleted in the fourth.
  const std::vector<std::int32_t> changed = {ids[1100], ids[2100], ids[3100], ids[4900]};
  const auto otherCommits = [&](std::uint32_t value, std::int32_t removed) {
    ASSERT_TRUE(DMLockFile(other) && DMBeginTransaction(other));
    for (const std::int32_t id : changed) {
      std::uint8_t* r = DMUseRecord(other, kType, id, nullptr);
      ASSERT_NE(r, nullptr) << DMGetError(other);
      model[id] = value + static_cast<std::uint32_t>(id);
      std::memcpy(r + kU32, &model[id], 4);
      ASSERT_TRUE(DMReleaseRecord(other, kType, id));
    }
    if (removed != 0) {
      ASSERT_TRUE(DMDeleteRecord(other, kType, removed));
      model.erase(removed);
    }
    ASSERT_TRUE(DMCommitTransaction(other) && DMUnlockFile(other)) << DMGetError(other);
  };
  // The reads share one snapshot from the first on.
  ASSERT_TRUE(DMHoldReads(db_, 1));
  ASSERT_TRUE(DMReadRecord(db_, kType, ids[0], nullptr, 0, nullptr));
  const auto before = model;
  ASSERT_NO_FATAL_FAILURE(otherCommits(7, ids[3500]));
  const auto midway = [&] {
    EXPECT_GT(ConnectionsSince(path_, since), 0) << "no range was asked for ahead on a second connection";
    otherCommits(9, 0);
  };
  EXPECT_EQ(VisitedValues(db_, ids, midway), before) << "commits after the snapshot began, before the visit and midway";
  ASSERT_EQ(model.size(), before.size() - 1);
  ASSERT_TRUE(DMHoldReads(db_, 0));
  EXPECT_EQ(VisitedValues(db_, ids, [] {}), model) << "the commits, once the snapshot ended";

  // More changes than an update keeps in use: the first are written ahead.
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (std::size_t i = 0; i < 2100; ++i) {
    const std::int32_t id = ids[i * 2 + 1];
    std::uint8_t* r = DMUseRecord(db_, kType, id, nullptr);
    ASSERT_NE(r, nullptr) << DMGetError(db_);
    model[id] = 5u;
    std::memcpy(r + kU32, &model[id], 4);
    ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
  }
  ASSERT_TRUE(DMDeleteRecord(db_, kType, ids[4500]));
  model.erase(ids[4500]);
  EXPECT_EQ(VisitedValues(db_, ids, [] {}), model) << "inside the update";
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(VisitedValues(db_, ids, [] {}), model) << "after the update's commit";
  DMExit(other);
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// A company closed in the middle of a list's walk, two chunks of it on
// their way on two connections, leaves no connection of the program on
// the server and opens again whole.
TEST_F(ServerCompanies, ACompanyClosedMidWalkLeavesNoConnectionBehind) {
  constexpr std::int32_t kRecords = 1000;
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (std::int32_t i = 0; i < kRecords; ++i) {
    std::int32_t id = 0;
    ASSERT_TRUE(DMNewRecord(db_, kType, 7, &id));
    Fill(DMUseRecord(db_, kType, id, nullptr), {static_cast<std::uint16_t>(id % 97), 0, 1, 0.0, "t", "c"});
    ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
  }
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  const char* kOthers = "SELECT count(*) FROM pg_stat_activity WHERE datname=current_database() AND pid<>pg_backend_pid()";
  const std::int64_t since = ServerMoment(path_);
  ASSERT_TRUE(DMHoldReads(db_, 1));
  ASSERT_TRUE(DMStartIndexBatch(db_, kType, 2));
  ASSERT_NE(DMFirstRecordBatch(db_, kType, 2, 0), nullptr);
  ASSERT_NE(DMNextRecordBatch(db_, kType, 2, 0), nullptr);
  EXPECT_GT(ConnectionsSince(path_, since), 0) << "the walk made no second connection";
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  const auto start = std::chrono::steady_clock::now();
  // Well within the ten seconds after which the server itself ends a
  // connection left idle in a transaction.
  while (AskFile(path_, kOthers) > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(4)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(AskFile(path_, kOthers), 0);
  ASSERT_TRUE(DMOpenDataFile(db_, path_.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(db_);
  ASSERT_TRUE(OpenAllFiles(db_));
  EXPECT_EQ(DMGetRecordCount(db_, kType), kRecords);
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// Taken off the server into a file and put on it again, the company keeps
// every record and key; a copy of a company another program has open, or
// onto a name already taken, is refused.
TEST_F(ServerCompanies, ACompanyTakenOffTheServerAndPutBackKeepsEveryRecord) {
  for (std::uint16_t i = 0; i < 30; ++i) Add({i, static_cast<std::int16_t>(-i), i * 7u, i / 4.0, "text", "ctext"});
  const std::int32_t count = DMGetRecordCount(db_, kType);
  const std::string file = dir_.Native("off.dat"), back = dir_.Native("back.dat");
  const std::string server = ServerCompany(path_);
  const std::string service = server.substr(0, server.find(" dbname="));
  DMHandle copier = StartEngine();
  EXPECT_FALSE(DMTakeCompanyOffServer(copier, path_.c_str(), file.c_str()));
  EXPECT_EQ(DMGetError(copier), kDMErrHeldElsewhere);
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  ASSERT_TRUE(DMTakeCompanyOffServer(copier, path_.c_str(), file.c_str())) << DMGetError(copier);
  EXPECT_FALSE(DMTakeCompanyOffServer(copier, path_.c_str(), file.c_str()));
  EXPECT_EQ(DMGetError(copier), kDMErrFileExists);
  EXPECT_TRUE(ServerCompany(file).empty());
  ASSERT_TRUE(DMPutCompanyOnServer(copier, file.c_str(), service.c_str(), back.c_str())) << DMGetError(copier);
  DMExit(copier);
  for (const std::string& company : {file, back}) {
    ASSERT_TRUE(DMOpenDataFile(db_, company.c_str(), "company", 0, 1, kDMOpenShared)) << company;
    ASSERT_TRUE(OpenAllFiles(db_));
    EXPECT_EQ(DMGetRecordCount(db_, kType), count) << company;
    EXPECT_TRUE(DMVerifyFile(db_, 0)) << company;
    EXPECT_TRUE(DMVerifyFile(db_, kType)) << company << " " << DMGetError(db_);
    EXPECT_EQ(Add({99, 1, 1, 1.0, "new", "new"}), count + 1) << company;  // ids go on where they were
    ASSERT_TRUE(DMCloseDataFile(db_, 0));
  }
}
#endif

}  // namespace
}  // namespace enginetest
