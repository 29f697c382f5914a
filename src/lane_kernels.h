#ifndef GRID_DISTANCE_LANE_KERNELS_H_
#define GRID_DISTANCE_LANE_KERNELS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define GRID_DISTANCE_HAVE_SSE2_KERNEL 1
#endif
#if defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define GRID_DISTANCE_HAVE_NEON_KERNEL 1
#endif

// The one job of the fast lane that each instruction set does its own way:
// telling the shape of a number's digits, from the kSpan bytes at the first
// of them (after any sign): how many there are, and whether white space
// ends them. The
// portable kernel, on 64-bit words, is the reference and serves every
// target; an SSE2 kernel (part of every x86-64) and a NEON kernel (part of
// every AArch64) compare 16 bytes at once and gather the answers as bit
// masks. The kernel of a build is chosen when compiling, from the
// compiler's predefined macros; GRID_DISTANCE_PORTABLE_KERNEL forces the
// portable one. Every kernel gives the same shape for every span.
namespace fast_lane::kernels {

// The bytes a kernel reads from the first digit on.
inline constexpr std::size_t kSpan = 16;
// A run of digits is counted up to this: a longer one is never plain.
inline constexpr unsigned kMaxLength = 11;
// The byte after the longest counted run is in the span.
static_assert(kMaxLength + 1 <= kSpan);

// The shape of a number's digits: how many lead the span (at most
// kMaxLength), told apart as the lane reads them, those among the first
// eight bytes and those after; and whether white space (blank, \t..\r)
// follows them.
struct Shape {
  unsigned head;  // 0 to 8
  unsigned tail;  // 0 to kMaxLength - 8, only when `head` is 8
  bool ended;

  unsigned length() const { return head + tail; }
  bool operator==(const Shape& o) const {
    return head == o.head && tail == o.tail && ended == o.ended;
  }
};

inline bool is_space(unsigned char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}

// The eight bytes at `p` as one number, the first byte lowest, whatever the
// machine's byte order.
inline uint64_t load8(const char* p) {
  unsigned char b[8];
  std::memcpy(b, p, sizeof b);
  return uint64_t{b[0]} | uint64_t{b[1]} << 8 | uint64_t{b[2]} << 16 |
         uint64_t{b[3]} << 24 | uint64_t{b[4]} << 32 | uint64_t{b[5]} << 40 |
         uint64_t{b[6]} << 48 | uint64_t{b[7]} << 56;
}

namespace portable {

// The number of leading decimal digits among the eight bytes of `word`
// (first byte lowest), 0 to 8. Each byte is flagged unless it lies in
// '0'..'9'; the flags below the first one are then counted with a multiply,
// so that neither the length nor its being 8 costs a branch.
inline int leading_digits(uint64_t word) {
  const uint64_t t = word ^ 0x3030303030303030;  // digits become 0..9
  const uint64_t high = 0x8080808080808080;
  const uint64_t flagged = (((t & ~high) + 0x7676767676767676) | t) & high;
  const uint64_t below = (flagged - 1) & ~flagged & high;  // digit bytes
  return static_cast<int>(((below >> 7) * 0x0101010101010101) >> 56);
}

// Whether `c` is a decimal digit, as 0 or 1.
inline unsigned digit_flag(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// Up to eight digits from one word, a ninth, tenth and eleventh from single
// bytes counted only when all before them were digits.
inline Shape shape(const char* digits) {
  const auto n = static_cast<unsigned>(leading_digits(load8(digits)));
  const char* const q = digits + 8;
  const unsigned d8 = digit_flag(q[0]) & (n == 8);
  const unsigned d9 = digit_flag(q[1]) & d8;
  const unsigned tail = d8 + d9 + (digit_flag(q[2]) & d9);
  return {n, tail, is_space(static_cast<unsigned char>(digits[n + tail]))};
}

}  // namespace portable

// The shape from bit masks of the span (bit i for byte i): its digits and
// its white space.
inline Shape shape_of_masks(uint32_t digits, uint32_t spaces) {
  // Bits from 16 on are set: the count stops within the span.
  const uint32_t not_digits = ~digits;
#if defined(__GNUC__)
  unsigned length = static_cast<unsigned>(__builtin_ctz(not_digits));
#else
  unsigned length = 0;
  while ((not_digits >> length & 1) == 0) ++length;
#endif
  length = length < kMaxLength ? length : kMaxLength;
  const unsigned head = length < 8 ? length : 8;
  return {head, length - head, ((spaces >> length) & 1) != 0};
}

#if GRID_DISTANCE_HAVE_SSE2_KERNEL
namespace sse2 {

// Digits are the bytes whose distance from '0' is at most 9 unsigned, white
// space a blank or a distance from '\t' of at most 4: each an unsigned
// minimum and a compare, all 16 bytes at once, gathered by movemask.
inline Shape shape(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i from0 = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  const __m128i digit =
      _mm_cmpeq_epi8(_mm_min_epu8(from0, _mm_set1_epi8(9)), from0);
  const __m128i from_tab = _mm_sub_epi8(v, _mm_set1_epi8('\t'));
  const __m128i space = _mm_or_si128(
      _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
      _mm_cmpeq_epi8(_mm_min_epu8(from_tab, _mm_set1_epi8(4)), from_tab));
  return shape_of_masks(static_cast<uint32_t>(_mm_movemask_epi8(digit)),
                        static_cast<uint32_t>(_mm_movemask_epi8(space)));
}

}  // namespace sse2
#endif

#if GRID_DISTANCE_HAVE_NEON_KERNEL
namespace neon {

// The bit of each byte's place, to gather compare results into a mask.
inline uint32_t mask_of(uint8x16_t flags) {
  static constexpr uint8_t kBits[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                        1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t bits = vandq_u8(flags, vld1q_u8(kBits));
  return vaddv_u8(vget_low_u8(bits)) |
         static_cast<uint32_t>(vaddv_u8(vget_high_u8(bits))) << 8;
}

// As the SSE2 kernel: unsigned distances compared, 16 bytes at once.
inline Shape shape(const char* p) {
  const uint8x16_t v = vld1q_u8(reinterpret_cast<const uint8_t*>(p));
  const uint8x16_t digit =
      vcleq_u8(vsubq_u8(v, vdupq_n_u8('0')), vdupq_n_u8(9));
  const uint8x16_t space =
      vorrq_u8(vceqq_u8(v, vdupq_n_u8(' ')),
               vcleq_u8(vsubq_u8(v, vdupq_n_u8('\t')), vdupq_n_u8(4)));
  return shape_of_masks(mask_of(digit), mask_of(space));
}

}  // namespace neon
#endif

// The kernel of this build, and its name.
#if GRID_DISTANCE_HAVE_SSE2_KERNEL && !defined(GRID_DISTANCE_PORTABLE_KERNEL)
inline Shape shape(const char* p) { return sse2::shape(p); }
inline constexpr const char* kName = "sse2";
#elif GRID_DISTANCE_HAVE_NEON_KERNEL && !defined(GRID_DISTANCE_PORTABLE_KERNEL)
inline Shape shape(const char* p) { return neon::shape(p); }
inline constexpr const char* kName = "neon";
#else
inline Shape shape(const char* p) { return portable::shape(p); }
inline constexpr const char* kName = "portable";
#endif

}  // namespace fast_lane::kernels

#endif  // GRID_DISTANCE_LANE_KERNELS_H_
