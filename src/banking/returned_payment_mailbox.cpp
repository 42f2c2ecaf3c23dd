// Fetching returned-payment notice files (see returned_payment_mailbox.h).
#include "banking/returned_payment_mailbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "services/ftp_session.h"
#include "setup/service_secrets.h"
#include "sys/profile.h"
#include "trade/returned_payment_notices.h"

namespace {

// Pulls notice files one at a time from an FTP server into a temporary folder and turns their
// return entries into notices. Import loops over Download, which opens its own session, picks one
// name not yet in fetched_ and leaves the outcome in localPath_ and remotePath_. DeleteFiles works
// from those two paths, so it has to run before the next Import, which drops them. The first error
// stays in error_ until ReportError shows it.
constexpr std::int16_t kSettingsList = 20046;
constexpr std::int16_t kItemServer = 1;
constexpr std::int16_t kItemRemoteFolder = 2;
constexpr std::int16_t kItemPattern = 3;
constexpr std::int16_t kItemUserPrefix = 4;
constexpr std::int16_t kItemServerKey = 14;
constexpr std::int16_t kCompanyUserText = 24;
constexpr std::size_t kUserDigits = 5;

std::string Text(std::int16_t list, std::int16_t item) { return GetIndString(list, item).c_str(); }

// The server: the settings file's key when it names one, else the default.
std::string ServerName() {
  char text[256] = {};
  // The default passed is an empty string, so a missing key and a key without a value both leave
  // text empty and lead to the server named in the list.
  sys::GetPrivateProfileString(Text(kSettingsList, 3).c_str(), Text(kReturnedPaymentTexts, kItemServerKey).c_str(),
                               "", text, sizeof text, Text(kSettingsList, 2).c_str());
  return text[0] != '\0' ? std::string(text) : Text(kReturnedPaymentTexts, kItemServer);
}

NoticeFileCodes Codes() {
  NoticeFileCodes codes;
  codes.fileHeader = Text(kNoticeCodeTexts, 1);
  codes.batchHeader = Text(kNoticeCodeTexts, 2);
  codes.entryKinds = Text(kNoticeCodeTexts, 3);
  codes.addendaKinds = Text(kNoticeCodeTexts, 4);
  codes.returnKinds = Text(kNoticeCodeTexts, 7);
  const std::string letter = Text(kNoticeCodeTexts, 8);
  // Only the first character of the item counts; an empty item gives 'R'.
  codes.returnCodeLetter = letter.empty() ? 'R' : letter[0];
  codes.otherBatches[0] = Text(kNoticeCodeTexts, 9);
  codes.otherBatches[1] = Text(kNoticeCodeTexts, 10);
  return codes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Overwrites the characters before clear(), which by itself only sets the length to zero.
void Wipe(std::string* text) {
  std::fill(text->begin(), text->end(), '\0');
  text->clear();
}

}  // namespace

// Download appends the name to folder_, so a separator or ".." could place the file elsewhere. The
// ".." test looks at the whole name: "a..b" is refused too.
bool IsAcceptableNoticeName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos;
}

std::string ReturnedPaymentMailbox_UserName() {
  std::string id = GetCompanyText(kCompanyUserText).c_str();
  // "42" becomes "00042"; an id of five or more characters is kept whole. The size test also keeps
  // the unsigned subtraction from wrapping.
  if (id.size() < kUserDigits) id.insert(0, kUserDigits - id.size(), '0');
  return Text(kReturnedPaymentTexts, kItemUserPrefix) + id;
}

ReturnedPaymentMailbox::~ReturnedPaymentMailbox() {
  // The file goes first because rmdir removes only an empty folder.
  DeleteLocalFile();
  if (!folder_.empty()) rmdir(folder_.c_str());
}

bool ReturnedPaymentMailbox::EnsureFolder() {
  if (!folder_.empty()) return true;
  const char* temp = std::getenv("TMPDIR");
  std::string pattern = std::string(temp != nullptr && temp[0] != '\0' ? temp : "/tmp") + "/zorv-returns-XXXXXX";
  // mkdtemp replaces the X's inside pattern itself, so afterwards pattern holds the real path.
  // folder_ is set only on success, which lets a later call try again.
  if (mkdtemp(pattern.data()) == nullptr) return false;
  chmod(pattern.c_str(), 0700);
  folder_ = pattern;
  return true;
}

