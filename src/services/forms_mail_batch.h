// The e-mail batch of printed forms: one message per document of a batch
// of sales or purchases, each with the document's form printed into a file
// as its attachment and sent by the mail sender (mail_sender.h).
//
// The batch runs under a progress window whose bar moves on with each
// document. It works on its own copy of the documents and their mail
// entries, so the count it reports is the batch's, whatever the lists it
// came from hold by then. Attachments go into a private temporary folder made for the
// batch (readable by the user alone) and are removed with it. A document
// without an address is skipped with a message; a document whose form does
// not print or whose message is not handed over stops the batch, with the
// count of the documents not sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FormMailEntry {
  std::int32_t document = 0;
  std::string address;
  std::string subject;
  std::string message;
};

struct FormMailBatch {
  std::vector<std::int32_t> documents;
  std::vector<FormMailEntry> entries;
  // Which sent marks a sent document gets (1, 2, 3, 10 or 11).
  std::int32_t batchKind = 1;
  // The file name of each attachment (without its folder).
  std::string attachmentName = "form.pdf";
};

// Prints the document's form into the file at path; false when it did not.
using FormFilePrinter = bool (*)(std::int32_t document, const std::string& path);
// Sets (sent) or clears the document's sent marks of the batch kind.
using FormSentMarker = void (*)(std::int32_t document, std::int32_t batchKind, bool sent);

struct FormMailResult {
  std::int32_t total = 0;
  std::int32_t sent = 0;
  std::int32_t withoutAddress = 0;
  // Documents not reached because the batch stopped (the failed one
  // included).
  std::int32_t unsent = 0;
};

FormMailResult EmailFormsBatch(const FormMailBatch& batch, FormFilePrinter print, FormSentMarker mark);
