// Sending electronic payments to the online service (see
// electronic_payment_service.h).
#include "banking/electronic_payment_service.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "banking/electronic_payments.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/transaction_amounts.h"
#include "setup/service_secrets.h"
#include "trade/card_payment.h"
#include "trade/service_answers.h"

namespace {

constexpr std::int16_t kCompanyMerchantText = 23;
constexpr std::int32_t kFieldServiceReference = 3736;
constexpr std::int32_t kFieldApprovalCode = 3760;
constexpr std::int16_t kItemAllowed = 80;
constexpr std::int16_t kItemAcceptedTotal = 70;
constexpr std::int16_t kItemNoAnswer = 71;
constexpr std::int16_t kItemAnswerHeading = 72;
constexpr std::int16_t kItemDeclined = 73;
constexpr std::int16_t kItemFailed = 74;
// First of four consecutive items, 75 to 78, which TellRefusal reads in a loop as the labels for
// reference, date, payee and amount. Their order must match its values.
constexpr std::int16_t kItemFirstLabel = 75;
constexpr std::int16_t kItemUnreachable = 79;
constexpr std::int16_t kItemAcceptedBeforeOne = 81;
constexpr std::int16_t kItemAcceptedBeforeMany = 82;
constexpr std::int16_t kItemPendingOne = 85;
constexpr std::int16_t kItemPendingMany = 86;

// The bare numbers passed to Key and RequestText::Add are item positions in the kServiceKeys list,
// so reordering that list changes what is sent and which answer values are read.
std::string Key(std::int16_t item) { return GetIndString(kServiceKeys, item).c_str(); }
std::string Text(std::int16_t item) { return GetIndString(kElectronicPaymentTexts, item).c_str(); }

// Overwrites the characters before clearing, because clear alone resets the length and need not
// touch the buffer's contents.
void Wipe(std::string* text) {
  std::fill(text->begin(), text->end(), '\0');
  text->clear();
}

class RequestText {
 public:
  RequestText() : allowed_(GetIndString(kElectronicPaymentTexts, kItemAllowed).c_str()) {}
  ~RequestText() { Wipe(&text_); }
  // Key text and value are joined with nothing in between, so any sign that divides them has to be
  // part of the key text.
  void Add(std::int16_t key, const std::string& value, bool separator = true) {
    ServiceRequest_AppendParameter(&text_, Key(key) + value, allowed_);
    if (separator) text_ += '&';
  }
  void Separator() { text_ += '&'; }
  // Moves the text out, so the destructor no longer wipes it. Whoever receives it holds the
  // password inside it and has to wipe it, as ElectronicPayments_Submit does.
  std::string Take() { return std::move(text_); }

 private:
  std::string allowed_;
  std::string text_;
};

struct LineFacts {
  bool found = false;
  bool credit = false;
  DayNumber date = 0;
  std::int32_t dateFlag = 0;
  std::string reference;
};

// Copies what is needed and releases the record before returning, so the facts stay usable while
// the line is changed later. A line of 0 or below, or one without a record, leaves found false and
// the other facts at their defaults.
LineFacts ReadLine(std::int32_t line) {
  LineFacts facts;
  const std::uint8_t* r = line > 0 ? UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize) : nullptr;
  if (r == nullptr) return facts;
  facts.found = true;
  facts.credit = journal::IsCredit(r);
  facts.date = GetField<DayNumber>(r, journal::kDate);
  facts.dateFlag = (journal::Flags(r) & journal::kYearEnd) != 0 ? 1 : 0;
  const char* text = reinterpret_cast<const char*>(r + journal::kReference);
  // The length is bounded because a reference that fills its field may have no terminating zero.
  facts.reference.assign(text, strnlen(text, journal::kReferenceLength));
  ReleaseRecord(kRecordTypeJournal, line);
  return facts;
}

double Amount(std::int32_t line) { return JournalLine_GetAmountValue(line, false); }

