#pragma once
#include <cstddef>
#include <vector>

namespace bramble {

// Every owner of GL objects joins this list, so that a lost context (a browser's, or a driver's
// reset) is rebuilt with nothing forgotten: drop() has each owner let go of its objects, whose
// names mean nothing any more (none is deleted: in a new context the same number may name another
// object), and rebuild() has each make what it needs again from what it keeps on the CPU (shader
// sources, meshes' vertices, pictures' pixels). Caches may make their objects again on first use.
class GpuResources {
  public:
    class Owner {
      public:
        virtual void dropGpu() = 0;
        virtual void rebuildGpu() = 0;
        // What it keeps on the CPU to make its objects again, in bytes.
        virtual size_t cpuBytesKept() const = 0;

      protected:
        ~Owner() = default;
    };

    GpuResources() = default;
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    void join(Owner& o);
    void leave(Owner& o);
    void drop();
    void rebuild();
    size_t cpuBytesKept() const;
    size_t owners() const { return owners_.size(); }

  private:
    std::vector<Owner*> owners_; // in the order they joined: the order they rebuild in
};

} // namespace bramble
