// The QIF import: brings the register of one bank, cash or credit-card
// account (or several, one after the other) from a QIF file into the
// company file as journal transactions. It runs as a chain of internal
// events between three window kinds: kind 140 runs the import (plain
// procedures, no window), kind 138 (the step progress window) shows its
// status and offers Stop, and kind 139, the quick-add account window,
// asks which account of the chart the QIF account, or a category the file
// names, is, creating it when needed.
//
// Design notes
// - The chain: open 140 -> file dialog, exclusive access, the header ->
//   open 138 and 139 -> OK in 139 -> 140 with 0 -> one transaction is
//   imported -> 138 with 140 -> 138 draws and opens 140 with 0 -> ... ->
//   the file end, a failure, Stop or Cancel (140 with -1) -> the summary.
// - Every transaction is read and posted in its own pass of the event
//   queues, so the screen keeps redrawing between them.
// - A transaction naming a category that no account carries opens the
//   quick-add window for that name and is read again once the window hands
//   an account back.
// - The file's opening-balance record sets the chosen account's opening
//   balance (balanced against linked account 2) instead of being posted.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

constexpr std::int32_t kQifImportKind = 33;
constexpr std::int32_t kQifRunnerKind = 140;
constexpr std::int32_t kQifStop = -1;

struct QifImportState {
  // The file's opening balance, 0 once posted or when there is none.
  double openingBalance = 0;
  // The chart account the register belongs to; 0 until chosen.
  std::int32_t account = 0;
  // The quick-add window was opened for a transaction's missing account.
  bool waiting = false;
  // The journal import met the account block of a further account.
  bool furtherAccount = false;
  // The reader stands at the header record ReadQifAccountHeader found.
  bool atHeader = false;
  // The run took exclusive access to the company file.
  bool exclusive = false;
};
extern QifImportState QifImport;

// Reads the file's header and its opening-balance record, leaving the
// reader at the start of the header record. 0 for an asset register, 1 for
// a liability register (credit card, other liability); -1 (with the
// failure flag set and the message shown) for a file without a header.
std::int32_t ReadQifAccountHeader(double* openingBalance);

// The three procedures of kind 140.
void QifImport_Open();
void QifImport_Continue(std::int32_t parameter);
void QifImport_Finish();

// Used by the journal import's letter format: opens the quick-add window
// for a missing account of the classification and marks the import as
// waiting for it.
void QifImport_AskForAccount(const sys::CString& name, std::int32_t classification);

void RegisterQifImport();
