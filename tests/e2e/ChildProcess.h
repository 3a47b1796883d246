// A program started by a test: its pid, its captured output, and a bounded end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ExitStatus.h"

namespace lightstring::e2e {

using namespace std::chrono_literals;

// Variables to set (a value) or to remove (nullopt) in the child's copy of our environment.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// Whether the child shares our process group or leads one of its own. A child that starts
// helpers of its own (dbus-run-session starts a bus and the program) is ended with all of them
// only through its group: the helpers outlive a signal sent to the child alone.
enum class ProcessGroup { Ours, Own };

constexpr std::chrono::milliseconds kDefaultTerminateGrace = 3s;

class ChildProcess {
 public:
  // Starts `program` (searched on PATH when it holds no '/') with `args`, our environment changed
  // by `environment`, standard input from /dev/null, standard output and error captured. The
  // child gets SIGTERM should this process die first, so no test leaves a server behind.
  // Throws std::runtime_error when the program cannot be executed.
  // With ProcessGroup::Own, every signal this object sends goes to the child's whole group.
  // `keptFd`, when given, is a descriptor of ours that the child keeps under its number; every
  // other descriptor of ours is closed on exec, in this child and in any started meanwhile.
  static ChildProcess launch(const std::string& program, const std::vector<std::string>& args,
                             const EnvironmentChanges& environment = {},
                             ProcessGroup group = ProcessGroup::Ours, int keptFd = -1);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Terminates the child if it still runs (see terminate()).
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  const std::string& program() const { return program_; }

  // Reaps the child if it has ended; true while it runs.
  bool isRunning();
  // Waits at most `timeout` for the child to end; its status, or nullopt if it still runs.
  std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout);
  // The status once the child has been reaped.
  const std::optional<ExitStatus>& exitStatus() const { return status_; }

  // Sends `signal` to this child (to its group, when it leads one), if it has not been reaped.
  void sendSignal(int signal);
  // SIGTERM, up to `grace` for it to end, then SIGKILL and a bounded wait. The status, or nullopt
  // in the unlikely case that even SIGKILL left it running. A child with a group of its own is
  // not left alone with it: what of the group outlives it gets the same, SIGTERM then SIGKILL.
  std::optional<ExitStatus> terminate(std::chrono::milliseconds grace = kDefaultTerminateGrace);

  // Everything the child has written so far; they can be read while it runs.
  std::string standardOutput() const;
  std::string standardError() const;

 private:
  ChildProcess(std::string program, pid_t pid, int outputFd, int errorFd, ProcessGroup group);
  void release();
  // Ends what is left of the child's own group once the child itself has ended.
  void endGroup(std::chrono::milliseconds grace);

  std::string program_;
  pid_t pid_ = -1;
  int outputFd_ = -1;
  int errorFd_ = -1;
  std::optional<ExitStatus> status_;
  ProcessGroup group_ = ProcessGroup::Ours;
};

}  // namespace lightstring::e2e
