// Card payments and the online card service; see card_payment.h.
#include "trade/card_payment.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/program_time.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/payment_text_popup.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"
#include "objects/transaction_lines.h"
#include "services/http_client.h"
#include "setup/service_secrets.h"
#include "sys/paths.h"
#include "sys/profile.h"
#include "trade/payment_application.h"
#include "trade/service_answers.h"
#include "windows/posted_commands.h"

// Takes a card payment from its entered details to the online service and puts the service's
// answer on the payment's journal line. CardPayment_Prepare copies a details block into this one
// global transaction, validation raises the processing mode to charge, and the request builder,
// the answer parser and the result window's texts all work from the same global, so one payment is
// handled at a time. A charge is sent only after its journal line is committed:
// CardPayment_ChargeAfterCommit marks the line pending and registers a hook, and
// CardPayment_ChargeCommitted later sends the request and stores the outcome in a second update.
// Voids go through the same request code with a flag.
CardTransaction CurrentCardTransaction;

namespace {

constexpr std::int32_t kFieldCardStatus = 3758;
constexpr std::int16_t kItemNoAnswer = 56;
// The journal line's 16-bit card status (the word posting keeps from a
// line's text flag, which the contact log and the change rules read).
constexpr int kJournalCardStatus = journal::kTextFlag;
constexpr std::int32_t kFieldServiceReference = 3736;
constexpr std::int32_t kFieldApprovalCode = 3760;
constexpr std::int32_t kFieldVoiceCode = 3775;
constexpr std::int16_t kCardNames = 20071;
constexpr std::int16_t kFirstCardNameItem = 164;
// Added to a card type's item in kServiceNameItemOfType to reach the name shown to the user: type
// 2 is sent as item 164 and shown as item 169.
constexpr std::int16_t kDisplayNameOffset = 5;
constexpr std::int16_t kRequestCharacters = 9620;
constexpr std::int16_t kItemAllowedCharacters = 80;
constexpr std::int16_t kSettingsList = 20046;
constexpr std::int16_t kServiceKeyList = kServiceKeys;
constexpr std::int32_t kServiceTimeoutMs = 30000;
// The company text sent with every request: the service's merchant id.
constexpr std::int16_t kCompanyMerchantText = 23;
// Card types by the items of list 20071 from 164 on.
constexpr std::int16_t kTypeOfItem[5] = {2, 3, 0, 1, 0};
// The way back from a type to its item in list 20071, so it must be kept in step with kTypeOfItem.
// Type 0 has two items there, 166 and 168, and is sent under 166.
constexpr std::int16_t kServiceNameItemOfType[4] = {166, 167, 164, 165};

// Goes from none to eligible in CardPayment_Prepare and to charge in CardPayment_ValidateDetails,
// and returns to none after the charge is sent or when the check before recording turns the
// payment down.
std::int32_t processingMode = kCardProcessingNone;
// The number the commit hook hands over to CardPayment_ChargeCommitted; 0 means no charge is
// waiting.
std::int32_t chargeReady = 0;

std::string Key(std::int16_t item) { return GetIndString(kServiceKeyList, item).c_str(); }

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 can be.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void Wipe(std::string* text) {
  // The characters are overwritten first because clear() by itself only sets the length and need
  // not touch the old contents.
  std::fill(text->begin(), text->end(), '\0');
  text->clear();
}

// The journal line's values the request sends.
struct LineFacts {
  // Stays false when the line number is not positive or the record is not there; the request then
  // leaves out every parameter taken from the line.
  bool found = false;
  double amount = 0;
  DayNumber date = 0;
  std::int16_t entryKind = 0;
  std::string reference;
};

LineFacts ReadLine(std::int32_t line) {
  LineFacts facts;
  const std::uint8_t* r = line > 0 ? UseRecord(kRecordTypeJournal, line) : nullptr;
  if (r == nullptr) return facts;
  facts.found = true;
  facts.amount = GetField<double>(r, journal::kAmount);
  facts.date = GetField<DayNumber>(r, journal::kDate);
  facts.entryKind = GetField<std::int16_t>(r, journal::kJournalClass);
  const char* text = reinterpret_cast<const char*>(r + journal::kReference);
  // The length is bounded because a reference that fills its whole field has no terminating zero.
  facts.reference.assign(text, strnlen(text, journal::kReferenceLength));
  ReleaseRecord(kRecordTypeJournal, line);
  return facts;
}


std::string AmountText(double amount) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", amount);
  return text;
}

