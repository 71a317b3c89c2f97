#include "ui/res/Resource.h"
#include "ui/toolkit/DialogTemplate.h"

// The program's dialog templates. Positions and sizes are in dialog units;
// controls are listed in tab order.

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kPush = kChild | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kDefPush = kChild | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr DWORD kLabel = kChild | SS_LEFT;
constexpr DWORD kEntry = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kDisplay = kChild | WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY;
constexpr DWORD kDropList = kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr const char* kFont = "宋体";

template <int N>
constexpr int Count(const DialogItem (&)[N])
{
    return N;
}
template <int N>
constexpr int Count(const DialogInitEntry (&)[N])
{
    return N;
}

// ------------------------------------------------------------ 100: about box

const DialogItem kAboutItems[] = {
    {IDC_STATIC, CtlClass::Static, "#128", 11, 17, 20, 20, kChild | SS_ICON},
    {IDC_STATIC, CtlClass::Static, "Tavrin 1.0 版", 40, 10, 119, 8, kLabel | SS_NOPREFIX},
    {IDOK, CtlClass::Button, "确定", 178, 7, 50, 14, kDefPush | WS_GROUP},
};

const DialogTemplate kAbout{
    IDD_ABOUTBOX,       0,       0, 235, 55, kModal, 0, "关于 Tavrin", kFont, 9, kAboutItems,
    Count(kAboutItems), nullptr, 0};

// ------------------------------------------------------------ 102: main window

const DialogItem kMainItems[] = {
    {IDC_LIST, CtlClass::ListView, nullptr, 7, 7, 306, 143, kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT},
    {IDC_ADD_PROCEDURE, CtlClass::Button, "添加过程", 11, 166, 53, 14, kPush},
    {IDC_ADD_CONDITION, CtlClass::Button, "添加条件", 80, 166, 53, 14, kPush},
    {IDC_TRANSLATE, CtlClass::Button, "翻译为C语言", 148, 166, 50, 14, kPush},
    {IDC_OPEN, CtlClass::Button, "打开", 219, 166, 33, 14, kPush},
    {IDC_SAVE, CtlClass::Button, "保存", 262, 166, 33, 14, kPush},
};

const DialogTemplate kMain{
    IDD_MAIN,        0,        0,     320, 200,        kModal | WS_VISIBLE | WS_MINIMIZEBOX,
    WS_EX_APPWINDOW, "Tavrin", kFont, 9,   kMainItems, Count(kMainItems),
    nullptr,         0};

// ------------------------------------------------------------ 129: condition editor

