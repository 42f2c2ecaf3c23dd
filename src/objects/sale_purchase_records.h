// The stored form of a sale or purchase: the document record (type 15), its
// line records (type 16) and the codes they carry. Offsets are bytes into
// the record image, little-endian; the engine owns bytes 0 to 11 of every
// record (the id at 8).
#pragma once

#include <cstdint>

constexpr std::int16_t kRecordTypeDocumentLine = 16;
constexpr std::int16_t kRecordTypeDocumentText = 27;
constexpr std::int16_t kKindSale = 22;
constexpr std::int16_t kKindSaleLine = 24;
constexpr std::int16_t kKindPurchaseLine = 25;
constexpr std::int16_t kKindItem = 8;

// Sale or purchase record (type 15, kind 22 sale, 23 purchase). The amount
// slots of an invoice are accumulated by the posting of its journal lines.
namespace sale {
constexpr int kStamp = 14;
constexpr int kSubtotal = 16;  // amount slot 0
constexpr int kSlots = 16;     // amount slots 0 to 6, 8 bytes each
constexpr int kTaxTotal = 40;  // amount slot 3
constexpr int kFreight = 56;   // amount slot 5
constexpr int kBalanceDue = 72;
constexpr int kCard = 88;
constexpr int kSalesperson = 92;
constexpr int kTextRecord = 96;
constexpr int kShipVia = 100;
constexpr int kSetId = 104;
constexpr int kTerms = 108;
constexpr int kFreightTaxCode = 112;
constexpr int kPromisedDate = 116;
constexpr int kDate = 120;
constexpr int kFlags = 124;  // bit 0 year-end adjustment, 1 option 1, 2 tax-inclusive, 3 option 3
constexpr int kLayout = 128;
constexpr int kSourceKind = 130;
constexpr int kYearIndex = 132;
constexpr int kPeriod = 134;
constexpr int kStatus = 136;
constexpr int kPaymentCount = 138;
constexpr int kNumber = 140;
constexpr int kNumberLength = 10;  // at most 8 characters and the terminator
constexpr int kCustomerReference = 150;
constexpr int kCustomerReferenceLength = 22;  // at most 20 characters
constexpr int kCurrencyRecord = 172;
constexpr int kReferralSource = 176;
constexpr int kFreightIncludingTax = 180;
constexpr int kCategory = 188;
constexpr int kCardOptionWord = 192;
constexpr int kReceiptCode = 194;
constexpr int kLinkedDocument = 196;
constexpr int kSize = 200;

constexpr std::uint32_t kFlagYearEnd = 1;
constexpr std::uint32_t kFlagOption1 = 2;
constexpr std::uint32_t kFlagTaxInclusive = 4;
constexpr std::uint32_t kFlagOption3 = 8;
constexpr int kMaxNumberCharacters = 8;
constexpr int kMaxReferenceCharacters = 20;
}  // namespace sale

// Line record (type 16, kind 24 sale line, 25 purchase line).
namespace sale_line {
constexpr int kQuantity = 16;
constexpr int kUnitPrice = 24;
constexpr int kDiscount = 32;
constexpr int kAmount = 40;
constexpr int kCostOfGoods = 48;
constexpr int kDocument = 56;
constexpr int kItem = 60;
constexpr int kJob = 64;
constexpr int kDescriptionText = 68;
constexpr int kAccount = 72;
constexpr int kTaxCode = 76;
constexpr int kPosition = 80;
constexpr int kLineDate = 84;
constexpr int kFlags = 88;  // bit 0 line flag 0, bit 1 tax-inclusive values
constexpr int kPriceLevel = 92;
constexpr int kLineKind = 94;
constexpr int kBaseAmount = 96;
constexpr int kAmountIncludingTax = 104;
constexpr int kPriceIncludingTax = 112;
constexpr int kPreviouslyReceived = 120;
constexpr int kOrderedQuantity = 128;
constexpr int kLocation = 136;
constexpr int kSize = 140;
constexpr std::int16_t kIndexDocument = 2;
}  // namespace sale_line

// Document status codes.
constexpr std::int16_t kStatusQuote = 0;
constexpr std::int16_t kStatusOrder = 1;
constexpr std::int16_t kStatusOpen = 2;
constexpr std::int16_t kStatusCredit = 3;
constexpr std::int16_t kStatusClosed = 4;
constexpr std::int16_t kStatusConversion = 5;

// Document stages.
constexpr std::int32_t kStageQuote = 0;
constexpr std::int32_t kStageOrder = 1;
constexpr std::int32_t kStageInvoice = 2;
constexpr std::int32_t kStageReceiveItems = 3;

// Layouts.
constexpr std::int32_t kLayoutService = 0;
constexpr std::int32_t kLayoutItem = 1;
constexpr std::int32_t kLayoutProfessional = 2;
constexpr std::int32_t kLayoutTimeBilling = 3;
constexpr std::int32_t kLayoutMiscellaneous = 4;

// Tax codes every document knows: none (a line without an amount) and not taxable.
constexpr std::int32_t kTaxCodeNone = 0;
constexpr std::int32_t kTaxCodeNotTaxable = 1;
