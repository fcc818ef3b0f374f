/*
 * Every call returns a reference to the same failure record.
 */
#include "KnobRenderFailureSeam.h"

KnobRenderFailures& ForcedKnobRenderFailures()
{
  static KnobRenderFailures failures;
  return failures;
}
