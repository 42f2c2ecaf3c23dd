// Recurring sale and purchase templates (see sale_templates.h).
#include "trade/sale_templates.h"

#include <vector>

#include "cards/card_terms.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_schedule.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/transaction_currency.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sales_lines.h"

namespace {

constexpr std::int16_t kTextType = 27;
constexpr std::int16_t kLineTextType = 2;
constexpr std::int16_t kTermsType = 29;
constexpr std::int16_t kPrefOptionSales = 762;
constexpr std::int16_t kPrefOptionPurchases = 763;
constexpr std::int16_t kPrefTaxInclusiveLayout = 910;
constexpr std::int16_t kMessageList = 42;
constexpr std::int16_t kUseList = 29;
constexpr std::int16_t kRecurringList = 287;
constexpr std::int16_t kRemindersList = 289;
constexpr std::int16_t kParameterListKind = 639;
constexpr std::int16_t kParameterRecordType = 613;
constexpr std::int16_t kParameterSide = 614;
constexpr std::uint32_t kLineTaxInclusive = 1u << 1;

void Notify(std::int16_t list, std::initializer_list<std::pair<std::int16_t, std::int32_t>> parameters) {
  void* block = nullptr;
  for (const auto& [id, value] : parameters) AppendPackedParameter(&block, id, 2, &value);
  NotifyListUpdate(list, block, false);
}

std::int32_t TermsOf(const SalePurchaseHeader& h) {
  TermsValues values;
  values.rule = h.TermsDueType;
  values.days1 = h.TermsDiscountDays;
  values.days2 = h.TermsBalanceDueDays;
  values.discount = h.TermsDiscountPercent;
  values.lateCharge = h.TermsLateChargePercent;
  return FindOrCreateTermsRecord(values);
}

void TakeTerms(std::int32_t terms, SalePurchaseHeader* h) {
  TermsValues values;
  ReadTermsValues(terms, &values);
  h->TermsDueType = values.rule;
  h->TermsDiscountDays = values.days1;
  h->TermsBalanceDueDays = values.days2;
  h->TermsDiscountPercent = values.discount;
  h->TermsLateChargePercent = values.lateCharge;
}

// The ids of the template's line records in position order.
std::vector<std::int32_t> LineIds(std::int32_t id) {
  std::vector<std::int32_t> ids;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, id);
  for (std::uint8_t* r = FindRecord(stpl_line::kRecordType, stpl_line::kIndexOfTemplate, prefix, 4, kRelationEqual);
       r != nullptr;
       r = NextMatchingRecord(stpl_line::kRecordType, stpl_line::kIndexOfTemplate, prefix, 4, kRelationEqual)) {
    const std::int32_t lineId = RecordImageId(r);
    ReleaseRecord(stpl_line::kRecordType, lineId);
    if (!ids.empty() && lineId == ids.front()) break;
    ids.push_back(lineId);
  }
  return ids;
}

void DeleteLine(std::int32_t lineId) {
  const std::uint8_t* r = UseRecordAtLeast(stpl_line::kRecordType, lineId, stpl_line::kSize);
  if (r == nullptr) return;
  const std::int32_t text = GetField<std::int32_t>(r, stpl_line::kDescriptionText);
  ReleaseRecord(stpl_line::kRecordType, lineId);
  if (text > 0) DeleteRecord(kLineTextType, text);
  DeleteRecord(stpl_line::kRecordType, lineId);
}

