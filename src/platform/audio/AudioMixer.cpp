// Mixer groups, their levels and the exposed parameters that reach them by name.
#include "platform/audio/AudioMixer.h"

#include <algorithm>  // std::clamp
#include <cmath>      // std::isfinite, std::pow

#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"

namespace velmora {

namespace {

// Builds trees of volume groups and turns their decibel levels into the linear gain a source is
// multiplied by. Each mixer owns its groups in one flat list with the master first, and groups
// point up to their parents, so gain is found by walking upwards and paths by scanning for
// children. The group handles it gives out share ownership of the whole mixer, not of the single
// group. Exposed names map to groups, so SetFloat ends in the group's SetVolume.
constexpr std::string_view MASTER_NAME = "Master";

}  // namespace

// --- AudioMixerGroup -----------------------------------------------------------------------

std::shared_ptr<const AudioMixer> AudioMixerGroup::audioMixer() const {
    // Needs a mixer owned by a shared_ptr, or shared_from_this throws; the private constructor
    // leaves Create as the way to get one.
    return mixer_->shared_from_this();
}

void AudioMixerGroup::SetVolume(float decibels) const {
    // Checked before the clamp because NaN passes through std::clamp unchanged, and an infinity
    // would quietly become one of the limits.
    if (!std::isfinite(decibels)) {
        Log::Warning("AudioMixerGroup | SetVolume | \"" + name_ +
                     "\": a non-finite level is ignored");
        return;
    }
    volumeDb_ = std::clamp(decibels, AudioMixer::SILENCE_DB, AudioMixer::MAX_DB);
}

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.0F;
    for (const AudioMixerGroup* group = this; group != nullptr; group = group->parent_) {
        // Multiplying gains equals adding decibels: -6 dB under a master at -6 dB gives about 0.5
        // x 0.5 = 0.25, which is -12 dB.
        gain *= AudioMixer::DecibelsToGain(group->volumeDb_);
    }
    return gain;
}

// --- AudioMixer ----------------------------------------------------------------------------

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
    // The master must be the first entry, because groups_.front() stands for it everywhere else;
    // AddGroup only appends.
    groups_.push_back(std::unique_ptr<AudioMixerGroup>(
        new AudioMixerGroup(std::string(MASTER_NAME), nullptr, *this)));
    parameters_.emplace(std::string(VOLUME_PARAMETER), groups_.front().get());
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    return std::shared_ptr<AudioMixer>(new AudioMixer(std::move(name)));
}

void AudioMixer::RegisterStandardMixers() {
    Resources::Register<AudioMixer>("Audio/Mixers/Interface", Create("Interface"));
    std::shared_ptr<AudioMixer> cars = Create("Cars");
    cars->AddGroup("Engine");
    cars->AddGroup("Effects");
    Resources::Register<AudioMixer>("Audio/Mixers/Cars", std::move(cars));
}

float AudioMixer::DecibelsToGain(float decibels) {
    // The negated comparison also sends NaN to 0. Above the floor, -20 dB gives 0.1 and 20 dB
    // gives 10.
    if (!(decibels > SILENCE_DB)) {
        return 0.0F;
    }
    return std::pow(10.0F, decibels / 20.0F);
}

std::shared_ptr<const AudioMixerGroup> AudioMixer::master() const {
    return {shared_from_this(), groups_.front().get()};
}

std::shared_ptr<const AudioMixerGroup> AudioMixer::AddGroup(std::string name,
                                                            const AudioMixerGroup* parent) {
    if (parent == nullptr) {
        parent = groups_.front().get();
    }
    if (parent->mixer_ != this) {
        Log::Error("AudioMixer | AddGroup | \"" + name +
                   "\": the parent group belongs to another mixer");
        return nullptr;
    }
    // Holding each group by unique_ptr keeps its address fixed when the vector grows; parent
    // links, parameters and handles already given out depend on that.
    groups_.push_back(
        std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(std::move(name), parent, *this)));
    return {shared_from_this(), groups_.back().get()};
}

std::shared_ptr<const AudioMixerGroup> AudioMixer::FindGroup(std::string_view path) const {
    if (path == MASTER_NAME) {
        return master();
    }
    // The prefix must be a whole step: "Master/Engine" becomes "Engine", while "Masterful" stays
    // as it is and is looked up below the master.
    if (path.starts_with(MASTER_NAME) && path.size() > MASTER_NAME.size() &&
        path[MASTER_NAME.size()] == '/') {
        path.remove_prefix(MASTER_NAME.size() + 1);
    }
    const AudioMixerGroup* at = groups_.front().get();
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        const AudioMixerGroup* next = nullptr;
        // Both parent and name must match, so equal names may exist in different branches. Among
        // siblings with the same name, the one added first is found.
        for (const auto& group : groups_) {
            if (group->parent_ == at && group->name_ == step) {
                next = group.get();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return {shared_from_this(), at};
}

bool AudioMixer::ExposeParameter(std::string name, const AudioMixerGroup& group) {
    if (group.mixer_ != this) {
        Log::Error("AudioMixer | ExposeParameter | \"" + name +
                   "\": the group belongs to another mixer");
        return false;
    }
    parameters_.insert_or_assign(std::move(name), &group);
    return true;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) const {
    const auto found = parameters_.find(name);
    if (found == parameters_.end() || !std::isfinite(decibels)) {
        return false;
    }
    found->second->SetVolume(decibels);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    const auto found = parameters_.find(name);
    if (found == parameters_.end()) {
        return false;
    }
    decibels = found->second->volume();
    return true;
}

}  // namespace velmora
