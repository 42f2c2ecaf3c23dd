// The mail-merge driver: the program's way to the word processors that
// merge its data into documents. The driver is built in: its merge targets
// come from the targets file "ZORVMRG.INI" in the user's settings folder,
// which does not exist until a target is set up (so there are none by
// default). Each target is a section "Target 1", "Target 2", ... (up to
// the first missing one) with "Id", "Name", "Can Merge" (1 or 0) and
// "Program", the absolute path of the program that carries out the merge.
//
// A merge: GetCmdFileName makes the command file in a private folder of its
// own (0700; the file 0600) that the caller fills in; GetTags and Fill each
// start the target the command file names ("Settings"/"AppID"), else the
// first target that can merge, directly with an argument list
// ("--tags" or "--fill", then the command file's path); IsDone answers 1
// once that program has ended well, -1 when it failed or was stopped, 0
// while it runs. The folder and the file go when the merge is over
// (RunWordProcessorMerge) and at the latest with the driver.
//
// Every call answers 0 when the targets file cannot be read or the call
// cannot be made, as a missing driver would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/wintypes.h"

constexpr const char* kMergeTargetsFile = "ZORVMRG.INI";
constexpr std::int16_t kMergeTexts = 20200;
constexpr std::int16_t kMergeFailedItem = 1;

class MergeDriver {
 public:
  MergeDriver() = default;
  virtual ~MergeDriver();
  MergeDriver(const MergeDriver&) = delete;
  MergeDriver& operator=(const MergeDriver&) = delete;

  // Reads the targets once; true when the driver can answer.
  bool Load();
  virtual int GetFirstID(char* id, int size);
  virtual int GetNextID(char* id, int size);
  virtual int GetName(const char* id, char* name, int size);
  virtual int CanMerge(const char* id, int* result);
  virtual int GetCmdFileName(char* buffer, int size);
  virtual int GetTags();
  virtual int Fill();
  virtual int IsDone();

  // Ends a running step (Cancel, time-out); IsDone then answers -1.
  void Stop();
  // Removes the command file and its folder.
  void RemoveCommandFile();

 private:
  struct Target {
    std::string id;
    std::string name;
    int canMerge = 0;
    std::string program;
  };
  const Target* FindTarget(const char* id) const;
  const Target* TargetOfCommandFile() const;
  int Start(const char* step);

  bool loaded_ = false;
  std::vector<Target> targets_;
  std::size_t next_ = 0;
  std::string folder_;
  std::string commandFile_;
  win::HANDLE running_ = nullptr;
  bool stopped_ = false;
};

// A merge run: the command file is asked for and written by write (false
// when it could not be), then the tags step and the fill step each run to
// their end. Between polls the display is kept alive; the progress
// window's Stop (the failure flag) or the time-out ends the step. A run
// asked for while one is running is refused. False when the merge did not
// succeed, said with string list 20200 item 1 unless the user stopped it.
// The ids of the driver's targets that can merge, in its order.
std::vector<std::string> MergingTargetIds(MergeDriver& driver);

using MergeCommandWriter = bool (*)(const char* commandFile, void* context);
bool RunWordProcessorMerge(MergeDriver& driver, MergeCommandWriter write, void* context, std::uint32_t timeoutMs);
