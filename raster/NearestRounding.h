#pragma once

#include <xmmintrin.h>

// Sets round-to-nearest for the merge rows' float conversions and puts the caller's mode back
// (not part of the library's interface). The SSE and AVX conversions both follow MXCSR.
class NearestRounding {
public:
    NearestRounding() : saved_(_mm_getcsr()) {
        if ((saved_ & kRoundingBits) != 0) {
            _mm_setcsr(saved_ & ~kRoundingBits);
        }
    }
    ~NearestRounding() {
        if ((saved_ & kRoundingBits) != 0) {
            _mm_setcsr(saved_);
        }
    }
    NearestRounding(const NearestRounding&) = delete;
    NearestRounding& operator=(const NearestRounding&) = delete;

private:
    static constexpr unsigned kRoundingBits = 0x6000;
    unsigned saved_;
};
