// The catalogue as a file: opened without blocking, checked on its descriptor to be a regular
// file, then read front to back. The one place that speaks to the operating system; a Windows
// build replaces CatalogueSource.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CatalogueSource {
public:
    // Throws TableError: kCannotReadCatalogue when nothing (CatalogueMissing) or no regular file
    // (CatalogueNotRegularFile) is at `path`; kCannotParseCatalogue (CatalogueUnreadable) when it
    // cannot be opened for another reason. A FIFO or device never blocks the call.
    explicit CatalogueSource(const std::string& path);
    ~CatalogueSource();
    CatalogueSource(const CatalogueSource&) = delete;
    CatalogueSource& operator=(const CatalogueSource&) = delete;

    // The size when it was opened; the bytes read may differ if the file changes meanwhile.
    std::uint64_t Size() const { return m_size; }

    // Up to `count` bytes into `buffer`; 0 at the end. Throws TableError(kCannotParseCatalogue,
    // CatalogueUnreadable) on a read error.
    std::size_t Read(unsigned char* buffer, std::size_t count);
    // Back to the first byte.
    void Rewind();

private:
    [[noreturn]] void ThrowUnreadable(int error) const;

    std::string m_path;
    int m_descriptor = -1;
    std::uint64_t m_size = 0;
};
