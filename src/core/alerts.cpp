#include "core/alerts.h"

#include "core/string_lists.h"
#include "sys/cstring.h"
#include "win/messagebox.h"

namespace {

AlertResponder alertResponder = nullptr;

}  // namespace

void SetAlertResponder(AlertResponder responder) { alertResponder = responder; }

std::int16_t ShowAlert(std::int16_t alertId, std::int16_t kind) {
  sys::CString text;
  text.Format("Alert %d (kind %d)", alertId, kind);
  int answer = win::MessageBox(nullptr, text, "Alert", win::MB_OK);
  if (alertResponder != nullptr) return alertResponder(alertId);
  return static_cast<std::int16_t>(answer == win::IDOK ? 1 : 2);
}

std::int16_t AlertKind0(std::int16_t alertId) { return ShowAlert(alertId, 0); }
std::int16_t AlertKind1(std::int16_t alertId) { return ShowAlert(alertId, 1); }

void AlertFromStringList(std::int16_t list, std::int16_t item) { ShowMessage(GetIndString(list, item)); }

void ShowMessage(const char* text) {
  ParamText(text, "", "", "");
  ShowAlert(kMessageAlert, 0);
}
