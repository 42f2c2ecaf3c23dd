// What posting keeps on a card besides its balances: the count of paid
// sales or purchases and the days they took to be paid, and the contact-log
// entries (record type 14) that a recorded transaction adds for the card.
#pragma once

#include <cstdint>

#include "core/dates.h"

constexpr std::int16_t kRecordTypeContactLog = 14;
constexpr std::int16_t kKindContactLog = 21;

// Contact-log record (type 14).
namespace contact_log {
constexpr int kCard = 16;
constexpr int kText = 20;  // type-2 text record: item 1 the notes, item 2 the contact
constexpr int kDate = 24;
constexpr int kMinutes = 28;
constexpr int kRecontactDate = 32;
constexpr int kSize = 36;
constexpr std::int32_t kFieldWhole = 7350;
constexpr std::int16_t kIndexCardDate = 2;
}  // namespace contact_log

// The recording mode (0 to 4) the recording windows set; posting adds a
// card's contact-log entry only below 2.
std::int32_t GetRecordingMode();
void SetRecordingMode(std::int32_t mode);

// Tells the lists and windows that show a card's contact log of a change.
void NotifyContactLogChange(std::int32_t cardId);

// The latest contact date of the card (0 when never contacted) and
// whether one of its recontact dates falls on or before the day.
void CardContactFacts(std::int32_t cardId, std::int32_t day, std::int32_t* latest, bool* recontactDue);

// Adds to a card's count of paid documents and their days to pay.
void Card_AddPaymentDays(std::int32_t cardId, std::int32_t count, std::int32_t days);

// A dated contact-log entry of a card with the text as its notes; nothing
// for card 0. Inside an update.
void Card_AddContactLogEntry(std::int32_t cardId, DayNumber date, const char* text);
// The entry of a posted amount (journal class 3, or 4 with class4 set),
// written only while the company's flag for that class is on.
void Card_AddPostingContact(std::int32_t cardId, DayNumber date, double amount, const char* reference, bool class4);
// The entry a recording window adds for a posted line: a line carrying
// transaction texts (text flag 2 or 3) logs them, with the posted amount
// when withTexts is set; another line logs its amount only with withTexts.
void JournalLine_AddContactLogEntry(std::int32_t lineId, bool class4, bool withTexts);
