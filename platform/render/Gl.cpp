/*
 * Each Make function returns a fresh GL name inside an owner whose destructor passes it to the
 * matching Delete function. StreamBuffer keeps one buffer name for its whole life and replaces
 * only the storage behind it when a frame outgrows it. BuildProgram compiles two shaders, links
 * them, and reports the first failure through `error` with an empty Program. FloatAttribute and
 * StreamBuffer::Write act on whatever is bound to GL_ARRAY_BUFFER, so the binding call has to come
 * first.
 */
#include "platform/render/Gl.h"

#include <algorithm>
#include <vector>

namespace kd::gl {

void DeleteBuffer(GLuint id) {
    glDeleteBuffers(1, &id);
}
void DeleteVertexArray(GLuint id) {
    glDeleteVertexArrays(1, &id);
}
void DeleteTexture(GLuint id) {
    glDeleteTextures(1, &id);
}
void DeleteProgram(GLuint id) {
    glDeleteProgram(id);
}

Buffer MakeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return Buffer(id);
}

VertexArray MakeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArray(id);
}

Texture MakeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return Texture(id);
}

void StreamBuffer::Reserve(std::size_t bytes) {
    if (buffer_.Get() == 0) {
        buffer_ = MakeBuffer();
    }
    // Bound even when nothing grows, because Write and FloatAttribute go through this target.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Get());
    if (bytes > capacity_) {
        // Half as much again leaves room for later growth: 10000 bytes reserve 15000, while 1000
        // reserve the minimum of 4096. The name stays the same, so vertex arrays that point at it
        // remain right.
        capacity_ = std::max(bytes + bytes / 2, std::size_t{4096});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_DYNAMIC_DRAW);
    }
}

void StreamBuffer::Write(std::size_t offset, const void* data, std::size_t bytes) {
    if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                        static_cast<GLsizeiptr>(bytes), data);
    }
}

namespace {

std::string InfoLog(GLuint id, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length)
              : glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte, so an absent log still reads as an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    isProgram ? glGetProgramInfoLog(id, length, nullptr, text.data())
              : glGetShaderInfoLog(id, length, nullptr, text.data());
    return std::string(text.data());
}

GLuint Compile(GLenum type, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = (type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
                InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Program BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    const GLuint fs = vs != 0 ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    if (fs == 0) {
        // When the vertex shader failed, vs is 0, which GL ignores.
        glDeleteShader(vs);
        return Program();
    }
    Program program(glCreateProgram());
    glAttachShader(program.Get(), vs);
    glAttachShader(program.Get(), fs);
    glLinkProgram(program.Get());
    // An attached shader is only marked here; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.Get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "link: " + InfoLog(program.Get(), true);
        return Program();
    }
    return program;
}

void FloatAttribute(GLuint location, GLint components, GLsizei stride, std::size_t offset,
                    GLuint divisor) {
    // The bound vertex array records all of this, including the current array buffer.
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, divisor);
}

}  // namespace kd::gl
