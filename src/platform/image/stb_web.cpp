// Debian's stb library is built for the machine only; a WebAssembly build compiles the two
// parts the image module uses from the same headers here. Natively this file is empty.
#ifdef __EMSCRIPTEN__
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#endif
