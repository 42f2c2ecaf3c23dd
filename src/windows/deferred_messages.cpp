// Messages deferred while the company data file is locked (see
// deferred_messages.h). The copies are kept here and the event carries a
// number, since an event holds 32-bit values only.
#include "windows/deferred_messages.h"

#include <map>

#include "core/alerts.h"
#include "windows/event_queues.h"

namespace {

FileLockedQuery fileLocked = nullptr;
std::map<std::int32_t, sys::CString> kept;
std::int32_t lastNumber = 0;

bool DeferWhileLocked(const char* text) {
  if (fileLocked == nullptr || fileLocked() == 0) return false;
  std::int32_t number = 0;
  if (text != nullptr && text[0] != 0) {
    number = ++lastNumber;
    kept[number] = text;
  }
  PostAppEvent(kDeferredMessageQueue, number, 0);
  return true;
}

}  // namespace

void InstallMessageDeferral(FileLockedQuery query) {
  fileLocked = query;
  SetMessageDeferral(query != nullptr ? DeferWhileLocked : nullptr);
}

bool IsMessageDeferralInstalled() { return fileLocked != nullptr; }

sys::CString TakeDeferredMessage(std::int32_t number) {
  auto it = kept.find(number);
  if (it == kept.end()) return sys::CString();
  sys::CString text = it->second;
  kept.erase(it);
  return text;
}