const DialogItem kConditionItems[] = {
    {IDOK, CtlClass::Button, "添加条件", 92, 182, 50, 14, kDefPush},
    {IDCANCEL, CtlClass::Button, "取 消", 155, 182, 50, 14, kPush},
    {IDC_DISPLAY, CtlClass::Edit, nullptr, 7, 7, 227, 58, kDisplay},
    {IDC_KEY_AND, CtlClass::Button, "AND", 124, 133, 19, 14, kPush},
    {IDC_KEY_OR, CtlClass::Button, "OR", 148, 133, 19, 14, kPush},
    {IDC_KEY_NOT, CtlClass::Button, "NOT", 172, 133, 19, 14, kPush},
    {IDC_KEY_LT_XOR, CtlClass::Button, "＜", 128, 112, 19, 14, kPush},
    {IDC_KEY_GT, CtlClass::Button, "＞", 152, 112, 19, 14, kPush},
    {IDC_KEY_LE, CtlClass::Button, "≤", 176, 112, 19, 14, kPush},
    {IDC_KEY_GE, CtlClass::Button, "≥", 200, 112, 19, 14, kPush},
    {IDC_KEY_EQ, CtlClass::Button, "＝", 26, 134, 19, 14, kPush},
    {IDC_KEY_NE, CtlClass::Button, "≠", 50, 134, 19, 14, kPush},
    {IDC_KEY_LPAREN, CtlClass::Button, "（", 77, 133, 19, 14, kPush},
    {IDC_KEY_RPAREN, CtlClass::Button, "）", 101, 133, 19, 14, kPush},
    {IDC_KEY_BACK, CtlClass::Button, "←退格", 200, 133, 35, 14, kPush},
    {IDC_KEY_ADD, CtlClass::Button, "＋", 24, 112, 19, 14, kPush},
    {IDC_KEY_SUB, CtlClass::Button, "－", 50, 112, 19, 14, kPush},
    {IDC_KEY_MUL, CtlClass::Button, "×", 76, 112, 19, 14, kPush},
    {IDC_KEY_DIV, CtlClass::Button, "÷", 102, 112, 19, 14, kPush},
    {IDC_STATIC, CtlClass::Static, "起始地址: 0x", 84, 75, 58, 8, kLabel},
    {IDC_REG_ADDR, CtlClass::Edit, nullptr, 143, 72, 30, 12, kEntry},
    {IDC_REG_TYPE, CtlClass::ComboBox, nullptr, 52, 72, 31, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, "数据类型:", 13, 75, 37, 8, kLabel},
    {IDC_INSERT_REG, CtlClass::Button, "插入寄存器", 180, 70, 50, 14, kPush},
    {IDC_STATIC, CtlClass::Static, "数据类型:", 13, 93, 37, 8, kLabel},
    {IDC_VALUE_TYPE, CtlClass::ComboBox, nullptr, 52, 91, 31, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, "数值:", 93, 93, 36, 8, kLabel},
    {IDC_VALUE, CtlClass::Edit, nullptr, 130, 90, 44, 14, kEntry},
    {IDC_INSERT_VALUE, CtlClass::Button, "插入数据", 180, 90, 50, 14, kPush},
    {IDC_STATIC, CtlClass::Static, "条件ID:", 14, 185, 29, 8, kLabel},
    {IDC_ITEM_ID, CtlClass::Edit, nullptr, 47, 183, 30, 12, kEntry},
    {IDC_STATIC, CtlClass::Static, "源过程:", 6, 163, 38, 8, kLabel},
    {IDC_STATIC, CtlClass::Static, "目标TRUE:", 85, 163, 36, 8, kLabel},
    {IDC_SOURCE, CtlClass::ComboBox, nullptr, 44, 161, 31, 95, kDropList},
    {IDC_TRUE, CtlClass::ComboBox, nullptr, 121, 161, 31, 95, kDropList},
    {IDC_STATIC, CtlClass::Static, "目标FALSE:", 162, 163, 41, 8, kLabel},
    {IDC_FALSE, CtlClass::ComboBox, nullptr, 203, 161, 31, 96, kDropList & ~WS_VSCROLL},
};

const DialogInitEntry kConditionInit[] = {
    {IDC_REG_TYPE, "S16"},   {IDC_REG_TYPE, "U16"},    {IDC_REG_TYPE, "S32"},   {IDC_REG_TYPE, "U32"},
    {IDC_REG_TYPE, "FP32"},  {IDC_VALUE_TYPE, "S16"},  {IDC_VALUE_TYPE, "U16"}, {IDC_VALUE_TYPE, "S32"},
    {IDC_VALUE_TYPE, "U32"}, {IDC_VALUE_TYPE, "FP32"},
};

const DialogTemplate kCondition{IDD_CONDITION,
                                0,
                                0,
                                252,
                                213,
                                kModal,
                                0,
                                "添加触发条件",
                                kFont,
                                9,
                                kConditionItems,
                                Count(kConditionItems),
                                kConditionInit,
                                Count(kConditionInit)};

// ------------------------------------------------------------ 131: procedure editor

