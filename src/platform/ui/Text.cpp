// Text: layout settings at the canvas scale, preferred sizes and the glyph quads of the mesh.
#include "platform/ui/Text.h"

#include <algorithm>  // std::max
#include <cmath>      // std::lround

#include "platform/text/TextShaper.h"
#include "platform/text/Utf8.h"
#include "platform/text/detail/RichText.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/detail/UiWorld.h"

namespace velmora::ui {

namespace {

HorizontalAlignment HorizontalOf(TextAnchor anchor) {
    switch (static_cast<int>(anchor) % 3) {
        case 0:
            return HorizontalAlignment::Left;
        case 1:
            return HorizontalAlignment::Center;
        default:
            return HorizontalAlignment::Right;
    }
}

VerticalAlignment VerticalOf(TextAnchor anchor) {
    switch (static_cast<int>(anchor) / 3) {
        case 0:
            return VerticalAlignment::Top;
        case 1:
            return VerticalAlignment::Middle;
        default:
            return VerticalAlignment::Bottom;
    }
}

int Scaled(int size, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
}

}  // namespace

// Setting a value the field already holds marks nothing dirty, so callers may repeat a setter
// freely. The size setters clamp before they call this, so SetFontSize(0) on a label of size 1
// counts as no change.
template <typename T>
void Text::Change(T& field, const T& value) {
    if (field != value) {
        field = value;
        SetAllDirty();
    }
}

void Text::SetText(std::string_view text) {
    Change(text_, std::string(text));
}
void Text::SetFont(std::string_view familyName) {
    Change(font_, std::string(familyName));
}
void Text::SetFontSize(int size) {
    Change(fontSize_, std::max(size, 1));
}
void Text::SetFontStyle(FontStyle style) {
    Change(fontStyle_, style);
}
void Text::SetAlignment(TextAnchor alignment) {
    Change(alignment_, alignment);
}
void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
    Change(horizontalOverflow_, mode);
}
void Text::SetVerticalOverflow(VerticalWrapMode mode) {
    Change(verticalOverflow_, mode);
}
void Text::SetResizeTextForBestFit(bool bestFit) {
    Change(bestFit_, bestFit);
}
void Text::SetResizeTextMinSize(int size) {
    Change(bestFitMin_, std::max(size, 1));
}
void Text::SetResizeTextMaxSize(int size) {
    Change(bestFitMax_, std::max(size, 1));
}
void Text::SetLineSpacing(float spacing) {
    Change(lineSpacing_, spacing);
}
void Text::SetSupportRichText(bool rich) {
    Change(richText_, rich);
}

float Text::pixelScale() const {
    const Canvas* owner = canvas();
    return owner != nullptr ? owner->scaleFactor() : 1.0F;
}

// The box arrives in pixels, already scaled by the caller, but the font sizes are scaled here.
// Scaling the box here too would apply the factor twice.
TextLayoutSettings Text::Settings(float boxWidth, float boxHeight, bool wrap) const {
    const float scale = pixelScale();
    TextLayoutSettings settings;
    settings.pixelSize = Scaled(fontSize_, scale);
    settings.boxWidth = std::max(boxWidth, 0.0F);
    settings.boxHeight = std::max(boxHeight, 0.0F);
    settings.wrap = wrap;
    settings.horizontal = HorizontalOf(alignment_);
    settings.vertical = VerticalOf(alignment_);
    settings.lineSpacing = lineSpacing_;
    settings.bestFit = bestFit_;
    settings.minSize = Scaled(bestFitMin_, scale);
    // Lifts the maximum to the minimum if they cross: limits of 50 and 40 at scale 1 give the
    // range 50 to 50.
    settings.maxSize = std::max(settings.minSize, Scaled(bestFitMax_, scale));
    // Bold needs the markup reader; without rich text a label stays regular.
    settings.richText = richText_ || fontStyle_ == FontStyle::Bold;
    return settings;
}

