/*
 * Opens a hidden SDL window with an OpenGL ES 3.0 context, swaps the version line of each listed
 * shader and compiles it, printing the driver's log on failure. The test is skipped where no such
 * context can be made, so a pass there says nothing about the shaders.
 */
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The desktop shaders must stay within GLSL ES 3.00 so that a phone build only swaps the version
// line: compile each of them that way on an OpenGL ES 3.0 context.
TEST(Shaders, AlsoCompileAsGlslEs300) {
    // A driver chosen in the environment wins; otherwise offscreen lets the test run without a
    // display.
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // These have to be set before the window is created, because SDL uses them when making the
    // window and its context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) {
        if (window) SDL_DestroyWindow(window);
        // GL attributes are global to SDL, so later tests in the same process would otherwise ask
        // for an ES context too.
        SDL_GL_ResetAttributes();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << SDL_GetError();
    }
    for (const char* name : {"lit", "unlit", "color", "shadow", "sky"})
        for (const char* ext : {".vert", ".frag"}) {
            std::ifstream in(std::string(BRAMBLE_TEST_ASSETS) + "/shaders/" + name + ext);
            ASSERT_TRUE(in) << name << ext;
            std::stringstream text;
            text << in.rdbuf();
            std::string source = text.str();
            // Replaces everything before the first newline, so each file must have its version
            // directive on line one. The newline stays, which keeps line numbers in the log true
            // to the file.
            source.replace(0, source.find('\n'), "#version 300 es");
            // The character after the dot tells the stage: 'v' for .vert, otherwise .frag.
            GLuint s = glCreateShader(ext[1] == 'v' ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
            const char* src = source.c_str();
            glShaderSource(s, 1, &src, nullptr);
            glCompileShader(s);
            GLint ok = 0;
            glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
            char log[2048] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            EXPECT_TRUE(ok) << name << ext << ": " << log;
            glDeleteShader(s);
        }
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_GL_ResetAttributes();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
