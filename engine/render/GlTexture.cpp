/*
 * Creates single-level GL textures through one shared helper; the coverage variant then remaps its
 * channels.
 */
#include "engine/render/GlTexture.h"

#include <epoxy/gl.h>

namespace engine {
namespace {

// A new bound 2D texture of one level, clamped at its edges.
GLuint MakeTexture(GLint internalFormat, GLenum format, int width, int height, const void* pixels,
                   GLint filter) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    // The filters passed in use no mipmaps, since the texture has only level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

} // namespace

unsigned MakeRgbaTexture(int width, int height, const void* rgba) {
    return MakeTexture(GL_RGBA8, GL_RGBA, width, height, rgba, GL_LINEAR);
}

unsigned MakeCoverageTexture(int width, int height, const void* alpha, bool nearest) {
    // GL's default unpack alignment of 4 reads a row of 5 texels as 8 bytes, so tightly packed
    // rows need an alignment of 1 set beforehand.
    GLuint id = MakeTexture(GL_R8, GL_RED, width, height, alpha, nearest ? GL_NEAREST : GL_LINEAR);
    // The swizzle does the work at sampling: a byte of 255 reads as opaque white, 0 as white with
    // alpha 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    return id;
}

} // namespace engine
