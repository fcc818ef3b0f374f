/*
 * Copies the VCA parameters into the record that the curve functions take.
 */
#include "VcaSettings.h"

#include "core/FloatToInt.h"
#include "core/TalvernQuorvel.h"

VcaParams GetVcaSettings(const TalvernQuorvel& plug)
{
  const auto value = [&plug](int param) { return plug.GetParam(param)->Value(); };
  VcaParams p;
  p.thresholdDb = value(kVcaThreshold);
  // The choices are not clamped here, so a table lookup must bound them itself, as VcaRow does.
  p.ratio = TruncateToInt(value(kVcaRatio));
  p.attack = TruncateToInt(value(kVcaAttack));
  p.release = TruncateToInt(value(kVcaRelease));
  p.autoRelease = plug.GetParam(kVcaAutoRelease)->Bool();
  return p;
}
