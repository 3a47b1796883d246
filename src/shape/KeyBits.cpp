// KeyBits: compared four pixels at a time where the processor offers SSE2, one at a time otherwise.
#include "shape/KeyBits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lightstring {

std::uint64_t keyBits(const std::uint32_t* pixels, std::int32_t count, std::uint32_t compared,
                      std::uint32_t key) {
  std::uint64_t bits = 0;
  std::int32_t i = 0;
#if defined(__SSE2__)
  const __m128i mask = _mm_set1_epi32(static_cast<int>(compared));
  const __m128i wanted = _mm_set1_epi32(static_cast<int>(key));
  for (; i + 4 <= count; i += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
    const __m128i equal = _mm_cmpeq_epi32(_mm_and_si128(four, mask), wanted);
    const auto found = static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(equal)));
    bits |= std::uint64_t{found} << i;
  }
#endif
  for (; i < count; ++i) {
    bits |= std::uint64_t{(pixels[i] & compared) == key} << i;
  }
  return bits;
}

}  // namespace lightstring
