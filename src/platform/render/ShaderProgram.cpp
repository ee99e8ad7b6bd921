/*
 * Builds GL programs from vertex and fragment source and caches their uniform locations. Loading
 * reads both texts from disk and passes them to the build step, which compiles each stage, links
 * them and hands the program id to an object that deletes it when destroyed. A failed step returns
 * null with a message in the error argument, after deleting the shaders or program made so far.
 */
#include "platform/render/ShaderProgram.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bramble {

namespace {
bool readFile(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Zero is never a valid shader name, so it serves as the failure result.
GLuint compile(GLenum kind, const std::string& source, const std::string& name, std::string& error) {
    GLuint s = glCreateShader(kind);
    // Held in a local because text points into it until glShaderSource has copied the characters.
    std::string forContext = glslForContext(source);
    const char* text = forContext.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = name + (kind == GL_VERTEX_SHADER ? ".vert: " : ".frag: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

std::unique_ptr<ShaderProgram> ShaderProgram::load(const std::string& dir, const std::string& name,
                                                   std::string& error) {
    std::string file = name;
    // Shader files have lower-case names: "Lit" reads lit.vert and lit.frag. Taking unsigned char
    // keeps tolower defined for bytes above 127.
    std::transform(file.begin(), file.end(), file.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    auto base = std::filesystem::path(dir) / "shaders" / file;
    std::string vs, fs;
    if (!readFile(base.string() + ".vert", vs) || !readFile(base.string() + ".frag", fs)) {
        error = "shader " + name + ": no file " + base.string() + ".vert/.frag";
        return nullptr;
    }
    return build(vs, fs, "shaders/" + file, error);
}

std::unique_ptr<ShaderProgram> ShaderProgram::build(const std::string& vsText, const std::string& fsText,
                                                    const std::string& name, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vsText, name, error);
    if (!vs) return nullptr;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fsText, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here and go away with the program, so the
    // paths below need not free them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = name + ": link: " + log;
        glDeleteProgram(p);
        return nullptr;
    }
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<ShaderProgram> sp(new ShaderProgram());
    sp->id_ = p;
    return sp;
}

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

// A result of -1 is cached too, so a missing uniform asks GL only once.
int ShaderProgram::uniform(const std::string& name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    int loc = glGetUniformLocation(id_, name.c_str());
    uniforms_.emplace(name, loc);
    return loc;
}

void ShaderProgram::use() const {
    glUseProgram(id_);
}

} // namespace bramble
