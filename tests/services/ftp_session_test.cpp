// The FTP session against pyftpdlib stand-ins on 127.0.0.1, over TLS with
// a test authority: passive and active transfers, listing, download and
// delete, a second server reached by logging on again, a plain server
// refused, a refused download reported as 12003, and the names it will not
// list or send.
#include "services/ftp_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scoped_env.h"
#include "services/registry_values.h"
#include "stand_in.h"
#include "temp_folder.h"

namespace {

constexpr char kUser[] = "clerk";
constexpr char kPassword[] = "open sesame 1";
constexpr char kInternetKey[] = "Software\\Zorv\\Internet";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The key is created first because a fresh registry folder starts without it. A failed ASSERT here
// leaves just this helper, so the calling test body would carry on.
void SetSetting(const char* name, const std::string& text) {
  sys::HKEY key = nullptr;
  ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, kInternetKey, &key), 0);
  sys::RegCloseKey(key);
  ASSERT_TRUE(WriteRegistryValue(sys::HKEY_CURRENT_USER, kInternetKey, name, sys::REG_SZ, text.c_str(),
                                 static_cast<sys::DWORD>(text.size())));
}

// One stand-in server with its folder; its files sit under Root().
struct FtpStandIn {
  // Members are built in declaration order, so folder exists before server is given its path, and
  // the server is destroyed before the folder it writes to. Unless the server reports exactly two
  // words, a port and a CA file, address stays empty; tests check for that to tell a failed start
  // from a failed session.
  explicit FtpStandIn(const char* mode) : server("ftp_stub.py", {folder.Path(), mode}) {
    const std::vector<std::string> words = server.Words();
    if (words.size() == 2) {
      address = "127.0.0.1:" + words[0];
      caFile = words[1];
    }
  }
  std::string Root(const std::string& name) const { return folder.Native("root/" + name); }
  std::string Commands() const { return ReadAll(folder.Native("commands.log")); }

  TempFolder folder;
  StandIn server;
  std::string address, caFile;
};

class FtpSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tls_.address.empty()) << "the stand-in did not start";
    SetSetting("CA File", tls_.caFile);
  }

  TempFolder local_;
  // Must follow local_, whose path it uses.
  ScopedEnv registry_{"ZORV_REGISTRY_DIR", local_.Path().c_str()};
  FtpStandIn tls_{"tls"};
};

TEST(InternetSessionKinds, PortsByKind) {
  // Indexed by kind. Port 21 stands for two kinds, so the port cannot tell a passive session from
  // an active one; the Kind checks below do that.
  const std::int32_t ports[] = {80, 443, 21, 21, 70, 1080, 0};
  for (std::int32_t kind = 0; kind < 7; ++kind) EXPECT_EQ(InternetSession(kind).GetPort(), ports[kind]) << kind;
  EXPECT_EQ(FtpSession(true).Kind(), kInternetFtpPassive);
  EXPECT_EQ(FtpSession(false).Kind(), kInternetFtp);
}

// Active transfers run against the plain server on this machine: the
// libcurl of this system (7.88) cannot accept a TLS data connection.
TEST_F(FtpSessionTest, ListsDownloadsAndDeletesPassiveAndActive) {
  FtpStandIn plain("plain");
  ASSERT_FALSE(plain.address.empty());
  SetSetting("Plain To Local Test Server", "1");
  // libcurl hands a body over in pieces of at most 16 KB by default, so 300000 bytes arrive in 19
  // or more pieces that must be joined in order.
  const std::string big(300000, 'x');
  struct Case {
    const FtpStandIn* server;
    bool passive;
    // The FTP command that opens the data connection: EPSV asks the server to listen, EPRT tells
    // it where to connect. It also labels failures.
    const char* transferCommand;
  } cases[] = {{&tls_, true, "EPSV"}, {&plain, false, "EPRT"}};
  for (const Case& c : cases) {
    const FtpStandIn& server = *c.server;
    // The space in the name and the CR LF, 0x01 and 0xFF bytes show up any quoting fault or
    // text-mode conversion on the way.
    WriteAll(server.Root("inbox/a statement.qif"), "!Type:Bank\r\n\x01\xFF");
    WriteAll(server.Root("inbox/b.qif"), big);
    WriteAll(server.Root("inbox/notes.txt"), "skip");
    FtpSession session(c.passive);
    ASSERT_TRUE(session.Connect(server.address.c_str(), kUser, kPassword)) << c.transferCommand;
    ASSERT_TRUE(session.FindFiles("inbox/", "*.qif")) << c.transferCommand;
    std::string names;
    // Drains the listing; the joined string checks the names, their order and that notes.txt was
    // filtered out in one comparison.
    for (std::string name; session.NextFoundFile(&name);) names += name + ";";
    EXPECT_EQ(names, "a statement.qif;b.qif;");
    EXPECT_EQ(session.RemoteFileName(), "inbox/*.qif");

    // GetFile takes the password before the user, the reverse of Connect. Both are plain strings,
    // so a swap would compile.
    const std::string first = local_.Native("first.qif");
    ASSERT_TRUE(
        session.GetFile(server.address.c_str(), "inbox/a statement.qif", first.c_str(), kPassword, kUser, 0));
    EXPECT_EQ(ReadAll(first), "!Type:Bank\r\n\x01\xFF");
    // Downloads onto the 14-byte file just written; with flags 0 an existing target is replaced.
    ASSERT_TRUE(session.GetFile(server.address.c_str(), "inbox/b.qif", first.c_str(), kPassword, kUser, 0));
    EXPECT_TRUE(ReadAll(first) == big);
    EXPECT_TRUE(session.IsConnected());  // a download leaves the connection as it was

    EXPECT_TRUE(session.DeleteRemoteFile("inbox/b.qif"));
    EXPECT_FALSE(std::filesystem::exists(server.Root("inbox/b.qif")));
    // Each case has its own server and log, so a match here cannot come from the other case.
    EXPECT_NE(server.Commands().find(c.transferCommand), std::string::npos);
    // The file is already gone, so the server's refusal must come back as false.
    EXPECT_FALSE(session.DeleteRemoteFile("inbox/b.qif"));
  }
  EXPECT_NE(tls_.Commands().find("AUTH"), std::string::npos);
}