const DialogItem kProcedureItems[] = {
    {IDOK, CtlClass::Button, "添加过程", 131, 220, 50, 15, kDefPush},
    {IDCANCEL, CtlClass::Button, "取 消", 189, 220, 50, 15, kPush},
    {IDC_DISPLAY, CtlClass::Edit, nullptr, 12, 75, 187, 34, kDisplay},
    {IDC_KEY_LPAREN, CtlClass::Button, "（", 36, 194, 19, 15, kPush},
    {IDC_KEY_RPAREN, CtlClass::Button, "）", 62, 194, 19, 15, kPush},
    {IDC_KEY_BACK, CtlClass::Button, "←退格", 166, 175, 35, 15, kPush},
    {IDC_KEY_ADD, CtlClass::Button, "＋", 62, 175, 19, 15, kPush},
    {IDC_KEY_SUB, CtlClass::Button, "－", 88, 175, 19, 15, kPush},
    {IDC_KEY_MUL, CtlClass::Button, "×", 114, 175, 19, 15, kPush},
    {IDC_KEY_DIV, CtlClass::Button, "÷", 140, 175, 19, 15, kPush},
    {IDC_STATIC, CtlClass::Static, "起始地址: 0x", 84, 116, 58, 9, kLabel},
    {IDC_REG_ADDR, CtlClass::Edit, nullptr, 143, 113, 30, 13, kEntry},
    {IDC_REG_TYPE, CtlClass::ComboBox, nullptr, 52, 113, 31, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, "数据类型:", 13, 117, 37, 9, kLabel},
    {IDC_INSERT_REG, CtlClass::Button, "插入寄存器", 180, 112, 50, 15, kPush},
    {IDC_STATIC, CtlClass::Static, "数据类型:", 13, 137, 37, 9, kLabel},
    {IDC_VALUE_TYPE, CtlClass::ComboBox, nullptr, 52, 134, 31, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, "数值:", 93, 136, 36, 9, kLabel},
    {IDC_VALUE, CtlClass::Edit, nullptr, 130, 132, 44, 15, kEntry},
    {IDC_INSERT_VALUE, CtlClass::Button, "插入数据", 180, 132, 50, 15, kPush},
    // Wide enough for "添加表达式" on one line.
    {IDC_COMMIT, CtlClass::Button, "添加表达式", 204, 79, 44, 21, kPush | BS_MULTILINE},
    {IDC_STATEMENTS, CtlClass::ListBox, nullptr, 12, 11, 231, 59,
     kChild | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT},
    {IDC_KEY_EQ, CtlClass::Button, "＝", 36, 175, 19, 15, kPush},
    // "&&" shows a single '&'.
    {IDC_KEY_AND, CtlClass::Button, "&&", 88, 194, 19, 15, kPush},
    {IDC_KEY_OR, CtlClass::Button, "|", 114, 194, 19, 15, kPush},
    {IDC_KEY_NOT, CtlClass::Button, "~", 140, 194, 19, 15, kPush},
    {IDC_KEY_LT_XOR, CtlClass::Button, "^", 166, 194, 19, 15, kPush},
    {IDC_KEY_CALL, CtlClass::Button, "调用子过程", 92, 152, 50, 15, kPush},
    {IDC_PROC_NUMBER, CtlClass::Edit, nullptr, 57, 154, 31, 12, kEntry},
    {IDC_STATIC, CtlClass::Static, "过程序号:", 6, 156, 50, 8, kLabel},
    {IDC_KEY_GOTO, CtlClass::Button, "转跳到过程", 148, 152, 50, 15, kPush},
    {IDC_STATIC, CtlClass::Static, "过程ID:", 13, 224, 29, 8, kLabel},
    {IDC_ITEM_ID, CtlClass::Edit, nullptr, 44, 222, 30, 12, kEntry},
    {IDC_EXEC_MODE, CtlClass::ComboBox, nullptr, 78, 221, 47, 57, kDropList},
};

const DialogInitEntry kProcedureInit[] = {
    {IDC_REG_TYPE, "S16"},       {IDC_REG_TYPE, "U16"},       {IDC_REG_TYPE, "S32"},
    {IDC_REG_TYPE, "U32"},       {IDC_REG_TYPE, "FP32"},      {IDC_VALUE_TYPE, "S16"},
    {IDC_VALUE_TYPE, "U16"},     {IDC_VALUE_TYPE, "S32"},     {IDC_VALUE_TYPE, "U32"},
    {IDC_VALUE_TYPE, "FP32"},    {IDC_EXEC_MODE, "条件单次"}, {IDC_EXEC_MODE, "条件常态"},
    {IDC_EXEC_MODE, "常态执行"}, {IDC_EXEC_MODE, "单次常态"},
};

const DialogTemplate kProcedure{IDD_PROCEDURE,
                                0,
                                0,
                                255,
                                247,
                                kModal,
                                0,
                                "Dialog",
                                kFont,
                                9,
                                kProcedureItems,
                                Count(kProcedureItems),
                                kProcedureInit,
                                Count(kProcedureInit)};

// ------------------------------------------------------------ 133: C preview

const DialogItem kPreviewItems[] = {
    {IDC_CODE, CtlClass::Edit, nullptr, 7, 7, 410, 285,
     kChild | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOHSCROLL | ES_READONLY |
         ES_WANTRETURN},
};

