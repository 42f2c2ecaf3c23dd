// The mail sender: one message (recipient address, subject, text and up to
// two attached files) sent the way the user's mail settings say, in the
// user's settings store under "Software\Zorv\Mail":
//   "Transport"  "SMTP": straight to a mail server; "Outbox": written as an
//                .eml file into a folder that another program sends from;
//                anything else (the default): handed to the desktop's mail
//                program, where the user sends it.
//   "Server"     the SMTP server, "host" or "host:port" (port 587 when none).
//   "Sender"     the sender's address (the message's From and envelope).
//   "User"       the SMTP user; empty to send without logging in.
//   "Password"   the user's password, kept only in its encrypted stored
//                form (StoreMailPassword); opened for one send, handed to
//                the connection, then wiped; never logged.
//   "Outbox"     the outbox folder, in system form.
// SMTP always asks for a secure connection (STARTTLS, certificates checked
// against the internet settings' authorities); only a server on this
// machine that the internet settings let go plain (internet_settings.h)
// may be talked to without it.
//
// The mail settings and the mail connection's library are a module shared
// by every sender: the first sender made loads them, each later one counts
// itself in, and they go only when the last sender goes, so a sender never
// loses them under another.
//
// Every failure is said once, by a message of string list 20116, and makes
// Send false. While a sender is logged on, printed output goes to mail
// files; LogOff turns it back to the printer.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int16_t kMailTexts = 20116;
constexpr std::int16_t kMailNoAddressItem = 1;
constexpr std::int16_t kMailLogOnFailedItem = 2;
constexpr std::int16_t kMailUnavailableItem = 10;
constexpr std::int16_t kMailAttachmentMissingItem = 18;
constexpr std::int16_t kMailFailedItem = 20;
constexpr std::int16_t kMailAttachmentUnreadableItem = 21;
constexpr std::int16_t kMailNoMemoryItem = 22;
constexpr std::int16_t kMailLogInDeniedItem = 26;

constexpr char kMailSettingsKey[] = "Software\\Zorv\\Mail";

class MailSender {
 public:
  MailSender();
  ~MailSender();
  MailSender(const MailSender&) = delete;
  MailSender& operator=(const MailSender&) = delete;

  // Whether the chosen transport can take messages (a desktop mail
  // program, an outbox folder that is there, an SMTP server and sender
  // set).
  bool IsAvailable() const;
  // False, with item 1 said, when there is no address.
  bool CheckRecipient() const;
  // Sends the message; true when the transport took it. Without quiet the
  // open progress window's bar moves along (30 to 100 of 100).
  bool Send(bool quiet);
  // Opens the sender's session for several sends; false, with item 2 said,
  // when the transport cannot take messages.
  bool EnsureLoggedOn();
  void LogOff();
  bool IsLoggedOn() const { return loggedOn_; }

  std::string recipientName;  // shown, never sent
  std::string address;
  std::string subject;
  std::string message;
  std::string attachment;  // program form; empty for none
  std::string attachmentName;  // empty: the file's own name
  std::string secondAttachment;
  std::string secondAttachmentName;

 private:
  bool loggedOn_ = false;
};

// The mail module's count of the senders using it (for tests).
int MailModuleUsers();

// Keeps the SMTP password, encrypted, in the mail settings; false when it
// could not be encrypted or written.
bool StoreMailPassword(const std::string& password);
