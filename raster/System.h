#pragma once

#include <cstdint>

// Processor feature tests. The tests are pure functions of a TCpuIdentity so that every answer
// can be checked for any processor; the forms without an identity ask the processor this code
// runs on.

// What the identification instruction told about the processor. A default identity is a
// processor without the instruction, which has no features.
struct TCpuIdentity {
    bool hasCpuid = false;             // the identification instruction exists
    std::uint32_t maxStandardLeaf = 0; // EAX of leaf 0
    std::uint32_t family = 0;          // bits 8-11 of EAX of leaf 1
    std::uint32_t standardFlags = 0;   // EDX of leaf 1
    std::uint32_t maxExtendedLeaf = 0; // EAX of leaf 0x80000000
    std::uint32_t extendedFlags = 0;   // EDX of leaf 0x80000001 (0 when that leaf is missing)
    std::uint32_t standardFlags2 = 0;  // ECX of leaf 1
    std::uint32_t structuredFlags = 0; // EBX of leaf 7, sub-leaf 0 (0 when that leaf is missing)
    // The register state the system saves on a task switch (XCR0, low word), as XGETBV reports
    // it; 0 where the system does not enable the instruction (OSXSAVE clear).
    std::uint32_t savedState = 0;
};

// The instruction sets the tests know, in the order of their index.
enum TCpuInstructionSet : int { ciMMX, ciEMMX, ciSSE, ciSSE2, ci3DNow, ci3DNowExt };

// The feature bits that the tests read.
inline constexpr std::uint32_t kStandardMmxBit = 0x00800000;      // standard flags, bit 23
inline constexpr std::uint32_t kStandardSseBit = 0x02000000;      // standard flags, bit 25
inline constexpr std::uint32_t kStandardSse2Bit = 0x04000000;     // standard flags, bit 26
inline constexpr std::uint32_t kExtendedMmxBit = 0x00400000;      // extended flags, bit 22
inline constexpr std::uint32_t kExtended3DNowExtBit = 0x40000000; // extended flags, bit 30
inline constexpr std::uint32_t kExtended3DNowBit = 0x80000000;    // extended flags, bit 31
inline constexpr std::uint32_t kStandard2OsXsaveBit = 0x08000000; // ECX of leaf 1, bit 27
inline constexpr std::uint32_t kStandard2AvxBit = 0x10000000;     // ECX of leaf 1, bit 28
inline constexpr std::uint32_t kStructuredAvx2Bit = 0x00000020;   // EBX of leaf 7, bit 5
inline constexpr std::uint32_t kSavedSseAndAvxState = 0x00000006; // XCR0 bits 1 (SSE), 2 (AVX)

// Asks the processor (leaves 0, 1, 7, 0x80000000 and 0x80000001, and XGETBV where the system
// enables it). On a processor that is not x86, or
// an i386 whose identification flag cannot be toggled, the identity says there is no instruction.
TCpuIdentity ReadCpuIdentity();

// True when the processor described has the instruction set. Always false without the
// identification instruction, without leaf 1, or for a family below 5, and for an index outside
// the enumeration. Extended MMX is the SSE bit of the standard flags or, failing that, bit 22 of
// the extended flags; the 3DNow! sets need the extended leaves.
bool HasInstructionSet(const TCpuIdentity& cpu, TCpuInstructionSet set);

// The same for the processor this code runs on.
bool HasInstructionSet(TCpuInstructionSet set);
bool HasMMX();
bool HasExtendedMMX();
bool Has3DNow();

// True when the processor has AVX2 and the system saves the wide registers it uses: the AVX and
// OSXSAVE bits of leaf 1, leaf 7 with its AVX2 bit, and the SSE and AVX state enabled in XCR0.
// A processor with AVX2 under a system that does not save the upper halves of the registers
// would see them corrupted by every task switch, so the processor's bit alone is not enough.
bool HasAvx2(const TCpuIdentity& cpu);

// The answers of all the tests at once: what the start-up binders choose their forms by. Tests
// build one by hand to force a particular form.
struct TCpuFeatures {
    bool mmx = false;
    bool extendedMmx = false;
    bool sse = false;
    bool sse2 = false;
    bool amd3DNow = false;
    bool amd3DNowExt = false;
    bool avx2 = false;
};

TCpuFeatures CpuFeaturesOf(const TCpuIdentity& cpu);
TCpuFeatures CurrentCpuFeatures();
