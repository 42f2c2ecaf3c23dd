// The mail hand-off through xdg-email.
#include "sys/mail.h"

#include <unistd.h>

#include <cstdlib>

#include "sys/files.h"
#include "sys/process.h"

namespace sys {

namespace {

constexpr const char* kMailProgram = "xdg-email";
constexpr DWORD kHandOffWaitMs = 10000;
MailHandOffProc replacement = nullptr;

bool IsAddressCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '+' || c == '-' || c == '\'';
}

bool ProgramOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool IsPlainMailAddress(const std::string& address) {
  const std::size_t at = address.find('@');
  if (at == 0 || at == std::string::npos || at + 1 >= address.size() || address.find('@', at + 1) != std::string::npos) {
    return false;
  }
  if (address[0] == '-') return false;
  for (char c : address) {
    if (c != '@' && !IsAddressCharacter(c)) return false;
  }
  return true;
}

std::vector<std::string> MailHandOffArguments(const MailMessage& message) {
  std::vector<std::string> args{kMailProgram};
  if (!message.subject.empty()) args.insert(args.end(), {"--subject", message.subject});
  if (!message.body.empty()) args.insert(args.end(), {"--body", message.body});
  for (const std::string& path : message.attachments) args.insert(args.end(), {"--attach", path});
  args.push_back(message.address);
  return args;
}

bool MailHandOffAvailable() { return replacement != nullptr || ProgramOnPath(kMailProgram); }

bool HandOffMail(const MailMessage& message) {
  if (!IsPlainMailAddress(message.address)) return false;
  if (replacement != nullptr) return replacement(message);
  const std::vector<std::string> args = MailHandOffArguments(message);
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  PROCESS_INFORMATION info{};
  if (!CreateProcess(argv.data(), nullptr, &info)) return false;
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(info.hProcess, kHandOffWaitMs) == WAIT_OBJECT_0) GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  return code == 0 || code == STILL_ACTIVE;
}

void SetMailHandOff(MailHandOffProc proc) { replacement = proc; }

}  // namespace sys
