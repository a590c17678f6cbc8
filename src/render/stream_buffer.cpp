/*
 * Streams triangle batches through one vertex buffer. Init records the attribute layout in the
 * vertex array, so Draw has only to bind it, upload and draw. Init must have succeeded before the
 * first Draw, and the GL context must be current for both and for the destructor.
 */
#include "render/stream_buffer.hpp"

#include "render/gl_program.hpp"

#include <algorithm>

StreamBuffer::~StreamBuffer() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool StreamBuffer::Init(std::size_t stride, std::initializer_list<Attribute> attributes) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  GLuint location = 0;
  for (const Attribute& a : attributes) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, a.components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(a.offset));
    ++location;
  }
  glBindVertexArray(0);
  return GlCheck("creating a vertex stream") && vao_ && vbo_;
}

void StreamBuffer::Draw(const void* data, std::size_t bytes, std::size_t count) {
  if (count == 0) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // At least doubling keeps slowly growing batches from reallocating each time: from 1000 bytes, a
  // batch of 1200 gives 2000, one of 5000 gives 5000.
  if (bytes > capacity_) {
    capacity_ = std::max(bytes, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
  glBindVertexArray(0);
}
