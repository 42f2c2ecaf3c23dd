// The account tree: placing an account among the accounts of its
// classification by its number and header flag, lifting the accounts below
// a header that goes, creating, renumbering and switching accounts between
// header and detail, and the record-list updates that follow.
//
// Design notes
//  The tree is not entered by hand. Index 2 orders a classification's
//  accounts by number; each account keeps its level (1 the top header, 2 to
//  4 below it) and its parent. Invariants:
//   1. Every classification's first account on index 2 is its level-1 top
//      header; every other account's parent is a header one level higher.
//   2. Every amount of a header equals the sum of that amount over its
//      children (Account_RollUpAmounts moves a subtree's amounts in or out).
//  A classification without its top header is a damaged file: the routines
//  here then fail the update (MarkUpdateForAbort), report the file damaged
//  and set the failure flag instead of going on.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// What a new account is made of.
struct NewAccount {
  std::int32_t number = 0;
  std::int16_t classification = 0;
  bool header = false;
  std::int16_t type = 0;  // 0: the classification's default
  bool inactive = false;
  bool headerOption = false;
  sys::CString name;
  // The creation's audit entry is left to the caller, which writes it
  // (Account_AuditCreation) once the account has its final number and name.
  bool auditLater = false;
};

// Sets the level and parent of an account from its place on index 2;
// requested level 0 is automatic. Gives false (failure flag set) when the
// classification has no top header.
bool PlaceAccountInHierarchy(std::int32_t account, bool addAmounts, std::int16_t requestedLevel);
void Account_ReleaseChildren(std::int32_t account);
bool Account_LeaveHierarchy(bool takeOut, std::int32_t account, std::int16_t classification);

// Creates an account, placed in the tree; 0 on failure. Runs in its own
// update (nested in the caller's when there is one).
std::int32_t Account_CreateRecord(const NewAccount& fields);
// Inside an update: the audit entry of a created account, with its number
// and name, once the file holds transactions.
void Account_AuditCreation(std::int32_t account);
// Renumbers an account, moving it in the tree when it leaves its place.
bool Account_Renumber(std::int32_t account, std::int32_t number);
// Switches an account between header and detail; the refusals (level 4
// detail, account in use) set the failure flag. A bank account made a
// header stops being a bank account; with askBank the user is asked first
// and may stop it (false, failure flag clear). A new header goes back to
// the local currency.
bool Account_SetHeaderDetail(std::int32_t account, bool header, bool askBank = false);
// Creates an account from a number text, or without one the next free
// number after the given account; 0 with the failure flag on failure.
std::int32_t CreateAccountFromNumber(const char* text, std::int32_t after);
// The account with that number in the classification; 0 for none.
std::int32_t FindAccountByNumber(std::int16_t classification, std::int32_t number);
// The name of a currency counterpart of the account.
sys::CString CounterpartAccountName(std::int32_t account);

// Has the chart place the accounts other areas make (the exchange account
// made when multiple currencies go on).
void InstallNewAccountBookkeeping();

// Moves an account one level up (-1) or down (+1) where the tree allows it.
bool Account_MoveLevel(std::int32_t account, int direction);

void NotifyAccountTree(std::int16_t classification);
void NotifyDetailAccountLists();
// The list updates of the account lists restricted to one currency (the
// local one counts as none); wholeSet sends every group, not only the
// first.
void NotifyCurrencyAccountLists(std::int32_t currency, bool wholeSet);
