// The internet session over libcurl (see ftp_session.h). States:
//   closed     no easy handle;
//   open       an easy handle, no log-on (Open);
//   connected  logged on to server_ as user_ (Connect); the handle keeps the
//              control connection for the next transfer.
// Disconnect drops the handle's connections by making a fresh handle, so the
// next Connect logs on anew; Close drops the handle.
#include "services/ftp_session.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/string_lists.h"
#include "services/internet_settings.h"
#include "sys/paths.h"

namespace {

constexpr std::int16_t kInternetTexts = 2230;
constexpr std::int16_t kAgentName = 10;

struct KindRow {
  std::int32_t port;
  bool passive;
};
// Port and transfer mode by connection kind; any other kind has port 0.
constexpr KindRow kKinds[] = {{80, false}, {443, false}, {21, false}, {21, true}, {70, false}, {1080, false}};

CURL* Handle(void* session) { return static_cast<CURL*>(session); }

std::size_t AppendText(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* target) {
  return std::fwrite(data, size, count, static_cast<FILE*>(target)) * size;
}

// Each "/"-separated part of the path percent-encoded.
std::string EscapedPath(const std::string& path) {
  std::string escaped;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    char* part = curl_easy_escape(nullptr, path.substr(start, slash - start).c_str(), 0);
    escaped += part != nullptr ? part : "";
    curl_free(part);
    if (slash < path.size()) escaped += '/';
    start = slash + 1;
  }
  return escaped;
}

std::string WithoutLeadingSlash(const std::string& path) {
  return !path.empty() && path.front() == '/' ? path.substr(1) : path;
}

// A refused file is the server's own answer, which has no system code.
std::int32_t ErrorCodeOf(CURLcode code) {
  switch (code) {
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_QUOTE_ERROR: return kInternetExtendedError;
    default: return static_cast<std::int32_t>(code);
  }
}

}  // namespace

bool IsSafeRemoteName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  return true;
}

bool IsSafeRemotePath(const std::string& path) {
  const std::string relative = WithoutLeadingSlash(path);
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = relative.find('/', start);
    if (!IsSafeRemoteName(relative.substr(start, slash - start))) return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

InternetSession::InternetSession(std::int32_t kind) { Init(kind); }

InternetSession::~InternetSession() { Close(); }

FtpSession::~FtpSession() { Close(); }

void InternetSession::Init(std::int32_t kind) {
  Close();
  lastError_ = 0;
  kind_ = kind;
  agent_ = GetIndString(kInternetTexts, kAgentName).c_str();
  SetConnectTimeout(20000);
}

std::int32_t InternetSession::GetPort() const {
  return kind_ >= 0 && kind_ < static_cast<std::int32_t>(std::size(kKinds)) ? kKinds[kind_].port : 0;
}

bool InternetSession::SetConnectTimeout(std::int32_t milliseconds) {
  connectTimeout_ = milliseconds;
  return session_ != nullptr &&
         curl_easy_setopt(Handle(session_), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(milliseconds)) == CURLE_OK;
}

bool InternetSession::Open() {
  lastError_ = 0;
  if (session_ == nullptr) {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    session_ = ready ? curl_easy_init() : nullptr;
    if (session_ == nullptr) lastError_ = CURLE_FAILED_INIT;
  }
  return session_ != nullptr;
}

void InternetSession::Disconnect() {
  connected_ = false;
  if (session_ == nullptr) return;
  curl_easy_cleanup(Handle(session_));
  session_ = curl_easy_init();
}

void InternetSession::Close() {
  connected_ = false;
  if (session_ != nullptr) curl_easy_cleanup(Handle(session_));
  session_ = nullptr;
  found_.clear();
  nextFound_ = 0;
}

std::string InternetSession::BaseUrl(const std::string& server) const {
  const std::size_t colon = server.rfind(':');
  const bool bracketed = !server.empty() && server.front() == '[';
  const bool hasPort = bracketed ? server.find("]:") != std::string::npos
                                 : colon != std::string::npos && colon == server.find(':');
  return "ftp://" + server + (hasPort ? "" : ":" + std::to_string(GetPort())) + "/";
}

// One transfer on the session's handle, its options set afresh; the
// password is handed over for this transfer only.
std::int32_t InternetSession::Perform(const std::string& path, const std::string& password) {
  CURL* curl = Handle(session_);
  const std::string url = BaseUrl(server_) + path;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent_.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout_));
  curl_easy_setopt(curl, CURLOPT_USERNAME, user_.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
  curl_easy_setopt(curl, CURLOPT_USE_SSL,
                   static_cast<long>(PlainConnectionAllowed(server_) ? CURLUSESSL_TRY : CURLUSESSL_ALL));
  const std::string caFile = InternetCaFile();
  curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.empty() ? nullptr : caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_FTPPORT, kind_ == kInternetFtp ? "-" : nullptr);
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_PASSWORD, "");
  return code;
}

bool InternetSession::LogOn(const std::string& server, const std::string& user, const std::string& password) {
  server_ = server;
  user_ = user;
  CURL* curl = Handle(session_);
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 0L);
  curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, nullptr);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
  return Perform("", password) == CURLE_OK;
}