// Plain text for the service, without grouping: 1234.5 becomes 1234.50. Amounts shown to the user
// go through FormatAmount instead.
std::string AmountText(double amount) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", amount);
  return text;
}

// A missing card reads as no flags set, so AddPayee then takes the branch that sends a single
// name.
std::uint32_t CardFlags(std::int32_t card) {
  const std::uint8_t* r = card > 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kFlags + 4) : nullptr;
  if (r == nullptr) return 0;
  const std::uint32_t flags = GetField<std::uint32_t>(r, card::kFlags);
  ReleaseRecord(kRecordTypeCard, card);
  return flags;
}

void AddPayee(RequestText* request, std::int32_t card) {
  if (card <= 0) return;
  if ((CardFlags(card) & 1u) != 0) {
    const std::string first = Card_GetFirstName(card).c_str();
    // An empty first name goes out as a dot, so key 15 never has an empty value.
    request->Add(15, first.empty() ? "." : first);
    request->Add(16, Card_GetLastName(card).c_str());
  } else {
    request->Add(14, Card_GetName(card).c_str());
  }
}

// Asks whether to go on with payments in a state that needs the user's
// word; true to go on.
bool Confirm(std::size_t count, std::int16_t itemOne, std::int16_t itemMany) {
  // An empty group needs no question and counts as consent, so callers can ask about each group
  // without testing its size first.
  if (count == 0) return true;
  const std::string number = std::to_string(count);
  return AskQuestion(number.c_str(), "", "", "", kElectronicPaymentTexts, count == 1 ? itemOne : itemMany, 1, 1,
                     false);
}

bool StoreInUpdate(std::int32_t line, PaymentAnswer outcome, const std::string& answer) {
  // If no update can begin, nothing is stored and the line keeps the pending mark MarkPending gave
  // it.
  if (BeginUpdate() == 0) return false;
  ElectronicPayments_StoreAnswer(line, outcome, answer);
  EndUpdate();
  return true;
}

// Runs in an update of its own that ends before anything is sent. If the program stops during the
// request, the line is still pending and the next submission asks before sending it again.
bool MarkPending(std::int32_t line) {
  if (BeginUpdate() == 0) return false;
  JournalLine_SetCardStatus(line, kOnlineStatusPending);
  const bool failed = ProgramFailureFlag != 0;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  // Reads the status back after the update has ended, so a mark that did not hold counts as a
  // failure and the payment is not sent.
  return !failed && JournalLine_GetCardStatus(line) == kOnlineStatusPending;
}

// Alert 9624: the payment that was not accepted, and why.
void TellRefusal(std::int32_t line, PaymentAnswer outcome, const std::string& answer) {
  std::string code, reason;
  ServiceAnswer_GetValue(answer, Key(29), &code);
  ServiceAnswer_GetValue(answer, Key(30), &reason);
  const LineFacts facts = ReadLine(line);
  const std::string heading =
      Text(kItemAnswerHeading) + "\r" + Text(outcome == PaymentAnswer::kDeclined ? kItemDeclined : kItemFailed);
  // Code 12 with reason Expired gives "12: Expired"; without a code the reason stands alone, with
  // no leading colon.
  const std::string why = code.empty() ? reason : code + ": " + reason;
  std::string labels, values;
  const std::string shown[4] = {facts.reference, FormatDate(facts.date, facts.dateFlag).c_str(),
                                Card_GetDisplayName(ElectronicPayment_Payee(line)).c_str(),
                                FormatAmount(Amount(line), 0).c_str()};
  // Labels and values are two parallel texts with one line per fact. Both get a break after the
  // first three lines only, which keeps each value level with its label.
  for (std::int16_t i = 0; i < 4; ++i) {
    labels += Text(static_cast<std::int16_t>(kItemFirstLabel + i)) + (i < 3 ? "\r" : "");
    values += shown[i] + (i < 3 ? "\r" : "");
  }
  // Fills the alert's placeholders, so it has to come before ShowAlert.
  ParamText(heading.c_str(), why.c_str(), labels.c_str(), values.c_str());
  ShowAlert(kPaymentAnswerAlert, 2);
}

}  // namespace

