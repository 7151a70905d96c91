// Buffered writing of an export's bytes to a file descriptor (an output file or standard
// output); a write that fails throws OutputError.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A failure to make or write an output; what() is the English text after "qrbtool: SUBJECT: ".
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteSink {
public:
    // `name` names the output in a failure ("standard output" or the path).
    ByteSink(int descriptor, std::string name);
    ~ByteSink() = default;
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    // A buffer to append to; Flush() when it grows large, or WriteOut() hands it over.
    std::string& Buffer() { return m_buffer; }
    // Writes the buffer out once it holds a block's worth.
    void MaybeFlush()
    {
        if (m_buffer.size() >= kBlock)
            Flush();
    }
    void Append(std::string_view bytes)
    {
        m_buffer += bytes;
        MaybeFlush();
    }
    // Writes everything buffered.
    void Flush();
    // Writes what is buffered, then `size` bytes from `data`, for writers with blocks of their own.
    void Write(const char* data, std::size_t size);

    static constexpr std::size_t kBlock = 1 << 20;

private:
    void WriteAll(const char* data, std::size_t size);

    int m_descriptor;
    std::string m_name;
    std::string m_buffer;
};