// The transaction code (key 3) and the request state it gives.
std::string TransactionCode(const CardTransaction& t, bool isVoid, std::int32_t* state) {
  *state = kCardRequestCharge;
  // A void is decided before the amount is looked at, so its sign does not matter here.
  if (isVoid) {
    *state = kCardRequestVoid;
    return "14";
  }
  // Which sign means a refund depends on where the payment was entered: zero or less for money
  // received and customer payments, more than zero for a settled credit. Other sources never give
  // a refund. For example, -25.00 from the receive payments window gives code 13, and the request
  // then carries the amount as 25.00.
  bool refund = false;
  if (t.sourceKind == kReceiveMoneySourceKind || t.sourceKind == kReceivePaymentsKind) refund = t.amount <= 0;
  if (t.sourceKind == kSettleCreditKind) refund = t.amount > 0;
  if (refund) {
    *state = kCardRequestRefund;
    return "13";
  }
  return t.forced != 0 ? "15" : "10";
}

// Collects the request body one parameter at a time. Keys are given as item numbers of the service
// key list and looked up on each call, and the character list passed to the append is read once,
// when the object is made.
class RequestText {
 public:
  RequestText() : allowed_(GetIndString(kRequestCharacters, kItemAllowedCharacters).c_str()) {}
  void Add(std::int16_t key, const std::string& value) {
    ServiceRequest_AppendParameter(&text_, Key(key) + value, allowed_);
    // The separator is added after the append call, so it does not pass through the
    // allowed-character handling; the finished body therefore also ends with one.
    text_ += '&';
  }
  const std::string& Text() const { return text_; }

 private:
  std::string allowed_;
  std::string text_;
};

// Without a card record the name typed with the payment is sent. With one, a first or last name
// selects the two separate name parameters, and a card with neither sends its full name in the
// single one.
void AddCardholder(RequestText* request, const CardTransaction& t, std::int32_t card) {
  if (card == 0) {
    request->Add(14, t.nameOnCard);
    return;
  }
  const std::string last = Card_GetLastName(card).c_str();
  if (!last.empty() || !Card_GetFirstName(card).IsEmpty()) {
    const std::string first = Card_GetFirstName(card).c_str();
    // A card with only a last name still sends the first-name parameter, with a period as its
    // value.
    request->Add(15, first.empty() ? "." : first);
    request->Add(16, last);
  } else {
    request->Add(14, Card_GetFullName(card).c_str());
  }
}

void AddCardDetails(RequestText* request, CardTransaction& t, bool typeKnown, std::int16_t type) {
  // Address details go out only for a card that was typed in and not forced; a swipe or a
  // voice-approved charge leaves them out.
  const bool checks = t.swiped == 0 && t.forced == 0;
  if (checks && !t.billingAddress.empty()) request->Add(17, t.billingAddress);
  if (checks && !t.postalCode.empty()) request->Add(18, t.postalCode);
  // An unknown type must be skipped, since type would still be 0 and the request would name card
  // type 0.
  if (typeKnown) request->Add(19, GetIndString(kCardNames, kServiceNameItemOfType[type]).c_str());
  request->Add(20, t.nameOnCard);
  request->Add(21, KeepDigits(t.cardNumber));
  // The month is the first two characters and the year the last two, so a separator between them
  // does no harm: 08/27 sends 08 and 2027.
  request->Add(22, t.expiry.substr(0, std::min<std::size_t>(2, t.expiry.size())));
  request->Add(23, "20" + (t.expiry.size() >= 2 ? t.expiry.substr(t.expiry.size() - 2) : std::string()));
  if (t.swiped == 0 && !t.securityCode.empty()) request->Add(24, t.securityCode);
  // The check is requested only for a charge that has both address parts. The flag set here is
  // what lets CardPayment_StoreResponse look for the check's result in the answer.
  if (checks && t.requestState == kCardRequestCharge && !t.billingAddress.empty() && !t.postalCode.empty()) {
    request->Add(26, "11000");
    t.addressCheckRequested = 1;
  }
}

