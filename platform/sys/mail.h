// Handing a composed message to the user's own mail program: the desktop's
// counterpart of a simple-mail hand-off. xdg-email, started with an argument
// list (never through a shell), opens the user's mail composer filled in
// with the recipient, subject, body and attachments, and the user sends it
// from there. Texts are Windows-1252 and reach the mail program as UTF-8.
#pragma once

#include <string>
#include <vector>

namespace sys {

struct MailMessage {
  std::string recipientName;
  std::string address;
  std::string subject;
  std::string body;
  std::vector<std::string> attachments;  // paths of files to attach
};

// Whether the address is one plain e-mail address that the mail program
// cannot take for an option or for further fields of a mail link: a local
// part and a domain around one "@", of letters, digits and . _ + - ' only,
// not starting with "-".
bool IsPlainMailAddress(const std::string& address);

// The hand-off's arguments: the program, then --subject, --body and one
// --attach per attachment (each only when given), then the address.
std::vector<std::string> MailHandOffArguments(const MailMessage& message);

// Whether a mail hand-off can be made (the program is on the path, or a
// replacement is installed).
bool MailHandOffAvailable();

// Hands the message over: false when the address is not plain, the program
// cannot start or it reports a failure. A mail program still running after
// a few seconds has the message, which counts as handed off.
bool HandOffMail(const MailMessage& message);

// Replaces the hand-off (tests record what would be handed over); null
// restores the mail program.
using MailHandOffProc = bool (*)(const MailMessage& message);
void SetMailHandOff(MailHandOffProc proc);

}  // namespace sys
