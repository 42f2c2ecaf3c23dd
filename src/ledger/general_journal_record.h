// Recording, deleting and reversing the general journal entry.
//
// Design notes
//  Recording runs in three phases:
//   1. Before the update: the checks that may show a message or ask a
//      question (balance, entry date, the stored entry's date, the jobs
//      question). Nothing is asked while the file is locked.
//   2. Inside one update: the stored entry is read again (it must still
//      exist and still be changeable or locked as its mode says), the
//      accounts and jobs of the lines are checked, a changed entry is
//      unposted and the new form posted. Any refusal ends the update
//      aborted and queues the window's check, which names the problem.
//   3. After the update committed: the window's entry is cleared. A refused
//      or failed record leaves the window and the stored entry as they were,
//      so that recording again records the entry once.
#pragma once

#include <cstdint>

#include "win/window.h"

enum class RecordResult {
  kRefused,   // a check refused it; the entry stays in the window
  kNeedsJob,  // refused at the jobs question: the current line wants its job
  kNeedsCategory,  // refused for the entry's category
  kRecorded,  // posted (or nothing to post); the entry was cleared
  kClosed,    // nothing to record: the window closes
};

// Record (the buttons whose id ends in 0), after the field in edit was
// committed.
RecordResult GeneralJournal_RecordEntry();
// The jobs question before recording: false (the failure flag set and the
// line made current) when the user goes back to give a line its job.
bool GeneralJournal_ConfirmLinesWithoutJob(std::int32_t mode);
// Builds the header, drops empty lines and posts; inside the update.
// Gives the first journal line posted, 0 when nothing was.
std::int32_t GeneralJournal_PostEntry();
// Deletes the loaded changeable entry (mode 2) in an update of its own,
// giving its number back; false when refused.
bool GeneralJournal_DeleteEntry();
// Prepares the reversal of the loaded locked entry (mode 3); false when the
// stored entry is gone or has become changeable. A notice saying that the
// reversal is being prepared opens first and closes itself on a timer two
// seconds after it opened; the window can be used meanwhile.
bool GeneralJournal_ReverseEntry();
constexpr std::uint32_t kReversalNoticeMs = 2000;
// The notice while it is up, else null; closing it at once (the timer then
// does nothing).
win::HWND GeneralJournal_ReversalNotice();
void GeneralJournal_CloseReversalNotice();
// Drops the entry and returns to a new one (erase in modes 0, 1 and 4).
void GeneralJournal_EraseEntry();
