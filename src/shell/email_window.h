// The e-mail window (window kind 186): one message to a card, composed in
// the window and sent by its mail sender the way the mail settings say.
// It opens for a card with event {13, 186, -card}; the card's address that
// was chosen (1 to 5) gives the e-mail address, and the pop-up of the card's
// addresses changes it. A typed address that differs from the card's is
// offered for storing on the card once the message is handed over.
//
// With event {13, 186, sale or purchase} it opens on the document: to its
// card, with the company's subject and message for the document, and its
// form goes along as the attachment, drawn on the layout its form type
// prints with; the document's delivery status follows the send.
//
// Fields: 11 the recipient card, 40 the e-mail address, 50 the pop-up of
// the card's addresses, 60 the subject, 70 the message (several lines), 90
// and 91 the form layout, which only a sale or purchase uses (disabled for
// a card; it names the layout the form is drawn on); controls 12 the card
// button, 92 the form button, 16385 Send.
#pragma once

#include <cstdint>
#include <string>

#include "services/mail_sender.h"
#include "windows/window_controller.h"

constexpr std::int32_t kEmailWindowKind = 186;
constexpr std::int32_t kEmailCardField = 11;
constexpr std::int32_t kEmailAddressField = 40;
constexpr std::int32_t kEmailAddressPopup = 50;
constexpr std::int32_t kEmailSubjectField = 60;
constexpr std::int32_t kEmailMessageField = 70;
constexpr std::int32_t kEmailFormCompanion = 90;
constexpr std::int32_t kEmailFormField = 91;
constexpr std::int32_t kEmailFormItem = 5;
constexpr std::int32_t kEmailCardButton = 12;
constexpr std::int32_t kEmailFormButton = 92;
constexpr std::int32_t kEmailSendButton = 16385;
constexpr std::int16_t kEmailCardLookup = 177;

// The card's address number chosen for the next e-mail window (1 to 5).
extern std::int32_t EmailAddressNumber;

class EmailWindow : public WindowController {
 public:
  EmailWindow();
  ~EmailWindow() override;

  std::int32_t OnOpen() override;
  // parameter < 0: a card (its id negated); > 0 a sale or purchase.
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t check) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // The card and its address number; the address becomes that address's
  // e-mail.
  void SetRecipientCard(std::int32_t card, std::int32_t addressNumber);
  // The pop-up of the card's addresses at field 50.
  void ChooseAddress();
  // Takes address number n (1 to 5) as the pop-up's choice does.
  void TakeAddressChoice(std::int32_t n);
  // Commits the field in edit and hands the message over; false when
  // nothing was handed over.
  bool Send(bool quiet);

  const MailSender& sender() const { return sender_; }
  std::int32_t recipientCard() const { return card_; }

 private:
  void RedrawField(std::int32_t fieldId);
  void Open(std::int32_t id);
  // The sale or purchase the window sends; false (the window closes) for
  // one that has no printed form.
  bool OpenDocument(std::int32_t id);
  // Sends the message with the document's form attached; false when it
  // did not go.
  bool SendDocument();
  MailSender sender_;
  std::int32_t card_ = 0;
  std::int32_t document_ = 0;
  std::string formName_;
  std::int32_t formType_ = 0;
};

// Posts the opening of the e-mail window for a card with its address number.
void OpenEmailWindowForCard(std::int32_t card, std::int32_t addressNumber);
void RegisterEmailWindowClass();
