// An image flipped left for right is the mirror image of itself unflipped: at every point of the
// rect it samples the picture where the unflipped image samples it at the mirrored point, for a
// part of an atlas page and for a nine-slice panel with borders of different widths; a fill keeps
// its origin and shows the picture mirrored; flipping back gives the mesh as it was.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "UiTestFixture.h"
#include "platform/render/Image.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/detail/UiMesh.h"

namespace velmora::ui::test {
namespace {

// The u the mesh samples at `point`, from the quad that covers it (axis-aligned quads only).
std::optional<float> UAt(const detail::UiMesh& mesh, Vector2 point) {
    for (const detail::MeshQuad& quad : mesh.quads) {
        const Vector2 low = quad.positions[0];
        const Vector2 high = quad.positions[2];
        if (point.x < low.x || point.x > high.x || point.y < low.y || point.y > high.y ||
            high.x <= low.x) {
            continue;
        }
        const float along = (point.x - low.x) / (high.x - low.x);
        return quad.uvs[0].x + along * (quad.uvs[2].x - quad.uvs[0].x);
    }
    return std::nullopt;
}

class ImageFlipTest : public UiTest {
protected:
    // A 64x32 page whose middle half (pixels 16 to 48) is the sprite: u runs 0.25 to 0.75.
    static std::shared_ptr<Sprite> PagePart(float borderLeft, float borderRight) {
        auto page = std::make_shared<velmora::Image>();
        page->width = 64;
        page->height = 32;
        page->pixels.assign(64 * 32 * 4, 255);
        auto sprite = Sprite::Create("Part", page);
        sprite->x = 16;
        sprite->width = 32;
        sprite->borderLeft = borderLeft;
        sprite->borderRight = borderRight;
        sprite->borderBottom = borderLeft > 0.0F ? 6.0F : 0.0F;
        sprite->borderTop = borderLeft > 0.0F ? 6.0F : 0.0F;
        return sprite;
    }

    Image& Make(std::shared_ptr<Sprite> sprite, Image::Type type) {
        Image& image =
            UiFactory::CreateImage("Picture", UiFactory::CreateCanvas().transform(), Color::White);
        image.SetSprite(std::move(sprite));
        image.SetType(type);
        Place(image.rectTransform(), {960, 540}, {400, 100});
        return image;
    }
};

TEST_F(ImageFlipTest, AFlippedImageSamplesThePictureAtTheMirroredPoint) {
    struct Case {
        const char* name;
        float borderLeft;
        float borderRight;
        Image::Type type;
    };
    for (const Case& c : {Case{"atlas part", 0.0F, 0.0F, Image::Type::Simple},
                          Case{"nine-slice panel", 4.0F, 12.0F, Image::Type::Sliced}}) {
        SCOPED_TRACE(c.name);
        Image& image = Make(PagePart(c.borderLeft, c.borderRight), c.type);
        const detail::UiMesh plain = image.Mesh();
        image.SetFlipHorizontal(true);
        const detail::UiMesh flipped = image.Mesh();
        const Rect rect = image.rectTransform().rect();
        for (float x = rect.xMin() + 0.5F; x < rect.xMax(); x += 1.0F) {
            const auto mirrored = UAt(plain, {rect.xMin() + rect.xMax() - x, rect.center().y});
            const auto shown = UAt(flipped, {x, rect.center().y});
            ASSERT_TRUE(mirrored && shown) << "at x " << x;
            EXPECT_NEAR(*shown, *mirrored, 1e-4F) << "at x " << x;
        }
        image.SetFlipHorizontal(false);
        ASSERT_EQ(image.Mesh().quads.size(), plain.quads.size());
        for (std::size_t i = 0; i < plain.quads.size(); ++i) {
            EXPECT_EQ(image.Mesh().quads[i].positions, plain.quads[i].positions);
            EXPECT_EQ(image.Mesh().quads[i].uvs, plain.quads[i].uvs);
        }
    }
}

TEST_F(ImageFlipTest, AFlippedFillKeepsItsOriginAndShowsThePictureMirrored) {
    Image& image = Make(PagePart(0.0F, 0.0F), Image::Type::Filled);
    image.SetFillMethod(Image::FillMethod::Horizontal);
    image.SetFillOrigin(Image::FillOrigin::Left);
    image.SetFillAmount(0.25F);
    const detail::UiMesh plain = image.Mesh();
    image.SetFlipHorizontal(true);
    const detail::UiMesh flipped = image.Mesh();
    ASSERT_EQ(plain.quads.size(), 1U);
    ASSERT_EQ(flipped.quads.size(), 1U);
    EXPECT_EQ(flipped.quads[0].positions, plain.quads[0].positions);
    // The left quarter of the rect shows the picture's right quarter, its right edge leftmost.
    EXPECT_NEAR(flipped.quads[0].uvs[0].x, 0.75F, 1e-5F);
    EXPECT_NEAR(flipped.quads[0].uvs[2].x, 0.625F, 1e-5F);
}

}  // namespace
}  // namespace velmora::ui::test
