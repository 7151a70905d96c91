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
    // Reads the first part of `count` bytes into `bytes` now while another thread starts on the
    // rest (read here too when no thread can be had; a small file, or one on a platform that
    // cannot read at a place, is read whole here).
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
    // Records where the reading of the rest has got to: the end of its bytes in.
    void Arrived(std::size_t end, bool failed, bool ended);
    // Asked by the caller's thread once the constructor has read the first part.
    std::size_t InLocked() const;  // the bytes from the start that are in
    bool EndedLocked() const;      // no more will come

    InputFile m_file;
    unsigned char* const m_bytes;
    const std::size_t m_count;
    std::size_t m_firstPart = 0;  // read on the caller's thread

    std::mutex m_mutex;
    std::condition_variable m_change;
    std::size_t m_first = 0;  // of the first part, set by the constructor
    std::size_t m_rest = 0;   // of the rest, in order from its start
    bool m_restEnded = false;
    bool m_failed = false;

    std::thread m_reader;  // last: it starts once the rest is made
};
