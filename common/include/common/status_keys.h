// Section "status" of the settings file: how the engine reports a dial to the client.
// The engine writes these keys one at a time; the client polls and resets them.
#pragma once

namespace common::status {

inline constexpr const char* kSection = "status";
inline constexpr const char* kEndFlag = "endflag";          // "1": an attempt has ended
inline constexpr const char* kIsSuccess = "issuccess";      // "1": connected
inline constexpr const char* kSpeedSuccess = "speedsuccess";  // "1": the dial got through
inline constexpr const char* kErrorCode = "Errorcode";      // why the last attempt failed
inline constexpr const char* kTunnelMode = "加速模式";      // tunnel kind of the connection

}  // namespace common::status
