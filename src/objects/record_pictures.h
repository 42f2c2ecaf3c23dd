// The pictures of items and cards: an image file kept in the pictures
// folder beside the company file (its folder and item 3 of string list
// 1660), whose plain file name the record keeps as a string of its text
// record (string 6 of an item's, 18 of a card's). Since the company file
// may be shared, a stored name is joined to the folder only when it is a
// plain file name: a name with a separator, a drive, "." or ".." names no
// picture.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int16_t kPictureTexts = 1660;

// True for a name without separators, drive colon or dot-only parts.
bool IsPlainPictureName(const std::string& name);
// The folder and the name joined; the folder itself for an empty name;
// empty for a name that is not plain.
std::string PicturePath(const std::string& name);
// Makes the pictures folder when it is missing; false when it cannot.
bool EnsurePicturesFolder();

// The stored picture name of an item (record type 5) or card (11), and its
// storing inside the caller's update (an empty name removes it).
std::string StoredPictureName(std::int16_t recordType, std::int32_t id);
bool StorePictureName(std::int16_t recordType, std::int32_t id, const std::string& name);

// Copies the chosen file into the pictures folder under its name (asking
// before a file of that name is replaced); true when the folder then holds
// it. A file already there is not copied.
bool CopyPictureIntoFolder(const std::string& chosenPath, const std::string& name);

// The size of the file as the picture window shows it: kilobytes, or
// megabytes above 1,024 kilobytes, with two decimals (0 for no file).
std::string PictureSizeText(const std::string& path);
