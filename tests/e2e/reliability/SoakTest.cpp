// A long run at the fastest speed (100 ms, ten ticks a second): the program's memory does not
// grow steadily and its X resources stay flat, it still blinks at the end, and it ends without a
// leak. The run lasts LIGHTSTRING_SOAK_SECONDS (120 unless set).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "BlinkReport.h"
#include "ClientResources.h"
#include "OptionsClicks.h"
#include "ProcessStats.h"
#include "RunningProgram.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr const char* kDurationVariable = "LIGHTSTRING_SOAK_SECONDS";
constexpr int kDefaultSeconds = 120;
// Start-up is over, caches are filled and the allocator has its working set once the memory
// has stayed put for a while; the wait for that is bounded, and what start-up still adds after
// it is one step, which the measure below leaves out.
constexpr auto kMostWarmUp = std::chrono::seconds(60);
constexpr auto kStillFor = std::chrono::seconds(5);
constexpr long kStillWithinKilobytes = 16;
constexpr auto kSampleEvery = std::chrono::seconds(2);
constexpr auto kSettle = std::chrono::seconds(5);
constexpr auto kWatch = std::chrono::milliseconds(1500);
// What the program holds goes up and down in steps (an allocator's cache filled or given back, a
// font cache paged in on a loaded machine: once in four runs 2.7 MB at one moment); a leak grows
// it at every tick. So the run is cut into quarters and the growth from one quarter's median to
// the next is taken three times: their median is what the program keeps adding all along, where
// one step, at whatever moment, falls in one of the three. In anonymous memory (heap, stacks, the
// sanitizer's shadow): pages of mapped files come and go with the page cache. Built without the
// sanitizer the program holds its memory to the kilobyte; under AddressSanitizer its allocator's
// heap takes about 1 kB more a second after the first minute, whatever the program does. A block
// of 256 bytes kept at each tick adds 2 kB a second on top of that;
// a block lost at each tick, however small, LeakSanitizer reports at the end.
constexpr double kMostSteadyGrowthKilobytesPerSecond = 1.5;
// A paint may hold a resource of each type for a moment; one made per tick and never freed adds
// 1200 of it in two minutes.
constexpr unsigned kMostExtraResources = 2;
// Pixmaps may change size once (a backing store made again): not more than the window's
// 1000 x 50 pixels at 4 bytes.
constexpr long kMostExtraPixmapBytes = 1000 * 50 * 4;

