// Stored transaction chains: writing, rewriting in place and deleting the
// type-8 record chain of a named transaction.
#include "objects/stored_chains.h"

#include <cstring>
#include <vector>

#include "core/rounding.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "data/text_records.h"
#include "data/tax_summary.h"
#include "objects/text_scrambler.h"

namespace {

constexpr std::int16_t kChainType = 8;
constexpr std::int16_t kChainIndex = 2;
constexpr std::int32_t kFieldChainWhole = 4200;
constexpr std::int32_t kChainSize = 192;
constexpr std::int16_t kSourceJournal = 19;
constexpr std::int16_t kSourceTransfer = 40;

namespace chain {
constexpr int kAmount = 16;
constexpr int kQuantity = 24;
constexpr int kAccount = 32;
constexpr int kCard = 36;
constexpr int kHeaderText = 40;
constexpr int kJob = 44;
constexpr int kPayrollCategory = 48;
constexpr int kSetId = 52;
constexpr int kLineNumber = 56;
constexpr int kTaxCode = 60;
constexpr int kValue12 = 64;
constexpr int kValue108 = 68;
constexpr int kValue104 = 72;
constexpr int kFlags = 76;
constexpr int kValue72 = 80;
constexpr int kSourceKind = 82;
constexpr int kValue4 = 84;
constexpr int kFlagsFG = 86;
constexpr int kName = 88;
constexpr int kNameLength = 32;
constexpr int kValue80 = 120;
constexpr int kTax = 124;
constexpr int kValue132 = 132;
constexpr int kValue84 = 136;
constexpr int kLineText = 140;
constexpr int kSecondText = 144;
constexpr int kValue184 = 148;
constexpr int kValue112 = 152;
constexpr int kValue188 = 156;
constexpr int kValue116 = 158;
constexpr int kValue192 = 160;
constexpr int kValue196 = 162;
constexpr int kValue200 = 164;
constexpr int kReference = 172;
constexpr int kValue196b = 182;
constexpr int kValue144 = 184;
}  // namespace chain

std::vector<std::int32_t> ChainIds(std::int32_t setId) {
  std::vector<std::int32_t> ids;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, setId);
  for (std::uint8_t* r = FindRecord(kChainType, kChainIndex, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kChainType, kChainIndex, prefix, 4, kRelationEqual)) {
    ids.push_back(RecordImageId(r));
    ReleaseRecord(kChainType, ids.back());
  }
  return ids;
}

std::int32_t StoreText(std::int32_t recordId, std::int16_t item, std::int32_t owner, const std::string& text) {
  return SetType3Text(item, kChainType, owner, recordId, text.c_str());
}

std::uint32_t ChainFlags(const StoredTransaction& s, const TransactionLine& line, bool credit, bool alternative) {
  std::uint32_t flags = static_cast<std::uint32_t>(line.cardBalanceKind & 3);
  if (credit) flags |= 1u << 2;
  if (s.flag88 != 0) flags |= 1u << 3;
  flags |= 1u << 4;
  if (s.flag8 != 0) flags |= 1u << 5;
  if (line.flagI != 0) flags |= 1u << 6;
  if (line.flagK != 0) flags |= 1u << 7;
  if (line.flagL != 0) flags |= 1u << 8;
  if (alternative) flags |= 1u << 9;
  if (s.sourceKind == kSourceJournal) flags |= static_cast<std::uint32_t>(s.value136 & 3) << 10;
  if (s.sourceKind == kSourceTransfer && s.flag140 != 0) flags |= 1u << 20;
  static constexpr int kBlockFlagBits[8] = {13, 14, 15, 16, 17, 18, 19, 21};
  for (int i = 0; i < 8; ++i) {
    if (s.flags148[i] != 0) flags |= 1u << kBlockFlagBits[i];
  }
  return flags;
}

