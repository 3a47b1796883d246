// The command line of a benchmark binary, with medians of repeated runs as its default report.
#pragma once

#include <string>
#include <vector>

namespace lightstring {

// argv with --benchmark_repetitions=9 and --benchmark_report_aggregates_only=true put before the
// caller's own arguments, which override them (the library reads flags in order; the last wins).
// The strings live in storage, which must outlive the returned pointers; the list ends with a
// null pointer, as argv does.
std::vector<char*> withMedianDefaults(int argc, char** argv, std::vector<std::string>& storage);

// Initializes Google Benchmark from the command line with those defaults. False, after the
// library's message, when an argument is none of its flags.
bool initializeWithMedianDefaults(int argc, char** argv);

}  // namespace lightstring
