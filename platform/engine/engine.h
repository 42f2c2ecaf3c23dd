// The company-file engine: the database engine (DM calls on a `DMHandle`) and
// the notification engine (IM calls on an `IMHandle`) that the data-access
// layer calls for every record it reads or writes and for every change event
// it sends to the other programs that have the same company file open.
//
// Policy, said once for every call below:
// - A result of 0 (or a null pointer) is a failure; `DMGetError` then gives a
//   negative 16-bit code from the table below and `DMGetLastError` its
//   detail. Every nonzero result is success and leaves the code at 0. The
//   counting and testing calls (`DMGetRecordCount`, `DMIsFileLocked`, ...)
//   answer 0 with code 0 for a plain "no" or "none".
// - No transient storage condition (busy, a stale read) reaches a caller:
//   the engine waits and retries inside. `DMLockFile` never waits: a lock
//   held by another program answers kDMErrLocked at once and the program
//   retries on its own schedule.
// - IM calls report through an `IMStatus` that the caller passes; the
//   engine keeps the last one for `IMGetError`.
// - All calls belong to the user-interface thread. The engine's own wake-up
//   timer only posts the registered messages given to `IMInitialize`.
// - Reads between two updates see one snapshot of the file. What other
//   programs committed meanwhile shows from `DMLockFile` (which also takes it
//   into every used record, keeping this program's own changes and the
//   buffer), `IMRPreProcessEvents`, `IMRProcessEvents` (not while
//   `DMHoldReads` holds the snapshot), the users calls and `DMBeginBackup`
//   on. An update never writes back bytes older than the file's: such a
//   write is refused with kDMErrLocked.
// - When the storage undoes an update's transaction on its own (a commit or
//   write failed, as on a full disk), the update is failed: every later
//   write and commit answers the failure until the program aborts each level.
//
// Records. A record is bytes in its record type's fixed layout; bytes 8-11
// hold its own 32-bit id and bytes 12-13 its 16-bit kind (little-endian).
// The engine never looks inside a record except to build keys. A used record
// (`DMUseRecord` and every record walk) is an engine-owned buffer that stays
// valid until its `DMReleaseRecord`; the program may change its bytes in
// place: the changes are stored at the release, at `DMSetFldChanged`, or at
// the commit of the open transaction, whichever comes first. An abort puts
// the bytes of every used record back to what the file holds afterwards.
// Ids are given in sequence per record type. An id given to a record whose
// creation was aborted may be given again; an id of a committed record,
// deleted or not, never is.
//
// Keys. Index 1 of every record type is the record id (4 bytes); index 0
// walks the record type in the engine's own order (which is id order) and has
// no key. Indexes 2 and up are described to the engine when the file is
// created, by the index definitions of the create block (`DMIndexDef`,
// encoded with `DMEncodeIndexDefs`), and later ones by `DMAddIndex`; the
// engine keeps them in the file and
// builds, from each record's bytes, the keys it stores whenever the record is
// created, changed or deleted. The data layer's own key builder (for search
// prefixes) follows the same table. Native keys are the record's bytes as
// the definition copies them; transformed keys compare as unsigned bytes in
// index order (`DMTransformKey`):
// - unsigned integers (1, 2, 4 bytes, little-endian) become big-endian;
// - 16-bit signed fields become big-endian with the sign bit flipped;
// - 8-byte reals become bytes that order as the numbers do;
// - a text placed twice becomes, in its first copy, the collation class of
//   each character (from the company file's collation table, byte 0x00 stays
//   lowest and 0xFF highest), and in its second copy its own bytes: texts
//   order by the collation first and by their bytes after, and the second
//   copy makes the form reversible (`DMUntransformKey` restores the first
//   copy from the second);
// - the record id becomes big-endian.
// Transformed keys keep the native length, and the native bounds (all 0x00,
// all 0xFF, with 16-bit -32767/32767 and the real bounds written over them)
// become the lowest and highest keys. An index whose definition holds no
// record id allows duplicates: its stored keys carry 4 more bytes, the record
// id big-endian, in both forms; key calls on it take the key length plus 4.
//
// Positions. A position is a record id. Each (record type, index) has one
// current position, the key the last call on that index gave or stopped on;
// next and previous steps continue from it, and a position taken on any
// index serves for every index of the record type.
//
// Locks and users across programs live in a companion lock file beside the
// company file (the company file's path with ".lck" appended), held with
// open-file-description locks, so the kernel drops them when a program dies.
#pragma once

