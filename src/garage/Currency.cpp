// The currencies' operations on the preference store and the order of their events: the balance
// is stored first, so a listener of either event reads the new balance.
#include "garage/Currency.h"

#include "platform/store/PreferenceStore.h"

namespace QUARVEN::Economy {

namespace {

// Sums are taken in 64 bits and wrapped back to 32, so a huge restored or granted amount turns
// the balance round instead of overflowing.
std::int32_t Wrapped(std::int64_t value) {
    return static_cast<std::int32_t>(value);
}

}  // namespace

// --- Cash ---

std::int32_t CashCurrency::Balance() {
    return velmora::PreferenceStore::Current().GetInt(KEY, DEFAULT_BALANCE);
}

void CashCurrency::SetBalanceValue(std::int32_t value) {
    velmora::PreferenceStore::Current().SetInt(KEY, value);
}

void CashCurrency::Earn(std::int32_t amount) {
    SetBalanceValue(Wrapped(std::int64_t{Balance()} + amount));
    OnBalanceUpdated.Raise();
    OnEarned.Raise(amount);
}

void CashCurrency::Spend(std::int32_t amount) {
    SetBalanceValue(Wrapped(std::int64_t{Balance()} - amount));
    OnBalanceUpdated.Raise();
}

void CashCurrency::SetBalance(std::int32_t newBalance) {
    SetBalanceValue(newBalance);
    OnBalanceUpdated.Raise();
}

std::int32_t CashCurrency::GetBalance() {
    return Balance();
}

// --- Gold ---

std::int32_t GoldCurrency::Balance() {
    return velmora::PreferenceStore::Current().GetInt(KEY, DEFAULT_BALANCE);
}

void GoldCurrency::SetBalanceValue(std::int32_t value) {
    velmora::PreferenceStore::Current().SetInt(KEY, value);
}

void GoldCurrency::Earn(std::int32_t amount) {
    SetBalanceValue(Wrapped(std::int64_t{Balance()} + amount));
    OnBalanceUpdated.Raise();
}

void GoldCurrency::Spend(std::int32_t amount) {
    SetBalanceValue(Wrapped(std::int64_t{Balance()} - amount));
    OnBalanceUpdated.Raise();
}

void GoldCurrency::SetBalance(std::int32_t newBalance) {
    SetBalanceValue(newBalance);
    OnBalanceUpdated.Raise();
}

std::int32_t GoldCurrency::GetBalance() {
    return Balance();
}

// --- Access point ---

Economy::CashCurrency& CurrencyManager::CashCurrency() {
    static Economy::CashCurrency cash;
    return cash;
}

Economy::GoldCurrency& CurrencyManager::GoldCurrency() {
    static Economy::GoldCurrency gold;
    return gold;
}

}  // namespace QUARVEN::Economy
