// Paint and finish on a small hand-made car (a body renderer whose paint is its second material
// beside the glass, and a doors renderer), against a finish list of two plain finishes and one
// patterned one: the template look, saved looks on the next spawn, previews, per-car materials,
// the default pattern tiling, and the restoring of every slot's own textures.
#include <gtest/gtest.h>

#include <memory>

#include "garage/PatternTexture.h"
#include "garage/VehicleCustomizationController.h"
#include "garage/VehicleMaterialType.h"
#include "platform/render/GpuContext.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ScreenSurface.h"
#include "platform/render/Texture.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace {

using velmora::Color;
using velmora::Material;
using velmora::MeshRenderer;
using velmora::Vector2;

// Drives VehicleCustomizationController on cars put together in code and reads the result back
// from their materials. The fixture registers the finish list in Resources and makes an in-memory
// preference store current, so no content file or real saved data is involved. MakeCar leaves the
// car without an id; a case then either calls SetID, which applies the saved or default look, or
// sets the id field directly so that a preview is the controller's first call. Cars of one test
// share the store and the template materials, which is how looks carry over between spawns and how
// leaks between cars would show.
const Color TEMPLATE_BLUE{0.1F, 0.2F, 0.9F, 1.0F};
const Color RED{1.0F, 0.0F, 0.0F, 1.0F};
const Color GREEN{0.0F, 0.8F, 0.1F, 0.5F};
// The ids leave gaps on purpose of the lookup: they are 0, 2 and 4 while the list positions are 0,
// 1 and 2. Taking an id for a position would turn METALLIC into the carbon entry.
constexpr std::int32_t GLOSS = 0;
constexpr std::int32_t METALLIC = 2;
constexpr std::int32_t CARBON = 4;

Color ColorOf(const Material& material) {
    return material.GetColor("_Color");
}

// Makes a new material on every call, so two slots share one only where a test assigns the same
// pointer to both.
std::shared_ptr<Material> Paint(const Color& color) {
    auto material = std::make_shared<Material>(Material::ShaderKind::Standard);
    material->SetColor("_Color", {color.r, color.g, color.b, color.a});
    return material;
}

// Non-owning handles to one spawned car. The accessors look the material up on each call, because
// the controller may put another material in the slot; a reference kept from before such a call
// could be to the old one.
struct Car {
    VehicleCustomizationController* controller = nullptr;
    MeshRenderer* body = nullptr;
    MeshRenderer* doors = nullptr;

    // at() throws if the slot is gone, where [] would read past the end. Index 1 matches the slot
    // given to the controller in MakeCar.
    Material& BodyPaint() const { return *body->sharedMaterials.at(1); }
    Material& Glass() const { return *body->sharedMaterials.at(0); }
    Material& DoorsPaint() const { return *doors->sharedMaterials.at(0); }
};

class CustomizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto finishes = std::make_shared<VehicleMaterialType>();
        // 2 x 2 pixels of 4 bytes each make the 16 bytes, all 200.
        velmora::Image weave{2, 2, std::vector<std::uint8_t>(16, 200)};
        finishes->materialsTypes = {
            {"Gloss", GLOSS, 0.0F, 0.9F, nullptr},
            {"Metallic", METALLIC, 0.7F, 0.6F, nullptr},
            {"Carbon", CARBON, 0.25F, 0.8F, std::make_shared<const PatternTexture>(weave)},
        };
        // With the list registered under this path, VehicleMaterialType::Instance() returns it
        // without reading a file.
        velmora::Resources::Register<VehicleMaterialType>(VehicleMaterialType::RESOURCE_PATH,
                                                          finishes);
    }

    // Both renderers start from the same template material, as cars of one template do.
    Car MakeCar(std::int32_t defaultFinish = GLOSS) {
        velmora::GameObject& root = velmora::GameObject::Create("Car");
        Car car;
        car.body =
            &velmora::GameObject::Create("Body", &root.transform()).AddComponent<MeshRenderer>();
        // Glass comes first, so a controller that painted slot 0 of every renderer would be
        // caught.
        car.body->sharedMaterials = {templateGlass, templatePaint};
        car.doors =
            &velmora::GameObject::Create("Doors", &root.transform()).AddComponent<MeshRenderer>();
        car.doors->sharedMaterials = {templatePaint};
        car.controller = &root.AddComponent<VehicleCustomizationController>();
        // Has to be set before the first SetID, which applies this finish when none is saved.
        car.controller->defaultMaterialTypeID = defaultFinish;
        // Pairs of renderer and material index: the body's paint is its material 1, the doors' is
        // material 0.
        car.controller->vehicleMaterials = {{car.body, 1}, {car.doors, 0}};
        return car;
    }

    velmora::MemoryPreferenceStore store;
    // Declared after the store it refers to. Members go in reverse order, so the runtime and then
    // this redirection end while the store still exists.
    velmora::ScopedPreferenceStore current{store};
    velmora::Runtime runtime;
    std::shared_ptr<Material> templatePaint = Paint(TEMPLATE_BLUE);
    std::shared_ptr<Material> templateGlass = Paint(Color{0.2F, 0.2F, 0.2F, 0.4F});
};

