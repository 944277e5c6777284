// Screen descriptions: the checker of the content test refuses each kind of broken fixture and
// passes the well-formed one; a tree built from a description has the described widgets, binds
// by name and fails loudly on a name the tree lacks; a reload applies an edited description to
// the open tree without replacing its objects; a widget's part, a repeated node and a row are
// built as described; a screen built into an object made elsewhere leaves that object as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/localization/PoReader.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewBuilder.h"
#include "platform/ui/ViewCheck.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/ViewLibrary.h"
#include "unit/platform/ui/ScopedContentFolder.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace velmora::ui {
namespace {

const std::filesystem::path FIXTURES = VELMORA_TEST_UI_FIXTURES_DIR;

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TermCatalogues EnglishCatalogue() {
    TermCatalogues catalogues;
    for (const PoEntry& entry : ReadPoFile(VELMORA_TEST_LOCALISATION_DIR "/en.po").entries) {
        catalogues["en.po"].insert(entry.id);
    }
    return catalogues;
}

ViewDescription Parse(const std::string& file) {
    auto parsed = ParseViewDescription(ReadText(FIXTURES / file), file);
    EXPECT_TRUE(parsed.description.has_value()) << parsed.error;
    return parsed.description.value_or(ViewDescription{});
}

struct BrokenCase {
    const char* file;
    const char* fault;
};

class BrokenDescription : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenDescription, IsRefusedWithTheFaultNamed) {
    const BrokenCase& c = GetParam();
    const auto parsed = ParseViewDescription(ReadText(FIXTURES / c.file), c.file);
    std::string faults = parsed.error;
    if (parsed.description) {
        for (const std::string& fault : CheckView(*parsed.description, EnglishCatalogue())) {
            faults += fault + "\n";
        }
    }
    EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenDescription,
    ::testing::Values(
        BrokenCase{"broken-missing-binding.json", "the bound name \"OkButton\" is missing"},
        BrokenCase{"broken-unknown-term.json",
                   "Root/Title: the term \"No Such Term In Any Catalogue\" is not in en.po"},
        BrokenCase{"broken-sibling-names.json", "Root: two children are named \"Row\""},
        BrokenCase{"broken-unknown-key.json", "Root/Title: unknown key \"colur\""},
        BrokenCase{"broken-repeated-binding.json", "the bound name \"Dash\" is repeated"}));

TEST(ViewDescriptionTest, TheWellFormedFixtureKeepsEveryRule) {
    EXPECT_TRUE(CheckView(Parse("well-formed.json"), EnglishCatalogue()).empty());
}

TEST(ViewDescriptionTest, MalformedTextIsAnErrorNotACrash) {
    for (const char* text :
         {"", "[1, 2]", "{\"screen\": 3}", "{\"screen\": \"S\", \"root\": {\"kind\": \"text\"}}",
          "{\"screen\": \"S\", \"root\": {\"name\": \"R\", \"size\": [1]}}",
          "{\"screen\": \"S\""}) {
        const auto parsed = ParseViewDescription(text, "case");
        EXPECT_FALSE(parsed.description.has_value()) << text;
        EXPECT_FALSE(parsed.error.empty()) << text;
    }
}

class ViewBuilderTest : public test::UiTest {};

TEST_F(ViewBuilderTest, BuildsTheDescribedTreeAndBindsItByName) {
    const ViewDescription description = Parse("well-formed.json");
    GameObject& root = ViewBuilder::Build(description, nullptr);
    Ref<Text> title;
    Ref<Button> ok;
    ViewBinding view(root, description);
    view.Bind("Title", title).Bind("Card/OkButton", ok);
    ASSERT_TRUE(view.ok());
    ASSERT_TRUE(title && ok);
    EXPECT_EQ(title->text(), "LOADING");
    EXPECT_EQ(title->fontSize(), UiTheme::type().title);
    EXPECT_EQ(title->alignment(), TextAnchor::MiddleLeft);
    const RectTransform& titleRect = title->rectTransform();
    EXPECT_EQ(titleRect.anchorMin(), (Vector2{0.0F, 1.0F}));
    EXPECT_EQ(titleRect.anchoredPosition(), (Vector2{24.0F, -24.0F}));
    EXPECT_EQ(titleRect.sizeDelta(), (Vector2{600.0F, 64.0F}));
    // A button keeps the factory's size when the description gives none, and its label.
    EXPECT_EQ(ok->gameObject().GetComponent<RectTransform>()->sizeDelta(),
              (Vector2{360.0F, 96.0F}));
    EXPECT_EQ(ok->transform().Find("Text")->gameObject().GetComponent<Text>()->text(), "OK");
    EXPECT_NE(root.GetComponent<CanvasGroup>(), nullptr);
    const Image* card = root.transform().Find("Card")->gameObject().GetComponent<Image>();
    EXPECT_FLOAT_EQ(card->color().a, 0.5F);
    EXPECT_FALSE(card->raycastTarget);
    EXPECT_TRUE(root.transform().Find("Cover")->gameObject().GetComponent<Image>()->raycastTarget);
}

