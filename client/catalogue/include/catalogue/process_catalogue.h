// The catalogue the client holds for the whole run: the game catalogue of the latest
// sign-in, and one prober with its node lists over the signed-in account's node directory.
// Created once per process, at the first use; never destroyed (detached workers use them
// up to the exit).
#pragma once

#include "catalogue/catalogue.h"
#include "catalogue/node_lists.h"
#include "catalogue/records.h"

namespace catalogue {

// A copy of the game catalogue; empty before the first sign-in. Any thread.
GameCatalogue ProcessGames();
// Replaces it (each sign-in downloads it again). Any thread.
void SetProcessGames(GameCatalogue games);

// The account whose node directory the node lists look nodes up in. Any thread.
void SetNodeAccount(const Account& account);

// The process's node lists, probing through the process's prober. Any thread.
NodeLists& ProcessNodeLists();

}  // namespace catalogue