void ReturnedPaymentMailbox::SetError(std::int16_t error) {
  if (error_ == 0) error_ = error;
}

void ReturnedPaymentMailbox::ReportError() {
  if (error_ == 0) return;
  AlertFromStringList(kReturnedPaymentTexts, error_);
  error_ = 0;
}

void ReturnedPaymentMailbox::DeleteLocalFile() {
  if (!localPath_.empty()) unlink(localPath_.c_str());
  localPath_.clear();
}

bool ReturnedPaymentMailbox::Download() {
  moreOnServer_ = false;
  if (!EnsureFolder()) {
    SetError(kMailboxFetchFailed);
    return false;
  }
  const std::string server = ServerName();
  const std::string user = ReturnedPaymentMailbox_UserName();
  std::string password;
  LoadServicePassword(&password);
  FtpSession session(true);
  const bool connected = session.Connect(server.c_str(), user.c_str(), password.c_str());
  const std::string folder = Text(kReturnedPaymentTexts, kItemRemoteFolder);
  std::string name;
  bool found = false;
  if (connected && session.FindFiles(folder.c_str(), Text(kReturnedPaymentTexts, kItemPattern).c_str())) {
    // Takes the first new name but reads on to a second one, just to learn whether more is
    // waiting. With A already fetched and B and C listed, B is taken and C sets moreOnServer_.
    for (std::string next; session.NextFoundFile(&next);) {
      if (!IsAcceptableNoticeName(next) || fetched_.count(next) != 0) continue;
      if (found) {
        moreOnServer_ = true;
        break;
      }
      name = next;
      found = true;
    }
  }
  bool fetched = false;
  if (!connected) {
    SetError(kMailboxNoConnection);
  } else if (!found) {
    // Once an import has succeeded, running out of files is the normal end and not an error.
    if (!imported_) SetError(kMailboxNoFile);
  } else {
    const std::string local = folder_ + "/" + name;
    fetched = session.GetFile(server.c_str(), (folder + name).c_str(), local.c_str(), password.c_str(),
                              user.c_str(), 0);
    // Noted whether or not the transfer worked: a failed file is not tried again by this mailbox,
    // and each pass of Import's loop moves on to another name.
    fetched_.insert(name);
    if (fetched) {
      localPath_ = local;
      remotePath_ = folder + name;
    } else {
      SetError(kMailboxFetchFailed);
    }
  }
  Wipe(&password);
  session.Disconnect();
  return fetched;
}

bool ReturnedPaymentMailbox::Import() {
  DeleteLocalFile();
  remotePath_.clear();
  notices_.clear();
  const NoticeFileCodes codes = Codes();
  while (Download()) {
    const NoticeFile file = NoticeFile_Read(ReadFile(localPath_), codes);
    if (file.returns && !file.entries.empty()) {
      for (const ReturnedPaymentEntry& entry : file.entries) notices_.push_back(ReturnedPaymentNotice_FromEntry(entry));
      fileDate_ = file.fileDate;
      imported_ = true;
      return true;
    }
    // A file without return entries is dropped here and the loop asks for the next one.
    DeleteLocalFile();
  }
  return false;
}

bool ReturnedPaymentMailbox::DeleteFiles() {
  bool remoteGone = true;
  if (!remotePath_.empty()) {
    const std::string server = ServerName();
    const std::string user = ReturnedPaymentMailbox_UserName();
    std::string password;
    LoadServicePassword(&password);
    FtpSession session(true);
    // Download has closed its session, so deleting needs a new log-on; a failed log-on skips the
    // delete.
    remoteGone = session.Connect(server.c_str(), user.c_str(), password.c_str()) &&
                 session.DeleteRemoteFile(remotePath_.c_str());
    Wipe(&password);
    session.Disconnect();
    // The path is kept when the delete failed, so another call can try again. The local file is
    // removed either way.
    if (remoteGone) remotePath_.clear();
  }
  const bool localGone = localPath_.empty() || unlink(localPath_.c_str()) == 0;
  if (localGone) localPath_.clear();
  return remoteGone && localGone;
}
