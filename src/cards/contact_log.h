// Contact-log entries of a card (record type 14): an entry edited as a
// copy and recorded against the copy as loaded, so that only the changed
// fields are written and a change made meanwhile by another user is asked
// about with the lock let go; and the deletion of an entry with its texts.
#pragma once

#include <cstdint>
#include <string>

struct ContactLogEntry {
  std::int32_t id = 0;
  std::int32_t card = 0;
  std::int32_t date = 0;
  std::int32_t minutes = 0;
  std::int32_t recontact = 0;
  std::int16_t stamp = 0;
  std::string notes;
  std::string contact;
};

bool ContactLog_Load(std::int32_t id, ContactLogEntry* entry);
// Records the edited entry (a new one when its id is 0, which then takes
// the new id); false when it was refused or nothing could be written.
bool ContactLog_Record(ContactLogEntry* edited, const ContactLogEntry& loaded);
// Stores the entry as ContactLog_Record does, inside the caller's update and
// without asking anything; false when the card or the entry is gone.
bool ContactLog_Store(ContactLogEntry* edited, const ContactLogEntry& loaded);
// Deletes the entry and its text record, inside the caller's update.
void DeleteContactLogEntry(std::int32_t id);
