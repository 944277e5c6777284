// Switching between the navigator and the full map.
#include "openworld/UIMapManager.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigatorMap.h"
#include "platform/ui/RectMask2D.h"

namespace {

void SetActive(const velmora::Ref<velmora::GameObject>& object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}

}  // namespace

void UIMapManager::Start() {
    gameObject().SetActive(true);
    if (auto* canvas = GetComponent<velmora::ui::Canvas>()) {
        canvas->SetEnabled(true);
    }
    EnableMiniMap();
    if (mapMask) {
        mapMask->SetEnabled(true);
    }
    // EnableMiniMap has just painted the background: its colour gives both views their tint.
    const velmora::Color now = mapBackground ? mapBackground->color() : velmora::Color::Clear;
    mapBackgroundColorOnFullMap = {now.r, now.g, now.b, 0.6F};
    mapBackgroundColorOnMiniMap = {now.r, now.g, now.b, 0.0F};
}

void UIMapManager::EnableMiniMap() {
    if (map) {
        map->ShowAsNavigator();
        map->ShowAsNavigator();
    }
    if (mapMask) {
        mapMask->SetEnabled(true);
    }
    if (mapBackground) {
        mapBackground->SetColor(mapBackgroundColorOnMiniMap);
    }
    SetActive(closeFullMapButton, false);
    mapState = MINI_MAP_STATE;
    SetActive(settingsUI, true);
    SetActive(mainUI, true);
}

void UIMapManager::EnableFullMap() {
    if (map) {
        map->ShowAsMap();
        map->ShowAsMap();
    }
    if (mapMask) {
        mapMask->SetEnabled(false);
    }
    if (mapBackground) {
        mapBackground->SetColor(mapBackgroundColorOnFullMap);
    }
    SetActive(closeFullMapButton, true);
    mapState = FULL_MAP_STATE;
    SetActive(settingsUI, false);
    SetActive(mainUI, false);
}

void UIMapManager::MapBackgroundClicked() {
    if (mapState == MINI_MAP_STATE) {
        EnableFullMap();
    } else {
        EnableMiniMap();
    }
}
