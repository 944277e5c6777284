// CanvasGroup: the opacity and input switch of a whole subtree. Nested groups multiply their
// alpha and AND their interactable and blocksRaycasts flags, unless a group ignores its parents.
// A subtree that does not block raycasts is invisible to the pointer; one that is not
// interactable still catches the pointer but its widgets do not react. A change of a flag, or of
// the group's enabled state, is told to the objects below (GameObject::TouchHierarchy), so that
// widgets keep what the groups decide until it changes.
#pragma once

#include <cstdint>  // std::uint64_t

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora::ui {

class RectTransform;

class CanvasGroup final : public Component {
public:
    // A flag read and assigned as a bool; an assignment that changes it tells the objects below.
    class Flag {
    public:
        Flag(CanvasGroup& group, bool value) : group_(&group), value_(value) {}
        Flag(const Flag&) = delete;
        Flag& operator=(const Flag& other) { return *this = static_cast<bool>(other); }
        Flag& operator=(bool value);
        operator bool() const { return value_; }  // NOLINT(google-explicit-constructor)

    private:
        CanvasGroup* group_;
        bool value_;
    };

    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    Flag interactable{*this, true};
    Flag blocksRaycasts{*this, true};
    Flag ignoreParentGroups{*this, false};

    // Whether the groups on this object and above allow interaction (and raycasts).
    static bool GroupsAllowInteraction(const GameObject& object);
    static bool GroupsBlockRaycasts(const GameObject& object);
    // How many times a chain of groups has been walked: widgets that nothing changed for walk
    // none.
    static std::uint64_t chainWalkCount();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~CanvasGroup() override;

private:
    float alpha_ = 1.0F;
    Ref<RectTransform> rect_;
};

}  // namespace velmora::ui
