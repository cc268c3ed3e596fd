#pragma once
// Resource ids of Trelvo.exe shared by its windows, and the ids of the main
// window's menu commands and controls.
#define IDI_TRELVO 1

// Pictures.
#define IDB_SPLASH 101
#define IDB_RFACTOR 102
#define IDB_LFS 103
#define IDB_NASCAR 104
#define IDB_ARCA 105
#define IDB_LED_GREEN 106
#define IDB_LED_YELLOW 107
#define IDB_LED_RED 108
#define IDB_LED_DASH 109
#define IDB_LED_N 110
#define IDB_LED_0 111

// Dialogs.
#define IDD_ABOUT 201
#define IDD_NEW_PLAYER 202
#define IDC_ABOUT_FRAME 210
#define IDC_ABOUT_ICON 211
#define IDC_ABOUT_TITLE 212
#define IDC_ABOUT_VERSION 213
#define IDC_ABOUT_MAKER 214
#define IDC_ABOUT_ADDRESS 215
#define IDC_PROMPT_TEXT 220
#define IDC_PROMPT_EDIT 221

// Menu commands of Form1.
#define IDM_FILE_NEW 1001
#define IDM_FILE_OPEN 1002
#define IDM_FILE_DELETE 1003
#define IDM_FILE_PREF 1004
#define IDM_FILE_EXIT 1005
#define IDM_OPT_INVERT 1011
#define IDM_OPT_STALL 1012
#define IDM_OPT_PITSPEED 1013
#define IDM_OPT_START 1014
#define IDM_HELP_HELP 1021
#define IDM_HELP_ABOUT 1022
#define IDM_HELP_TEST 1023
#define IDM_POP_RESTORE 1031
#define IDM_POP_HIDE 1032
#define IDM_POP_EXIT 1033

// Controls of Form1.
#define IDC_PLAYERNAME 2001
#define IDC_TABSTRIP1 2002
#define IDC_PIC_RFACTOR 2003
#define IDC_PIC_LFS 2004
#define IDC_PIC_NASCAR 2005
#define IDC_PIC_ARCA 2006
#define IDC_GTRLOGGER1 2007
#define IDC_GTR2LOGGER1 2008
#define IDC_GTLLOGGER1 2009
#define IDC_THRESHOLDS_FRAME 2010
#define IDC_LED_PICTURE0 2020  // 11 pictures: +0 .. +10
#define IDC_SLIDER1_0 2040     // Slider1(0..10)
#define IDC_LABEL18_0 2060     // Label18(0..10)
#define IDC_NEUTRAL_FRAME 2080
#define IDC_LABEL4 2081
#define IDC_OPTION1_0 2082  // Option1(0..2)
#define IDC_LEDDASH 2085
#define IDC_LEDN 2086
#define IDC_LED0 2087
#define IDC_RESET 2088
#define IDC_FRAME4 2100
#define IDC_LABEL15 2101
#define IDC_OPTION2_0 2102  // Option2(0..1)
#define IDC_OPTION5_0 2104  // Option5(0..1), in Frame7
#define IDC_FRAME5 2110
#define IDC_LABEL16 2111
#define IDC_OPTION3_0 2112  // Option3(0..1)
#define IDC_OPTION4_0 2114  // Option4(0..1), in Frame6
#define IDC_COMBO1 2120
#define IDC_CHECK2 2121
#define IDC_LAUNCH 2122
#define IDC_LABEL14 2123