const DialogTemplate kPreview{IDD_PREVIEW,
                              0,
                              0,
                              424,
                              299,
                              kModal | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                              0,
                              "C语言伪代码预览",
                              kFont,
                              9,
                              kPreviewItems,
                              Count(kPreviewItems),
                              nullptr,
                              0};

// ------------------------------------------------------------ 160: simulator

const DialogItem kSimulatorItems[] = {
    {IDC_SIM_STEP, CtlClass::Button, "单步(F10)", 7, 7, 48, 14, kPush},
    {IDC_SIM_RUN, CtlClass::Button, "运行(F5)", 59, 7, 48, 14, kPush},
    {IDC_SIM_RESET, CtlClass::Button, "复位(&R)", 111, 7, 40, 14, kPush},
    {IDC_SIM_RUN_TO_CHANGE, CtlClass::Button, "运行到过程改变(&G)", 155, 7, 72, 14, kPush},
    {IDC_STATIC, CtlClass::Static, "速度:", 231, 10, 32, 8, kLabel},
    {IDC_SIM_SPEED, CtlClass::ComboBox, nullptr, 264, 7, 44, 60, kDropList},
    {IDC_SIM_EXPORT, CtlClass::Button, "导出CSV(&E)...", 312, 7, 56, 14, kPush},
    {IDC_SIM_SLAVE, CtlClass::Button, "Modbus从站(&M)...", 372, 7, 64, 14, kPush},
    {IDC_SIM_SLAVE_STATUS, CtlClass::Static, "未启用", 440, 6, 64, 17, kLabel | SS_NOPREFIX},
    {IDCANCEL, CtlClass::Button, "关闭", 508, 7, 45, 14, kPush},
    {IDC_SIM_PASS, CtlClass::Static, "当前遍: 未开始", 7, 28, 90, 8, kLabel},
    {IDC_SIM_TIME, CtlClass::Static, "时间: 0.000 s", 100, 28, 90, 8, kLabel},
    {IDC_SIM_CURRENT, CtlClass::Static, "本遍运行: 无", 193, 28, 76, 8, kLabel},
    {IDC_SIM_PREVIOUS, CtlClass::Static, "遍末 g_nCurProcID: -1", 271, 28, 87, 8, kLabel},
    {IDC_STATIC, CtlClass::Static, "断点:", 360, 28, 32, 8, kLabel},
    {IDC_SIM_BREAK, CtlClass::Edit, nullptr, 394, 26, 159, 12, kEntry},
    {IDC_SIM_BREAK_STATE, CtlClass::Static, "未设断点", 394, 41, 159, 8, kLabel | SS_NOPREFIX},
    {IDC_STATIC, CtlClass::Static, "程序项（▶ 本遍运行的过程）:", 7, 42, 160, 8, kLabel},
    {IDC_SIM_ITEMS, CtlClass::ListView, nullptr, 7, 52, 260, 80,
     kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL},
    {IDC_STATIC, CtlClass::Static, "寄存器（勾选的画在右侧，双击数值可改写）:", 7, 137, 260, 8, kLabel},
    {IDC_SIM_REGISTERS, CtlClass::ListView, nullptr, 7, 147, 260, 150,
     kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT},
    {IDC_SIM_ADD_TYPE, CtlClass::ComboBox, nullptr, 7, 302, 36, 60, kDropList},
    {IDC_SIM_ADD_ADDRESS, CtlClass::Edit, nullptr, 47, 302, 80, 13, kEntry},
    {IDC_SIM_ADD, CtlClass::Button, "添加(&A)", 131, 301, 40, 14, kPush},
    {IDC_SIM_REMOVE, CtlClass::Button, "删除(&D)", 175, 301, 40, 14, kPush},
    {IDC_SIM_PLOT, CtlClass::Plot, "勾选寄存器以绘图", 274, 52, 279, 263, kChild | WS_TABSTOP},
};

const DialogInitEntry kSimulatorInit[] = {
    {IDC_SIM_SPEED, "实时"},   {IDC_SIM_SPEED, "×10"},     {IDC_SIM_SPEED, "最快"},
    {IDC_SIM_ADD_TYPE, "S16"}, {IDC_SIM_ADD_TYPE, "U16"},  {IDC_SIM_ADD_TYPE, "S32"},
    {IDC_SIM_ADD_TYPE, "U32"}, {IDC_SIM_ADD_TYPE, "FP32"},
};