std::string ElectronicPayments_BuildRequest(std::int32_t line) {
  RequestText request;
  std::string password;
  LoadServicePassword(&password);
  request.Add(1, GetCompanyText(kCompanyMerchantText).c_str());
  request.Add(2, password);
  // The request now has its own copy, so the local one is wiped at once rather than kept while the
  // rest is built.
  Wipe(&password);
  request.Add(3, "23");
  request.Add(4, std::to_string(line));
  const LineFacts facts = ReadLine(line);
  // A line that was not found gets card 0 and skips the whole payment block; the request then
  // carries only the identification, the line number and the closing key.
  const std::int32_t card = facts.found ? ElectronicPayment_Payee(line) : 0;
  if (facts.found) {
    request.Add(5, std::to_string(card));
    request.Add(6, facts.reference);
    request.Add(7, ServiceDateDigits(facts.date));
    request.Add(13, AmountText(Amount(line)));
    AddPayee(&request, card);
    PayeeBank bank;
    ElectronicPayment_PayeeBank(line, &bank);
    if (card > 0) {
      request.Add(34, bank.routing);
      request.Add(35, bank.account);
      // Adds no separator of its own because the Separator call below supplies the one before key
      // 27.
      request.Add(36, bank.savings ? "S" : "C", false);
    }
  }
  request.Separator();
  request.Add(27, "");
  return request.Take();
}

PaymentAnswer ElectronicPayments_ReadAnswer(const std::string& answer) {
  std::string status;
  if (!ServiceAnswer_GetValue(answer, Key(kItemStatusKey), &status) || status.empty()) return PaymentAnswer::kNoStatus;
  // Only the first letter counts, and its case matters: "APPROVED" is accepted, while "approved"
  // falls through to kNoStatus.
  if (status[0] == 'A') return PaymentAnswer::kAccepted;
  if (status[0] == 'D') return PaymentAnswer::kDeclined;
  if (status[0] == 'E') return PaymentAnswer::kError;
  return PaymentAnswer::kNoStatus;
}

// Opens no update itself; the caller has to hold one, as StoreInUpdate does.
void ElectronicPayments_StoreAnswer(std::int32_t line, PaymentAnswer outcome, const std::string& answer) {
  std::string reference, approval;
  switch (outcome) {
    case PaymentAnswer::kAccepted:
      ServiceAnswer_GetValue(answer, Key(33), &reference);
      ServiceAnswer_GetValue(answer, Key(32), &approval);
      JournalLine_SetCardStatus(line, kOnlineStatusAccepted);
      break;
    case PaymentAnswer::kDeclined: JournalLine_SetCardStatus(line, kOnlineStatusDeclined); break;
    // Errors and answers without a status take the pending mark off again, so a later submission
    // sends the payment without the pending question.
    default: JournalLine_SetCardStatus(line, kOnlineStatusNone); break;
  }
  // Written for every outcome. Both texts are empty unless the payment was accepted, so values
  // left from an earlier attempt are cleared.
  JournalLine_SetFirstText(line, 5, kFieldServiceReference, reference.c_str());
  JournalLine_SetText(line, 4, kFieldApprovalCode, approval.c_str());
}

