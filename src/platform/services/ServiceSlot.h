// The slot through which the game reaches one platform service: the host installs the real
// implementation for the run, a test installs a fake for its scope, and code that runs with
// neither gets the service's own fallback.
#pragma once

namespace velmora {

template <typename Service>
class ServiceSlot {
public:
    static Service* Installed() { return installed_; }

private:
    template <typename>
    friend class ScopedService;
    static inline Service* installed_ = nullptr;
};

// Installs a service for its lifetime and restores the previous one after.
template <typename Service>
class ScopedService {
public:
    explicit ScopedService(Service& service) : previous_(ServiceSlot<Service>::installed_) {
        ServiceSlot<Service>::installed_ = &service;
    }
    ~ScopedService() { ServiceSlot<Service>::installed_ = previous_; }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    Service* previous_;
};

}  // namespace velmora
