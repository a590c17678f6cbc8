#pragma once
// A vertex buffer refilled with a new batch of triangles for every draw, with the vertex
// array that reads it. It grows to the largest batch seen and is only overwritten after
// that, so a steady frame allocates nothing on the GPU either.
#include <GLES3/gl3.h>

#include <cstddef>
#include <initializer_list>
#include <vector>

class StreamBuffer {
 public:
  /// A float attribute of the vertex: `components` floats at byte `offset`.
  struct Attribute {
    GLint components;
    std::size_t offset;
  };

  StreamBuffer() = default;
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;
  ~StreamBuffer();

  /// Makes the buffer for vertices of `stride` bytes whose attributes take locations 0, 1, ...
  /// in the order given; false when GL could not make it.
  bool Init(std::size_t stride, std::initializer_list<Attribute> attributes);
  /// Uploads `vertices` and draws them as triangles with the program in use.
  template <class Vertex>
  void DrawTriangles(const std::vector<Vertex>& vertices) {
    Draw(vertices.data(), vertices.size() * sizeof(Vertex), vertices.size());
  }

 private:
  void Draw(const void* data, std::size_t bytes, std::size_t count);

  GLuint vao_ = 0, vbo_ = 0;
  std::size_t capacity_ = 0;  // bytes
};