void FillChainRecord(std::uint8_t* r, const StoredTransaction& s, const TransactionLine& line, std::int32_t setId,
                     std::int32_t lineNumber, std::int32_t headerText, std::int32_t secondText) {
  bool credit = line.credit != 0;
  bool alternative = line.alternativeAccount != 0;
  PutField<double>(r, chain::kAmount, credit ? line.credit : line.debit);
  PutField<double>(r, chain::kQuantity, line.quantity);
  PutField<std::int32_t>(r, chain::kAccount, alternative ? line.alternativeAccount : line.account);
  PutField<std::int32_t>(r, chain::kCard, line.card);
  PutField<std::int32_t>(r, chain::kHeaderText, headerText);
  PutField<std::int32_t>(r, chain::kJob, AllocationCount(line.jobAllocations) > 0 ? line.jobAllocations[0].target : line.job);
  PutField<std::int32_t>(r, chain::kPayrollCategory, line.payrollCategory);
  PutField<std::int32_t>(r, chain::kSetId, setId);
  PutField<std::int32_t>(r, chain::kLineNumber, lineNumber);
  PutField<std::int32_t>(r, chain::kTaxCode, line.taxCode);
  PutField<std::int32_t>(r, chain::kValue12, s.value12);
  PutField<std::int32_t>(r, chain::kValue108, s.value108);
  PutField<std::int32_t>(r, chain::kValue104, s.value104);
  PutField<std::uint32_t>(r, chain::kFlags, ChainFlags(s, line, credit, alternative));
  PutField<std::int16_t>(r, chain::kValue72, static_cast<std::int16_t>(s.value72));
  PutField<std::int16_t>(r, chain::kSourceKind, static_cast<std::int16_t>(s.sourceKind));
  PutField<std::int16_t>(r, chain::kValue4, static_cast<std::int16_t>(s.value4));
  PutField<std::int16_t>(r, chain::kFlagsFG, static_cast<std::int16_t>(line.flagG * 2 + line.flagF));
  PutFieldText(r, chain::kName, s.name.c_str(), chain::kNameLength);
  PutField<std::int32_t>(r, chain::kValue80, s.value80);
  double tax = credit ? RoundToDecimals(2, line.taxCredit - line.taxDebit) : RoundToDecimals(2, line.taxDebit - line.taxCredit);
  PutField<double>(r, chain::kTax, tax);
  PutField<std::int32_t>(r, chain::kValue132, s.value132);
  PutField<std::int32_t>(r, chain::kValue84, s.value84);
  PutField<std::int32_t>(r, chain::kSecondText, secondText);
  PutField<std::int32_t>(r, chain::kValue184, s.value184);
  PutField<std::int32_t>(r, chain::kValue112, s.value112);
  PutField<std::int16_t>(r, chain::kValue188, static_cast<std::int16_t>(s.value188));
  PutField<std::int16_t>(r, chain::kValue116, static_cast<std::int16_t>(s.value116));
  PutField<std::int16_t>(r, chain::kValue192, static_cast<std::int16_t>(s.value192));
  PutField<std::int16_t>(r, chain::kValue196, static_cast<std::int16_t>(s.value196));
  PutField<std::int32_t>(r, chain::kValue200, s.useValue204 ? s.value204 : s.value200);
  PutFieldText(r, chain::kReference, s.reference, 10);
  PutField<std::int16_t>(r, chain::kValue196b, static_cast<std::int16_t>(s.value196));
  PutField<std::int16_t>(r, chain::kValue144, static_cast<std::int16_t>(s.value144));
}

void StoreLineMemo(std::uint8_t* r, std::int32_t id, const StoredTransaction& s, const TransactionLine& line) {
  std::string memo = s.sourceKind == kSourceTransfer || line.memo == nullptr ? "" : line.memo;
  std::int32_t text = GetField<std::int32_t>(r, chain::kLineText);
  if (std::string(GetType3Text(1, text).c_str()) == memo) return;
  PutField<std::int32_t>(r, chain::kLineText, StoreText(text, 1, id, memo));
}

void DeleteChainRecord(std::int32_t id) {
  if (const std::uint8_t* r = UseRecordAtLeast(kChainType, id, kChainSize)) {
    std::int32_t text = GetField<std::int32_t>(r, chain::kLineText);
    ReleaseRecord(kChainType, id);
    if (text != 0) DeleteRecord(kRecordTypeText3, text);
  }
  DeleteRecord(kChainType, id);
}

void SendList(std::int16_t list, std::int16_t parameter, std::int32_t value) {
  void* params = nullptr;
  if (parameter != 0) AppendPackedParameter(&params, parameter, 2, &value);
  NotifyListUpdate(list, params, false);
}

void ChainListUpdates() {
  SendList(42, 639, 2);
  SendList(29, 613, 8);
  SendList(287, 0, 0);
  SendList(289, 0, 0);
}

}  // namespace