const DialogTemplate kSimulator{IDD_SIMULATOR,
                                0,
                                0,
                                560,
                                322,
                                kModal | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                                0,
                                "模拟运行",
                                kFont,
                                9,
                                kSimulatorItems,
                                Count(kSimulatorItems),
                                kSimulatorInit,
                                Count(kSimulatorInit)};
// ------------------------------------------------------------ 161: test scenarios

const DialogItem kScenariosItems[] = {
    {IDC_SCN_LIST, CtlClass::ListView, nullptr, 7, 7, 446, 180,
     kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL},
    {IDC_SCN_STATUS, CtlClass::Static, "", 7, 191, 330, 18, kLabel | SS_NOPREFIX},
    {IDC_SCN_RERUN, CtlClass::Button, "重新运行(&R)", 343, 192, 50, 14, kPush},
    {IDCANCEL, CtlClass::Button, "关闭", 403, 192, 50, 14, kDefPush},
};

const DialogTemplate kScenarios{IDD_SCENARIOS,
                                0,
                                0,
                                460,
                                213,
                                kModal | WS_MAXIMIZEBOX,
                                0,
                                "测试场景",
                                kFont,
                                9,
                                kScenariosItems,
                                Count(kScenariosItems),
                                nullptr,
                                0};

// ------------------------------------------------------------ 135: program check

const DialogItem kCheckItems[] = {
    {IDC_FINDINGS, CtlClass::ListView, nullptr, 7, 7, 446, 180, kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT},
    {IDC_CHECK_SUMMARY, CtlClass::Static, "", 7, 195, 300, 10, kLabel | SS_NOPREFIX},
    {IDC_RECHECK, CtlClass::Button, "重新检查", 343, 192, 50, 14, kPush},
    {IDCANCEL, CtlClass::Button, "关闭", 403, 192, 50, 14, kDefPush},
};

const DialogTemplate kCheck{IDD_CHECK, 0,          0,     460, 213,         kModal | WS_MAXIMIZEBOX,
                            0,         "检查程序", kFont, 9,   kCheckItems, Count(kCheckItems),
                            nullptr,   0};

// ------------------------------------------------------------ 136: where-used

const DialogItem kXrefItems[] = {
    {IDC_XREF_LIST, CtlClass::ListView, nullptr, 7, 7, 366, 160,
     kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT},
    {IDCANCEL, CtlClass::Button, "关闭", 323, 173, 50, 14, kDefPush},
};

const DialogTemplate kXref{IDD_XREF, 0,          0,     380, 194,        kModal | WS_MAXIMIZEBOX,
                           0,        "查找引用", kFont, 9,   kXrefItems, Count(kXrefItems),
                           nullptr,  0};

// ------------------------------------------------------------ 150: recovery

const DialogItem kRecoveryItems[] = {
    {IDC_STATIC, CtlClass::Static, "#128", 11, 11, 20, 20, kChild | SS_ICON},
    {IDC_RECOVERY_TEXT, CtlClass::Static, nullptr, 40, 10, 200, 40, kLabel | SS_NOPREFIX},
    {IDOK, CtlClass::Button, "恢复", 128, 58, 50, 14, kDefPush | WS_GROUP},
    {IDC_RECOVERY_DISCARD, CtlClass::Button, "放弃", 188, 58, 50, 14, kPush},
};

const DialogTemplate kRecovery{
    IDD_RECOVERY,          0,       0, 248, 80, kModal, 0, "恢复未保存的修改", kFont, 9, kRecoveryItems,
    Count(kRecoveryItems), nullptr, 0};

// ------------------------------------------------------------ 137: state diagram

const DialogItem kGraphItems[] = {
    {IDC_GRAPH_VIEW, CtlClass::Static, nullptr, 7, 7, 506, 300, kLabel},
    {IDC_GRAPH_STATUS, CtlClass::Static, nullptr, 7, 316, 320, 10, kLabel | SS_NOPREFIX},
    {IDC_GRAPH_SIMULATE, CtlClass::Button, "模拟运行(&M)...", 338, 313, 55, 14, kPush},
    {IDC_GRAPH_FIT, CtlClass::Button, "适应窗口(&F)", 398, 313, 55, 14, kPush},
    {IDCANCEL, CtlClass::Button, "关闭", 458, 313, 55, 14, kPush},
};

