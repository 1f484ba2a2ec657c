// The catalogue's records: ordered lists of ANSI texts that consumers address by position.
// Every record that leaves this module holds all of its positions (a text the service left
// out is empty), so no consumer reads past a short record.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace catalogue {

// One game: gname, route, nodes, flag, gsroute, id, gid.
using GameRecord = std::vector<std::string>;
enum GameField : std::size_t { kGname, kRoute, kNodes, kFlag, kGsroute, kGameId, kGid, kGameFieldCount };

// The games in document order.
using GameCatalogue = std::vector<GameRecord>;

// One node: the directory's nine texts, then the load (appended by the lookup) and the
// latency (appended by probing).
using NodeRecord = std::vector<std::string>;
enum NodeField : std::size_t {
  kNodeId,
  kServerName,
  kServerIp,
  kPingIp,
  kRank,
  kLevel,
  kLineType,
  kLineWeight,
  kAreaWeight,
  kDirectoryFieldCount,
  kServerLoad = kDirectoryFieldCount,
  kLatency,
};

// The node directory by id: records of kDirectoryFieldCount texts.
using NodeDirectory = std::map<std::string, NodeRecord>;

// The load table by id: records of two texts, id and serverload.
using LoadTable = std::map<std::string, std::vector<std::string>>;
enum LoadField : std::size_t { kLoadId, kLoadValue, kLoadFieldCount };

// The longest `id` and `gid` a game may carry; a game with a longer one is left out.
inline constexpr std::size_t kMaxGameIdLength = 99;

}  // namespace catalogue
