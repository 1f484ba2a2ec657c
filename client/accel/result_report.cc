/*
 * Asks the endpoint builder for the report's address and sends a request only when it returns one,
 * so a failed build ends silently here.
 */
#include "accel/result_report.h"

#include "service/endpoints.h"
#include "service/http_client.h"

namespace accel {

void SubmitResultReport(std::string_view account, std::string_view serverIp, int gid, int accelKind,
                        std::string_view tunnelWord, int loginService) {
  const std::optional<std::string> url =
      service::endpoints::ResultReport(account, serverIp, gid, accelKind, tunnelWord, loginService);
  if (url) service::FireAndForget(service::endpoints::kReportAgent, *url);
}

}  // namespace accel