std::shared_ptr<const TextLayout> Text::LayoutFor(std::string_view utf8,
                                                  const TextLayoutSettings& settings) const {
    detail::UiWorld* world = detail::UiWorld::Get();
    if (world == nullptr) {
        // An empty layout instead of null lets the callers read width and height without a check.
        return std::make_shared<TextLayout>();
    }
    const std::string& family = font_.empty() ? world->fontFamilyName() : font_;
    if (fontStyle_ == FontStyle::Bold && (richText_ || utf8.find('<') == std::string_view::npos)) {
        return world->shaper().Layout("<b>" + std::string(utf8) + "</b>", family, settings);
    }
    return world->shaper().Layout(utf8, family, settings);
}

// The only layout that uses best fit as set, since it has the real box: a rect 200 units wide at
// scale 1.5 gives 300 pixels.
std::shared_ptr<const TextLayout> Text::CurrentLayout() {
    const Rect rect = rectTransform().rect();
    const float scale = pixelScale();
    const bool wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
    return LayoutFor(text_, Settings(rect.width * scale, rect.height * scale, wrap));
}

float Text::preferredWidth() const {
    const float scale = pixelScale();
    TextLayoutSettings settings = Settings(0.0F, 0.0F, false);
    // Best fit would choose a size from the box, which is zero here, so the plain font size is
    // measured instead.
    settings.bestFit = false;
    return LayoutFor(text_, settings)->width / scale;
}

// Depends on the rect's current width when wrapping, so the width has to be settled before this
// height means anything.
float Text::preferredHeight() const {
    const float scale = pixelScale();
    const bool wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
    TextLayoutSettings settings = Settings(rectTransform().rect().width * scale, 0.0F, wrap);
    settings.bestFit = false;
    return LayoutFor(text_, settings)->height / scale;
}

float Text::MeasureWidth(std::string_view utf8) {
    TextLayoutSettings settings = Settings(0.0F, 0.0F, false);
    settings.bestFit = false;
    return LayoutFor(utf8, settings)->width / pixelScale();
}

void Text::PrepareMesh() {
    std::shared_ptr<const TextLayout> layout = CurrentLayout();
    // Compares the pointers, not the contents. Asking for the layout again here also catches a
    // changed rect or canvas scale, which no setter reports.
    if (layout != drawnLayout_) {
        drawnLayout_ = std::move(layout);
        SetVerticesDirty();
    }
}

void Text::PopulateMesh(detail::UiMesh& mesh) {
    if (!drawnLayout_) {
        return;
    }
    const Rect rect = rectTransform().rect();
    const float scale = pixelScale();
    const float boxHeightPixels = rect.height * scale;
    for (const GlyphQuad& glyph : drawnLayout_->quads) {
        // Tests the top of each glyph, so one that starts inside the rect is drawn whole even if
        // it reaches below: with a box 100 pixels high, y = 99 stays and y = 100 goes.
        if (verticalOverflow_ == VerticalWrapMode::Truncate && glyph.screen.y >= boxHeightPixels) {
            continue;
        }
        // The layout measures down from the top left, the rect upwards. At scale 2 with yMax 50, a
        // glyph at y = 20 and 30 high has its top at 40 and its bottom at 25.
        const float left = rect.xMin() + glyph.screen.x / scale;
        const float top = rect.yMax() - glyph.screen.y / scale;
        const Rect box{left, top - glyph.screen.height / scale, glyph.screen.width / scale,
                       glyph.screen.height / scale};
        // Atlas rows run top down and the upload flips them: v grows upwards on the page.
        const float u0 = glyph.uv.x;
        const float u1 = glyph.uv.x + glyph.uv.width;
        // The glyph's lower edge becomes v0: uv.y 0.25 with height 0.1 gives v0 = 0.65 and v1 =
        // 0.75.
        const float v0 = 1.0F - (glyph.uv.y + glyph.uv.height);
        const float v1 = 1.0F - glyph.uv.y;
        mesh.AddRect(box, u0, v0, u1, v1,
                     Color{glyph.color.r, glyph.color.g, glyph.color.b, glyph.color.a},
                     detail::TextureSource{nullptr, glyph.page});
    }
}

std::string Text::displayedText() const {
    if (!richText_ || text_.find('<') == std::string::npos) {
        return text_;
    }
    return EncodeUtf8(velmora::detail::ParseRichText(text_, true, TextColor{}).text);
}

}  // namespace velmora::ui
