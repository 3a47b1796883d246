// A set of pixels within a width x height box, made from rectangles or drawn as a text picture.
#include "PixelMask.h"

#include <algorithm>
#include <stdexcept>

namespace lightstring::e2e {

namespace {

// Stores one flag per pixel, row after row, and lets contains and set turn coordinates into
// positions in that storage. Both accept any point, so the set operations can ask about pixels
// beyond a box without checking first. Masks come from rectangles or text, and toPicture turns one
// back into text. Operations on two masks line them up at their top-left corners, and their boxes
// may differ in size.
constexpr char kInside = '#';
constexpr char kOutside = '.';

// The result is a view into the caller's text, so it lives no longer than that text; a blank line
// gives an empty view.
std::string_view trimmed(std::string_view line) {
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = line.find_last_not_of(" \t\r");
  return line.substr(first, last - first + 1);
}

}  // namespace

// A negative size counts as 0. The storage is sized from the clamped members, which works because
// they are declared before bits_.
PixelMask::PixelMask(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bits_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), false) {}

PixelMask PixelMask::fromRects(int width, int height, const std::vector<Rect>& rects) {
  PixelMask mask(width, height);
  for (const Rect& rect : rects) {
    // Clamping both ends clips the rectangle: left -2 and right 3 in a box 10 wide set x = 0 to 2,
    // and a rectangle wholly outside runs no iteration.
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, mask.height_); ++y) {
      for (int x = std::max(rect.left, 0); x < std::min(rect.right, mask.width_); ++x) {
        mask.set(x, y);
      }
    }
  }
  return mask;
}

PixelMask PixelMask::fromPicture(std::string_view picture) {
  std::vector<std::string_view> rows;
  while (!picture.empty()) {
    const auto end = picture.find('\n');
    const std::string_view row = trimmed(picture.substr(0, end));
    if (!row.empty()) rows.push_back(row);
    picture = end == std::string_view::npos ? std::string_view{} : picture.substr(end + 1);
  }
  // The first row that is not blank fixes the width, and a picture without such rows gives a 0 x 0
  // mask.
  const int width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  PixelMask mask(width, static_cast<int>(rows.size()));
  for (int y = 0; y < mask.height_; ++y) {
    const std::string_view row = rows[static_cast<std::size_t>(y)];
    // Checked before the characters are read, since the loop below indexes the row up to width.
    // The row number in the message starts at 0 and skips blank lines.
    if (static_cast<int>(row.size()) != width) {
      throw std::invalid_argument("picture rows differ in length at row " + std::to_string(y));
    }
    for (int x = 0; x < width; ++x) {
      const char c = row[static_cast<std::size_t>(x)];
      if (c != kInside && c != kOutside) {
        throw std::invalid_argument(std::string("picture holds '") + c + "' at row " +
                                    std::to_string(y));
      }
      mask.set(x, y, c == kInside);
    }
  }
  return mask;
}

bool PixelMask::contains(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  // Row-major position: in a box 4 wide, (1, 2) is at 2 * 4 + 1 = 9.
  return bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x)];
}

void PixelMask::set(int x, int y, bool inside) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
        static_cast<std::size_t>(x)] = inside;
}

int PixelMask::count() const {
  return static_cast<int>(std::count(bits_.begin(), bits_.end(), true));
}

bool PixelMask::isSubsetOf(const PixelMask& other) const {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // A pixel beyond the other box counts as missing there, so boxes of different sizes can be
      // compared; an empty mask is a subset of every mask.
      if (contains(x, y) && !other.contains(x, y)) return false;
    }
  }
  return true;
}

PixelMask PixelMask::minus(const PixelMask& other) const {
  PixelMask rest = *this;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (other.contains(x, y)) rest.set(x, y, false);
    }
  }
  return rest;
}

Rect PixelMask::bounds() const {
  // Starts inside out, so the first pixel found replaces all four edges. Pixels (1, 0) and (2, 2)
  // give left 1, top 0, right 3, bottom 3.
  int left = width_, top = height_, right = 0, bottom = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (!contains(x, y)) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  // Any pixel found makes right at least 1, so 0 means the set is empty.
  if (right == 0) return {};
  return {left, top, right, bottom};
}

std::string PixelMask::toPicture() const {
  std::string picture;
  picture.reserve(static_cast<std::size_t>((width_ + 1) * height_));
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) picture += contains(x, y) ? kInside : kOutside;
    picture += '\n';
  }
  return picture;
}

std::ostream& operator<<(std::ostream& out, const PixelMask& mask) {
  return out << mask.width() << "x" << mask.height() << " pixels, " << mask.count() << " set\n"
             << mask.toPicture();
}

}  // namespace lightstring::e2e
