// The two in-game currencies, cash and gold. Each balance lives in the preference store as one
// integer and is read from and written to the store on every call (no copy is kept); every change
// raises the currency's static events synchronously, after the new balance is stored. No
// operation validates its amount: callers check GetBalance() before spending.
#pragma once

#include <cstdint>  // std::int32_t
#include <string_view>

#include "core/PreferenceKeys.h"
#include "platform/runtime/Event.h"

namespace QUARVEN::Economy {

class ICurrency {
public:
    virtual ~ICurrency() = default;

    // Stored balance + amount, then OnBalanceUpdated (and, for cash, OnEarned(amount)).
    virtual void Earn(std::int32_t amount) = 0;
    // Stored balance - amount, then OnBalanceUpdated; the balance may go below zero.
    virtual void Spend(std::int32_t amount) = 0;
    virtual void SetBalance(std::int32_t newBalance) = 0;
    virtual std::int32_t GetBalance() = 0;
};

class CashCurrency final : public ICurrency {
public:
    static constexpr std::string_view KEY = PreferenceKeys::MAIN_CASH_COUNT;
    static constexpr std::int32_t DEFAULT_BALANCE = PreferenceDefaults::MAIN_CASH_COUNT;

    // Shared by every instance; raised after each change with the new balance stored.
    static inline velmora::Event<> OnBalanceUpdated;
    // Raised after OnBalanceUpdated by Earn, with the amount earned (zero and negative included).
    static inline velmora::Event<std::int32_t> OnEarned;

    void Earn(std::int32_t amount) override;
    void Spend(std::int32_t amount) override;
    void SetBalance(std::int32_t newBalance) override;
    std::int32_t GetBalance() override;

private:
    static std::int32_t Balance();
    static void SetBalanceValue(std::int32_t value);
};

class GoldCurrency final : public ICurrency {
public:
    static constexpr std::string_view KEY = PreferenceKeys::VALUE_PREMIUM_CASH;
    static constexpr std::int32_t DEFAULT_BALANCE = PreferenceDefaults::VALUE_PREMIUM_CASH;

    static inline velmora::Event<> OnBalanceUpdated;

    void Earn(std::int32_t amount) override;
    void Spend(std::int32_t amount) override;
    void SetBalance(std::int32_t newBalance) override;
    std::int32_t GetBalance() override;

private:
    static std::int32_t Balance();
    static void SetBalanceValue(std::int32_t value);
};

// The one access point to the currencies: each object is made on first access and the same one is
// returned afterwards, for the whole run.
class CurrencyManager {
public:
    static Economy::CashCurrency& CashCurrency();
    static Economy::GoldCurrency& GoldCurrency();
};

}  // namespace QUARVEN::Economy
