// AudioMixer and AudioMixerGroup: a tree of groups under "Master", each with a level in decibels.
// A source routed to a group is heard at its own volume times the gains of the group and of every
// ancestor; -80 dB is silence. Group levels are reached by name through exposed float parameters
// ("volume" is the master's level), which is how settings menus mute or level whole groups.
//
// A mixer is a shared asset registered as a resource by path ("Audio/Mixers/Cars"). Its levels are
// run-time state that every holder of the asset changes, so they can be set on a const mixer.
// Main thread only.
#pragma once

#include <map>
#include <memory>  // std::shared_ptr, std::enable_shared_from_this
#include <string>
#include <string_view>
#include <utility>  // std::move
#include <vector>

namespace velmora {

class AudioMixer;

class AudioMixerGroup {
public:
    AudioMixerGroup(const AudioMixerGroup&) = delete;
    AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

    const std::string& name() const { return name_; }
    // nullptr for the master.
    const AudioMixerGroup* parent() const { return parent_; }
    // The mixer that owns this group.
    std::shared_ptr<const AudioMixer> audioMixer() const;

    // Decibels in [-80, 20].
    float volume() const { return volumeDb_; }
    // Clamped to [-80, 20]; a non-finite level is refused with a warning.
    void SetVolume(float decibels) const;
    // The product of this group's gain and its ancestors' gains: 0 when any of them is at -80 dB.
    float EffectiveGain() const;

private:
    friend class AudioMixer;

    AudioMixerGroup(std::string name, const AudioMixerGroup* parent, const AudioMixer& mixer)
        : name_(std::move(name)), parent_(parent), mixer_(&mixer) {}

    std::string name_;
    const AudioMixerGroup* parent_;
    const AudioMixer* mixer_;
    mutable float volumeDb_ = 0.0F;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    static constexpr float SILENCE_DB = -80.0F;
    static constexpr float MAX_DB = 20.0F;
    // The parameter every mixer exposes: the master's level.
    static constexpr std::string_view VOLUME_PARAMETER = "volume";

    // A mixer with its master group, whose level is exposed as "volume".
    static std::shared_ptr<AudioMixer> Create(std::string name);
    // Registers the game's standard mixers as resources: "Audio/Mixers/Interface" (master only)
    // and "Audio/Mixers/Cars" (master with "Engine" and "Effects"). Needs a live runtime.
    static void RegisterStandardMixers();

    // 0 at or below -80 dB, otherwise 10^(dB/20).
    static float DecibelsToGain(float decibels);

    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const std::string& name() const { return name_; }
    std::shared_ptr<const AudioMixerGroup> master() const;
    // A new group under `parent` (the master when null). A parent of another mixer is refused
    // (logged, nullptr).
    std::shared_ptr<const AudioMixerGroup> AddGroup(std::string name,
                                                    const AudioMixerGroup* parent = nullptr);
    // The group at a path of names from the master ("Master/Cars/Engine"); the leading "Master/"
    // may be left out. nullptr when there is none.
    std::shared_ptr<const AudioMixerGroup> FindGroup(std::string_view path) const;

    // Exposes the level of `group` (of this mixer) under `name`, replacing an earlier exposure.
    bool ExposeParameter(std::string name, const AudioMixerGroup& group);
    // Sets an exposed level in decibels (clamped to [-80, 20]); false for an unknown name or a
    // non-finite value.
    bool SetFloat(std::string_view name, float decibels) const;
    // Reads an exposed level; false (and `decibels` untouched) for an unknown name.
    bool GetFloat(std::string_view name, float& decibels) const;

private:
    explicit AudioMixer(std::string name);

    std::string name_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, const AudioMixerGroup*, std::less<>> parameters_;
};

}  // namespace velmora