TEST_F(FtpSessionTest, RefusedDownloadsReport12003AndLeaveNoFile) {
  WriteAll(tls_.Root("kept.txt"), "server copy");
  FtpSession session(true);
  const std::string target = local_.Native("kept.txt");
  EXPECT_FALSE(session.GetFile(tls_.address.c_str(), "missing.txt", target.c_str(), kPassword, kUser, 0));
  EXPECT_EQ(session.LastError(), kInternetExtendedError);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(session.IsConnected());  // it was not connected before

  // A local file now stands in the way: with the no-overwrite flag it must survive untouched, and
  // with flags 0 the same download replaces it.
  WriteAll(target, "local copy");
  EXPECT_FALSE(
      session.GetFile(tls_.address.c_str(), "kept.txt", target.c_str(), kPassword, kUser, kGetFileNoOverwrite));
  EXPECT_EQ(ReadAll(target), "local copy");
  EXPECT_TRUE(session.GetFile(tls_.address.c_str(), "kept.txt", target.c_str(), kPassword, kUser, 0));
  EXPECT_EQ(ReadAll(target), "server copy");
  // Counts every entry directly in the folder, so a partial or temporary download left behind
  // would make it 3.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(local_.Path()), {}), 2);  // the file and user.reg

  EXPECT_FALSE(session.Connect(tls_.address.c_str(), kUser, "wrong password"));
  // Apart from the climbing "../" this is the download that succeeded above.
  EXPECT_FALSE(session.GetFile(tls_.address.c_str(), "../kept.txt", target.c_str(), kPassword, kUser, 0));
}

// Connect to another server while connected logs on there: the listing is
// the second server's, not the first's under the second's name.
TEST_F(FtpSessionTest, ConnectToAnotherServerLogsOnThere) {
  FtpStandIn second("tls");
  ASSERT_FALSE(second.address.empty());
  WriteAll(tls_.Root("first.txt"), "1");
  WriteAll(second.Root("second.txt"), "2");
  SetSetting("CA File", tls_.caFile);
  FtpSession session(true);
  ASSERT_TRUE(session.Connect(tls_.address.c_str(), kUser, kPassword));
  ASSERT_TRUE(session.FindFiles("", "*.txt"));
  std::string name;
  ASSERT_TRUE(session.NextFoundFile(&name));
  EXPECT_EQ(name, "first.txt");

  SetSetting("CA File", second.caFile);
  ASSERT_TRUE(session.Connect(second.address.c_str(), kUser, kPassword));
  EXPECT_EQ(session.ServerName(), second.address);
  ASSERT_TRUE(session.FindFiles("", "*.txt"));
  ASSERT_TRUE(session.NextFoundFile(&name));
  EXPECT_EQ(name, "second.txt");
}

TEST_F(FtpSessionTest, PlainServersAreRefusedUnlessAllowedForThisMachine) {
  FtpStandIn plain("plain");
  ASSERT_FALSE(plain.address.empty());
  FtpSession session(true);
  EXPECT_FALSE(session.Connect(plain.address.c_str(), kUser, kPassword));
  EXPECT_EQ(plain.Commands().find("PASS"), std::string::npos);  // the password was never sent

  // The session object already exists, so Connect has to pick up the changed setting by itself.
  SetSetting("Plain To Local Test Server", "1");
  EXPECT_TRUE(session.Connect(plain.address.c_str(), kUser, kPassword));
}

TEST(FtpNames, OnlyPlainNamesAndPathsAreUsed) {
  // A name is one path component, a path may have several: "inbox/a.qif" fails as a name but
  // passes as a path. Both refuse dot components, empty ones as in "inbox//a", backslashes and
  // control characters. The CR LF case matters because a line end inside a name would start a
  // second command, here DELE, on the control connection.
  struct Case {
    const char* text;
    bool name;
    bool path;
  } cases[] = {
      {"statement.qif", true, true}, {"a b.qif", true, true},      {"inbox/a.qif", false, true},
      {"/inbox/a.qif", false, true}, {"..", false, false},         {"inbox/../a", false, false},
      {".", false, false},           {"", false, false},           {"a\r\nDELE b", false, false},
      {"a\\b", false, false},        {"inbox//a", false, false},   {"\x7F", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeRemoteName(c.text), c.name) << c.text;
    EXPECT_EQ(IsSafeRemotePath(c.text), c.path) << c.text;
  }
}

}  // namespace
