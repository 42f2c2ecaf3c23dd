// Card payments: the payment details a receipt window keeps, the card
// transaction built from them, the request to the online card service and
// the reading of its answer, and the charge stored on the transaction's
// first journal line.
//
// Money never moves inside an update. Recording a card payment commits the
// transaction with its card status "pending" (4); only after that commit is
// the request sent, with the first journal line's id as its idempotency key
// (key 4), and the answer is stored in a second update: charged (3),
// declined (1), or no card status (0) when the service answered with an
// error. With no answer at all the pending mark stays, so a charge whose
// outcome is unknown is shown as such and never sent again silently.
//
// The security code and the card reader's track are never stored with a
// transaction or on a card, and are wiped once the request is built; card
// numbers are shown masked. The card number itself is kept scrambled where
// it must be read again (the journal line's text, the card).
#pragma once

#include <cstdint>
#include <string>

#include "objects/transaction_lines.h"
#include "windows/menu_command_list.h"

// Card statuses of a transaction's first journal line.
constexpr std::int16_t kCardStatusNone = 0;
constexpr std::int16_t kCardStatusDeclined = 1;
constexpr std::int16_t kCardStatusVoided = 2;
constexpr std::int16_t kCardStatusCharged = 3;
constexpr std::int16_t kCardStatusPending = 4;

// Card processing modes (what recording does with the card).
enum CardProcessing : std::int32_t {
  kCardProcessingNone = 0,
  kCardProcessingEligible = 1,
  kCardProcessingCharge = 2,
  kCardProcessingReverseAfterVoid = 3,
  kCardProcessingRefund = 4,
};

// Request states.
constexpr std::int32_t kCardRequestCharge = 0;
constexpr std::int32_t kCardRequestRefund = 1;
constexpr std::int32_t kCardRequestVoid = 2;

constexpr std::int16_t kCardTexts = 1550;
constexpr std::int16_t kCardAddressCheckTexts = 1552;
constexpr std::int16_t kCardResultTexts = 1110;
constexpr std::int16_t kPrefCardServiceOn = 955;
constexpr std::int16_t kPrefCardProcessingOn = 956;
constexpr std::int32_t kCardResultKind = 17;
constexpr std::int32_t kReceiveMoneySourceKind = 23;

// How a payment is made, kept by its window until it is recorded.
struct PaymentDetailsBlock {
  std::int32_t ownerWord = 0;
  std::int32_t depositAccount = 0;
  std::int32_t method = 0;
  std::int32_t card = 0;
  std::int16_t methodKind = 0;
  std::string notes;
  std::string reference;
  std::string approvalCode;
  std::int32_t forced = 0;
  std::string cardNumber;
  std::string nameOnCard;
  std::string expiry;
  std::string methodReference;
  std::string billingAddress;
  std::string postalCode;
  std::string securityCode;
  std::string serviceText;
  std::string serviceMessage;
  double amount = 0;
  std::int16_t cardStatus = 0;
  std::int32_t entryMethod = 0;  // 0 typed, 1 swiped with a card reader
  std::int32_t swiped = 0;
  std::int32_t securityCodeGiven = 0;
  std::string track;
};

// Overwrites and empties the security code and the track.
void PaymentDetails_WipeSecrets(PaymentDetailsBlock* block);
// The same for the card transaction's copies.
void CardPayment_WipeSecrets();
// The texts the posting stores with the first journal line (never the
// security code or the track; the card number goes scrambled).
void PaymentDetails_FillPosting(const PaymentDetailsBlock& block, PaymentDetails* out);
// The stored details of a recorded transaction's first journal line.
void PaymentDetails_LoadFromLine(std::int32_t firstLine, PaymentDetailsBlock* block);
// A new payment's details from the paying card: its payment method (or the
// one given when it has none) and the card details kept on it (the number
// read back from its scrambled form); card 0 gives empty details.
void PaymentDetails_LoadFromCard(std::int32_t card, std::int32_t fallbackMethod, PaymentDetailsBlock* block);

