// Stored transaction chains: a transaction kept under a name without being
// posted (recurring transactions, pay-run templates), as records of type 8
// (kind 11), one per line, sharing a set id and numbered on index 2, with
// the chain's texts in text records of type 3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/transaction_lines.h"

// What the calling window fills before a chain is stored.
struct StoredTransaction {
  std::string name;
  std::int32_t value4 = 0;
  std::int32_t flag8 = 0;
  std::int32_t value12 = 0;
  std::string memo;
  std::string secondText;
  std::string texts[6];  // header text items 4, 5, 6, 7 and 9 (index 0 to 4)
  std::string secondTexts[2];  // items 1 and 2 of the second header text record
  std::int32_t value72 = 0;
  std::int32_t sourceKind = 0;
  std::int32_t value80 = 0;
  std::int32_t value84 = 0;
  std::int32_t flag88 = 0;
  TransactionLine* lines = nullptr;
  std::int32_t value104 = 0, value108 = 0, value112 = 0, value116 = 0;
  std::int32_t value132 = 0, value136 = 0;
  std::int32_t flag140 = 0;
  std::int32_t value144 = 0;
  std::int32_t flags148[8] = {};
  std::int32_t value184 = 0, value188 = 0, value192 = 0, value196 = 0, value200 = 0, value204 = 0;
  bool useValue204 = false;
  char reference[10] = {};
};

// Gives the first record id of the chain, or 0 when nothing was stored.
std::int32_t StoreTransactionChain(std::int32_t existingFirst, const StoredTransaction& stored);
void DeleteRecordChain8(std::int32_t firstId);
// The record ids of the chain whose first record is given, line 0 first;
// empty when that record cannot be used.
std::vector<std::int32_t> StoredChainRecords(std::int32_t firstId);
