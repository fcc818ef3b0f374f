/*
 * Shows a CPU-drawn image in an X window by uploading it to a texture and drawing one quad.
 * ChooseConfig must succeed first, since its display and config feed Create, which makes the
 * context and then the program, vertex array and texture. Present uploads, draws and swaps,
 * keeping the last image and window sizes so that it can tell when storage or buffers must change.
 * GL work runs inside a ScopedCurrentContext, and Destroy releases the GL and GLX objects and
 * resets those sizes.
 */
#include "GlxPresenter.h"

#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include "X11ErrorTrap.h"

namespace iplug
{
namespace
{
// Vertex ids 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1) of a triangle strip, so no
// vertex buffer is needed. The y flip puts the image's first row at the top. An image 400 wide in
// a window 800 wide has an extent of 0.5, so its right edge lands at 0.5 * 2 - 1 = 0, the window's
// middle.
constexpr const char* kVertexShader = R"(#version 330 core
uniform vec2 uExtent; // image size / window size
out vec2 vTexCoord;
void main()
{
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  vTexCoord = corner;
  vec2 p = corner * uExtent;
  gl_Position = vec4(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);
}
)";

// Alpha is replaced by 1; premultiplied colours then look as if laid over black.
constexpr const char* kFragmentShader = R"(#version 330 core
uniform sampler2D uImage;
in vec2 vTexCoord;
out vec4 fragColor;
void main()
{
  fragColor = vec4(texture(uImage, vTexCoord).rgb, 1.0);
}
)";

// Returns 0 when compilation fails, with the shader already deleted; on success the caller must
// delete it.
GLuint CompileShader(GLenum type, const char* source)
{
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE)
  {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

/** Makes one context current for a scope and puts back whatever was current before. */
class ScopedCurrentContext
{
public:
  ScopedCurrentContext(Display* display, GLXDrawable drawable, GLXContext context)
    : mPrevDisplay(glXGetCurrentDisplay())
    , mPrevDraw(glXGetCurrentDrawable())
    , mPrevRead(glXGetCurrentReadDrawable())
    , mPrevContext(glXGetCurrentContext())
    , mDisplay(display)
  {
    mOk = glXMakeContextCurrent(display, drawable, drawable, context) == True;
  }
  ~ScopedCurrentContext()
  {
    // Draw and read drawables were saved apart because a host may use two different ones. With
    // nothing current before, the context is released instead, so the thread is left as it was
    // found.
    if (mPrevContext && mPrevDisplay)
      glXMakeContextCurrent(mPrevDisplay, mPrevDraw, mPrevRead, mPrevContext);
    else
      glXMakeContextCurrent(mDisplay, None, None, nullptr);
  }
  ScopedCurrentContext(const ScopedCurrentContext&) = delete;
  ScopedCurrentContext& operator=(const ScopedCurrentContext&) = delete;

  bool Ok() const { return mOk; }

private:
  Display* mPrevDisplay;
  GLXDrawable mPrevDraw;
  GLXDrawable mPrevRead;
  GLXContext mPrevContext;
  Display* mDisplay;
  bool mOk = false;
};
} // namespace

GlxPresenter::~GlxPresenter()
{
  Destroy();
}

bool GlxPresenter::ChooseConfig(_XDisplay* display, int screen, unsigned long& visualId, int& depth)
{
  mDisplay = display;
  mScreen = screen;
  mConfig = nullptr;
  int major = 0;
  int minor = 0;
  // The framebuffer config calls, glXCreateWindow and glXMakeContextCurrent need GLX 1.3.
  if (!display || !glXQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 3))
    return false;

  const int attributes[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                            GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                            GLX_DOUBLEBUFFER, True, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes, &count);
  if (!configs)
    return false;
  for (int i = 0; i < count && !mConfig; ++i)
  {
    if (XVisualInfo* info = glXGetVisualFromFBConfig(display, configs[i]))
    {
      // A 24-bit visual keeps the window opaque and lets XPutImage serve it too.
      if (info->depth == 24)
      {
        mConfig = configs[i];
        visualId = info->visualid;
        depth = info->depth;
      }
      XFree(info);
    }
  }
  // Frees only the array; the chosen config handle stays valid.
  XFree(configs);
  return mConfig != nullptr;
}

bool GlxPresenter::Create(unsigned long window)
{
  Destroy();
  if (!mDisplay || !mConfig)
    return false;
  if (!epoxy_has_glx_extension(mDisplay, mScreen, "GLX_ARB_create_context") ||
      !epoxy_has_glx_extension(mDisplay, mScreen, "GLX_ARB_create_context_profile"))
    return false;

  const int contextAttributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 3,
                                   GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None};
  {
    // X errors come back through a handler rather than return values, and Xlib's default one ends
    // the process, so both creations run inside the trap and its result is checked too.
    X11ErrorTrap trap(mDisplay);
    GLXContext context = glXCreateContextAttribsARB(mDisplay, static_cast<GLXFBConfig>(mConfig), nullptr, True,
                                                    contextAttributes);
    GLXWindow glxWindow = context ? glXCreateWindow(mDisplay, static_cast<GLXFBConfig>(mConfig), window, nullptr) : 0;
    if (trap.HasError() || !context || !glxWindow)
    {
      if (glxWindow)
        glXDestroyWindow(mDisplay, glxWindow);
      if (context)
        glXDestroyContext(mDisplay, context);
      return false;
    }
    mContext = context;
    mGlxWindow = glxWindow;
  }

  if (!CreateResources())
  {
    Destroy();
    return false;
  }
  return true;
}

