// The quantities of an item on sales orders and on purchase orders, kept on
// the item record and changed as order lines are saved or removed.
#pragma once

#include <cstdint>

// Takes the quantity off the item's total on orders of the side (0 sales,
// 1 purchases), to 3 decimals; nothing for quantity 0 or a missing item.
// Inside the caller's update.
void Item_AdjustOrderQuantity(std::int32_t side, double quantity, std::int32_t itemId);
