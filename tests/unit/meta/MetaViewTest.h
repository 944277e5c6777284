// The fixture of the meta views' tests: an empty store, a runtime stepped in frames of 1/60 s,
// the catalogues, and the built content (the views' descriptions), put back after.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryPreferenceStore.h"

class MetaViewTest : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    void SetUp() override {
        ASSERT_TRUE(
            velmora::LocalizationService::Instance().Initialize(VELMORA_TEST_LOCALISATION_DIR));
        previousContent_ = velmora::Application::contentPath();
        velmora::Application::SetContentPath(VELMORA_BUILT_CONTENT);
    }
    void TearDown() override {
        velmora::LocalizationService::Instance().SetCurrentLanguage("English");
        velmora::Application::SetContentPath(previousContent_);
    }

    void Seconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / FRAME + 0.5); ++i) {
            runtime.Tick(FRAME);
        }
    }

    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore scope{store};
    velmora::Runtime runtime;

private:
    std::filesystem::path previousContent_;
};