bool InternetSession::Connect(const char* server, const char* user, const char* password) {
  if (!Open()) return false;
  lastError_ = 0;
  const std::string wantedServer = server != nullptr ? server : "";
  const std::string wantedUser = user != nullptr ? user : "";
  if (connected_ && (wantedServer != server_ || wantedUser != user_)) Disconnect();
  if (!connected_) {
    const std::string given = password != nullptr ? password : "";
    connected_ = LogOn(wantedServer, wantedUser, given) || LogOn(wantedServer, wantedUser, given);
  }
  if (!connected_) return false;
  server_ = wantedServer;
  user_ = wantedUser;
  if (password != nullptr) password_.Seal(password);
  return true;
}

std::vector<std::string> FtpListingNames(const std::string& listing, const std::string& pattern) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    std::string name = listing.substr(start, end - start);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (IsSafeRemoteName(name) && sys::MatchesWildcard(name.c_str(), pattern.c_str())) names.push_back(name);
    start = end + 1;
  }
  return names;
}

bool InternetSession::FindFiles(const char* folder, const char* pattern) {
  const std::string folderText = folder != nullptr ? folder : "";
  const std::string patternText = pattern != nullptr && *pattern != 0 ? pattern : "*";
  remoteName_ = folderText + patternText;
  found_.clear();
  nextFound_ = 0;
  const std::string folderPath =
      !folderText.empty() && folderText.back() == '/' ? folderText.substr(0, folderText.size() - 1) : folderText;
  if (!connected_ || (!folderPath.empty() && !IsSafeRemotePath(folderPath))) return false;
  std::string listing;
  CURL* curl = Handle(session_);
  curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
  curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendText);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &listing);
  std::string path = EscapedPath(WithoutLeadingSlash(folderText));
  if (!path.empty() && path.back() != '/') path += '/';
  std::string password = password_.Open();
  const CURLcode code = static_cast<CURLcode>(Perform(path, password));
  WipeSecret(&password);
  curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 0L);
  if (code != CURLE_OK) return false;
  found_ = FtpListingNames(listing, patternText);
  return !found_.empty();
}

bool InternetSession::NextFoundFile(std::string* name) {
  if (nextFound_ >= found_.size()) return false;
  *name = found_[nextFound_++];
  return true;
}

bool InternetSession::GetFile(const char* server, const char* remoteName, const char* localPath,
                              const char* password, const char* user, std::uint32_t flags) {
  const bool wasConnected = connected_;
  if (!Connect(server, user, password)) return false;
  SetRemoteFileName(remoteName);
  SetLocalFilePath(localPath);
  const std::string target = sys::NativePath(localPath_.c_str());
  const std::string partial = target + ".part";
  bool ok = IsSafeRemotePath(remoteName_) && !(flags & kGetFileNoOverwrite && access(target.c_str(), F_OK) == 0);
  const int fd = ok ? open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600) : -1;
  FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  CURLcode code = CURLE_WRITE_ERROR;
  if (file != nullptr) {
    CURL* curl = Handle(session_);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    std::string plain = password_.Open();
    code = static_cast<CURLcode>(Perform(EscapedPath(WithoutLeadingSlash(remoteName_)), plain));
    WipeSecret(&plain);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0) code = code == CURLE_OK ? CURLE_WRITE_ERROR : code;
    std::fclose(file);
  } else if (fd >= 0) {
    close(fd);
  }
  // The finished file takes its place only whole; a file kept from
  // overwriting is linked in, which fails when one has appeared meanwhile.
  ok = ok && code == CURLE_OK &&
       (flags & kGetFileNoOverwrite ? link(partial.c_str(), target.c_str()) == 0
                                    : rename(partial.c_str(), target.c_str()) == 0);
  if (fd >= 0) unlink(partial.c_str());
  if (!ok) lastError_ = code == CURLE_OK ? kInternetExtendedError : ErrorCodeOf(code);
  if (!wasConnected) Disconnect();
  return ok;
}

bool InternetSession::DeleteRemoteFile(const char* name) {
  std::string password = password_.Open();
  const bool connected = Connect(server_.c_str(), user_.c_str(), password.c_str());
  WipeSecret(&password);
  const std::string remote = name != nullptr ? name : "";
  if (!connected || !IsSafeRemotePath(remote)) return false;
  // The folder is entered as for a transfer, then the bare name deleted.
  const std::string relative = WithoutLeadingSlash(remote);
  const std::size_t slash = relative.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : relative.substr(0, slash + 1);
  const std::string command = "DELE " + relative.substr(slash == std::string::npos ? 0 : slash + 1);
  curl_slist* commands = curl_slist_append(nullptr, command.c_str());
  CURL* curl = Handle(session_);
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 0L);
  curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
  curl_easy_setopt(curl, CURLOPT_POSTQUOTE, commands);
  password = password_.Open();
  const CURLcode code = static_cast<CURLcode>(Perform(EscapedPath(folder), password));
  WipeSecret(&password);
  curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
  curl_slist_free_all(commands);
  return code == CURLE_OK;
}
