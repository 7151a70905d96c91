// A large file read in while its first bytes are already at work: the caller's thread reads
// the first part, a second thread the rest, piece by piece in order, and the caller may wait
// for any number of bytes from the start to be in (the row index follows the reading).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "InputFile.h"

class FileArrival {
public:
    // Reads the first part of `count` bytes into `bytes` now, then the rest on another thread
    // (or at once when no thread can be had or the platform cannot read at a place).
    FileArrival(InputFile file, unsigned char* bytes, std::size_t count);
    // Waits for the reading: it writes into the bytes and reads the file.
    ~FileArrival();
    FileArrival(const FileArrival&) = delete;
    FileArrival& operator=(const FileArrival&) = delete;

    // The bytes read on the caller's thread, in by the time the constructor returns (unless the
    // file ended sooner or could not be read).
    std::size_t FirstPart() const { return m_firstPart; }
    // Waits until the first `count` bytes are in or no more will come; returns how many are in.
    std::size_t WaitFor(std::size_t count);
    // Waits for the reading to end: how many bytes were read (fewer than asked when the file
    // ended sooner), or -1 after a read error. The file's offset is then where one read of the
    // whole would have left it.
    long long Finish();
    // The file, once read, for the caller to keep.
    InputFile& File() { return m_file; }

private:
    void ReadRest();
    void Arrived(std::size_t in, bool ended);

    InputFile m_file;
    unsigned char* const m_bytes;
    const std::size_t m_count;
    std::size_t m_firstPart = 0;

    std::mutex m_mutex;
    std::condition_variable m_change;
    std::size_t m_in = 0;  // bytes from the start that are in
    bool m_ended = false;  // no more will come
    bool m_failed = false;

    std::thread m_reader;  // last: it starts once the rest is made
};
