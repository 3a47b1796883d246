// A long run at the fastest speed (100 ms, ten ticks a second): the program's resident memory
// and its X resources stay flat, it still blinks at the end, and it ends without a leak. The run
// lasts LIGHTSTRING_SOAK_SECONDS (120 unless set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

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
// Start-up is over, caches are filled and the allocator has its working set: from here on the
// figures must not move.
constexpr auto kWarmUp = std::chrono::seconds(10);
constexpr auto kSampleEvery = std::chrono::seconds(10);
constexpr auto kSettle = std::chrono::seconds(5);
constexpr auto kWatch = std::chrono::milliseconds(1500);
// The program's memory under AddressSanitizer moves by a few hundred kilobytes between samples
// as its allocator caches fill and empty. A leak worth finding is one allocation per tick: the
// smallest block a paint could lose (a region, an event: 64 bytes and up, 48 bytes of the
// sanitizer's own around each) loses 1200 ticks x 112 bytes, about 130 kB, in two minutes,
// under the noise; a frame's worth of pixels per tick (850 x 36 x 4 bytes) loses 140 MB. Two
// megabytes are far above the noise and far below a leak of pixels; a twenty-minute run makes
// the smaller leaks ten times as big (see the figures it prints).
constexpr long kMostGrowthKilobytes = 2048;
// A paint may hold a resource of each type for a moment; one made per tick and never freed adds
// 1200 of it in two minutes.
constexpr unsigned kMostExtraResources = 2;
// Pixmaps may change size once (a backing store made again): not more than the window's
// 1000 x 50 pixels at 4 bytes.
constexpr long kMostExtraPixmapBytes = 1000 * 50 * 4;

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
  return out << "at " << s.seconds << " s: RSS " << s.process.residentKilobytes << " kB, CPU "
             << s.process.cpuTime.count() << " ms, X resources " << s.resources;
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
  std::this_thread::sleep_for(kWarmUp);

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
  long highest = start->process.residentKilobytes;
  const auto end = started + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    std::this_thread::sleep_for(std::min<Clock::duration>(kSampleEvery, end - Clock::now()));
    const std::optional<Sample> now = sample();
    ASSERT_TRUE(now) << "the program ended: " << program->process.standardError();
    highest = std::max(highest, now->process.residentKilobytes);
    std::cout << *now << "\n";
  }
  const std::optional<Sample> last = sample();
  ASSERT_TRUE(last);
  std::cout << "RSS " << start->process.residentKilobytes << " kB at the start, "
            << last->process.residentKilobytes << " kB at the end, " << highest << " kB at most; "
            << (seconds * 10) << " ticks\n";

  EXPECT_LE(last->process.residentKilobytes - start->process.residentKilobytes,
            kMostGrowthKilobytes);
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