#include <cstdint>
#include <vector>

#include "base/wintypes.h"

using DMHandle = std::int32_t;  // 0: none
using IMHandle = std::int32_t;  // 0: none

// ---- Error codes (DMGetError) ----
constexpr std::int16_t kDMErrNone = 0;
constexpr std::int16_t kDMErrFileNotFound = -5;        // no company file at the path
constexpr std::int16_t kDMErrNotCompanyFile = -6;      // not a company file of this engine
constexpr std::int16_t kDMErrFileExists = -21;         // create: a file is already there
constexpr std::int16_t kDMErrBadArgument = -50;        // a record type, index, id or buffer out of range
constexpr std::int16_t kDMErrNoDataFile = -51;         // no company file open
constexpr std::int16_t kDMErrRecordFileClosed = -52;   // the record type's file is not open
constexpr std::int16_t kDMErrNotFound = -101;          // no such record or key; end of an index
constexpr std::int16_t kDMErrNotInUse = -102;          // release of a record that is not in use
constexpr std::int16_t kDMErrAccessDenied = -103;      // the file or its folder may not be written
constexpr std::int16_t kDMErrLocked = -222;            // the data file is locked by another program
constexpr std::int16_t kDMErrNotLocked = -223;         // unlock or transaction without the file lock
constexpr std::int16_t kDMErrTooManyOpen = -225;       // every session slot of the file is taken
constexpr std::int16_t kDMErrDiskFull = -230;          // storage full or a write failed
constexpr std::int16_t kDMErrHeldElsewhere = -232;     // open refused: exclusive holder, or others open for an exclusive open
constexpr std::int16_t kDMErrBusy = -305;              // storage stayed busy past the engine's own retries
constexpr std::int16_t kDMErrNotInTransaction = -306;  // commit or abort without a transaction
constexpr std::int16_t kDMErrTooManyUsers = -551;      // registration: every session slot registered
constexpr std::int16_t kDMErrAlreadyRegistered = -552; // registration: this program is registered already
constexpr std::int16_t kDMErrNotifySend = -553;        // commit: the events could not be handed on (see IMGetError)
constexpr std::int16_t kDMErrDamagedRecordFile = -554; // a record file failed its verification
constexpr std::int16_t kDMErrBadConnection = -555;     // registration: connection kind not served
constexpr std::int16_t kDMErrBackupRefused = -556;     // backup: other programs have the file open
constexpr std::int16_t kDMErrNewerFile = -557;         // the file was written by a newer engine
constexpr std::int16_t kDMErrDamagedDataFile = -558;   // the data file failed its integrity check
constexpr std::int16_t kDMErrNotRegistered = -560;     // registration or unregistration without an open session
constexpr std::int16_t kDMErrOpenModeRefused = -561;
constexpr std::int16_t kDMErrConnectionLost = -563;  // the connection to the company's database server was lost
constexpr std::int16_t kDMErrStopped = -562;           // the caller's progress asked to stop   // shared open refused (file on a network file system)

// Detail of the last error (DMGetLastError). Storage failures have kind
// kDMDetailStorage, value1 the storage's error code, value2 the system's
// error number and detail 35 (storage full), 36 (input/output failure) or
// 0; other failures have kind 0.
constexpr std::int16_t kDMDetailStorage = -3000;
struct DMErrorDetail {
  std::int16_t kind;
  std::int32_t value1;
  std::int32_t value2;
  std::int16_t detail;
};

