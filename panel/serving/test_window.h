#pragma once
// The device test window "Test Utility", reachable without its modal loop so
// that it can be driven by messages.
#include <windows.h>

#include "common/hid_table.h"
#include "panel/serving/serving.h"

namespace trelvo::panel {

// Control ids of the window's children.
enum TestControlId : int {
    kIdSlider2 = 1001,
    kIdSlider3,
    kIdLabel12,
    kIdLabel13,
    kIdCheck1,
    kIdCommand1,
    kIdLblManuf,
    kIdLblProduct,
    kIdLblSerialNumber,
    kIdLblVersion,
};

inline constexpr char kTestWindowTitle[] = "Test Utility";

// Creates and shows the window (its load steps done); it runs until closed.
HWND CreateTestWindow(HWND owner, PanelDevice& device, bool (*invertChecked)(), const HidTable& hid);

// Creates the window and runs its modal loop until it closes.
void RunTestWindow(HWND owner, PanelDevice& device, bool (*invertChecked)(), const HidTable& hid);

}  // namespace trelvo::panel
