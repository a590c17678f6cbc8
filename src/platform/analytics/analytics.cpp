/*
 * Looks up the current client on each call, so a report made while none is set is dropped, not
 * queued.
 */
#include "platform/analytics/analytics.hpp"

#include "platform/analytics/analytics_client.hpp"

void Analytics::GameStarted(std::string_view levelName) {
  if (AnalyticsClient* client = AnalyticsClient::current()) client->GameStarted(levelName);
}

void Analytics::GameFinished(std::string_view levelName, bool completed, double score) {
  if (AnalyticsClient* client = AnalyticsClient::current()) client->GameFinished(levelName, completed, score);
}
