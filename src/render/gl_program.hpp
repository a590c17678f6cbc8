#pragma once
// A linked GLSL ES 3.00 program with its uniform locations looked up once.
#include <GLES3/gl3.h>

#include <string>
#include <unordered_map>

class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  /// Compiles and links; false with `error` naming the program, the stage and the
  /// compiler's log when a stage fails.
  bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource, std::string& error);
  void Use() const { glUseProgram(program_); }
  /// Location of a uniform (-1 when the program has none by that name, which GL ignores).
  GLint operator[](const char* uniform);
  GLuint id() const { return program_; }

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

/// Logs (once per call site message) any pending GL error, naming what was being done.
/// Returns false when there was one.
bool GlCheck(const char* what);
/// GlCheck for what runs every frame. glGetError waits for the GPU (in WebGL, for the GPU
/// process) and that wait took most of a frame, so release builds skip it.
inline bool GlCheckFrame(const char* what) {
#ifdef NDEBUG
  (void)what;
  return true;
#else
  return GlCheck(what);
#endif
}
