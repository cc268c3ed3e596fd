/*
 * Decides what one supervision tick does from which watched games run. The first running game in
 * GameWatchList decides alone: it starts serving its page, or leaves everything unchanged when
 * serving already runs or it starts none. With no watched game running, every reader stops, both
 * bridges are killed and serving is turned off.
 */
#include "panel/serving/supervision_rules.h"

namespace trelvo::panel {

std::vector<TickAction> DecideTick(const std::function<bool(const std::string&)>& isRunning, bool appRunning) {
    std::vector<TickAction> actions;
    for (const WatchedGame& game : GameWatchList) {
        if (!isRunning(game.exeName)) continue;
        if (!game.startsServing || appRunning) return actions;
        if (game.hasReader) actions.push_back({TickAction::SetReaderRun, game.page, true});
        actions.push_back({TickAction::SelectPage, game.page});
        actions.push_back({TickAction::SetRunning, 0, true});
        // After SetRunning, so that the bridge reads the page's settings as just saved.
        if (game.startsLfsBridge) actions.push_back({TickAction::StartLfsBridge});
        return actions;
    }
    for (int page : ReaderPages) actions.push_back({TickAction::SetReaderRun, page, false});
    actions.push_back({TickAction::KillApp, 0, false, LfsBridgeExe});
    actions.push_back({TickAction::KillApp, 0, false, Nr2003BridgeExe});
    actions.push_back({TickAction::SetRunning, 0, false});
    return actions;
}

}  // namespace trelvo::panel
