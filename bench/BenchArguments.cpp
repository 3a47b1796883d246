// The command line of a benchmark binary, with medians of repeated runs as its default report.
#include "BenchArguments.h"

#include <benchmark/benchmark.h>

#include <array>

namespace lightstring {
namespace {

// Nine repetitions: the median of an odd count is one of the measurements.
constexpr std::array<const char*, 2> kDefaults{"--benchmark_repetitions=9",
                                               "--benchmark_report_aggregates_only=true"};

}  // namespace

std::vector<char*> withMedianDefaults(int argc, char** argv, std::vector<std::string>& storage) {
  storage.assign(kDefaults.begin(), kDefaults.end());
  std::vector<char*> arguments;
  arguments.reserve(static_cast<std::size_t>(argc) + kDefaults.size() + 1);
  arguments.push_back(argv[0]);
  for (std::string& text : storage) arguments.push_back(text.data());
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  arguments.push_back(nullptr);
  return arguments;
}

bool initializeWithMedianDefaults(int argc, char** argv) {
  std::vector<std::string> storage;
  std::vector<char*> arguments = withMedianDefaults(argc, argv, storage);
  int count = static_cast<int>(arguments.size()) - 1;
  benchmark::Initialize(&count, arguments.data());
  return !benchmark::ReportUnrecognizedArguments(count, arguments.data());
}

}  // namespace lightstring
