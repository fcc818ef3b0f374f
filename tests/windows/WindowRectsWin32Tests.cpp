// The size re-check reads the client areas of the editor's child window and of the host window
// that holds it. Needs a display: run under a virtual X server.
#include "framework/platform/WindowRects.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "TestHostWindow.h"

namespace
{
class WindowRects : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mHost = CreateTestHostWindow(700, 520, false);
    mEditor = CreateWindowExW(0, L"TqTestHostWindow", L"editor", WS_CHILD | WS_VISIBLE, 0, 0, 680, 500, mHost, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(mHost, nullptr) << "no window: is a display set?";
    ASSERT_NE(mEditor, nullptr);
  }

  void TearDown() override
  {
    if (mHost)
      DestroyWindow(mHost);
  }

  HWND mHost = nullptr;
  HWND mEditor = nullptr;
};

TEST_F(WindowRects, EditorAndParentClientAreas)
{
  iplug::EditorWindowRects rects;
  ASSERT_TRUE(iplug::GetEditorWindowRects(mEditor, rects));
  EXPECT_TRUE(rects.hasOwn);
  EXPECT_EQ(rects.own.width, 680);
  EXPECT_EQ(rects.own.height, 500);
  EXPECT_TRUE(rects.hasParent);
  EXPECT_EQ(rects.parent.width, 700);
  EXPECT_EQ(rects.parent.height, 520);
}

TEST_F(WindowRects, TopLevelOrMissingWindows)
{
  iplug::EditorWindowRects rects;
  ASSERT_TRUE(iplug::GetEditorWindowRects(mHost, rects));
  EXPECT_TRUE(rects.hasOwn);
  EXPECT_FALSE(rects.hasParent);

  EXPECT_FALSE(iplug::GetEditorWindowRects(nullptr, rects));
  EXPECT_FALSE(rects.hasOwn || rects.hasParent);

  DestroyWindow(mHost);
  const HWND gone = mEditor;
  mHost = mEditor = nullptr;
  EXPECT_FALSE(iplug::GetEditorWindowRects(gone, rects));
}
} // namespace
