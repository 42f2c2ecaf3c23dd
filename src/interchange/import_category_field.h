// The category field of the transaction importers: a category named by its
// exact name, checked against the category the record already carries.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// Status codes of a category field (warnings: the record is kept).
constexpr std::int32_t kImportCategoryRefused = 456;
constexpr std::int32_t kImportCategoryCut = 457;
constexpr std::int32_t kImportCategoryNotFound = 458;
constexpr std::int32_t kImportCategoryDiffers = 459;
constexpr std::int32_t kImportCategoryNotTracked = 460;

// Reads the text into *categoryId (0: none given yet); 0 when accepted,
// else the status code. While categories are not tracked any text is
// refused and the id becomes 0; an empty text keeps the given id. A text
// of bad characters, cut to 15 characters or naming no category leaves
// 0; a category other than the one given keeps the given one.
std::int32_t ImportCategoryField(sys::CString text, std::int32_t* categoryId);