TEST_F(CustomizationTest, ANeverCustomisedCarShowsItsTemplateColourAndDefaultFinish) {
    const Car car = MakeCar(METALLIC);
    // Nothing is stored for id 7, so the colour has to come from the template and the finish from
    // defaultMaterialTypeID.
    car.controller->SetID(7);
    EXPECT_FALSE(car.controller->isColorModified());
    EXPECT_EQ(car.controller->GetColor(), TEMPLATE_BLUE);
    EXPECT_EQ(car.controller->GetMaterialTypeID(), METALLIC);
    for (const Material* paint : {&car.BodyPaint(), &car.DoorsPaint()}) {
        EXPECT_EQ(ColorOf(*paint), TEMPLATE_BLUE);
        EXPECT_FLOAT_EQ(paint->GetFloat("_Metallic"), 0.7F);
        EXPECT_FLOAT_EQ(paint->GetFloat("_Glossiness"), 0.6F);
        // On even though Metallic has no pattern: the keyword marks a slot the controller has
        // treated, which makes it the test for untouched glass below.
        EXPECT_TRUE(paint->IsKeywordEnabled("_DETAIL_MULX2"));
    }
    // The body's other material is not a paint slot.
    EXPECT_FALSE(car.Glass().IsKeywordEnabled("_DETAIL_MULX2"));
    EXPECT_FLOAT_EQ(car.Glass().GetFloat("_Metallic"), templateGlass->GetFloat("_Metallic"));
}

TEST_F(CustomizationTest, ASavedLookIsStoredUnderPlainKeysAndShowsOnTheNextSpawn) {
    const Car first = MakeCar();
    first.controller->SetID(7);
    first.controller->SaveCustomizations(RED,
                                         *VehicleMaterialType::Instance()->GetMaterial(METALLIC));
    // Saving changes nothing on screen: the preview is what shows the look.
    EXPECT_EQ(ColorOf(first.BodyPaint()), TEMPLATE_BLUE);
    EXPECT_FLOAT_EQ(first.BodyPaint().GetFloat("_Metallic"), 0.0F);

    // The key is a fixed prefix plus the vehicle id, with r, g, b or a added for the channels.
    // Each default passed here differs from the value expected, so a key that was never written
    // fails. Changing these names would lose the looks players have saved.
    EXPECT_EQ(store.GetInt("PLAYER_SELECTED_COLOR_FOR_VEHICLE7", 0), 1);
    EXPECT_EQ(store.GetFloat("PLAYER_SELECTED_COLOR_FOR_VEHICLE7r", -1.0F), 1.0F);
    EXPECT_EQ(store.GetFloat("PLAYER_SELECTED_COLOR_FOR_VEHICLE7g", -1.0F), 0.0F);
    EXPECT_EQ(store.GetFloat("PLAYER_SELECTED_COLOR_FOR_VEHICLE7b", -1.0F), 0.0F);
    EXPECT_EQ(store.GetFloat("PLAYER_SELECTED_COLOR_FOR_VEHICLE7a", -1.0F), 1.0F);
    EXPECT_EQ(store.GetInt("PLAYER_SELECTED_MATERIAL_TYPE_FOR_VEHICLE7", -1), METALLIC);

    // Built with the default finish GLOSS, so a metallic of 0.7 can only come from the store.
    const Car next = MakeCar();
    next.controller->SetID(7);
    EXPECT_TRUE(next.controller->isColorModified());
    EXPECT_EQ(next.controller->GetColor(), RED);
    for (const Material* paint : {&next.BodyPaint(), &next.DoorsPaint()}) {
        EXPECT_EQ(ColorOf(*paint), RED);
        EXPECT_FLOAT_EQ(paint->GetFloat("_Metallic"), 0.7F);
    }
    ASSERT_NE(next.controller->materialType(), nullptr);
    EXPECT_EQ(next.controller->materialType()->id, METALLIC);

    // Another car id keeps its own look.
    const Car other = MakeCar();
    other.controller->SetID(8);
    EXPECT_EQ(ColorOf(other.BodyPaint()), TEMPLATE_BLUE);
    EXPECT_FLOAT_EQ(other.BodyPaint().GetFloat("_Metallic"), 0.0F);
}