const DialogTemplate kGraph{IDD_GRAPH,   0,
                            0,           520,
                            334,         kModal | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                            0,           "程序流程图",
                            kFont,       9,
                            kGraphItems, Count(kGraphItems),
                            nullptr,     0};

// ------------------------------------------------------------ 161: Modbus slave

const DialogItem kSlaveItems[] = {
    {IDC_STATIC, CtlClass::Static, "地址:", 7, 9, 34, 8, kLabel},
    {IDC_SLAVE_HOST, CtlClass::Edit, nullptr, 44, 7, 90, 13, kEntry},
    {IDC_STATIC, CtlClass::Static, "端口:", 7, 27, 34, 8, kLabel},
    {IDC_SLAVE_PORT, CtlClass::Edit, nullptr, 44, 25, 50, 13, kEntry},
    {IDC_STATIC, CtlClass::Static, "站号:", 7, 45, 34, 8, kLabel},
    {IDC_SLAVE_UNIT, CtlClass::Edit, nullptr, 44, 43, 50, 13, kEntry},
    {IDC_STATIC, CtlClass::Static,
     "HMI 和 SCADA 可经 Modbus TCP 读写本次运行的寄存器；写入在下一遍之前生效。", 7, 62, 176, 18,
     kLabel | SS_NOPREFIX},
    {IDOK, CtlClass::Button, "启动", 77, 85, 50, 14, kDefPush},
    {IDCANCEL, CtlClass::Button, "取消", 133, 85, 50, 14, kPush},
};

const DialogTemplate kSlave{
    IDD_SIM_SLAVE,      0,       0, 190, 106, kModal, 0, "作为Modbus从站", kFont, 9, kSlaveItems,
    Count(kSlaveItems), nullptr, 0};

// ------------------------------------------------------------ 170: online

const DialogItem kOnlineItems[] = {
    {IDC_ONL_EXPORT, CtlClass::Button, "导出CSV(&E)...", 7, 7, 56, 14, kPush},
    {IDC_ONL_CHANGE, CtlClass::Button, "更改连接(&H)...", 360, 7, 60, 14, kPush},
    {IDC_ONL_DISCONNECT, CtlClass::Button, "断开(&D)", 424, 7, 44, 14, kPush},
    {IDCANCEL, CtlClass::Button, "关闭", 472, 7, 44, 14, kPush},
    {IDC_ONL_STATUS, CtlClass::Static, "未连接", 7, 26, 509, 8, kLabel | SS_NOPREFIX},
    {IDC_ONL_MESSAGE, CtlClass::Static, "", 7, 36, 509, 8, kLabel | SS_NOPREFIX},
    {IDC_ONL_WRITE, CtlClass::Static, "", 7, 46, 509, 8, kLabel | SS_NOPREFIX},
    {IDC_STATIC, CtlClass::Static, "触发:", 7, 60, 30, 8, kLabel},
    {IDC_ONL_TRIG_EXPR, CtlClass::Edit, nullptr, 39, 58, 170, 13, kEntry},
    {IDC_ONL_TRIG_PRE_LABEL, CtlClass::Static, "前:", 213, 60, 12, 8, kLabel},
    {IDC_ONL_TRIG_PRE, CtlClass::Edit, nullptr, 227, 58, 30, 13, kEntry},
    {IDC_ONL_TRIG_POST_LABEL, CtlClass::Static, "后:", 261, 60, 12, 8, kLabel},
    {IDC_ONL_TRIG_POST, CtlClass::Edit, nullptr, 275, 58, 30, 13, kEntry},
    {IDC_ONL_TRIG_ARM, CtlClass::Button, "准备(&P)", 309, 57, 40, 14, kPush},
    {IDC_ONL_TRIG_STATE, CtlClass::Static, "未准备", 353, 60, 163, 8, kLabel | SS_NOPREFIX},
    {IDC_STATIC, CtlClass::Static, "寄存器（勾选的画在右侧，双击数值写入驱动器）:", 7, 76, 240, 8, kLabel},
    {IDC_ONL_REGISTERS, CtlClass::ListView, nullptr, 7, 86, 242, 215,
     kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT},
    {IDC_ONL_ADD_TYPE, CtlClass::ComboBox, nullptr, 7, 306, 36, 60, kDropList},
    {IDC_ONL_ADD_ADDRESS, CtlClass::Edit, nullptr, 47, 306, 80, 13, kEntry},
    {IDC_ONL_ADD, CtlClass::Button, "添加(&A)", 131, 305, 40, 14, kPush},
    {IDC_ONL_REMOVE, CtlClass::Button, "删除(&R)", 175, 305, 40, 14, kPush},
    {IDC_ONL_PLOT, CtlClass::Plot, "勾选寄存器以绘图", 256, 76, 260, 243, kChild | WS_TABSTOP},
};

