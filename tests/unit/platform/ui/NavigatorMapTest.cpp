// The road-navigation map: its picture drawn from road centre lines and areas, world positions on
// the map, the navigator sliding the content so the player's car stays in the middle with its
// arrow turned to the heading, and the full map showing all of it.
#include "platform/ui/NavigatorMap.h"

#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "platform/render/Image.h"
#include "platform/ui/UiFactory.h"

namespace velmora::ui::test {
namespace {

// A 200 x 100 m world with one east-west road along z = 10 and a red block in the north-east.
NavigatorMapDefinition TwoThings() {
    NavigatorMapDefinition map;
    map.worldMin = {-100.0F, -50.0F};
    map.worldSize = {200.0F, 100.0F};
    map.pixelsPerMetre = 1.0F;
    map.background = {0.0F, 0.0F, 0.0F, 1.0F};
    map.areas.push_back({{Vector2{50.0F, 30.0F}, {70.0F, 30.0F}, {70.0F, 40.0F}, {50.0F, 40.0F}},
                         {1.0F, 0.0F, 0.0F, 1.0F}});
    map.roads.push_back({{{-100.0F, 10.0F}, {100.0F, 10.0F}}, 6.0F, {1.0F, 1.0F, 1.0F, 1.0F}});
    map.fullMapSize = {400.0F, 400.0F};
    return map;
}

TEST_F(UiTest, ThePictureShowsTheRoadsAndAreasNorthUp) {
    const auto picture = NavigatorMap::Draw(TwoThings());
    ASSERT_EQ(picture->width, 200);
    ASSERT_EQ(picture->height, 100);
    struct Probe {
        int x;
        int y;
        std::uint8_t red;
        std::uint8_t green;
    };
    // z = 10 is row 40 from the top; the block spans rows 10 to 20 and columns 150 to 170.
    const Probe probes[] = {{5, 40, 255, 255}, {100, 38, 255, 255}, {100, 45, 0, 0},
                            {160, 15, 255, 0}, {140, 15, 0, 0},     {100, 60, 0, 0}};
    for (const Probe& p : probes) {
        const auto rgba = picture->At(p.x, p.y);
        EXPECT_EQ(rgba[0], p.red) << p.x << "," << p.y;
        EXPECT_EQ(rgba[1], p.green) << p.x << "," << p.y;
        EXPECT_EQ(rgba[3], 255);
    }
}

TEST_F(UiTest, TheNavigatorKeepsThePlayerInTheMiddleAndTheFullMapShowsAll) {
    Canvas& canvas = UiFactory::CreateCanvas();
    RectTransform& window = UiFactory::CreateRect("Navigator", canvas.transform());
    window.SetAnchors({0.0F, 1.0F}, {0.0F, 1.0F});
    window.SetAnchoredPosition({236.0F, -262.0F});
    window.SetSizeDelta({400.0F, 400.0F});
    auto& map = window.gameObject().AddComponent<NavigatorMap>();
    map.navigatorZoom = 3.0F;
    map.Build(TwoThings());
    // The world fits 400 x 400 units at 2 units a metre.
    EXPECT_EQ(map.WorldToMiniMapPosition({30.0F, 5.0F, -20.0F}), (Vector2{60.0F, -40.0F}));
    GameObject& car = GameObject::Create("Car");
    car.transform().SetPositionAndRotation({30.0F, 0.0F, -20.0F},
                                           Quaternion::Euler(0.0F, 90.0F, 0.0F));
    car.AddComponent<NavigatorPlayerMarker>();
    Frame();
    ASSERT_NE(map.playerArrow(), nullptr);
    EXPECT_TRUE(map.playerArrow()->gameObject().activeSelf());
    EXPECT_EQ(map.playerArrow()->anchoredPosition(), (Vector2{60.0F, -40.0F}));
    // Heading east: the arrow turns a quarter clockwise.
    EXPECT_NEAR(map.playerArrow()->transform().localEulerAngles().z, 270.0F, 0.01F);
    EXPECT_EQ(map.contentOffset(), (Vector2{-180.0F, 120.0F}));
    EXPECT_EQ(map.contentScale(), 3.0F);

    map.ShowAsMap();
    EXPECT_FALSE(map.isNavigator());
    EXPECT_EQ(map.contentOffset(), Vector2::Zero);
    EXPECT_EQ(map.contentScale(), 1.0F);
    EXPECT_EQ(window.anchorMin(), Vector2::Zero);
    EXPECT_EQ(window.anchorMax(), (Vector2{1.0F, 1.0F}));
    map.ShowAsNavigator();
    EXPECT_EQ(window.anchoredPosition(), (Vector2{236.0F, -262.0F}));
    EXPECT_EQ(window.sizeDelta(), (Vector2{400.0F, 400.0F}));
    // Without a marker the arrow hides.
    Object::Destroy(car);
    Frame(2);
    EXPECT_FALSE(map.playerArrow()->gameObject().activeSelf());
}

}  // namespace
}  // namespace velmora::ui::test
