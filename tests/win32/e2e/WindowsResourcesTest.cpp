// The resources of the built lightstring.exe, read back with icoutils' wrestool: the version
// resource (1.0.0.0, shown as "1.00", U.S. English) and the program icon's three images.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "assets/IcoFile.h"
#include "assets/ProgramIcon.h"

namespace lightstring::e2e {
namespace {

constexpr auto kToolTimeout = std::chrono::seconds(30);
constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
constexpr std::uint32_t kVersion1000High = 0x00010000;  // 1.0 as the high word pair
constexpr int kVersionTypeText = 1;

using Bytes = std::vector<std::uint8_t>;

// Runs the tool to completion and returns its standard output. A timeout or non-zero exit records
// a non-fatal failure and returns an empty string, so callers carry on and must cope with empty
// output.
std::string wrestool(const std::vector<std::string>& args) {
  ChildProcess tool = ChildProcess::launch(LIGHTSTRING_WRESTOOL, args);
  const auto status = tool.waitForExit(kToolTimeout);
  if (!status || !status->exitedWith(0)) {
    ADD_FAILURE() << "wrestool failed: " << tool.standardError();
    return {};
  }
  return tool.standardOutput();
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Builds the value from the highest byte down, so the bytes BD 04 EF FE read with length 4 give
// 0xFEEF04BD. Length may be at most 4 to fit the result, and at() throws std::out_of_range when a
// read passes the end.
std::uint32_t littleEndian(const Bytes& bytes, std::size_t at, int length) {
  std::uint32_t value = 0;
  for (int i = length - 1; i >= 0; --i)
    value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
  return value;
}

// Rounds up to a multiple of 4: 38 becomes 40, and 40 stays 40.
std::size_t alignedTo4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

// One block of a VS_VERSIONINFO tree: length, value length, type, a UTF-16 key, then the value
// and the child blocks, each on a 32-bit boundary.
struct VersionBlock {
  std::string key;  // ASCII keys only
  Bytes value;
  bool text = false;
  std::vector<VersionBlock> children;

  // Returns the first direct child with that key, or nullptr. The pointer refers into children, so
  // it is good only while this block lives unchanged.
  const VersionBlock* child(const std::string& name) const {
    for (const VersionBlock& c : children) {
      if (c.key == name) return &c;
    }
    return nullptr;
  }
  // Keeps the low byte of each UTF-16 unit, which is enough for ASCII, and stops at the first NUL,
  // so a terminator counted in the value does not reach the result.
  std::string textValue() const {
    std::string result;
    for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
      const auto c = static_cast<char>(value[i]);
      if (c == '\0') break;
      result += c;
    }
    return result;
  }
};

// Reads the block at offset and, by recursion, its children. Offsets count from the start of
// bytes, so alignment holds for nested blocks too. For the root, the 15-character key runs from 6
// to 36, its terminator ends at 38, the 52-byte value starts at 40 and the children at 92.
VersionBlock parseBlock(const Bytes& bytes, std::size_t offset) {
  VersionBlock block;
  const std::size_t end = offset + littleEndian(bytes, offset, 2);
  const std::uint32_t valueLength = littleEndian(bytes, offset + 2, 2);
  block.text = littleEndian(bytes, offset + 4, 2) == kVersionTypeText;
  std::size_t at = offset + 6;
  for (; littleEndian(bytes, at, 2) != 0; at += 2) block.key += static_cast<char>(bytes.at(at));
  at = alignedTo4(at + 2);
  // Text lengths count UTF-16 units and binary ones count bytes: "1.00" with its terminator is 5
  // units, hence 10 bytes.
  const std::size_t valueBytes = block.text ? valueLength * 2u : valueLength;
  block.value.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + valueBytes));
  at = alignedTo4(at + valueBytes);
  while (at < end) {
    const std::size_t childLength = littleEndian(bytes, at, 2);
    // A zero length would leave the offset where it is and the loop would never end.
    if (childLength == 0) break;
    block.children.push_back(parseBlock(bytes, at));
    // A child's length leaves out the padding after it, so the next sibling starts at the
    // rounded-up offset.
    at = alignedTo4(at + childLength);
  }
  return block;
}

// The images of an .ico: each directory entry's size fields and the image's own bytes.
struct IcoImage {
  int width, height, colours, bitCount;
  Bytes data;
  // Compares the image bytes as well as the size fields, which the icon test's final comparison
  // relies on.
  friend bool operator==(const IcoImage&, const IcoImage&) = default;
};

