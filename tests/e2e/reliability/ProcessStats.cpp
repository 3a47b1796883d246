// What the kernel says a running process has used, from /proc.
#include "ProcessStats.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace lightstring::e2e {
namespace {

// utime and stime are fields 14 and 15 of /proc/<pid>/stat, counted from 1; the fields after the
// command name (which may hold spaces, so it ends at the last ')') start with field 3.
constexpr int kUserTimeField = 14;
constexpr int kFirstFieldAfterName = 3;

}  // namespace

std::optional<ProcessStats> ProcessStats::of(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid);
  std::ifstream statFile(dir + "/stat");
  std::string stat;
  if (!std::getline(statFile, stat)) return std::nullopt;
  const auto nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(nameEnd + 1));
  std::string skipped;
  for (int field = kFirstFieldAfterName; field < kUserTimeField; ++field) fields >> skipped;
  long long userTicks = 0;
  long long systemTicks = 0;
  if (!(fields >> userTicks >> systemTicks)) return std::nullopt;

  ProcessStats stats;
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  stats.cpuTime = std::chrono::milliseconds((userTicks + systemTicks) * 1000 / ticksPerSecond);

  std::ifstream status(dir + "/status");
  std::string line;
  bool resident = false;
  const struct {
    const char* name;
    long ProcessStats::*field;
  } lines[] = {{"VmRSS:", &ProcessStats::residentKilobytes},
               {"RssAnon:", &ProcessStats::anonymousKilobytes},
               {"RssFile:", &ProcessStats::fileKilobytes}};
  while (std::getline(status, line)) {
    for (const auto& f : lines) {
      const std::string_view name(f.name);
      if (line.rfind(name, 0) == 0) {
        std::istringstream(line.substr(name.size())) >> stats.*(f.field);
        resident = resident || f.field == &ProcessStats::residentKilobytes;
      }
    }
  }
  if (!resident) return std::nullopt;  // a zombie has no VmRSS
  return stats;
}

}  // namespace lightstring::e2e
