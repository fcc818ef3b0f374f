#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace iplug
{

/** Sets flush-to-zero and denormals-are-zero for the current thread and restores the caller's
 *  setting on destruction: hosts call process from threads whose settings they own. */
class ScopedFlushDenormals
{
public:
#if defined(__SSE__) || defined(__x86_64__)
  ScopedFlushDenormals() : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | 0x8040u); }
  ~ScopedFlushDenormals() { _mm_setcsr(mSaved); }

private:
  unsigned int mSaved;
#else
  ScopedFlushDenormals() = default;
#endif

public:
  ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
  ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;
};

} // namespace iplug
