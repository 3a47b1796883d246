// A program started by a test: its pid, its captured output, and a bounded end.
#include "ChildProcess.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

// Starts a program by fork and execve with its output going to two in-memory files, then waits for
// it or ends it within time limits. launch() prepares paths, arguments and environment before the
// fork and learns through a pipe whether the exec failed. Waiting polls waitpid() and keeps the
// result in status_, which later calls consult before they wait or signal. The destructor and move
// assignment end a child still held.
extern char** environ;

namespace lightstring::e2e {

namespace {

constexpr std::chrono::milliseconds kReapPollInterval = 5ms;
constexpr std::chrono::milliseconds kAfterKillWait = 5s;
constexpr int kExecFailedStatus = 127;

std::string findOnPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const auto end = dirs.find(':');
    std::string dir(dirs.substr(0, end));
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string_view::npos) return program;  // execve reports ENOENT
    dirs.remove_prefix(end + 1);
  }
}

// A change with no value removes the variable; an empty value still sets it. Changing A to 1 and B
// to nothing copies the rest, adds A=1 and leaves B out.
std::vector<std::string> changedEnvironment(const EnvironmentChanges& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    const std::string name(variable.substr(0, variable.find('=')));
    if (!changes.contains(name)) result.emplace_back(variable);
  }
  for (const auto& [name, value] : changes) {
    if (value) result.push_back(name + "=" + *value);
  }
  return result;
}

// The pointers reach into the strings, which must stay alive and unchanged until the exec.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A memory file keeps output until it is read, where an unread pipe would fill and block the
// child.
int captureFile(const char* name) {
  const int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error(std::string("memfd_create: ") + std::strerror(errno));
  return fd;
}

std::string readWhole(int fd) {
  std::string text;
  if (fd < 0) return text;
  char buffer[4096];
  off_t offset = 0;
  while (true) {
    // pread() leaves the file offset alone. The child writes through the same offset, so a plain
    // read() here would move where its next output lands.
    const ssize_t n = pread(fd, buffer, sizeof buffer, offset);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
  return text;
}

ExitStatus decoded(int waitStatus) {
  ExitStatus status;
  if (WIFEXITED(waitStatus)) {
    status.exited = true;
    status.code = WEXITSTATUS(waitStatus);
  } else if (WIFSIGNALED(waitStatus)) {
    status.signal = WTERMSIG(waitStatus);
    status.coreDumped = WCOREDUMP(waitStatus);
  }
  return status;
}

// Between fork and exec only async-signal-safe calls: no allocation, no locks.
[[noreturn]] void becomeChild(pid_t parent, const char* path, char* const* argv, char* const* envp,
                              int outputFd, int errorFd, int reportFd, ProcessGroup group,
                              int keptFd) {
  // The signal comes when the thread that forked ends, so launch() needs a calling thread that
  // outlives the child.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (group == ProcessGroup::Own) setpgid(0, 0);
  if (getppid() != parent) _exit(kExecFailedStatus);  // the parent died before prctl took hold

  // Ignored signals and the signal mask survive exec. With SIGTERM ignored or blocked, terminate()
  // would have to fall back on SIGKILL.
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD, SIGQUIT}) {
    sigaction(signal, &defaultAction, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  const int nullFd = open("/dev/null", O_RDONLY);
  if (nullFd >= 0) dup2(nullFd, STDIN_FILENO);
  dup2(outputFd, STDOUT_FILENO);
  dup2(errorFd, STDERR_FILENO);
  if (keptFd >= 0) fcntl(keptFd, F_SETFD, 0);

  execve(path, argv, envp);
  const int error = errno;
  [[maybe_unused]] const ssize_t written = write(reportFd, &error, sizeof error);
  // _exit() skips the exit handlers and stdio buffers copied from the parent, whose pending output
  // could otherwise appear twice.
  _exit(kExecFailedStatus);
}

}  // namespace

