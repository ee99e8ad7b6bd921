#pragma once
#include "platform/render/Mesh.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace bramble {

// GPU copies of meshes, textures and shader programs, made on first use and refreshed when the
// source's version changes. Entries whose source is gone are dropped by prune().
class GpuCache {
  public:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
        uint64_t version = 0;
        std::weak_ptr<Mesh> source;
    };

    explicit GpuCache(std::string assetDir) : dir_(std::move(assetDir)) {}
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // Binds nothing; the returned vertex array has attributes 0-2 from the mesh set up.
    const GpuMesh& mesh(const MeshRef& m);
    unsigned texture(const TextureRef& t);           // a white texel when t is null
    ShaderProgram* program(const std::string& name); // null (logged once) when it can't be built
    void prune();
    // The context is gone: forget every GPU copy (none is deleted); each is made again on first use.
    void drop();
    size_t cpuBytesKept() const; // the sources' vertices and pixels

  private:
    struct GpuTexture {
        unsigned id = 0;
        uint64_t version = 0;
        std::weak_ptr<Texture> source;
    };
    std::string dir_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::map<std::string, std::unique_ptr<ShaderProgram>, std::less<>> programs_;
    TextureRef white_ = Texture::solid(255, 255, 255, 255);
};

} // namespace bramble