// ---- Notification status (IMStatus.code) ----
constexpr std::int32_t kIMOk = 0;
constexpr std::int32_t kIMNoNewEvents = 3;    // IMRProcessEvents: nothing arrived
constexpr std::int32_t kIMNoMoreEvents = 10;  // IMRGet...Event: that queue is empty
constexpr std::int32_t kIMInactive = 11;      // not registered, exclusive, or no file: nothing to do
constexpr std::int32_t kIMFailed = 18;        // commit or broadcast could not write the events
constexpr std::int32_t kIMSystemError = 9998; // value3: the system error number
struct IMStatus {
  std::int32_t code;
  std::int32_t value1;
  std::int32_t value2;
  std::int32_t value3;
};

// ---- Start and end ----
struct IMInitBlock {
  char appName[8];                 // NUL-terminated, at most 7 characters
  win::HWND frame;                 // window that receives the wake-up message
  win::UINT preProcessMessage;     // registered message 003: "call IMRPreProcessEvents"
  win::HWND eventWindow;           // window that receives 006 and 007
  win::UINT eventsWaitingMessage;  // registered message 006: events from other programs wait
  win::UINT usersChangedMessage;   // registered message 007: the users of the file changed
  IMStatus status;                 // out
};
IMHandle IMInitialize(IMInitBlock* block);
void IMExit(IMHandle im);

constexpr std::int16_t kDMVersionMajor = 13;
constexpr std::int16_t kDMVersionMinor = 0;
constexpr std::int16_t kDMVersionStage = 128;
constexpr std::int16_t kDMVersionBuild = 3;
constexpr std::int16_t kDMVersionInfoValue = 1;
struct DMInitBlock {
  char fileType[4];          // "DATA"
  char lockTags[2][4];       // "LkFl", "LkFl"
  char creators[3][4];       // "ZRVP" three times
  char programFolder[260];
  IMHandle im;
  // out:
  std::int16_t error;
  std::int16_t versionMajor, versionMinor, stage, build;
  char versionText[16];      // "13.0.128.3"
  std::int16_t infoValue;    // 1 to 7
};
DMHandle DMInitialize(void* instance, DMInitBlock* block);
int DMSetCountryCode(DMHandle db, std::int16_t country);
int DMExit(DMHandle db);

// ---- Errors ----
std::int16_t DMGetError(DMHandle db);
int DMGetLastError(DMHandle db, DMErrorDetail* out);
int IMGetError(IMHandle im, IMStatus* out);
std::int32_t IMGetErrorUserID(IMHandle im);  // the user behind the last IM failure, or -1

// ---- Index definitions (the create block carries them) ----
enum DMSegmentKind : std::uint8_t {
  kDMSegUnsigned = 1,  // width 1, 2 or 4 bytes at offset, little-endian, unsigned
  kDMSegSigned16 = 2,  // 2 bytes at offset, signed
  kDMSegReal = 3,      // 8-byte real at offset
  kDMSegText = 4,      // width bytes at offset, placed twice (2 × width key bytes)
  kDMSegCText = 5,     // as kDMSegText, copied up to its NUL into a zeroed place
  kDMSegRaw = 6,       // width bytes at offset, compared as stored
  kDMSegId = 7,        // the record id (4 bytes at offset 8)
};
struct DMKeySegment {
  DMSegmentKind kind;
  std::uint8_t width;    // record bytes (key bytes are twice this for texts)
  std::uint16_t offset;  // in the record
};
struct DMIndexDef {
  std::int16_t type;
  std::int16_t index;  // 2 and up
  std::vector<DMKeySegment> segments;
};
// The byte form the create block takes: per index, type, index and segment
// count (16-bit little-endian each), then per segment kind, width (bytes)
// and offset (16-bit little-endian).
std::vector<std::uint8_t> DMEncodeIndexDefs(const std::vector<DMIndexDef>& defs);
// Adds an index the open file does not have yet to its definitions and
// stores the key of every record of the type there, in the open update (an
// abort takes the index away again) or in an update of its own. Only a
// program that has the file alone may (kDMErrHeldElsewhere): another one
// would go on writing records without the new index's keys.
// kDMErrBadArgument for an index the file has or a definition out of range.
int DMAddIndex(DMHandle db, const DMIndexDef* def);

