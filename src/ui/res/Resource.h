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