TEST_F(ViewBuilderTest, ABoundNameTheTreeLacksFailsLoudly) {
    const ViewDescription description = Parse("broken-missing-binding.json");
    GameObject& root = ViewBuilder::Build(description, nullptr);
    LogCapture log;
    Ref<Button> ok;
    ViewBinding view(root, description);
    view.Bind("OkButton", ok);
    EXPECT_FALSE(view.ok());
    EXPECT_FALSE(ok);
    bool named = false;
    for (const LogLine& line : log.Lines()) {
        named |= line.level == LogLevel::Error &&
                 line.text == "[ViewBinding] MissingBinding: widget \"OkButton\" is missing";
    }
    EXPECT_TRUE(named);
}

TEST_F(ViewBuilderTest, ANameTheDescriptionDoesNotDeclareIsRefused) {
    const ViewDescription description = Parse("well-formed.json");
    GameObject& root = ViewBuilder::Build(description, nullptr);
    Ref<Image> card;
    ViewBinding view(root, description);
    view.Bind("Card", card);
    EXPECT_FALSE(view.ok());
    EXPECT_FALSE(card);
}

TEST_F(ViewBuilderTest, AReloadMovesTheOpenTreeAndKeepsItsObjects) {
    ViewDescription description = Parse("well-formed.json");
    GameObject& root = ViewBuilder::Build(description, nullptr);
    Ref<Text> title;
    ViewBinding(root, description).Bind("Title", title);
    ASSERT_TRUE(title);
    ViewNode& card = description.root.children[0];
    card.children[0].offset = {40.0F, -50.0F};
    card.children[0].text = "ignored";
    ViewNode badge;
    badge.name = "Badge";
    badge.kind = ViewNode::Kind::Image;
    card.children.push_back(badge);
    ViewBuilder::Reapply(description, root);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->rectTransform().anchoredPosition(), (Vector2{40.0F, -50.0F}));
    // The term wins over a literal text, as when the tree was built.
    EXPECT_EQ(title->text(), "LOADING");
    EXPECT_NE(root.transform().Find("Card/Badge"), nullptr);
}

// A row of buttons whose factory label is hidden for a caption of their own, and a repeated rule.
constexpr std::string_view PARTS_VIEW = R"({"screen": "Parts", "bindings": ["Row", "Save"], "root":
  {"name": "Root", "kind": "canvas", "children": [
    {"name": "Row", "size": [1000, 100], "layout": "horizontal", "spacing": 20, "childAlign": "MiddleCenter", "children": [
      {"name": "Save", "kind": "button", "size": [300, 80], "preferredSize": [300, 80], "children": [
        {"name": "Text", "active": false},
        {"name": "Caption", "kind": "text", "term": "Level", "upper": true, "suffix": ":"}
      ]}
    ]},
    {"name": "Rule", "kind": "image", "offset": [0, 10], "size": [10, 2], "repeat": 3, "step": [0, -40]}
  ]}})";

std::vector<const GameObject*> ChildrenNamed(const GameObject& object, std::string_view name) {
    std::vector<const GameObject*> found;
    for (int index = 0; index < object.transform().childCount(); ++index) {
        const GameObject& child = object.transform().GetChild(index)->gameObject();
        if (child.name == name) {
            found.push_back(&child);
        }
    }
    return found;
}