TEST_F(CustomizationTest, AFlagOtherThanOneMeansTheSavedChannelsAreIgnored) {
    // The flag has to be exactly 1. A reader that took any non-zero flag would pick up the red
    // channel stored next and move away from the template blue.
    store.SetInt("PLAYER_SELECTED_COLOR_FOR_VEHICLE7", 2);
    store.SetFloat("PLAYER_SELECTED_COLOR_FOR_VEHICLE7r", 1.0F);
    const Car car = MakeCar();
    car.controller->SetID(7);
    EXPECT_EQ(car.controller->GetColor(), TEMPLATE_BLUE);
    EXPECT_EQ(ColorOf(car.DoorsPaint()), TEMPLATE_BLUE);
}

TEST_F(CustomizationTest, ApplyingAfterAPreviewBringsBackTheTemplateLook) {
    // A preview as the very first call still captures the car's own colour before painting.
    const Car early = MakeCar();
    // The field is set without SetID, so no look has been applied and no template colour captured
    // when SetColor runs. Capturing after painting would make GREEN the colour to return to.
    early.controller->id = 7;
    early.controller->SetColor(GREEN);
    EXPECT_EQ(ColorOf(early.DoorsPaint()), GREEN);
    // Rebuilds the look from what is stored for the id. Previews store nothing, so this drops
    // them.
    early.controller->ApplyCustomizations();
    EXPECT_EQ(ColorOf(early.DoorsPaint()), TEMPLATE_BLUE);

    const Car car = MakeCar();
    car.controller->SetID(7);
    car.controller->SetColor(GREEN);
    car.controller->SetMaterial(METALLIC);
    EXPECT_EQ(ColorOf(car.BodyPaint()), GREEN);
    car.controller->ApplyCustomizations();
    EXPECT_EQ(ColorOf(car.BodyPaint()), TEMPLATE_BLUE);
    EXPECT_EQ(ColorOf(car.DoorsPaint()), TEMPLATE_BLUE);
    // Back from Metallic's 0.7 to the 0 of Gloss, the car's default finish.
    EXPECT_FLOAT_EQ(car.DoorsPaint().GetFloat("_Metallic"), 0.0F);
    EXPECT_EQ(car.controller->GetColor(), TEMPLATE_BLUE);
}

// Both cars start with the same templatePaint pointer in their slots. The controller must paint
// copies of its own, or the template, and with it every car using it, would turn red.
TEST_F(CustomizationTest, PaintingOneCarLeavesItsTemplateAndOtherCarsAlone) {
    const Car painted = MakeCar();
    const Car plain = MakeCar();
    painted.controller->SetID(7);
    plain.controller->SetID(8);
    painted.controller->SetColor(RED);
    painted.controller->SetMaterial(METALLIC);
    EXPECT_EQ(ColorOf(painted.BodyPaint()), RED);
    EXPECT_EQ(ColorOf(painted.DoorsPaint()), RED);
    EXPECT_EQ(ColorOf(*templatePaint), TEMPLATE_BLUE);
    EXPECT_FALSE(templatePaint->IsKeywordEnabled("_DETAIL_MULX2"));
    EXPECT_EQ(ColorOf(plain.BodyPaint()), TEMPLATE_BLUE);
    EXPECT_FLOAT_EQ(plain.BodyPaint().GetFloat("_Metallic"), 0.0F);
}

