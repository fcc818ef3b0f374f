#pragma once

// The web pages the about panel links to: the product's only addresses, kept here so they are set in
// one place. Both are https:// addresses; the graphics object refuses anything else and opens them
// through the window's own opener, never a shell.

// The brand's web page (the about panel's first link).
inline constexpr const char* kBrandPageUrl = "https://talvern.example/";

// The product's download page (the about panel's second link).
inline constexpr const char* kDownloadPageUrl = "https://talvern.example/quorvel/download";
