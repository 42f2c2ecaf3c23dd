// Benchmarks of Back Up and Restore on a company file of about a gigabyte
// (ZORV_BENCH_BACKUP_MB sets another size) filled with journal records of
// memo-like text. Each is quoted beside its floor measured in the same run:
//   BackUpAGigabyteCompanyFile: the backup's work as the Back Up command
//     does it, without its window (the engine's snapshot copied a hundredth
//     at a time, then zipped by the zip service into a new file renamed
//     into place), against libzip zipping the same snapshot's bytes alone
//     at the same compression; `snapshot_s` is the copy, `longest_gap_s`
//     the longest wait between two moves of the bar.
//   RestoreAGigabyteBackup: extracting the archive into a private folder
//     and placing the file against libzip reading the member out to a file;
//     `longest_gap_s` is the longest wait between two moves of the bar.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/file_spec.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/record_fields.h"
#include "services/backup_command.h"
#include "services/restore_archive.h"
#include "services/zip_service.h"
#include "sys/paths.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kRecordBytes = 1024;
constexpr int kRecordsPerUpdate = 2000;
constexpr std::int16_t kJournalKind = 1;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::uintmax_t WantedBytes() {
  const char* megabytes = std::getenv("ZORV_BENCH_BACKUP_MB");
  const long wanted = megabytes != nullptr ? std::atol(megabytes) : 1024;
  return static_cast<std::uintmax_t>(std::max(wanted, 1L)) << 20;
}

// Lines of a ledger's memos with numbers drawn at random, so that the file
// compresses as company files do rather than as a run of one text.
void FillRecordText(std::uint8_t* record, std::uint64_t* random) {
  static const char* const kWords[] = {"Office supplies", "Freight in", "Consulting",  "Rent for the month",
                                       "Telephone",       "Repairs",    "Fuel",        "Sales of goods",
                                       "Insurance",       "Advertising", "Bank charges", "Wages"};
  char* text = reinterpret_cast<char*>(record + kRecordHeaderSize + 64);
  const int room = kRecordBytes - kRecordHeaderSize - 64;
  int used = 0;
  while (used < room - 1) {
    *random ^= *random << 13;
    *random ^= *random >> 7;
    *random ^= *random << 17;
    const int written = std::snprintf(text + used, static_cast<std::size_t>(room - used), "INV%07u %s %.2f\n",
                                      static_cast<unsigned>(*random % 10000000), kWords[(*random >> 24) % 12],
                                      static_cast<double>((*random >> 32) % 1000000) / 100);
    if (written <= 0) break;
    used += std::min(written, room - used - 1);
  }
}

// The company file, filled once for both benchmarks.
CompanyFileForBench& FilledCompany() {
  static CompanyFileForBench* company = nullptr;
  if (company != nullptr) return *company;
  SetUpHeadlessFrame(nullptr);
  company = new CompanyFileForBench;
  const std::uintmax_t wanted = WantedBytes();
  std::uint64_t random = 88172645463325252ull;
  while (company->FileSize() < wanted) {
    BeginUpdate();
    for (int n = 0; n < kRecordsPerUpdate; ++n) {
      std::int32_t id = 0;
      NewRecord(kRecordTypeJournal, kJournalKind, &id);
      std::uint8_t* record = UseRecordAtLeast(kRecordTypeJournal, id, kRecordBytes);
      FillRecordText(record, &random);
      ReleaseRecord(kRecordTypeJournal, id);
    }
    EndUpdate();
  }
  return *company;
}

Clock::time_point lastMove;
double longestGap = 0;

void NoteMove() {
  longestGap = std::max(longestGap, SecondsSince(lastMove));
  lastMove = Clock::now();
}

std::int32_t MeasureGaps(const char*, std::int32_t, std::int32_t) {
  NoteMove();
  return 0;
}

bool MeasureCopyGaps(std::int32_t) {
  NoteMove();
  return true;
}

// libzip writing one file at the backup's compression.
bool ZipOneFile(const std::string& source, const std::string& archive) {
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  zip_source_t* file = zip != nullptr ? zip_source_file(zip, source.c_str(), 0, -1) : nullptr;
  const zip_int64_t index = file != nullptr ? zip_file_add(zip, "company.zrv", file, ZIP_FL_ENC_UTF_8) : -1;
  bool ok = index >= 0 &&
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kZipDeflateLevel) == 0;
  if (index < 0 && file != nullptr) zip_source_free(file);
  if (zip != nullptr) ok = (ok ? zip_close(zip) : (zip_discard(zip), -1)) == 0 && ok;
  return ok;
}

