// Automatic layout: the sizes elements ask for (min, preferred, flexible), the controllers that
// set rect sizes and places from them (layout groups, content size fitters), and the rebuilder
// that runs them. A rebuild first computes the horizontal sizes children first, then sets them
// parents first, then does the same vertically, so that a text's height can follow its width.
// Rebuilds are queued by MarkLayoutForRebuild and run in the Layout phase of the frame.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/ui/UiTypes.h"

namespace velmora::ui {

class RectTransform;

// Sizes in canvas units; a negative value means "not set" and leaves the choice to others.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1.0F; }
    virtual float preferredWidth() const { return -1.0F; }
    virtual float flexibleWidth() const { return -1.0F; }
    virtual float minHeight() const { return -1.0F; }
    virtual float preferredHeight() const { return -1.0F; }
    virtual float flexibleHeight() const { return -1.0F; }
    // Of several elements on one object, the highest priority that sets a value wins.
    virtual int layoutPriority() const { return 0; }
};

// Sets the sizes of its children (layout groups) or its own (fitters).
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Controllers of their own rect run before the ones that place children.
    virtual bool controlsSelf() const { return false; }
};

class LayoutElement final : public Component, public ILayoutElement {
public:
    bool ignoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool ignore);
    void SetMinWidth(float value);
    void SetMinHeight(float value);
    void SetPreferredWidth(float value);
    void SetPreferredHeight(float value);
    void SetFlexibleWidth(float value);
    void SetFlexibleHeight(float value);
    void SetLayoutPriority(int value);

    float minWidth() const override { return minWidth_; }
    float preferredWidth() const override { return preferredWidth_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    int layoutPriority() const override { return layoutPriority_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed(float& field, float value);

    bool ignoreLayout_ = false;
    float minWidth_ = -1.0F;
    float minHeight_ = -1.0F;
    float preferredWidth_ = -1.0F;
    float preferredHeight_ = -1.0F;
    float flexibleWidth_ = -1.0F;
    float flexibleHeight_ = -1.0F;
    int layoutPriority_ = 1;
};

// Sizes its own rect to the min or preferred size of the layout elements on its object.
class ContentSizeFitter final : public Component, public ILayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit() const { return horizontalFit_; }
    FitMode verticalFit() const { return verticalFit_; }
    void SetHorizontalFit(FitMode mode);
    void SetVerticalFit(FitMode mode);

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    bool controlsSelf() const override { return true; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Fit(Axis axis, FitMode mode);

    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

struct LayoutUtility {
    // The sizes the active, enabled layout elements on the rect's object ask for, by priority;
    // min and preferred default to 0, flexible to 0; preferred is at least min.
    static float GetMinSize(const RectTransform& rect, Axis axis);
    static float GetPreferredSize(const RectTransform& rect, Axis axis);
    static float GetFlexibleSize(const RectTransform& rect, Axis axis);
    // The three at once, with one pass over the object's components.
    static void GetSizes(const RectTransform& rect, Axis axis, float& min, float& preferred,
                         float& flexible);
    // True when a LayoutElement on the object asks to be left out of layout groups.
    static bool IgnoresLayout(const RectTransform& rect);
};

class LayoutRebuilder {
public:
    // Runs the whole layout of `rect` and everything below it now.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // Queues a rebuild of the outermost layout group containing `rect` (or of `rect` itself
    // when it has a controller) for the next Layout phase.
    static void MarkLayoutForRebuild(RectTransform& rect);
};

}  // namespace velmora::ui