// Stores the service's answer on the first line (inside an update).
void StoreChargeOutcome(std::int32_t line, std::int32_t status) {
  const CardTransaction& t = CurrentCardTransaction;
  // Any status other than 2 or 3 writes none, which also takes the pending mark off the line.
  std::int16_t cardStatus = kCardStatusNone;
  if (status == 2) cardStatus = kCardStatusDeclined;
  if (status == 3) cardStatus = kCardStatusCharged;
  JournalLine_SetCardStatus(line, cardStatus);
  // Only an approved charge leaves a reference and approval code on the line; a declined one
  // changes the status alone.
  if (status != 3) return;
  JournalLine_SetFirstText(line, 5, kFieldServiceReference, t.serviceReference.c_str());
  JournalLine_SetText(line, 6, kFieldVoiceCode, t.resultVoiceCode.c_str());
  JournalLine_SetText(line, 4, kFieldApprovalCode, t.approvalCode.c_str());
}

// The line number travels inside the hook's data pointer and is unpacked here. Nothing is sent
// from the hook; it only notes the number for CardPayment_ChargeCommitted.
void MarkChargeReady(void* data) { chargeReady = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(data)); }

}  // namespace

// ---- Payment details ------------------------------------------------------------------------

void PaymentDetails_WipeSecrets(PaymentDetailsBlock* block) {
  Wipe(&block->securityCode);
  // The swiped mark goes together with the track, so that a block does not claim a swipe whose
  // data is gone.
  Wipe(&block->track);
  block->swiped = 0;
}

void CardPayment_WipeSecrets() {
  Wipe(&CurrentCardTransaction.securityCode);
  Wipe(&CurrentCardTransaction.track);
}

void PaymentDetails_FillPosting(const PaymentDetailsBlock& block, PaymentDetails* out) {
  *out = PaymentDetails{};
  out->method = block.method;
  out->flags1 = block.swiped;
  out->flags2 = block.securityCodeGiven;
  const std::string* texts[10] = {nullptr,
                                  &block.notes,
                                  &block.reference,
                                  &block.approvalCode,
                                  &block.cardNumber,
                                  &block.nameOnCard,
                                  &block.expiry,
                                  &block.methodReference,
                                  &block.billingAddress,
                                  &block.postalCode};
  // Slot 0 has no source text and is skipped. At most one character less than each slot's size is
  // copied, and the zeroing of the whole structure above supplies the terminator when a text is
  // cut.
  for (int i = 1; i < 10; ++i) {
    std::strncpy(out->texts[i], texts[i]->c_str(), sizeof out->texts[i] - 1);
  }
}

// Resets the block first, so a missing line gives an empty one. The two header text ids are taken
// from the record before it is released, and the texts are then read through them. The security
// code and track are not among what is loaded and stay empty.
void PaymentDetails_LoadFromLine(std::int32_t firstLine, PaymentDetailsBlock* block) {
  *block = PaymentDetailsBlock{};
  const std::uint8_t* r = firstLine > 0 ? UseRecord(kRecordTypeJournal, firstLine) : nullptr;
  if (r == nullptr) return;
  block->method = GetField<std::int32_t>(r, journal::kPaymentMethod);
  const std::uint32_t flags = GetField<std::uint32_t>(r, journal::kFlags);
  const std::int32_t textA = GetField<std::int32_t>(r, journal::kHeaderText);
  const std::int32_t textB = GetField<std::int32_t>(r, journal::kSecondHeaderText);
  ReleaseRecord(kRecordTypeJournal, firstLine);
  block->entryMethod = (flags & journal::kPaymentFlag1) != 0 ? 1 : 0;
  block->securityCodeGiven = (flags & journal::kPaymentFlag2) != 0 ? 1 : 0;
  block->methodKind = static_cast<std::int16_t>(ListEntry_GetEntryKind(block->method));
  block->cardNumber = GetStoredScrambledText(3, textA, 3).c_str();
  block->nameOnCard = GetType3Text(4, textA).c_str();
  block->reference = GetType3Text(5, textA).c_str();
  block->notes = GetType3Text(6, textA).c_str();
  block->expiry = GetType3Text(7, textA).c_str();
  block->methodReference = GetType3Text(9, textA).c_str();
  block->billingAddress = GetType3Text(1, textB).c_str();
  block->postalCode = GetType3Text(2, textB).c_str();
  block->serviceText = GetType3Text(4, textB).c_str();
  block->serviceMessage = GetType3Text(5, textB).c_str();
  block->approvalCode = GetType3Text(6, textB).c_str();
  block->cardStatus = JournalLine_GetCardStatus(firstLine);
}