const DialogInitEntry kOnlineInit[] = {
    {IDC_ONL_ADD_TYPE, "S16"}, {IDC_ONL_ADD_TYPE, "U16"},  {IDC_ONL_ADD_TYPE, "S32"},
    {IDC_ONL_ADD_TYPE, "U32"}, {IDC_ONL_ADD_TYPE, "FP32"},
};

const DialogTemplate kOnline{IDD_ONLINE,
                             0,
                             0,
                             523,
                             326,
                             kModal | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                             0,
                             "在线监视",
                             kFont,
                             9,
                             kOnlineItems,
                             Count(kOnlineItems),
                             kOnlineInit,
                             Count(kOnlineInit)};

// ------------------------------------------------------------ 171: connect to a drive

const DialogItem kConnectItems[] = {
    {IDC_STATIC, CtlClass::Static, "连接方式:", 7, 9, 50, 8, kLabel},
    {IDC_CON_MODE, CtlClass::ComboBox, nullptr, 60, 7, 80, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, "TCP 地址:", 7, 27, 50, 8, kLabel},
    {IDC_CON_HOST, CtlClass::Edit, nullptr, 60, 25, 100, 13, kEntry},
    {IDC_STATIC, CtlClass::Static, "端口:", 166, 27, 38, 8, kLabel},
    {IDC_CON_PORT, CtlClass::Edit, nullptr, 206, 25, 44, 13, kEntry},
    {IDC_STATIC, CtlClass::Static, "串口:", 7, 45, 50, 8, kLabel},
    {IDC_CON_DEVICE, CtlClass::ComboBox, nullptr, 60, 43, 100, 80, kDropList},
    {IDC_STATIC, CtlClass::Static, "波特率:", 166, 45, 38, 8, kLabel},
    {IDC_CON_BAUD, CtlClass::ComboBox, nullptr, 206, 43, 44, 120, kDropList},
    {IDC_STATIC, CtlClass::Static, "校验:", 7, 63, 50, 8, kLabel},
    {IDC_CON_PARITY, CtlClass::ComboBox, nullptr, 60, 61, 50, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, "停止位:", 166, 63, 38, 8, kLabel},
    {IDC_CON_STOP, CtlClass::ComboBox, nullptr, 206, 61, 44, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, "站号:", 7, 85, 50, 8, kLabel},
    {IDC_CON_UNIT, CtlClass::Edit, nullptr, 60, 83, 50, 13, kEntry},
    {IDC_STATIC, CtlClass::Static, "字序:", 7, 103, 50, 8, kLabel},
    {IDC_CON_ORDER, CtlClass::ComboBox, nullptr, 60, 101, 100, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, "超时(毫秒):", 7, 121, 50, 8, kLabel},
    {IDC_CON_TIMEOUT, CtlClass::Edit, nullptr, 60, 119, 50, 13, kEntry},
    {IDC_STATIC, CtlClass::Static, "轮询间隔(毫秒):", 114, 121, 76, 8, kLabel},
    {IDC_CON_INTERVAL, CtlClass::Edit, nullptr, 192, 119, 58, 13, kEntry},
    {IDC_CON_RESULT, CtlClass::Static, "", 7, 139, 243, 18, kLabel | SS_NOPREFIX},
    {IDOK, CtlClass::Button, "连接", 140, 161, 50, 14, kDefPush},
    {IDCANCEL, CtlClass::Button, "取消", 200, 161, 50, 14, kPush},
};

const DialogInitEntry kConnectInit[] = {
    {IDC_CON_MODE, "Modbus TCP"}, {IDC_CON_MODE, "Modbus RTU"},  {IDC_CON_PARITY, "无"},
    {IDC_CON_PARITY, "偶"},       {IDC_CON_PARITY, "奇"},        {IDC_CON_STOP, "1"},
    {IDC_CON_STOP, "2"},          {IDC_CON_ORDER, "低位字在前"}, {IDC_CON_ORDER, "高位字在前"},
};

