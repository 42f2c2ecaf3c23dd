// List 130: the layouts a forms batch can print with, the positions (from
// 1) in the main form catalogue of the entries whose form type is the one
// the batch selection's group prints, in catalogue order.
#pragma once

#include <cstdint>

constexpr std::int16_t kBatchLayoutsList = 130;

void InstallBatchLayoutList();
