// SoundSynth: makes the game's sounds in code, so the game ships no recorded audio and every
// sound has a real shape: the interface clicks, chimes and fanfare, and the car's engine layers,
// horn, indicator, tyres, impacts and clunks. RegisterAll registers each clip as a resource under
// its path ("Audio/UI/Click", "Audio/Car/Horn", ...). Clips are mono, 16-bit, 44.1 kHz; the loops
// (engine layers, horn, tyre screech) join their own start without a step.
#pragma once

#include <array>
#include <memory>  // std::shared_ptr
#include <span>
#include <string_view>

namespace velmora {

class AudioClip;

class SoundSynth {
public:
    static constexpr int SAMPLE_RATE = 44100;

    // The horn's two tones, a little under a major third apart like a car's pair of horns.
    static constexpr float HORN_LOW_HZ = 410.0F;
    static constexpr float HORN_HIGH_HZ = 500.0F;
    // A four-stroke four-cylinder engine fires twice per revolution: the engine's fundamental is
    // revolutions / 60 * 2 Hz.
    static constexpr float ENGINE_FIRINGS_PER_REVOLUTION = 2.0F;

    // Interface sounds.
    static constexpr std::string_view CLICK = "Audio/UI/Click";
    static constexpr std::string_view POINTER_DOWN = "Audio/UI/PointerDown";
    static constexpr std::string_view POINTER_UP = "Audio/UI/PointerUp";
    static constexpr std::string_view BACK = "Audio/UI/Back";
    static constexpr std::string_view CANCEL = "Audio/UI/Cancel";
    static constexpr std::string_view OPTION = "Audio/UI/Option";
    static constexpr std::string_view STORE_CHIME = "Audio/UI/StoreChime";
    static constexpr std::string_view RESULT_FANFARE = "Audio/UI/ResultFanfare";
    static constexpr std::string_view NEAR_MISS = "Audio/UI/NearMiss";
    static constexpr std::string_view CASH_REGISTER = "Audio/UI/CashRegister";
    static constexpr std::string_view CHAT_BLIP = "Audio/UI/ChatBlip";
    // Car sounds.
    static constexpr std::string_view HORN = "Audio/Car/Horn";
    static constexpr std::string_view INDICATOR_TICK = "Audio/Car/IndicatorTick";
    static constexpr std::string_view INDICATOR_TOCK = "Audio/Car/IndicatorTock";
    static constexpr std::string_view TYRE_SCREECH = "Audio/Car/TyreScreech";
    static constexpr std::string_view COLLISION_THUMP = "Audio/Car/CollisionThump";
    static constexpr std::string_view DOOR_CLUNK = "Audio/Car/DoorClunk";
    static constexpr std::string_view GEAR_CLUNK = "Audio/Car/GearClunk";

    // One engine layer: a loop made at `revolutions`, once under full load and once coasting.
    struct EngineLayer {
        float revolutions;
        std::string_view onLoadPath;
        std::string_view offLoadPath;
    };
    // Low to high. Each layer's revolutions are a multiple of 60, so its one-second loop holds
    // whole engine cycles.
    static constexpr std::array<EngineLayer, 3> ENGINE_LAYERS{{
        {1200.0F, "Audio/Car/Engine/Low/OnLoad", "Audio/Car/Engine/Low/OffLoad"},
        {3000.0F, "Audio/Car/Engine/Mid/OnLoad", "Audio/Car/Engine/Mid/OffLoad"},
        {6000.0F, "Audio/Car/Engine/High/OnLoad", "Audio/Car/Engine/High/OffLoad"},
    }};

    struct Entry {
        std::string_view path;
        bool loop;
    };
    // Every clip RegisterAll makes, engine layers included.
    static std::span<const Entry> Catalogue();

    // Synthesises every clip of the catalogue and registers it under its path. Needs a runtime.
    static void RegisterAll();
    // The clip of a catalogue path, newly synthesised; nullptr (logged) for another path.
    static std::shared_ptr<const AudioClip> Make(std::string_view path);
    // A one-second engine loop at `revolutions` (a multiple of 60 loops seamlessly); `load` 0 is
    // coasting (soft, few harmonics), 1 full throttle (bright, rough).
    static std::shared_ptr<const AudioClip> EngineLoop(float revolutions, float load);
};

}  // namespace velmora
