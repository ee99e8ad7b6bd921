#include "platform/physics/BakedNavMeshes.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace bramble {

namespace {

constexpr char kMagic[8] = {'B', 'R', 'N', 'A', 'V', '0', '0', '1'};

struct Header {
    char magic[8];
    uint64_t key;
    uint64_t size;
    uint64_t checksum; // of the Detour bytes that follow
};

uint64_t fnv1a(const void* bytes, size_t n, uint64_t h = 1469598103934665603ull) {
    auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

uint64_t BakedNavMeshes::key(const std::vector<float>& verts, const std::vector<int>& tris,
                             const NavMeshSettings& s) {
    const float settings[] = {s.cellSize,    s.cellHeight, s.agentHeight,
                              s.agentRadius, s.maxClimb,   s.maxSlopeDegrees};
    uint64_t h = fnv1a(settings, sizeof settings);
    uint64_t counts[] = {verts.size(), tris.size()};
    h = fnv1a(counts, sizeof counts, h);
    h = fnv1a(verts.data(), verts.size() * sizeof(float), h);
    return fnv1a(tris.data(), tris.size() * sizeof(int), h);
}

std::string BakedNavMeshes::pathFor(uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.nav", static_cast<unsigned long long>(key));
    return (std::filesystem::path(dir_) / name).string();
}

std::shared_ptr<NavMesh> BakedNavMeshes::find(uint64_t key) const {
    if (dir_.empty()) return nullptr;
    std::ifstream in(pathFor(key), std::ios::binary);
    Header h{};
    if (!in || !in.read(reinterpret_cast<char*>(&h), sizeof h)) return nullptr;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key || h.size == 0 ||
        h.size > (64u << 20))
        return nullptr;
    std::vector<unsigned char> bytes(h.size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())) ||
        in.peek() != std::ifstream::traits_type::eof() || fnv1a(bytes.data(), bytes.size()) != h.checksum)
        return nullptr;
    auto mesh = std::make_shared<NavMesh>();
    return mesh->adopt(bytes) ? mesh : nullptr;
}

bool BakedNavMeshes::write(uint64_t key, const NavMesh& mesh, std::string& error) const {
    const auto& bytes = mesh.data();
    if (bytes.empty()) {
        error = "the navigation mesh has no Detour data to write";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    // Written beside, then renamed: a build stopped halfway leaves no half file under the real name.
    std::string path = pathFor(key), part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        Header h{};
        std::memcpy(h.magic, kMagic, sizeof kMagic);
        h.key = key;
        h.size = bytes.size();
        h.checksum = fnv1a(bytes.data(), bytes.size());
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            error = "cannot write " + part;
            return false;
        }
    }
    std::filesystem::rename(part, path, ec);
    if (ec) {
        error = "cannot write " + path + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace bramble
