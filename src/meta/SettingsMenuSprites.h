// SettingsMenuSprites: the pictures both settings menus draw by code: the radio mark and the frame
// rate's outlined choice. The driving-control pictures are the platform's (VehicleControlSprites).
#pragma once

#include <memory>  // std::shared_ptr

namespace velmora::ui {
struct Sprite;
}  // namespace velmora::ui

struct SettingsMenuSprites {
    // A ring, with a dot in it when on; drawn once per kind.
    static std::shared_ptr<const velmora::ui::Sprite> RadioButton(bool on);
    // The theme's rounded panel as an outline only, sliced like the panel.
    static std::shared_ptr<const velmora::ui::Sprite> OutlinedRectangle();
};
