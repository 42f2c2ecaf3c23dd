// The Returned Payments window (kind 202): the notices of payments the
// banks returned, fetched from the electronic payments service, one row per
// notice (list 276 holds their positions, 1 up): reference, date, the
// return reason, payee and amount; the account it was opened for (fields 1
// and 2), the number of notices (3) and the file's date (4). Open (button
// 10) shows the transaction of a matched payment. Closing asks whether the
// notices were dealt with: only then is the file removed from the service,
// and when the service holds a further file it can be shown next.
#pragma once

#include <cstdint>
#include <string>

#include "banking/returned_payment_mailbox.h"
#include "objects/list_window_controller.h"

constexpr std::int32_t kReturnedPaymentsKind = 202;
constexpr std::int16_t kReturnedPaymentsList = 276;
constexpr std::int16_t kReturnedPaymentsWindowTexts = 15610;
constexpr std::int16_t kReturnReasonTexts = 15613;

class ReturnedPaymentsWindow : public ListWindowController {
 public:
  ReturnedPaymentsWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t account, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OpenSelected() override;
  void DrawRows(std::int32_t first, std::int32_t last) override;

  // The notice at a position of list 276 (an empty one out of range).
  ReturnedPaymentNotice Notice(std::int32_t position) const;
  std::string CellText(std::int32_t position, std::int32_t column) const;
  sys::CString ShownText(std::int32_t fieldId) const;
  ReturnedPaymentMailbox& Mailbox() { return mailbox_; }

 private:
  bool opening_ = false;
  std::int32_t account_ = 0;
  ReturnedPaymentMailbox mailbox_;
};

// The return reason: list 15613 item 100 with the two-digit code and the
// code's own text.
std::string ReturnReasonText(std::int32_t code);
void RegisterReturnedPaymentsClass();