// ---- Data file ----
constexpr int kDMRecordTypes = 47;
constexpr std::int16_t kDMOpenSingleUser = 1;  // one program only (the open lock is taken exclusively)
constexpr std::int16_t kDMOpenShared = 2;
struct DMCreateBlock {
  const char* path;
  const std::uint8_t* collation;     // 512 bytes: 16-bit rank of each character
  const std::uint8_t* indexDefs;     // DMEncodeIndexDefs form
  std::int32_t indexDefsLength;
  std::int16_t flag;                 // 1
  const std::uint8_t* recordSizes;   // 47 × 32-bit little-endian: new-record length per type (at least 14)
  std::int32_t recordSizesLength;
  const char* text1;
  const char* text2;
};
// Creates the file and leaves it open, exclusively.
int DMCreateZORVDat(DMHandle db, const DMCreateBlock* block, std::int16_t openMode);
// exclusive: take the file for this program alone (refused with
// kDMErrHeldElsewhere while another program has it open). openMode 2 on a
// network file system is refused with kDMErrOpenModeRefused.
int DMOpenDataFile(DMHandle db, const char* path, const char* name, std::int16_t exclusive, std::int16_t flag,
                   std::int16_t openMode);
int DMCloseDataFile(DMHandle db, std::int16_t force);
constexpr int kDMVersionBlockSize = 24;
int DMGetVersionInfo(DMHandle db, std::uint8_t block[kDMVersionBlockSize]);
int DMGetVersionInfoForFile(DMHandle db, const char* path, std::uint8_t block[kDMVersionBlockSize]);
int DMSetVersionInfo(DMHandle db, const std::uint8_t block[kDMVersionBlockSize]);
// type 0 checks the data file as a whole (kDMErrDamagedDataFile); 1 to 47 one
// record file: every record's header and stored keys, and no other key in
// its indexes (kDMErrDamagedRecordFile). A record file's check calls
// progress, when given, after every few thousand records or index rows with
// the steps done and the steps in all (the records, then each index's rows).
using DMVerifyProgress = void (*)(void* data, std::int64_t done, std::int64_t total);
int DMVerifyFile(DMHandle db, std::int16_t type, DMVerifyProgress progress = nullptr, void* data = nullptr);
int DMOpenFile(DMHandle db, std::int16_t type);
int DMCloseFile(DMHandle db, std::int16_t type);
// Refused (kDMErrBackupRefused) while other programs have the file open.
// Writes a consistent copy of the file beside it and gives its path; the
// caller copies that file; DMEndBackup removes it. progress, when given, is
// told the share copied every hundredth of the file or so; answering false
// stops the copy (kDMErrStopped, no file left).
using DMCopyProgress = bool (*)(void* data, std::int64_t done, std::int64_t total);
int DMBeginBackup(DMHandle db, char path[260], std::int16_t flag, DMCopyProgress progress = nullptr,
                  void* data = nullptr);
