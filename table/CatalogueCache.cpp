// A file of another size is parsed at once, hashed on the way; one of the same size is hashed
// first and parsed, from its start again, only when the hash differs.
#include "CatalogueCache.h"

#include <utility>
#include <vector>

#include "CatalogueSource.h"
#include "CatalogueReader.h"
#include "ContentHash.h"

namespace {

constexpr std::size_t kReadChunk = 256 * 1024;

ContentHash HashAll(CatalogueSource& file)
{
    ContentHash hash;
    std::vector<unsigned char> chunk(kReadChunk);
    for (std::size_t size; (size = file.Read(chunk.data(), chunk.size())) > 0;)
        hash.Update(chunk.data(), size);
    return hash;
}

}  // namespace

std::shared_ptr<const Catalogue> CatalogueCache::Load(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    CatalogueSource file(path);
    if (m_catalogue && file.Size() == m_size) {
        const ContentHash hash = HashAll(file);
        if (hash.Size() == m_size && hash.Digest() == m_digest)
            return m_catalogue;
        file.Rewind();
    }
    // The old catalogue is not kept alive here while the new one is read.
    m_catalogue.reset();
    ContentHash hash;
    auto catalogue = std::make_shared<const Catalogue>(ReadCatalogue(file, path, &hash));
    m_size = hash.Size();
    m_digest = hash.Digest();
    m_catalogue = catalogue;
    return catalogue;
}