void WriteLine(std::uint8_t* r, const SalePurchaseLine& line, const SalePurchaseHeader& h, std::int32_t id,
               std::int32_t position, std::int32_t text) {
  PutField<double>(r, stpl_line::kQuantity, line.Quantity);
  PutField<double>(r, stpl_line::kPrice, line.Price);
  PutField<double>(r, stpl_line::kAmount, line.Amount);
  PutField<double>(r, stpl_line::kDiscount, line.DiscountPercent);
  PutField<std::int32_t>(r, stpl_line::kTemplate, id);
  PutField<std::int32_t>(r, stpl_line::kItem, line.ItemId);
  PutField<std::int32_t>(r, stpl_line::kJob, line.JobId);
  PutField<std::int32_t>(r, stpl_line::kDescriptionText, text);
  PutField<std::int32_t>(r, stpl_line::kAccount, line.AccountId);
  PutField<std::int32_t>(r, stpl_line::kTaxCode, line.TaxCodeId);
  PutField<std::int32_t>(r, stpl_line::kPosition, position);
  PutField<std::int32_t>(r, stpl_line::kLineDate, line.LineDate);
  const std::uint32_t flags = GetField<std::uint32_t>(r, stpl_line::kFlags) & ~kLineTaxInclusive;
  PutField<std::uint32_t>(r, stpl_line::kFlags, flags | (line.HasTaxInclusiveValues ? kLineTaxInclusive : 0u));
  PutField<std::int16_t>(r, stpl_line::kPriceLevel, line.PriceLevel);
  PutField<std::int16_t>(r, stpl_line::kLineKind, line.LineKind);
  PutField<double>(r, stpl_line::kBaseAmount, line.BaseAmount);
  PutField<double>(r, stpl_line::kAmountIncludingTax, line.AmountIncludingTax);
  PutField<double>(r, stpl_line::kPriceIncludingTax, line.PriceIncludingTax);
  PutField<std::int32_t>(r, stpl_line::kLocation, h.DocumentStage != kStageQuote ? line.LocationId : 0);
}

// Writes one line into the line record (a new one for 0); its description
// is text 1 of the line's text record.
void SaveLine(const SalePurchaseLine& line, const SalePurchaseHeader& h, std::int32_t id, std::int32_t position,
              std::int32_t lineId) {
  if (lineId == 0) {
    NewRecord(stpl_line::kRecordType, static_cast<std::int16_t>(stpl_line::kSaleKind + h.IsPurchase), &lineId);
  }
  std::uint8_t* r = UseRecordAtLeast(stpl_line::kRecordType, lineId, stpl_line::kSize);
  if (r == nullptr) {
    ProgramFailureFlag = 1;
    MarkUpdateForAbort();
    return;
  }
  std::int32_t text = GetField<std::int32_t>(r, stpl_line::kDescriptionText);
  if (text != 0 || !line.DescriptionText.empty()) {
    text = SetType2Text(1, stpl_line::kRecordType, lineId, text, line.DescriptionText.c_str());
  }
  WriteLine(r, line, h, id, position, text);
  MarkRecordChanged(stpl_line::kFieldWhole, lineId);
  ReleaseRecord(stpl_line::kRecordType, lineId);
}

void WriteHeader(std::uint8_t* r, const SalePurchaseHeader& h, std::int32_t text, std::int32_t terms) {
  PutField<double>(r, stpl_doc::kFreight, h.Freight);
  PutField<double>(r, stpl_doc::kFreightIncludingTax, h.FreightIncludingTax);
  PutField<std::int32_t>(r, stpl_doc::kCard, h.CardId);
  PutField<std::int32_t>(r, stpl_doc::kSalesperson, h.SalespersonId);
  PutField<std::int32_t>(r, stpl_doc::kTextRecord, text);
  PutField<std::int32_t>(r, stpl_doc::kShipVia, h.ShipViaId);
  PutField<std::int32_t>(r, stpl_doc::kFreightTaxCode, h.FreightTaxCodeId);
  PutField<std::int32_t>(r, stpl_doc::kTerms, terms);
  PutField<std::int32_t>(r, stpl::kCurrency, GetCardCurrency(h.CardId));
  PutField<std::int32_t>(r, stpl_doc::kReferralSource, h.ReferralSourceId);
  std::uint32_t flags = GetField<std::uint32_t>(r, stpl::kFlags) & ~(stpl_doc::kFlagYearEnd | stpl_doc::kFlagTaxInclusive);
  if (h.YearEndAdjustment) flags |= stpl_doc::kFlagYearEnd;
  if (h.TaxInclusive) flags |= stpl_doc::kFlagTaxInclusive;
  PutField<std::uint32_t>(r, stpl::kFlags, flags);
  PutField<std::int16_t>(r, stpl::kLayout, static_cast<std::int16_t>(h.Layout));
  PutField<std::int16_t>(r, stpl_doc::kStage, static_cast<std::int16_t>(h.DocumentStage));
  PutField<std::uint16_t>(r, stpl_doc::kCardOptionWord, static_cast<std::uint16_t>(h.CardOptionWord));
}

