// certmgr's exit statuses on Windows, which its tests read too.
#pragma once

namespace certmgr_status {

inline constexpr int kAdded = 0;            // in the store (a copy that was there replaced)
inline constexpr int kUsage = 1;            // not the command line the system gives
inline constexpr int kUnreadable = 2;       // the file is missing, unreadable or too large
inline constexpr int kNotACertificate = 3;  // the file holds no certificate
inline constexpr int kStoreRefused = 4;     // the store would not open or take it

}  // namespace certmgr_status
