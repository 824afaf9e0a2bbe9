/// The pixel-buffer texture as the core sees it: the application hands the address of one of
/// these to session_register_pixelbuffer_texture for a display, and the core then calls
/// `on_rgba` from its own threads with each frame of that display (8-bit RGBA, rows packed),
/// instead of announcing the frame on the session's stream. The texture copies what it needs
/// before it returns. Registering address 0 (or another texture) for the display returns only
/// once no call into the old texture is running; the core never calls it again after that.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QuorvanePixelbufferTexture {
    void *user;
    void (*on_rgba)(void *user, const uint8_t *rgba, size_t len, int32_t width, int32_t height);
} QuorvanePixelbufferTexture;

#ifdef __cplusplus
}
#endif
