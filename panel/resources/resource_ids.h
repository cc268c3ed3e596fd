#pragma once
// Resource ids of Trelvo.exe shared by its windows.
#define IDI_TRELVO 1
