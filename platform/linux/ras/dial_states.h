// The connection states of the dial-up service that dialers report, and the order a real
// dial passes through them on its way to "connected". The last of them, settings being
// applied, is one the engine's notifier does not name: the engine's handshake with the
// client ("speedsuccess") depends on every dialer reporting it.
#pragma once

#include <array>
#include <cstdint>

namespace platform::ras_host {

inline constexpr std::uint32_t kStateOpenPort = 0;
inline constexpr std::uint32_t kStatePortOpened = 1;
inline constexpr std::uint32_t kStateConnectDevice = 2;
inline constexpr std::uint32_t kStateDeviceConnected = 3;
inline constexpr std::uint32_t kStateAllDevicesConnected = 4;
inline constexpr std::uint32_t kStateAuthenticate = 5;
inline constexpr std::uint32_t kStateAuthenticated = 14;
inline constexpr std::uint32_t kStateProjected = 18;
inline constexpr std::uint32_t kStateApplySettings = 24;

inline constexpr std::array<std::uint32_t, 9> kConnectStates{
    kStateOpenPort,     kStatePortOpened,    kStateConnectDevice, kStateDeviceConnected, kStateAllDevicesConnected,
    kStateAuthenticate, kStateAuthenticated, kStateProjected,     kStateApplySettings};

}  // namespace platform::ras_host
