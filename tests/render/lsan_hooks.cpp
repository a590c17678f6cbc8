// Under the sanitizers this test binary draws through the GL driver itself (the renderer
// gallery); the driver's process-lifetime allocations are not ours to free. The same list
// as tests/desktop/lsan_suppressions.txt, which the desktop binary gets through LSAN_OPTIONS.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libgallium\n"
         "leak:libglapi.so\n"
         "leak:libLLVM\n"
         "leak:swrast_dri.so\n"
         "leak:libX11.so\n"
         "leak:libxcb.so\n"
         "leak:libdbus-1.so\n"
         "leak:libSDL2-2.0.so\n";
}
#endif
