// Stand-in until supervision, serving and the display path land: nothing happens.
#include "panel/serving/serving.h"

namespace trelvo::panel {

void SupervisionTick(PanelHost&) {}
void ReaderDataArrival(int, const std::wstring&, PanelHost&, PanelDevice&) {}
void KillAppByName(const std::string&) {}
std::optional<int> LookupRevLimit(const std::string&, int) { return std::nullopt; }
void StartNr2003Bridge(int) {}
void ShowTestWindow(HWND, PanelDevice&, bool (*)()) {}

}  // namespace trelvo::panel
