// GameCash: the singleton rule and the price formatter.
#include "garage/GameCash.h"

#include <algorithm>  // std::reverse

#include "platform/runtime/GameObject.h"

void GameCash::Awake() {
    velmora::GameObject::DontDestroyOnLoad(transform().root().gameObject());
    if (instance) {
        velmora::GameObject::Destroy(gameObject());
        return;
    }
    instance = velmora::Ref<GameCash>(this);
}

void GameCash::OnDestroy() {
    if (instance.get() == this) {
        instance.Reset();
    }
}

std::string GameCash::BeautifyPrice(std::int32_t priceInt) {
    const std::string digits = std::to_string(priceInt);
    std::string emitted;
    std::size_t taken = 0;
    // Walked from the last character, so the text is built backwards and turned round at the end.
    for (auto at = digits.rbegin(); at != digits.rend(); ++at) {
        if (taken > 0 && taken % 3 == 0) {
            emitted += ',';
        }
        emitted += *at;
        ++taken;
    }
    std::reverse(emitted.begin(), emitted.end());
    return emitted;
}
