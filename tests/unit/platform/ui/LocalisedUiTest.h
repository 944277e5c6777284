// The interface fixture with the shipped catalogues read (VELMORA_TEST_LOCALISATION_DIR), in
// English at the start of each test and again after it, whatever language the test switched to.
#pragma once

#include "platform/localization/LocalizationService.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace velmora::ui::test {

class LocalisedUiTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(LocalizationService::Instance().Initialize(VELMORA_TEST_LOCALISATION_DIR));
        ASSERT_TRUE(LocalizationService::Instance().SetCurrentLanguage("English"));
    }
    void TearDown() override {
        LocalizationService::Instance().SetCurrentLanguage("English");
        UiTest::TearDown();
    }
};

}  // namespace velmora::ui::test
