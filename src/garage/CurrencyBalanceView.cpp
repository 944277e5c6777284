// The balance views' subscription with their enabling, and the "N0" number text: the digits in
// groups of three from the right, joined by the culture's separator.
#include "garage/CurrencyBalanceView.h"

#include <cstdlib>    // std::abs
#include <locale>     // std::locale, std::numpunct
#include <stdexcept>  // std::runtime_error

#include "garage/Currency.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Text.h"

namespace QUARVEN::Economy {

namespace {

// The separator of the environment's locale when it groups digits. A multi-byte separator (a
// narrow space in some cultures) cannot be read as one character, so those read as a space.
std::string LocaleGroupSeparator() {
    try {
        const std::locale device("");
        const auto& numbers = std::use_facet<std::numpunct<char>>(device);
        if (numbers.grouping().empty() || numbers.grouping()[0] <= 0) {
            return ",";
        }
        const char separator = numbers.thousands_sep();
        if (separator < ' ' || separator > '~') {
            return " ";
        }
        return std::string(1, separator);
    } catch (const std::runtime_error&) {
        return ",";
    }
}

}  // namespace

std::string CurrencyBalanceView::FormatN0(std::int32_t value, std::string_view groupSeparator) {
    const std::string digits = std::to_string(std::abs(std::int64_t{value}));
    std::string text = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += groupSeparator;
        }
        text += digits[i];
    }
    return text;
}

std::string_view CurrencyBalanceView::CultureGroupSeparator() {
    static const std::string separator = LocaleGroupSeparator();
    return separator;
}

void CurrencyBalanceView::OnEnable() {
    if (!balanceText) {
        balanceText = GetComponent<velmora::ui::Text>();
    }
    balanceSubscription_ = BalanceUpdated().Subscribe([this] { OnBalanceUpdated(); });
    previousBalance = Currency().GetBalance();
    newBalance = previousBalance;
    UpdateView();
}

void CurrencyBalanceView::OnDisable() {
    balanceSubscription_.Reset();
}

void CurrencyBalanceView::OnBalanceUpdated() {
    newBalance = Currency().GetBalance();
    UpdateView();
    previousBalance = newBalance;
}

void CurrencyBalanceView::UpdateView() {
    if (!balanceText) {
        velmora::Log::Warning("[CurrencyBalanceView] No balance text on " + gameObject().name);
        return;
    }
    balanceText->SetText(FormatN0(newBalance, CultureGroupSeparator()));
}

ICurrency& CashCurrencyBalanceView1::Currency() const {
    return CurrencyManager::CashCurrency();
}
velmora::Event<>& CashCurrencyBalanceView1::BalanceUpdated() const {
    return CashCurrency::OnBalanceUpdated;
}

ICurrency& GoldCurrencyBalanceView::Currency() const {
    return CurrencyManager::GoldCurrency();
}
velmora::Event<>& GoldCurrencyBalanceView::BalanceUpdated() const {
    return GoldCurrency::OnBalanceUpdated;
}

}  // namespace QUARVEN::Economy