// Paths the engine takes are shorter than this; an empty one names no file
// (kDMErrFileNotFound), a longer one is refused (kDMErrBadArgument).
constexpr std::size_t kDMPathCapacity = 260;
int DMEndBackup(DMHandle db);
// Copies the company file at path, which no program may have open
// (kDMErrHeldElsewhere), into a new database on the server that the libpq
// connection string names, and writes the locator of the new server
// company at locatorPath (kDMErrFileExists when something is there).
int DMPutCompanyOnServer(DMHandle db, const char* path, const char* server, const char* locatorPath);
// Copies the server company that the locator names, which no program may
// have open, into a new company file at path.
int DMTakeCompanyOffServer(DMHandle db, const char* locatorPath, const char* path);
// Compacts the company at path, which no program may have open
// (kDMErrHeldElsewhere). A company file is written compacted into copyPath,
// an empty file the caller made with the mode it wants, and left as it was;
// a server company is compacted where it lies (*inPlace set) and copyPath
// is not touched. Once a file's copy is written and closed, placeCopy (when
// given) is called with data while the company is still held alone, so
// that no program opens the file, and writes a log for it, before the copy
// takes its place.
using DMPlaceCopy = void (*)(void* data);
int DMCompactCompanyFile(DMHandle db, const char* path, const char* copyPath, std::int16_t* inPlace,
                         DMPlaceCopy placeCopy = nullptr, void* data = nullptr);
// Why the last connection to a server failed, in the server's words, for
// the person; empty when none failed.
const char* DMServerProblem();

// ---- Users, locks, transactions ----
struct DMUserBlock {  // 52 bytes, filled and kept by the engines
  std::int32_t userId;
  std::int32_t slot;
  std::int16_t count;
  std::int16_t connectionKind;
  std::int16_t openMode;
  std::int16_t registered;
  char workstation[36];
};
int IMRegisterUser(IMHandle im, std::int32_t userId, const char* workstation, std::int16_t count,
                   std::int16_t connectionKind, DMUserBlock* block, IMStatus* status, std::int16_t openMode,
                   DMHandle db);
int DMRegisterUser(DMHandle db, std::int16_t count, DMUserBlock* block, std::int16_t openMode);
int DMUnregisterUser(DMHandle db);
int IMUnregisterUser(IMHandle im, IMStatus* status);
std::int32_t DMCountUsers(DMHandle db);  // programs with the file open, this one included
int DMHasExclusiveAccess(DMHandle db);
// The user ids of the registered programs, up to capacity; *count gets them all.
int DMGetNodeStoredUserIDs(DMHandle db, std::int32_t* ids, std::int32_t capacity, std::int32_t* count);
int IMSetNotificationsRequested(IMHandle im, DMHandle db, std::int16_t on, IMStatus* status);
int DMLockFile(DMHandle db);    // nested; kDMErrLocked while another program holds it
int DMUnlockFile(DMHandle db);
int DMIsFileLocked(DMHandle db);  // 1 when another program holds the lock
int DMBeginTransaction(DMHandle db);  // needs the file lock; nested levels are savepoints
int DMCommitTransaction(DMHandle db);
// The outermost level's commit (SQLite's COMMIT and checkpoint, seconds after
// a purge) runs on a worker thread, which alone uses the file's state
// meanwhile, while wait is called on this thread every waitMilliseconds
// until it ends; any call of this engine from wait waits for the commit
// first. Other levels, or no wait, commit as DMCommitTransaction does.
int DMCommitTransactionWhile(DMHandle db, void (*wait)(), std::int32_t waitMilliseconds);
int DMAbortTransaction(DMHandle db);  // undoes this level: records, counters and events
int DMIsInTransaction(DMHandle db);
int DMBroadcastEvents(DMHandle db);   // hands on the events added outside a transaction
// A long run of small updates (an import) need not wait for the disk at each
// commit: with each 0, commits are still whole, in order and seen by other
// programs at once, and a killed program loses none of them, but they reach
// the disk (and so outlast a power failure) only at DMSyncFile, when the log
// is copied into the file, or when the file closes. Each 1 (the default)
// syncs every commit again, from the next on.
int DMSetSyncEachCommit(DMHandle db, std::int16_t each);
int DMSyncFile(DMHandle db);  // every committed update made durable now
// A long run of reads (an export) reads one snapshot: with hold 1 the
// snapshot is taken afresh and the reads that follow share it, and the
// change polls (`IMRPreProcessEvents`, `IMRProcessEvents`) neither end it
// nor look for other programs' commits. `DMLockFile`, the users calls and
// `DMBeginBackup` still end it, and the reads after them share the next one.
// Holds nest; the last hold 0 ends the snapshot, so that the next read and
// poll see what other programs committed meanwhile.
int DMHoldReads(DMHandle db, std::int16_t hold);
// A number that moves whenever what this program's reads see may differ
// from what they saw when it was last given: its own writes and aborted
// updates, and other programs' commits once its read snapshot shows them.
// It is asked inside the snapshot the reads share (a held one is not
// ended), so the reads that follow see what the number stands for. No two
// files or openings give the same number.
int DMGetChangeCount(DMHandle db, std::uint64_t* count);