TEST_F(ViewBuilderTest, PartsRepeatsAndRowsAreBuiltAsDescribed) {
    auto parsed = ParseViewDescription(PARTS_VIEW, "parts");
    ASSERT_TRUE(parsed.description.has_value()) << parsed.error;
    GameObject& root = ViewBuilder::Build(*parsed.description, nullptr);
    Ref<Button> save;
    Ref<RectTransform> row;
    ViewBinding(root, *parsed.description).Bind("Save", save).Bind("Row", row);
    ASSERT_TRUE(save && row);
    // The factory's label is the described "Text", hidden, not a second one beside it.
    const auto labels = ChildrenNamed(save->gameObject(), "Text");
    ASSERT_EQ(labels.size(), 1U);
    EXPECT_FALSE(labels.front()->activeSelf());
    EXPECT_EQ(save->transform().Find("Caption")->gameObject().GetComponent<Text>()->text(),
              "LEVEL:");
    const auto* element = save->GetComponent<LayoutElement>();
    ASSERT_NE(element, nullptr);
    EXPECT_FLOAT_EQ(element->preferredWidth(), 300.0F);
    EXPECT_FLOAT_EQ(element->preferredHeight(), 80.0F);
    const auto* group = row->GetComponent<HorizontalLayoutGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->spacing, 20.0F);
    EXPECT_EQ(group->childAlignment, TextAnchor::MiddleCenter);
    EXPECT_FALSE(group->childControlWidth || group->childForceExpandWidth);

    const auto rules = ChildrenNamed(root, "Rule");
    ASSERT_EQ(rules.size(), 3U);
    for (std::size_t index = 0; index < rules.size(); ++index) {
        EXPECT_EQ(rules[index]->GetComponent<RectTransform>()->anchoredPosition(),
                  (Vector2{0.0F, 10.0F - 40.0F * static_cast<float>(index)}));
    }

    // A reload moves each copy in place and builds the one added.
    ViewNode& rule = parsed.description->root.children[1];
    rule.repeat = 4;
    rule.step = {0.0F, -50.0F};
    ViewBuilder::Reapply(*parsed.description, root);
    const auto moved = ChildrenNamed(root, "Rule");
    ASSERT_EQ(moved.size(), 4U);
    for (std::size_t index = 0; index < moved.size(); ++index) {
        if (index < rules.size()) {
            EXPECT_EQ(moved[index], rules[index]);
        }
        EXPECT_EQ(moved[index]->GetComponent<RectTransform>()->anchoredPosition(),
                  (Vector2{0.0F, 10.0F - 50.0F * static_cast<float>(index)}));
    }
    EXPECT_EQ(ChildrenNamed(save->gameObject(), "Text").size(), 1U);
}

// A restyled part keeps the place its widget gave it; one that names a place takes it.
TEST_F(ViewBuilderTest, ARootDescribedInactiveIsBuiltInactive) {
    auto parsed = ParseViewDescription(
        R"({"screen": "Hidden", "root": {"name": "Root", "active": false, "children": [
            {"name": "Label", "kind": "text"}]}})",
        "hidden");
    ASSERT_TRUE(parsed.description.has_value()) << parsed.error;
    GameObject& root = ViewBuilder::Build(*parsed.description, nullptr);
    EXPECT_FALSE(root.activeSelf());
    EXPECT_TRUE(root.transform().Find("Label")->gameObject().activeSelf());
}

TEST_F(ViewBuilderTest, APartMovesOnlyWhenItsNodePlacesIt) {
    auto parsed = ParseViewDescription(R"({"screen": "parts", "root": {"name": "Root", "children": [
        {"name": "Kept", "kind": "button", "size": [400, 100], "children": [
          {"name": "Text", "text": "KEPT", "colour": "text"}]},
        {"name": "Moved", "kind": "button", "size": [400, 100], "children": [
          {"name": "Text", "text": "MOVED", "anchor": [0, 0.5], "offset": [30, 0]}]}]}})",
                                       "parts");
    ASSERT_TRUE(parsed.description.has_value()) << parsed.error;
    GameObject& root = ViewBuilder::Build(*parsed.description, nullptr);
    const auto label = [&root](const char* button) {
        return root.transform()
            .Find(button)
            ->Find("Text")
            ->gameObject()
            .GetComponent<RectTransform>();
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "built" : "reloaded");
        EXPECT_EQ(label("Kept")->anchorMin(), Vector2::Zero);
        EXPECT_EQ(label("Kept")->anchorMax(), Vector2::One);
        EXPECT_GT(label("Kept")->rect().width, 300.0F);
        EXPECT_EQ(label("Moved")->anchorMin(), (Vector2{0.0F, 0.5F}));
        EXPECT_EQ(label("Moved")->anchoredPosition(), (Vector2{30.0F, 0.0F}));
        ViewBuilder::Reapply(*parsed.description, root);
    }
}

