// The mail sender against a Python SMTP stand-in on 127.0.0.1 (STARTTLS
// with a test authority, or plain), and into an outbox folder: messages
// read back by Python's email package whole (subject, text, attachments
// byte for byte, a PDF as a PDF and any other file as plain bytes); STARTTLS required except to a local test server let go
// plain; the password kept only encrypted; each failure said once with its
// message; the mail module kept while any sender still uses it.
#include "services/mail_sender.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "python_run.h"
#include "scoped_env.h"
#include "services/print_output_mode.h"
#include "services/registry_values.h"
#include "stand_in.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

// Sends real messages through MailSender, by SMTP or into an outbox folder, and checks what
// arrived by parsing it with Python and comparing attachments with the source files. The
// transport, server and sender address are registry values, so each test writes them before
// sending. SetUp installs an alert responder that collects every alert text in gSaid, which lets
// tests check both which message was shown and how often. SetUp also opens the resource files,
// because the expected texts are looked up there.
std::vector<std::string> gSaid;
// Keeps the first parameter text, which carries the message, and ignores the alert's number.
// Returning 1 answers the alert at once, so nothing waits for a user.
std::int16_t RecordAlert(std::int16_t) {
  gSaid.push_back(GetParamText(0).c_str());
  return 1;
}

// Reads the expected wording from the resources, so tests name a message by its item number and
// survive a change of its text.
std::string Said(std::int16_t item) { return GetIndString(kMailTexts, item).c_str(); }

// Takes the message file, then the original attachments in the order they were attached. zip stops
// at the shorter list, so a missing or extra attachment shows up in the count printed last. Line
// ends in the body become "|" to keep it on one output line.
const char kReadBack[] = R"(
import email, email.policy, sys
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
print(m['subject'])
print(m['from'], m['to'])
print(m.get_body(('plain',)).get_content().rstrip('\n').replace('\n', '|'))
files = sys.argv[2:]
for part, path in zip(m.iter_attachments(), files):
    print(part.get_filename(), part.get_content_type(), part.get_content() == open(path, 'rb').read())
print(len(list(m.iter_attachments())))
)";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MailSenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
    SetAlertResponder(RecordAlert);
    gSaid.clear();
    // The registry folder starts out empty, so both keys must exist before Set writes values under
    // them.
    for (const char* key : {kMailSettingsKey, "Software\\Zorv\\Internet"}) {
      sys::HKEY open = nullptr;
      ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, key, &open), 0);
      sys::RegCloseKey(open);
    }
    std::ofstream(folder_.Native("bytes.bin"), std::ios::binary) << AllBytes();
    std::ofstream(folder_.Native("invoice 7.pdf")) << "%PDF-1.4 invoice\n";
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    // Logging on switches the print output to a mail file for the whole process; without this a
    // test that ends while logged on would affect the next.
    ResetPrintOutputMode();
    CloseResourceFiles();
    win::headless::Reset();
  }

  // 768 bytes, each value from 0 to 255 three times, so zero bytes, bare CR or LF and high bytes
  // must all survive the mail encoding.
  static std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 3 * 256; ++i) bytes += static_cast<char>(i % 256);
    return bytes;
  }
  static void Set(const char* key, const char* name, const std::string& value) {
    ASSERT_TRUE(WriteRegistryValue(sys::HKEY_CURRENT_USER, key, name, sys::REG_SZ, value.c_str(),
                                   static_cast<sys::DWORD>(value.size())));
  }
  void UseSmtp(const StandIn& stub, const std::string& user) {
    const std::vector<std::string> words = stub.Words();
    ASSERT_EQ(words.size(), 2u) << "the stand-in did not start";
    Set(kMailSettingsKey, "Transport", "SMTP");
    Set(kMailSettingsKey, "Server", "127.0.0.1:" + words[0]);
    Set(kMailSettingsKey, "Sender", "books@harbour.example");
    Set(kMailSettingsKey, "User", user);
    Set("Software\\Zorv\\Internet", "CA File", words[1]);
  }
  // A message to ada with the two files attached.
  static void Fill(MailSender* sender, const TempFolder& folder) {
    sender->address = "ada@example.com";
    // Byte 97 is an em dash in Windows-1252 and E9 below is an e with an acute accent. The message
    // must carry them as E2 80 94 and C3 A9, as the expected text shows.
    sender->subject = "Statement \x97 March";
    sender->message = "Dear Ada,\nyour statement is attached.\n";
    // The sender is given the Program form of a path, while the test's own file calls and Python
    // use the Native form. No display name is set for this one, so the file's own name is
    // expected.
    sender->attachment = folder.Program("invoice 7.pdf");
    sender->secondAttachment = folder.Program("bytes.bin");
    sender->secondAttachmentName = "caf\xE9 data.bin";
  }
  std::string ReadBack(const std::string& eml) const {
    // The files must be listed in the order Fill attaches them, because the script pairs them by
    // position.
    return RunPython(kReadBack, {eml, folder_.Native("invoice 7.pdf"), folder_.Native("bytes.bin")});
  }

  TempFolder folder_;
  TempFolder stubFolder_;
  // A subfolder of its own, so the password search can walk the registry without meeting the
  // attachments. folder_ has to be declared before both variables.
  ScopedEnv registry_{"ZORV_REGISTRY_DIR", folder_.Native("registry").c_str()};
  ScopedEnv config_{"XDG_CONFIG_HOME", folder_.Native("config").c_str()};
};

