// A car in a room as this device shows it: another player's car in its owner's paint and finish
// (or its template look without all five keys), with the owner's name above it; the interior for
// the own car only when the camera goes first-person, and the cars' sound level with it.
#include "multiplayer/CarLookController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "garage/VehicleCustomizationController.h"
#include "garage/VehicleMaterialType.h"
#include "multiplayer/ChatManager.h"
#include "multiplayer/NetworkChatRelay.h"
#include "multiplayer/RoomCarFitting.h"
#include "multiplayer/RoomPlayersManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/net/FakeMultiplayerService.h"
#include "platform/net/NetworkObjects.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/ServiceSlot.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleNetworkSync.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "platform/vehicle/VehicleSettings.h"

namespace {

using namespace velmora;

constexpr const char* CAR = "Vehicles/LookTestCar";
const Color TEMPLATE_BLUE{0.1F, 0.2F, 0.9F, 1.0F};
constexpr std::int32_t METALLIC = 2;

TEST(CarLookControllerTest, interior_volume_goes_to_minus_fifteen_and_back_and_a_mute_stays) {
    struct Case {
        float current;
        bool interior;
        float expected;
    };
    for (const Case& c :
         {Case{0.0F, true, -15.0F}, Case{-15.0F, false, 0.0F}, Case{-15.0F, true, -15.0F},
          Case{0.0F, false, 0.0F}, Case{-80.0F, true, -80.0F}, Case{-80.0F, false, -80.0F}}) {
        EXPECT_EQ(CarLookController::InteriorVolumeStep(c.current, c.interior, -15.0F), c.expected)
            << c.current << (c.interior ? " inside" : " outside");
    }
}

MeshRenderer& Part(const std::string& name, Transform& parent) {
    auto& mesh = GameObject::Create(name, &parent).AddComponent<MeshRenderer>();
    auto paint = std::make_shared<Material>(Material::ShaderKind::Standard);
    paint->SetColor("_Color", TEMPLATE_BLUE);
    mesh.sharedMaterials = {paint};
    return mesh;
}

class CarLookTest : public ::testing::Test {
protected:
    CarLookTest() {
        auto finishes = std::make_shared<VehicleMaterialType>();
        finishes->materialsTypes = {{"Gloss", 0, 0.0F, 0.9F, nullptr},
                                    {"Metallic", METALLIC, 0.7F, 0.6F, nullptr}};
        Resources::Register<VehicleMaterialType>(VehicleMaterialType::RESOURCE_PATH, finishes);
        Templates::Register(CAR, [](Transform* parent) -> GameObject& {
            GameObject& car = GameObject::Create("Look Car", parent);
            GameObject& exterior = GameObject::Create("Exterior", &car.transform());
            MeshRenderer& body = Part("Body", exterior.transform());
            Part("Trim", body.transform());
            GameObject& interior = GameObject::Create("Interior", &car.transform());
            Part("Dash", interior.transform());
            GameObject& label = GameObject::Create("Label", &car.transform());
            auto& information = label.AddComponent<PlayerInformationOnVehicle>();
            information.canvas = &GameObject::Create("Canvas", &label.transform());
            car.AddComponent<VehicleNetworkSync>();
            car.AddComponent<VehicleCustomizationController>().vehicleMaterials.push_back(
                {&body, 0});
            auto& look = car.AddComponent<CarLookController>();
            look.exterior = &exterior;
            look.interior = &interior;
            look.playerInformationOnVehicle = &information;
            return car;
        });
        mixer_->ExposeParameter(std::string(AudioMixer::VOLUME_PARAMETER), *mixer_->master());
        VehicleSettings::Instance().audioMixer = mixer_->master();
        for (FakeMultiplayerService* client : {&here_, &there_}) {
            client->SetGameVersion("2");
            client->SetNickname(client == &here_ ? "Here" : "Ada");
            client->ConnectUsingSettings();
            client->Service();
        }
        there_.CreateRoom("Main", {});
        here_.JoinRoom("Main");
        Frames(2);
        camera_.AddComponent<VehicleCamera>();
        VehicleSceneRegistry::GetOrCreate().RegisterPlayerCamera(
            camera_.GetComponent<VehicleCamera>());
        heard_ = ChatManager::OnChatMessageReceived.Subscribe([this](const std::string& name,
                                                                     ChatManager::MessageType type,
                                                                     const NetworkMessageInfo&) {
            if (type == ChatManager::MessageType::PlayerJoined) {
                joined_.push_back(name);
            }
        });
    }
    ~CarLookTest() override { VehicleSettings::Instance().audioMixer = nullptr; }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            here_.Service();
            there_.Service();
            runtime_.Tick(0.02);
        }
    }
    // Ada's car as this device sees it, and this device's own car.
    std::pair<GameObject*, GameObject*> Cars() {
        const int theirs = *there_.Instantiate(CAR, {}, Quaternion::Identity, 0);
        GameObject* mine = objects_.Instantiate(CAR, {5.0F, 0.0F, 0.0F}, Quaternion::Identity);
        mine->GetComponent<CarLookController>()->isPlayerVehicle = true;
        Frames(2);
        return {objects_.Find(theirs), mine};
    }
    static Color BodyColor(GameObject& car) {
        return car.transform()
            .Find("Exterior/Body")
            ->gameObject()
            .GetComponent<MeshRenderer>()
            ->sharedMaterials.at(0)
            ->GetColor("_Color");
    }
    static bool Shown(GameObject& car, const char* part) {
        return car.transform().Find(part)->gameObject().GetComponent<MeshRenderer>()->enabled();
    }

    Runtime runtime_;
    std::shared_ptr<AudioMixer> mixer_ = AudioMixer::Create("Cars");
    FakeRoomsNetwork network_;
    FakeMultiplayerService here_{network_};
    FakeMultiplayerService there_{network_};
    ScopedService<MultiplayerService> installed_{here_};
    NetworkObjects& objects_ = GameObject::Create("Network").AddComponent<NetworkObjects>();
    RoomPlayersManager& players_ = GameObject::Create("Players").AddComponent<RoomPlayersManager>();
    GameObject& camera_ = GameObject::Create("Camera");
    std::vector<std::string> joined_;
    Event<const std::string&, ChatManager::MessageType, const NetworkMessageInfo&>::Subscription
        heard_;
};