void PaymentDetails_LoadFromCard(std::int32_t card, std::int32_t fallbackMethod, PaymentDetailsBlock* block) {
  // The wipe has to come before the reset, because assigning an empty block need not overwrite the
  // old characters.
  PaymentDetails_WipeSecrets(block);
  *block = PaymentDetailsBlock{};
  block->card = card;
  const std::uint8_t* c = card > 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kSize) : nullptr;
  if (c == nullptr) {
    // Without a card record only the card id and the fallback method are filled in; the method's
    // kind is not looked up.
    block->method = fallbackMethod;
    return;
  }
  const std::int32_t method = GetField<std::int32_t>(c, card::kPaymentMethod);
  const std::int32_t texts = GetField<std::int32_t>(c, card::kMainText);
  const std::uint32_t flags = GetField<std::uint32_t>(c, card::kFlags);
  ReleaseRecord(kRecordTypeCard, card);
  // A card with no method of its own takes the caller's, and the kind is looked up from whichever
  // method was chosen.
  block->method = method > 0 ? method : fallbackMethod;
  block->methodKind = static_cast<std::int16_t>(ListEntry_GetEntryKind(block->method));
  block->entryMethod = (flags & card::kFlagCardDetails) != 0 ? 1 : 0;
  if (texts == 0) return;
  block->cardNumber = GetStoredScrambledText(2, texts, card::kItemCardNumber).c_str();
  block->nameOnCard = GetType2Text(card::kItemNameOnCard, texts).c_str();
  block->expiry = GetType2Text(card::kItemCardExpiry, texts).c_str();
  block->billingAddress = GetType2Text(card::kItemBillingLine, texts).c_str();
  block->postalCode = GetType2Text(card::kItemBillingPostcode, texts).c_str();
  block->notes = GetType2Text(card::kItemPaymentNotes, texts).c_str();
}

// ---- The service's address and one request ---------------------------------------------------

void OnlineService_Address(std::string* host, std::string* path, std::string* agent) {
  const std::string file = GetIndString(kSettingsList, 2).c_str();
  const std::string section = GetIndString(kSettingsList, 3).c_str();
  const std::string profile = sys::NativePath(sys::SystemProfilePath().c_str());
  // The settings file is looked for in the system profile's folder. If the path has no slash,
  // rfind gives npos, adding 1 wraps to 0, and the folder part is empty.
  const std::string native = profile.substr(0, profile.rfind('/') + 1) + file;
  struct stat info {};
  const bool exists = stat(native.c_str(), &info) == 0;
  std::string* values[3] = {host, path, agent};
  for (std::int16_t i = 0; i < 3; ++i) {
    // Each setting has its key at an odd item and its default at the next one: 39 and 40 for the
    // host, 41 and 42 for the path, 43 and 44 for the agent.
    const std::int16_t keyItem = static_cast<std::int16_t>(39 + 2 * i);
    *values[i] = "";
    if (exists) {
      char text[256] = {};
      sys::GetPrivateProfileString(section.c_str(), Key(keyItem).c_str(), "", text, sizeof text, file.c_str());
      *values[i] = text;
      if (values[i]->empty()) {
        // An empty setting gets its default written back, so that it can be seen and edited in the
        // file. This happens only when the file already exists; it is not created here.
        sys::WritePrivateProfileString(section.c_str(), Key(keyItem).c_str(), Key(keyItem + 1).c_str(),
                                       file.c_str());
      }
    }
    // Covers both a missing file and a setting that was empty, so the default from the key list is
    // used in either case.
    if (values[i]->empty()) *values[i] = Key(static_cast<std::int16_t>(keyItem + 1));
  }
}

std::string ServiceDateDigits(DayNumber day) {
  std::int32_t month = 0, dayOfMonth = 0, years = 0;
  DayNumberToDate(day, &month, &dayOfMonth, &years);
  char text[40];  // room for any three numbers
  // The month counts from 0 and the year from 1900: 30 June 2025 arrives as month 5 and year 125
  // and becomes 20250630.
  std::snprintf(text, sizeof text, "%04d%02d%02d", years + 1900, month + 1, dayOfMonth);
  return text;
}