// ---- Records ----
// The used record's buffer, or null (kDMErrNotFound for a missing record).
std::uint8_t* DMUseRecord(DMHandle db, std::int16_t type, std::int32_t id, std::int32_t* length);
// Reads the stored records of the ids at once, so that using them next
// reads nothing more; good while this program writes nothing and the read
// snapshot stays. Ids without a record are left out.
int DMReadAhead(DMHandle db, std::int16_t type, const std::int32_t* ids, std::int32_t count);
int DMReleaseRecord(DMHandle db, std::int16_t type, std::int32_t id);
// Hands the body of each record of the ids to visit, as this program sees
// it (its changes inside an update included), without taking the records
// into use: a walk that only reads fields of many records reads them in
// large batches and copies nothing. Ids without a record are left out;
// the order is the engine's. visit may not call the engine.
using DMRecordVisitor = void (*)(void* data, std::int32_t id, const std::uint8_t* body, std::int32_t length);
int DMVisitRecords(DMHandle db, std::int16_t type, const std::int32_t* ids, std::int32_t count,
                   DMRecordVisitor visit, void* data);
// Copies the stored record (as the file holds it) without using it;
// *length gets its full length even when capacity is smaller.
int DMReadRecord(DMHandle db, std::int16_t type, std::int32_t id, std::uint8_t* buffer, std::int32_t capacity,
                 std::int32_t* length);
int DMNewRecord(DMHandle db, std::int16_t type, std::uint16_t kind, std::int32_t* id);
// With *id above 0, creates the record with that id (kDMErrBadArgument when
// it exists); the id sequence moves past it. With *id 0, as DMNewRecord.
int DMNewNumberedRecord(DMHandle db, std::int16_t type, std::uint16_t kind, std::int32_t* id);
int DMDeleteRecord(DMHandle db, std::int16_t type, std::int32_t id);
// Replaces the body of a used record (any length of at least 14; bytes 8-11
// are kept as the id). Gives the used record's buffer, which may have moved.
std::uint8_t* DMSetRecHandle(DMHandle db, std::int16_t type, std::int32_t id, const std::uint8_t* body,
                             std::int32_t length);
// fieldId = type × 525 + field: stores the used record now.
int DMSetFldChanged(DMHandle db, std::int32_t fieldId, std::int32_t id);
int DMSetRecordFlag(DMHandle db, std::int16_t type, std::int32_t id, std::int16_t flag);    // flag 0 to 31
int DMClearRecordFlag(DMHandle db, std::int16_t type, std::int32_t id, std::int16_t flag);
int DMGetRecordFlag(DMHandle db, std::int16_t type, std::int32_t id, std::int16_t flag);    // 1 set, 0 clear
std::int32_t DMGetRecordCount(DMHandle db, std::int16_t type);
std::int32_t DMGetRecordPosition(DMHandle db, std::int16_t type, std::int32_t id);
int DMGetAlternateSequence(DMHandle db, std::int16_t which, std::int16_t form, std::uint8_t table[512]);
std::int32_t DMGetNextSetID(DMHandle db, std::int16_t type);

