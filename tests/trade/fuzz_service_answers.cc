// Fuzz target of the readers of outside input in payments: the first byte
// picks, by its remainder by three, the service answer reader with its
// decoding (0), the card track reader (1) or the returned-payment notice
// file reader (2); the rest is the text. An answer value must be a piece
// of the answer that starts right after its key at a line start and holds
// no line end; a track must never be read past its end, and what it gives
// must fit in it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "trade/returned_payment_notices.h"
#include "trade/service_answers.h"

namespace {

// Whether key + value stands as a whole line of the answer.
bool IsWholeLine(const std::string& answer, const std::string& line) {
  for (std::size_t at = answer.find(line); at != std::string::npos; at = answer.find(line, at + 1)) {
    const bool starts = at == 0 || answer[at - 1] == '\r' || answer[at - 1] == '\n';
    const std::size_t after = at + line.size();
    const bool ends = after == answer.size() || answer[after] == '\r' || answer[after] == '\n';
    if (starts && ends) return true;
  }
  return false;
}

void CheckAnswer(const std::string& answer) {
  for (const char* key : {"status=", "error_code=", "s"}) {
    std::string value;
    const bool found = ServiceAnswer_GetValue(answer, key, &value);
    if (!found && !value.empty()) std::abort();
    if (found && !IsWholeLine(answer, key + value)) std::abort();
  }
  // Decoding never grows the text.
  if (ServiceText_PercentDecode(answer).size() > answer.size()) std::abort();
  const int status = CardPayment_ParseStatus(answer, "status=");
  if (status < 1 || status > 3) std::abort();
}

void CheckTrack(const std::string& track) {
  CardTrack_IsValid(track, true);
  CardTrackFields fields;
  if (!CardTrack_Parse(track, true, &fields)) return;
  if (fields.name.size() > track.size() || fields.expiry.size() != 5 || fields.number.size() > 2 * track.size()) {
    std::abort();
  }
}

// A notice gives entries only for a returns file, at most one a line, each
// with a plain amount, a code of two digits and a whole date or none.
void CheckNotices(const std::string& text) {
  NoticeFileCodes codes;
  codes.fileHeader = "1";
  codes.batchHeader = "5";
  codes.entryKinds = "6";
  codes.addendaKinds = "7";
  codes.returnKinds = "RC";
  codes.otherBatches[0] = "PPD";
  codes.otherBatches[1] = "CCD";
  const NoticeFile file = NoticeFile_Read(text, codes);
  if (!file.returns && !file.entries.empty()) std::abort();
  if (file.entries.size() > text.size()) std::abort();
  for (const ReturnedPaymentEntry& e : file.entries) {
    if (!(e.amount >= 0) || e.returnCode < 0 || e.returnCode > 99 || e.journalLine < 0 || e.card < 0) std::abort();
    if (!e.dateDigits.empty() && e.dateDigits.size() != 8) std::abort();
  }
  std::size_t fields = 0;
  for (const std::string& field : NoticeFile_Fields(text)) fields += field.size();
  if (fields > text.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0: CheckAnswer(text); break;
    case 1: CheckTrack(text); break;
    default: CheckNotices(text); break;
  }
  return 0;
}
