// Sending electronic payments to the online electronic payments service:
// each outgoing payment goes by itself as an HTTPS form post and the
// service accepts it or not.
//
// Money never moves inside an update. Each payment is first marked
// "pending" (online status 4) in an update of its own that commits; only
// then is it sent, with its journal line id as the request's idempotency
// key, and the answer is stored in a second update: accepted (3), declined
// (1), or no online status (0) when the service answered with an error or
// without a status. With no answer at all the pending mark stays and no
// further payment is sent. A pending payment found later is sent again
// only after the user agreed (the service takes a key it has seen once);
// a payment accepted before but never recorded is recorded without being
// sent again, after the user agreed. The caller records the accepted
// payments in an update of its own afterwards.
//
// The service's password is read decrypted only to build a request, and
// the request text is wiped once sent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr std::int16_t kOnlineStatusNone = 0;
constexpr std::int16_t kOnlineStatusDeclined = 1;
constexpr std::int16_t kOnlineStatusAccepted = 3;
constexpr std::int16_t kOnlineStatusPending = 4;
constexpr std::int16_t kPaymentAnswerAlert = 9624;

// The request text for one payment (parameters percent-encoded whole, each
// followed by "&").
std::string ElectronicPayments_BuildRequest(std::int32_t line);

// What an answer says: accepted, declined, the service's error, or no
// status at all.
enum class PaymentAnswer { kNoStatus, kAccepted, kDeclined, kError };
PaymentAnswer ElectronicPayments_ReadAnswer(const std::string& answer);

// Inside the caller's update: stores a payment's answer on its line (the
// status, and on acceptance the service's reference and approval code).
void ElectronicPayments_StoreAnswer(std::int32_t line, PaymentAnswer outcome, const std::string& answer);

struct SubmissionResult {
  std::vector<std::int32_t> accepted;  // in the order sent
  double acceptedTotal = 0;
  bool stopped = false;  // the service could not be reached or failed
};

// Outside any update: sends the selected payments that take money out
// (credits of the clearing account) one by one, as above. A declined or
// failed payment is told in alert 9624; an unreachable service in list
// 9620 item 79 or 71. The failure flag is set when the user stopped at a
// question.
// progress, when given, hears (done, total) before each payment is sent
// and (total, total) at the end.
using SendingSteps = std::function<void(std::int32_t done, std::int32_t total)>;
SubmissionResult ElectronicPayments_Submit(const std::vector<std::int32_t>& selected,
                                           const SendingSteps& progress = {});
