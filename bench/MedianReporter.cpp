// MedianReporter: the console report that keeps medians for ratios taken in the same run.
#include "MedianReporter.h"

#include <cstdio>
#include <iostream>

namespace lightstring {
namespace {

// Passes benchmark results on to the console report and keeps one CPU and one wall-clock time per
// benchmark name, in nanoseconds whatever unit the benchmark reports in. runWithMedians sets the
// order: the library calls ReportRuns while the benchmarks run, which fills times_, and only then
// do printRatios and the caller's function look times up by name. A name without a stored time
// gives no value, and its ratio is left out.
double nanosecondsPer(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond:
      return 1;
    case benchmark::kMicrosecond:
      return 1e3;
    case benchmark::kMillisecond:
      return 1e6;
    case benchmark::kSecond:
      return 1e9;
  }
  // Reached only by a value outside the four cases, whose time is then taken as nanoseconds.
  return 1;
}

// The name the console prints for a run, less the aggregate's suffix.
std::string keyOf(const benchmark::BenchmarkReporter::Run& run) {
  std::string key = run.run_name.function_name;
  if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
  return key;
}

// The unit is chosen before rounding: 1500 gives "1.50 us", while 999.96 still gives "1000.0 ns".
std::string formatTime(double nanoseconds) {
  char text[32];
  if (nanoseconds >= 1e6) {
    std::snprintf(text, sizeof text, "%.2f ms", nanoseconds / 1e6);
  } else if (nanoseconds >= 1e3) {
    std::snprintf(text, sizeof text, "%.2f us", nanoseconds / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.1f ns", nanoseconds);
  }
  return text;
}

}  // namespace

// No colour: the report is read from files and logs as often as from a terminal.
MedianReporter::MedianReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
  benchmark::ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // Failed runs and the complexity fit's two rows hold no time per iteration to keep.
    if (run.error_occurred || run.report_big_o || run.report_rms) continue;
    const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    const bool isSingle = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!isMedian && !isSingle) continue;
    Times& times = times_[keyOf(run)];
    // A median, once stored, gives way only to another median, never to a single measurement under
    // the same name.
    if (times.isMedian && !isMedian) continue;
    const double scale = nanosecondsPer(run.time_unit);
    // The adjusted times are per iteration in the run's own unit: 2.5 in microseconds is stored as
    // 2500.
    times = {run.GetAdjustedCPUTime() * scale, run.GetAdjustedRealTime() * scale, isMedian};
  }
}

std::optional<double> MedianReporter::cpuNanoseconds(const std::string& name) const {
  const auto found = times_.find(name);
  if (found == times_.end()) return std::nullopt;
  return found->second.cpuNanoseconds;
}

std::optional<double> MedianReporter::realNanoseconds(const std::string& name) const {
  const auto found = times_.find(name);
  if (found == times_.end()) return std::nullopt;
  return found->second.realNanoseconds;
}

void MedianReporter::printRatios(std::ostream& out, std::span<const Ratio> ratios) const {
  bool headerPrinted = false;
  for (const Ratio& ratio : ratios) {
    const std::optional<double> numerator = cpuNanoseconds(ratio.numerator);
    const std::optional<double> denominator = cpuNanoseconds(ratio.denominator);
    // Also keeps a zero time from being divided by.
    if (!numerator || !denominator || *denominator <= 0) continue;
    if (!headerPrinted) {
      out << "\n| ratio of CPU-time medians | numerator | denominator | ratio | budget | within |\n"
             "|---|---|---|---|---|---|\n";
      headerPrinted = true;
    }
    const double value = *numerator / *denominator;
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    out << "| " << ratio.label << " | " << ratio.numerator << " " << formatTime(*numerator) << " | "
        << ratio.denominator << " " << formatTime(*denominator) << " | " << text << " | ";
    if (ratio.budget > 0) {
      std::snprintf(text, sizeof text, "<= %g", ratio.budget);
      // The unrounded ratio is compared, so 1.5004 against a budget of 1.5 prints as 1.500 and
      // still gets "no".
      out << text << " | " << (value <= ratio.budget ? "yes" : "**no**") << " |\n";
    } else {
      out << "- | - |\n";
    }
  }
  out.flush();
}

void runWithMedians(std::span<const MedianReporter::Ratio> ratios,
                    const std::function<void(const MedianReporter&)>& then) {
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios(std::cout, ratios);
  // An empty std::function throws when called, and the default argument is one.
  if (then) then(reporter);
  benchmark::Shutdown();
}

}  // namespace lightstring
