// The supervision tick and the bridges it starts.
#include <string>

#include "panel/serving/process_control.h"
#include "panel/serving/serving.h"
#include "panel/serving/supervision_rules.h"

namespace trelvo::panel {

void SupervisionTick(PanelHost& host) {
    for (const TickAction& action : DecideTick(IsProcessRunning, host.AppRunning())) {
        switch (action.kind) {
        case TickAction::SetReaderRun: host.SetReaderRun(action.page, action.on); break;
        case TickAction::SelectPage: host.SelectPage(action.page); break;
        case TickAction::SetRunning: host.SetRunning(action.on); break;
        case TickAction::StartLfsBridge: StartMinimised(PanelFolder(), LfsBridgeExe, ""); break;
        case TickAction::KillApp: KillAppByName(action.name); break;
        }
    }
}

void StartNr2003Bridge(int revLimit) { StartMinimised(PanelFolder(), Nr2003BridgeExe, std::to_string(revLimit)); }

std::optional<int> LookupRevLimit(const std::string& modText, int nrRestrict) {
    for (size_t position = 0; position < ModNames.size(); ++position) {
        if (modText != ModNames[position]) continue;
        const size_t index = position + size_t(nrRestrict);
        if (nrRestrict < 0) return std::nullopt;
        if (index < ModMaxRpm.size()) return ModMaxRpm[index];
        if (index - ModMaxRpm.size() < ModMaxRpmPastTable.size()) return ModMaxRpmPastTable[index - ModMaxRpm.size()];
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace trelvo::panel