// Expects a 6-byte header with the count at offset 4, then 16-byte entries, so the second entry
// starts at 22. Each entry's data offset counts from the start of the file.
std::vector<IcoImage> icoImages(const Bytes& ico) {
  std::vector<IcoImage> images;
  const std::uint32_t count = littleEndian(ico, 4, 2);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
    const std::uint32_t size = littleEndian(ico, entry + 8, 4);
    const std::uint32_t offset = littleEndian(ico, entry + 12, 4);
    images.push_back({ico.at(entry), ico.at(entry + 1), ico.at(entry + 2),
                      static_cast<int>(littleEndian(ico, entry + 6, 2)),
                      Bytes(ico.begin() + offset, ico.begin() + offset + size)});
  }
  return images;
}

TEST(WindowsResourcesTest, EveryResourceIsUSEnglishAndThereIsOneIconGroupAndOneVersion) {
  std::istringstream listing(wrestool({"-l", LIGHTSTRING_WINDOWS_PROGRAM}));
  int groups = 0, versions = 0, lines = 0;
  for (std::string line; std::getline(listing, line);) {
    SCOPED_TRACE(line);
    ++lines;
    EXPECT_NE(line.find("--language=1033"), std::string::npos);
    // The trailing space keeps a longer number that begins with 14 from matching.
    groups += line.find("--type=14 ") != std::string::npos ? 1 : 0;
    versions += line.find("--type=16 ") != std::string::npos ? 1 : 0;
  }
  // The language check runs once per line, so an empty listing would otherwise pass it unnoticed.
  EXPECT_GT(lines, 0);
  EXPECT_EQ(groups, 1);
  EXPECT_EQ(versions, 1);
}

TEST(WindowsResourcesTest, VersionIs1000ShownAs100InUSEnglish) {
  // The parser needs the resource's bytes exactly as stored, hence --raw.
  const Bytes bytes = bytesOf(wrestool({"-x", "--raw", "--type=16", LIGHTSTRING_WINDOWS_PROGRAM}));
  ASSERT_GT(bytes.size(), 6u);
  const VersionBlock root = parseBlock(bytes, 0);
  EXPECT_EQ(root.key, "VS_VERSION_INFO");
  ASSERT_EQ(root.value.size(), 52u) << "no VS_FIXEDFILEINFO";
  EXPECT_EQ(littleEndian(root.value, 0, 4), kFixedFileInfoSignature);
  // Each version is two 32-bit values, high half first: 0x00010000 followed by 0 is 1.0.0.0.
  const struct {
    const char* name;
    std::size_t offset;
  } numbers[] = {{"file version", 8}, {"product version", 16}};
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(littleEndian(root.value, n.offset, 4), kVersion1000High);
    EXPECT_EQ(littleEndian(root.value, n.offset + 4, 4), 0u);
  }

  const VersionBlock* strings = root.child("StringFileInfo");
  // Stops the test here, since the next lines dereference the pointer.
  ASSERT_TRUE(strings);
  ASSERT_EQ(strings->children.size(), 1u);
  const VersionBlock& table = strings->children.front();
  // The key is the language and code page in hex, 0409 and 04B0 (1200), matching the Translation
  // value checked below. Either letter case is accepted.
  EXPECT_TRUE(table.key == "040904B0" || table.key == "040904b0") << table.key;
  for (const char* name : {"FileVersion", "ProductVersion"}) {
    SCOPED_TRACE(name);
    const VersionBlock* value = table.child(name);
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->text);
    EXPECT_EQ(value->textValue(), "1.00");
  }

  const VersionBlock* variables = root.child("VarFileInfo");
  ASSERT_TRUE(variables);
  const VersionBlock* translation = variables->child("Translation");
  ASSERT_TRUE(translation);
  ASSERT_EQ(translation->value.size(), 4u);
  EXPECT_EQ(littleEndian(translation->value, 0, 2), 0x0409u);  // U.S. English
  EXPECT_EQ(littleEndian(translation->value, 2, 2), 1200u);    // Unicode, as the table's key says
}

TEST(WindowsResourcesTest, IconGroupHoldsTheProgramIconsThreeImagesInOrder) {
  // Without --raw, wrestool joins the group and its images into a complete .ico, the layout
  // icoImages reads.
  const std::vector<IcoImage> images =
      icoImages(bytesOf(wrestool({"-x", "--type=14", "--name=1", LIGHTSTRING_WINDOWS_PROGRAM})));
  const std::vector<IconImage> icon = programIcon();
  // Must be fatal, because the loop indexes the three expected entries by image number.
  ASSERT_EQ(images.size(), 3u);
  const struct { int side, colours, bitCount; } expected[] = {{32, 2, 1}, {32, 16, 4}, {16, 16, 4}};
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    EXPECT_EQ(images[i].width, expected[i].side);
    EXPECT_EQ(images[i].height, expected[i].side);
    EXPECT_EQ(images[i].colours, expected[i].colours);
    EXPECT_EQ(images[i].bitCount, expected[i].bitCount);
  }
  // Pixel for pixel the program's own icon, as the .ico writer encodes it.
  EXPECT_EQ(images, icoImages(encodeIco(icon)));
}

}  // namespace
}  // namespace lightstring::e2e