TEST_F(CustomizationTest, PatternsTileFiveByFiveUnlessTheTemplateSetsATiling) {
    const struct {
        velmora::Vector2 authored;
        velmora::Vector2 expected;
    } table[] = {{{0.0F, 0.0F}, {5.0F, 5.0F}},
                 {{0.000001F, 0.0F}, {5.0F, 5.0F}},
                 {{2.0F, 3.0F}, {2.0F, 3.0F}}};
    // The second row shows that a tiling within a tiny distance of zero counts as unset, so
    // 0.000001 x 0 becomes 5 x 5 while 2 x 3 is kept.
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.authored.x << "x" << row.authored.y);
        const Car car = MakeCar();
        car.controller->detailAlbedoScale = row.authored;
        // Again without SetID, so SetMaterial is the first call to meet the authored tiling.
        car.controller->id = 7;
        car.controller->SetMaterial(CARBON);
        // The tiling in use is written back to the field, not just to the materials.
        EXPECT_EQ(car.controller->detailAlbedoScale, row.expected);
        for (const Material* paint : {&car.BodyPaint(), &car.DoorsPaint()}) {
            const Material::TextureSlot* main = paint->GetTexture("_MainTex");
            ASSERT_NE(main, nullptr);
            EXPECT_FLOAT_EQ(main->scale.x, row.expected.x);
            EXPECT_FLOAT_EQ(main->scale.y, row.expected.y);
        }
    }
}

TEST_F(CustomizationTest, AnUnknownFinishOrAMissingSlotIsLoggedAndChangesNothing) {
    const Car car = MakeCar(METALLIC);
    car.controller->SetID(7);
    velmora::LogCapture log;
    // No finish has id 99, so the car keeps Metallic and its 0.7.
    car.controller->SetMaterial(99);
    EXPECT_FLOAT_EQ(car.BodyPaint().GetFloat("_Metallic"), 0.7F);
    EXPECT_EQ(log.Count(velmora::LogLevel::Warning, "no finish with id 99"), 1u);

    // The body has only two materials, so index 5 points at nothing. This is the third entry,
    // which the warning calls slot 2, counting from 0.
    car.controller->vehicleMaterials.push_back({car.body, 5});
    car.controller->SetColor(RED);
    // One bad slot must not stop the others from being painted.
    EXPECT_EQ(ColorOf(car.DoorsPaint()), RED);
    EXPECT_GE(log.Count(velmora::LogLevel::Warning, "paint slot 2 has no material"), 1u);

    VehicleCustomizationController& bare =
        velmora::GameObject::Create("Bare").AddComponent<VehicleCustomizationController>();
    bare.SetID(3);
    // The template colour is read from slot 0. With no slots there is nothing to read, so white
    // stands in and an error is logged.
    EXPECT_EQ(bare.GetColor(), Color::White);
    EXPECT_GE(log.Count(velmora::LogLevel::Error, "no paint slot 0"), 1u);
}

// The texture cases need real GPU textures; they skip where no offscreen context can be made.
class CustomizationTextureTest : public CustomizationTest {
protected:
    void SetUp() override {
        // Static, so the context is made once, by the first of these tests, and shared by the
        // rest.
        static velmora::GpuContextResult context = velmora::GpuContext::CreateOffscreen();
        if (!context) {
            // Returns from SetUp at once, and gtest then leaves out the test body, so no case runs
            // without a context.
            GTEST_SKIP() << "no offscreen OpenGL ES 3 context: " << context.error;
        }
        // Comes before the base SetUp, so a context is already current when the test starts making
        // textures.
        context.context->MakeCurrent();
        CustomizationTest::SetUp();
    }