// One line for each print in the script: subject, addresses, body, the two attachments with True
// for equal bytes, and the count.
const char kExpectedReadBack[] =
    "Statement \xE2\x80\x94 March\n"
    "books@harbour.example ada@example.com\n"
    "Dear Ada,|your statement is attached.\n"
    "invoice 7.pdf application/pdf True\n"
    "caf\xC3\xA9 data.bin application/octet-stream True\n"
    "2\n";

TEST_F(MailSenderTest, SmtpOverStartTlsDeliversTheWholeMessageAndKeepsThePasswordEncrypted) {
  StandIn stub("smtp_stub.py", {stubFolder_.Path(), "tls"});
  UseSmtp(stub, "clerk");
  ASSERT_TRUE(StoreMailPassword("open sesame 1"));
  MailSender sender;
  Fill(&sender, folder_);
  ASSERT_TRUE(sender.Send(true)) << (gSaid.empty() ? "" : gSaid[0]);
  EXPECT_TRUE(gSaid.empty());
  EXPECT_EQ(ReadBack(stubFolder_.Native("message-1.eml")), kExpectedReadBack);
  const std::string commands = ReadAll(stubFolder_.Native("commands.log"));
  ASSERT_NE(commands.find("STARTTLS"), std::string::npos);
  EXPECT_LT(commands.find("STARTTLS"), commands.find("AUTH")) << "the password goes only over TLS";
  // Searches every stored registry file for the start of the password in clear text.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.Native("registry"))) {
    EXPECT_EQ(ReadAll(entry.path().string()).find("open sesame"), std::string::npos) << entry.path();
  }
}