// The header a template gives a new document; false for a missing one.
// The card's ship-to text replaces the template's only on a sale for
// another card whose name is known.
bool LoadHeader(std::int32_t id, std::int32_t card, SalePurchaseHeader* h, bool* fullCopy) {
  const std::uint8_t* r = UseRecordAtLeast(stpl::kRecordType, id, stpl::kSize);
  if (r == nullptr) return false;
  const std::uint32_t flags = GetField<std::uint32_t>(r, stpl::kFlags);
  const std::int32_t ownCard = GetField<std::int32_t>(r, stpl_doc::kCard);
  const std::int32_t text = GetField<std::int32_t>(r, stpl_doc::kTextRecord);
  const std::int32_t terms = GetField<std::int32_t>(r, stpl_doc::kTerms);
  h->IsPurchase = GetField<std::int16_t>(r, stpl::kKind) == stpl::kPurchaseKind ? 1 : 0;
  h->Layout = GetField<std::int16_t>(r, stpl::kLayout);
  const bool timeBilling = h->Layout == kLayoutTimeBilling;
  *fullCopy = !timeBilling || GetPreferenceValue(kPrefTaxInclusiveLayout) != 0;
  h->Date = static_cast<std::int32_t>(TodayDayNumber);
  h->CardId = card != 0 ? card : ownCard;
  h->SalespersonId = GetField<std::int32_t>(r, stpl_doc::kSalesperson);
  h->CardOptionWord = GetField<std::uint16_t>(r, stpl_doc::kCardOptionWord);
  h->SourceKind = GetField<std::int16_t>(r, stpl::kSourceKind);
  if (*fullCopy) {
    h->Freight = GetField<double>(r, stpl_doc::kFreight);
    h->FreightIncludingTax = GetField<double>(r, stpl_doc::kFreightIncludingTax);
    h->FreightTaxCodeId = GetField<std::int32_t>(r, stpl_doc::kFreightTaxCode);
    h->ShipViaId = GetField<std::int32_t>(r, stpl_doc::kShipVia);
  }
  h->YearEndAdjustment = (flags & stpl_doc::kFlagYearEnd) != 0 ? 1 : 0;
  h->TaxInclusive = (flags & stpl_doc::kFlagTaxInclusive) != 0 ? 1 : 0;
  h->OptionFlag1 = GetPreferenceValue(h->IsPurchase ? kPrefOptionPurchases : kPrefOptionSales);
  const std::int16_t stage = GetField<std::int16_t>(r, stpl_doc::kStage);
  h->DocumentStage = stage == kStageQuote ? kStageQuote : stage == kStageOrder ? kStageOrder : kStageInvoice;
  h->StageAsLoaded = h->DocumentStage;
  h->Uninvoiced = h->DocumentStage < kStageInvoice ? 1 : 0;
  h->CategoryId = GetField<std::int32_t>(r, stpl::kCategory);
  h->ReferralSourceId = GetField<std::int32_t>(r, stpl_doc::kReferralSource);
  const bool givenNumber = (flags & stpl::kUseGivenNumber) != 0;
  ReleaseRecord(stpl::kRecordType, id);
  if (timeBilling && *fullCopy && h->FreightTaxCodeId == kTaxCodeNone) h->FreightTaxCodeId = kTaxCodeNotTaxable;
  h->TaxCodeId = h->FreightTaxCodeId > kTaxCodeNotTaxable ? h->FreightTaxCodeId : kTaxCodeNotTaxable;
  h->JournalMemoText = GetType27Text(2, text).c_str();
  h->CommentText = GetType27Text(3, text).c_str();
  if (*fullCopy) h->ShipToText = GetType27Text(1, text).c_str();
  if (*fullCopy && !h->IsPurchase && h->CardId != ownCard) {
    const std::string name = Card_GetName(h->CardId).c_str();
    if (!name.empty()) h->ShipToText = name;
  }
  TakeTerms(terms, h);
  const std::string number = givenNumber ? RecordText(stpl::kRecordType, id, stpl::kNumberText, stpl::kNumberTextLength)
                                         : SalePurchaseNumber_Next(h->IsPurchase);
  SalePurchase_CopyText(h->DocumentNumber, kDocumentNumberSize, number.c_str(), sale::kMaxNumberCharacters);
  return true;
}

