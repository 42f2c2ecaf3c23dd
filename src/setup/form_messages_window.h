// The form message defaults window (window kind 210), reached from the
// reports tab of the preferences: for each group of forms sent by e-mail,
// a default subject and message, on five pages chosen by tab buttons, and
// for sales and purchases the switches that add the document's kind and
// number to the subject. The texts are edited in working copies and saved
// together by OK in one update; the switches are stored at once and put
// back by Cancel.
#pragma once

#include <cstdint>

#include "sys/cstring.h"
#include "win/window.h"

constexpr std::int32_t kFormMessagesKind = 210;
constexpr int kFormMessagesOk = 1;
constexpr int kFormMessagesCancel = 2;
constexpr int kFormMessagesFirstTab = 3;     // tab buttons 3 to 7
constexpr int kFormMessagesFirstSwitch = 8;  // switches 8 to 13
constexpr int kFormMessagesFieldBase = 100;  // fields 8 to 25 are controls 108 to 125
constexpr int kFormMessageTexts = 18;

void OpenFormMessagesWindow(std::int32_t unused);
win::HWND FormMessagesWindowHandle();
int FormMessagesPage();
void SwitchFormMessagesPage(int page);
// OK: the changed texts are saved in one update; false (the window stays
// open, the failure flag set) when the update cannot begin.
bool SaveFormMessages();
// Cancel: the switches go back to their values at opening.
void CancelFormMessages();
// The stored text n (1 to 18).
sys::CString StoredFormMessage(int n);
