// A picture access for tests that reads a PixelGrid and records every call the builder makes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shape/ColorRef.h"
#include "shape/PictureHeader.h"
#include "shape/PixelGrid.h"

namespace lightstring::test {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

inline void PrintTo(const Point& point, std::ostream* out) {
  *out << "(" << point.x << ", " << point.y << ")";
}

// Answers like the platform's picture access over the grid, and keeps the reads in order. With a
// journal, it also writes every call there ("getPixel(3,0)"), so that a test sees how picture
// reads and region calls interleave.
class RecordingPictureAccess {
 public:
  explicit RecordingPictureAccess(const PixelGrid& grid,
                                  std::vector<std::string>* journal = nullptr)
      : grid_(grid), journal_(journal) {}

  // No scratch surface can be made.
  void failScratchSurface() { surfaceAvailable_ = false; }
  // The header reads as 0 x 0, as a failed header read leaves it.
  void failHeader() { headerReadable_ = false; }

  bool createScratchSurface() {
    note("createScratchSurface");
    surfaceLive_ = surfaceAvailable_;
    return surfaceAvailable_;
  }
  void selectPicture() { note("selectPicture"); }
  PictureHeader readHeader() {
    note("readHeader");
    return headerReadable_ ? PictureHeader{grid_.width(), grid_.height()} : PictureHeader{};
  }
  ColorRef getPixel(std::int32_t x, std::int32_t y) {
    if (journal_ != nullptr) note("getPixel(" + std::to_string(x) + "," + std::to_string(y) + ")");
    reads_.push_back({x, y});
    return grid_.pixel(x, y);
  }
  void deleteScratchSurface() {
    note("deleteScratchSurface");
    surfaceLive_ = false;
  }

  const std::vector<Point>& reads() const { return reads_; }
  bool surfaceLive() const { return surfaceLive_; }

 private:
  void note(const std::string& call) {
    if (journal_ != nullptr) journal_->push_back(call);
  }

  const PixelGrid& grid_;
  std::vector<std::string>* journal_;
  bool surfaceAvailable_ = true;
  bool headerReadable_ = true;
  bool surfaceLive_ = false;
  std::vector<Point> reads_;
};

}  // namespace lightstring::test
