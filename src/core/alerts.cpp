// Alerts and messages (see alerts.h).
#include "core/alerts.h"

#include <cctype>
#include <cstring>

#include "core/failure.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "win/cursor.h"
#include "win/messagebox.h"

namespace {

AlertResponder alertResponder = nullptr;
ModalAlertRunner modalRunner = nullptr;
MessageDeferral messageDeferral = nullptr;
bool quietRun = false;
// Holds only what SetCursorCached last set and is null before the first such call. A cursor set by
// calling win::SetCursor elsewhere goes unnoticed here, and the next cached call may then be
// skipped.
win::HCURSOR lastCursor = nullptr;

// Alert kind to the dialog manager's icon code.
std::int16_t IconCode(std::int16_t kind) {
  // Indexed without a range check, so kind must already be 0 to 3; ShowAlert turns other kinds
  // away first. Kind 1 gives code 3 and kind 2 gives code 2.
  static constexpr std::int16_t kCodes[4] = {1, 3, 2, 4};
  return kCodes[kind];
}

// Shows only the first alert parameter, so ParamText must have run before. The box has just an OK
// button: IDOK answers 1, and any other result answers 2, which callers read as cancel.
std::int16_t FallbackAlert(std::int16_t alertId) {
  sys::CString text;
  text.Format("%s (alert %d)", GetParamText(0).c_str(), alertId);
  return win::MessageBox(nullptr, text, "Alert", win::MB_OK) == win::IDOK ? 1 : 2;
}

}  // namespace

void SetAlertResponder(AlertResponder responder) { alertResponder = responder; }
void SetModalAlertRunner(ModalAlertRunner runner) { modalRunner = runner; }
void SetMessageDeferral(MessageDeferral deferral) { messageDeferral = deferral; }
void SetAlertCommandLine(const char* commandLine) {
  // The leading blank and the capitals must match exactly, with nothing after them. Each call
  // decides afresh, so a null or different command line ends a quiet run.
  quietRun = commandLine != nullptr && std::strcmp(commandLine, " QUIET") == 0;
}
bool IsQuietRun() { return quietRun; }

void SetCursorCached(win::HCURSOR cursor) {
  if (cursor == lastCursor) return;
  lastCursor = cursor;
  win::SetCursor(cursor);
}

win::HCURSOR GetCachedCursor() { return lastCursor; }

std::int16_t ShowAlert(std::int16_t alertId, std::int16_t kind) {
  // Tested before the kind, so a quiet run answers 1 even for a kind that would otherwise give 0.
  // The responder comes after the kind test and never gets an alert of a bad kind.
  if (quietRun) return 1;
  if (kind < 0 || kind > 3) return 0;
  if (alertResponder != nullptr) return alertResponder(alertId);
  win::HCURSOR savedCursor = lastCursor;
  SetCursorCached(win::LoadCursor(nullptr, win::IDC_ARROW));
  // A failure raised while the alert runs is dropped when the old flag is put back. Callers that
  // turn button 2 into a failure must therefore set the flag after ShowAlert returns.
  std::int32_t savedFailure = ProgramFailureFlag;
  ProgramFailureFlag = 0;
  std::int16_t button = modalRunner != nullptr ? modalRunner(alertId, IconCode(kind)) : FallbackAlert(alertId);
  ProgramFailureFlag = savedFailure;
  // Null means no cursor had been cached before; the arrow then stays.
  if (savedCursor != nullptr) SetCursorCached(savedCursor);
  return button;
}

std::int16_t AlertKind0(std::int16_t alertId) { return ShowAlert(alertId, 0); }
std::int16_t AlertKind1(std::int16_t alertId) { return ShowAlert(alertId, 1); }
std::int16_t AlertKind2(std::int16_t alertId) { return ShowAlert(alertId, 2); }
std::int16_t AlertKind3(std::int16_t alertId) { return ShowAlert(alertId, 3); }

void ShowMessage(const char* text) {
  // Asked before ParamText, so a deferred message leaves the current alert parameters untouched.
  if (messageDeferral != nullptr && messageDeferral(text)) return;
  ParamText(text, "", "", "");
  ShowAlert(kMessageAlert, 0);
}

void AlertListParams(const char* text0, const char* text1, const char* text2, const char* text3,
                     std::int16_t list, std::int16_t item) {
  ShowMessage(NewListStringParams(text0, text1, text2, text3, list, item));
}

