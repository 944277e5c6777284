// Soft pictures drawn by code for the car's effects: the blurred dark ellipse of the ground shadow
// and the round puff of tyre smoke, each made once and shared.
#pragma once

#include "garage/PatternTexture.h"

class SoftTextures {
public:
    // White with alpha falling off smoothly from the centre to the edge of an ellipse that fills
    // the picture (twice as long as wide, long side along the rows' y), shared by every car.
    static const PatternTexture& GroundShadow();
    // White with a soft round alpha and a little cloudy variation, for smoke particles.
    static const PatternTexture& SmokePuff();
    // The alpha of the shadow picture at (u, v) in [0, 1]: 0 outside the ellipse.
    static float GroundShadowAlpha(float u, float v);
};
