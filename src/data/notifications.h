// Multi-user notifications: the change events of this program, applied at
// once through the internal event queues and, inside a transaction, handed
// to the notification engine, which delivers them to the other users when
// the transaction commits; and the events of the other users, collected on
// every pass of the main loop and queued on the even-numbered queues.
//
// Queues: 3/4 a record list changed, 5/6 run an update procedure, 7/8 check
// the windows of a kind, 9/10 redraw a field of a record (odd: this
// program's own changes, even: the other users').
#pragma once

#include <cstdint>

#include "base/wintypes.h"

constexpr std::int16_t kQueueListUpdate = 3;
constexpr std::int16_t kQueueListUpdateRemote = 4;
constexpr std::int16_t kQueueFunctionUpdate = 5;
constexpr std::int16_t kQueueFunctionUpdateRemote = 6;
constexpr std::int16_t kQueueCheckWindow = 7;
constexpr std::int16_t kQueueCheckWindowRemote = 8;
constexpr std::int16_t kQueueFieldChangedRemote = 10;

constexpr std::int16_t kUsersRecordList = 90;

// 0 on success, or a refusal code (1 the next open is exclusive, 2, 3).
std::int32_t RegisterMultiUserSession(std::int16_t count);
std::int32_t SetNotificationsRequested(bool on);

void NotifyFieldChanged(std::int32_t fieldId, std::int32_t recordId);
// The parameter block (or none) is disposed of by each of these.
void NotifyListUpdate(std::int16_t list, void* block, bool remoteOnly);
void NotifyListUpdateLocal(std::int16_t list, void* block);
void NotifyFunctionUpdate(std::int16_t procedure, void* block);
void NotifyFunctionUpdateLocal(std::int16_t procedure, void* block);
void NotifyCheckWindow(std::int16_t windowKind, void* block);

void ProcessMultiUserEvents();
void PreProcessMultiUserEvents();
void ProcessMultiUserMessage(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
bool IsAlwaysRefreshedList(std::int16_t list);

// Appends the ids of the users who have the file open to a record list.
using RecordListAppender = void (*)(std::int16_t list, std::int32_t id);
void SetRecordListAppender(RecordListAppender appender);
void AppendUserIdsToList(std::int16_t list);
// The signed-on user's settings record id (added with exclusive access).
using SettingsRecordIdProc = std::int32_t (*)();
void SetSettingsRecordIdProc(SettingsRecordIdProc proc);
