// Four independent multiply-rotate lanes over 32-byte stripes keep the multiplier busy; the
// lanes, the tail and the length are mixed into one value at the end.
#include "ContentHash.h"

#include <cstring>

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;

// Callers pass only fixed amounts from 1 to 31, so the right shift stays below 64.
std::uint64_t Rotate(std::uint64_t value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

// Reads eight bytes at any alignment; the caller must have eight readable bytes from bytes.
std::uint64_t Word(const unsigned char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);  // the byte order of the machine: a hash kept in memory
    return word;
}

// Folds one word into a lane by scaling, adding, rotating and scaling again, so a lane depends on
// every word fed to it so far.
std::uint64_t Round(std::uint64_t lane, std::uint64_t word)
{
    return Rotate(lane + word * kPrime2, 31) * kPrime1;
}

std::uint64_t Avalanche(std::uint64_t value)
{
    value ^= value >> 33;
    value *= kPrime2;
    value ^= value >> 29;
    value *= kPrime3;
    return value ^ (value >> 32);
}

}  // namespace

// Four distinct seeds, so equal words in different lanes give different lanes; 0 - kPrime1 wraps
// modulo 2^64.
ContentHash::ContentHash() : m_lanes{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

void ContentHash::Stripes(const unsigned char* bytes, std::size_t count)
{
    // The lanes stay in locals for the loop and are written back once; count stripes of 32 bytes
    // must be readable.
    std::uint64_t a = m_lanes[0], b = m_lanes[1], c = m_lanes[2], d = m_lanes[3];
    for (std::size_t i = 0; i < count; ++i, bytes += kStripe) {
        a = Round(a, Word(bytes));
        b = Round(b, Word(bytes + 8));
        c = Round(c, Word(bytes + 16));
        d = Round(d, Word(bytes + 24));
    }
    m_lanes[0] = a;
    m_lanes[1] = b;
    m_lanes[2] = c;
    m_lanes[3] = d;
}

// Example: with 20 bytes pending and 50 given, 12 complete the pending stripe. One stripe of the
// remaining 38 is hashed in place, and the last 6 are kept pending.
void ContentHash::Update(const unsigned char* bytes, std::size_t size)
{
    m_total += size;
    if (m_pendingSize > 0) {
        const std::size_t taken = size < kStripe - m_pendingSize ? size : kStripe - m_pendingSize;
        std::memcpy(m_pending + m_pendingSize, bytes, taken);
        m_pendingSize += taken;
        bytes += taken;
        size -= taken;
        if (m_pendingSize < kStripe)
            return;
        Stripes(m_pending, 1);
        m_pendingSize = 0;
    }
    Stripes(bytes, size / kStripe);
    const std::size_t tail = size % kStripe;
    std::memcpy(m_pending, bytes + size - tail, tail);
    m_pendingSize = tail;
}

std::uint64_t ContentHash::Digest() const
{
    std::uint64_t value = Rotate(m_lanes[0], 1) + Rotate(m_lanes[1], 7) + Rotate(m_lanes[2], 12) +
                          Rotate(m_lanes[3], 18);
    for (const std::uint64_t lane : m_lanes)
        value = (value ^ Round(0, lane)) * kPrime1 + kPrime3;
    value += m_total;
    std::size_t at = 0;
    // Pending bytes go in as whole 8-byte words, then one by one: 13 pending bytes are one word
    // and five single bytes.
    for (; at + 8 <= m_pendingSize; at += 8)
        value = Rotate(value ^ Round(0, Word(m_pending + at)), 27) * kPrime1 + kPrime3;
    for (; at < m_pendingSize; ++at)
        value = Rotate(value ^ (m_pending[at] * kPrime1), 11) * kPrime2;
    return Avalanche(value);
}
