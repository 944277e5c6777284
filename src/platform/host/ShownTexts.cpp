// ShownTexts: samples the visible texts after a frame and compares the last two samples.
#include "platform/host/ShownTexts.h"

#include <algorithm>  // std::find
#include <cmath>      // std::fabs
#include <cstdio>     // std::snprintf

#include "platform/runtime/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiQuery.h"

namespace velmora {

namespace {

bool SameRect(const ui::Rect& a, const ui::Rect& b) {
    return std::fabs(a.x - b.x) <= ShownTexts::PixelTolerance &&
           std::fabs(a.y - b.y) <= ShownTexts::PixelTolerance &&
           std::fabs(a.width - b.width) <= ShownTexts::PixelTolerance &&
           std::fabs(a.height - b.height) <= ShownTexts::PixelTolerance;
}

std::string Opacities(const char* what, float from, float to, const std::string& coveredBy) {
    char text[80];
    std::snprintf(text, sizeof text, "its opacity is %s (%.3f, then %.3f)", what, from, to);
    return coveredBy.empty() ? std::string(text) : text + (" under \"" + coveredBy + "\"");
}

}  // namespace

float ShownTexts::EffectiveOpacity(const ui::WidgetInfo& widget) {
    const GameObject* object = widget.object.get();
    if (object == nullptr) {
        return 0.0F;
    }
    const auto* graphic = object->GetComponent<ui::Graphic>();
    float opacity = graphic != nullptr ? graphic->drawColor().a : 1.0F;
    // The walk starts at the widget's own transform, so a group on the object itself counts too.
    for (const Transform* at = &object->transform(); at != nullptr; at = at->parent()) {
        const auto* rect = at->gameObject().GetComponent<ui::RectTransform>();
        const ui::CanvasGroup* group = rect != nullptr ? rect->canvasGroup() : nullptr;
        // A disabled group is skipped entirely, including its ignoreParentGroups flag.
        if (group == nullptr || !group->enabled()) {
            continue;
        }
        // Applied before the break, so a group that ignores its parents still contributes its own
        // alpha. Two nested groups of 0.5 over an opaque graphic give 0.25, or 0.5 if the inner
        // one ignores its parents.
        opacity *= group->alpha();
        if (group->ignoreParentGroups) {
            break;
        }
    }
    return opacity;
}

void ShownTexts::Observe() {
    previous_ = std::move(current_);
    current_ = Frame{Time::frameCount(), {}};
    const std::vector<ui::WidgetInfo> widgets = ui::UiQuery::VisibleWidgets();
    const TextCovers covers(widgets, sprites_);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const ui::WidgetInfo& widget = widgets[i];
        // Empty texts too: a label filled in later has been on the screen all along.
        if (widget.kind != "Text") {
            continue;
        }
        TextCovers::Through through = covers.Over(i);
        const float opacity = EffectiveOpacity(widget) * through.share;
        current_.texts.push_back({widget.object->GetInstanceID(), widget.text, opacity,
                                  std::move(through), widget.screenRect});
    }
}

std::vector<std::string> ShownTexts::VisibleTexts() {
    std::vector<std::string> texts = ui::UiQuery::VisibleTexts();
    const std::vector<ui::WidgetInfo> widgets = ui::UiQuery::VisibleWidgets();
    const TextCovers covers(widgets, sprites_);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        if (widgets[i].kind != "Text" || covers.Over(i).share > OpacityTolerance) {
            continue;
        }
        // Texts are listed by what they say, so any one of the same words goes.
        if (const auto hidden = std::find(texts.begin(), texts.end(), widgets[i].text);
            hidden != texts.end()) {
            texts.erase(hidden);
        }
    }
    return texts;
}

ShownTexts::Verdict ShownTexts::Check(std::string_view text) const {
    Verdict verdict;
    // Frames the driver did not see (or none yet) leave nothing to compare with.
    if (current_.number != Time::frameCount() || previous_.number != current_.number - 1) {
        const auto visible = ui::UiQuery::VisibleTexts();
        if (std::find(visible.begin(), visible.end(), text) != visible.end()) {
            verdict.reason = "it has not been seen on two frames in a row yet";
        }
        return verdict;
    }
    for (const Seen& now : current_.texts) {
        if (now.text.empty() || now.text != text) {
            continue;
        }
        const Seen* before = nullptr;
        for (const Seen& seen : previous_.texts) {
            if (seen.object == now.object) {
                before = &seen;
                break;
            }
        }
        std::string reason;
        const std::string& coveredBy = now.through.by;
        if (now.through.share <= MinOpacity) {
            reason = "it is covered by \"" + coveredBy + "\"";
        } else if (now.opacity <= MinOpacity) {
            reason = Opacities("at the floor or below", before != nullptr ? before->opacity : 0.0F,
                               now.opacity, coveredBy);
        } else if (before == nullptr) {
            reason = "it appeared on the last frame";
        } else if (now.opacity > before->opacity + OpacityTolerance) {
            reason = Opacities("rising", before->opacity, now.opacity, coveredBy);
        } else if (now.opacity < before->opacity - OpacityTolerance) {
            reason = Opacities("falling", before->opacity, now.opacity, coveredBy);
        } else if (!SameRect(before->rect, now.rect)) {
            reason = "it is moving on the screen";
        } else {
            return {true, {}};
        }
        if (verdict.reason.empty()) {
            verdict.reason = std::move(reason);
        }
    }
    return verdict;
}

}  // namespace velmora