std::int32_t StoreTransactionChain(std::int32_t existingFirst, const StoredTransaction& stored) {
  std::int32_t setId = 0;
  std::int32_t headerText = 0;
  std::int32_t secondText = 0;
  std::vector<std::int32_t> old;
  if (const std::uint8_t* first = UseRecordAtLeast(kChainType, existingFirst, kChainSize)) {
    setId = GetField<std::int32_t>(first, chain::kSetId);
    headerText = GetField<std::int32_t>(first, chain::kHeaderText);
    secondText = GetField<std::int32_t>(first, chain::kSecondText);
    ReleaseRecord(kChainType, existingFirst);
    old = ChainIds(setId);
  }
  std::int32_t n = LineCount(stored.lines);
  if (setId == 0 && n > 0) setId = GetNextSetID(kChainType);
  if (setId == 0) return 0;
  std::int32_t result = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t id = i < static_cast<std::int32_t>(old.size()) ? old[i] : 0;
    if (id == 0) NewRecord(kChainType, kKindStoredLine, &id);
    if (i == 0) {
      result = id;
      headerText = StoreText(headerText, 1, id, stored.memo);
      headerText = StoreText(headerText, 2, id, stored.secondText);
      headerText = StoreText(headerText, 3, id, ScrambleCString(stored.name));
      static constexpr std::int16_t kItems[5] = {4, 5, 6, 7, 9};
      for (int k = 0; k < 5; ++k) {
        if (!stored.texts[k].empty()) headerText = StoreText(headerText, kItems[k], id, stored.texts[k]);
      }
      secondText = StoreText(secondText, 1, id, stored.secondTexts[0]);
      secondText = StoreText(secondText, 2, id, stored.secondTexts[1]);
    }
    std::uint8_t* r = UseRecordAtLeast(kChainType, id, kChainSize);
    if (r == nullptr) r = UseRecordOrFail(kChainType, id);
    FillChainRecord(r, stored, stored.lines[i], setId, i, headerText, secondText);
    StoreLineMemo(r, id, stored, stored.lines[i]);
    MarkRecordChanged(kFieldChainWhole, id);
    ReleaseRecord(kChainType, id);
  }
  for (std::size_t k = static_cast<std::size_t>(n); k < old.size(); ++k) DeleteChainRecord(old[k]);
  if (n == 0) {
    if (headerText != 0) DeleteRecord(kRecordTypeText3, headerText);
    if (secondText != 0) DeleteRecord(kRecordTypeText3, secondText);
  }
  ChainListUpdates();
  return result;
}

void DeleteRecordChain8(std::int32_t firstId) {
  const std::uint8_t* first = UseRecordAtLeast(kChainType, firstId, kChainSize);
  if (first == nullptr) return;
  std::int32_t setId = GetField<std::int32_t>(first, chain::kSetId);
  std::int32_t headerText = GetField<std::int32_t>(first, chain::kHeaderText);
  std::int32_t secondText = GetField<std::int32_t>(first, chain::kSecondText);
  std::uint32_t flags = GetField<std::uint32_t>(first, chain::kFlags);
  std::int32_t value164 = GetField<std::int32_t>(first, chain::kValue200);
  ReleaseRecord(kChainType, firstId);
  for (std::int32_t id : ChainIds(setId)) DeleteChainRecord(id);
  if (headerText != 0) DeleteRecord(kRecordTypeText3, headerText);
  if (secondText != 0) DeleteRecord(kRecordTypeText3, secondText);
  SendList(42, 639, 2);
  void* params = nullptr;
  std::int32_t eight = 8;
  AppendPackedParameter(&params, 638, 2, &eight);
  AppendPackedParameter(&params, 1331, 2, &firstId);
  NotifyCheckWindow(20, params);
  SendList(29, 613, 8);
  SendList(287, 0, 0);
  if ((flags & (1u << 16)) != 0) SendList(289, 1344, value164);
}

std::vector<std::int32_t> StoredChainRecords(std::int32_t firstId) {
  const std::uint8_t* first = UseRecordAtLeast(kChainType, firstId, kChainSize);
  if (first == nullptr) return {};
  const std::int32_t setId = GetField<std::int32_t>(first, chain::kSetId);
  ReleaseRecord(kChainType, firstId);
  return ChainIds(setId);
}
