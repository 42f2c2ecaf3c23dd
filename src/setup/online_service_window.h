// The online-service settings window (window kind 73): the bank account
// through which an outside payment service's money passes, the five
// service choices (company preferences 955 to 959, check boxes 21 to 25)
// and the three login texts the service gives the company (company texts
// 23 and 24, and the password, text 25, kept only encrypted; see
// service_secrets.h). The password field shows one "*" per character and
// the password is never shown or logged. The arrow beside the account
// opens the accounts' list; a button opens the service's web page (an http
// or https address only, handed to the desktop's opener).
//
// Box 21 switches card processing: boxes 22 and 23 follow it (on turns 23
// on, off turns both off) and can be changed only while it is on. Box 24
// switches electronic payments and box 25 always follows it. While a
// service is on, all three login texts must be filled. OK stores what
// changed in one update; the question about settings changed meanwhile
// and the notice about changed login texts are asked before the update.
#pragma once

#include <cstdint>
#include <string>

#include "win/window.h"

constexpr std::int32_t kOnlineServiceKind = 73;
constexpr int kOnlineServiceOk = 16385;
constexpr int kOnlineServiceCancel = 16384;
constexpr int kOnlineServiceAccount = 102;
constexpr int kOnlineServiceAccountList = 103;
constexpr int kOnlineServiceAccountName = 104;
// The web page button; not 2, which Escape sends as Cancel.
constexpr int kOnlineServiceWebPage = 30;
constexpr int kOnlineServiceFirstId = 108;
constexpr int kOnlineServiceSecondId = 109;
constexpr int kOnlineServicePassword = 110;
constexpr int kOnlineServiceFirstBox = 21;
constexpr int kOnlineServiceBoxes = 5;

// The stored settings, as the window loads and compares them.
struct OnlineServiceSettings {
  std::int32_t account = 0;
  bool flags[kOnlineServiceBoxes] = {};
  std::string firstId, secondId, password;
  bool operator==(const OnlineServiceSettings&) const = default;
};

// The settings in the company file; an unset account is the first bank
// account of the local currency.
OnlineServiceSettings LoadOnlineServiceSettings();
// Applies a click of box 21 to 25 to the choices with the rules above.
void ToggleOnlineServiceBox(OnlineServiceSettings* settings, int box);
// Whether check box 21 to 25 may be changed now.
bool IsOnlineServiceBoxEnabled(const OnlineServiceSettings& settings, int box);

// The kind's open procedure: refused with a message when the company has
// no bank account that could be the service account.
void OpenOnlineServiceWindow(std::int32_t unused);
void CloseOnlineServiceWindow();
// Hands an http or https address to the desktop's opener; anything else
// is refused with a message (false then).
bool OpenServiceWebAddress(const char* address);
// The service's web page, string list 2020 item 7.
bool OpenOnlineServiceWebPage();
// Alert 998 for a service that is off: its first button opens this
// window, its third the service's web page.
void OfferOnlineServiceSettings();
// The taking of an account chosen in the accounts' list.
void RegisterOnlineServiceProcedures();
win::HWND OnlineServiceWindowHandle();
