// Writing whole blocks, retrying short writes and interruptions.
#include "ByteSink.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

ByteSink::ByteSink(int descriptor, std::string name) : m_descriptor(descriptor), m_name(std::move(name))
{
    m_buffer.reserve(kBlock + (kBlock >> 2));
}

void ByteSink::Flush()
{
    const char* data = m_buffer.data();
    std::size_t left = m_buffer.size();
    while (left > 0) {
        const ssize_t written = write(m_descriptor, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw OutputError(m_name + ": cannot write: " + std::strerror(written < 0 ? errno : EIO));
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    m_buffer.clear();
}