// ---- Keys (transformed unless flags say otherwise) ----
constexpr std::int32_t kDMKeyBufferSize = 260;
constexpr std::int16_t kDMKeyNativeIn = 1;   // the given key is native: transform it first
constexpr std::int16_t kDMKeyNativeOut = 2;  // hand the found key back native
constexpr std::int16_t kDMKeyNativeOut2 = 4; // the same
int DMTransformKey(DMHandle db, std::int16_t type, std::int16_t index, std::uint8_t* key, std::int32_t length);
int DMUntransformKey(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags, std::uint8_t* key,
                     std::int32_t length);
// The transformed key of a stored record (key length, plus 4 on an index with duplicates).
int DMBuildKey(DMHandle db, std::int16_t type, std::int16_t index, std::int32_t id, std::uint8_t* key);
int DMGetIndexDupsAllowed(DMHandle db, std::int16_t type, std::int16_t index);
std::int32_t DMGetKeyLength(DMHandle db, std::int16_t type, std::int16_t index);  // without the duplicate suffix; 0 unknown
// Key walks: length must be the key length (plus 4 with duplicates). The
// searching ones read the search key from key and write the found key there.
int DMFirstKey(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags, std::uint8_t* key,
               std::int32_t length, std::int32_t* position);
int DMLastKey(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags, std::uint8_t* key,
              std::int32_t length, std::int32_t* position);
int DMNextKey(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags, std::uint8_t* key,
              std::int32_t length, std::int32_t* position);
int DMPrevKey(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags, std::uint8_t* key,
              std::int32_t length, std::int32_t* position);
int DMGTEKey(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags, std::uint8_t* key,
             std::int32_t length, std::int32_t* position);
int DMGTKey(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags, std::uint8_t* key,
            std::int32_t length, std::int32_t* position);
int DMLTEKey(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags, std::uint8_t* key,
             std::int32_t length, std::int32_t* position);
int DMLTGetKey(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags, std::uint8_t* key,
               std::int32_t length, std::int32_t* position);
// The key equal to the given one over length bytes (index 1: the 4-byte id).
int DMGetKey(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags, std::uint8_t* key,
             std::int32_t length, std::int32_t* position);

// ---- Record walks (each gives a used record, or null) ----
// Positioned calls take a native key buffer of the key length (plus 4).
std::uint8_t* DMFirstRecord(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags,
                            std::int32_t* length = nullptr);
std::uint8_t* DMLastRecord(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags,
                           std::int32_t* length = nullptr);
std::uint8_t* DMNextRecord(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags,
                           std::int32_t* length = nullptr);
std::uint8_t* DMPrevRecord(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags,
                           std::int32_t* length = nullptr);
std::uint8_t* DMGTERecord(DMHandle db, std::int16_t type, std::int16_t index, const std::uint8_t* key,
                          std::int16_t flags, std::int32_t* length = nullptr);
std::uint8_t* DMGTRecord(DMHandle db, std::int16_t type, std::int16_t index, const std::uint8_t* key,
                         std::int16_t flags, std::int32_t* length = nullptr);
std::uint8_t* DMLTERecord(DMHandle db, std::int16_t type, std::int16_t index, const std::uint8_t* key,
                          std::int16_t flags, std::int32_t* length = nullptr);
std::uint8_t* DMLTRecord(DMHandle db, std::int16_t type, std::int16_t index, const std::uint8_t* key,
                         std::int16_t flags, std::int32_t* length = nullptr);
