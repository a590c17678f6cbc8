#pragma once
// A multisampled offscreen framebuffer the frame is drawn into and then resolved into the
// window, so edges are smooth without a multisampled window (which GLES cannot read back
// for screenshots). Falls back to drawing into the window directly.
#include <GLES3/gl3.h>

class RenderTarget {
 public:
  RenderTarget() = default;
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  ~RenderTarget();

  /// Makes the buffers `width` x `height` with up to `samples` samples (kept when unchanged).
  void Resize(int width, int height, int samples = 4);
  /// Binds the framebuffer to draw the frame into.
  void Bind() const;
  /// Copies the frame into the window's back buffer.
  void Resolve() const;
  int samples() const { return fbo_ ? samples_ : 0; }

 private:
  void Free();
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  // A single-sampled copy of the same format: GLES resolves multisampled buffers only into
  // an identical format, which the window's buffer need not be.
  GLuint resolveFbo_ = 0, resolveColor_ = 0;
  int width_ = 0, height_ = 0, samples_ = 0;
};