TEST_F(MailSenderTest, EachFailureIsSaidOnceAndSendsNothing) {
  StandIn tls("smtp_stub.py", {stubFolder_.Path(), "tls"});
  // Both servers use the same file names for messages and logs, so each needs a folder of its own.
  TempFolder plainFolder;
  StandIn plain("smtp_stub.py", {plainFolder.Path(), "plain"});
  struct Case {
    const char* what;
    const StandIn* stub;
    std::string password;
    // The last case puts a CR LF in the address. Sent as it stands, it would end one SMTP command
    // and add a second recipient with the next.
    std::string address;
    std::string attachment;
    // The item in kMailTexts that must be the one alert shown.
    std::int16_t item;
  };
  const Case cases[] = {
      {"a server without STARTTLS", &plain, "open sesame 1", "ada@example.com", "", 20},
      {"a wrong password", &tls, "open sesame 2", "ada@example.com", "", 26},
      {"an attachment that is not there", &tls, "open sesame 1", "ada@example.com", "gone.pdf", 18},
      {"no address", &tls, "open sesame 1", "", "", 1},
      {"an address that adds a recipient", &tls, "open sesame 1", "ada@example.com>\r\nRCPT TO:<eve@example.com", "", 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gSaid.clear();
    UseSmtp(*c.stub, "clerk");
    ASSERT_TRUE(StoreMailPassword(c.password));
    MailSender sender;
    sender.address = c.address;
    sender.subject = "Hello";
    if (!c.attachment.empty()) sender.attachment = folder_.Program(c.attachment);
    EXPECT_FALSE(sender.Send(true));
    // Comparing the whole list fails on a missing alert, a wrong one and a repeated one alike.
    EXPECT_EQ(gSaid, std::vector<std::string>{Said(c.item)});
  }
  EXPECT_FALSE(std::filesystem::exists(stubFolder_.Native("message-1.eml")));
  EXPECT_FALSE(std::filesystem::exists(plainFolder.Native("message-1.eml")));
  EXPECT_EQ(ReadAll(plainFolder.Native("commands.log")).find("AUTH"), std::string::npos)
      << "no password over a plain connection";
}

TEST_F(MailSenderTest, OnlyALocalTestServerLetGoPlainIsTalkedToWithoutTls) {
  StandIn plain("smtp_stub.py", {stubFolder_.Path(), "plain"});
  UseSmtp(plain, "");
  // This value is the difference from the refused plain server in the failure cases.
  Set("Software\\Zorv\\Internet", "Plain To Local Test Server", "1");
  MailSender sender;
  Fill(&sender, folder_);
  ASSERT_TRUE(sender.Send(true)) << (gSaid.empty() ? "" : gSaid[0]);
  EXPECT_EQ(ReadBack(stubFolder_.Native("message-1.eml")), kExpectedReadBack);
}

TEST_F(MailSenderTest, OutboxGetsOnePrivateEmlFilePerMessage) {
  const std::string outbox = folder_.Native("outbox");
  std::filesystem::create_directory(outbox);
  Set(kMailSettingsKey, "Transport", "Outbox");
  Set(kMailSettingsKey, "Outbox", outbox);
  Set(kMailSettingsKey, "Sender", "books@harbour.example");
  MailSender sender;
  Fill(&sender, folder_);
  ASSERT_TRUE(sender.Send(true));
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(outbox)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u) << "no temporary file left beside it";
  EXPECT_EQ(files[0].extension(), ".eml");
  struct stat st {};
  ASSERT_EQ(stat(files[0].c_str(), &st), 0);
  // Read and write for the owner and nothing for anyone else, as a message can hold private
  // accounts.
  EXPECT_EQ(st.st_mode & 0777u, 0600u);
  EXPECT_EQ(ReadBack(files[0].string()), kExpectedReadBack);

  // With the outbox folder gone, a new sender must report itself unavailable and fail to send.
  // gSaid was not cleared in between, so the single entry also shows that the successful send
  // raised no alert.
  std::filesystem::remove_all(outbox);
  MailSender later;
  Fill(&later, folder_);
  EXPECT_FALSE(later.IsAvailable());
  EXPECT_FALSE(later.Send(true));
  EXPECT_EQ(gSaid, std::vector<std::string>{Said(kMailLogOnFailedItem)});
}

TEST_F(MailSenderTest, TheModuleStaysWhileAnySenderUsesItAndLogOnSetsTheOutput) {
  const std::string outbox = folder_.Native("outbox");
  std::filesystem::create_directory(outbox);
  Set(kMailSettingsKey, "Transport", "Outbox");
  Set(kMailSettingsKey, "Outbox", outbox);
  // Held by pointer so that it can end while the second is still in use.
  auto first = std::make_unique<MailSender>();
  MailSender second;
  // Exactly 2 also means that no sender from an earlier test is still counted.
  EXPECT_EQ(MailModuleUsers(), 2);
  first.reset();
  EXPECT_EQ(MailModuleUsers(), 1);
  Fill(&second, folder_);
  // Logging on here makes the session the caller's, so Send must use it and leave it open. LogOff
  // then ends it and returns the print output to normal.
  ASSERT_TRUE(second.EnsureLoggedOn());
  EXPECT_TRUE(IsPrintOutputToMailFile());
  EXPECT_TRUE(second.Send(true)) << "the first sender's end left the second its settings";
  EXPECT_TRUE(second.IsLoggedOn()) << "a session the caller opened stays open";
  second.LogOff();
  EXPECT_TRUE(IsPrintOutputNormal());
}

}  // namespace