SalePurchaseLine ReadLine(const std::uint8_t* r, const SalePurchaseHeader& h, bool severalLocations) {
  SalePurchaseLine line;
  line.Quantity = GetField<double>(r, stpl_line::kQuantity);
  line.Price = GetField<double>(r, stpl_line::kPrice);
  line.Amount = GetField<double>(r, stpl_line::kAmount);
  line.DiscountPercent = GetField<double>(r, stpl_line::kDiscount);
  line.BaseAmount = GetField<double>(r, stpl_line::kBaseAmount);
  line.AmountIncludingTax = GetField<double>(r, stpl_line::kAmountIncludingTax);
  line.PriceIncludingTax = GetField<double>(r, stpl_line::kPriceIncludingTax);
  line.PriceLevel = GetField<std::int16_t>(r, stpl_line::kPriceLevel);
  line.AccountId = GetField<std::int32_t>(r, stpl_line::kAccount);
  line.JobId = GetField<std::int32_t>(r, stpl_line::kJob);
  line.ItemId = GetField<std::int32_t>(r, stpl_line::kItem);
  line.TaxCodeId = GetField<std::int32_t>(r, stpl_line::kTaxCode);
  line.LineDate = GetField<std::int32_t>(r, stpl_line::kLineDate);
  line.HasTaxInclusiveValues = (GetField<std::uint32_t>(r, stpl_line::kFlags) & kLineTaxInclusive) != 0 ? 1 : 0;
  line.LineKind = GetField<std::int16_t>(r, stpl_line::kLineKind);
  if (h.IsPurchase && h.DocumentStage == kStageInvoice) line.PreviouslyReceived = line.Quantity;
  if (severalLocations) {
    line.LocationId = h.DocumentStage != kStageQuote ? GetField<std::int32_t>(r, stpl_line::kLocation) : 0;
  } else {
    line.LocationId = Item_DefaultLocation(line.ItemId);
  }
  return line;
}

bool IsStockItem(std::int32_t item) {
  if (item == 0) return false;
  const std::uint8_t* r = UseRecord(kRecordTypeItem, item);
  if (r == nullptr) return false;
  const bool stock = RecordImageKind(r) == kKindItemRecord;
  ReleaseRecord(kRecordTypeItem, item);
  return stock;
}

void LoadLines(std::int32_t id, bool fullCopy, SalePurchaseDocument* d) {
  SalePurchaseHeader& h = d->header;
  const bool dropStock = h.Layout == kLayoutTimeBilling && !fullCopy;
  const bool several = HasSeveralLocations();
  double subtotal = 0;
  for (const std::int32_t lineId : LineIds(id)) {
    const std::uint8_t* r = UseRecordAtLeast(stpl_line::kRecordType, lineId, stpl_line::kSize);
    if (r == nullptr) continue;
    SalePurchaseLine line = ReadLine(r, h, several);
    const std::int32_t text = GetField<std::int32_t>(r, stpl_line::kDescriptionText);
    ReleaseRecord(stpl_line::kRecordType, lineId);
    if (dropStock && IsStockItem(line.ItemId)) continue;
    line.DescriptionText = GetType2Text(1, text).c_str();
    // A taxed line keeps its own code and the document takes it, as a
    // stored document loads: replacing it by the freight's code would drop
    // the tax of every line when the freight is not taxed.
    if (line.TaxCodeId > kTaxCodeNotTaxable) h.TaxCodeId = line.TaxCodeId;
    subtotal = RoundToDecimals(2, subtotal + line.Amount);
    d->lines.push_back(std::move(line));
  }
  h.Subtotal = subtotal;
  h.BalanceDue = RoundToDecimals(2, h.Subtotal + h.Freight);
}

SalePurchaseDocument& Handed() {
  static SalePurchaseDocument document;
  return document;
}