const DialogTemplate kConnect{IDD_ONLINE_CONNECT,
                              0,
                              0,
                              257,
                              182,
                              kModal,
                              0,
                              "连接驱动器",
                              kFont,
                              9,
                              kConnectItems,
                              Count(kConnectItems),
                              kConnectInit,
                              Count(kConnectInit)};

// ------------------------------------------------------------ 172: a backup under way

const DialogItem kBackupItems[] = {
    {IDC_SNAP_SOURCE, CtlClass::Static, "", 7, 7, 256, 8, kLabel | SS_NOPREFIX},
    {IDC_SNAP_STATUS, CtlClass::Static, "", 7, 19, 256, 26, kLabel | SS_NOPREFIX},
    {IDC_SNAP_PROGRESS, CtlClass::Static, "", 7, 49, 256, 10, kLabel},
    {IDC_SNAP_STOP, CtlClass::Button, "取消", 159, 66, 50, 14, kPush},
    {IDCANCEL, CtlClass::Button, "关闭", 213, 66, 50, 14, kPush},
};

const DialogTemplate kBackup{
    IDD_SNAPSHOT_BACKUP, 0,       0, 270, 87, kModal, 0, "备份参数", kFont, 9, kBackupItems,
    Count(kBackupItems), nullptr, 0};

// ------------------------------------------------------------ 173: a drive against a snapshot

const DialogItem kCompareItems[] = {
    {IDC_SNAP_SOURCE, CtlClass::Static, "", 7, 7, 386, 8, kLabel | SS_NOPREFIX},
    {IDC_STATIC, CtlClass::Static, "不同的寄存器（勾选的可恢复为快照中的值）(&G):", 7, 19, 386, 8, kLabel},
    {IDC_SNAP_LIST, CtlClass::ListView, nullptr, 7, 29, 386, 170,
     kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT},
    {IDC_SNAP_STATUS, CtlClass::Edit, nullptr, 7, 203, 386, 26, kDisplay},
    {IDC_SNAP_PROGRESS, CtlClass::Static, "", 7, 231, 386, 10, kLabel},
    {IDC_SNAP_RESTORE, CtlClass::Button, "恢复勾选的(&R)...", 7, 247, 70, 14, kPush},
    {IDC_SNAP_RECOMPARE, CtlClass::Button, "重新比较(&C)", 81, 247, 56, 14, kPush},
    {IDC_SNAP_STOP, CtlClass::Button, "取消", 289, 247, 50, 14, kPush},
    {IDCANCEL, CtlClass::Button, "关闭", 343, 247, 50, 14, kPush},
};

const DialogTemplate kCompare{
    IDD_SNAPSHOT_COMPARE, 0,       0, 400, 268, kModal, 0, "与快照比较", kFont, 9, kCompareItems,
    Count(kCompareItems), nullptr, 0};

// ------------------------------------------------------------ 174: the record of writes

const DialogItem kWriteLogItems[] = {
    {IDC_WLOG_STATUS, CtlClass::Static, "", 7, 7, 496, 8, kLabel | SS_NOPREFIX},
    {IDC_WLOG_LIST, CtlClass::ListView, nullptr, 7, 19, 496, 222,
     kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT},
    {IDC_WLOG_REFRESH, CtlClass::Button, "刷新(&F)", 399, 247, 50, 14, kPush},
    {IDCANCEL, CtlClass::Button, "关闭", 453, 247, 50, 14, kPush},
};

const DialogTemplate kWriteLog{
    IDD_WRITE_LOG,         0,       0, 510, 268, kModal, 0, "写入记录", kFont, 9, kWriteLogItems,
    Count(kWriteLogItems), nullptr, 0};

// One template a name.
// clang-format off
const DialogTemplate* const kTemplates[] = {&kAbout,     &kMain,  &kCondition, &kProcedure, &kPreview,
                                            &kCheck,     &kXref,  &kRecovery,  &kGraph,     &kSimulator,
                                            &kScenarios, &kSlave, &kOnline,    &kConnect,   &kBackup,
                                            &kCompare,   &kWriteLog};
// clang-format on

}  // namespace

const DialogTemplate* FindDialogTemplate(int nId)
{
    for (const DialogTemplate* pTemplate : kTemplates)
        if (pTemplate->nId == nId)
            return pTemplate;
    return nullptr;
}
