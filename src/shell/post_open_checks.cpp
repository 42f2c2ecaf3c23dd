// The once-per-file corrections' runner; see post_open_checks.h.
#include "shell/post_open_checks.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/dates.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"

namespace {

// Runs corrections of company data at most once per file and holds the three that work on employee
// cards. Each public correction hands a work function to RunOnceFixUp, which opens the update,
// tests the bit, runs the work and sets the bit. The work functions walk EmployeeCards and pick
// cards by StateCodeOfCard. As they take no arguments, they report findings through variables that
// the public function resets before the run and reads after it.
constexpr std::int16_t kCardType = 11;
constexpr std::int16_t kPayrollTaxType = 23;
constexpr std::int16_t kEmployeeCardKind = 17;
constexpr int kStateTaxOffset = 308;
constexpr int kSecondTaxOffset = 312;
constexpr int kPayrollTaxNameOffset = 28;
constexpr int kMarylandSourceOffset = 336;
constexpr int kOklahomaLimitOffset = 338;
constexpr int kMarylandCopyOffset = 340;
constexpr std::int32_t kFieldOklahomaLimit = 5843;
constexpr std::int32_t kFieldMarylandCopy = 5844;
constexpr std::int16_t kMarylandAlert = 20700;
constexpr std::int16_t kNewJerseyAlert = 20701;

// Whether the record holds the field of that size at the offset.
bool Holds(const std::uint8_t* record, int offset, int size) { return GetRecordSize(record) >= offset + size; }

// Copies bytes, so the offset need not be aligned for the type. The bounds are not tested here;
// callers ask Holds first.
template <typename T>
T ReadAt(const std::uint8_t* record, int offset) {
  T value{};
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

template <typename T>
void WriteAt(std::uint8_t* record, int offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

// The state code of the card's payroll tax at the offset: the first two
// characters of the tax's name; empty when there is none.
std::string StateCodeOfCard(std::int32_t card, int taxOffset) {
  const std::uint8_t* record = UseRecord(kCardType, card);
  if (record == nullptr) return "";
  const auto tax = Holds(record, taxOffset, 4) ? ReadAt<std::int32_t>(record, taxOffset) : 0;
  // The tax id is already copied, so the card is released before the tax record is used.
  ReleaseRecord(kCardType, card);
  if (tax <= 0) return "";
  const std::uint8_t* taxRecord = UseRecord(kPayrollTaxType, tax);
  if (taxRecord == nullptr) return "";
  // The third byte stays 0 and ends the string after two characters.
  char code[3] = {};
  if (Holds(taxRecord, kPayrollTaxNameOffset, 2)) std::memcpy(code, taxRecord + kPayrollTaxNameOffset, 2);
  ReleaseRecord(kPayrollTaxType, tax);
  return code;
}

bool LimitOklahomaEmployees() {
  for (std::int32_t card : EmployeeCards()) {
    if (StateCodeOfCard(card, kStateTaxOffset) != "OK") continue;
    std::uint8_t* record = UseRecord(kCardType, card);
    if (record == nullptr) continue;
    // A word of 3 becomes 1; words of 1 or less stay as they are, and the card is not marked
    // changed.
    if (Holds(record, kOklahomaLimitOffset, 2) && ReadAt<std::int16_t>(record, kOklahomaLimitOffset) > 1) {
      WriteAt<std::int16_t>(record, kOklahomaLimitOffset, 1);
      MarkRecordChanged(kFieldOklahomaLimit, card);
    }
    ReleaseRecord(kCardType, card);
  }
  return true;
}

// Counts the cards written, so that FixMarylandEmployees knows whether to show its alert.
std::int32_t marylandCardsChanged = 0;

bool CopyMarylandWords() {
  for (std::int32_t card : EmployeeCards()) {
    if (StateCodeOfCard(card, kSecondTaxOffset) != "MD") continue;
    std::uint8_t* record = UseRecord(kCardType, card);
    if (record == nullptr) continue;
    // A field of 2 bytes at 340 needs a record of 342 bytes, which also covers the source word at
    // 336.
    if (!Holds(record, kMarylandCopyOffset, 2)) {
      ReleaseRecord(kCardType, card);
      continue;
    }
    WriteAt<std::int16_t>(record, kMarylandCopyOffset, ReadAt<std::int16_t>(record, kMarylandSourceOffset));
    MarkRecordChanged(kFieldMarylandCopy, card);
    ReleaseRecord(kCardType, card);
    ++marylandCardsChanged;
  }
  return true;
}

bool newJerseyFound = false;

bool FindNewJerseyEmployee() {
  for (std::int32_t card : EmployeeCards()) {
    if (StateCodeOfCard(card, kStateTaxOffset) == "NJ") {
      newJerseyFound = true;
      break;
    }
  }
  // True whether or not a card was found, so the bit is set after one complete search either way.
  return true;
}

}  // namespace

std::vector<std::int32_t> EmployeeCards() {
  std::vector<std::int32_t> cards;
  for (std::int32_t id = FirstKeyRecordId(kCardType, 1); id > 0; id = FollowingKeyRecordId(kCardType, 1)) {
    const std::uint8_t* card = UseRecord(kCardType, id);
    if (card == nullptr) continue;
    if (RecordImageKind(card) == kEmployeeCardKind) cards.push_back(id);
    ReleaseRecord(kCardType, id);
  }
  return cards;
}

bool IsFixUpDone(std::uint32_t bit) {
  return (static_cast<std::uint32_t>(GetCompanyLong(kCompanyFixUpFlagsOffset)) & bit) != 0;
}

bool RunOnceFixUp(std::uint32_t bit, std::int32_t fieldId, FixUpWork work) {
  if (!BeginUpdate()) return false;
  bool ran = false;
  if (!IsFixUpDone(bit)) {
    if (work()) {
      // The flags are read after the work, so a bit set meanwhile is not overwritten by an older
      // copy.
      auto flags = static_cast<std::uint32_t>(GetCompanyLong(kCompanyFixUpFlagsOffset));
      SetCompanyLong(kCompanyFixUpFlagsOffset, fieldId, static_cast<std::int32_t>(flags | bit));
      ran = true;
    } else {
      MarkUpdateForAbort();
    }
  }
  EndUpdate();
  // The bit is read again after EndUpdate, because an aborted or failed update does not leave it
  // set. A bit that was set beforehand gives false, since the work did not run.
  return ran && IsFixUpDone(bit);
}

bool TaxTablesFrom2008() { return GetPayrollTaxTablesDate() >= static_cast<std::int32_t>(DayNumberOf(2008, 2, 1)); }

bool TaxTablesFrom2009() { return GetPayrollTaxTablesDate() >= static_cast<std::int32_t>(DayNumberOf(2009, 1, 1)); }

void FixOklahomaEmployees() { RunOnceFixUp(kFixUpOklahomaEmployees, kFieldFixUpOklahoma, LimitOklahomaEmployees); }

bool FixMarylandEmployees() {
  marylandCardsChanged = 0;
  // With older tables the runner is not called and the bit stays clear, so the correction can
  // still run once newer tables are loaded.
  if (!TaxTablesFrom2008()) return false;
  if (!RunOnceFixUp(kFixUpMarylandEmployees, kFieldFixUpMaryland, CopyMarylandWords)) return false;
  if (marylandCardsChanged == 0) return false;
  AlertKind1(kMarylandAlert);
  return true;
}

void NoticeNewJerseyEmployees() {
  newJerseyFound = false;
  if (!TaxTablesFrom2009()) return;
  if (RunOnceFixUp(kFixUpNewJerseyNotice, kFieldFixUpNewJersey, FindNewJerseyEmployee) && newJerseyFound) {
    AlertKind1(kNewJerseyAlert);
  }
}
