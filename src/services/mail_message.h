// One mail message written out in the Internet message format (RFC 5322
// with MIME): the text the SMTP transport sends and the outbox keeps as an
// .eml file. Texts come in Windows-1252 and go out as UTF-8: the subject as
// an encoded word when it is not plain ASCII, the message text and every
// attachment in base64, attachment names as RFC 2231 parameters when not
// plain ASCII. Line breaks and other control characters are taken out of
// every header value, so no text can add a header of its own.
#pragma once

#include <string>
#include <vector>

struct MailAttachment {
  std::string path;  // program form
  std::string name;  // the name the recipient sees
};

struct MailContent {
  std::string from;     // the sender's address; empty for none
  std::string to;       // the recipient's address
  std::string subject;
  std::string body;
  std::vector<MailAttachment> attachments;
};

enum class MailComposeResult { kOk, kAttachmentMissing, kAttachmentUnreadable };

// Writes the message into *text; a file that is not there or cannot be
// read fails the whole message.
MailComposeResult ComposeMailMessage(const MailContent& content, std::string* text);
