// Parameterised alerts; see param_alerts.h.
#include "windows/param_alerts.h"

#include <cctype>
#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "sys/cstring.h"
#include "windows/posted_commands.h"

namespace {

// Shows parameterised messages as alerts and turns the answer into 1 or 0. One group goes through
// AskQuestion, passing either a list item or a text substituted here with list and item 0. The
// other fills the alert's parameters with ParamText and then calls ShowAlert, an order that must
// hold because the alert shows what ParamText set.
constexpr std::int16_t kCautionQuestion = 2;
constexpr std::int16_t kPlainQuestion = 3;
constexpr std::int16_t kNoteQuestion = 1;
constexpr std::int16_t kAlertKindQuestion = 3;
constexpr std::int16_t kAlertKindNote = 1;
constexpr int kLineBreakAllowance = 20;
constexpr std::int16_t kSetupNeededAlert = 313;
constexpr std::int16_t kAlertKindCaution = 2;
constexpr std::int32_t kSetupTexts = 20044;
constexpr std::int32_t kNavigatorOffer = 3;
constexpr std::int32_t kSetupNeededNote = 29;
constexpr std::int32_t kSetupNavigatorKind = 4;
constexpr std::int32_t kNavigatorPageStep = 6;

sys::CString Substituted(const char* format, const char* p1, const char* p2, const char* p3, const char* p4) {
  // A null format counts as an empty text.
  sys::CString text(format != nullptr ? format : "");
  SubstituteParams(text, p1, p2, p3, p4);
  return text;
}

sys::CString ListText(std::int16_t list, std::int16_t item, const char* p1, const char* p2, const char* p3,
                      const char* p4) {
  sys::CString text;
  LoadListStringParams(text, list, item, p1, p2, p3, p4);
  return text;
}

bool EndsWithLetter(const std::string& text) {
  if (text.empty()) return false;
  auto last = static_cast<unsigned char>(text.back());
  // Only ASCII letters count. Bytes from 0x80 up are refused before isalpha, whose answer for them
  // depends on the locale.
  return last < 0x80 && std::isalpha(last) != 0;
}

}  // namespace

std::int32_t ShowStringAlert(std::int16_t list, std::int16_t item, const char* text, const char* p1, const char* p2,
                             const char* p3) {
  return AskQuestion(text, p1, p2, p3, list, item, kCautionQuestion, -1, false) ? 1 : 0;
}

std::int32_t ShowStringParamAlert(const char* format, const char* p1, const char* p2, const char* p3,
                                  const char* p4) {
  return AskQuestion(Substituted(format, p1, p2, p3, p4), "", "", "", 0, 0, kCautionQuestion, -1, false) ? 1 : 0;
}

std::int32_t ShowQuestionAlert(std::int16_t list, std::int16_t item, std::int16_t variant, const char* text,
                               const char* p1, const char* p2, const char* p3) {
  return AskQuestion(text, p1, p2, p3, list, item, kPlainQuestion, variant, false) ? 1 : 0;
}

std::int32_t ShowQuestionParamAlert(const char* format, std::int16_t variant, const char* p1, const char* p2,
                                    const char* p3, const char* p4) {
  return AskQuestion(Substituted(format, p1, p2, p3, p4), "", "", "", 0, 0, kPlainQuestion, variant, false) ? 1 : 0;
}

std::int32_t ShowNoteAlert(std::int16_t list, std::int16_t item, std::int16_t variant, const char* text,
                           const char* p1, const char* p2, const char* p3) {
  return AskQuestion(text, p1, p2, p3, list, item, kNoteQuestion, variant, false) ? 1 : 0;
}

std::int32_t AlertFromStringListParams(std::int16_t list, std::int16_t item, std::int16_t offset, const char* p1,
                                       const char* p2, const char* p3, const char* p4) {
  ParamText(ListText(list, item, p1, p2, p3, p4), "", "", "");
  // Only button 1 counts as yes here, whereas ConfirmFromStringList accepts any button but 2; a
  // third button would give 0 here and 1 there.
  return ShowAlert(static_cast<std::int16_t>(kListParamAlertBase + offset), kAlertKindQuestion) == 1 ? 1 : 0;
}

std::int32_t ConfirmFromStringList(std::int16_t list, std::int16_t item, const char* p1, const char* p2,
                                   const char* p3, const char* p4) {
  ParamText(ListText(list, item, p1, p2, p3, p4), "", "", "");
  return ShowAlert(kLargeQuestionAlert, kAlertKindQuestion) != 2 ? 1 : 0;
}

bool IsLongQuestion(const char* text) {
  std::size_t length = std::strlen(text);
  if (length > static_cast<std::size_t>(kLongQuestionLength)) return true;
  int allowance = kLongQuestionLength;
  for (const char* c = text; *c != 0 && allowance > 0; ++c) {
    // Each character counts by itself, so a "\r\n" pair takes 40 off. A text of 90 characters with
    // two single breaks has an allowance of 80 and is long; six breaks use up the allowance and
    // end the loop.
    if (*c == '\n' || *c == '\r') allowance -= kLineBreakAllowance;
  }
  return static_cast<int>(length) > allowance;
}

std::int32_t ShowLongQuestionAlert(const char* text, std::int16_t flagA, std::int16_t flagB, const char* p1,
                                   const char* p2, const char* p3, const char* p4) {
  std::string message(Substituted(text, p1, p2, p3, p4).c_str());
  // Measured before the question mark is added, so a text of exactly 120 characters without breaks
  // still counts as short.
  bool long_ = IsLongQuestion(message.c_str());
  if (EndsWithLetter(message)) message += "?";
  std::string pieces[4];
  // A message of 600 characters fills pieces of 255, 255 and 90 and leaves the fourth empty.
  // Anything past 1020 characters is dropped. The size test also keeps substr from starting beyond
  // the end, which would throw.
  for (std::size_t i = 0; i < 4 && i * kAlertPieceLength < message.size(); ++i) {
    pieces[i] = message.substr(i * kAlertPieceLength, kAlertPieceLength);
  }
  ParamText(pieces[0].c_str(), pieces[1].c_str(), pieces[2].c_str(), pieces[3].c_str());
  // The three choices act as bits above 161, giving alerts 161 to 168: flagA set, a long text and
  // flagB clear make 161 + 4 + 2 = 167.
  auto alertId = static_cast<std::int16_t>(kLongQuestionAlertBase + 4 * (flagA != 0 ? 1 : 0) + 2 * (long_ ? 1 : 0) +
                                           (flagB != 0 ? 1 : 0));
  return ShowAlert(alertId, kAlertKindNote) != 2 ? 1 : 0;
}

void ShowParamAlert(std::int16_t list, std::int16_t item, const char* text, const char* p1, const char* p2,
                    const char* p3) {
  AlertListParams(text, p1, p2, p3, list, item);
}

void ShowSetupNeededAlert(const char* text, std::int32_t page) {
  sys::CString note;
  LoadListString(note, kSetupTexts, kSetupNeededNote);
  sys::CString offer;
  // For any other page the offer stays empty and no command is posted, so the alert shows only the
  // text and the note.
  if (page >= 1 && page <= 3) {
    LoadListString(offer, kSetupTexts, kNavigatorOffer);
    // Pages 1, 2 and 3 become the values 0, 6 and 12. The command is posted before the alert is
    // shown, not after an answer, so the alert's result has no bearing on it.
    PostRegistryCommand(kSetupNavigatorKind, (page - 1) * kNavigatorPageStep);
  }
  ParamText(text, offer.c_str(), note.c_str(), "");
  ShowAlert(kSetupNeededAlert, kAlertKindCaution);
}
