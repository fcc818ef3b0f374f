#pragma once

// The event script of the snapshot tool: mouse and key events in editor units, separated by ';':
//   move X,Y   click X,Y   dblclick X,Y   drag X,Y,DX,DY[,shift]   wheel X,Y,D[,shift]   key VK[:TEXT]
// VK is a number (decimal or 0x hex) or a key name (RETURN, ESCAPE, TAB, BACK, DELETE, SPACE, LEFT,
// RIGHT, UP, DOWN, HOME, END, a letter or a digit); TEXT is what the key types.

#include <string>
#include <vector>

struct EditorEvent
{
  enum class EKind { kMove, kClick, kDoubleClick, kDrag, kWheel, kKey };
  EKind kind = EKind::kMove;
  float x = 0.f;
  float y = 0.f;
  float dX = 0.f;
  float dY = 0.f; // drag only
  float notches = 0.f; // wheel only
  bool shift = false;
  int virtualKey = 0;
  std::string text; // key only
};

// False with a message in error at the first event that cannot be read.
bool ParseEditorScript(const std::string& script, std::vector<EditorEvent>& events, std::string& error);
