// A file opened for reading that is known to be a regular file. It is opened first and then
// checked on its descriptor, so a path swapped for a FIFO or a device after any earlier look
// can never block the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class InputFile {
public:
    enum class Status { Opened, Missing, NotRegularFile, CannotOpen };

    // `path` in the platform's file name encoding.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    Status State() const { return m_status; }
    // Why it could not be opened (the system's words), when it could not.
    const std::string& Reason() const { return m_reason; }
    // The size when it was opened.
    std::uint64_t Size() const { return m_size; }

    // Reads up to `count` bytes; returns how many (0 at the end), or -1 on a read error.
    long long Read(void* buffer, std::size_t count);
    // Reads until `count` bytes are in or the file ends; returns how many, or -1 on an error.
    long long ReadFully(void* buffer, std::size_t count);
    // Reads until `count` bytes from `offset` are in or the file ends, leaving the descriptor's
    // offset alone (another thread may read meanwhile); returns how many, or -1 on an error or
    // where the platform cannot read at a place.
    long long ReadFullyAt(void* buffer, std::size_t count, std::uint64_t offset);
    // Sets the descriptor's offset; false when it cannot.
    bool SeekTo(std::uint64_t offset);
    // Back to the first byte; false (with errno set) when the file cannot go back.
    bool Rewind();
    // Hands the descriptor over to the caller, who closes it.
    int Release();

private:
    int m_descriptor = -1;
    Status m_status = Status::CannotOpen;
    std::string m_reason;
    std::uint64_t m_size = 0;
};
