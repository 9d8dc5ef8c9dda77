/* The PNG decoder built with the fuzz build's instrumentation, so the
 * fuzzer sees inside it and the sanitizers check it. Only the fuzz build
 * compiles this; the game links the system library. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
