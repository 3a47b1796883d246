// tick_bench: one blink inside the program on Qt's offscreen platform (a Timer handler and the
// repaint it causes), beside a bare Qt window that swaps two pictures and repaints.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QWidget>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "BaselineWindow.h"
#include "BenchArguments.h"
#include "MedianReporter.h"
#include "platform/Application.h"
#include "platform/DefaultInstance.h"
#include "strip/frmMain.h"

namespace lightstring {
namespace {

// How long a repaint may take to arrive before the benchmark gives up on it.
constexpr qint64 kPaintTimeoutMs = 2000;

// Counts a window's paint events and the pixels they cover.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget& window) { window.installEventFilter(this); }

  std::int64_t paints() const { return paints_; }
  std::int64_t paintedPixels() const { return paintedPixels_; }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints_;
      for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) {
        paintedPixels_ += std::int64_t{r.width()} * r.height();
      }
    }
    return false;
  }

 private:
  std::int64_t paints_ = 0;
  std::int64_t paintedPixels_ = 0;
};

// Runs the event loop until the window has been painted once more; false when no paint came.
bool processUntilPainted(const PaintCounter& counter, std::int64_t paintsBefore) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (counter.paints() == paintsBefore) {
    if (elapsed.elapsed() > kPaintTimeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return true;
}

std::int64_t voluntaryContextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);  // every thread of the process
  return usage.ru_nvcsw;
}

// The strip window is the top-level widget that the placement rule has put at the corner with
// the strip's size; the options window is the other one.
QWidget* stripWindow() {
  const QRect strip(frmMain::kLeft, frmMain::kTop, frmMain::kWidth, frmMain::kHeight);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->geometry() == strip) return widget;
  }
  return nullptr;
}

struct Ornament {
  frmMain* form = nullptr;
  QWidget* window = nullptr;
  PaintCounter* counter = nullptr;
};

// Loads and shows the program's forms as its main does, and waits for the strip's first paint.
Ornament& ornament() {
  static Ornament loaded = [] {
    Ornament o;
    o.form = &defaultInstance<frmMain>();
    o.form->Show();
    QElapsedTimer elapsed;
    elapsed.start();
    while (!(o.window = stripWindow()) && elapsed.elapsed() < kPaintTimeoutMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (o.window) o.counter = new PaintCounter(*o.window);  // lives as long as the process
    // The benchmark calls the handlers itself: the real timers must never tick in a measurement.
    o.form->Timer1.setInterval(Timer::kMaxInterval);
    o.form->Timer2.setInterval(Timer::kMaxInterval);
    return o;
  }();
  return loaded;
}

template <class Blink>
void measureTicks(benchmark::State& state, const PaintCounter& counter, Blink blink) {
  const std::int64_t switchesBefore = voluntaryContextSwitches();
  const std::int64_t pixelsBefore = counter.paintedPixels();
  const std::int64_t paintsBefore = counter.paints();
  for (auto _ : state) {
    const std::int64_t paints = counter.paints();
    blink();
    if (!processUntilPainted(counter, paints)) {
      state.SkipWithError("a blink caused no repaint");
      break;
    }
  }
  const auto perTick = benchmark::Counter::kAvgIterations;
  state.counters["paints"] = benchmark::Counter(double(counter.paints() - paintsBefore), perTick);
  state.counters["painted_px"] =
      benchmark::Counter(double(counter.paintedPixels() - pixelsBefore), perTick);
  state.counters["vol_csw"] =
      benchmark::Counter(double(voluntaryContextSwitches() - switchesBefore), perTick);
}

// Each iteration is one tick of whichever timer is enabled, as the event loop would deliver it.
void tickOrnament(benchmark::State& state) {
  Ornament& o = ornament();
  if (!o.counter) {
    state.SkipWithError("the strip window did not appear at its place");
    return;
  }
  if (!o.form->Timer2.enabled()) o.form->Timer1.setEnabled(true);
  measureTicks(state, *o.counter, [&o] {
    if (o.form->Timer1.enabled()) {
      o.form->Timer1_Timer();
    } else {
      o.form->Timer2_Timer();
    }
  });
  // Stopped between runs, so that no tick of ours lands in the baseline's measurement.
  o.form->Timer1.setEnabled(false);
  o.form->Timer2.setEnabled(false);
}
BENCHMARK(tickOrnament)
    ->Name("tick/ornament")
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

void tickBaseline(benchmark::State& state) {
  static BaselineWindow* window = [] {
    auto* created = new BaselineWindow;  // lives as long as the process
    created->show();
    return created;
  }();
  static PaintCounter counter(*window);
  QElapsedTimer elapsed;
  elapsed.start();
  while (!window->isVisible() || (counter.paints() == 0 && elapsed.elapsed() < kPaintTimeoutMs)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  measureTicks(state, counter, [] { window->swapFrames(); });
}
BENCHMARK(tickBaseline)
    ->Name("tick/baseline")
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

// No budget here: on the offscreen platform a flush reaches no X server, and the budgets of a
// tick are for the whole program (whole_program.sh).
const std::vector<MedianReporter::Ratio> kRatios{
    {"ornament tick / bare Qt window tick, in process", "tick/ornament", "tick/baseline"},
};

}  // namespace
}  // namespace lightstring

int main(int argc, char** argv) {
  using namespace lightstring;
  // Before the application object: the program would otherwise ask for X11.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  Application application(argc, argv);

  if (!initializeWithMedianDefaults(argc, argv)) return 1;
  runWithMedians(kRatios);
  return 0;
}
