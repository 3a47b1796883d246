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

constexpr std::chrono::milliseconds kDefaultTerminateGrace = 3s;

class ChildProcess {
 public:
  // Starts `program` (searched on PATH when it holds no '/') with `args`, our environment changed
  // by `environment`, standard input from /dev/null, standard output and error captured. The
  // child gets SIGTERM should this process die first, so no test leaves a server behind.
  // Throws std::runtime_error when the program cannot be executed.
  static ChildProcess launch(const std::string& program, const std::vector<std::string>& args,
                             const EnvironmentChanges& environment = {});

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

  // Sends `signal` to this child only, if it has not been reaped.
  void sendSignal(int signal);
  // SIGTERM, up to `grace` for it to end, then SIGKILL and a bounded wait. The status, or nullopt
  // in the unlikely case that even SIGKILL left it running.
  std::optional<ExitStatus> terminate(std::chrono::milliseconds grace = kDefaultTerminateGrace);

  // Everything the child has written so far; they can be read while it runs.
  std::string standardOutput() const;
  std::string standardError() const;

 private:
  ChildProcess(std::string program, pid_t pid, int outputFd, int errorFd);
  void release();

  std::string program_;
  pid_t pid_ = -1;
  int outputFd_ = -1;
  int errorFd_ = -1;
  std::optional<ExitStatus> status_;
};

}  // namespace lightstring::e2e
