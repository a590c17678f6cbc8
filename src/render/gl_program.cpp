/*
 * Builds a GL program from two shader sources, looks up its uniforms on demand and reports GL
 * errors. Build compiles the vertex stage, then the fragment stage, then links, and stops at the
 * first failure with the driver's log in the error text. All of it, the destructor included, needs
 * a current GL context.
 */
#include "render/gl_program.hpp"

#include "platform/log/debug.hpp"

#include <set>

namespace {
// The shader handle is set even when compiling fails, so the caller has to delete it either way.
bool Compile(GLenum stage, const char* source, GLuint& shader, std::string& log) {
  shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return true;
  GLint len = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
  // The reported length includes the terminating null, which the loop below trims along with
  // trailing newlines.
  log.assign(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
  glGetShaderInfoLog(shader, len, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return false;
}

const char* ErrorName(GLenum e) {
  switch (e) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "unknown GL error";
  }
}
}  // namespace

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(const std::string& name, const char* vs, const char* fs, std::string& error) {
  GLuint v = 0, f = 0;
  std::string log;
  if (!Compile(GL_VERTEX_SHADER, vs, v, log)) {
    error = "shader '" + name + "': the vertex stage does not compile: " + log;
    glDeleteShader(v);
    return false;
  }
  if (!Compile(GL_FRAGMENT_SHADER, fs, f, log)) {
    error = "shader '" + name + "': the fragment stage does not compile: " + log;
    glDeleteShader(v);
    glDeleteShader(f);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, v);
  glAttachShader(program_, f);
  glLinkProgram(program_);
  // Shaders attached to a program are only marked for deletion here, and GL frees them when the
  // program goes.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &len);
    log.assign(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
    glGetProgramInfoLog(program_, len, nullptr, log.data());
    error = "shader '" + name + "' does not link: " + log;
    return false;
  }
  return true;
}

// A missing uniform's -1 is cached too, so look names up only after Build has succeeded: an
// earlier miss would stick.
GLint GlProgram::operator[](const char* uniform) {
  auto it = uniforms_.find(uniform);
  if (it != uniforms_.end()) return it->second;
  GLint loc = glGetUniformLocation(program_, uniform);
  uniforms_.emplace(uniform, loc);
  return loc;
}

bool GlCheck(const char* what) {
  GLenum e = glGetError();
  if (e == GL_NO_ERROR) return true;
  static std::set<std::string> reported;
  // The key joins the message and the error name, so a call site that fails in a second way is
  // logged again.
  std::string key = std::string(what) + ErrorName(e);
  if (reported.insert(key).second) Debug::LogWarning("Renderer: {0} failed with {1}", what, ErrorName(e));
  // GL can hold several error flags and each call clears one. Draining them keeps the next check
  // from being blamed for these.
  while (glGetError() != GL_NO_ERROR) {
  }
  return false;
}
