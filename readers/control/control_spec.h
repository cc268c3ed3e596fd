#pragma once
// What differs between the three builds of the reader control.
#include <windows.h>
#include <oaidl.h>

#include <memory>

#include "readers/core/record_builder.h"

namespace trelvo::readers {

struct ControlSpec {
    const char* name;             // Gtr2Logger
    const char* progId;           // Gtr2Logger.Gtr2Logger
    const char* windowTitle;      // the game window's whole title
    const char* notFoundCaption;  // GTR2 NOT FOUND
    bool hasGameVer;
    DISPID dispidGameVer;
    DISPID dispidRun;
    DISPID dispidScanTime;
    GUID libid;
    CLSID clsid;
    IID iid;        // the default (dual) interface
    IID eventsIid;  // the event dispinterface
    std::unique_ptr<RecordBuilder> (*createBuilder)(LCID locale);
};

// The build this library is.
const ControlSpec& ThisControl();

}  // namespace trelvo::readers
