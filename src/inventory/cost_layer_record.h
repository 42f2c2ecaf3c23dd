// The cost layer record (record type 43, kind 203): a quantity of an item
// tied to the line that took it out of stock (a sale line, record type 16)
// and the line that brought it in (a sale or purchase line, or a journal
// line for adjustments and transfers), so that units sold before they were
// supplied, or from receipts whose cost was not final, can be costed again.
//
// States: unsupplied (supplying line 0, outgoing line set); receipt
// (supplying line set, outgoing line 0, flags receipt, tracked and cost
// open); supplied (both set). Quantities are in items, costs per item.
#pragma once

#include <cstdint>

constexpr std::int16_t kRecordTypeCostLayer = 43;
constexpr std::int16_t kKindCostLayer = 203;

namespace cost_layer {
constexpr int kQuantity = 16;
constexpr int kUnitCost = 24;
constexpr int kItem = 32;
constexpr int kLocation = 36;
constexpr int kSupplyingLine = 40;
constexpr int kFlags = 44;
constexpr int kOutgoingLine = 48;
constexpr int kSupplyingKind = 52;
constexpr int kSupplyCost = 56;
constexpr int kOriginalCost = 64;
constexpr int kOwnCost = 72;
constexpr int kSize = 80;

constexpr std::uint32_t kCostOpen = 0x4;
constexpr std::uint32_t kCostFinal = 0x8;
constexpr std::uint32_t kTracked = 0x10;
constexpr std::uint32_t kAdjusted = 0x20;
constexpr std::uint32_t kReturnSupply = 0x40;
constexpr std::uint32_t kReturnAdjusted = 0x80;
constexpr std::uint32_t kItemChanged = 0x100;
constexpr std::uint32_t kReceipt = 0x400;
constexpr std::uint32_t kOutgoingPending = 0x800;
constexpr std::uint32_t kSupplyingPending = 0x1000;

constexpr std::int32_t kFieldWhole = 22575;
constexpr std::int32_t kFieldOutgoingLine = 22577;
constexpr std::int32_t kFieldQuantity = 22578;
constexpr std::int32_t kFieldUnitCost = 22579;
constexpr std::int32_t kFieldItem = 22580;
constexpr std::int32_t kFieldSupplyingLine = 22582;
constexpr std::int32_t kFieldCostOpen = 22583;
constexpr std::int32_t kFieldCostFinal = 22584;
constexpr std::int32_t kFieldTracked = 22586;
constexpr std::int32_t kFieldAdjusted = 22587;
constexpr std::int32_t kFieldReturnSupply = 22588;
constexpr std::int32_t kFieldReturnAdjusted = 22589;
constexpr std::int32_t kFieldSupplyCost = 22590;
constexpr std::int32_t kFieldOriginalCost = 22591;
constexpr std::int32_t kFieldItemChanged = 22592;
constexpr std::int32_t kFieldOwnCost = 22595;
constexpr std::int32_t kFieldOutgoingPending = 22597;
constexpr std::int32_t kFieldSupplyingPending = 22598;

// Keys: 2 (item, location, supplying line, kind 16-bit, outgoing line);
// 3 (item, location, outgoing line, supplying line); 4 (item, supplying
// line, kind 16-bit, outgoing line); 5 (item, outgoing line, supplying line).
constexpr std::int16_t kIndexByLocationSupply = 2;
constexpr std::int16_t kIndexByLocationSale = 3;
constexpr std::int16_t kIndexBySupply = 4;
constexpr std::int16_t kIndexBySale = 5;
}  // namespace cost_layer
