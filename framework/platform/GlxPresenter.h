#pragma once

struct _XDisplay;

namespace iplug
{

/** Shows a 32-bit premultiplied BGRA image (a Cairo ARGB32 surface) in an X window through its own
 *  OpenGL 3.3 core context: one texture upload and one quad per frame, swap interval 0.
 *  The host's current context, drawable and display are restored after every call, so a host that
 *  draws with GL itself is not disturbed. UI thread only. */
class GlxPresenter
{
public:
  GlxPresenter() = default;
  ~GlxPresenter();

  GlxPresenter(const GlxPresenter&) = delete;
  GlxPresenter& operator=(const GlxPresenter&) = delete;

  /** Picks a double-buffered 8-bit RGB window configuration; false when the display has no usable
   *  GLX. On success visualId and depth name the visual to create the window with. */
  bool ChooseConfig(_XDisplay* display, int screen, unsigned long& visualId, int& depth);

  /** Creates the context for a window made with the chosen visual; false (and nothing kept) when
   *  the 3.3 core context or its resources cannot be made. */
  bool Create(unsigned long window);

  /** Draws the image at the window's top-left corner, one image pixel per window pixel; false when
   *  GL failed (the caller then presents another way). Nothing is swapped for an empty window. */
  bool Present(const unsigned char* pixels, int width, int height, int stride, int windowWidth, int windowHeight);

  void Destroy();
  bool IsReady() const { return mContext != nullptr; }

private:
  bool CreateResources();

  _XDisplay* mDisplay = nullptr;
  int mScreen = 0;
  void* mConfig = nullptr;   // GLXFBConfig
  void* mContext = nullptr;  // GLXContext
  unsigned long mGlxWindow = 0;
  unsigned mProgram = 0;
  unsigned mVertexArray = 0;
  unsigned mTexture = 0;
  int mScaleUniform = -1;
  int mTextureWidth = 0;
  int mTextureHeight = 0;
  int mWindowWidth = 0;
  int mWindowHeight = 0;
};

} // namespace iplug
