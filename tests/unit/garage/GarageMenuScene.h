// Test support for the garage's menus: the main scene's pieces they work with (the scene
// controller, the stand spawner, a screen manager with a bare main menu and the car selection),
// loaded as scene 1 the way the main scene builds them, on the shipped catalogue.
#pragma once

#include "garage/CarSelectionMenu.h"
#include "meta/MainSceneController.h"
#include "openworld/VehicleSpawner.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFactory.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "unit/garage/CatalogueScene.h"

namespace velmora::testing {

class GarageMenuScene : public CatalogueScene {
protected:
    void SetUp() override {
        CatalogueScene::SetUp();
        Screen::SetSize(1280, 720);
    }

    // Loads the pieces as scene 1 (again: a restart on the same store) and lets them start.
    void LoadMainScene() {
        SceneManager::Register({1, "main", [this] { BuildScene(); }});
        SceneManager::LoadScene(1);
        Steps(3);
    }

    // What a test adds under the main menu's screen, while the screen manager's object is still
    // inactive.
    virtual void AddToMainMenu(Transform& /*mainMenu*/) {}

    VehicleSpawner* spawner = nullptr;
    CarSelectionMenu* menu = nullptr;
    QUARVEN::UISystem::UIManager* manager = nullptr;

private:
    void BuildScene() {
        GameObject::Create("Main Scene Controller").AddComponent<MainSceneController>();
        GameObject& stand = GameObject::Create("Stand");
        spawner = &GameObject::Create("Vehicle Spawner").AddComponent<VehicleSpawner>();
        spawner->spawnPoint = stand.transform();
        GameObject& root = ui::UiFactory::CreateCanvas("UI Manager").gameObject();
        root.SetActive(false);
        ui::Image& main =
            ui::UiFactory::CreateImage("Main Menu Screen", root.transform(), Color::Clear);
        main.gameObject().AddComponent<ui::CanvasGroup>();
        auto& mainScreen = main.gameObject().AddComponent<QUARVEN::UISystem::UIScreen>();
        menu = &CarSelectionMenu::Build(root.transform());
        AddToMainMenu(main.transform());
        manager = &root.AddComponent<QUARVEN::UISystem::UIManager>();
        manager->mainScreen = mainScreen;
        root.SetActive(true);
    }
};

}  // namespace velmora::testing
