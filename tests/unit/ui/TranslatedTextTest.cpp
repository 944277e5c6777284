// A text written from terms by a behaviour follows the language: written again at each switch,
// with the composition given last, read from the right in Arabic, and no longer once cleared.
#include "ui/TranslatedText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/localization/LocalizationService.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "ui/ViewKit.h"
#include "unit/platform/ui/LocalisedUiTest.h"

namespace QUARVEN::UISystem {
namespace {

using velmora::LocalizationService;
using velmora::ui::UiFactory;

class TranslatedTextTest : public velmora::ui::test::LocalisedUiTest {
protected:
    velmora::ui::Text& Caption() {
        return UiFactory::CreateText("Caption", UiFactory::CreateCanvas().transform(), "", 36);
    }
};

TEST_F(TranslatedTextTest, TheLastCompositionIsWrittenAgainAtEachSwitch) {
    velmora::ui::Text& caption = Caption();
    int composed = 0;
    TranslatedText::Set(caption, [&composed] {
        ++composed;
        return Translate("Settings");
    });
    TranslatedText::Set(caption, [] { return Upper("Language") + ":"; });
    EXPECT_EQ(caption.text(), "LANGUAGE:");
    ASSERT_TRUE(LocalizationService::Instance().SetCurrentLanguage("German"));
    const std::string german = Upper("Language") + ":";
    ASSERT_NE(german, "LANGUAGE:");
    EXPECT_EQ(caption.text(), german);
    ASSERT_TRUE(LocalizationService::Instance().SetCurrentLanguage("Arabic"));
    EXPECT_EQ(caption.text(), LocalizationService::FixRTL(Upper("Language") + ":"));
    // The replaced composition ran once, when it was set.
    EXPECT_EQ(composed, 1);
}

TEST_F(TranslatedTextTest, AClearedTextStaysEmpty) {
    velmora::ui::Text& caption = Caption();
    TranslatedText::Set(caption, [] { return Translate("Settings"); });
    TranslatedText::Set(caption, nullptr);
    EXPECT_EQ(caption.text(), "");
    ASSERT_TRUE(LocalizationService::Instance().SetCurrentLanguage("German"));
    EXPECT_EQ(caption.text(), "");
}

}  // namespace
}  // namespace QUARVEN::UISystem
