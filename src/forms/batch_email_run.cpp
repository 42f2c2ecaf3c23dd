// The e-mail mode of a forms batch (batch_email_run.h).
#include "forms/batch_email_run.h"

#include <algorithm>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "forms/batch_print_run.h"
#include "forms/batch_statement_options.h"
#include "forms/form_layout.h"
#include "forms/form_printing.h"
#include "forms/transaction_form_printing.h"
#include "objects/batch_selection.h"
#include "objects/record_fields.h"
#include "objects/record_list_forms.h"
#include "objects/record_lists.h"

namespace {

constexpr std::int16_t kMailBatchTexts = 5300;
// The attachment's file name, an item of the e-mail texts by what is sent.
constexpr std::int16_t kSaleAttachmentItem = 16;
constexpr std::int16_t kPurchaseAttachmentItem = 17;
constexpr std::int16_t kStatementAttachmentItem = 30;
constexpr std::int16_t kPaymentAttachmentItem = 35;
constexpr std::int16_t kPayStubAttachmentItem = 38;
constexpr std::int32_t kPayStubFormType = 28;

// The form the attachments are drawn with while a batch is sent (the
// mail batch takes a plain printer function).
struct MailForm {
  std::int32_t formType = 0;
  FormLayout layout;
};
MailForm& CurrentMailForm() {
  static MailForm form;
  return form;
}

// The form drawn for the e-mail marks its record printed, as a printed
// form does; the delivery status is then written as the sending went.
bool PrintAttachment(std::int32_t record, const std::string& path) {
  const MailForm& form = CurrentMailForm();
  if (!PrintFormToPdf(form.formType, record, form.layout, path)) return false;
  MarkFormRecordsPrinted(form.formType, {record});
  return true;
}

void WriteSentStatus(std::int32_t record, std::int32_t group, bool sent) {
  if (GroupRecordType(group) == kRecordTypeDocument) {
    SetSaleDeliveryStatus(record, sent);
  } else {
    SetJournalDeliveryStatus(record, sent);
  }
}

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

std::vector<std::int32_t> ListedRecords() {
  const std::int32_t* block = RecordListBlock(kFormsRecordsList);
  if (block == nullptr) return {};
  return {block, block + RecordListCount(kFormsRecordsList)};
}

}  // namespace

std::string FormAttachmentName(std::int32_t group, std::int32_t formType) {
  std::int16_t item = kSaleAttachmentItem;
  if (GroupRecordType(group) == kRecordTypeCard) {
    item = kStatementAttachmentItem;
  } else if (GroupRecordType(group) != kRecordTypeDocument) {
    item = formType == kPayStubFormType ? kPayStubAttachmentItem : kPaymentAttachmentItem;
  } else if (group == kGroupPurchases) {
    item = kPurchaseAttachmentItem;
  }
  return GetIndString(kMailBatchTexts, item).c_str();
}

bool AllMarkedHaveEmailAddress(const std::vector<std::int32_t>& marked, const std::vector<FormMailEntry>& entries) {
  return std::all_of(marked.begin(), marked.end(), [&](std::int32_t record) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const FormMailEntry& e) { return e.document == record && !IsBlank(e.address); });
  });
}

FormMailResult EmailFormsBatch_Run(const std::vector<std::int32_t>& marked, const std::vector<FormMailEntry>& entries) {
  if (marked.empty()) {
    AlertFromStringList(kBatchMessageList, kNothingMarkedItem);
    return {};
  }
  if (!AllMarkedHaveEmailAddress(marked, entries)) {
    ParamText(GetIndString(kMailBatchTexts, kNoAddressItem).c_str(), "", "", "");
    AlertKind3(kNoAddressAlert);
    return {};
  }
  const BatchSelection& s = CurrentBatchSelection();
  CurrentMailForm().formType = FormTypeForGroup(s);
  SetFormPrintRange(BatchRunRange(s));
  if (!LoadChosenLayout(CurrentMailForm().formType, &CurrentMailForm().layout)) return {};
  FormMailBatch batch;
  batch.documents = BatchPrintList(ListedRecords(), marked);
  batch.entries = entries;
  batch.batchKind = s.formGroup;
  const std::string attachment = FormAttachmentName(s.formGroup, CurrentMailForm().formType);
  if (!attachment.empty()) batch.attachmentName = attachment;
  return EmailFormsBatch(batch, PrintAttachment, WriteSentStatus);
}

bool EmailDocumentForm(std::int32_t record, const FormMailEntry& entry) {
  const std::int32_t formType = GetTransactionFormType(record);
  if (formType < 0 || !LoadTransactionLayout(record, formType, &CurrentMailForm().layout)) return false;
  CurrentMailForm().formType = formType;
  FormMailBatch batch;
  batch.documents = {record};
  batch.entries = {entry};
  batch.batchKind = IsPurchaseFormType(formType) ? kGroupPurchases : kGroupSales;
  const std::string attachment = FormAttachmentName(batch.batchKind, formType);
  if (!attachment.empty()) batch.attachmentName = attachment;
  return EmailFormsBatch(batch, PrintAttachment, WriteSentStatus).sent == 1;
}
