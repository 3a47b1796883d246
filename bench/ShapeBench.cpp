// shape_bench: the shape builder as the program runs it, on the light string's picture and on three
// large ones, with its two budgets: a hundredth of the start-up, and a flat cost per pixel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchArguments.h"
#include "BenchPictures.h"
#include "MedianReporter.h"
#include "platform/PicturePixels.h"
#include "platform/WindowRegion.h"
#include "shape/BuildShapeRegion.h"

namespace lightstring {
namespace {

// The large pictures: the unlit picture tiled as wide as the width series goes, and two squares.
constexpr std::int32_t kTiledWidth = 8192;
constexpr std::int32_t kTiledHeight = 1152;
constexpr std::int32_t kSquareSide = 4096;
// The width series runs at this height over the three large kinds of picture.
constexpr std::int32_t kSeriesHeight = 1024;
constexpr std::array<std::int32_t, 4> kSeriesWidths{1024, 2048, 4096, 8192};

enum class Kind { Unlit, Tiled, Random, Checkerboard };

struct PictureCase {
  const char* name;
  Kind kind;
  std::int32_t width;
  std::int32_t height;
  benchmark::TimeUnit unit;
};

constexpr std::array<PictureCase, 4> kPictures{{
    {"unlit", Kind::Unlit, 850, 36, benchmark::kMicrosecond},
    {"tiled", Kind::Tiled, kTiledWidth, kTiledHeight, benchmark::kMillisecond},
    {"random", Kind::Random, kSquareSide, kSquareSide, benchmark::kMillisecond},
    {"checkerboard", Kind::Checkerboard, kSquareSide, kSquareSide, benchmark::kMillisecond},
}};

std::int32_t colorKey() { return static_cast<std::int32_t>(benchColorKey()); }

// One picture, made before any timing starts.
struct Subject {
  Kind kind;
  std::int32_t width;
  std::int32_t height;
  std::int64_t keyPixels;
  Picture picture;
};

BenchPicture pixelsOf(Kind kind, std::int32_t width, std::int32_t height) {
  switch (kind) {
    case Kind::Unlit:
      return unlitBenchPicture();
    case Kind::Tiled:
      return tiledUnlit(width, height);
    case Kind::Random:
      return randomHalfKey(width, height);
    case Kind::Checkerboard:
      break;
  }
  return checkerboard(width, height);
}

// What ApplyShape does with the picture.
std::optional<WindowRegion> buildShape(const Picture& picture) {
  PicturePixels pixels(picture);
  WindowRegions regions;
  return BuildShapeRegion(pixels, colorKey(), regions);
}

// A build that missed pixels would be timed for nothing.
std::optional<std::string> disagreement(const Subject& subject) {
  const std::optional<WindowRegion> built = buildShape(subject.picture);
  if (!built) return "the builder gave no region";
  std::int64_t area = 0;
  for (const Rect& r : built->rectangles()) {
    area += std::int64_t{r.right - r.left} * (r.bottom - r.top);
  }
  if (area != std::int64_t{subject.width} * subject.height - subject.keyPixels)
    return "the builder's region misses pixels";
  return std::nullopt;
}

// Only the picture in use is kept: the large ones take hundreds of megabytes together, and the
// benchmarks of one picture run one after another.
const Subject& subjectFor(Kind kind, std::int32_t width, std::int32_t height, bool check,
                          benchmark::State& state) {
  static std::unique_ptr<Subject> current;
  static bool checked = false;
  if (!current || current->kind != kind || current->width != width || current->height != height) {
    current.reset();
    const BenchPicture pixels = pixelsOf(kind, width, height);
    const auto keyPixels = std::count(pixels.pixels.begin(), pixels.pixels.end(), benchColorKey());
    current =
        std::make_unique<Subject>(Subject{kind, width, height, keyPixels, pixels.toPicture()});
    checked = false;
  }
  if (check && !checked) {
    if (const std::optional<std::string> problem = disagreement(*current)) {
      state.SkipWithError(problem->c_str());
    }
    checked = true;
  }
  return *current;
}

void build(benchmark::State& state, const Subject& subject) {
  for (auto _ : state) {
    std::optional<WindowRegion> region = buildShape(subject.picture);
    benchmark::DoNotOptimize(region);
  }
}

void registerPicture(const PictureCase& picture) {
  const std::string name = std::string("build/") + picture.name;
  benchmark::RegisterBenchmark(name.c_str(), [picture](benchmark::State& state) {
    const Subject& subject = subjectFor(picture.kind, picture.width, picture.height, true, state);
    if (state.error_occurred()) return;
    build(state, subject);
    state.SetItemsProcessed(state.iterations() * std::int64_t{picture.width} * picture.height);
  })->Unit(picture.unit);
}

// Cost per pixel should stay flat from the narrowest picture to the widest.
void registerWidthSeries(const char* name, Kind kind) {
  const std::string fullName = std::string("build_width/") + name;
  auto* bench = benchmark::RegisterBenchmark(fullName.c_str(), [kind](benchmark::State& state) {
    const auto width = static_cast<std::int32_t>(state.range(0));
    const Subject& subject = subjectFor(kind, width, kSeriesHeight, false, state);
    build(state, subject);
    const std::int64_t pixels = std::int64_t{width} * kSeriesHeight;
    state.SetComplexityN(pixels);
    state.SetItemsProcessed(state.iterations() * pixels);
  });
  for (const std::int32_t width : kSeriesWidths) bench->Arg(width);
  bench->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

// The program's start-up, exec to the shaped first frame on the screen, as bench/whole_program.sh
// measures it on a private X server (README, bench/RESULTS.md); the shape build on the unlit
// picture is one step of it and must stay under a hundredth.
constexpr double kStartupNanoseconds = 50.5e6;
constexpr double kStartupShareBudget = 0.01;
// Flat cost per pixel: the widest picture of a series at most this many times the narrowest.
constexpr double kFlatBudget = 1.5;

void printBudgetLine(const char* label, double value, double budget) {
  char line[200];
  std::snprintf(line, sizeof line, "| %s | %.4f | <= %g | %s |\n", label, value, budget,
                value <= budget ? "yes" : "**no**");
  std::cout << line;
}

// The two budgets, as ratio lines.
void printBudgets(const MedianReporter& reporter) {
  bool headerPrinted = false;
  const auto header = [&headerPrinted] {
    if (headerPrinted) return;
    std::cout << "\n| budget | ratio | budget | within |\n|---|---|---|---|\n";
    headerPrinted = true;
  };
  if (const std::optional<double> unlit = reporter.cpuNanoseconds("build/unlit")) {
    header();
    printBudgetLine("builder, unlit / start-up of the program (50.5 ms)",
                    *unlit / kStartupNanoseconds, kStartupShareBudget);
  }
  for (const char* name : {"tiled", "random", "checkerboard"}) {
    const std::string prefix = std::string("build_width/") + name + "/";
    const std::optional<double> narrowest =
        reporter.cpuNanoseconds(prefix + std::to_string(kSeriesWidths.front()));
    const std::optional<double> widest =
        reporter.cpuNanoseconds(prefix + std::to_string(kSeriesWidths.back()));
    if (!narrowest || !widest) continue;
    header();
    const double perPixel = (*widest / kSeriesWidths.back()) / (*narrowest / kSeriesWidths.front());
    const std::string label = std::string("builder ns per pixel, ") + name + " " +
                              std::to_string(kSeriesWidths.back()) + " / " +
                              std::to_string(kSeriesWidths.front()) + " wide";
    printBudgetLine(label.c_str(), perPixel, kFlatBudget);
  }
}

void printWidthSeries(const MedianReporter& reporter) {
  bool headerPrinted = false;
  for (const char* name : {"tiled", "random", "checkerboard"}) {
    for (const std::int32_t width : kSeriesWidths) {
      const std::string suffix = std::string(name) + "/" + std::to_string(width);
      const std::optional<double> build = reporter.cpuNanoseconds("build_width/" + suffix);
      if (!build) continue;
      if (!headerPrinted) {
        std::cout << "\n| width series (height " << kSeriesHeight
                  << ") | builder | ns per pixel |\n|---|---|---|\n";
        headerPrinted = true;
      }
      const double pixels = double(width) * kSeriesHeight;
      char line[160];
      std::snprintf(line, sizeof line, "| %s %d | %.2f ms | %.2f |\n", name, width, *build / 1e6,
                    *build / pixels);
      std::cout << line;
    }
  }
}

}  // namespace
}  // namespace lightstring

int main(int argc, char** argv) {
  using namespace lightstring;
  if (!initializeWithMedianDefaults(argc, argv)) return 1;

  for (const PictureCase& picture : kPictures) registerPicture(picture);
  registerWidthSeries("tiled", Kind::Tiled);
  registerWidthSeries("random", Kind::Random);
  registerWidthSeries("checkerboard", Kind::Checkerboard);

  runWithMedians({}, [](const MedianReporter& reporter) {
    printBudgets(reporter);
    printWidthSeries(reporter);
  });
  return 0;
}
