// The two balance views, one text each that shows its currency's balance with the device
// culture's digit grouping ("7,000" in English) and follows every change while the view is
// enabled. A disabled view listens to nothing and shows the right balance again when enabled.
#pragma once

#include <cstdint>  // std::int32_t
#include <string>
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace velmora::ui {
class Text;
}  // namespace velmora::ui

namespace QUARVEN::Economy {

class ICurrency;

// What the cash and gold views share; each names its currency and that currency's event.
class CurrencyBalanceView : public velmora::Component {
public:
    // The number format of the text: grouped digits, no decimals.
    static constexpr std::string_view format = "N0";

    // Set in the scene; the text on the view's own object when left empty.
    velmora::Ref<velmora::ui::Text> balanceText;
    std::int32_t previousBalance = 0;
    std::int32_t newBalance = 0;

    // balanceText = newBalance in the "N0" format of the device culture.
    void UpdateView();

    // The "N0" text of a value with the given digit-group separator.
    static std::string FormatN0(std::int32_t value, std::string_view groupSeparator);
    // The device culture's digit-group separator: the environment locale's, or "," (the invariant
    // culture's) when the locale groups no digits.
    static std::string_view CultureGroupSeparator();

    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual ICurrency& Currency() const = 0;
    virtual velmora::Event<>& BalanceUpdated() const = 0;

private:
    void OnBalanceUpdated();

    velmora::Event<>::Subscription balanceSubscription_;
};

class CashCurrencyBalanceView1 final : public CurrencyBalanceView {
protected:
    ICurrency& Currency() const override;
    velmora::Event<>& BalanceUpdated() const override;
};

class GoldCurrencyBalanceView final : public CurrencyBalanceView {
protected:
    ICurrency& Currency() const override;
    velmora::Event<>& BalanceUpdated() const override;
};

}  // namespace QUARVEN::Economy
