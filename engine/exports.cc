#include "engine/dialnet.h"

#include "engine_state.h"
#include "routes.h"
#include "start.h"
#include "stop.h"
#include "win10_probe.h"

namespace {

std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void SmartAcceleration(const char* serverAddress, const char* userName, const char* password,
                       int mode, int loginFlag, const char* loginList) {
  engine::StartAcceleration({false, Text(serverAddress), Text(userName), Text(password), mode,
                             loginFlag, {}, Text(loginList)});
}

void GameAcceleration(const char* serverAddress, const char* userName, const char* password,
                      int mode, int loginFlag, const char* gameList, const char* loginList) {
  engine::StartAcceleration({true, Text(serverAddress), Text(userName), Text(password), mode,
                             loginFlag, Text(gameList), Text(loginList)});
}

std::intptr_t StopAcceleration() { return engine::StopAcceleration() ? 1 : -1; }

int AddRouting() { return engine::AddRoutes(); }

unsigned char DeleteTable() { return engine::RemoveRoutes(engine::State().GetLists().login) ? 1 : 0; }

void* GetUIHadle(void* window) {
  engine::State().uiHandle = window;
  return window;
}

void ISWIN1064() { engine::State().win10x64Flag = engine::ProbeWin10x64() ? 1 : 0; }
