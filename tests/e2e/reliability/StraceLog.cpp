// What a program did to the file system, read from the log of `strace -f -y`.
#include "StraceLog.h"

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace lightstring::e2e {
namespace {

// Calls that open: they write only with one of kWritingFlags.
const std::set<std::string> kOpenCalls{"open", "openat", "openat2"};
const std::regex kWritingFlags(R"(\bO_(WRONLY|RDWR|CREAT|TRUNC)\b)");
// Calls that always change the file system when they succeed.
const std::set<std::string> kChangingCalls{
    "creat",    "mkdir",     "mkdirat",   "rmdir",    "unlink",    "unlinkat",    "rename",
    "renameat", "renameat2", "link",      "linkat",   "symlink",   "symlinkat",   "mknod",
    "mknodat",  "truncate",  "chmod",     "fchmodat", "chown",     "lchown",      "fchownat",
    "utime",    "utimes",    "utimensat", "setxattr", "lsetxattr", "removexattr", "lremovexattr"};
const std::vector<std::string> kExcusedPrefixes{"/dev/", "/proc/", "/sys/"};

// "1234 openat(AT_FDCWD</home>, "x", O_RDONLY) = 3</home/x>": pid, call, the rest.
const std::regex kCallLine(R"(^\s*(?:\[pid\s+)?(\d*)\]?\s*([a-z_0-9]+)\((.*)$)");
// "1234 <... openat resumed>) = 3</home/x>": pid, call, the rest. strace splits a call in two
// when another thread's call comes between its start and its return.
const std::regex kResumedLine(R"(^\s*(?:\[pid\s+)?(\d*)\]?\s*<\.\.\. ([a-z_0-9]+) resumed>(.*)$)");
constexpr std::string_view kUnfinished = " <unfinished ...>";
// The end of the arguments and the start of the result: ") = ", padded with more spaces before
// the "=" on the second half of a split call.
const std::regex kReturned(R"(\)\s+= )");
// A directory descriptor as -y prints it, right before a quoted path: AT_FDCWD</dir> or 5</dir>.
const std::regex kDirectoryBeforePath(R"((?:AT_FDCWD|\d+)<([^>]*)>,\s*$)");

struct Quoted {
  std::string text;
  std::size_t start = 0;  // of the opening quote
  std::size_t end = 0;    // past the closing quote
};

// The double-quoted strings of `args`, with strace's escapes undone.
std::vector<Quoted> quotedStrings(const std::string& args) {
  std::vector<Quoted> found;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != '"') continue;
    Quoted q;
    q.start = i;
    for (++i; i < args.size() && args[i] != '"'; ++i) {
      if (args[i] == '\\' && i + 1 < args.size()) {
        const char next = args[++i];
        if (next == 'x' && i + 2 < args.size()) {
          q.text.push_back(static_cast<char>(std::stoi(args.substr(i + 1, 2), nullptr, 16)));
          i += 2;
        } else {
          q.text.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : next);
        }
      } else {
        q.text.push_back(args[i]);
      }
    }
    q.end = i + 1;
    found.push_back(q);
  }
  return found;
}

bool isExcused(const std::string& path) {
  for (const std::string& prefix : kExcusedPrefixes) {
    if (path.rfind(prefix, 0) == 0 || path + "/" == prefix) return true;
  }
  std::error_code ignored;
  return std::filesystem::is_socket(path, ignored);
}

// The call on `line`, when it writes; `line` holds the whole call, its result included unless
// it never returned.
std::optional<FileWrite> fileWriteOf(const std::string& line, const std::string& workingDirectory) {
  std::smatch match;
  if (!std::regex_search(line, match, kCallLine)) return std::nullopt;
  const std::string call = match[2];
  const bool opens = kOpenCalls.contains(call);
  if (!opens && !kChangingCalls.contains(call)) return std::nullopt;

  std::string args = match[3];
  std::string result;
  const auto unfinished = args.rfind(kUnfinished);
  if (unfinished != std::string::npos) {
    args.erase(unfinished);
  } else {
    std::smatch returned;
    for (auto it = std::sregex_iterator(args.begin(), args.end(), kReturned);
         it != std::sregex_iterator(); ++it) {
      returned = *it;
    }
    if (!returned.empty()) {
      result = returned.suffix();
      args.erase(static_cast<std::size_t>(returned.position(0)));
    }
  }
  // Making a directory that is there already changes nothing: Qt does so to be sure of its
  // runtime directory.
  if ((call == "mkdir" || call == "mkdirat") && result.rfind("-1 EEXIST", 0) == 0) {
    return std::nullopt;
  }
  const std::vector<Quoted> quoted = quotedStrings(args);
  if (quoted.empty()) return std::nullopt;  // a call on a descriptor alone: no name of its own
  if (opens && !std::regex_search(args.substr(quoted.front().end), kWritingFlags)) {
    return std::nullopt;
  }

  FileWrite write{call, {}, result, line};
  bool excused = true;
  for (const Quoted& q : quoted) {
    std::filesystem::path path(q.text);
    if (path.is_relative()) {
      std::smatch directory;
      const std::string before = args.substr(0, q.start);
      path = (std::regex_search(before, directory, kDirectoryBeforePath)
                  ? std::filesystem::path(directory[1].str())
                  : std::filesystem::path(workingDirectory)) /
             path;
    }
    write.paths.push_back(path.lexically_normal().string());
    excused = excused && isExcused(write.paths.back());
  }
  if (excused) return std::nullopt;
  return write;
}

}  // namespace

std::vector<FileWrite> StraceLog::fileWrites(std::string_view log,
                                             const std::string& workingDirectory) {
  std::vector<FileWrite> writes;
  const auto keep = [&](const std::string& line) {
    if (std::optional<FileWrite> write = fileWriteOf(line, workingDirectory)) {
      writes.push_back(std::move(*write));
    }
  };
  // A call split in two is read whole, at its return: its first half waits here, by thread.
  std::map<std::string, std::string> unfinishedByThread;
  std::istringstream lines{std::string(log)};
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_search(line, match, kResumedLine)) {
      const auto started = unfinishedByThread.find(match[1]);
      if (started == unfinishedByThread.end()) continue;  // its start is not in the log
      keep(started->second + match[3].str());
      unfinishedByThread.erase(started);
    } else if (line.ends_with(kUnfinished) && std::regex_search(line, match, kCallLine)) {
      unfinishedByThread[match[1]] = line.substr(0, line.size() - kUnfinished.size());
    } else {
      keep(line);
    }
  }
  // Calls that never returned: the thread or the process ended inside them.
  for (const auto& [thread, start] : unfinishedByThread) keep(start + std::string(kUnfinished));
  return writes;
}

}  // namespace lightstring::e2e
