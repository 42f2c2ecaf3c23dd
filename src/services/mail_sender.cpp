// The mail sender (mail_sender.h). A send: check the recipient, log on
// (the transport's settings are usable), build the message, hand it to the
// transport, log off again when the send logged on. The three transports:
//   SMTP     libcurl, STARTTLS required (plain only to a local test server
//            the internet settings allow), the password opened only for
//            the connection and wiped after it;
//   Outbox   the message written to a private temporary file of the
//            outbox folder, synced, then renamed to its .eml name, so the
//            program that sends from the folder never sees half a message;
//   Desktop  the desktop mail program (sys/mail.h).
#include "services/mail_sender.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "core/alerts.h"
#include "services/internet_settings.h"
#include "services/mail_message.h"
#include "services/print_output_mode.h"
#include "services/printing_manager.h"
#include "services/registry_values.h"
#include "services/sealed_secret.h"
#include "services/stored_secret.h"
#include "sys/mail.h"
#include "sys/paths.h"
#include "windows/progress_window.h"

namespace {

constexpr const char* kPasswordUse = "zorv mail server password";
constexpr const char* kDefaultSubmissionPort = ":587";
constexpr long kConnectSeconds = 30;
constexpr long kSendSeconds = 300;
constexpr std::int16_t kMailAddressRefusedItem = 17;

enum class Transport { kDesktop, kSmtp, kOutbox };

struct MailSettings {
  Transport transport = Transport::kDesktop;
  std::string server;
  std::string sender;
  std::string user;
  std::string storedPassword;
  std::string outbox;
};

// The module the senders share: the settings, loaded by the first sender
// and dropped with the last.
int gUsers = 0;
MailSettings gSettings;

std::string Setting(const char* name) { return ReadRegistryString(sys::HKEY_CURRENT_USER, kMailSettingsKey, name); }

MailSettings ReadMailSettings() {
  MailSettings settings;
  std::string transport = Setting("Transport");
  std::transform(transport.begin(), transport.end(), transport.begin(), [](unsigned char c) { return std::tolower(c); });
  if (transport == "smtp") settings.transport = Transport::kSmtp;
  if (transport == "outbox") settings.transport = Transport::kOutbox;
  settings.server = Setting("Server");
  settings.sender = Setting("Sender");
  settings.user = Setting("User");
  settings.storedPassword = Setting("Password");
  settings.outbox = Setting("Outbox");
  return settings;
}

void AcquireMailModule() {
  if (gUsers++ > 0) return;
  static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)curlReady;
  gSettings = ReadMailSettings();
}

void ReleaseMailModule() {
  if (--gUsers == 0) gSettings = MailSettings{};
}

void Say(std::int16_t item) { AlertFromStringList(kMailTexts, item); }

void Progress(bool quiet, std::int32_t percent) {
  if (!quiet) SetProgressPosition(percent, 100);
}

std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

// The server with the submission port when it names none.
std::string ServerWithPort(const std::string& server) {
  const bool bracketed = !server.empty() && server.front() == '[';
  const std::size_t colon = server.rfind(':');
  const bool hasPort = bracketed ? colon != std::string::npos && colon > server.find(']') : colon != std::string::npos;
  return hasPort ? server : server + kDefaultSubmissionPort;
}

struct Upload {
  const std::string* text;
  std::size_t at;
};

std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* source) {
  Upload* upload = static_cast<Upload*>(source);
  const std::size_t n = std::min(size * count, upload->text->size() - upload->at);
  std::copy_n(upload->text->data() + upload->at, n, buffer);
  upload->at += n;
  return n;
}

std::int16_t SmtpFailureItem(CURLcode code) {
  switch (code) {
    case CURLE_LOGIN_DENIED: return kMailLogInDeniedItem;
    case CURLE_OUT_OF_MEMORY: return kMailNoMemoryItem;
    default: return kMailFailedItem;
  }
}

// Sends text to address through the SMTP server; 0 when the server took
// it, else the item of the message to say.
std::int16_t SendBySmtp(const MailSettings& settings, const std::string& address, const std::string& text) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return kMailNoMemoryItem;
  const std::string server = ServerWithPort(settings.server);
  const std::string url = "smtp://" + server;
  const std::string from = "<" + settings.sender + ">";
  const std::string to = "<" + address + ">";
  curl_slist* recipients = curl_slist_append(nullptr, to.c_str());
  const std::string caFile = InternetCaFile();
  Upload upload{&text, 0};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_USE_SSL, PlainConnectionAllowed(server) ? CURLUSESSL_TRY : CURLUSESSL_ALL);
  if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kSendSeconds);
  std::string password;
  if (!settings.user.empty()) {
    if (!DecryptStoredSecret(settings.storedPassword, kPasswordUse, &password)) {
      curl_slist_free_all(recipients);
      curl_easy_cleanup(curl);
      return kMailLogInDeniedItem;
    }
    curl_easy_setopt(curl, CURLOPT_USERNAME, settings.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    WipeSecret(&password);
  }
  const CURLcode result = curl_easy_perform(curl);
  curl_slist_free_all(recipients);
  curl_easy_cleanup(curl);  // the handle's copy of the password goes with it
  return result == CURLE_OK ? 0 : SmtpFailureItem(result);
}

