// The Transfer Money window (kind 206): moves an amount from one bank
// account to another. The ID number (field 202, the next list number when
// left empty), date (203), the from account (205 by number with its name in
// 207, or 209 by name) and the to account (212 with 214, or 216), the
// amount (218) and memo (219); beside each account its name (221, 222),
// balance now (223, 224) and after the transfer (225, 226); the category
// (997, its arrow 998 and label 999) while categories are tracked; a frame
// (201) around the transaction. Record (16385) posts and starts a new
// transfer; Cancel (16384) closes. Opened with a journal line it shows
// that transfer; Edit item 7 deletes a changeable one or prepares the
// reversal of one that may not be changed. Journal (100) opens the
// transfers' journal; Save as Recurring (101) and Use Recurring (102) hand
// the transfer to a new template or take one. Opened with a template's
// negated id it makes a new transfer from the template (mode 1, Cancel
// 104), or, opened to edit the template, saves it back (Save Template 106)
// or opens its schedule (105).
#pragma once

#include <cstdint>

#include "banking/transfer_model.h"
#include "windows/window_controller.h"

constexpr std::int32_t kTransferIdField = 202;
constexpr std::int32_t kTransferDateField = 203;
constexpr std::int32_t kTransferFromField = 205;
constexpr std::int32_t kTransferFromByNameField = 209;
constexpr std::int32_t kTransferToField = 212;
constexpr std::int32_t kTransferToByNameField = 216;
constexpr std::int32_t kTransferAmountField = 218;
constexpr std::int32_t kTransferMemoField = 219;
constexpr std::int32_t kTransferFrameField = 201;
constexpr std::int32_t kTransferCategoryField = 997;
constexpr std::int32_t kTransferCategoryArrow = 998;
constexpr std::int32_t kTransferCategoryLabel = 999;
constexpr std::int32_t kTransferJournalButton = 100;
constexpr std::int32_t kTransferSaveRecurringButton = 101;
constexpr std::int32_t kTransferUseRecurringButton = 102;
constexpr std::int32_t kTransferTemplateCancelButton = 104;
constexpr std::int32_t kTransferScheduleButton = 105;
constexpr std::int32_t kTransferSaveTemplateButton = 106;
constexpr std::int32_t kTransferCancelButton = 16384;
constexpr std::int32_t kTransferRecordButton = 16385;
// The transfers' journal among the transaction journal's tabs.
constexpr std::int32_t kTransferJournalTab = 3;

class TransferMoneyWindow : public WindowController {
 public:
  TransferMoneyWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t firstLine, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnRecap(std::int32_t query) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;

  // What a field shows.
  sys::CString ShownText(std::int32_t fieldId) const;
  bool Record();
  bool EraseOrReverse();
  // The recurring buttons' work: Save as Recurring opens the Save as
  // Recurring window for the transfer, Use Recurring the templates'
  // list (refused while the transfer has changes); Save Template writes an
  // edited template back and closes. False when refused.
  bool SaveAsRecurring();
  bool UseRecurring();
  bool SaveTemplate();
  const TransferMoneyModel& Model() const { return model_; }
  bool EditingTemplate() const { return templateEditing_; }

 private:
  void NewTransfer();
  std::int32_t ShowTemplate(std::int32_t templateId);
  void RefreshFields();
  void RefreshButtons();
  void RefreshTitle();
  void Close();
  // Builds and checks the lines; a refusal is shown and gives false.
  bool CheckedLines(TransactionLine** lines);
  void ShowError(std::int32_t code);
  std::int32_t FromField() const { return byName_ ? kTransferFromByNameField : kTransferFromField; }
  std::int32_t ToField() const { return byName_ ? kTransferToByNameField : kTransferToField; }
  void CommitField(std::int32_t fieldId);

  TransferMoneyModel model_;
  bool byName_ = false;
  bool changed_ = false;
  bool closeAfterRecording_ = false;
  bool templateEditing_ = false;  // a template shown to be changed, not used
};

// Whether the window transfers from or to the account.
bool TransferMoney_UsesAccount(const TransferMoneyWindow& window, std::int32_t account);
// The open window's controller, null when none is open.
TransferMoneyWindow* GetTransferMoneyController();

void RegisterTransferMoneyClass();
