// The zip service over libzip (see zip_service.h). Writing goes:
//   1. a new empty file ".<name>.XXXXXX" is made beside the target;
//   2. libzip writes the archive onto it at zip_close (it writes its own
//      temporary file there and renames it over ours);
//   3. the finished file is synced, renamed over the target and the folder
//      synced. Any failure or stop removes the new file; the target is only
//      ever replaced whole, by the rename.
#include "services/zip_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr std::size_t kReadPiece = 1 << 16;

// The caller hears the share of the items' bytes read for the archive,
// every hundredth of the whole: libzip's own progress moves only between
// large pieces of an item, seconds apart on a big company file.
struct ProgressState {
  ZipProgressCallback callback = nullptr;
  const std::string* item = nullptr;
  std::int32_t stop = 0;
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  std::uint64_t told = 0;  // bytes read at the last telling
};

void TellProgress(ProgressState* state) {
  if (state->callback == nullptr || state->stop != 0) return;
  if (state->done < state->total && state->done - state->told <= state->total / 100) return;
  state->told = state->done;
  const std::uint64_t percent = state->total > 0 ? std::min<std::uint64_t>(state->done * 100 / state->total, 100) : 100;
  state->stop = state->callback(state->item->c_str(), static_cast<std::int32_t>(percent), 0);
}

// An item's file as libzip reads it, counted as it goes; a stop fails the
// next read, and with it the archive.
struct CountedFile {
  std::string path;
  ProgressState* state = nullptr;
  struct stat st {};  // as the file was when added
  int fd = -1;
  zip_error_t error{};
};

zip_int64_t FailCountedFile(CountedFile* file, int zipError, int systemError) {
  zip_error_set(&file->error, zipError, systemError);
  return -1;
}

zip_int64_t StatCountedFile(const CountedFile* file, void* data) {
  auto* zipStat = static_cast<zip_stat_t*>(data);
  zip_stat_init(zipStat);
  zipStat->size = static_cast<zip_uint64_t>(file->st.st_size);
  zipStat->mtime = file->st.st_mtime;
  zipStat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
  return sizeof(zip_stat_t);
}

zip_int64_t CountedFileCommand(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* file = static_cast<CountedFile*>(userdata);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      file->fd = open(file->path.c_str(), O_RDONLY | O_CLOEXEC);
      return file->fd >= 0 ? 0 : FailCountedFile(file, ZIP_ER_OPEN, errno);
    case ZIP_SOURCE_READ: {
      if (file->state->stop != 0) return FailCountedFile(file, ZIP_ER_CANCELLED, 0);
      const ssize_t read = ::read(file->fd, data, length);
      if (read < 0) return FailCountedFile(file, ZIP_ER_READ, errno);
      file->state->done += static_cast<std::uint64_t>(read);
      TellProgress(file->state);
      return read;
    }
    case ZIP_SOURCE_CLOSE:
      close(file->fd);
      file->fd = -1;
      return 0;
    case ZIP_SOURCE_STAT:
      return StatCountedFile(file, data);
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&file->error, data, length);
    case ZIP_SOURCE_FREE:
      if (file->fd >= 0) close(file->fd);
      zip_error_fini(&file->error);
      delete file;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return FailCountedFile(file, ZIP_ER_OPNOTSUPP, 0);
  }
}

int OnZipCancel(zip_t*, void* data) { return static_cast<ProgressState*>(data)->stop != 0 ? 1 : 0; }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncPath(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  return close(fd) == 0 && synced;
}

bool AddItems(zip_t* archive, const std::vector<ZipItem>& items, bool stored, ProgressState* state) {
  for (const ZipItem& item : items) {
    auto* file = new CountedFile{item.sourcePath, state};
    if (stat(item.sourcePath.c_str(), &file->st) != 0 || !S_ISREG(file->st.st_mode)) {
      delete file;
      return false;
    }
    state->total += static_cast<std::uint64_t>(file->st.st_size);
    zip_error_init(&file->error);
    zip_source_t* source = zip_source_function(archive, CountedFileCommand, file);
    if (source == nullptr) {
      zip_error_fini(&file->error);
      delete file;
      return false;
    }
    const zip_int64_t index = zip_file_add(archive, item.storedName.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(source);
      return false;
    }
    const zip_int32_t method = stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    const zip_uint32_t level = stored ? 0 : kZipDeflateLevel;
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, level) != 0) return false;
  }
  return true;
}

// Whether the member's size is one its compressed bytes can give and the
// folder's disk has room for.
bool Fits(const ZipMemberInfo& info, const std::string& folder) {
  if (info.size > info.compressedSize * UnzipLibrary::kMostExpansion + kReadPiece) return false;
  struct statvfs disk {};
  return statvfs(folder.c_str(), &disk) == 0 &&
         info.size <= static_cast<std::uint64_t>(disk.f_bavail) * static_cast<std::uint64_t>(disk.f_frsize);
}

zip_t* OpenForReading(const std::string& path) {
  int error = 0;
  return zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
}

}  // namespace

