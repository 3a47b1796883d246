// draw_bench: drawing the light string's three pictures by rule, turning them into the pictures
// the window holds, and painting one into a window-sized image as a blink's repaint does.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <iostream>
#include <string>
#include <vector>

#include "BenchArguments.h"
#include "MedianReporter.h"
#include "assets/LightString.h"
#include "platform/qt/NativeTypes.h"
#include "strip/StripPictures.h"
#include "strip/frmMain.h"

namespace lightstring {
namespace {

void drawUnlit(benchmark::State& state) {
  for (auto _ : state) {
    Bitmap picture = unlitPicture();
    benchmark::DoNotOptimize(picture);
  }
}
BENCHMARK(drawUnlit)->Name("draw/unlit")->Unit(benchmark::kMicrosecond);

void drawFrameA(benchmark::State& state) {
  for (auto _ : state) {
    Bitmap picture = frameA();
    benchmark::DoNotOptimize(picture);
  }
}
BENCHMARK(drawFrameA)->Name("draw/frameA")->Unit(benchmark::kMicrosecond);

void drawFrameB(benchmark::State& state) {
  for (auto _ : state) {
    Bitmap picture = frameB();
    benchmark::DoNotOptimize(picture);
  }
}
BENCHMARK(drawFrameB)->Name("draw/frameB")->Unit(benchmark::kMicrosecond);

// All three drawn and converted into the window's RGB32 pictures: what start-up pays for them.
void stripPictures(benchmark::State& state) {
  for (auto _ : state) {
    StripPictures pictures = StripPictures::draw();
    benchmark::DoNotOptimize(pictures);
  }
}
BENCHMARK(stripPictures)->Name("pictures/strip")->Unit(benchmark::kMicrosecond);

// The picture painted into a window-sized RGB32 image, as the window's paint draws it into the
// backing store; the rest of the window is left alone, as the opaque paint leaves it.
void paintFrameA(benchmark::State& state) {
  const StripPictures pictures = StripPictures::draw();
  const QImage& picture = pictures.frameA.image()->image;
  QImage window(frmMain::kWidth, frmMain::kHeight, QImage::Format_RGB32);
  window.fill(Qt::black);
  for (auto _ : state) {
    QPainter painter(&window);
    painter.drawImage(QPoint(0, 0), picture, picture.rect(), Qt::NoFormatConversion);
    painter.end();
    benchmark::DoNotOptimize(window.constBits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(paintFrameA)->Name("paint/frameA")->Unit(benchmark::kMicrosecond);

const std::vector<MedianReporter::Ratio> kRatios{
    {"frame A drawing / unlit drawing", "draw/frameA", "draw/unlit"},
    {"three pictures drawn and converted / unlit drawing", "pictures/strip", "draw/unlit"},
    {"painting frame A / drawing it", "paint/frameA", "draw/frameA"},
};

}  // namespace
}  // namespace lightstring

int main(int argc, char** argv) {
  using namespace lightstring;
  if (!initializeWithMedianDefaults(argc, argv)) return 1;
  runWithMedians(kRatios);
  return 0;
}
