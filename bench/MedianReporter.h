// MedianReporter: the console report of a benchmark run that keeps each benchmark's median, so
// that ratios between benchmarks can be printed from the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>

namespace lightstring {

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  // One line of a ratio table: the median of numerator over the median of denominator, against
  // a budget the ratio must not exceed (no budget when budget is 0).
  struct Ratio {
    const char* label;
    std::string numerator;
    std::string denominator;
    double budget = 0;
  };

  MedianReporter();

  void ReportRuns(const std::vector<Run>& runs) override;

  // The median CPU time per iteration of a benchmark, in nanoseconds, by its name as the console
  // report prints it without the aggregate's suffix ("build/unlit", "tick/ornament"). A run made
  // without repetitions has no median: its one measurement stands in. No value when the
  // benchmark did not run (filtered out, or it failed).
  std::optional<double> cpuNanoseconds(const std::string& name) const;

  // The same for wall-clock time.
  std::optional<double> realNanoseconds(const std::string& name) const;

  // Prints a Markdown table of the ratios whose both benchmarks ran, of CPU time medians, with
  // whether each stays within its budget. Prints nothing when none ran.
  void printRatios(std::ostream& out, std::span<const Ratio> ratios) const;

 private:
  struct Times {
    double cpuNanoseconds = 0;
    double realNanoseconds = 0;
    bool isMedian = false;
  };
  std::map<std::string, Times> times_;
};

// Runs the registered benchmarks with a MedianReporter, prints the ratios' table, hands the
// reporter to `then` for any further report, and shuts the library down.
void runWithMedians(std::span<const MedianReporter::Ratio> ratios,
                    const std::function<void(const MedianReporter&)>& then = {});

}  // namespace lightstring
