// Several doubles computed side by side: lanes<1> is a plain double, lanes<2> and lanes<4>
// are vectors of two and four doubles whose arithmetic acts lane by lane, every lane
// rounding exactly as a double computed alone would. The engine and the theory are written
// once over the lane type, so a batch of dates runs the very operations of one date.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>

namespace mars_orbit {

// GNU vector extensions (g++ and clang) provide the vectors. Elsewhere, and on 32-bit x86
// with x87 arithmetic (whose extended precision would round the lanes otherwise than a
// double alone), only one lane exists.
#if defined(__GNUC__) && (!defined(__i386__) || defined(__SSE2_MATH__))
#define MARS_ORBIT_VECTOR_LANES 1
#else
#define MARS_ORBIT_VECTOR_LANES 0
#endif

// Helpers of the lane code are always inlined, so that in a function compiled for a wider
// instruction set they are compiled for that set too, never called out of line.
#if defined(__GNUC__)
#define MARS_ORBIT_INLINE [[gnu::always_inline]] inline
#else
#define MARS_ORBIT_INLINE inline
#endif

template <int W>
struct lane_traits;

template <>
struct lane_traits<1> {
    using type = double;
};

#if MARS_ORBIT_VECTOR_LANES
// The alignment is stated: g++ gives a 32-byte vector only 16-byte alignment where AVX is
// not enabled, and every part of the program must agree on the layout.
template <>
struct lane_traits<2> {
    using type = double __attribute__((vector_size(16), aligned(16)));
};

template <>
struct lane_traits<4> {
    using type = double __attribute__((vector_size(32), aligned(32)));
};
#endif

// W doubles side by side (W = 1, 2 or 4).
template <int W>
using lanes = typename lane_traits<W>::type;

// The number of lanes of V (a double, or lanes<W>).
template <typename V>
inline constexpr int lane_count = static_cast<int>(sizeof(V) / sizeof(double));

// Sets x to the doubles at p[0 .. lane_count<V>-1].
template <typename V>
MARS_ORBIT_INLINE void load_lanes(V& x, const double* p) {
    std::memcpy(&x, p, sizeof x);
}

// Stores the lanes of x at p[0 .. lane_count<V>-1].
template <typename V>
MARS_ORBIT_INLINE void store_lanes(double* p, const V& x) {
    std::memcpy(p, &x, sizeof x);
}

// Sets s = sin x and c = cos x (x in radians), by the math library. glibc's sincos gives
// the very results of sin and cos at the cost of one call.
MARS_ORBIT_INLINE void sin_cos(double x, double& s, double& c) {
#if defined(__GLIBC__)
    ::sincos(x, &s, &c);
#else
    s = std::sin(x);
    c = std::cos(x);
#endif
}

// Sets s[n] and c[n] to the sine and cosine of every lane of x[n] (radians), n below N:
// one scalar math-library call per lane, never a vector math routine, whose results would
// differ. All the calls come first and the vectors are loaded after them, so that no
// vector has to be kept across a call and no load waits for a store just made.
template <typename V, std::size_t N>
MARS_ORBIT_INLINE void sin_cos_lanes(const V (&x)[N], V (&s)[N], V (&c)[N]) {
    constexpr int W = lane_count<V>;
    if constexpr (W == 1) {
        for (std::size_t n = 0; n < N; ++n) sin_cos(x[n], s[n], c[n]);
    } else {
        alignas(V) double xs[N][W];
        alignas(V) double ss[N][W];
        alignas(V) double cs[N][W];
        for (std::size_t n = 0; n < N; ++n) store_lanes(xs[n], x[n]);
        for (std::size_t n = 0; n < N; ++n) {
            for (int i = 0; i < W; ++i) sin_cos(xs[n][i], ss[n][i], cs[n][i]);
        }
        for (std::size_t n = 0; n < N; ++n) {
            load_lanes(s[n], ss[n]);
            load_lanes(c[n], cs[n]);
        }
    }
}

// Sets r to the square root of every lane of x, correctly rounded as IEEE 754 has it, so
// each lane is std::sqrt of that lane.
template <typename V>
MARS_ORBIT_INLINE void sqrt_lanes(const V& x, V& r) {
    if constexpr (lane_count<V> == 1) {
        r = std::sqrt(x);
    } else {
        for (int i = 0; i < lane_count<V>; ++i) r[i] = std::sqrt(x[i]);
    }
}

// Sets r to the largest whole number not above each lane of x, as std::floor (a -0 stays
// -0).
template <typename V>
MARS_ORBIT_INLINE void floor_lanes(const V& x, V& r) {
    if constexpr (lane_count<V> == 1) {
        r = std::floor(x);
    } else {
        for (int i = 0; i < lane_count<V>; ++i) r[i] = std::floor(x[i]);
    }
}

// True when any lane of m, the result of a comparison of vectors of W doubles, holds.
template <int W, typename M>
MARS_ORBIT_INLINE bool any_lane(const M& m) {
    bool any = false;
    for (int i = 0; i < W; ++i) any = any || m[i] != 0;
    return any;
}

}  // namespace mars_orbit