ChildProcess ChildProcess::launch(const std::string& program, const std::vector<std::string>& args,
                                  const EnvironmentChanges& environment, ProcessGroup group,
                                  int keptFd) {
  const std::string path = findOnPath(program);
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = changedEnvironment(environment);
  std::vector<char*> argv = pointersTo(argStrings);
  std::vector<char*> envp = pointersTo(envStrings);

  const int outputFd = captureFile("stdout");
  const int errorFd = captureFile("stderr");
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    close(outputFd);
    close(errorFd);
    throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
  }

  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0)
    becomeChild(parent, path.c_str(), argv.data(), envp.data(), outputFd, errorFd, report[1], group,
                keptFd);
  // Both sides set the group, so that no signal of ours can come before it exists.
  if (pid > 0 && group == ProcessGroup::Own) setpgid(pid, pid);
  // While the parent holds a write end, the read() below would not see the pipe close after a
  // successful exec.
  close(report[1]);
  if (pid < 0) {
    const int error = errno;
    close(report[0]);
    close(outputFd);
    close(errorFd);
    throw std::runtime_error("fork for " + program + ": " + std::strerror(error));
  }

  // The report pipe closes on a successful exec, or carries errno when exec failed.
  int execError = 0;
  ssize_t got;
  do {
    got = read(report[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  // The object takes the pid and files before the error check, so the throw below closes them
  // through the destructor.
  ChildProcess child(program, pid, outputFd, errorFd, group);
  if (got == static_cast<ssize_t>(sizeof execError)) {
    child.waitForExit(kAfterKillWait);
    throw std::runtime_error("cannot execute " + program + ": " + std::strerror(execError));
  }
  return child;
}

ChildProcess::ChildProcess(std::string program, pid_t pid, int outputFd, int errorFd,
                           ProcessGroup group)
    : program_(std::move(program)),
      pid_(pid),
      outputFd_(outputFd),
      errorFd_(errorFd),
      group_(group) {}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : program_(std::move(other.program_)),
      pid_(std::exchange(other.pid_, -1)),
      outputFd_(std::exchange(other.outputFd_, -1)),
      errorFd_(std::exchange(other.errorFd_, -1)),
      status_(std::exchange(other.status_, std::nullopt)),
      group_(other.group_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // The child held so far is ended first, which can take time. Without the check above, a
    // self-move would end its own child.
    release();
    program_ = std::move(other.program_);
    pid_ = std::exchange(other.pid_, -1);
    outputFd_ = std::exchange(other.outputFd_, -1);
    errorFd_ = std::exchange(other.errorFd_, -1);
    status_ = std::exchange(other.status_, std::nullopt);
    group_ = other.group_;
  }
  return *this;
}

ChildProcess::~ChildProcess() { release(); }

void ChildProcess::release() {
  // A reaped leader may leave processes behind in its own group, so that group is terminated even
  // when status_ is set.
  if (pid_ > 0 && (!status_ || group_ == ProcessGroup::Own)) terminate();
  if (outputFd_ >= 0) close(outputFd_);
  if (errorFd_ >= 0) close(errorFd_);
  pid_ = -1;
  outputFd_ = errorFd_ = -1;
}

bool ChildProcess::isRunning() { return pid_ > 0 && !waitForExit(0ms); }

// Empty means still running at the deadline, or a child that cannot be waited for. waitpid()
// yields an exit status once, so it is kept. The deadline is checked after polling, so a timeout
// of 0 still looks once.
std::optional<ExitStatus> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
  if (status_ || pid_ <= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    int waitStatus = 0;
    const pid_t reaped = waitpid(pid_, &waitStatus, WNOHANG);
    if (reaped == pid_) {
      status_ = decoded(waitStatus);
      return status_;
    }
    if (reaped < 0 && errno != EINTR) return status_;  // not our child: nothing to wait for
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kReapPollInterval);
  }
}

void ChildProcess::sendSignal(int signal) {
  // A negative pid addresses the whole group. Once the child is reaped its pid may be reused, so
  // nothing is sent.
  if (pid_ > 0 && !status_) kill(group_ == ProcessGroup::Own ? -pid_ : pid_, signal);
}

// With a grace of 1 s the worst case is about 7 s: 1 after SIGTERM, 5 after SIGKILL and 1 more for
// the group. The result is empty if the child was still not reaped.
std::optional<ExitStatus> ChildProcess::terminate(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return status_;
  if (!waitForExit(0ms)) {
    sendSignal(SIGTERM);
    if (!waitForExit(grace)) {
      sendSignal(SIGKILL);
      waitForExit(kAfterKillWait);
    }
  }
  if (group_ == ProcessGroup::Own) endGroup(grace);
  return status_;
}

void ChildProcess::endGroup(std::chrono::milliseconds grace) {
  // The leader is gone; the rest of its group may still be on its way out, or never leave.
  const auto groupExists = [&] { return kill(-pid_, 0) == 0 || errno != ESRCH; };
  if (!groupExists()) return;
  kill(-pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (groupExists() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kReapPollInterval);
  }
  if (groupExists()) kill(-pid_, SIGKILL);
}

// Each call reads from the start, so it returns the whole output so far, even while the child
// runs.
std::string ChildProcess::standardOutput() const { return readWhole(outputFd_); }

std::string ChildProcess::standardError() const { return readWhole(errorFd_); }

}  // namespace lightstring::e2e
