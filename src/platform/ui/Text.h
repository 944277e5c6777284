// Text: a label laid out by the text layer (shaping, bidi, wrapping, <b> and <color> markup)
// inside its rect, in canvas units. It is laid out at the canvas's pixel scale so that glyphs
// land on whole screen pixels; best fit picks the largest size in [min, max] that fits. Its
// preferred width is the unwrapped text's, its preferred height the text's at the rect's width.
// The caller upper-cases or translates; the label shows what it is given.
#pragma once

#include <memory>  // std::shared_ptr
#include <string>
#include <string_view>

#include "platform/text/TextLayout.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

namespace velmora::ui {

class Text final : public Graphic, public ILayoutElement {
public:
    enum class FontStyle { Normal, Bold };
    enum class HorizontalWrapMode { Wrap, Overflow };
    // Truncate hides the lines that start below the rect.
    enum class VerticalWrapMode { Truncate, Overflow };

    const std::string& text() const { return text_; }
    // What a player reads: the text without its markup when rich text is on.
    std::string displayedText() const;
    void SetText(std::string_view text);
    // The font family registered with the interface text shaper; empty: the default family.
    const std::string& font() const { return font_; }
    void SetFont(std::string_view familyName);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    bool resizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool bestFit);
    int resizeTextMinSize() const { return bestFitMin_; }
    int resizeTextMaxSize() const { return bestFitMax_; }
    void SetResizeTextMinSize(int size);
    void SetResizeTextMaxSize(int size);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    bool supportRichText() const { return richText_; }
    void SetSupportRichText(bool rich);

    float minWidth() const override { return 0.0F; }
    float preferredWidth() const override;
    float minHeight() const override { return 0.0F; }
    float preferredHeight() const override;

    // The layout drawn for the current rect, in pixels of the canvas scale (see pixelScale()).
    std::shared_ptr<const TextLayout> CurrentLayout();
    // Pixels per canvas unit the layout was made at.
    float pixelScale() const;
    // The width in canvas units of `utf8` set on one line in this label's font and size.
    float MeasureWidth(std::string_view utf8);

protected:
    void PopulateMesh(detail::UiMesh& mesh) override;
    void PrepareMesh() override;

private:
    template <typename T>
    void Change(T& field, const T& value);
    TextLayoutSettings Settings(float boxWidth, float boxHeight, bool wrap) const;
    std::shared_ptr<const TextLayout> LayoutFor(std::string_view utf8,
                                                const TextLayoutSettings& settings) const;

    std::string text_;
    std::string font_;
    int fontSize_ = 36;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    int bestFitMin_ = 10;
    int bestFitMax_ = 40;
    float lineSpacing_ = 1.0F;
    bool richText_ = true;

    std::shared_ptr<const TextLayout> drawnLayout_;
};

}  // namespace velmora::ui
