// Templates built by path under a parent, and typed resources by path.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"

namespace velmora {
namespace {

struct Catalogue {
    int cars = 0;
};

TEST(TemplatesTest, InstantiateBuildsUnderTheParent) {
    Runtime runtime;
    // The builder receives the parent and has to pass it on to Create itself. The object it
    // returns is the root that Instantiate hands to the caller.
    Templates::Register("Vehicles/Car_19", [](Transform* parent) -> GameObject& {
        GameObject& car = GameObject::Create("Car_19", parent);
        GameObject::Create("Body", &car.transform());
        return car;
    });
    GameObject& garage = GameObject::Create("Garage");
    EXPECT_TRUE(Templates::Has("Vehicles/Car_19"));

    GameObject* car = GameObject::Instantiate("Vehicles/Car_19", &garage.transform());
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->transform().parent(), &garage.transform());
    EXPECT_NE(car->transform().Find("Body"), nullptr);
    // The three objects are Garage, Car_19 and Body.
    EXPECT_EQ(Runtime::ObjectCount(), 3u);
}

TEST(TemplatesTest, MissingOrFailingTemplatesGiveNullAndAWarning) {
    LogCapture log;
    Runtime runtime;
    // This path is registered, but its builder throws. Instantiate turns the exception into null
    // and a warning, so callers have one failure result to check for both cases.
    Templates::Register("Popups/Broken",
                        [](Transform*) -> GameObject& { throw std::runtime_error("no layout"); });
    EXPECT_EQ(GameObject::Instantiate("Vehicles/Car_404"), nullptr);
    EXPECT_EQ(GameObject::Instantiate("Popups/Broken"), nullptr);
    EXPECT_FALSE(Templates::Has("Vehicles/Car_404"));
    EXPECT_EQ(
        log.Count(LogLevel::Warning, "Object | Instantiate | no template at \"Vehicles/Car_404\""),
        1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "building \"Popups/Broken\" failed: no layout"), 1u);
}

TEST(ResourcesTest, LoadReturnsTheSharedAssetOfTheAskedType) {
    LogCapture log;
    Runtime runtime;
    const auto catalogue = std::make_shared<const Catalogue>(Catalogue{42});
    Resources::Register<Catalogue>("Data/Catalogue", catalogue);

    // Comparing shared pointers compares addresses, so this requires the registered asset itself
    // and not an equal copy.
    EXPECT_EQ(Resources::Load<Catalogue>("Data/Catalogue"), catalogue);
    EXPECT_TRUE(Resources::Has("Data/Catalogue"));
    // The path exists but holds another type. The caller gets null, as for a missing path, and
    // only the warning tells the two apart: it names the type that is held.
    EXPECT_EQ(Resources::Load<std::string>("Data/Catalogue"), nullptr);
    EXPECT_EQ(Resources::Load<Catalogue>("Data/Missing"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "\"Data/Catalogue\" holds a velmora::(anonymous namespace)::Catalogue"),
              1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Resources | Load | no resource at \"Data/Missing\""),
              1u);
}

}  // namespace
}  // namespace velmora
