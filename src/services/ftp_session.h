// The internet session and its FTP form over libcurl: log on to a server
// (a host name, with ":port" when not the kind's own port), list the files
// of a remote folder, download each in binary and delete it on the server.
//
// The session handle is a libcurl easy handle, which keeps the logged-on
// control connection between calls; the connection is the log-on made with
// one server and user. Connect while connected to another server or as
// another user logs off and on again.
//
// Safety: TLS is required for the log-on and every transfer (the server's
// certificate checked as the HTTP client does) unless the settings store
// allows plain talk to a server on this machine (internet_settings.h); the
// password is kept sealed (sealed_secret.h), opened only to hand it to
// libcurl and wiped after, and never logged. Remote names with control
// characters, separators or "." and ".." are neither listed nor sent.
//
// Failure policy: operations answer false and leave the error code in
// LastError (a libcurl code, or 12003 when the server refused the file);
// nothing is shown to the user here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/sealed_secret.h"

constexpr std::int32_t kInternetExtendedError = 12003;

enum InternetKind : std::int32_t {
  kInternetHttp = 0,
  kInternetHttps = 1,
  kInternetFtp = 2,
  kInternetFtpPassive = 3,
  kInternetGopher = 4,
  kInternetSocks = 5,
};

// GetFile's flags.
constexpr std::uint32_t kGetFileNoOverwrite = 1;
constexpr std::uint32_t kGetFileTemporary = 2;  // no such attribute here: the file is made as any other

class InternetSession {
 public:
  explicit InternetSession(std::int32_t kind);
  virtual ~InternetSession();
  InternetSession(const InternetSession&) = delete;
  InternetSession& operator=(const InternetSession&) = delete;

  virtual bool GetFile(const char* server, const char* remoteName, const char* localPath, const char* password,
                       const char* user, std::uint32_t flags);
  virtual std::int32_t GetPort() const;
  virtual void Init(std::int32_t kind);

  bool SetConnectTimeout(std::int32_t milliseconds);
  bool Open();
  bool Connect(const char* server, const char* user, const char* password);
  void Disconnect();
  void Close();
  bool IsConnected() const { return connected_; }

  // Lists folder's files matching pattern (wildcards "*" and "?").
  bool FindFiles(const char* folder, const char* pattern);
  // The next name FindFiles found; false after the last.
  bool NextFoundFile(std::string* name);
  bool DeleteRemoteFile(const char* name);

  std::int32_t LastError() const { return lastError_; }
  std::int32_t Kind() const { return kind_; }
  const std::string& ServerName() const { return server_; }
  const std::string& UserName() const { return user_; }
  const std::string& LocalFilePath() const { return localPath_; }
  const std::string& RemoteFileName() const { return remoteName_; }
  void SetServerName(const char* server) { server_ = server != nullptr ? server : ""; }
  void SetUserName(const char* user) { user_ = user != nullptr ? user : ""; }
  void SetPassword(const char* password) { password_.Seal(password != nullptr ? password : ""); }
  void SetLocalFilePath(const char* path) { localPath_ = path != nullptr ? path : ""; }
  void SetRemoteFileName(const char* name) { remoteName_ = name != nullptr ? name : ""; }

 private:
  bool LogOn(const std::string& server, const std::string& user, const std::string& password);
  std::int32_t Perform(const std::string& path, const std::string& password);
  std::string BaseUrl(const std::string& server) const;

  std::int32_t lastError_ = 0;
  std::int32_t connectTimeout_ = 20000;
  std::int32_t kind_ = kInternetHttp;
  std::string agent_;
  std::string user_;
  SealedSecret password_;
  std::string localPath_;
  std::string server_;
  std::string remoteName_;
  void* session_ = nullptr;  // the libcurl easy handle
  bool connected_ = false;
  std::vector<std::string> found_;
  std::size_t nextFound_ = 0;
};

class FtpSession : public InternetSession {
 public:
  explicit FtpSession(bool passive) : InternetSession(passive ? kInternetFtpPassive : kInternetFtp) {}
  ~FtpSession() override;
};

// True for a remote file name this client lists: not empty, not "." or
// "..", without control characters, "/" or "\".
bool IsSafeRemoteName(const std::string& name);
// True for a remote path it fetches or deletes: safe names joined by "/".
bool IsSafeRemotePath(const std::string& path);
// The safe names of a name listing (one a line) that match the pattern.
std::vector<std::string> FtpListingNames(const std::string& listing, const std::string& pattern);