// Returns the decoded answer, or an empty string when the request failed or brought no response;
// callers treat empty as no answer. The error code is optional and may be null.
std::string OnlineService_Post(const std::string& body, std::int32_t* errorCode) {
  std::string host, path, agent;
  OnlineService_Address(&host, &path, &agent);
  HttpClient* client = HttpClient_Create();
  HttpClient_SetSecure(client, true);
  HttpClient_SetServer(client, host.c_str());
  HttpClient_SetObjectPath(client, path.c_str());
  HttpClient_SetAgent(client, agent.c_str());
  HttpClient_SetPostData(client, body.c_str());
  HttpClient_SetTimeout(client, kServiceTimeoutMs);
  const bool sent = HttpClient_SendRequest(client) == kHttpOk;
  const char* response = HttpClient_GetResponse(client);
  // The response is decoded into a string of its own, and the error code read, before the client
  // that holds them is destroyed.
  const std::string answer = sent && response != nullptr ? ServiceText_PercentDecode(response) : std::string();
  if (errorCode != nullptr) *errorCode = HttpClient_GetLastErrorCode(client);
  HttpClient_Destroy(client);
  return answer;
}

// ---- Card types and eligibility --------------------------------------------------------------

std::int32_t GetCardProcessingMode() { return processingMode; }
void SetCardProcessingMode(std::int32_t mode) { processingMode = mode; }

// Finds the type by looking for each list text inside the upper-cased method name, and the first
// hit wins. The list texts are compared as they stand, so they must be in upper case to match.
// When nothing matches, type is left untouched.
bool PaymentMethod_GetCardType(std::int32_t method, std::int16_t* type) {
  const std::string name = Upper(ListEntry_GetName(method).c_str());
  for (std::int16_t i = 0; i < 5; ++i) {
    const std::string mark = GetIndString(kCardNames, static_cast<std::int16_t>(kFirstCardNameItem + i)).c_str();
    // An empty list item must be skipped, because find reports an empty text as present in every
    // name.
    if (!mark.empty() && name.find(mark) != std::string::npos) {
      *type = kTypeOfItem[i];
      return true;
    }
  }
  return false;
}

bool PaymentMethod_IsCardKind(std::int32_t method) {
  const std::int32_t kind = ListEntry_GetEntryKind(method);
  return kind == 2 || kind == 3;
}

std::string KeepDigits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

bool CardPayment_CanProcess(std::int32_t entryMode, std::int32_t method, bool mode1Allowed, std::int32_t currency) {
  std::int16_t type = 0;
  // Entry mode 0 is accepted from every source and mode 1 only where the caller allows it. Both
  // preferences must be on, the method must be a card kind with a recognised type, and the
  // currency must be 0.
  return entryMode >= 0 && entryMode <= (mode1Allowed ? 1 : 0) && GetPreferenceFlag(kPrefCardServiceOn) != 0 &&
         GetPreferenceFlag(kPrefCardProcessingOn) != 0 && PaymentMethod_IsCardKind(method) &&
         PaymentMethod_GetCardType(method, &type) && currency == 0;
}

bool CardPayment_Prepare(const PaymentDetailsBlock& block, std::int32_t sourceKind, std::int32_t entryMode,
                         std::int32_t currency, bool fromWindow) {
  // The global is filled before eligibility is tested, so it holds this payment's values even when
  // false is returned; the processing mode is then left as it was.
  CardTransaction& t = CurrentCardTransaction;
  t.sourceKind = sourceKind;
  t.amount = block.amount;
  t.method = block.method;
  t.forced = block.forced;
  t.card = block.card;
  t.reference = block.reference;
  // The approval code typed by the user counts as a voice code only for a forced payment.
  t.voiceCode = block.forced != 0 ? block.approvalCode : std::string();
  t.cardNumber = block.cardNumber;
  t.nameOnCard = block.nameOnCard;
  t.expiry = block.expiry;
  t.billingAddress = block.billingAddress;
  t.postalCode = block.postalCode;
  t.securityCode = block.securityCode;
  t.chargeApprovalCode = block.serviceText;
  t.swiped = block.swiped;
  t.track = block.swiped != 0 ? block.track : std::string();
  const bool mode1Allowed = sourceKind == kReceiveMoneySourceKind || sourceKind == kSalesKind;
  // A payment coming from the details window skips the eligibility test.
  if (!fromWindow && !CardPayment_CanProcess(entryMode, block.method, mode1Allowed, currency)) return false;
  processingMode = kCardProcessingEligible;
  return true;
}

namespace {

// Whether the card number's digits fit the card type.
bool NumberFitsType(const std::string& digits, std::int16_t type) {
  auto starts = [&digits](const char* prefix) { return digits.rfind(prefix, 0) == 0; };
  switch (type) {
    case 0:
      return digits.size() == 15 && (starts("34") || starts("37"));
    case 1:
      return digits.size() == 16 && starts("6");
    case 2:
      return digits.size() == 16 && starts("5");
    // Type 3 lands here, the one card type that accepts two lengths.
    default:
      return (digits.size() == 13 || digits.size() == 16) && starts("4");
  }
}

bool Refuse(std::int16_t item, std::int32_t field, std::int32_t* focus) {
  AlertFromStringList(kCardTexts, item);
  *focus = field;
  return false;
}

bool Ask(std::int16_t item) { return AskQuestionFromList(kCardTexts, item, 1, 1); }

}  // namespace