struct CardTransaction {
  std::int32_t sourceKind = 0;
  double amount = 0;
  std::int32_t method = 0;
  std::int32_t forced = 0;
  std::int32_t card = 0;
  std::string reference;
  std::string voiceCode;
  std::string cardNumber;
  std::string nameOnCard;
  std::string expiry;
  std::string billingAddress;
  std::string postalCode;
  std::string securityCode;
  std::string chargeApprovalCode;
  std::int32_t swiped = 0;
  std::string track;
  // Results.
  std::int32_t requestState = 0;
  std::int32_t approved = 0;
  std::string errorCode;
  std::string errorText;
  std::int32_t addressCheckRequested = 0;
  std::string addressCheck;
  std::string resultName;
  std::string cardTypeName;
  std::string resultNumber;
  std::string resultExpiry;
  std::string amountText;
  std::string serviceReference;
  std::string resultVoiceCode;
  std::string approvalCode;
  std::string voidApprovalCode;
  std::int32_t requestLine = 0;
  std::int32_t serviceFault = 0;
};
extern CardTransaction CurrentCardTransaction;

std::int32_t GetCardProcessingMode();
void SetCardProcessingMode(std::int32_t mode);

// The card type (0 to 3) named by the payment method's name; false when
// none is.
bool PaymentMethod_GetCardType(std::int32_t method, std::int16_t* type);
bool PaymentMethod_IsCardKind(std::int32_t method);
std::string KeepDigits(const std::string& text);

// Whether a payment may go to the card service: a new entry (mode 0, or 1
// when allowed), both card preferences on, a card method of a known type,
// the local currency.
bool CardPayment_CanProcess(std::int32_t entryMode, std::int32_t method, bool mode1Allowed, std::int32_t currency);

// Copies the block into the card transaction; sets processing mode 1 when
// the payment may go to the service (always when fromWindow). Gives whether
// it set the mode.
bool CardPayment_Prepare(const PaymentDetailsBlock& block, std::int32_t sourceKind, std::int32_t entryMode,
                         std::int32_t currency, bool fromWindow);
// Checks the card transaction's details (messages of list 1550); sets mode
// 2 when they pass. *focus gets the field to go back to (0 none).
bool CardPayment_ValidateDetails(std::int32_t currency, std::int32_t* focus);

// Before a receipt window records: a card payment that may go to the
// service is checked (mode 2 when it passes); one that will not, but holds
// a swiped track or a security code, is confirmed. False to stop. A
// payment already checked by the payment details window passes.
bool CardPayment_CheckBeforeRecording(PaymentDetailsBlock* block, std::int32_t kind, std::int32_t entryMode,
                                      double amount);
// Card data entered that will not be processed: true to record anyway.
bool CardPayment_ConfirmUnprocessedData(const PaymentDetailsBlock& block);

// The request body for the first journal line (a void when isVoid); fills
// the result texts. Empty when the failure flag is set.
std::string CardPayment_BuildRequest(std::int32_t line, bool isVoid);
// Reads a percent-decoded answer into the results.
void CardPayment_StoreResponse(bool approved, const std::string& answer);
// The online services' address: host, path and agent from the settings
// file when it exists (written back so that the keys show), else the
// defaults of list 1551.
void OnlineService_Address(std::string* host, std::string* path, std::string* agent);
// Posts the body over HTTPS to the online services' address; the answer
// percent-decoded, empty when none came (errorCode, when given, gets the
// client's last system error).
std::string OnlineService_Post(const std::string& body, std::int32_t* errorCode);
// A day as the services take it: year, month and day as eight digits.
std::string ServiceDateDigits(DayNumber day);
// Builds, sends and reads: 0 no usable answer, 1 error, 2 declined, 3
// approved. Never inside an update.
std::int32_t CardPayment_SendRequest(std::int32_t line, bool isVoid);

std::int16_t JournalLine_GetCardStatus(std::int32_t line);
// Inside an update: stores the status, marked and announced.
void JournalLine_SetCardStatus(std::int32_t line, std::int16_t status);

// Inside the recording's update: marks the new transaction pending and has
// the charge sent once the outermost update has committed.
void CardPayment_ChargeAfterCommit(std::int32_t firstLine);
// Outside an update: sends the charge whose recording has just committed
// (none after a rolled-back recording, and never a pending one found later)
// and stores the answer in an update of its own; then opens the result
// window, which also tells a fault or a missing answer. False when nothing
// was sent.
bool CardPayment_ChargeCommitted();
// Clears the results (the result window's close).
void CardPayment_ClearResults();