// Works in two passes: the first sorts the selection and puts the questions, the second sends line
// by line. Each payment is marked pending, posted and given its answer before the next one starts,
// so a stop leaves earlier results stored.
SubmissionResult ElectronicPayments_Submit(const std::vector<std::int32_t>& selected, const SendingSteps& progress) {
  SubmissionResult result;
  std::vector<std::int32_t> outgoing, acceptedBefore, pending;
  for (const std::int32_t line : selected) {
    const LineFacts facts = ReadLine(line);
    // Lines that are gone or are not credits drop out without a message and do not count towards
    // the progress total.
    if (!facts.found || !facts.credit) continue;
    const std::int16_t status = JournalLine_GetCardStatus(line);
    if (status == kOnlineStatusAccepted) acceptedBefore.push_back(line);
    if (status == kOnlineStatusPending) pending.push_back(line);
    outgoing.push_back(line);
  }
  if (!Confirm(acceptedBefore.size(), kItemAcceptedBeforeOne, kItemAcceptedBeforeMany)) {
    // Declining here cancels the whole submission before anything is sent and raises the failure
    // flag. Declining the pending question below only leaves those lines out.
    ProgramFailureFlag = 1;
    return result;
  }
  const bool resendPending = Confirm(pending.size(), kItemPendingOne, kItemPendingMany);
  const auto total = static_cast<std::int32_t>(outgoing.size());
  std::int32_t done = 0;
  for (const std::int32_t line : outgoing) {
    // Passes the count of lines already handled: three lines report 0, 1 and 2 of 3, and the call
    // after the loop reports 3 of 3.
    if (progress) progress(done++, total);
    const std::int16_t status = JournalLine_GetCardStatus(line);
    // Tested before the stop check, so payments accepted earlier are still listed and totalled
    // after a stop, without being sent again.
    if (status == kOnlineStatusAccepted) {
      result.accepted.push_back(line);
      result.acceptedTotal = RoundToDecimals(2, result.acceptedTotal + Amount(line));
      continue;
    }
    // A stop skips sending but does not leave the loop, so the remaining lines are still looked at
    // for earlier acceptance and progress runs to its end.
    if (result.stopped || (status == kOnlineStatusPending && !resendPending)) continue;
    if (!MarkPending(line)) {
      result.stopped = true;
      continue;
    }
    std::string body = ElectronicPayments_BuildRequest(line);
    std::int32_t errorCode = 0;
    const std::string answer = OnlineService_Post(body, &errorCode);
    // The body contains the password, so it is wiped straight after the post, before any branch on
    // the answer can leave this iteration.
    Wipe(&body);
    if (answer.empty()) {
      // The outcome is unknown: the pending mark stays.
      if (errorCode != 0) {
        AlertListStringParams(kElectronicPaymentTexts, kItemUnreachable, std::to_string(errorCode).c_str(), "", "",
                              "");
      } else {
        AlertFromStringList(kElectronicPaymentTexts, kItemNoAnswer);
      }
      result.stopped = true;
      continue;
    }
    const PaymentAnswer outcome = ElectronicPayments_ReadAnswer(answer);
    // The service has answered but the answer could not be recorded. The line stays pending and
    // sending stops.
    if (!StoreInUpdate(line, outcome, answer)) {
      result.stopped = true;
      continue;
    }
    if (outcome == PaymentAnswer::kAccepted) {
      result.accepted.push_back(line);
      result.acceptedTotal = RoundToDecimals(2, result.acceptedTotal + Amount(line));
    } else if (outcome != PaymentAnswer::kNoStatus) {
      TellRefusal(line, outcome, answer);
      // A declined payment concerns that line alone and the next one is still sent; an error
      // answer ends the sending.
      if (outcome == PaymentAnswer::kError) result.stopped = true;
    }
  }
  if (progress && total > 0) progress(total, total);
  // Trouble with single payments is reported through the result, so the flag is lowered here; it
  // stays raised only when the user cancelled at the first question.
  ProgramFailureFlag = 0;
  if (!result.accepted.empty()) {
    // The total includes payments accepted before this run: 100.00 from earlier and 25.50 now are
    // announced as 125.50.
    AlertListStringParams(kElectronicPaymentTexts, kItemAcceptedTotal,
                          FormatAmount(result.acceptedTotal, 0).c_str(), "", "", "");
  }
  return result;
}
