#pragma once
// Game code's view of the analytics client: forwards to `AnalyticsClient::current()`,
// and does nothing while there is none.
#include <string_view>

namespace Analytics {
void GameStarted(std::string_view levelName);
void GameFinished(std::string_view levelName, bool completed, double score);
}  // namespace Analytics
