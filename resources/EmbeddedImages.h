#pragma once

// The editor's images, compiled into the module: every PNG file under its full name
// ("ZTQ_EN_Faceplate.png"). The table is generated at build time from the artwork generator's
// output; nothing here is written by hand.

#include <cstddef>

/// Finds the PNG bytes of a full image name. Returns false for an unknown or null name; the
/// out-pointers may be null when only the presence is wanted.
bool FindEmbeddedImage(const char* name, const unsigned char** data, size_t* size);

/// Number of embedded image files (both languages).
int NumEmbeddedImages();

/// Full name of file i in name order, or null outside 0 .. NumEmbeddedImages() - 1.
const char* EmbeddedImageName(int i);