std::int32_t SaveHanded(const RecurringSchedule& s) {
  const std::int32_t id = SaleTemplate_Save(0, Handed(), s);
  if (ProgramFailureFlag != 0) return 0;
  SalePurchase_FreeDocument(&Handed());
  return id;
}

}  // namespace

std::int32_t Item_DefaultLocation(std::int32_t item) {
  return item != 0 && Item_IsInventoried(item) != 0 ? 1 : 0;
}

std::int32_t SaleTemplate_Save(std::int32_t id, const SalePurchaseDocument& document, const RecurringSchedule& s) {
  const SalePurchaseHeader& h = document.header;
  const std::int16_t kind = static_cast<std::int16_t>(stpl::kSaleKind + h.IsPurchase);
  if (id == 0 || UseRecord(stpl::kRecordType, id) == nullptr) {
    NewRecord(stpl::kRecordType, kind, &id);
  } else {
    ReleaseRecord(stpl::kRecordType, id);
  }
  std::uint8_t* r = UseRecordAtLeast(stpl::kRecordType, id, stpl::kSize);
  if (r == nullptr) {
    ProgramFailureFlag = 1;
    MarkUpdateForAbort();
    return 0;
  }
  const std::int32_t oldTerms = GetField<std::int32_t>(r, stpl_doc::kTerms);
  std::int32_t text = GetField<std::int32_t>(r, stpl_doc::kTextRecord);
  ReleaseRecord(stpl::kRecordType, id);
  const std::int32_t terms = TermsOf(h);
  text = SetType27Text(1, stpl::kRecordType, id, text, h.ShipToText.c_str());
  text = SetType27Text(2, stpl::kRecordType, id, text, h.JournalMemoText.c_str());
  text = SetType27Text(3, stpl::kRecordType, id, text, h.CommentText.c_str());
  r = UseRecordAtLeast(stpl::kRecordType, id, stpl::kSize);
  if (r == nullptr) {
    ProgramFailureFlag = 1;
    MarkUpdateForAbort();
    return 0;
  }
  RecurringSchedule schedule = s;
  schedule.sourceKind = h.IsPurchase ? 27 : 26;
  PutSaleTemplateSchedule(r, schedule);
  WriteHeader(r, h, text, terms);
  MarkRecordChanged(stpl::kFieldWhole, id);
  ReleaseRecord(stpl::kRecordType, id);
  if (oldTerms != 0 && oldTerms != terms && !IsTermsRecordReferenced(oldTerms)) DeleteRecord(kTermsType, oldTerms);
  Notify(kMessageList, {{kParameterListKind, h.IsPurchase + 3}});
  Notify(kUseList, {{kParameterRecordType, stpl::kRecordType}, {kParameterSide, h.IsPurchase}});
  Notify(kRecurringList, {});
  Notify(kRemindersList, {});
  SaleTemplate_SaveLines(document, id);
  return id;
}

void SaleTemplate_SaveLines(const SalePurchaseDocument& document, std::int32_t id) {
  const std::vector<std::int32_t> existing = LineIds(id);
  const std::size_t count = document.lines.size();
  for (std::size_t i = 0; i < count; ++i) {
    SaveLine(document.lines[i], document.header, id, static_cast<std::int32_t>(i),
             i < existing.size() ? existing[i] : 0);
  }
  for (std::size_t i = count; i < existing.size(); ++i) DeleteLine(existing[i]);
}

bool SaleTemplate_Load(std::int32_t id, SalePurchaseDocument* document, TransactionCurrency* currency,
                       std::int32_t card) {
  SalePurchase_FreeDocument(document);
  bool fullCopy = true;
  if (!LoadHeader(id, card, &document->header, &fullCopy)) return false;
  if (currency != nullptr) {
    TransactionCurrency_SetCurrency(currency, GetCardCurrency(document->header.CardId), true);
  }
  LoadLines(id, fullCopy, document);
  SalesDocument_RecalcTotals(document);
  return true;
}

void SaleTemplate_DeleteLines(std::int32_t id) {
  for (const std::int32_t lineId : LineIds(id)) DeleteLine(lineId);
}

