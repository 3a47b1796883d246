// Region operations for tests that record the builder's key runs and hold real Regions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shape/Rect.h"
#include "shape/Region.h"

namespace lightstring::test {

// Every region is a real Region, so a test can look at the result's pixels; the first rectangle
// created is taken as the working region and every later one as a key run. Fails the test when the
// builder strays from its protocol: a run region must be subtracted from the working region and
// deleted right after it is made, and no handle may be used once deleted. With a journal, every
// call is also written there ("createRectRgn(0,0,4,3)=1").
class RecordingRegionOps {
 public:
  using Handle = int;

  explicit RecordingRegionOps(std::vector<std::string>* journal = nullptr) : journal_(journal) {}

  Handle createRectRgn(std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom) {
    const Handle handle = nextHandle_++;
    note("createRectRgn(" + std::to_string(left) + "," + std::to_string(top) + "," +
         std::to_string(right) + "," + std::to_string(bottom) + ")=" + std::to_string(handle));
    if (pending_ != Step::None) ADD_FAILURE() << "a region made before the last run was cut";
    if (working_ == 0) {
      working_ = handle;
      workingRectangle_ = {left, top, right, bottom};
    } else {
      runs_.push_back({left, top, right, bottom});
      pending_ = Step::Combine;
      run_ = handle;
    }
    live_[handle] = Region::rectangle(left, top, right, bottom);
    return handle;
  }

  void combineRgnDiff(Handle& working, const Handle& run) {
    note("combineRgnDiff(" + std::to_string(working) + "," + std::to_string(run) + ")");
    if (pending_ != Step::Combine || working != working_ || run != run_) {
      ADD_FAILURE() << "combineRgnDiff(" << working << ", " << run << ") out of turn";
    }
    pending_ = Step::Delete;
    if (live_.count(working) == 0 || live_.count(run) == 0) {
      ADD_FAILURE() << "combineRgnDiff on a deleted region";
      return;
    }
    live_[working].subtract(live_[run]);
  }

  void deleteObject(Handle& region) {
    note("deleteObject(" + std::to_string(region) + ")");
    if (region != working_ && (pending_ != Step::Delete || region != run_)) {
      ADD_FAILURE() << "deleteObject(" << region << ") out of turn";
    }
    pending_ = Step::None;
    if (live_.erase(region) == 0) ADD_FAILURE() << "deleteObject of a deleted region";
  }

  // The working region's rectangle, as created.
  Rect workingRectangle() const { return workingRectangle_; }
  // The key runs, in the order they were cut.
  const std::vector<Rect>& runs() const { return runs_; }
  // The number of key runs cut in each of the rows 0 to rows - 1.
  std::vector<int> runsPerRow(std::int32_t rows) const {
    std::vector<int> counts(static_cast<std::size_t>(rows), 0);
    for (const Rect& run : runs_) {
      if (run.top >= 0 && run.top < rows) ++counts[static_cast<std::size_t>(run.top)];
    }
    return counts;
  }
  // The region of a live handle.
  const Region& region(Handle handle) const { return live_.at(handle); }
  // How many regions are neither deleted nor handed over.
  std::size_t liveCount() const { return live_.size(); }
  bool workingLive() const { return live_.count(working_) != 0; }

 private:
  enum class Step { None, Combine, Delete };

  void note(const std::string& call) {
    if (journal_ != nullptr) journal_->push_back(call);
  }

  std::vector<std::string>* journal_;
  std::map<Handle, Region> live_;
  std::vector<Rect> runs_;
  Rect workingRectangle_;
  Handle nextHandle_ = 1;
  Handle working_ = 0;
  Handle run_ = 0;
  Step pending_ = Step::None;
};

}  // namespace lightstring::test