    // Gives a new texture object on every call. The checks below compare pointers, so which
    // texture sits in a slot matters, not its pixels.
    static std::shared_ptr<const velmora::Texture> Solid(std::uint8_t value) {
        const std::vector<std::uint8_t> pixels(16, value);
        return velmora::Texture::FromPixels(2, 2, pixels);
    }

    // Callers first assert that this is not null; otherwise an empty slot would equal a missing
    // pattern and pass.
    std::shared_ptr<const velmora::Texture> Pattern() const {
        return VehicleMaterialType::Instance()->GetMaterial(CARBON)->detailAlbedoTexture->Texture();
    }
};

TEST_F(CustomizationTextureTest, APlainFinishRestoresEverySlotsOwnTexturesTilingAndOcclusion) {
    const Car car = MakeCar();
    // Slots with textures of their own: the body has a decal sheet and occlusion, the doors a sheet
    // only.
    const auto bodySheet = Solid(90);
    const auto bodyOcclusion = Solid(180);
    const auto doorSheet = Solid(140);
    auto bodyPaint = Paint(TEMPLATE_BLUE);
    bodyPaint->SetTexture("_MainTex", bodySheet);
    bodyPaint->SetTextureScale("_MainTex", Vector2{2.0F, 2.0F});
    bodyPaint->SetTexture("_OcclusionMap", bodyOcclusion);
    auto doorPaint = Paint(TEMPLATE_BLUE);
    doorPaint->SetTexture("_MainTex", doorSheet);
    doorPaint->SetTextureScale("_MainTex", Vector2{1.0F, 3.0F});
    car.body->sharedMaterials[1] = bodyPaint;
    car.doors->sharedMaterials[0] = doorPaint;
    car.controller->id = 7;

    const velmora::PresentedFrame frame(velmora::ScreenSurface::Window(16, 16));
    for (const std::int32_t plain : {GLOSS, METALLIC}) {
        SCOPED_TRACE(plain);
        car.controller->SetMaterial(CARBON);
        ASSERT_NE(Pattern(), nullptr);
        for (const Material* paint : {&car.BodyPaint(), &car.DoorsPaint()}) {
            EXPECT_EQ(paint->GetTexture("_MainTex")->texture, Pattern());
            EXPECT_EQ(paint->GetTexture("_OcclusionMap")->texture, nullptr);
            EXPECT_FLOAT_EQ(paint->GetTexture("_MainTex")->scale.x, 5.0F);
        }
        car.controller->SetMaterial(plain);
        const Material::TextureSlot* bodyMain = car.BodyPaint().GetTexture("_MainTex");
        EXPECT_EQ(bodyMain->texture, bodySheet);
        EXPECT_FLOAT_EQ(bodyMain->scale.x, 2.0F);
        EXPECT_FLOAT_EQ(bodyMain->scale.y, 2.0F);
        EXPECT_EQ(car.BodyPaint().GetTexture("_OcclusionMap")->texture, bodyOcclusion);
        const Material::TextureSlot* doorMain = car.DoorsPaint().GetTexture("_MainTex");
        EXPECT_EQ(doorMain->texture, doorSheet);
        EXPECT_FLOAT_EQ(doorMain->scale.x, 1.0F);
        EXPECT_FLOAT_EQ(doorMain->scale.y, 3.0F);
        EXPECT_EQ(car.DoorsPaint().GetTexture("_OcclusionMap")->texture, nullptr);
    }
}

TEST_F(CustomizationTextureTest, APatternChosenWhileNothingIsDrawnIsInThePaintAtOnce) {
    // The pattern's texture reaches the GPU when it is first drawn; the paint holds it before.
    const Car car = MakeCar(CARBON);
    car.controller->SetID(7);
    ASSERT_NE(Pattern(), nullptr);
    EXPECT_EQ(car.BodyPaint().GetTexture("_MainTex")->texture, Pattern());
    EXPECT_FLOAT_EQ(car.BodyPaint().GetTexture("_MainTex")->scale.x, 5.0F);
    EXPECT_EQ(car.DoorsPaint().GetTexture("_MainTex")->texture, Pattern());
}

}  // namespace
