// How a child process ended: its exit code, or the signal that killed it.
#pragma once

#include <csignal>
#include <cstring>
#include <ostream>

namespace lightstring::e2e {

struct ExitStatus {
  bool exited = false;  // true: it called exit(); false: a signal ended it
  int code = 0;         // the exit code, when exited
  int signal = 0;       // the signal, when not exited
  bool coreDumped = false;

  bool exitedWith(int expected) const { return exited && code == expected; }
  bool killedBy(int expected) const { return !exited && signal == expected; }

  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
  if (status.exited) return out << "exit status " << status.code;
  out << "killed by signal " << status.signal << " (" << strsignal(status.signal) << ")";
  return status.coreDumped ? out << ", core dumped" : out;
}

}  // namespace lightstring::e2e
