// Item and card pictures (see record_pictures.h).
#include "objects/record_pictures.h"

#include <cstdio>
#include <fstream>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/disk_space.h"
#include "data/file_spec.h"
#include "data/path_text.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "sys/files.h"
#include "sys/paths.h"

namespace {

// Ties the picture name stored with an item or card to a file in the pictures folder. Names become
// paths through PicturePath, which gives an empty path for a name that is not plain, and its
// callers stop on that. StorePictureName changes the stored records and CopyPictureIntoFolder
// changes the disk; neither calls the other, so a caller that wants both has to call both.
constexpr std::int16_t kFolderName = 3;
constexpr std::int16_t kKilobytes = 4;
constexpr std::int16_t kMegabytes = 5;
constexpr std::int16_t kReplaceQuestion = 6;
constexpr std::int16_t kCopyFailed = 7;
constexpr std::int32_t kItemTextRecord = 496;
constexpr std::int32_t kCardTextRecord = 160;

// textOffset is the byte place of the text record's id in the owning record, and string is the
// number of the picture name within that text record. The two field ids are for MarkRecordChanged:
// textField when the id itself changes, pictureField on each store.
struct PictureOwner {
  int textOffset;
  std::int16_t string;
  std::int32_t textField, pictureField;
};

// On false the owner is left unset, so callers test the result before they read any of its
// members.
bool OwnerOf(std::int16_t recordType, PictureOwner* owner) {
  if (recordType == kRecordTypeItem) *owner = {kItemTextRecord, 6, 2693, 2699};
  else if (recordType == kRecordTypeCard) *owner = {kCardTextRecord, 18, 5787, 6016};
  else return false;
  return true;
}

}  // namespace

bool IsPlainPictureName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string::npos;
}

std::string PicturePath(const std::string& name) {
  const std::string folder =
      JoinPath(CompanyFileSpec.GetDirectory(), GetIndString(kPictureTexts, kFolderName).c_str()).c_str();
  if (name.empty()) return folder;
  return IsPlainPictureName(name) ? std::string(JoinPath(folder.c_str(), name.c_str()).c_str()) : std::string();
}

bool EnsurePicturesFolder() {
  sys::CString folder = PicturePath("").c_str();
  RemoveTrailingSeparator(folder);
  if (folder.IsEmpty()) return false;
  // Anything already at this path ends the work here, so CreateDirectory runs only for a missing
  // path. It makes just the last folder of the path; the company file's own folder must exist.
  if (sys::GetFileAttributes(folder.c_str()) != sys::INVALID_FILE_ATTRIBUTES) return true;
  return sys::CreateDirectory(folder.c_str(), nullptr) != 0;
}

std::string StoredPictureName(std::int16_t recordType, std::int32_t id) {
  PictureOwner owner;
  const std::uint8_t* r = OwnerOf(recordType, &owner) && id != 0 ? UseRecord(recordType, id) : nullptr;
  if (r == nullptr) return {};
  // A record too short to hold the id counts as having no picture: a card needs 160 + 4 = 164
  // bytes, an item 500.
  const std::int32_t textId = GetRecordSize(r) >= owner.textOffset + 4 ? GetField<std::int32_t>(r, owner.textOffset) : 0;
  ReleaseRecord(recordType, id);
  return textId != 0 ? std::string(GetType2Text(owner.string, textId).c_str()) : std::string();
}

bool StorePictureName(std::int16_t recordType, std::int32_t id, const std::string& name) {
  PictureOwner owner;
  std::uint8_t* r = OwnerOf(recordType, &owner) && id != 0 ? UseRecordAtLeast(recordType, id, owner.textOffset + 4)
                                                           : nullptr;
  if (r == nullptr) return false;
  const std::int32_t before = GetField<std::int32_t>(r, owner.textOffset);
  // An empty name removes the string, or does nothing when there was no text record. Otherwise the
  // old id goes in and the id to keep comes back, which may differ, for instance when before was
  // 0.
  const std::int32_t after = name.empty() ? (before != 0 ? RemoveType2Text(owner.string, before) : 0)
                                          : SetType2Text(owner.string, recordType, id, before, name.c_str());
  if (after != before) {
    PutField<std::int32_t>(r, owner.textOffset, after);
    MarkRecordChanged(owner.textField, id);
  }
  // Marked even when the id stayed the same, because the name may have changed inside the same
  // text record.
  MarkRecordChanged(owner.pictureField, id);
  ReleaseRecord(recordType, id);
  return true;
}

bool CopyPictureIntoFolder(const std::string& chosenPath, const std::string& name) {
  const std::string target = PicturePath(name);
  if (target.empty()) return false;
  // A file picked from the pictures folder itself is already in place; leaving here avoids the
  // replace question and a copy of the file onto itself.
  if (sys::CString(chosenPath.c_str()).CompareNoCase(target.c_str()) == 0) return true;
  if (FileExistsOnPath(target.c_str())) {
    // The flag is cleared first so that the test after the alert sees only this alert's outcome; a
    // set flag means the file is not to be replaced.
    ProgramFailureFlag = 0;
    AlertListAt(kPictureTexts, kReplaceQuestion, 1);
    if (ProgramFailureFlag != 0) return false;
  }
  // The folder is made first because CopyFile does not create folders. Its last argument 0 lets it
  // overwrite, which the question above has settled by now.
  if (!EnsurePicturesFolder() || sys::CopyFile(chosenPath.c_str(), target.c_str(), 0) == 0) {
    AlertFromStringList(kPictureTexts, kCopyFailed);
    return false;
  }
  return true;
}

std::string PictureSizeText(const std::string& path) {
  double k = 0;
  if (!path.empty()) {
    // Opening at the end makes tellg return the file's length. A file that does not open leaves k
    // at 0, shown as 0.00 kilobytes.
    std::ifstream file(sys::NativePath(path.c_str()), std::ios::binary | std::ios::ate);
    if (file) k = (static_cast<double>(file.tellg()) + 1023) / 1024;
  }
  char number[32];
  // Exactly 1024 still shows as kilobytes; 1536 shows as 1.50 megabytes.
  const bool mega = k > 1024;
  std::snprintf(number, sizeof number, "%.2f", mega ? k / 1024 : k);
  return NewListStringParams2(kPictureTexts, mega ? kMegabytes : kKilobytes, number, "", "", "").c_str();
}