int DMGetCurrentPosition(DMHandle db, std::int16_t type, std::int16_t index, std::int32_t* position);
int DMSetCurrentPosition(DMHandle db, std::int16_t type, std::int16_t index, std::int32_t position);
// The stored key of the index's current position, when that position is on
// the record id (kDMErrNotFound otherwise): a walk's key without reading its
// record again.
int DMGetCurrentKey(DMHandle db, std::int16_t type, std::int16_t index, std::int32_t id, std::uint8_t* key);
// The ids of the index's keys that start with the native prefix (at most
// the key length), in key order, read in chunks that grow to the store's
// largest: a list of many records from the keys alone, with no record
// read and no current position moved. The keys are those this program
// sees, its open update's changes included.
int DMKeyIdsWithPrefix(DMHandle db, std::int16_t type, std::int16_t index, const std::uint8_t* prefix,
                       std::int32_t length, std::vector<std::int32_t>* ids);

// ---- Record batches: sequential reads of one index, read ahead in chunks ----
int DMStartIndexBatch(DMHandle db, std::int16_t type, std::int16_t index);
int DMEndIndexBatch(DMHandle db, std::int16_t type, std::int16_t index);
std::uint8_t* DMFirstRecordBatch(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags,
                                 std::int32_t* length = nullptr);
std::uint8_t* DMNextRecordBatch(DMHandle db, std::int16_t type, std::int16_t index, std::int16_t flags,
                                std::int32_t* length = nullptr);
std::uint8_t* DMGTERecordBatch(DMHandle db, std::int16_t type, std::int16_t index, const std::uint8_t* key,
                               std::int16_t flags, std::int32_t prefixLength, std::int32_t* length = nullptr);
// The first record at or after the key whose transformed key equals the
// key's over prefixLength bytes; null (kDMErrNotFound) when there is none.
std::uint8_t* DMEQLRecordBatch(DMHandle db, std::int16_t type, std::int16_t index, const std::uint8_t* key,
                               std::int16_t flags, std::int32_t prefixLength, std::int32_t* length = nullptr);

// ---- Notifications ----
// Added inside a transaction: written with it and handed to the other
// programs exactly when it commits (gone when it aborts). Added outside one:
// kept until DMBroadcastEvents. Exclusive, unregistered: status kIMInactive.
// Parameter blocks (at most 255 bytes) are copied.
constexpr std::int32_t kIMMaxParams = 255;
int IMRAddFieldChangedEvent(IMHandle im, std::int16_t fieldId, std::int32_t recordId, IMStatus* status);
int IMRAddListUpdateEvent(IMHandle im, std::int16_t list, const std::uint8_t* params, std::int32_t paramLength,
                          IMStatus* status);
int IMRAddFcnUpdateEvent(IMHandle im, std::int16_t procedure, const std::uint8_t* params, std::int32_t paramLength,
                         IMStatus* status);
int IMRAddChkWindEvent(IMHandle im, std::int16_t kind, const std::uint8_t* params, std::int32_t paramLength,
                       IMStatus* status);
// Reads the events other programs committed since the last call into four
// queues; kIMNoNewEvents when none came, kIMInactive when not registered.
int IMRProcessEvents(IMHandle im, IMStatus* status);
// Each takes the next event of its queue; kIMNoMoreEvents when it is empty.
// params must hold kIMMaxParams bytes.
int IMRGetFieldChangedEvent(IMHandle im, std::int16_t* fieldId, std::int32_t* recordId, IMStatus* status);
int IMRGetListUpdateEvent(IMHandle im, std::int16_t* list, std::uint8_t* params, std::int32_t* paramLength,
                          IMStatus* status);
int IMRGetFcnUpdateEvent(IMHandle im, std::int16_t* procedure, std::uint8_t* params, std::int32_t* paramLength,
                         IMStatus* status);
int IMRGetChkWindEvent(IMHandle im, std::int16_t* kind, std::uint8_t* params, std::int32_t* paramLength,
                       IMStatus* status);
// Cheap: notices a commit of another program and, when it brought events
// for this one, posts the events-waiting message to the event window.
int IMRPreProcessEvents(IMHandle im, IMStatus* status);
// Hands the engine's registered messages (006, 007) back to it.
int IMRProcessMessage(IMHandle im, win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                      IMStatus* status);
