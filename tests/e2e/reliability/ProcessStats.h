// What the kernel says a running process has used: processor time and resident memory.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace lightstring::e2e {

struct ProcessStats {
  std::chrono::milliseconds cpuTime{0};  // user and system time, all threads
  long residentKilobytes = 0;            // VmRSS
  long anonymousKilobytes = 0;           // RssAnon: heap, stacks, a sanitizer's shadow
  long fileKilobytes = 0;                // RssFile: mapped files (libraries, font caches)

  // Read from /proc/<pid>/stat and /proc/<pid>/status; nullopt once the process is gone.
  static std::optional<ProcessStats> of(pid_t pid);
};

}  // namespace lightstring::e2e
