// Alerts: the numbered alerts of the resource files, shown modally with the
// parameter texts last set by ParamText, answered by the number of the button
// pressed (1 the first).
//
// This is the small first form of the alerts: the alert and its parameters
// go to the headless message box and are answered with the first button, or
// by the responder a test or a scripted run puts in place.
#pragma once

#include <cstdint>

std::int16_t ShowAlert(std::int16_t alertId, std::int16_t kind);
std::int16_t AlertKind0(std::int16_t alertId);
std::int16_t AlertKind1(std::int16_t alertId);

// Shows the item of the string list as a message (alert 130).
void AlertFromStringList(std::int16_t list, std::int16_t item);
// Shows a ready text as ^0 of alert 130.
void ShowMessage(const char* text);

constexpr std::int16_t kMessageAlert = 130;

// Answers every alert instead of the user; null brings the default back.
using AlertResponder = std::int16_t (*)(std::int16_t alertId);
void SetAlertResponder(AlertResponder responder);
