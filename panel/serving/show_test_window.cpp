// The test window searches the HID devices that this program's seam binds.
#include "panel/serving/serving.h"
#include "panel/serving/test_window.h"

namespace trelvo::panel {

void ShowTestWindow(HWND owner, PanelDevice& device, bool (*invertChecked)()) {
    RunTestWindow(owner, device, invertChecked, ActiveHidTable());
}

}  // namespace trelvo::panel
