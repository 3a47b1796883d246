// shape_bench: the shape builder on the light string's picture and on three large ones, beside a
// plain read of the same pixels and Qt's own QRegion(QBitmap) of the same mask.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QRegion>
#include <array>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchArguments.h"
#include "BenchPictures.h"
#include "KeyScan.h"
#include "MedianReporter.h"
#include "platform/PictureShape.h"
#include "platform/qt/NativeTypes.h"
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

// One picture in the three forms the benchmarks read, made before any timing starts.
struct Subject {
  Kind kind;
  std::int32_t width;
  std::int32_t height;
  Picture picture;
  PixelGrid grid;
  QBitmap mask;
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

std::int64_t areaOf(const QRegion& region) {
  std::int64_t area = 0;
  for (const QRect& r : region) area += std::int64_t{r.width()} * r.height();
  return area;
}

// The three measured paths must see the same shape, or their times say nothing about each other.
std::optional<std::string> disagreement(const Subject& subject) {
  const std::int64_t shapePixels = std::int64_t{subject.width} * subject.height -
                                   countKeyPixels(subject.picture.image()->image, benchKeyPixel());
  const std::optional<Region> built = BuildShapeRegion(subject.picture, colorKey());
  const std::optional<Region> builtFromGrid = BuildShapeRegion(subject.grid, colorKey());
  if (!built || built->area() != shapePixels) return "the builder's region misses pixels";
  if (!builtFromGrid || builtFromGrid->area() != shapePixels)
    return "the in-memory builder's region misses pixels";
  if (areaOf(QRegion(subject.mask)) != shapePixels) return "QRegion(QBitmap) misses pixels";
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
    Picture picture = pixels.toPicture();
    QBitmap mask = nonKeyMask(picture, benchColorKey());
    current = std::make_unique<Subject>(
        Subject{kind, width, height, std::move(picture), pixels.toGrid(), std::move(mask)});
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

void buildFromPicture(benchmark::State& state, const Subject& subject) {
  for (auto _ : state) {
    std::optional<Region> region = BuildShapeRegion(subject.picture, colorKey());
    benchmark::DoNotOptimize(region);
  }
}

void buildFromGrid(benchmark::State& state, const Subject& subject) {
  for (auto _ : state) {
    std::optional<Region> region = BuildShapeRegion(subject.grid, colorKey());
    benchmark::DoNotOptimize(region);
  }
}

void scan(benchmark::State& state, const Subject& subject) {
  for (auto _ : state) {
    std::int64_t keyPixels = countKeyPixels(subject.picture.image()->image, benchKeyPixel());
    benchmark::DoNotOptimize(keyPixels);
  }
}

// The bitmap is made beforehand: only the region's construction is timed.
void qregionFromBitmap(benchmark::State& state, const Subject& subject) {
  for (auto _ : state) {
    QRegion region(subject.mask);
    benchmark::DoNotOptimize(region);
  }
}

using Measure = void (*)(benchmark::State&, const Subject&);

void registerPicture(const PictureCase& picture) {
  const std::array<std::pair<const char*, Measure>, 4> measures{{
      {"build", buildFromPicture},
      {"build_grid", buildFromGrid},
      {"scan", scan},
      {"qregion", qregionFromBitmap},
  }};
  for (const auto& [prefix, measure] : measures) {
    const std::string name = std::string(prefix) + "/" + picture.name;
    benchmark::RegisterBenchmark(name.c_str(), [picture, measure](benchmark::State& state) {
      const Subject& subject = subjectFor(picture.kind, picture.width, picture.height, true, state);
      if (state.error_occurred()) return;
      measure(state, subject);
      state.SetItemsProcessed(state.iterations() * std::int64_t{picture.width} * picture.height);
    })->Unit(picture.unit);
  }
}

// Cost per pixel should stay flat from the narrowest picture to the widest.
void registerWidthSeries(const char* name, Kind kind) {
  const std::array<std::pair<const char*, Measure>, 2> measures{{
      {"build_width", buildFromPicture},
      {"scan_width", scan},
  }};
  for (const auto& [prefix, measure] : measures) {
    const std::string fullName = std::string(prefix) + "/" + name;
    auto* bench =
        benchmark::RegisterBenchmark(fullName.c_str(), [kind, measure](benchmark::State& state) {
          const auto width = static_cast<std::int32_t>(state.range(0));
          const Subject& subject = subjectFor(kind, width, kSeriesHeight, false, state);
          measure(state, subject);
          const std::int64_t pixels = std::int64_t{width} * kSeriesHeight;
          state.SetComplexityN(pixels);
          state.SetItemsProcessed(state.iterations() * pixels);
        });
    for (const std::int32_t width : kSeriesWidths) bench->Arg(width);
    bench->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
  }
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

// The two budgets that are no ratio of two benchmarks of this run.
void printOtherBudgets(const MedianReporter& reporter) {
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
      const std::optional<double> plain = reporter.cpuNanoseconds("scan_width/" + suffix);
      if (!build || !plain) continue;
      if (!headerPrinted) {
        std::cout << "\n| width series (height " << kSeriesHeight
                  << ") | builder | ns per pixel | plain scan | ns per pixel | builder / scan |\n"
                     "|---|---|---|---|---|---|\n";
        headerPrinted = true;
      }
      const double pixels = double(width) * kSeriesHeight;
      char line[160];
      std::snprintf(line, sizeof line, "| %s %d | %.2f ms | %.2f | %.2f ms | %.2f | %.2f |\n", name,
                    width, *build / 1e6, *build / pixels, *plain / 1e6, *plain / pixels,
                    *build / *plain);
      std::cout << line;
    }
  }
}

const std::vector<MedianReporter::Ratio>& ratios() {
  static const std::vector<MedianReporter::Ratio> table{
      {"builder / plain scan, unlit", "build/unlit", "scan/unlit"},
      {"builder / plain scan, tiled", "build/tiled", "scan/tiled", 3},
      {"builder / plain scan, random", "build/random", "scan/random", 10},
      {"builder / plain scan, checkerboard", "build/checkerboard", "scan/checkerboard", 10},
      {"builder / QRegion(QBitmap), unlit", "build/unlit", "qregion/unlit", 1},
      {"builder / QRegion(QBitmap), tiled", "build/tiled", "qregion/tiled", 1},
      {"builder / QRegion(QBitmap), random", "build/random", "qregion/random", 1},
      {"builder / QRegion(QBitmap), checkerboard", "build/checkerboard", "qregion/checkerboard", 1},
      {"in-memory builder / plain scan, unlit", "build_grid/unlit", "scan/unlit"},
      {"in-memory builder / plain scan, tiled", "build_grid/tiled", "scan/tiled"},
      {"in-memory builder / plain scan, random", "build_grid/random", "scan/random"},
      {"in-memory builder / plain scan, checkerboard", "build_grid/checkerboard",
       "scan/checkerboard"},
      {"QRegion(QBitmap) / plain scan, random", "qregion/random", "scan/random"},
  };
  return table;
}

}  // namespace
}  // namespace lightstring

int main(int argc, char** argv) {
  using namespace lightstring;
  // QBitmap is a pixmap, which needs a GUI application; no display is needed for one in memory.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);

  if (!initializeWithMedianDefaults(argc, argv)) return 1;

  for (const PictureCase& picture : kPictures) registerPicture(picture);
  registerWidthSeries("tiled", Kind::Tiled);
  registerWidthSeries("random", Kind::Random);
  registerWidthSeries("checkerboard", Kind::Checkerboard);

  runWithMedians(ratios(), [](const MedianReporter& reporter) {
    printOtherBudgets(reporter);
    printWidthSeries(reporter);
  });
  return 0;
}
