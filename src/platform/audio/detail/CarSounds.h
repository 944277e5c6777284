// Internal: the synthesis of the car sounds of SoundSynth, as mono buffers at synth::RATE.
#pragma once

#include "platform/audio/detail/Synth.h"

namespace velmora::detail::synth {

Buffer EngineLoop(float revolutions, float load);
Buffer Horn();
Buffer IndicatorTick();
Buffer IndicatorTock();
Buffer TyreScreech();
Buffer CollisionThump();
Buffer DoorClunk();
Buffer GearClunk();

}  // namespace velmora::detail::synth
