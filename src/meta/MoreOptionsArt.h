// MoreOptionsArt: the pictures of the more-options panel, drawn once a run and registered as the
// sprites "UI/Sprites/<name>" its description names: one plain glyph per share-and-follow option
// (a camera, a note, a play sign, a share sign, a group of people, a speech bubble) and the
// three dots of the main menu's entry.
#pragma once

#include <string_view>

namespace MoreOptionsArt {

inline constexpr std::string_view ENTRY_ICON = "UI/Sprites/MoreOptionsDots";

// Registers every picture (once; later calls do nothing).
void RegisterSprites();

}  // namespace MoreOptionsArt
