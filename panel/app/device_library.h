#pragma once
// The device library as the panel binds it: "Trelvo.dll" by name, each
// operation at its first call. A missing library or operation is told to the
// user once; the display calls are then skipped and the panel goes on.
#include <windows.h>

#include "panel/serving/serving.h"

namespace trelvo::panel {

class DeviceLibrary final : public PanelDevice {
public:
    void Initalize() override;
    void RenewVBRPMs(const char* section) override;
    void WriteVBReport(int rpm, int maxRpm, int gearCode) override;
    void DisplayVBBars(int ledCount) override;
    void DisplayVBGear(int gearCode) override;
    void Invertation(int flag) override;

private:
    FARPROC Bind(FARPROC& slot, const char* name);
    void ReportMissing();

    HMODULE library_ = nullptr;  // kept until the process ends
    bool libraryTried_ = false;
    bool reported_ = false;
    FARPROC initalize_ = nullptr, renew_ = nullptr, write_ = nullptr, bars_ = nullptr, gear_ = nullptr,
            invert_ = nullptr;
};

}  // namespace trelvo::panel
