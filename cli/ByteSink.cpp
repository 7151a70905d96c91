// Writing whole blocks, retrying short writes and interruptions.
#include "ByteSink.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

ByteSink::ByteSink(int descriptor, std::string name) : m_descriptor(descriptor), m_name(std::move(name))
{
    // Room for a block plus a quarter, so appends that carry the buffer a little past kBlock
    // before MaybeFlush writes it out need not reallocate.
    m_buffer.reserve(kBlock + (kBlock >> 2));
}

void ByteSink::Flush()
{
    WriteAll(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void ByteSink::Write(const char* data, std::size_t size)
{
    // Buffered bytes go first so the caller's block lands after them in order.
    Flush();
    WriteAll(data, size);
}

void ByteSink::WriteAll(const char* data, std::size_t left)
{
    while (left > 0) {
        const ssize_t written = write(m_descriptor, data, left);
        // An interrupted write is retried.
        if (written < 0 && errno == EINTR)
            continue;
        // A zero return would loop forever, so it fails too, reported as EIO.
        if (written <= 0)
            throw OutputError(m_name + ": cannot write: " + std::strerror(written < 0 ? errno : EIO));
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}
