// Messages deferred while the company data file is locked by this program:
// ShowMessage hands its text here, which keeps a copy and posts internal
// event 1 naming it (0 for an empty text); the event's handler takes the
// text back and shows it once the lock is gone.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

constexpr std::int16_t kDeferredMessageQueue = 1;

// Whether the company data file is locked now (provided by the data layer).
using FileLockedQuery = std::int32_t (*)();
// Makes ShowMessage defer its texts while the query answers non-zero; null
// shows them at once again.
void InstallMessageDeferral(FileLockedQuery query);
// Whether messages are deferred while the data file is locked.
bool IsMessageDeferralInstalled();

// The text an event of queue 1 names, removed from the kept ones; empty for
// 0 or an unknown number.
sys::CString TakeDeferredMessage(std::int32_t number);
