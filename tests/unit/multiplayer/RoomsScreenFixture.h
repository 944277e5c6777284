// The rooms screen built from its description on a canvas of a live runtime, beside a
// multiplayer manager and the popup manager, against a fake rooms network where other clients
// can host rooms. Frames() services every client and runs a frame, as the host does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/LoadingViewAnimatino.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/RoomsList.h"
#include "multiplayer/RoomsListItem.h"
#include "multiplayer/RoomsManager.h"
#include "platform/localization/LocalizationService.h"
#include "platform/net/FakeMultiplayerService.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "ui/PopupManager.h"
#include "ui/UiTemplates.h"

class RoomsScreenFixture : public ::testing::Test {
public:
    RoomsScreenFixture() {
        velmora::Application::SetContentPath(VELMORA_BUILT_CONTENT);
        velmora::LocalizationService::Instance().Initialize(VELMORA_TEST_LOCALISATION_DIR);
        installed.emplace(service);
        QUARVEN::UISystem::RegisterUiTemplates();
        velmora::Object::Instantiate(QUARVEN::UISystem::POPUP_MANAGER);
        manager =
            &velmora::GameObject::Create("Multiplayer Manager").AddComponent<MultiplayerManager>();
        canvas = &velmora::ui::UiFactory::CreateCanvas("Rooms Canvas");
    }

    // A screen made now, so that it reads the store as a test left it.
    RoomsManager& Screen() {
        if (rooms == nullptr) {
            rooms = &RoomsManager::Build(canvas->transform());
        }
        return *rooms;
    }
    void Show() {
        Screen().gameObject().SetActive(true);
        Frames(3);
    }
    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            for (auto& client : others) {
                client->Service();
            }
            service.Service();
            runtime.Tick(1.0 / 60.0);
        }
    }
    // Another player, alone in a room of its own in `region`.
    velmora::FakeMultiplayerService& Host(const std::string& room,
                                          const std::string& region = "eu") {
        others.push_back(std::make_unique<velmora::FakeMultiplayerService>(network));
        velmora::FakeMultiplayerService& client = *others.back();
        client.SetGameVersion("2");
        client.settings().fixedRegion = region;
        client.ConnectUsingSettings();
        client.Service();
        client.CreateRoom(room, {});
        client.Service();
        return client;
    }
    static bool Loading() {
        PopupManager* popups = PopupManager::Instance();
        return popups != nullptr && popups->loadingView &&
               popups->loadingView->gameObject().activeInHierarchy();
    }
    // The rows as the list's cells show them: "name count/limit".
    std::vector<std::string> ShownRows() {
        std::vector<std::string> rows;
        if (!Screen().roomsList || !Screen().roomsList->scrollerView) {
            return rows;
        }
        for (auto* cell : Screen().roomsList->scrollerView->ActiveCellViews()) {
            auto* row = dynamic_cast<RoomsListItem*>(cell);
            if (row != nullptr && row->roomName && row->playersCount) {
                rows.push_back(row->roomName->text() + " " + row->playersCount->text());
            }
        }
        return rows;
    }
    RoomsListItem* Row(std::size_t index) {
        const auto cells = Screen().roomsList->scrollerView->ActiveCellViews();
        return index < cells.size() ? dynamic_cast<RoomsListItem*>(cells[index]) : nullptr;
    }

    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore storeScope{store};
    velmora::FakeRoomsNetwork network;
    velmora::FakeMultiplayerService service{network};
    std::optional<velmora::ScopedService<velmora::MultiplayerService>> installed;
    std::vector<std::unique_ptr<velmora::FakeMultiplayerService>> others;
    velmora::LogCapture log;
    velmora::Runtime runtime;
    MultiplayerManager* manager = nullptr;
    velmora::ui::Canvas* canvas = nullptr;
    RoomsManager* rooms = nullptr;
};
