// How a mode number maps to a phonebook entry, a tunnel kind and an attempt timer.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {

inline constexpr const char* kEntryIkev2 = "Kestro";
inline constexpr const char* kEntryL2tp = "Kestro_M2";
inline constexpr const char* kEntryPptp = "Kestro_M3";
inline constexpr int kAutomaticMode = 3;

// 0 IKEv2, 1 L2TP, 2 PPTP, 3 the default VPN strategy (never chosen by a mode).
enum TunnelKind : int { kIkev2 = 0, kL2tp = 1, kPptp = 2, kDefaultStrategy = 3 };

struct AttemptTimer {
  int number;                 // 1, 2 or 3
  std::uint32_t intervalMs;
};

struct ModeRow {
  const char* entryName;
  TunnelKind tunnelKind;
  bool consoleOnWin10x64;  // IKEv2 through the console dialer on 64-bit Windows 10
  std::optional<AttemptTimer> timer;
};

// The row of modes 0..3; nothing for any other number.
std::optional<ModeRow> FindMode(int mode);

}  // namespace engine