TEST_F(CarLookTest, a_remote_car_takes_its_owners_paint_and_finish_with_all_five_keys) {
    there_.SetLocalPlayerProperties({{"cr_clr_r", 1.0F},
                                     {"cr_clr_g", 0.5F},
                                     {"cr_clr_b", 0.0F},
                                     {"cr_clr_a", 1.0F},
                                     {"cr_mat", std::int32_t{METALLIC}}});
    Frames(2);
    auto [theirs, mine] = Cars();
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(BodyColor(*theirs), (Color{1.0F, 0.5F, 0.0F, 1.0F}));
    EXPECT_EQ(BodyColor(*mine), TEMPLATE_BLUE);
    // Wired for the room: the relay on both, the other player's icon and join line, the label.
    EXPECT_NE(theirs->GetComponent<NetworkChatRelay>(), nullptr);
    EXPECT_NE(mine->GetComponent<NetworkChatRelay>(), nullptr);
    EXPECT_EQ(joined_, std::vector<std::string>{"Ada"});
    ASSERT_EQ(players_.otherPlayersOnMap().size(), 1U);
    const auto* label = theirs->GetComponentInChildren<PlayerInformationOnVehicle>();
    EXPECT_EQ(label->playerName(), "Ada");
    EXPECT_FALSE(label->showing());
    Frames(55);
    EXPECT_TRUE(label->showing());
    EXPECT_FALSE(mine->GetComponentInChildren<PlayerInformationOnVehicle>()->showing());
}

