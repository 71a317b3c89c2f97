#pragma once

// Resource IDs of the program's templates, string, icon, menus and controls.
// Every ID is named here once; templates, dialogs and tests use the names.

#include "ui/toolkit/WinTypes.h"

constexpr int IDD_ABOUTBOX = 100;
constexpr UINT IDS_ABOUTBOX = 101;
constexpr int IDD_MAIN = 102;
constexpr UINT IDR_MAINFRAME = 128;
constexpr int IDD_CONDITION = 129;
constexpr int IDD_PROCEDURE = 131;
constexpr int IDD_PREVIEW = 133;
constexpr int IDD_CHECK = 135;
constexpr int IDD_XREF = 136;

// Severity icons of the check window.
constexpr UINT IDI_CHECK_ERROR = 140;
constexpr UINT IDI_CHECK_WARNING = 141;
constexpr UINT IDI_CHECK_NOTE = 142;
constexpr int IDD_RECOVERY = 150;
constexpr int IDD_GRAPH = 137;

// The about command of the main window's system menu.
constexpr UINT IDM_ABOUTBOX = 0x0010;

// Controls of the main window (102).
constexpr int IDC_ADD_CONDITION = 1001;
constexpr int IDC_ADD_PROCEDURE = 1002;
constexpr int IDC_LIST = 1003;
constexpr int IDC_TRANSLATE = 1076;
constexpr int IDC_OPEN = 1078;
constexpr int IDC_SAVE = 1079;

// Controls of the C preview (133).
constexpr int IDC_CODE = 1009;

// Controls of the check window (135) and the where-used window (136).
constexpr int IDC_FINDINGS = 1100;
constexpr int IDC_CHECK_SUMMARY = 1101;
constexpr int IDC_RECHECK = 1102;
constexpr int IDC_XREF_LIST = 1103;
// Controls of the state diagram (137); the view takes the place of IDC_GRAPH_VIEW.
constexpr int IDC_GRAPH_VIEW = 1201;
constexpr int IDC_GRAPH_STATUS = 1202;
constexpr int IDC_GRAPH_FIT = 1203;
constexpr int IDC_GRAPH_SIMULATE = 1204;

// Controls of the two expression editors (129 and 131). The keypad keys
// 1021..1024 show different operators in the two editors.
constexpr int IDC_DISPLAY = 1009;

constexpr int IDC_KEY_AND = 1021;     // condition "AND", procedure "&"
constexpr int IDC_KEY_OR = 1022;      // condition "OR", procedure "|"
constexpr int IDC_KEY_NOT = 1023;     // condition "NOT", procedure "~"
constexpr int IDC_KEY_LT_XOR = 1024;  // condition "＜", procedure "^"
constexpr int IDC_KEY_GT = 1025;
constexpr int IDC_KEY_LE = 1026;
constexpr int IDC_KEY_GE = 1027;
constexpr int IDC_KEY_EQ = 1028;
constexpr int IDC_KEY_NE = 1029;
constexpr int IDC_KEY_LPAREN = 1030;
constexpr int IDC_KEY_RPAREN = 1031;
constexpr int IDC_KEY_CALL = 1032;
constexpr int IDC_KEY_GOTO = 1033;
constexpr int IDC_KEY_BACK = 1042;
constexpr int IDC_KEY_ADD = 1057;
constexpr int IDC_KEY_SUB = 1058;
constexpr int IDC_KEY_MUL = 1059;
constexpr int IDC_KEY_DIV = 1060;

constexpr int IDC_REG_ADDR = 1061;
constexpr int IDC_REG_TYPE = 1062;
constexpr int IDC_INSERT_REG = 1063;
constexpr int IDC_VALUE_TYPE = 1064;
constexpr int IDC_VALUE = 1066;
constexpr int IDC_INSERT_VALUE = 1067;
constexpr int IDC_ITEM_ID = 1068;

// Procedure editor only.
constexpr int IDC_COMMIT = 1069;
constexpr int IDC_STATEMENTS = 1072;
constexpr int IDC_PROC_NUMBER = 1073;
constexpr int IDC_EXEC_MODE = 1077;

// Condition editor only.
constexpr int IDC_SOURCE = 1074;
constexpr int IDC_TRUE = 1075;
constexpr int IDC_FALSE = 1076;

// Menus, and the commands in them.
constexpr int IDR_MAINMENU = 200;

constexpr UINT ID_FILE_OPEN = 32771;
constexpr UINT ID_FILE_SAVE = 32772;
constexpr UINT ID_APP_EXIT = 32773;
constexpr UINT ID_FILE_SAVE_AS = 32774;
constexpr UINT ID_FILE_PRINT = 32775;
constexpr UINT ID_FILE_EXPORT_PDF = 32776;
constexpr UINT ID_FILE_MRU_FILE1 = 32800;  // the recent files, in order
constexpr UINT ID_FILE_MRU_LAST = ID_FILE_MRU_FILE1 + 7;
constexpr UINT ID_EDIT_UNDO = 32810;
constexpr UINT ID_EDIT_REDO = 32811;
constexpr UINT ID_EDIT_CUT = 32812;
constexpr UINT ID_EDIT_COPY = 32813;
constexpr UINT ID_EDIT_PASTE = 32814;
constexpr UINT ID_EDIT_DELETE = 32815;
constexpr UINT ID_PROGRAM_ADD_PROCEDURE = 32780;
constexpr UINT ID_PROGRAM_ADD_CONDITION = 32781;
constexpr UINT ID_PROGRAM_TRANSLATE = 32782;
constexpr UINT ID_PROGRAM_SIMULATE = 32783;
constexpr UINT ID_PROGRAM_CHECK = 32784;
constexpr UINT ID_PROGRAM_GRAPH = 32786;
constexpr UINT ID_PROGRAM_SCENARIOS = 32787;
constexpr UINT ID_APP_ABOUT = 32790;

