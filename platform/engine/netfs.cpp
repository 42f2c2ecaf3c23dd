// Network file systems: SQLite's locking and shared memory are not safe on
// them, so a shared open of a company file there is refused.
#include <sys/statfs.h>

#include <fstream>
#include <sstream>

#include "engine/engineInt.h"

namespace eng {

namespace {
constexpr long kNfsMagic = 0x6969;
constexpr long kSmbMagic = 0x517B;
constexpr long kCifsMagic = 0xFF534D42;
constexpr long kSmb2Magic = 0xFE534D42;
constexpr long kCodaMagic = 0x73757245;
constexpr long kAfsMagic = 0x5346414F;
constexpr long kNcpMagic = 0x564C;
constexpr long kCephMagic = 0x00C36400;
constexpr long kFuseMagic = 0x65735546;

// The type of the file system mounted at the longest mount point that holds
// the path, from the mount table ("fuse.sshfs" and the like).
std::string MountType(const std::string& path) {
  std::ifstream mounts("/proc/self/mounts");
  std::string line, best, bestType;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string device, point, type;
    fields >> device >> point >> type;
    bool holds = path.compare(0, point.size(), point) == 0 &&
                 (point == "/" || path.size() == point.size() || path[point.size()] == '/');
    if (holds && point.size() >= best.size()) best = point, bestType = type;
  }
  return bestType;
}
}  // namespace

bool IsNetworkFsType(long magic, const std::string& fsType) {
  switch (magic) {
    case kNfsMagic: case kSmbMagic: case kCifsMagic: case kSmb2Magic:
    case kCodaMagic: case kAfsMagic: case kNcpMagic: case kCephMagic:
      return true;
    case kFuseMagic:
      for (const char* remote : {"sshfs", "smb", "nfs", "ftp", "webdav", "davfs", "rclone", "s3fs", "gcsfuse"}) {
        if (fsType.find(remote) != std::string::npos) return true;
      }
      return false;
    default:
      return false;
  }
}

bool IsOnNetworkFs(const std::string& path) {
  struct statfs fs {};
  if (::statfs(path.c_str(), &fs) != 0) return false;
  long magic = static_cast<long>(static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFul);
  return IsNetworkFsType(magic, magic == kFuseMagic ? MountType(path) : std::string());
}

}  // namespace eng
