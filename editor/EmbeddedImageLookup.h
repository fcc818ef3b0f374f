#pragma once

// Makes IGraphics::LoadBitmap(name) find the images compiled into the module. The layout calls it
// before its first load; installing it again is harmless.
void InstallEmbeddedImageLookup();