// The median of three or more numbers.
long median(std::vector<long> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// What `samples`, taken at even times, grew by in each quarter of the run, all along: the median
// of the three growths from one quarter's median to the next. Nothing with fewer than 8 samples.
std::optional<long> steadyGrowthPerQuarter(const std::vector<long>& samples) {
  if (samples.size() < 8) return std::nullopt;
  std::vector<long> quarters;
  for (std::size_t q = 0; q < 4; ++q) {
    const auto from = samples.begin() + static_cast<std::ptrdiff_t>(q * samples.size() / 4);
    const auto to = samples.begin() + static_cast<std::ptrdiff_t>((q + 1) * samples.size() / 4);
    quarters.push_back(median({from, to}));
  }
  return median({quarters[1] - quarters[0], quarters[2] - quarters[1], quarters[3] - quarters[2]});
}

// A steady leak shows in every quarter; one step of any size, anywhere, does not.
TEST(SteadyGrowthTest, SeesGrowthAtEveryQuarterAndNotOneStep) {
  const auto run = [](auto kilobytesAt) {
    std::vector<long> samples;
    for (int i = 0; i < 60; ++i) samples.push_back(kilobytesAt(i));
    return samples;
  };
  const struct {
    const char* name;
    std::vector<long> samples;
    long growth;
  } cases[] = {
      {"flat", run([](int) { return 50000L; }), 0},
      {"a page up and down", run([](int i) { return 50000L + (i % 3 == 0 ? 4 : 0); }), 0},
      {"one step of 2.7 MB early", run([](int i) { return i < 10 ? 50000L : 52764L; }), 0},
      {"one step in the middle", run([](int i) { return i < 31 ? 50000L : 52764L; }), 0},
      {"one step late", run([](int i) { return i < 55 ? 50000L : 52764L; }), 0},
      {"2 kB a sample", run([](int i) { return 50000L + 2L * i; }), 30},
      {"2 kB a sample, and a step", run([](int i) { return 50000L + 2L * i + (i > 20 ? 900 : 0); }),
       30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(steadyGrowthPerQuarter(c.samples), c.growth);
  }
  EXPECT_EQ(steadyGrowthPerQuarter({1, 2, 3}), std::nullopt);
}

int soakSeconds() {
  const char* given = std::getenv(kDurationVariable);
  if (given == nullptr || *given == '\0') return kDefaultSeconds;
  return std::max(1, std::atoi(given));
}

// Sets a variable of our environment, which the program inherits, for as long as it lives.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct Sample {
  long seconds;
  ProcessStats process;
  ClientResources resources;
};

std::ostream& operator<<(std::ostream& out, const Sample& s) {
  return out << "at " << s.seconds << " s: RSS " << s.process.residentKilobytes << " kB (anonymous "
             << s.process.anonymousKilobytes << " kB, files " << s.process.fileKilobytes
             << " kB), CPU " << s.process.cpuTime.count() << " ms, X resources " << s.resources;
}

TEST(SoakTest, AtTheFastestSpeedMemoryAndXResourcesStayFlat) {
  const int seconds = soakSeconds();
  XServerSession session;
  std::unique_ptr<RunningProgram> program;
  {
    // Without its quarantine of freed blocks (256 MB, filled over minutes) the sanitizer's heap
    // grows only with what the program holds; leaks are still reported at exit.
    ScopedVariable sanitizer("ASAN_OPTIONS", "quarantine_size_mb=0:detect_leaks=1");
    program = std::make_unique<RunningProgram>(session);
  }
  ASSERT_NE(program->options, None);
  ASSERT_TRUE(program->waitForPlacement(kSettle));
  ASSERT_TRUE(applyTheFastestSpeed(*program, std::chrono::seconds(3)));
  const auto anonymous = [&]() -> std::optional<long> {
    const auto stats = ProcessStats::of(program->process.pid());
    if (!stats) return std::nullopt;
    return stats->anonymousKilobytes;
  };
  // The warm-up: until the memory has stayed within a few pages for a while.
  std::optional<long> settled = anonymous();
  auto stillSince = Clock::now();
  const bool warm = waitUntil(
      [&] {
        const auto now = anonymous();
        if (!now || !settled || std::abs(*now - *settled) > kStillWithinKilobytes) {
          settled = now;
          stillSince = Clock::now();
        }
        return Clock::now() - stillSince >= kStillFor;
      },
      kMostWarmUp, std::chrono::milliseconds(500));
  std::cout << (warm ? "warm" : "still not warm") << " after the warm-up\n";

  const auto started = Clock::now();
  auto sample = [&]() -> std::optional<Sample> {
    const auto stats = ProcessStats::of(program->process.pid());
    if (!stats) return std::nullopt;
    const long at =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count();
    return Sample{at, *stats, ClientResources::ofWindowOwner(program->x, program->strip)};
  };
  const std::optional<Sample> start = sample();
  ASSERT_TRUE(start);
  std::cout << "soak of " << seconds << " s at 100 ms\n" << *start << "\n";
  std::vector<long> anonymousKilobytes{start->process.anonymousKilobytes};
  const auto end = started + std::chrono::seconds(seconds);
  auto next = started;
  while (Clock::now() < end) {
    next += kSampleEvery;
    std::this_thread::sleep_until(std::min(next, end));
    const std::optional<Sample> now = sample();
    ASSERT_TRUE(now) << "the program ended: " << program->process.standardError();
    anonymousKilobytes.push_back(now->process.anonymousKilobytes);
    std::cout << *now << "\n";
  }
  const std::optional<Sample> last = sample();
  ASSERT_TRUE(last);
  const auto growth = steadyGrowthPerQuarter(anonymousKilobytes);
  ASSERT_TRUE(growth) << "too few samples in " << seconds << " s";
  const double perSecond = static_cast<double>(*growth) / (seconds / 4.0);
  std::cout << "anonymous memory " << start->process.anonymousKilobytes << " kB at the start, "
            << last->process.anonymousKilobytes << " kB at the end, steady growth " << *growth
            << " kB a quarter (" << perSecond << " kB/s); " << (seconds * 10) << " ticks\n";

  EXPECT_LE(perSecond, kMostSteadyGrowthKilobytesPerSecond)
      << *growth << " kB a quarter of " << seconds << " s";
  for (const auto& [type, count] : last->resources.counts()) {
    EXPECT_LE(count, start->resources.count(type) + kMostExtraResources) << type;
  }
  EXPECT_LE(static_cast<long>(last->resources.pixmapBytes()) -
                static_cast<long>(start->resources.pixmapBytes()),
            kMostExtraPixmapBytes);

  const BlinkReport still = BlinkReport::of(program->watchFrames(kWatch));
  EXPECT_TRUE(still.alternates) << still.frames;
  EXPECT_EQ(still.interval, 100) << still.frames;

  // Closing both windows ends the program, and the leak checker has its say.
  program->actions.requestClose(program->options);
  ASSERT_TRUE(program->observer.waitUntilGone(program->options, std::chrono::seconds(5)));
  program->actions.requestClose(program->strip);
  const auto status = program->process.waitForExit(std::chrono::seconds(20));
  ASSERT_TRUE(status) << "still running after both windows were closed";
  const std::string errors = program->process.standardError();
  EXPECT_TRUE(status->exitedWith(0)) << *status << "\n" << errors;
  EXPECT_EQ(errors.find("LeakSanitizer"), std::string::npos) << errors;
}

}  // namespace
}  // namespace lightstring::e2e
