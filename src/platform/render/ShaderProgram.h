#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace bramble {

// A linked GL program from <dir>/shaders/<name>.vert and .frag, with its uniform locations cached.
class ShaderProgram {
  public:
    // Null, with the compiler's message naming the file, when it can't be built.
    static std::unique_ptr<ShaderProgram> load(const std::string& dir, const std::string& name,
                                               std::string& error);
    static std::unique_ptr<ShaderProgram> build(const std::string& vertexSource,
                                                const std::string& fragmentSource, const std::string& name,
                                                std::string& error);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    unsigned id() const { return id_; }
    int uniform(const std::string& name); // -1 when the shader has no such uniform
    void use() const;
    // Its context is gone: the name means nothing now and is not deleted.
    void abandon() { id_ = 0; }

    uint64_t frameStamp = 0; // the frame whose shared uniforms are set
    int nextTextureUnit = 0;

  private:
    ShaderProgram() = default;
    unsigned id_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

} // namespace bramble