bool IsSafeMemberName(const std::string& storedName) {
  if (storedName.empty() || storedName.front() == '/') return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = storedName.find('/', start);
    const std::string part = storedName.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (unsigned char c : part)
      if (c < 0x20 || c == 0x7F || c == '\\') return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

std::string MemberBareName(const std::string& storedName) {
  const std::size_t slash = storedName.rfind('/');
  return slash == std::string::npos ? storedName : storedName.substr(slash + 1);
}

bool NamesSameFile(const std::string& first, const std::string& second) {
  struct stat a {}, b {};
  if (stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0) return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  std::error_code error;
  const std::filesystem::path resolvedFirst = std::filesystem::weakly_canonical(first, error);
  if (error) return false;
  const std::filesystem::path resolvedSecond = std::filesystem::weakly_canonical(second, error);
  return !error && resolvedFirst == resolvedSecond;
}

bool ZipArchiver::AddFiles(const std::vector<ZipItem>& items) {
  if (archivePath_.empty() || items.empty()) return false;
  for (const ZipItem& item : items)
    if (NamesSameFile(archivePath_, item.sourcePath)) return false;
  const std::string folder = FolderOf(archivePath_);
  std::string temporary = folder + "/." + MemberBareName(archivePath_) + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  close(fd);
  int error = 0;
  zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ProgressState state{progress_, &statusText_};
  bool ok = archive != nullptr && AddItems(archive, items, stored_, &state);
  if (ok) {
    zip_register_cancel_callback_with_state(archive, OnZipCancel, nullptr, &state);
    ok = zip_close(archive) == 0 && state.stop == 0;
    if (ok) archive = nullptr;
  }
  if (archive != nullptr) zip_discard(archive);
  ok = ok && SyncPath(temporary, O_RDONLY) && rename(temporary.c_str(), archivePath_.c_str()) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  SyncPath(folder, O_RDONLY | O_DIRECTORY);
  return true;
}

UnzipLibrary::~UnzipLibrary() {
  if (zip_ != nullptr) zip_discard(zip_);
}

zip_t* UnzipLibrary::Open(const std::string& archive) {
  if (zip_ != nullptr && path_ == archive) return zip_;
  if (zip_ != nullptr) zip_discard(zip_);
  zip_ = OpenForReading(archive);
  path_ = zip_ != nullptr ? archive : std::string();
  return zip_;
}

std::int32_t UnzipLibrary::CountMembers(const std::string& archive, bool) {
  zip_t* zip = Open(archive);
  if (zip == nullptr) return 0;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  return count > 0 && count < INT32_MAX ? static_cast<std::int32_t>(count) : 0;
}

bool UnzipLibrary::GetMemberInfo(const std::string& archive, std::int32_t index, ZipMemberInfo* info) {
  zip_t* zip = Open(archive);
  if (zip == nullptr) return false;
  zip_stat_t stat;
  zip_stat_init(&stat);
  bool ok = index >= 0 && zip_stat_index(zip, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW, &stat) == 0 &&
            (stat.valid & ZIP_STAT_NAME) != 0;
  if (ok) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, &system, &attributes);
    // A Unix member may carry its file type in the high word; without one
    // the low byte's attribute bits tell.
    const mode_t type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
    const bool typed = system == ZIP_OPSYS_UNIX && type != 0;
    constexpr zip_uint32_t kNotAFile = 0x02 | 0x04 | 0x08 | 0x10;  // hidden, system, volume, folder
    info->storedName = stat.name;
    info->isLink = typed && type == S_IFLNK;
    info->isFile = !info->storedName.empty() && info->storedName.back() != '/' &&
                   (typed ? type == S_IFREG : (attributes & kNotAFile) == 0);
    info->size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
    info->compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) != 0 ? stat.comp_size : 0;
  }
  return ok;
}

bool UnzipLibrary::ExtractMember(const std::string& archive, const std::string& folder, std::int32_t index,
                                 std::uint16_t, ZipProgressCallback progress) {
  ZipMemberInfo info;
  if (!GetMemberInfo(archive, index, &info) || !info.isFile || info.isLink || !IsSafeMemberName(info.storedName) ||
      !Fits(info, folder))
    return false;
  zip_t* zip = Open(archive);
  zip_file_t* member = zip != nullptr ? zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0) : nullptr;
  const std::string target = folder + "/" + MemberBareName(info.storedName);
  const int fd =
      member != nullptr ? open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) : -1;
  bool ok = fd >= 0;
  std::uint64_t done = 0;
  std::vector<char> piece(kReadPiece);
  while (ok) {
    const zip_int64_t read = zip_fread(member, piece.data(), piece.size());
    if (read <= 0) {
      ok = read == 0;
      break;
    }
    done += static_cast<std::uint64_t>(read);
    ok = done <= info.size && write(fd, piece.data(), static_cast<std::size_t>(read)) == read;
    const auto percent = static_cast<std::int32_t>(info.size > 0 ? done * 100 / info.size : 100);
    if (ok && progress != nullptr && progress(info.storedName.c_str(), percent, 0) != 0) ok = false;
  }
  ok = ok && done == info.size;
  if (fd >= 0) {
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok) unlink(target.c_str());
  }
  if (member != nullptr) zip_fclose(member);
  return ok;
}
