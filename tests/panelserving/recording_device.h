/*
 * A PanelDevice whose overrides each append one line to calls: the method's name, then its
 * arguments separated by spaces. Tests can then compare device traffic as a vector of strings.
 * Take hands back the log and leaves it empty, so each check sees only the calls made since the
 * previous Take.
 */
#pragma once
// A PanelDevice that records its calls as text, in order.
#include <string>
#include <utility>
#include <vector>

#include "panel/serving/serving.h"

namespace trelvo::panel::test {

class RecordingDevice : public PanelDevice {
public:
    void Initalize() override { calls.push_back("Initalize"); }
    void RenewVBRPMs(const char* section) override { calls.push_back(std::string("RenewVBRPMs ") + section); }
    void WriteVBReport(int rpm, int maxRpm, int gearCode) override {
        calls.push_back("WriteVBReport " + std::to_string(rpm) + " " + std::to_string(maxRpm) + " " +
                        std::to_string(gearCode));
    }
    void DisplayVBBars(int ledCount) override { calls.push_back("DisplayVBBars " + std::to_string(ledCount)); }
    void DisplayVBGear(int gearCode) override { calls.push_back("DisplayVBGear " + std::to_string(gearCode)); }
    void Invertation(int flag) override { calls.push_back("Invertation " + std::to_string(flag)); }

    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
};

}  // namespace trelvo::panel::test
