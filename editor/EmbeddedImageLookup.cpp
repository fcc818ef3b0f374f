/*
 * Hands iplug the address of FindEmbeddedImage as its resource lookup.
 */
#include "EmbeddedImageLookup.h"

#include "framework/graphics/ResourceLookup.h"
#include "resources/EmbeddedImages.h"

void InstallEmbeddedImageLookup() { iplug::SetResourceLookup(&FindEmbeddedImage); }