// Writes text as a new .eml file of the outbox folder; false when it could
// not be written whole.
bool WriteToOutbox(const std::string& folder, const std::string& text) {
  std::string temporary = folder + "/.mail-XXXXXX";
  const int fd = mkstemp(temporary.data());  // 0600
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  const std::string final = folder + "/mail-" + temporary.substr(temporary.size() - 6) + ".eml";
  ok = ok && rename(temporary.c_str(), final.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

bool IsFolderThere(const std::string& folder) {
  struct stat st {};
  return !folder.empty() && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int MailModuleUsers() { return gUsers; }

bool StoreMailPassword(const std::string& password) {
  const std::string stored = EncryptStoredSecret(password, kPasswordUse);
  if (!password.empty() && stored.empty()) return false;
  sys::HKEY key = nullptr;
  if (sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, kMailSettingsKey, &key) != 0) return false;
  sys::RegCloseKey(key);
  return WriteRegistryValue(sys::HKEY_CURRENT_USER, kMailSettingsKey, "Password", sys::REG_SZ, stored.c_str(),
                            static_cast<sys::DWORD>(stored.size()));
}

MailSender::MailSender() { AcquireMailModule(); }

MailSender::~MailSender() {
  LogOff();
  ReleaseMailModule();
}

bool MailSender::IsAvailable() const {
  switch (gSettings.transport) {
    case Transport::kSmtp: return !gSettings.server.empty() && sys::IsPlainMailAddress(gSettings.sender);
    case Transport::kOutbox: return IsFolderThere(gSettings.outbox);
    case Transport::kDesktop: return sys::MailHandOffAvailable();
  }
  return false;
}

bool MailSender::CheckRecipient() const {
  if (!address.empty()) return true;
  Say(kMailNoAddressItem);
  return false;
}

bool MailSender::EnsureLoggedOn() {
  if (loggedOn_) return true;
  loggedOn_ = IsAvailable();
  if (!loggedOn_) Say(kMailLogOnFailedItem);
  SetPrintOutputMode(loggedOn_ ? kOutputMail : kOutputPrinter);
  return loggedOn_;
}

void MailSender::LogOff() {
  if (loggedOn_) SetPrintOutputMode(kOutputPrinter);
  loggedOn_ = false;
}

bool MailSender::Send(bool quiet) {
  if (!CheckRecipient()) return false;
  Progress(quiet, 30);
  const bool wasLoggedOn = loggedOn_;
  if (!EnsureLoggedOn()) return false;
  Progress(quiet, 40);
  std::int16_t failure = sys::IsPlainMailAddress(address) ? 0 : kMailAddressRefusedItem;
  MailContent content{gSettings.sender, address, subject, message, {}};
  if (!attachment.empty()) content.attachments.push_back({attachment, attachmentName.empty() ? FileNameOf(attachment) : attachmentName});
  if (!secondAttachment.empty()) {
    content.attachments.push_back(
        {secondAttachment, secondAttachmentName.empty() ? FileNameOf(secondAttachment) : secondAttachmentName});
  }
  Progress(quiet, 50);
  for (const MailAttachment& file : content.attachments) {
    if (failure == 0 && !sys::FileExists(file.path.c_str())) failure = kMailAttachmentMissingItem;
  }
  Progress(quiet, 60);
  std::string text;
  if (failure == 0 && gSettings.transport != Transport::kDesktop) {
    const MailComposeResult composed = ComposeMailMessage(content, &text);
    if (composed == MailComposeResult::kAttachmentMissing) failure = kMailAttachmentMissingItem;
    if (composed == MailComposeResult::kAttachmentUnreadable) failure = kMailAttachmentUnreadableItem;
  }
  Progress(quiet, 70);
  if (failure == 0) {
    switch (gSettings.transport) {
      case Transport::kSmtp: failure = SendBySmtp(gSettings, address, text); break;
      case Transport::kOutbox: failure = WriteToOutbox(gSettings.outbox, text) ? 0 : kMailFailedItem; break;
      case Transport::kDesktop: {
        sys::MailMessage handed{recipientName, address, subject, message, {}};
        for (const MailAttachment& file : content.attachments) handed.attachments.push_back(sys::NativePath(file.path.c_str()));
        failure = sys::HandOffMail(handed) ? 0 : kMailFailedItem;
        break;
      }
    }
  }
  Progress(quiet, 80);
  if (failure != 0) Say(failure);
  Progress(quiet, 90);
  if (!wasLoggedOn) LogOff();
  Progress(quiet, 95);
  Progress(quiet, 100);
  return failure == 0;
}