// libzip reading the first member out to a file, synced.
bool UnzipFirstMember(const std::string& archive, const std::string& target) {
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  zip_file_t* member = zip != nullptr ? zip_fopen_index(zip, 0, 0) : nullptr;
  const int fd = member != nullptr ? open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600) : -1;
  std::vector<char> piece(1 << 20);
  bool ok = fd >= 0;
  for (zip_int64_t read; ok && (read = zip_fread(member, piece.data(), piece.size())) > 0;)
    ok = write(fd, piece.data(), static_cast<std::size_t>(read)) == read;
  if (fd >= 0) ok = fsync(fd) == 0 && close(fd) == 0 && ok;
  if (member != nullptr) zip_fclose(member);
  if (zip != nullptr) zip_discard(zip);
  return ok;
}

void BM_BackUpAGigabyteCompanyFile(benchmark::State& state) {
  CompanyFileForBench& company = FilledCompany();
  const std::string archive = company.Folder("backup.zip");
  double seconds = 0, floor = 0, snapshotSeconds = 0, gap = 0;
  for (auto _ : state) {
    FileSpec snapshot;
    const Clock::time_point start = lastMove = Clock::now();
    longestGap = 0;
    if (BeginBackup(&snapshot, 0, MeasureCopyGaps) == 0) {
      state.SkipWithError("no snapshot");
      break;
    }
    snapshotSeconds = SecondsSince(start);
    ZipArchiver archiver;
    archiver.SetArchivePath(archive);
    archiver.SetOptionWord(2);
    archiver.SetProgressCallback(MeasureGaps);
    if (!archiver.AddFiles(BackupItems(company.Folder("company.zrv"), sys::NativePath(snapshot.GetPathText()), false, "")))
      state.SkipWithError("the backup failed");
    seconds = SecondsSince(start);
    NoteMove();
    gap = longestGap;
    const Clock::time_point zipping = Clock::now();
    if (!ZipOneFile(sys::NativePath(snapshot.GetPathText()), company.Folder("floor.zip"))) state.SkipWithError("libzip failed");
    floor = SecondsSince(zipping);
    std::filesystem::remove(company.Folder("floor.zip"));
    EndBackup();
  }
  state.counters["seconds"] = seconds;
  state.counters["libzip_floor_s"] = floor;
  state.counters["ratio"] = floor > 0 ? seconds / floor : 0;
  state.counters["snapshot_s"] = snapshotSeconds;
  state.counters["longest_gap_s"] = gap;
  state.counters["file_mb"] = static_cast<double>(company.FileSize() >> 20);
  state.counters["archive_mb"] = static_cast<double>(std::filesystem::file_size(archive) >> 20);
}
BENCHMARK(BM_BackUpAGigabyteCompanyFile)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_RestoreAGigabyteBackup(benchmark::State& state) {
  CompanyFileForBench& company = FilledCompany();
  const std::string archive = company.Folder("backup.zip");
  if (!std::filesystem::exists(archive)) {
    state.SkipWithError("no backup to restore: the backup benchmark makes it");
    return;
  }
  const std::filesystem::path restored = company.Folder("restored");
  double seconds = 0, floor = 0;
  for (auto _ : state) {
    std::filesystem::create_directory(restored);
    Clock::time_point start = Clock::now();
    if (!UnzipFirstMember(archive, (restored / "floor.zrv").string())) state.SkipWithError("libzip failed");
    floor = SecondsSince(start);
    const RestoreRoles roles = FindRestoreRoles(archive);
    start = lastMove = Clock::now();
    longestGap = 0;
    if (!PlaceRestoredArchive(archive, (restored / "company.zrv").string(), roles, MeasureGaps).companyPlaced)
      state.SkipWithError("the restore failed");
    seconds = SecondsSince(start);
    longestGap = std::max(longestGap, SecondsSince(lastMove));
    std::filesystem::remove_all(restored);
  }
  state.counters["seconds"] = seconds;
  state.counters["libzip_floor_s"] = floor;
  state.counters["ratio"] = floor > 0 ? seconds / floor : 0;
  state.counters["longest_gap_s"] = longestGap;
}
BENCHMARK(BM_RestoreAGigabyteBackup)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
