// Alerts: the numbered alerts of the resource files ('ALRT' and its item
// list), shown modally with the four alert parameters filled into their
// items and answered by the number of the button pressed (1 the first);
// messages and questions from string lists with their parameters.
//
// Policy:
// - A quiet run (the process command line exactly " QUIET") answers every
//   alert with button 1 without showing it; so does a test's responder.
// - An alert neither sees nor leaves a failure: the failure flag is cleared
//   while it runs and put back afterwards, as are the cursor and (through
//   the dialog manager) the current window and port.
// - The cancel-style calls report the user's cancel (button 2) only through
//   the failure flag.
// - ShowMessage defers its text while the company data file is locked by
//   this program, when the upper layers installed the deferral.
// - Until the dialog manager is installed (InstallDialogManager), alerts go
//   to a plain message box and are answered with its button.
#pragma once

#include <cstdint>

#include "sys/cstring.h"
#include "win/window.h"

constexpr std::int16_t kMessageAlert = 130;
constexpr std::int16_t kVariantAlertBase = 131;
constexpr std::int16_t kQuestionAlert = 135;
constexpr std::int16_t kLargeQuestionAlert = 138;
constexpr std::int16_t kCancelWarningAlert = 148;
constexpr int kLongQuestionLength = 120;

// Shows alert alertId of kind 0 to 3 (the kind picks the icon: 0 none,
// 1, 2 and 3 the icon item) and answers its button; 0 for a kind outside
// 0..3 or a missing alert.
std::int16_t ShowAlert(std::int16_t alertId, std::int16_t kind);
std::int16_t AlertKind0(std::int16_t alertId);
std::int16_t AlertKind1(std::int16_t alertId);
std::int16_t AlertKind2(std::int16_t alertId);
std::int16_t AlertKind3(std::int16_t alertId);

void ShowMessage(const char* text);
void AlertListParams(const char* text0, const char* text1, const char* text2, const char* text3,
                     std::int16_t list, std::int16_t item);
void AlertFromStringList(std::int16_t list, std::int16_t item);
void AlertListStringParams(std::int16_t list, std::int16_t item, const char* text0, const char* text1,
                           const char* text2, const char* text3);
std::int16_t ShowMessageVariant(const char* text, std::int16_t variant);
std::int16_t AlertListParamsOffset(const char* text0, const char* text1, const char* text2, const char* text3,
                                   std::int16_t list, std::int16_t item, std::int16_t variant);
std::int16_t AlertListAt(std::int16_t list, std::int16_t item, std::int16_t variant);
std::int16_t AlertListParamsCancel(const char* text0, const char* text1, const char* text2, const char* text3,
                                   std::int16_t list, std::int16_t item);
// True unless button 2 ended the question.
bool AskQuestion(const char* text0, const char* text1, const char* text2, const char* text3, std::int16_t list,
                 std::int16_t item, std::int16_t questionKind, std::int16_t defaultChoice, bool large);
bool AskQuestionFromList(std::int16_t list, std::int16_t item, std::int16_t questionKind,
                         std::int16_t defaultChoice);

// Sets the item's text, trimmed of blanks, only when it differs.
void SetDialogItemText(win::HWND dialog, std::int32_t item, const char* text);
sys::CString GetDialogItemText(win::HWND dialog, std::int32_t item);
// Sets the cursor only when it is not the last one set here.
void SetCursorCached(win::HCURSOR cursor);
win::HCURSOR GetCachedCursor();

// The process command line after the program name; " QUIET" makes a quiet
// run.
void SetAlertCommandLine(const char* commandLine);
bool IsQuietRun();

// Runs an alert with its icon code; installed by the dialog manager.
using ModalAlertRunner = std::int16_t (*)(std::int16_t alertId, std::int16_t iconCode);
void SetModalAlertRunner(ModalAlertRunner runner);

// Takes a message while the company data file is locked; true when it did
// (the message is then shown later).
using MessageDeferral = bool (*)(const char* text);
void SetMessageDeferral(MessageDeferral deferral);

// Answers every alert instead of the user; null brings the default back.
using AlertResponder = std::int16_t (*)(std::int16_t alertId);
void SetAlertResponder(AlertResponder responder);
