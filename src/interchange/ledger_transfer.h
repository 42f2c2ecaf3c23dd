// The ledger transfer link with an outside time-billing program, through
// two fixed-width files in the company file's folder: the chart of
// accounts goes out as 64-byte lines headed "GLCOAT.DAT"; journal entries
// come in as 128-byte records headed "GLXFER.DAT", each group of records
// one general journal transaction. Company preference 755 switches the
// link on; the accounts-changed mark of the company record says the chart
// must be sent again.
//
// Design notes
// - The received file is untrusted input: its header must name the file,
//   carry "T-L" and "A", and count records the file holds. A record that
//   starts nothing (no "1" where a transaction starts) or a count past the
//   file's end stops the receiving with an error; it never loops.
// - Receiving checks every transaction first, then posts them all in one
//   update: a failure posts nothing, and a receiving stopped midway leaves
//   nothing posted, so running it again never posts twice. The header's
//   count is set to 0 once the update has committed. The same update keeps
//   a fingerprint of the file's bytes in the company file until the count
//   is 0: a program stopped between the commit and the count finds the
//   fingerprint when it receives the file again, posts nothing and sets the
//   count then. The fingerprint is forgotten as soon as the count is 0 (or
//   a receiving finds it 0), so a later file with the same bytes is new.
// - Sending writes the whole file or deletes it, then clears the
//   accounts-changed mark.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"
#include "interchange/ledger_transfer_file.h"

constexpr std::int32_t kTransferSendKind = 119;
constexpr std::int32_t kTransferReceiveKind = 120;
constexpr int kTransferChartLine = 64;

// What a receiving did: the error and the record (the header is record 1)
// it was found at, the transactions posted, and why nothing was read.
struct TransferReceipt {
  std::int32_t error = kTransferOk;
  std::int32_t record = 0;
  std::int32_t posted = 0;
  bool missing = false;
  bool badHeader = false;
  bool empty = false;
  bool postedBefore = false;  // the file's entries were posted by an earlier receiving
};

// The chart file's lines, 64 bytes with CR LF.
std::string TransferChartHeader(DayNumber day, std::int32_t count, std::int32_t longest);
std::string TransferAccountLine(const std::string& number, const std::string& name);
// The path of the file sent (1) or received (2): in the company file's
// folder, the name alone without one; empty when the name is missing.
std::string TransferFilePath(std::int32_t which);

bool IsTransferLinkEnabled();
// Whether the chart must be sent: the link on, no sending under way and
// the accounts-changed mark set.
bool TransferAccountsPending();

// Writes the chart of accounts to the file sent; true when it was written.
bool WriteTransferChart(const std::string& path);
// Checks and posts the entries of a received file in one update that also
// keeps the file's fingerprint; a file whose fingerprint is kept posts
// nothing. Shows nothing and leaves the count as it is.
TransferReceipt PostTransferFile(const std::string& path);
// Posts as PostTransferFile, then sets the file's count to 0 and forgets
// the fingerprint; shows nothing.
TransferReceipt ReceiveTransferFile(const std::string& path);

// The link's operations as the menus and triggers start them, with their
// questions and messages.
bool SendChartOfAccounts(bool checkFirst, bool confirmed);
void ReceiveTransferEntries(bool interactive);
// The open-with-value procedures of kinds 119 (send) and 120 (receive).
void RegisterLedgerTransferProcedures();
