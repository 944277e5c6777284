// The rooms service relays a car's state as it comes while the car keeps to car_state_hz (with
// its headroom); states that come faster wait for a tick with room, the latest of them only.
// Driven without a network, on a clock the test sets.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "gameservices/ServerLog.h"
#include "rooms.pb.h"
#include "rooms/RoomsService.h"

namespace velmora::rooms {
namespace {

constexpr const char* CAR = "Vehicles/Hatchback_Pico";
constexpr PeerId DRIVER = 1;
constexpr PeerId WATCHER = 2;

// Keeps what each peer was sent.
struct RecordingOutbox : RoomsOutbox {
    std::vector<std::pair<PeerId, ServerMessage>> sent;

    void Send(PeerId peer, Channel, std::span<const std::uint8_t> data) override {
        ServerMessage message;
        message.ParseFromArray(data.data(), static_cast<int>(data.size()));
        sent.emplace_back(peer, std::move(message));
    }
    void Disconnect(PeerId, DisconnectReason) override {}

    // The sequences of the car states `peer` heard, in order.
    std::vector<std::uint32_t> CarSequencesOf(PeerId peer) const {
        std::vector<std::uint32_t> sequences;
        for (const auto& [to, message] : sent) {
            if (to == peer && message.has_car_state()) {
                sequences.push_back(message.car_state().state().sequence());
            }
        }
        return sequences;
    }
};

class CarRelayPaceTest : public ::testing::Test {
protected:
    CarRelayPaceTest() : service_(Definition(), outbox_) {
        server::ServerLog::SetSink([](server::ServerLogLevel, std::string_view) {});
        for (const PeerId peer : {DRIVER, WATCHER}) {
            service_.OnConnected(peer, 0, 0.0);
            ClientMessage hello;
            hello.mutable_hello()->set_game_version("2");
            hello.mutable_hello()->set_region("eu");
            Deliver(peer, hello, 0.0);
        }
        ClientMessage message;
        message.mutable_create_room()->set_name("Pace");
        message.mutable_create_room()->mutable_options()->set_max_players(8);
        message.mutable_create_room()->mutable_options()->set_open(true);
        Deliver(DRIVER, message, 0.0);
        message.mutable_join_room()->set_name("Pace");
        Deliver(WATCHER, message, 0.0);
        message.mutable_instantiate()->set_template_path(CAR);
        message.mutable_instantiate()->mutable_rotation()->set_w(1.0f);
        Deliver(DRIVER, message, 0.0);
        for (const auto& [peer, sent] : outbox_.sent) {
            if (peer == DRIVER && sent.has_instantiated()) {
                view_ = sent.instantiated().view_id();
            }
        }
    }
    ~CarRelayPaceTest() override { server::ServerLog::SetSink({}); }

    static RoomsDefinition Definition() {
        RoomsDefinition definition;
        definition.allowedTemplates = {CAR};
        definition.carStateHz = 10;
        return definition;
    }

    void Deliver(PeerId peer, const ClientMessage& message, double now) {
        const std::string bytes = message.SerializeAsString();
        service_.OnReceived(
            peer, message.has_car_state() ? Channel::CarState : Channel::Reliable,
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), now);
    }

    void SendCarState(std::uint32_t sequence, double now) {
        ClientMessage message;
        CarState* state = message.mutable_car_state();
        state->set_view_id(view_);
        state->set_sequence(sequence);
        state->mutable_position()->set_x(0.1f * static_cast<float>(sequence));
        state->mutable_rotation()->set_w(1.0f);
        state->mutable_velocity()->set_x(5.0f);
        Deliver(DRIVER, message, now);
    }

    RecordingOutbox outbox_;
    RoomsService service_;
    std::uint32_t view_ = 0;
};

TEST_F(CarRelayPaceTest, StatesAtThePaceGoOutAsTheyComeToTheOthersOnly) {
    ASSERT_NE(view_, 0u);
    struct Case {
        const char* sender;
        double interval;
    };
    // A sender a fifth fast (its clock, the frames it sends on) is still at the pace.
    const Case cases[] = {{"at car_state_hz", 0.1}, {"a fifth fast", 1.0 / 12.0}};
    std::uint32_t sequence = 0;
    double now = 1.0;
    for (const Case& pace : cases) {
        SCOPED_TRACE(pace.sender);
        for (int i = 0; i < 20; ++i) {
            ++sequence;
            now += pace.interval;
            SendCarState(sequence, now);
            const std::vector<std::uint32_t> heard = outbox_.CarSequencesOf(WATCHER);
            ASSERT_FALSE(heard.empty());
            ASSERT_EQ(heard.back(), sequence) << "no tick came between";
        }
        now += 1.0;
    }
    EXPECT_EQ(outbox_.CarSequencesOf(WATCHER).size(), sequence);
    EXPECT_TRUE(outbox_.CarSequencesOf(DRIVER).empty());
}

TEST_F(CarRelayPaceTest, StatesOverThePaceWaitForATickWithRoomTheLatestOnly) {
    ASSERT_NE(view_, 0u);
    // A burst of two goes at once; the pace then allows one relay per 80 ms.
    for (std::uint32_t sequence = 1; sequence <= 5; ++sequence) {
        SendCarState(sequence, 1.0 + 0.01 * sequence);
    }
    EXPECT_EQ(outbox_.CarSequencesOf(WATCHER), (std::vector<std::uint32_t>{1, 2}));
    struct Tick {
        double at;
        std::vector<std::uint32_t> heard;
    };
    const Tick ticks[] = {
        {1.06, {1, 2}},     // too soon after the burst: the latest state still waits
        {1.10, {1, 2, 5}},  // room again: the latest goes, the ones it replaced never do
        {1.20, {1, 2, 5}},  // nothing waits any more
    };
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(tick.at);
        service_.Tick(tick.at);
        EXPECT_EQ(outbox_.CarSequencesOf(WATCHER), tick.heard);
    }
    EXPECT_TRUE(outbox_.CarSequencesOf(DRIVER).empty());
}

}  // namespace
}  // namespace velmora::rooms
