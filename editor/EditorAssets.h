#pragma once

// The images of the current language that several controls need, passed and stored by value.
// Handles are plain values: copies share the bitmaps, which the bitmap cache owns.

#include "framework/graphics/IBitmap.h"

#include <array>

class EditorImageLoader;

inline constexpr int kNumDetailPages = 23;

struct EditorAssets
{
  iplug::IBitmap mBypassOff, mBypassOn, mBypassProOff, mBypassProOn;
  iplug::IBitmap mDeltaProStatus, mDeltaOff, mDeltaOn, mDeltaMuted;
  iplug::IBitmap mGRAlert, mReleaseAlert;
  iplug::IBitmap mAdviceIcon;
  iplug::IBitmap mModePro, mModeEdu, mModeHelp;
  iplug::IBitmap mSourceButton;
  iplug::IBitmap mAutoOff, mAutoOn;
  iplug::IBitmap mSourceHelp, mAutoMakeupHelp, mAutoReleaseHelp;
  std::array<iplug::IBitmap, kNumDetailPages> mDetail; // Detail_00 .. Detail_22 by detail page id
  iplug::IBitmap mFetSloOff, mFetSloOn;
  iplug::IBitmap mFaceplateFet, mFaceplateFetWide, mFaceplateProFet, mFaceplateProFetWide;
  iplug::IBitmap mFetDetail, mFetAdvice, mFetFixed;
  iplug::IBitmap mFetRatioHelp, mFetDriveHelp, mFetAttackHelp, mFetReleaseHelp;
  iplug::IBitmap mFaceplateVca, mFaceplateVcaWide, mFaceplateProVca, mFaceplateProVcaWide;
  iplug::IBitmap mVcaDetail, mVcaAdvice, mVcaFixed;
  iplug::IBitmap mVcaRatioHelp, mVcaAttackHelp, mVcaReleaseHelp, mVcaThresholdHelp, mVcaAutoHelp;
  iplug::IBitmap mFaceplateOpto, mFaceplateOptoWide, mFaceplateProOpto, mFaceplateProOptoWide;
  iplug::IBitmap mOptoDetail, mOptoAdvice, mOptoFixed;
  iplug::IBitmap mOptoPeakHelp, mOptoGainHelp;

  static constexpr int kNumHandles = 77;
};

// Fills a default EditorAssets in the fixed load order (bypass and delta first, the detail pages last).
EditorAssets LoadEditorAssets(const EditorImageLoader& loader);
