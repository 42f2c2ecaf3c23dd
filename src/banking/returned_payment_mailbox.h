// Fetching the notice files of returned payments that the electronic
// payments service leaves on its FTP server, one file at a time, and
// reading each into notices matched against the payments that were sent.
//
// Safety: the log-on and every transfer go over TLS (the FTP session
// refuses plain talk) and the password is never logged. Files are fetched
// into a private folder made for this mailbox (mkdtemp, mode 0700) under
// their base name only; a name holding "/", "\" or ".." is never taken.
// Nothing is deleted on the server while the notices are read: a fetched
// file goes from the server only when DeleteFiles is called, after the
// user confirmed that the notices were dealt with. Files fetched in this
// run are not fetched again. Nothing here writes to the company file.
//
// Errors are items of string list 15611: 7 the server could not be
// reached or refused the log-on, 8 a file could not be fetched, 9 no file
// was found on the server.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "trade/returned_payment_match.h"

constexpr std::int16_t kReturnedPaymentTexts = 15611;
constexpr std::int16_t kNoticeCodeTexts = 15614;
constexpr std::int16_t kMailboxNoConnection = 7;
constexpr std::int16_t kMailboxFetchFailed = 8;
constexpr std::int16_t kMailboxNoFile = 9;

// Whether a remote name may be fetched as a local file: not empty, no
// separators, no "..".
bool IsAcceptableNoticeName(const std::string& name);
// The log-on name: list 15611 item 4 followed by company text 24, padded
// on the left with "0" to five characters.
std::string ReturnedPaymentMailbox_UserName();

class ReturnedPaymentMailbox {
 public:
  ReturnedPaymentMailbox() = default;
  ~ReturnedPaymentMailbox();
  ReturnedPaymentMailbox(const ReturnedPaymentMailbox&) = delete;
  ReturnedPaymentMailbox& operator=(const ReturnedPaymentMailbox&) = delete;

  // Fetches and reads files until one holds return entries; true when one
  // did. The local file of the notices shown before is deleted first.
  bool Import();
  const std::vector<ReturnedPaymentNotice>& Notices() const { return notices_; }
  // The first error of the last import (0 none).
  std::int16_t Error() const { return error_; }
  // Shows the error, when there is one, and forgets it.
  void ReportError();
  bool Imported() const { return imported_; }
  bool MoreOnServer() const { return moreOnServer_; }
  // The file header's date, eight digits.
  const std::string& FileDate() const { return fileDate_; }
  // Deletes the file being read on the server and here; true when both
  // went.
  bool DeleteFiles();
  const std::string& Folder() const { return folder_; }

 private:
  bool EnsureFolder();
  // Fetches one file not fetched yet; false when none came.
  bool Download();
  void DeleteLocalFile();
  void SetError(std::int16_t error);

  std::string folder_;
  std::string localPath_;
  std::string remotePath_;
  std::set<std::string> fetched_;
  std::vector<ReturnedPaymentNotice> notices_;
  std::string fileDate_;
  std::int16_t error_ = 0;
  bool imported_ = false;
  bool moreOnServer_ = false;
};
