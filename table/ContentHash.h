// A fast 64-bit hash of a stream of bytes, to tell whether a file's content changed since it was
// last read. Not for adversaries: only for telling one version of a file from another.
#pragma once

#include <cstddef>
#include <cstdint>

class ContentHash {
public:
    ContentHash();
    void Update(const unsigned char* bytes, std::size_t size);
    // The hash of every byte given so far; more may still be given after.
    std::uint64_t Digest() const;
    // How many bytes were given.
    std::uint64_t Size() const { return m_total; }

private:
    static constexpr std::size_t kStripe = 32;  // four lanes of eight bytes
    void Stripes(const unsigned char* bytes, std::size_t count);

    std::uint64_t m_lanes[4];
    std::uint64_t m_total = 0;
    unsigned char m_pending[kStripe] = {};
    std::size_t m_pendingSize = 0;
};