void SaleTemplate_Delete(std::int32_t id) {
  SaleTemplate_DeleteLines(id);
  RecurringSchedule s;
  if (!ReadSaleTemplateSchedule(id, &s)) return;
  const std::uint8_t* r = UseRecordAtLeast(stpl::kRecordType, id, stpl::kSize);
  if (r == nullptr) return;
  const std::int32_t text = GetField<std::int32_t>(r, stpl_doc::kTextRecord);
  const std::int32_t terms = GetField<std::int32_t>(r, stpl_doc::kTerms);
  const std::int32_t side = GetField<std::int16_t>(r, stpl::kKind) == stpl::kPurchaseKind ? 1 : 0;
  ReleaseRecord(stpl::kRecordType, id);
  if (text > 0) DeleteRecord(kTextType, text);
  DeleteRecord(stpl::kRecordType, id);
  if (terms != 0 && !IsTermsRecordReferenced(terms)) DeleteRecord(kTermsType, terms);
  Notify(kMessageList, {{kParameterListKind, side + 3}});
  Notify(static_cast<std::int16_t>(206 + side), {});
  Notify(kUseList, {{kParameterRecordType, stpl::kRecordType}, {kParameterSide, side}});
  Notify(kRecurringList, {});
  if (s.remind) Notify(kRemindersList, {{1344, s.user}});
}

std::int32_t SaleTemplate_CopyForCard(std::int32_t id, std::int32_t card, const RecurringSchedule& s) {
  SalePurchaseDocument copy;
  if (!SaleTemplate_Load(id, &copy, nullptr, card)) return 0;
  return SaleTemplate_Save(0, copy, s);
}

SalePurchaseDocument SaleTemplate_CopyForSaving(const SalePurchaseDocument& document) {
  SalePurchaseDocument copy = SalePurchase_CopyDocument(document, false);
  for (SalePurchaseLine& line : copy.lines) {
    if (line.BackorderQuantity == 0) continue;
    line.Quantity = RoundToDecimals(3, line.Quantity + line.BackorderQuantity);
    line.BackorderQuantity = 0;
    const double share = (100 - line.DiscountPercent) * line.Quantity / 100;
    line.Amount = line.Price != 0 ? RoundToDecimals(2, share * line.Price) : 0;
    line.AmountIncludingTax = line.PriceIncludingTax != 0 ? RoundToDecimals(2, share * line.PriceIncludingTax) : 0;
  }
  return copy;
}

void SaleTemplate_HandForSaving(SalePurchaseDocument document) { Handed() = std::move(document); }

void SaleTemplate_OpenSaveAsRecurring(SalePurchaseDocument copy, std::int32_t kind) {
  const SalePurchaseHeader& h = copy.header;
  const std::string memo = h.JournalMemoText;
  const DayNumber date = static_cast<DayNumber>(h.Date);
  const std::int32_t category = h.CategoryId;
  const std::int32_t currency = GetCardCurrency(h.CardId);
  SaleTemplate_HandForSaving(std::move(copy));
  OpenSaveAsRecurring(kind, nullptr, memo, date, category, currency);
}

std::int32_t SaleTemplate_RecordDue(std::int32_t id, DayNumber date) {
  SalePurchaseDocument document;
  TransactionCurrency currency;
  std::int32_t recorded = 0;
  if (SaleTemplate_Load(id, &document, &currency)) {
    document.header.Date = date;
    RecordCheckOptions options;
    options.unattended = true;
    options.currency = &currency;
    options.severalLocations = HasSeveralLocations();
    options.recurringTemplate = id;
    if (SalePurchase_CheckAndRecord(&document, currency, options, &recorded) != kRecorded) recorded = 0;
  }
  SalePurchase_FreeDocument(&document);
  if (recorded == 0) ProgramFailureFlag = 1;
  return recorded;
}

void InstallSaleTemplateHooks() {
  SaleTemplateHooks hooks;
  hooks.save = SaveHanded;
  hooks.remove = SaleTemplate_Delete;
  hooks.copyForCard = SaleTemplate_CopyForCard;
  hooks.recordDue = SaleTemplate_RecordDue;
  SetSaleTemplateHooks(hooks);
}
