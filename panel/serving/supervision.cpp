// The supervision tick and the bridges it starts.
#include <algorithm>
#include <string>

#include "panel/serving/process_control.h"
#include "panel/serving/serving.h"
#include "panel/serving/supervision_rules.h"

namespace trelvo::panel {

// Each tick asks IsProcessRunning about the watched games and carries out the returned actions in
// the order given.
void SupervisionTick(PanelHost& host) {
    for (const TickAction& action : DecideTick(IsProcessRunning, host.AppRunning())) {
        switch (action.kind) {
        case TickAction::SetReaderRun: host.SetReaderRun(action.page, action.on); break;
        case TickAction::SelectPage: host.SelectPage(action.page); break;
        case TickAction::SetRunning: host.SetRunning(action.on); break;
        // The start result is ignored, so serving goes on without the bridge.
        case TickAction::StartLfsBridge: StartMinimised(PanelFolder(), LfsBridgeExe, ""); break;
        case TickAction::KillApp: KillAppByName(action.name); break;
        }
    }
}

void StartNr2003Bridge(int revLimit) { StartMinimised(PanelFolder(), Nr2003BridgeExe, std::to_string(revLimit)); }

// Cup Series with NRrestrict 13 reads entry 13, 7200, and returns min(9200, 7200) = 7200. Grand
// National's entry 14 is 1000, below 2000, so 9200 stands. Mods 11 and 12 reach past the table and
// keep their open value.
std::optional<int> LookupRevLimit(const std::string& modText, int nrRestrict) {
    const auto found = std::find(ModNames.begin(), ModNames.end(), modText);
    if (found == ModNames.end() || nrRestrict < 0) return std::nullopt;
    const size_t position = size_t(found - ModNames.begin());
    const int open = ModMaxRpm[position];
    const size_t index = position + size_t(nrRestrict);
    if (nrRestrict == 0 || index >= ModMaxRpm.size() || ModMaxRpm[index] < kLowestRestrictedMaxRpm) return open;
    return std::min(open, ModMaxRpm[index]);
}

}  // namespace trelvo::panel