TEST_F(ViewBuilderTest, ABareButtonDrawsItsOwnPictureAndTextsShrinkWithinTheirSizes) {
    auto parsed = ParseViewDescription(
        R"({"screen": "Bare", "bindings": ["Close", "Ring", "Headline"], "root": {"name": "Root", "kind": "canvas", "children": [
          {"name": "Close", "kind": "button", "standard": false, "sprite": "icon:Circle", "colour": "text", "children": [
            {"name": "Icon", "kind": "image", "sprite": "icon:Close"}]},
          {"name": "Ring", "kind": "image", "imageType": "filled", "fillMethod": "radial360", "fillOrigin": "top"},
          {"name": "Headline", "kind": "text", "fit": ["caption", 48]}]}})",
        "bare");
    ASSERT_TRUE(parsed.description.has_value()) << parsed.error;
    EXPECT_TRUE(CheckView(*parsed.description, EnglishCatalogue()).empty());
    GameObject& root = ViewBuilder::Build(*parsed.description, nullptr);
    Ref<Button> close;
    Ref<Image> ring;
    Ref<Text> headline;
    ViewBinding(root, *parsed.description)
        .Bind("Close", close)
        .Bind("Ring", ring)
        .Bind("Headline", headline);
    ASSERT_TRUE(close && ring && headline);
    const auto* picture = close->GetComponent<Image>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(close->targetGraphic(), picture);
    EXPECT_EQ(picture->sprite(), UiTheme::IconSprite(UiTheme::Icon::Circle));
    EXPECT_EQ(ring->fillOrigin(), Image::FillOrigin::Top);
    EXPECT_TRUE(headline->resizeTextForBestFit());
    EXPECT_EQ(headline->resizeTextMinSize(), UiTheme::type().caption);
    EXPECT_EQ(headline->resizeTextMaxSize(), 48);
}

TEST_F(ViewBuilderTest, TheLibraryReloadsAnEditedFileIntoTheOpenScreen) {
    const ScopedContentFolder content("views");
    const std::string root = R"({"name": "Root", "kind": "canvas")";
    content.WriteBox("Edited", root, 10);
    GameObject* screen = ViewLibrary::Instantiate("Edited", nullptr);
    ASSERT_NE(screen, nullptr);
    Ref<Image> box;
    ViewBinding(*screen, *ViewLibrary::Load("Edited")).Bind("Box", box);
    ASSERT_TRUE(box);
    content.WriteBox("Edited", root, 70);
    EXPECT_EQ(ViewLibrary::Reload(), 1);
    EXPECT_EQ(box->rectTransform().anchoredPosition(), (Vector2{70.0F, 0.0F}));
    // A file that no longer reads keeps the screen as it was.
    content.Write("Edited", "{");
    ViewLibrary::Reload();
    EXPECT_EQ(box->rectTransform().anchoredPosition(), (Vector2{70.0F, 0.0F}));
}

TEST_F(ViewBuilderTest, AScreenBuiltIntoAnObjectKeepsThatObjectsPlaceAndReloadsItsChildren) {
    const ScopedContentFolder content("into");
    const std::string root = R"({"name": "Screen", "offset": [500, 500])";
    content.WriteBox("Into", root, 10);
    Canvas& canvas = UiFactory::CreateCanvas("Root", 0);
    RectTransform& screen = UiFactory::CreateRect("Made Elsewhere", canvas.transform());
    screen.SetAnchoredPosition({7.0F, 9.0F});
    ASSERT_TRUE(ViewLibrary::InstantiateInto("Into", screen.gameObject()));
    Ref<Image> box;
    ViewBinding(screen.gameObject(), *ViewLibrary::Load("Into")).Bind("Box", box);
    ASSERT_TRUE(box);
    EXPECT_EQ(&box->transform().parent()->gameObject(), &screen.gameObject());
    EXPECT_EQ(screen.gameObject().name, "Made Elsewhere");
    content.WriteBox("Into", root, 70);
    EXPECT_EQ(ViewLibrary::Reload(), 1);
    EXPECT_EQ(box->rectTransform().anchoredPosition(), (Vector2{70.0F, 0.0F}));
    EXPECT_EQ(screen.anchoredPosition(), (Vector2{7.0F, 9.0F})) << "the root node moved the object";
    EXPECT_EQ(screen.transform().childCount(), 1);
}

}  // namespace
}  // namespace velmora::ui
