#pragma once

// A size or view change asked for by an editor control. The plug-in's SetUIScale resizes the
// graphics object first and then asks the host for the new window size; a host may say no. This
// wraps that call so that a refused (or impossible) change is taken back: view, expert panel,
// scale, graphics size and the size recorded for the host return to what they were, and the
// editor keeps matching the window the host actually has. The size menu, the view switch and the
// expert tab all resize through it.

class TalvernQuorvel;

// Sets the view and expert-panel flags, then resizes through SetUIScale at scale. True when the new
// size is in force; false when the host refused it or the resize could not run, with everything as
// before.
bool RequestEditorViewAndScale(TalvernQuorvel& plug, bool eduView, bool expertPanelOpen, float scale);
