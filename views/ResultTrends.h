#pragma once

#include <string_view>

class THolterStudy;
class TTrend;

// The trend a result page binds a graphic to, looked up without entering
// anything: null when the study has no analysis of that name, the analysis
// publishes no such result, or the result is no trend (per channel: no
// channel result of trends, or a channel outside 0..3).
const TTrend* resultTrend(const THolterStudy& study, std::string_view analysis,
                          std::string_view result);
const TTrend* channelTrend(const THolterStudy& study, std::string_view analysis,
                           std::string_view result, int channel);
