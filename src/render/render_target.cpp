/*
 * Draws land in a multisampled framebuffer and reach the window through two blits. Resize comes
 * before Bind in a frame, and Resolve ends it. They share fbo_: when it is 0, Bind selects the
 * window itself and Resolve has nothing left to copy.
 */
#include "render/render_target.hpp"

#include "platform/log/debug.hpp"
#include "render/gl_program.hpp"

#include <algorithm>

RenderTarget::~RenderTarget() { Free(); }

// Zeroing the names lets Free run again without deleting anything twice, and makes fbo_ tell
// whether an offscreen target exists.
void RenderTarget::Free() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
  fbo_ = color_ = depth_ = resolveFbo_ = resolveColor_ = 0;
}

void RenderTarget::Resize(int width, int height, int samples) {
  // A samples_ of -1 records that this size draws straight into the window, so the attempt and its
  // warning are not repeated every frame.
  if (width == width_ && height == height_ && (fbo_ || samples_ == -1)) return;
  width_ = width;
  height_ = height;
  Free();
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Asking for 4 where the driver allows 2 gives 2; below 2 there is nothing to smooth, so no
  // buffers are made.
  int n = std::min(samples, static_cast<int>(maxSamples));
  if (n < 2 || width <= 0 || height <= 0) {
    samples_ = -1;
    return;
  }
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glGenRenderbuffers(1, &resolveColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenFramebuffers(1, &resolveFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  // The second check runs only after the first passes, so the warning reports the status that
  // failed first.
  if (status == GL_FRAMEBUFFER_COMPLETE) status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GlCheck("creating the multisampled framebuffer");
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Debug::LogWarning("Renderer: no multisampled framebuffer (status {0:#x}); drawing without smoothing", status);
    Free();
    samples_ = -1;
    return;
  }
  samples_ = n;
}

void RenderTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

void RenderTarget::Resolve() const {
  if (!fbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  // A multisampled source needs identical rectangles on both sides, hence the same size here; the
  // window is then filled from the resolved copy.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GlCheckFrame("showing the frame");
}