// The simulator window, its shortcut table and its controls.
constexpr int IDD_SIMULATOR = 160;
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
constexpr int IDC_SIM_BREAK = 2040;        // the breakpoint's condition
constexpr int IDC_SIM_BREAK_STATE = 2041;  // the condition armed

// The test scenarios window.
constexpr int IDD_SCENARIOS = 161;
constexpr int IDC_SCN_LIST = 2101;
constexpr int IDC_SCN_STATUS = 2102;
constexpr int IDC_SCN_RERUN = 2103;

// Serving the run as a Modbus slave, and its small dialog.
constexpr int IDC_SIM_SLAVE = 2007;
constexpr int IDC_SIM_SLAVE_STATUS = 2014;
constexpr int IDD_SIM_SLAVE = 162;
constexpr int IDC_SLAVE_HOST = 2050;
constexpr int IDC_SLAVE_PORT = 2051;
constexpr int IDC_SLAVE_UNIT = 2052;

// The main list's context menu: where-used of the item, and of each of its
// registers (one ID per register, from the first).
constexpr UINT ID_ITEM_XREF = 33000;
constexpr UINT ID_ITEM_XREF_REGISTER_FIRST = 33001;
constexpr UINT ID_ITEM_XREF_REGISTER_LAST = 33064;

// The procedure editor's statement list menu.
constexpr UINT ID_STATEMENT_INSERT = 33100;  // the next composed one goes before the selected
constexpr UINT ID_STATEMENT_APPEND = 33101;  // ... at the end again
constexpr UINT ID_STATEMENT_UP = 33102;
constexpr UINT ID_STATEMENT_DOWN = 33103;
constexpr UINT ID_STATEMENT_COPY = 33104;
constexpr UINT ID_STATEMENT_DELETE = 33105;

// 150: the offer to restore unsaved work.
constexpr int IDC_RECOVERY_TEXT = 1150;
constexpr int IDC_RECOVERY_DISCARD = 1151;

// The drive link: the 在线 menu, the connect window and the online window.
constexpr UINT ID_ONLINE_CONNECT = 33200;
constexpr UINT ID_ONLINE_DISCONNECT = 33201;
constexpr int IDD_ONLINE = 170;
constexpr int IDC_ONL_STATUS = 2201;
constexpr int IDC_ONL_MESSAGE = 2202;
constexpr int IDC_ONL_REGISTERS = 2203;
constexpr int IDC_ONL_ADD_TYPE = 2204;
constexpr int IDC_ONL_ADD_ADDRESS = 2205;
constexpr int IDC_ONL_ADD = 2206;
constexpr int IDC_ONL_REMOVE = 2207;
constexpr int IDC_ONL_PLOT = 2208;
constexpr int IDC_ONL_EXPORT = 2209;
constexpr int IDC_ONL_CHANGE = 2210;
constexpr int IDC_ONL_DISCONNECT = 2211;
constexpr int IDC_ONL_WRITE = 2212;
constexpr int IDC_ONL_TRIG_EXPR = 2213;
constexpr int IDC_ONL_TRIG_PRE = 2214;
constexpr int IDC_ONL_TRIG_POST = 2215;
constexpr int IDC_ONL_TRIG_ARM = 2216;
constexpr int IDC_ONL_TRIG_STATE = 2217;
constexpr int IDC_ONL_TRIG_PRE_LABEL = 2218;
constexpr int IDC_ONL_TRIG_POST_LABEL = 2219;
constexpr int IDD_ONLINE_CONNECT = 171;
constexpr int IDC_CON_MODE = 2220;
constexpr int IDC_CON_HOST = 2221;
constexpr int IDC_CON_PORT = 2222;
constexpr int IDC_CON_DEVICE = 2223;
constexpr int IDC_CON_BAUD = 2224;
constexpr int IDC_CON_PARITY = 2225;
constexpr int IDC_CON_STOP = 2226;
constexpr int IDC_CON_UNIT = 2227;
constexpr int IDC_CON_ORDER = 2228;
constexpr int IDC_CON_TIMEOUT = 2229;
constexpr int IDC_CON_INTERVAL = 2230;
constexpr int IDC_CON_RESULT = 2231;
// The drive's parameter set: 备份参数…, 与快照比较…, 从快照恢复…, 写入记录….
constexpr UINT ID_ONLINE_BACKUP = 33202;
constexpr UINT ID_ONLINE_COMPARE = 33203;
constexpr UINT ID_ONLINE_RESTORE = 33204;
constexpr UINT ID_ONLINE_WRITE_LOG = 33205;
constexpr int IDD_SNAPSHOT_BACKUP = 172;
constexpr int IDD_SNAPSHOT_COMPARE = 173;
constexpr int IDD_WRITE_LOG = 174;
constexpr int IDC_SNAP_STATUS = 2240;
constexpr int IDC_SNAP_PROGRESS = 2241;  // the place of the progress bar
constexpr int IDC_SNAP_STOP = 2242;
constexpr int IDC_SNAP_LIST = 2243;
constexpr int IDC_SNAP_RESTORE = 2244;
constexpr int IDC_SNAP_RECOMPARE = 2245;
constexpr int IDC_SNAP_SOURCE = 2246;
constexpr int IDC_WLOG_LIST = 2250;
constexpr int IDC_WLOG_STATUS = 2251;
constexpr int IDC_WLOG_REFRESH = 2252;
