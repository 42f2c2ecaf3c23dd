// The e-mail batch of printed forms (forms_mail_batch.h).
#include "services/forms_mail_batch.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <stdio.h>
#include <unistd.h>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "services/print_output_mode.h"
#include "services/printing_manager.h"
#include "services/mail_sender.h"
#include "windows/progress_window.h"

namespace {

constexpr std::int16_t kBatchTexts = 5300;
constexpr std::int16_t kUnsentCountItem = 28;
constexpr std::int16_t kSendingHeadingItem = 20;
constexpr std::int16_t kFormsTexts = 4000;
constexpr std::int16_t kProgressTitleItem = 114;

// The progress window the batch runs under, while the program has its
// frame: its title, the heading, and the bar that moves on with each
// document.
class MailProgress {
 public:
  MailProgress() : open_(FrameWindow != nullptr && OpenProgressWindow(nullptr) != 0) {
    if (!open_) return;
    SetProgressTitle(GetIndString(kBatchTexts, kSendingHeadingItem).c_str(), 0, true,
                     GetIndString(kFormsTexts, kProgressTitleItem).c_str());
  }
  ~MailProgress() {
    if (open_) CloseProgressWindow();
  }
  MailProgress(const MailProgress&) = delete;
  MailProgress& operator=(const MailProgress&) = delete;

  void Show(std::size_t done, std::size_t total) {
    if (open_) SetProgressPosition(static_cast<std::int32_t>(done), static_cast<std::int32_t>(total));
  }

 private:
  bool open_;
};

// A folder of the user's alone under the temporary folder, removed (with
// what is left in it) when the batch ends.
class PrivateFolder {
 public:
  PrivateFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/zorv-mail-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~PrivateFolder() {
    if (!path_.empty()) rmdir(path_.c_str());
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const FormMailEntry* EntryOf(const std::vector<FormMailEntry>& entries, std::int32_t document) {
  for (const FormMailEntry& entry : entries) {
    if (entry.document == document) return &entry;
  }
  return nullptr;
}

// Prints the form into the attachment file, in the mail-file output mode
// that ends with the print, and hands the message over; the file is
// removed either way.
bool PrintFormToFile(std::int32_t document, const std::string& file, FormFilePrinter print) {
  const PrintOutputModeScope toFile(kOutputMail);
  return print != nullptr && print(document, file);
}

bool EmailOneForm(std::int32_t document, const FormMailEntry& entry, const std::string& file, FormFilePrinter print) {
  bool sent = PrintFormToFile(document, file, print);
  if (sent) {
    MailSender sender;
    sender.address = entry.address;
    sender.subject = entry.subject;
    sender.message = entry.message;
    sender.attachment = file;
    sent = sender.Send(true);
  }
  unlink(file.c_str());
  return sent;
}

}  // namespace

FormMailResult EmailFormsBatch(const FormMailBatch& batch, FormFilePrinter print, FormSentMarker mark) {
  const std::vector<std::int32_t> documents = batch.documents;
  const std::vector<FormMailEntry> entries = batch.entries;
  FormMailResult result;
  result.total = static_cast<std::int32_t>(documents.size());
  const PrivateFolder folder;
  if (folder.Path().empty()) {
    result.unsent = result.total;
    return result;
  }
  const std::string file = folder.Path() + "/" + batch.attachmentName;
  MailProgress progress;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    progress.Show(i, documents.size());
    const std::int32_t document = documents[i];
    const FormMailEntry* entry = EntryOf(entries, document);
    if (entry == nullptr || entry->address.empty()) {
      AlertFromStringList(kMailTexts, kMailNoAddressItem);
      ++result.withoutAddress;
      continue;
    }
    if (EmailOneForm(document, *entry, file, print)) {
      if (mark != nullptr) mark(document, batch.batchKind, true);
      ++result.sent;
      continue;
    }
    if (mark != nullptr) mark(document, batch.batchKind, false);
    result.unsent = static_cast<std::int32_t>(documents.size() - i);
    const std::string unsent = std::to_string(result.unsent);
    const std::string total = std::to_string(result.total);
    AlertListParams(unsent.c_str(), total.c_str(), "", "", kBatchTexts, kUnsentCountItem);
    break;
  }
  return result;
}