void AlertFromStringList(std::int16_t list, std::int16_t item) { AlertListParams("", "", "", "", list, item); }

void AlertListStringParams(std::int16_t list, std::int16_t item, const char* text0, const char* text1,
                           const char* text2, const char* text3) {
  AlertListParams(text0, text1, text2, text3, list, item);
}

// The variant is added to the base number: variant 2 shows alert 131 + 2 = 133. A button other
// than 2 leaves an earlier failure standing rather than clearing it.
std::int16_t ShowMessageVariant(const char* text, std::int16_t variant) {
  ParamText(text, "", "", "");
  std::int16_t button = ShowAlert(static_cast<std::int16_t>(kVariantAlertBase + variant), 0);
  if (button == 2) ProgramFailureFlag = 1;
  return button;
}

std::int16_t AlertListParamsOffset(const char* text0, const char* text1, const char* text2, const char* text3,
                                   std::int16_t list, std::int16_t item, std::int16_t variant) {
  return ShowMessageVariant(NewListStringParams(text0, text1, text2, text3, list, item), variant);
}

std::int16_t AlertListAt(std::int16_t list, std::int16_t item, std::int16_t variant) {
  return AlertListParamsOffset("", "", "", "", list, item, variant);
}

std::int16_t AlertListParamsCancel(const char* text0, const char* text1, const char* text2, const char* text3,
                                   std::int16_t list, std::int16_t item) {
  ParamText(NewListStringParams(text0, text1, text2, text3, list, item), "", "", "");
  std::int16_t button = ShowAlert(kCancelWarningAlert, 0);
  if (button == 2) ProgramFailureFlag = 1;
  return button;
}

bool AskQuestion(const char* text0, const char* text1, const char* text2, const char* text3, std::int16_t list,
                 std::int16_t item, std::int16_t questionKind, std::int16_t defaultChoice, bool large) {
  if (defaultChoice < -1 || defaultChoice > 1) defaultChoice = 0;
  sys::CString question;
  // With list and item both 0, text0 is the question itself and the other texts are ignored.
  if (list == 0 && item == 0) {
    question = text0;
  } else {
    LoadListStringParams(question, list, item, text0, text1, text2, text3);
  }
  std::size_t length = std::strlen(question);
  // Only a closing ASCII letter gets a full stop: "Delete it" becomes "Delete it." while "Delete
  // it?" stays. The unsigned cast matters because isalpha is undefined for negative char values.
  if (length > 0 && std::isalpha(static_cast<unsigned char>(question.c_str()[length - 1])) != 0 &&
      static_cast<unsigned char>(question.c_str()[length - 1]) < 0x80) {
    question += ".";
  }
  ParamText(question, "", "", "");
  std::int16_t kind = questionKind == 0 ? 2 : questionKind == 1 ? 1 : questionKind == 2 ? 3 : 0;
  // Measured after the full stop is added, so 120 characters ending in a letter become 121 and
  // take the large alert.
  bool long_ = large || std::strlen(question) > kLongQuestionLength;
  // The default choice shifts the alert number by -1 to 1, giving 134 to 136 for the normal alert
  // and 137 to 139 for the large one.
  auto alertId = static_cast<std::int16_t>((long_ ? kLargeQuestionAlert : kQuestionAlert) + defaultChoice);
  return ShowAlert(alertId, kind) != 2;
}

bool AskQuestionFromList(std::int16_t list, std::int16_t item, std::int16_t questionKind,
                         std::int16_t defaultChoice) {
  return AskQuestion("", "", "", "", list, item, questionKind, defaultChoice, false);
}

void SetDialogItemText(win::HWND dialog, std::int32_t item, const char* text) {
  win::HWND control = win::GetDlgItem(dialog, item);
  if (control == nullptr) return;
  sys::CString trimmed(text);
  trimmed.Trim();
  char current[256];
  win::GetWindowText(control, current, sizeof current);
  // The buffer holds 255 characters, so a longer text compares as different each time and is set
  // again.
  if (std::strcmp(current, trimmed) != 0) win::SetWindowText(control, trimmed);
}

sys::CString GetDialogItemText(win::HWND dialog, std::int32_t item) {
  // Starts empty so that a missing item gives an empty text; longer texts are cut to 255
  // characters.
  char text[256] = "";
  win::HWND control = win::GetDlgItem(dialog, item);
  if (control != nullptr) win::GetWindowText(control, text, sizeof text);
  return sys::CString(text);
}
