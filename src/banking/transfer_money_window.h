// The Transfer Money window (kind 206): moves an amount from one bank
// account to another. The ID number (field 202, the next list number when
// left empty), date (203), the from account (205 by number with its name in
// 207, or 209 by name) and the to account (212 with 214, or 216), the
// amount (218) and memo (219); beside each account its name (221, 222),
// balance now (223, 224) and after the transfer (225, 226). Record (16385)
// posts and starts a new transfer; Cancel (104) closes. Opened with a
// journal line it shows that transfer; Edit item 7 deletes a changeable
// one or prepares the reversal of one that may not be changed.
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
constexpr std::int32_t kTransferRecordButton = 16385;
constexpr std::int32_t kTransferCancelButton = 104;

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
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;

  // What a field shows.
  sys::CString ShownText(std::int32_t fieldId) const;
  bool Record();
  bool EraseOrReverse();
  const TransferMoneyModel& Model() const { return model_; }

 private:
  void NewTransfer();
  void RefreshFields();
  void ShowError(std::int32_t code);
  std::int32_t FromField() const { return byName_ ? kTransferFromByNameField : kTransferFromField; }
  std::int32_t ToField() const { return byName_ ? kTransferToByNameField : kTransferToField; }
  void CommitField(std::int32_t fieldId);

  TransferMoneyModel model_;
  bool byName_ = false;
  bool changed_ = false;
  bool closeAfterRecording_ = false;
};

// Whether the window transfers from or to the account.
bool TransferMoney_UsesAccount(const TransferMoneyWindow& window, std::int32_t account);
// The open window's controller, null when none is open.
TransferMoneyWindow* GetTransferMoneyController();

void RegisterTransferMoneyClass();
