#pragma once
// The GL API for the renderer: OpenGL ES 3.0 through libepoxy, and small owners for GL names so
// that every buffer, array, texture and program is freed with the object that made it.
// Everything here needs a current GL context.

#include <epoxy/gl.h>

#include <cstddef>
#include <string>
#include <utility>

namespace kd::gl {

/// Owns one GL name; `Delete` frees it. Move-only; an empty owner holds 0.
template <void (*Delete)(GLuint)>
class Name {
public:
    Name() = default;
    explicit Name(GLuint id) : id_(id) {}
    ~Name() { Reset(); }
    Name(Name&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    Name& operator=(Name&& other) noexcept {
        if (this != &other) {
            Reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;

    GLuint Get() const { return id_; }
    /// Frees the name now; the owner holds 0 after.
    void Reset() {
        if (id_ != 0) {
            Delete(id_);
            id_ = 0;
        }
    }

private:
    GLuint id_ = 0;
};

/// The deleters behind the owners below.
void DeleteBuffer(GLuint id);
void DeleteVertexArray(GLuint id);
void DeleteTexture(GLuint id);
void DeleteProgram(GLuint id);

using Buffer = Name<DeleteBuffer>;
using VertexArray = Name<DeleteVertexArray>;
using Texture = Name<DeleteTexture>;
using Program = Name<DeleteProgram>;

/// A new, empty GL name of each kind.
Buffer MakeBuffer();
VertexArray MakeVertexArray();
Texture MakeTexture();

/// A vertex buffer rewritten every frame. It grows to the largest frame and is rewritten in
/// place after that, so that a steady frame makes the driver allocate nothing.
class StreamBuffer {
public:
    /// Binds the buffer to GL_ARRAY_BUFFER with room for at least `bytes`; the contents are
    /// undefined after a growth.
    void Reserve(std::size_t bytes);
    /// Writes `bytes` at byte `offset` of the bound buffer (Reserve first).
    void Write(std::size_t offset, const void* data, std::size_t bytes);
    /// The GL name; 0 before the first Reserve.
    GLuint Get() const { return buffer_.Get(); }

private:
    Buffer buffer_;
    std::size_t capacity_ = 0;
};

/// Compiles and links a GLSL ES 3.00 program; on failure returns an empty program and puts
/// the compiler's log in `error`.
Program BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

/// Points float attribute `location` at `components` floats every `stride` bytes from
/// `offset` of the bound array buffer; `divisor` 1 makes it per instance.
void FloatAttribute(GLuint location, GLint components, GLsizei stride, std::size_t offset,
                    GLuint divisor = 0);

}  // namespace kd::gl
