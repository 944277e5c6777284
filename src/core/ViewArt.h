// The drawn art the game's full-screen views share (the loading view, the boot screen): the
// night-sky gradient behind them, offered to their descriptions as the sprite "NightSky".
#pragma once

namespace ViewArt {

// Registers the night sky as the resource "UI/Sprites/NightSky" once per run (a description
// names it "NightSky").
void RegisterNightSky();

}  // namespace ViewArt
