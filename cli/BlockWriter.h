// A block of bytes written through a plain pointer, for the exports that write the most bytes:
// the writer asks for room before each piece, and a block that cannot give it goes to the sink.
#pragma once

#include <cstddef>
#include <memory>

#include "ByteSink.h"

class BlockWriter {
public:
    explicit BlockWriter(ByteSink& sink)
        : m_sink(sink), m_capacity(ByteSink::kBlock), m_block(new char[m_capacity])
    {
    }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    char* Start() { return m_block.get(); }

    // Where to go on writing, with at least `room` bytes free after it; `at` is where writing
    // got to in the current block.
    char* Room(char* at, std::size_t room)
    {
        if (static_cast<std::size_t>(m_block.get() + m_capacity - at) >= room)
            return at;
        return Drain(at, room);
    }

    // Hands what was written up to `at` to the sink.
    void Finish(char* at) { m_sink.Write(m_block.get(), static_cast<std::size_t>(at - m_block.get())); }

private:
    char* Drain(char* at, std::size_t room)
    {
        Finish(at);
        if (room > m_capacity) {
            m_capacity = room;
            m_block.reset(new char[m_capacity]);
        }
        return m_block.get();
    }

    ByteSink& m_sink;
    std::size_t m_capacity;
    std::unique_ptr<char[]> m_block;
};
