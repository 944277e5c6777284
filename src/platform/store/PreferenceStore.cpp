// The current preference store: the installed one, or an in-memory store until one is installed.
#include "platform/store/PreferenceStore.h"

#include "platform/store/MemoryPreferenceStore.h"

namespace velmora {

namespace {

PreferenceStore*& Installed() {
    static PreferenceStore* installed = nullptr;
    return installed;
}

}  // namespace

PreferenceStore& PreferenceStore::Current() {
    if (PreferenceStore* installed = Installed()) {
        return *installed;
    }
    static MemoryPreferenceStore fallback;
    return fallback;
}

ScopedPreferenceStore::ScopedPreferenceStore(PreferenceStore& store) : previous_(Installed()) {
    Installed() = &store;
}

ScopedPreferenceStore::~ScopedPreferenceStore() {
    Installed() = previous_;
}

}  // namespace velmora
