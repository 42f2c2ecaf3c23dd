// Fuzz target of the readers of outside input in payments: the first byte
// picks the service answer reader with its decoding (even) or the card
// track reader (odd), the rest is the text. An answer value must be a piece
// of the answer that starts right after its key at a line start and holds
// no line end; a track must never be read past its end, and what it gives
// must fit in it.
#include <cstdint>
#include <cstdlib>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    CheckAnswer(text);
  } else {
    CheckTrack(text);
  }
  return 0;
}