bool GlxPresenter::CreateResources()
{
  ScopedCurrentContext current(mDisplay, mGlxWindow, static_cast<GLXContext>(mContext));
  // Version 3.3 reads as 33, and the query needs a current context.
  if (!current.Ok() || epoxy_gl_version() < 33)
    return false;

  // Pacing comes from the host's timer: a swap that waits for the vertical blank would block the
  // host's whole user interface.
  if (epoxy_has_glx_extension(mDisplay, mScreen, "GLX_EXT_swap_control"))
    glXSwapIntervalEXT(mDisplay, mGlxWindow, 0);
  else if (epoxy_has_glx_extension(mDisplay, mScreen, "GLX_MESA_swap_control"))
    glXSwapIntervalMESA(0);

  const GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
  if (vertex && fragment)
  {
    mProgram = glCreateProgram();
    glAttachShader(mProgram, vertex);
    glAttachShader(mProgram, fragment);
    glLinkProgram(mProgram);
  }
  // An attached shader lives on until its program is deleted, so our handles can go now.
  if (vertex)
    glDeleteShader(vertex);
  if (fragment)
    glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  if (mProgram)
    glGetProgramiv(mProgram, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE)
    return false;

  mScaleUniform = glGetUniformLocation(mProgram, "uExtent");
  // glUniform1i acts on the program in use; 0 is the texture unit that Present binds the image to.
  glUseProgram(mProgram);
  glUniform1i(glGetUniformLocation(mProgram, "uImage"), 0);
  glUseProgram(0);

  // A core profile draws only with a vertex array bound, even an empty one like this.
  glGenVertexArrays(1, &mVertexArray);
  glGenTextures(1, &mTexture);
  glBindTexture(GL_TEXTURE_2D, mTexture);
  // The default minifying filter expects mipmaps, and without them the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  mTextureWidth = 0;
  mTextureHeight = 0;
  return glGetError() == GL_NO_ERROR;
}

bool GlxPresenter::Present(const unsigned char* pixels, int width, int height, int stride, int windowWidth,
                           int windowHeight)
{
  if (!mContext)
    return false;
  if (windowWidth <= 0 || windowHeight <= 0)
    return true;

  const bool resized = windowWidth != mWindowWidth || windowHeight != mWindowHeight;
  if (resized)
  {
    // The server must have applied the resize before GL sizes its buffers from the window.
    XSync(mDisplay, False);
    mWindowWidth = windowWidth;
    mWindowHeight = windowHeight;
  }
  ScopedCurrentContext current(mDisplay, mGlxWindow, static_cast<GLXContext>(mContext));
  if (!current.Ok())
    return false;

  // Without a usable image the frame is still cleared to black and swapped.
  const bool haveImage = pixels && width > 0 && height > 0 && stride >= width * 4;
  if (haveImage)
  {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row length counts pixels: a stride of 4032 bytes is 1008 pixels, even when the image is 1000
    // wide. Without it, padded rows would come out slanted.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, stride / 4);
    if (width != mTextureWidth || height != mTextureHeight)
    {
      // This format and type read each pixel as a native 32-bit word 0xAARRGGBB, which is how
      // Cairo stores ARGB32 on either byte order.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
      mTextureWidth = width;
      mTextureHeight = height;
    }
    else
    {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  // Some drivers (Mesa's software ones) pick up a new window size only at a swap, so the first
  // frame after a resize is drawn twice.
  bool ok = true;
  for (int pass = resized ? 2 : 1; pass > 0; --pass)
  {
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (haveImage)
    {
      glUseProgram(mProgram);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, mTexture);
      glUniform2f(mScaleUniform, static_cast<float>(width) / static_cast<float>(windowWidth),
                  static_cast<float>(height) / static_cast<float>(windowHeight));
      glBindVertexArray(mVertexArray);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      glBindVertexArray(0);
      glBindTexture(GL_TEXTURE_2D, 0);
      glUseProgram(0);
    }
    // An error in the first pass still counts when the second one succeeds.
    ok = ok && glGetError() == GL_NO_ERROR;
    glXSwapBuffers(mDisplay, mGlxWindow);
  }
  return ok;
}

void GlxPresenter::Destroy()
{
  if (!mDisplay)
    return;
  if (mContext)
  {
    X11ErrorTrap trap(mDisplay);
    {
      // This inner scope ends before the window and context are destroyed, because GLX puts off
      // destroying a context that is still current.
      ScopedCurrentContext current(mDisplay, mGlxWindow, static_cast<GLXContext>(mContext));
      if (current.Ok())
      {
        if (mTexture)
          glDeleteTextures(1, &mTexture);
        if (mVertexArray)
          glDeleteVertexArrays(1, &mVertexArray);
        if (mProgram)
          glDeleteProgram(mProgram);
      }
    }
    if (mGlxWindow)
      glXDestroyWindow(mDisplay, mGlxWindow);
    glXDestroyContext(mDisplay, static_cast<GLXContext>(mContext));
  }
  // The display and config stay, so Create can run again without ChooseConfig. Zero sizes make the
  // next Present allocate the texture and treat the window as resized.
  mContext = nullptr;
  mGlxWindow = 0;
  mTexture = 0;
  mVertexArray = 0;
  mProgram = 0;
  mTextureWidth = 0;
  mTextureHeight = 0;
  mWindowWidth = 0;
  mWindowHeight = 0;
}

} // namespace iplug
