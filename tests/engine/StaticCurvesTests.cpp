#include "engine/StaticCurves.h"

#include <gtest/gtest.h>

TEST(StaticCurves, Placeholder)
{
  EXPECT_NEAR(GainReductionDb(-8.0, -10.0, 4.0, false), 1.5, 1e-12);
}
