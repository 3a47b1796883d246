// The text and number conversions and the run-time errors they raise.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/Conversions.h"
#include "runtime/RuntimeError.h"

namespace lightstring {
namespace {

// Turns a raised error into a value that can be compared. An empty result means the call raised
// nothing, so it never equals an expected number; exceptions of other types pass through.
std::optional<RuntimeError::Number> errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RuntimeError& error) {
    return error.number();
  }
  return std::nullopt;
}

// Ties go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. The lowest value is written as
// a subtraction because 2147483648 does not fit an int.
TEST(ConversionsTest, TextToLongTakesDecimalNumerals) {
  const struct {
    const char* text;
    std::int32_t expected;
  } cases[] = {
      {"500", 500},
      {"0", 0},
      {"-17", -17},
      {"+42", 42},
      {"  100 ", 100},
      {"007", 7},
      {"2.5", 2},
      {"3.5", 4},  // halves round to even
      {"-2.5", -2},
      {"1.4999", 1},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CLng(c.text), c.expected);
  }
}

// Malformed text is a type mismatch, and a well-formed numeral out of range is an overflow, even
// at twenty digits, beyond what 64 bits hold.
TEST(ConversionsTest, TextToLongRejectsWhatIsNoNumberOrTooLarge) {
  const struct {
    const char* text;
    RuntimeError::Number expected;
  } cases[] = {
      {"", RuntimeError::TypeMismatch},
      {"   ", RuntimeError::TypeMismatch},
      {"abc", RuntimeError::TypeMismatch},
      {"12a", RuntimeError::TypeMismatch},
      {"1 2", RuntimeError::TypeMismatch},
      {"-", RuntimeError::TypeMismatch},
      {".", RuntimeError::TypeMismatch},
      {"1e3", RuntimeError::TypeMismatch},
      {"inf", RuntimeError::TypeMismatch},
      {"0x10", RuntimeError::TypeMismatch},
      {"2147483648", RuntimeError::Overflow},
      {"-2147483649", RuntimeError::Overflow},
      {"99999999999999999999", RuntimeError::Overflow},
  };
  for (const auto& c : cases) {
    // The quotes make empty and blank texts visible in a failure message.
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(errorOf([&] { CLng(c.text); }), c.expected);
  }
}

// Unlike CLng, CDbl accepts an exponent, but it must have digits. 1e999 is well formed yet larger
// than a double can hold, so it overflows.
TEST(ConversionsTest, TextToDoubleTakesExponentsButNoWords) {
  EXPECT_DOUBLE_EQ(CDbl("2.5"), 2.5);
  EXPECT_DOUBLE_EQ(CDbl(" -1e3 "), -1000.0);
  EXPECT_EQ(errorOf([] { CDbl("nan"); }), RuntimeError::TypeMismatch);
  EXPECT_EQ(errorOf([] { CDbl("1e"); }), RuntimeError::TypeMismatch);
  EXPECT_EQ(errorOf([] { CDbl("1e999"); }), RuntimeError::Overflow);
}

// Both limits are tested from each side. The addition must check its sum too: 32766 + 1 just fits,
// and 32767 + 1 must raise the error, not wrap to -32768.
TEST(ConversionsTest, SixteenBitConversionOverflowsOutsideItsRange) {
  EXPECT_EQ(CInt(32767), 32767);
  EXPECT_EQ(CInt(-32768), -32768);
  EXPECT_EQ(errorOf([] { CInt(32768); }), RuntimeError::Overflow);
  EXPECT_EQ(errorOf([] { CInt(-32769); }), RuntimeError::Overflow);
  EXPECT_EQ(addInteger16(32766, 1), 32767);
  EXPECT_EQ(errorOf([] { addInteger16(32767, 1); }), RuntimeError::Overflow);
  EXPECT_EQ(CStr(static_cast<std::int16_t>(-32768)), "-32768");
  EXPECT_EQ(CStr(static_cast<std::int16_t>(500)), "500");
}

}  // namespace
}  // namespace lightstring
