// Company file repairs: the corrections offered for the numbered problems
// that the company-file verification finds (0 to 27; 0 to 6, 8, 14 and 17
// to 27 have a repair, 7 an empty one). A repair walks the records named,
// and corrects or removes each inconsistent one in an update of its own
// (repair 14 in single-user mode and without an update), showing progress
// and stopping when the user cancels. A record that cannot be used, or is
// too short for the fields a rule reads, is passed over.
//
// The verification itself belongs to company-file maintenance; the least
// of it that the repairs need is here: the context, a check per problem
// that tells whether any record needs its repair, and the run that asks and
// repairs in the order 0 to 8, 14, 17 to 27.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

constexpr int kProblemCount = 28;
constexpr std::int16_t kRepairQuestionAlert = 11001;
constexpr std::int32_t kRepairQuestionList = 20110;
constexpr std::int32_t kRepairProgressList = 20108;
constexpr std::int32_t kCompanyDefaultTextsList = 2241;

struct VerifyContext {
  bool interactive = true;
  sys::CString heading;
  sys::CString message;
  std::int16_t repairType = 0;      // the record type being repaired, 0 after
  std::int32_t counts[48] = {};     // record counts, the progress totals
  bool cancelled = false;
  bool problems[kProblemCount] = {};
};

bool Verify_HasProblem(const VerifyContext& context, std::int32_t problem);
bool Verify_IsCancelled(const VerifyContext& context);

// Whether a problem has a repair, and whether any record of the open file
// needs it.
bool HasRepair(std::int32_t problem);
bool CheckProblem(std::int32_t problem);
// Notes every problem found and gives whether there was any.
bool FindProblems(VerifyContext* context);
// Asks and repairs every noted problem in order.
void RepairProblems(VerifyContext* context);

std::int16_t AskRepair(std::int32_t problem, bool kindFlag);
std::int32_t ConfirmRepair(const VerifyContext& context, std::int32_t problem);
void RunRepair(VerifyContext* context, std::int32_t problem);

// What other subsystems provide; until they register, the repairs that need
// them leave their records alone.
struct RepairServices {
  // Default wage category 0, 1 or 2, or 0.
  std::int32_t (*findDefaultWageCategory)(std::int32_t n) = nullptr;
  // Whether a card, document or recurring transaction uses the terms record.
  bool (*isPaymentTermsReferenced)(std::int32_t termsId) = nullptr;
  // Deletes an item location record that holds nothing.
  void (*deleteLocationIfEmpty)(std::int32_t locationId) = nullptr;
  // Takes a journal line off its account, and posts it again.
  void (*reverseLineAccount)(std::int32_t lineId) = nullptr;
  void (*postLineToAccount)(std::int32_t lineId) = nullptr;
  // Progress of the repair run: done of total.
  void (*updateProgress)(std::int32_t done, std::int32_t total, const char* message, const char* heading) = nullptr;
};
extern RepairServices RepairHooks;
