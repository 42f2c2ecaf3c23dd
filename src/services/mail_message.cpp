// The Internet message format of a mail message (mail_message.h).
#include "services/mail_message.h"

#include <crypto++/base64.h>
#include <crypto++/filters.h>
#include <crypto++/osrng.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string_view>

#include "sys/codepage.h"
#include "sys/paths.h"

namespace {

// Builds a complete multipart mail text in memory: headers, the message text as first part, then
// one part for each attachment. Header values pass through HeaderText, directly or by way of the
// subject and file name helpers, while contents pass through Base64Lines. The caller's string is
// written only at the end, so a failed attachment leaves it as it was.
constexpr const char* kBreak = "\r\n";
// The longest encoded line MIME allows; 76 characters carry 57 bytes.
constexpr std::size_t kBase64Line = 76;

std::string Base64Lines(const std::string& bytes) {
  std::string encoded;
  // The false turns off the encoder's own line breaks, so the loop below can cut with CRLF: 58
  // bytes give 80 characters, hence lines of 76 and 4. Empty input gives no line.
  CryptoPP::StringSource(bytes, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(encoded), false));
  std::string lines;
  for (std::size_t at = 0; at < encoded.size(); at += kBase64Line) lines += encoded.substr(at, kBase64Line) + kBreak;
  return lines;
}

// A header value: UTF-8, without control characters.
std::string HeaderText(const std::string& ansi) {
  std::string text;
  // The bytes must be unsigned, or those of a multi-byte character would be negative and pass for
  // control characters. Each control character becomes a space, so a CRLF turns into two.
  for (unsigned char c : sys::Utf8FromAnsi(ansi.c_str())) text += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
  return text;
}

bool IsPlainAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

std::string SubjectHeader(const std::string& subject) {
  const std::string text = HeaderText(subject);
  if (IsPlainAscii(text)) return text;
  std::string encoded;
  // No line breaks from the encoder here either, as one would split the header.
  CryptoPP::StringSource(text, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(encoded), false));
  return "=?UTF-8?B?" + encoded + "?=";
}

// The file name parameter: quoted when plain ASCII without quotes or
// backslashes, else percent-encoded UTF-8 (RFC 2231).
std::string FileNameParameter(const std::string& name) {
  const std::string text = HeaderText(name);
  if (IsPlainAscii(text) && text.find_first_of("\"\\") == std::string::npos) return "filename=\"" + text + "\"";
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
      encoded += static_cast<char>(c);
    } else {
      // Works byte by byte on the UTF-8: "é" is C3 A9 and becomes "%C3%A9".
      encoded += {'%', kHex[c >> 4], kHex[c & 15]};
    }
  }
  return "filename*=utf-8''" + encoded;
}

std::string DateHeader() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // Broken down as UTC, which is what makes the fixed "+0000" true.
  gmtime_r(&now, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

// Gives each message a fresh separator of 10 fixed characters and 24 hex digits, within MIME's
// limit of 70. Its hyphens are outside the base64 alphabet, so no encoded content can contain it.
std::string Boundary() {
  CryptoPP::byte random[12];
  CryptoPP::AutoSeededRandomPool().GenerateBlock(random, sizeof random);
  static const char kHex[] = "0123456789abcdef";
  std::string boundary = "zorv-part-";
  for (CryptoPP::byte b : random) boundary += {kHex[b >> 4], kHex[b & 15]};
  return boundary;
}

// A PDF goes as a PDF, so that mail readers show it; any other file as
// plain bytes.
std::string AttachmentType(const std::string& name) {
  constexpr std::string_view kPdf = ".pdf";
  // The size test comes first, because a shorter name would put the start of the comparison before
  // its beginning. Only the name is lowered, so ".PDF" matches too.
  const bool pdf = name.size() >= kPdf.size() &&
                   std::equal(kPdf.begin(), kPdf.end(), name.end() - static_cast<std::ptrdiff_t>(kPdf.size()),
                              [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  return pdf ? "application/pdf" : "application/octet-stream";
}

MailComposeResult ReadAttachment(const std::string& path, std::string* bytes) {
  const std::string native = sys::NativePath(path.c_str());
  // Checked before opening, so that a missing file is told apart from an unreadable one; a folder
  // counts as missing.
  if (!sys::FileExists(path.c_str()) || sys::IsFolder(path.c_str())) return MailComposeResult::kAttachmentMissing;
  std::ifstream in(native, std::ios::binary);
  if (!in) return MailComposeResult::kAttachmentUnreadable;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.bad() ? MailComposeResult::kAttachmentUnreadable : MailComposeResult::kOk;
}

}  // namespace

MailComposeResult ComposeMailMessage(const MailContent& content, std::string* text) {
  const std::string boundary = Boundary();
  std::string out;
  if (!content.from.empty()) out += "From: " + HeaderText(content.from) + kBreak;
  out += "To: " + HeaderText(content.to) + kBreak;
  out += "Subject: " + SubjectHeader(content.subject) + kBreak;
  out += "Date: " + DateHeader() + kBreak;
  out += std::string("MIME-Version: 1.0") + kBreak;
  // The second break makes the empty line that ends the headers; each part's headers end the same
  // way.
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + kBreak + kBreak;
  out += "--" + boundary + kBreak;
  out += std::string("Content-Type: text/plain; charset=utf-8") + kBreak;
  out += std::string("Content-Transfer-Encoding: base64") + kBreak + kBreak;
  out += Base64Lines(sys::Utf8FromAnsi(content.body.c_str()));
  for (const MailAttachment& attachment : content.attachments) {
    std::string bytes;
    const MailComposeResult read = ReadAttachment(attachment.path, &bytes);
    // One bad attachment gives up the whole message, and the parts built so far are dropped with
    // out.
    if (read != MailComposeResult::kOk) return read;
    out += "--" + boundary + kBreak;
    out += "Content-Type: " + AttachmentType(attachment.name) + kBreak;
    out += "Content-Disposition: attachment; " + FileNameParameter(attachment.name) + kBreak;
    out += std::string("Content-Transfer-Encoding: base64") + kBreak + kBreak;
    out += Base64Lines(bytes);
  }
  // The trailing "--" marks the last boundary; without it a reader would expect another part.
  out += "--" + boundary + "--" + kBreak;
  *text = std::move(out);
  return MailComposeResult::kOk;
}