TEST_F(CarLookTest, a_remote_car_without_all_five_keys_or_with_a_wrong_type_keeps_its_look) {
    const NetworkProperties full{{"cr_clr_r", 1.0F},
                                 {"cr_clr_g", 0.5F},
                                 {"cr_clr_b", 0.0F},
                                 {"cr_clr_a", 1.0F},
                                 {"cr_mat", std::int32_t{METALLIC}}};
    std::vector<NetworkProperties> partial;
    for (const auto& [key, value] : full) {
        NetworkProperties without = full;
        without.erase(key);
        partial.push_back(without);
    }
    NetworkProperties wrongType = full;
    wrongType["cr_clr_r"] = std::string("red");
    partial.push_back(wrongType);
    for (const NetworkProperties& properties : partial) {
        FakeMultiplayerService other{network_};
        other.SetGameVersion("2");
        other.ConnectUsingSettings();
        other.Service();
        other.JoinRoom("Main");
        other.Service();
        other.SetLocalPlayerProperties(properties);
        Frames(2);
        const int view = *other.Instantiate(CAR, {}, Quaternion::Identity, 0);
        Frames(2);
        ASSERT_NE(objects_.Find(view), nullptr);
        EXPECT_EQ(BodyColor(*objects_.Find(view)), TEMPLATE_BLUE) << properties.size();
        other.LeaveRoom();
        Frames(2);
    }
}

TEST_F(CarLookTest, first_person_shows_the_own_cars_interior_only_and_turns_the_sound_down) {
    auto [theirs, mine] = Cars();
    ASSERT_NE(theirs, nullptr);
    EXPECT_TRUE(Shown(*mine, "Exterior/Body/Trim"));
    EXPECT_FALSE(Shown(*mine, "Interior/Dash"));

    camera_.GetComponent<VehicleCamera>()->cameraMode = VehicleCamera::CameraMode::FPS;
    Frames(2);
    EXPECT_FALSE(Shown(*mine, "Exterior/Body"));
    EXPECT_FALSE(Shown(*mine, "Exterior/Body/Trim"));
    EXPECT_TRUE(Shown(*mine, "Interior/Dash"));
    EXPECT_TRUE(Shown(*theirs, "Exterior/Body"));
    EXPECT_FALSE(theirs->GetComponent<CarLookController>()->interiorEnabled);
    float volume = 1.0F;
    ASSERT_TRUE(mixer_->GetFloat("volume", volume));
    EXPECT_EQ(volume, -15.0F);

    camera_.GetComponent<VehicleCamera>()->cameraMode = VehicleCamera::CameraMode::TPS;
    Frames(2);
    EXPECT_TRUE(Shown(*mine, "Exterior/Body/Trim"));
    EXPECT_FALSE(Shown(*mine, "Interior/Dash"));
    ASSERT_TRUE(mixer_->GetFloat("volume", volume));
    EXPECT_EQ(volume, 0.0F);

    mixer_->SetFloat("volume", AudioMixer::SILENCE_DB);
    camera_.GetComponent<VehicleCamera>()->cameraMode = VehicleCamera::CameraMode::FPS;
    Frames(2);
    ASSERT_TRUE(mixer_->GetFloat("volume", volume));
    EXPECT_EQ(volume, AudioMixer::SILENCE_DB);
}

TEST(RoomCarFittingTest, a_car_gets_its_sync_label_and_look_controller_once) {
    Runtime runtime;
    GameObject& car = GameObject::Create("Car");
    GameObject& exterior = GameObject::Create("Exterior", &car.transform());
    GameObject& interior = GameObject::Create("Interior", &car.transform());
    CarLookController& look = RoomCarFitting::Fit(car);
    EXPECT_EQ(look.exterior.get(), &exterior);
    EXPECT_EQ(look.interior.get(), &interior);
    ASSERT_TRUE(look.playerInformationOnVehicle);
    EXPECT_FALSE(look.playerInformationOnVehicle->showing());
    EXPECT_NE(car.GetComponent<VehicleNetworkSync>(), nullptr);
    EXPECT_EQ(&RoomCarFitting::Fit(car), &look);
    EXPECT_EQ(car.GetComponentsInChildren<PlayerInformationOnVehicle>().size(), 1U);
    EXPECT_EQ(car.GetComponents<VehicleNetworkSync>().size(), 1U);
}

}  // namespace
