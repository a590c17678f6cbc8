/*
 * Draws coloured boxes through one StreamBuffer and reads the window back, to check that batches
 * of changing size draw exactly their own vertices. The fixture builds a shader that passes
 * position and colour straight through, and describes Vertex to the buffer. It then clears the
 * window to black with depth test and blending off, so a pixel holds the colour of the last box
 * drawn over it. The program stays in use for the whole test.
 */
#include "render/stream_buffer.hpp"

#include "gl_window.hpp"
#include "render/gl_program.hpp"
#include "render/screenshot.hpp"

#include <array>

namespace {
// The version directive must be the very first line of a shader, so the text starts right after
// the parenthesis.
const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec3 aColor;
out vec3 vColor;
void main() { vColor = aColor; gl_Position = vec4(aPosition, 0.0, 1.0); })";
const char* const kFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); })";

struct Vertex {
  float x, y;
  float r, g, b;
};

// Two triangles covering the clip-space box [x0, x1] x [y0, y1].
void Box(std::vector<Vertex>& out, float x0, float y0, float x1, float y1, std::array<float, 3> c) {
  Vertex a{x0, y0, c[0], c[1], c[2]}, b{x1, y0, c[0], c[1], c[2]}, d{x1, y1, c[0], c[1], c[2]},
      e{x0, y1, c[0], c[1], c[2]};
  // Both triangles share the diagonal from a to d and wind counter-clockwise, the front side by
  // GL's default, as long as x0 < x1 and y0 < y1.
  out.insert(out.end(), {a, b, d, a, d, e});
}

class StreamBufferTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string err;
    ASSERT_TRUE(program.Build("test", kVertex, kFragment, err)) << err;
    // Each pair is a number of floats and a byte offset: two at 0 for shader location 0, three at
    // 8 for location 1, in a stride of 20.
    ASSERT_TRUE(stream.Init(sizeof(Vertex), {{2, offsetof(Vertex, x)}, {3, offsetof(Vertex, r)}}));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    program.Use();
  }
  std::array<int, 3> At(const Pixels& p, int x, int y) const {
    const std::uint8_t* c = &p.rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    return {c[0], c[1], c[2]};
  }

  GlProgram program;
  StreamBuffer stream;
};

TEST_F(StreamBufferTest, ALargerBatchGrowsTheBufferAndDrawsEveryVertex) {
  std::vector<Vertex> small, large;
  Box(small, -1, -1, 0, 1, {1, 0, 0});  // left half red
  stream.DrawTriangles(small);
  // Many thin green strips across the right half: far more than the first batch held.
  for (int i = 0; i < 400; ++i) Box(large, i / 400.0f, -1, (i + 1) / 400.0f, 1, {0, 1, 0});
  // 400 boxes of 6 vertices make 2400, against 6 in the batch before.
  stream.DrawTriangles(large);
  Pixels p;
  std::string err;
  ASSERT_TRUE(Screenshot::Read(kWidth, kHeight, p, err)) << err;
  EXPECT_EQ(At(p, 10, kHeight / 2), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(At(p, kWidth - 3, 5), (std::array<int, 3>{0, 255, 0})) << "the last strip of the large batch";
  EXPECT_EQ(At(p, kWidth * 3 / 4, kHeight / 2), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(StreamBufferTest, ASmallerBatchDrawsOnlyItsOwnVertices) {
  std::vector<Vertex> large, small;
  for (int i = 0; i < 50; ++i) Box(large, -1 + i / 50.0f, -1, -1 + (i + 1) / 50.0f, 1, {0, 0, 1});
  stream.DrawTriangles(large);  // left half blue
  // Wipes the blue pixels, so blue on the left could only come from the 300 old vertices being
  // drawn again.
  glClear(GL_COLOR_BUFFER_BIT);
  Box(small, 0, -1, 1, 1, {1, 1, 0});  // right half yellow, in a buffer that still holds more
  stream.DrawTriangles(small);
  Pixels p;
  std::string err;
  ASSERT_TRUE(Screenshot::Read(kWidth, kHeight, p, err)) << err;
  EXPECT_EQ(At(p, 10, kHeight / 2), (std::array<int, 3>{0, 0, 0})) << "leftovers of the larger batch were drawn";
  EXPECT_EQ(At(p, kWidth - 10, kHeight / 2), (std::array<int, 3>{255, 255, 0}));
}

TEST_F(StreamBufferTest, AnEmptyBatchDrawsNothing) {
  std::vector<Vertex> none;
  stream.DrawTriangles(none);
  Pixels p;
  std::string err;
  ASSERT_TRUE(Screenshot::Read(kWidth, kHeight, p, err)) << err;
  EXPECT_EQ(At(p, kWidth / 2, kHeight / 2), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
}  // namespace