// Runs the checks in order and stops at the first that fails, with focus naming the field to go
// to, or 0 for none. Some failures are refusals and others are questions the user may answer yes
// to. The mode becomes charge only when all have passed, and a failure leaves it unchanged, so
// callers must reset it themselves.
bool CardPayment_ValidateDetails(std::int32_t currency, std::int32_t* focus) {
  const CardTransaction& t = CurrentCardTransaction;
  *focus = 0;
  if (currency != 0) return Refuse(28, 0, focus);
  std::int16_t type = 0;
  if (!PaymentMethod_IsCardKind(t.method)) return Refuse(29, 4, focus);
  if (!PaymentMethod_GetCardType(t.method, &type)) return Refuse(29, 4, focus);
  // Written as a negation so that a value that is not a number is refused along with zero and
  // negative amounts.
  if (!(t.amount > 0)) return Refuse(30, 0, focus);
  if (t.cardNumber.empty()) return Refuse(31, 7, focus);
  // A number that does not fit its type is only questioned, not refused, and the user may go on.
  // The question for a typed number names the card type; a swiped card gets its own question and
  // sends the focus to field 4.
  if (!NumberFitsType(KeepDigits(t.cardNumber), type)) {
    const std::string shown = GetIndString(kCardNames, static_cast<std::int16_t>(kServiceNameItemOfType[type] +
                                                                                  kDisplayNameOffset)).c_str();
    const bool goOn = t.swiped != 0 ? Ask(48)
                                    : AskQuestion(shown.c_str(), "", "", "", kCardTexts, 32, 1, 1, false);
    if (!goOn) {
      *focus = t.swiped != 0 ? 4 : 7;
      return false;
    }
  }
  if (t.expiry.empty()) return Refuse(44, 8, focus);
  if (t.nameOnCard.empty()) return Refuse(45, 9, focus);
  if (t.swiped == 0 && t.forced == 0) {
    if ((t.billingAddress.empty() || t.postalCode.empty()) && !Ask(46)) {
      *focus = t.billingAddress.empty() ? 10 : 11;
      return false;
    }
    if (t.securityCode.empty() && !Ask(47)) {
      *focus = 12;
      return false;
    }
  }
  if (t.forced != 0 && t.voiceCode.size() < 6) return Refuse(51, 20, focus);
  processingMode = kCardProcessingCharge;
  return true;
}

bool CardPayment_ConfirmUnprocessedData(const PaymentDetailsBlock& block) {
  if (block.swiped != 0) {
    // A swipe whose track is not valid passes without a question; only a valid one is worth
    // warning about. The security code is not looked at for a swiped card.
    if (!CardTrack_IsValid(block.track, false)) return true;
    return AskQuestionFromList(kCardTexts, 53, 1, 1);
  }
  return block.securityCode.empty() || AskQuestionFromList(kCardTexts, 54, 1, 1);
}

bool CardPayment_CheckBeforeRecording(PaymentDetailsBlock* block, std::int32_t kind, std::int32_t entryMode,
                                      double amount) {
  // The mode is already charge when the details were validated earlier, so the user is not asked
  // the same questions twice.
  if (processingMode == kCardProcessingCharge) return true;
  // Must be set before CardPayment_Prepare, which copies the amount into the transaction that is
  // then validated.
  block->amount = amount;
  if (block->method != 0 && CardPayment_Prepare(*block, kind, entryMode, 0, false)) {
    std::int32_t focus = 0;
    if (CardPayment_ValidateDetails(0, &focus)) return true;
    // Takes back the eligible mode that CardPayment_Prepare set, so that a refused payment leaves
    // nothing behind for the next one.
    processingMode = kCardProcessingNone;
    return false;
  }
  processingMode = kCardProcessingNone;
  return CardPayment_ConfirmUnprocessedData(*block);
}

// ---- The request and its answer --------------------------------------------------------------

