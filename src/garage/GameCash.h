// GameCash: the older cash holder, kept for the price formatter and for code that asks whether it
// exists. It names the two balance keys and their fresh-install values but neither reads nor
// changes a balance (the currencies own them). A persistent singleton: it survives scene changes
// and a later copy destroys its own object.
#pragma once

#include <cstdint>  // std::int32_t
#include <string>
#include <string_view>

#include "core/PreferenceKeys.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

class GameCash final : public velmora::Component {
public:
    static constexpr std::int32_t defaultMoneyCount = PreferenceDefaults::MAIN_CASH_COUNT;
    static constexpr std::int32_t defaultPremiumMoneyCount = PreferenceDefaults::VALUE_PREMIUM_CASH;
    static constexpr std::string_view VALUE_MAIN_CASH = PreferenceKeys::MAIN_CASH_COUNT;
    static constexpr std::string_view VALUE_PREMIUM_CASH = PreferenceKeys::VALUE_PREMIUM_CASH;

    // The live holder, or nullptr.
    static GameCash* Instance() { return instance.get(); }

    // The balances are read from the store where they are shown, so there is nothing to refresh.
    void UpdateCash() {}

    // The price with a comma before every third digit from the right, whatever the device
    // culture: 1234567 gives "1,234,567". A minus sign counts as a digit.
    static std::string BeautifyPrice(std::int32_t priceInt);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline velmora::Ref<GameCash> instance;
};
