#include "bridges/arca/arca_display.h"

namespace trelvo::arca {

int32_t GearCodeFor(int32_t gear) { return gear < 0 ? kReverseCode : gear; }

void ArcaDisplay::Start(const StallSettings& settings, std::optional<DeviceEntryPoints> device) {
    settings_ = settings;
    device_ = device;
    if (!device_) return;
    device_->Initalize();
    device_->RenewRPMs(kGameSection);
}

void ArcaDisplay::Reset() {
    rpm_ = 0;
    maxRpm_ = kResetMaxRpm;
    gearCode_ = kBlankCode;
    if (device_) device_->WriteReport(rpm_, maxRpm_, gearCode_);
}

void ArcaDisplay::OnTelemetry(int32_t gear, float engineRpm, float maxEngineRpm) {
    rpm_ = TruncateRpm(engineRpm);
    maxRpm_ = TruncateRpm(maxEngineRpm);
    gearCode_ = GearCodeFor(gear);
    // An unsigned test against 0: a negative engine speed is no stall.
    if (settings_.stallWarning && uint32_t(rpm_) == 0u && maxRpm_ != 0) {
        StallBlink();
        return;
    }
    if (device_) device_->WriteReport(rpm_, maxRpm_, gearCode_);
}

void ArcaDisplay::StallBlink() {
    // The counter advances whether or not a display is bound, so the cycle
    // stays the same for every object of the process.
    const bool onPhase = stallBlinkCounter_ < kStallOnCalls;
    ++stallBlinkCounter_;
    const int32_t digit = settings_.stallDisplay == kBlankCode ? kBlankCode : gearCode_;
    if (device_) {
        device_->DisplayBars(onPhase ? 11 : 0);
        device_->DisplayGear(digit);
    }
    if (stallBlinkCounter_ > kStallOnCalls + kStallOffCalls - 1) stallBlinkCounter_ = 0;
}

}  // namespace trelvo::arca