void CardPayment_ClearResults() {
  // Clears only what a request and its answer produce. The payment's own values, such as card
  // number, amount and voice code, must survive, since CardPayment_BuildRequest calls this first
  // and then reads them.
  CardTransaction& t = CurrentCardTransaction;
  t.requestState = 0;
  t.approved = 0;
  t.errorCode.clear();
  t.errorText.clear();
  t.addressCheckRequested = 0;
  for (std::string* text : {&t.addressCheck, &t.resultName, &t.cardTypeName, &t.resultNumber, &t.resultExpiry,
                            &t.amountText, &t.serviceReference, &t.resultVoiceCode, &t.approvalCode,
                            &t.voidApprovalCode}) {
    text->clear();
  }
  t.requestLine = 0;
  t.serviceFault = 0;
}

std::string CardPayment_BuildRequest(std::int32_t line, bool isVoid) {
  CardPayment_ClearResults();
  CardTransaction& t = CurrentCardTransaction;
  if (ProgramFailureFlag != 0) {
    t.serviceFault = 1;
    return {};
  }
  t.requestLine = line;
  const LineFacts facts = ReadLine(line);
  RequestText request;
  request.Add(1, GetCompanyText(kCompanyMerchantText).c_str());
  // The service's password: read decrypted only for the request.
  std::string password;
  LoadServicePassword(&password);
  request.Add(2, password);
  // The local copy goes as soon as it is in the request; the body that now contains it is wiped by
  // CardPayment_SendRequest after posting.
  Wipe(&password);
  request.Add(3, TransactionCode(t, isVoid, &t.requestState));
  request.Add(4, std::to_string(line));
  const std::int32_t card = facts.found ? JournalLine_GetCardId(line) : 0;
  if (facts.found) {
    request.Add(5, std::to_string(card));
    request.Add(6, facts.reference);
    request.Add(7, ServiceDateDigits(facts.date));
    t.amountText = AmountText(facts.amount);
    t.resultVoiceCode = t.voiceCode;
    if (!isVoid) {
      // Sent without a sign, since the transaction code already tells a refund from a charge.
      request.Add(13, AmountText(t.amount < 0 ? -t.amount : t.amount));
      // The reference loses its first two characters and the entry kind goes in front: kind 3 with
      // reference CR000123 gives 3000123. A reference of two characters or fewer leaves the kind
      // alone.
      const std::string order = facts.reference.size() > 2 ? facts.reference.substr(2) : std::string();
      request.Add(45, std::to_string(facts.entryKind) + order);
    } else {
      request.Add(37, t.chargeApprovalCode);
      // For a void these hold the original charge's reference and approval code. They are set here
      // because the answer to a void does not replace them.
      t.serviceReference = t.reference;
      t.approvalCode = t.chargeApprovalCode;
    }
    if (isVoid) request.Add(38, t.reference);
    if (!isVoid && t.forced != 0) request.Add(38, t.voiceCode);
  }
  std::int16_t type = 0;
  const bool typeKnown = PaymentMethod_GetCardType(t.method, &type);
  // The result fields are filled from what is being sent, not from the answer, so they are there
  // to show even when the service does not reply.
  t.resultName = t.nameOnCard;
  t.resultNumber = t.cardNumber;
  t.resultExpiry = t.expiry;
  if (typeKnown) {
    t.cardTypeName =
        GetIndString(kCardNames, static_cast<std::int16_t>(kServiceNameItemOfType[type] + kDisplayNameOffset)).c_str();
  }
  if (!isVoid) {
    AddCardholder(&request, t, card);
    AddCardDetails(&request, t, typeKnown, type);
  }
  if (t.swiped != 0) request.Add(25, t.track);
  request.Add(27, "");
  // What the request took is not kept: the code and the track go now.
  CardPayment_WipeSecrets();
  // Tested again because a failure may have been raised by the reads above; the half-built request
  // is then dropped and reported as a fault.
  if (ProgramFailureFlag != 0) {
    t.serviceFault = 1;
    return {};
  }
  return request.Text();
}

