#pragma once

// Resource IDs of the program's templates, string and icon.

#include "ui/toolkit/WinTypes.h"

constexpr int IDD_ABOUTBOX = 100;
constexpr UINT IDS_ABOUTBOX = 101;
constexpr int IDD_MAIN = 102;
constexpr UINT IDR_MAINFRAME = 128;
constexpr int IDD_CONDITION = 129;
constexpr int IDD_PROCEDURE = 131;
constexpr int IDD_PREVIEW = 133;

// The about command of the main window's system menu.
constexpr UINT IDM_ABOUTBOX = 0x0010;

// Menus, and the commands in them.
constexpr int IDR_MAINMENU = 200;

constexpr UINT ID_FILE_OPEN = 32771;
constexpr UINT ID_FILE_SAVE = 32772;
constexpr UINT ID_APP_EXIT = 32773;
constexpr UINT ID_PROGRAM_ADD_PROCEDURE = 32780;
constexpr UINT ID_PROGRAM_ADD_CONDITION = 32781;
constexpr UINT ID_PROGRAM_TRANSLATE = 32782;
constexpr UINT ID_PROGRAM_SIMULATE = 32783;
constexpr UINT ID_APP_ABOUT = 32790;

// The simulator window, its shortcut table and its controls.
constexpr int IDD_SIMULATOR = 135;
constexpr int IDR_SIMULATOR_KEYS = 210;

constexpr int IDC_SIM_STEP = 2001;
constexpr int IDC_SIM_RUN = 2002;
constexpr int IDC_SIM_RESET = 2003;
constexpr int IDC_SIM_RUN_TO_CHANGE = 2004;
constexpr int IDC_SIM_SPEED = 2005;
constexpr int IDC_SIM_EXPORT = 2006;
constexpr int IDC_SIM_PASS = 2010;
constexpr int IDC_SIM_TIME = 2011;
constexpr int IDC_SIM_CURRENT = 2012;
constexpr int IDC_SIM_PREVIOUS = 2013;
constexpr int IDC_SIM_ITEMS = 2020;
constexpr int IDC_SIM_REGISTERS = 2021;
constexpr int IDC_SIM_ADD_TYPE = 2022;
constexpr int IDC_SIM_ADD_ADDRESS = 2023;
constexpr int IDC_SIM_ADD = 2024;
constexpr int IDC_SIM_REMOVE = 2025;
constexpr int IDC_SIM_PLOT = 2030;
