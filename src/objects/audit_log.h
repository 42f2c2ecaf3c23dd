// The audit log: a trail of changes worth auditing, one record of type 40
// per entry (category in the kind, the day written, the date concerned, the
// user, the message text in a type-39 text record, a reference text and two
// flag bits). Entries are written only while the audit trail (preference
// 1001) is on, except message 1 (the trail switched off), which is always
// written. Each entry is written in its own update, which nests inside the
// caller's, so an entry of an aborted update is aborted with it.
//
// The texts are items 1 to 94 of string list 21002, with "^0" to "^3" the
// parameters; item 95 stands for a parameter given empty and item 96 marks
// a shortened text. Also here: whether transactions exist.
#pragma once

#include <cstdint>

#include "core/date_value.h"
#include "sys/cstring.h"

constexpr std::int16_t kRecordTypeAudit = 40;
constexpr int kAuditWrittenDayOffset = 16;
constexpr int kAuditDateOffset = 20;
constexpr int kAuditUserOffset = 24;
constexpr int kAuditTextRecordOffset = 28;
constexpr int kAuditFlagsOffset = 32;
constexpr int kAuditReferenceOffset = 36;
constexpr int kAuditReferenceSize = 256;
constexpr std::int32_t kAuditTextList = 21002;
constexpr int kAuditMaxText = 255;

// The message's category (the record kind); 0 for a number outside 1 to 94.
std::int16_t AuditCategory(std::int16_t message);

// 1 when written or the trail is off, 0 when the record could not be made.
// The date (with its year-end flag) and the reference may be absent.
std::int32_t AddAuditEntry(std::int16_t message, const char* text, const DateValue* date, bool dateFlag,
                           const char* reference, bool flag);
sys::CString AuditLogText(std::int16_t message);
// Null parameters are absent; p1 and p2 given empty show item 95.
sys::CString FormatAuditText(std::int16_t message, const char* p1, const char* p2, const char* p3,
                             const char* p4);
void LogAuditMessage(std::int16_t message, const char* p1);
void LogAuditMessage1(std::int16_t message, const char* p1, const char* p2);
void LogAuditMessage2(std::int16_t message, const char* p1, const char* p2, const char* p3);
void LogAuditMessage3(std::int16_t message, const char* p1, const char* p2, const char* p3, const char* p4);
// Item n, or n + 1 when on.
void LogAuditSwitch(std::int16_t message, bool on);
bool IsAuditTrailOn();

bool HasTransactions();
bool IsUsedInTransactions(std::int32_t value);