void CardPayment_StoreResponse(bool approved, const std::string& answer) {
  CardTransaction& t = CurrentCardTransaction;
  t.approved = approved ? 1 : 0;
  if (!approved) {
    ServiceAnswer_GetValue(answer, Key(29), &t.errorCode);
    ServiceAnswer_GetValue(answer, Key(30), &t.errorText);
    return;
  }
  std::string value;
  if (t.addressCheckRequested != 0 && ServiceAnswer_GetValue(answer, Key(31), &value)) {
    // Only the first two characters of the result count: a value starting with 34 is the third
    // code and picks text 3. An unlisted code leaves the text empty, as it was cleared for this
    // request.
    const std::string code = value.substr(0, 2);
    const char* codes[4] = {"33", "43", "34", "44"};
    for (std::int16_t i = 0; i < 4; ++i) {
      if (code == codes[i]) t.addressCheck = GetIndString(kCardAddressCheckTexts, i + 1).c_str();
    }
  }
  if (t.requestState != kCardRequestVoid && ServiceAnswer_GetValue(answer, Key(33), &value)) {
    t.serviceReference = value;
  }
  // A void's approval code is kept apart, so the approval code of the charge being voided is not
  // overwritten.
  if (ServiceAnswer_GetValue(answer, Key(32), &value)) {
    (t.requestState == kCardRequestVoid ? t.voidApprovalCode : t.approvalCode) = value;
  }
}

// Returns the status parsed from the answer, or 0 with serviceFault set when the request could not
// be built or no answer came.
std::int32_t CardPayment_SendRequest(std::int32_t line, bool isVoid) {
  CardTransaction& t = CurrentCardTransaction;
  std::string body = CardPayment_BuildRequest(line, isVoid);
  if (t.serviceFault != 0) return 0;
  const std::string answer = OnlineService_Post(body, nullptr);
  Wipe(&body);
  if (answer.empty()) {
    t.serviceFault = 1;
    return 0;
  }
  const std::int32_t status = CardPayment_ParseStatus(answer, Key(kItemStatusKey));
  CardPayment_StoreResponse(status == 3, answer);
  // An approved request stores no error code, so the empty code left by clearing the results is
  // what is tested then.
  t.serviceFault = CardPayment_IsServiceFault(t.errorCode) ? 1 : 0;
  return status;
}

// ---- The journal line's card status and the charge -------------------------------------------

std::int16_t JournalLine_GetCardStatus(std::int32_t line) {
  const std::uint8_t* r = line > 0 ? UseRecord(kRecordTypeJournal, line) : nullptr;
  if (r == nullptr) return 0;
  // A record too short to hold the status reads as 0 instead of reading past its end.
  const std::int16_t status =
      GetRecordSize(r) >= kJournalCardStatus + 2 ? GetField<std::int16_t>(r, kJournalCardStatus) : 0;
  ReleaseRecord(kRecordTypeJournal, line);
  return status;
}

void JournalLine_SetCardStatus(std::int32_t line, std::int16_t status) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  if (r == nullptr) return;
  PutField<std::int16_t>(r, kJournalCardStatus, status);
  ReleaseRecord(kRecordTypeJournal, line);
  MarkRecordChanged(kFieldCardStatus, line);
  NotifyFieldChanged(kFieldCardStatus, line);
}

// The pending mark is written before anything is sent, so a charge whose outcome never arrives can
// still be recognised on its line. Clearing chargeReady first drops a number left over from an
// earlier payment.
void CardPayment_ChargeAfterCommit(std::int32_t firstLine) {
  JournalLine_SetCardStatus(firstLine, kCardStatusPending);
  chargeReady = 0;
  AfterUpdateCommits(MarkChargeReady, reinterpret_cast<void*>(static_cast<std::intptr_t>(firstLine)));
}

bool CardPayment_ChargeCommitted() {
  const std::int32_t line = GetTransactionFirstLine(chargeReady);
  // Cleared before the checks and the sending, so that a second call cannot send the same charge
  // again.
  chargeReady = 0;
  // Only a line still marked pending is charged, and not while an update is open, as the request
  // may wait up to the service timeout.
  if (line == 0 || IsInTransaction() != 0 || JournalLine_GetCardStatus(line) != kCardStatusPending) return false;
  const std::int32_t status = CardPayment_SendRequest(line, false);
  processingMode = kCardProcessingNone;
  // No answer: the outcome is unknown and the pending mark stays.
  if (status != 0 && BeginUpdate() != 0) {
    // The status is read again inside the update, because the line may have changed while the
    // service was being waited for; an outcome set in the meantime is kept.
    if (JournalLine_GetCardStatus(line) == kCardStatusPending) StoreChargeOutcome(line, status);
    EndUpdate();
  }
  // The result window tells every outcome, a fault included (the payment
  // notice would call it processed); with no answer it says the charge is
  // pending.
  if (status == 0) CurrentCardTransaction.errorText = GetIndString(kCardTexts, kItemNoAnswer).c_str();
  PostOpenWindowOfKind(kCardResultKind);
  return true;
}
