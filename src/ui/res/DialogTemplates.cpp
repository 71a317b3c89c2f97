/*
 * Keeps the program's dialogs as constant tables and hands one out by id in the running language.
 * FindDialogTemplate scans kTemplates and passes the match to InRunningLanguage, which has
 * Translate build a copy and then returns the table itself, a copy kept from an earlier call, or
 * the new one. Translation happens at lookup, so a language change shows at the next one. Kept
 * copies are shared under a mutex and never freed, so a returned pointer stays valid. A new dialog
 * also needs an entry in kTemplates.
 */
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "model/Translate.h"
#include "ui/res/Resource.h"
#include "ui/toolkit/DialogTemplate.h"

// The program's dialog templates. Positions and sizes are in dialog units;
// controls are listed in tab order.

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kPush = kChild | WS_TABSTOP | BS_PUSHBUTTON;
// Marks the button that Enter presses. A dialog should have at most one, and none of the tables
// below has two.
constexpr DWORD kDefPush = kChild | WS_TABSTOP | BS_DEFPUSHBUTTON;
// SS_LEFT wraps text at the control's width, so a label 18 units high has room for two lines of 8.
// An & marks a shortcut letter unless SS_NOPREFIX is added, which a label needs when its text may
// hold a literal &, such as a path.
constexpr DWORD kLabel = kChild | SS_LEFT;
constexpr DWORD kEntry = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Leaving out ES_AUTOHSCROLL makes a multi-line edit wrap long lines, so a vertical scroll bar is
// enough.
constexpr DWORD kDisplay = kChild | WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY;
// The height of a drop-down combo includes its open list. In the condition editor the type combo
// at y 72 has height 60 and so reaches 132, past the combo at y 91, yet the two do not overlap
// while closed. Without CBS_SORT, entries keep the order in which they are added.
constexpr DWORD kDropList = kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

// DS_SETFONT says that the template names its own font. Dialog units are derived from that font,
// so changing it rescales the layouts.
constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// untranslated: a font name
constexpr const char* kFont = "宋体";

// Taking the array by reference lets the compiler deduce N, so a count follows its table when rows
// are added. A plain pointer does not compile here.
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
    {IDC_STATIC, CtlClass::Static, N_("Tavrin 1.0 版"), 40, 10, 119, 8, kLabel | SS_NOPREFIX},
    {IDOK, CtlClass::Button, N_("确定"), 178, 7, 50, 14, kDefPush | WS_GROUP},
};

// Fields go by position: id, x, y, width, height, style, extended style, caption, font, point
// size, items and their count, initial combo entries and their count. A dialog with no entries to
// preload passes nullptr and 0 for the last two.
const DialogTemplate kAbout{
    IDD_ABOUTBOX,       0,       0, 235, 55, kModal, 0, N_("关于 Tavrin"), kFont, 9, kAboutItems,
    Count(kAboutItems), nullptr, 0};

// ------------------------------------------------------------ 102: main window

const DialogItem kMainItems[] = {
    {IDC_LIST, CtlClass::ListView, nullptr, 7, 7, 306, 143, kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT},
    {IDC_ADD_PROCEDURE, CtlClass::Button, N_("添加过程"), 11, 166, 53, 14, kPush},
    {IDC_ADD_CONDITION, CtlClass::Button, N_("添加条件"), 80, 166, 53, 14, kPush},
    {IDC_TRANSLATE, CtlClass::Button, N_("翻译为C语言"), 148, 166, 50, 14, kPush},
    {IDC_OPEN, CtlClass::Button, N_("打开"), 219, 166, 33, 14, kPush},
    {IDC_SAVE, CtlClass::Button, N_("保存"), 262, 166, 33, 14, kPush},
};

// The main window is itself a dialog. WS_VISIBLE shows it on creation, and WS_EX_APPWINDOW gives
// it a taskbar button.
const DialogTemplate kMain{
    IDD_MAIN,        0,        0,     320, 200,        kModal | WS_VISIBLE | WS_MINIMIZEBOX,
    WS_EX_APPWINDOW, "Tavrin", kFont, 9,   kMainItems, Count(kMainItems),
    nullptr,         0};

// ------------------------------------------------------------ 129: condition editor

const DialogItem kConditionItems[] = {
    {IDOK, CtlClass::Button, N_("添加条件"), 92, 182, 50, 14, kDefPush},
    {IDCANCEL, CtlClass::Button, N_("取 消"), 155, 182, 50, 14, kPush},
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
    {IDC_KEY_LPAREN, CtlClass::Button, "（", 77, 133, 19, 14, kPush},   // untranslated: a key
    {IDC_KEY_RPAREN, CtlClass::Button, "）", 101, 133, 19, 14, kPush},  // untranslated: a key
    {IDC_KEY_BACK, CtlClass::Button, N_("←退格"), 200, 133, 35, 14, kPush},
    {IDC_KEY_ADD, CtlClass::Button, "＋", 24, 112, 19, 14, kPush},
    {IDC_KEY_SUB, CtlClass::Button, "－", 50, 112, 19, 14, kPush},
    {IDC_KEY_MUL, CtlClass::Button, "×", 76, 112, 19, 14, kPush},
    {IDC_KEY_DIV, CtlClass::Button, "÷", 102, 112, 19, 14, kPush},
    {IDC_STATIC, CtlClass::Static, N_("起始地址: 0x"), 84, 75, 58, 8, kLabel},
    {IDC_REG_ADDR, CtlClass::Edit, nullptr, 143, 72, 30, 12, kEntry},
    {IDC_REG_TYPE, CtlClass::ComboBox, nullptr, 52, 72, 31, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, N_("数据类型:"), 13, 75, 37, 8, kLabel},
    {IDC_INSERT_REG, CtlClass::Button, N_("插入寄存器"), 180, 70, 50, 14, kPush},
    {IDC_STATIC, CtlClass::Static, N_("数据类型:"), 13, 93, 37, 8, kLabel},
    {IDC_VALUE_TYPE, CtlClass::ComboBox, nullptr, 52, 91, 31, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, N_("数值:"), 93, 93, 36, 8, kLabel},
    {IDC_VALUE, CtlClass::Edit, nullptr, 130, 90, 44, 14, kEntry},
    {IDC_INSERT_VALUE, CtlClass::Button, N_("插入数据"), 180, 90, 50, 14, kPush},
    {IDC_STATIC, CtlClass::Static, N_("条件ID:"), 14, 185, 29, 8, kLabel},
    {IDC_ITEM_ID, CtlClass::Edit, nullptr, 47, 183, 30, 12, kEntry},
    {IDC_STATIC, CtlClass::Static, N_("源过程:"), 6, 163, 38, 8, kLabel},
    {IDC_STATIC, CtlClass::Static, N_("目标TRUE:"), 85, 163, 36, 8, kLabel},
    {IDC_SOURCE, CtlClass::ComboBox, nullptr, 44, 161, 31, 95, kDropList},
    {IDC_TRUE, CtlClass::ComboBox, nullptr, 121, 161, 31, 95, kDropList},
    {IDC_STATIC, CtlClass::Static, N_("目标FALSE:"), 162, 163, 41, 8, kLabel},
    {IDC_FALSE, CtlClass::ComboBox, nullptr, 203, 161, 31, 96, kDropList & ~WS_VSCROLL},
};

// Each entry adds one line to the combo with that id, and its place among that combo's entries is
// its index: S16 is 0 and FP32 is 4 in both. The source, true and false combos get nothing here
// and start empty. The procedure, simulator and online tables repeat these five types in this
// order, so a new type has to go into all six lists.
const DialogInitEntry kConditionInit[] = {
    {IDC_REG_TYPE, "S16"},   {IDC_REG_TYPE, "U16"},    {IDC_REG_TYPE, "S32"},   {IDC_REG_TYPE, "U32"},
    {IDC_REG_TYPE, "FP32"},  {IDC_VALUE_TYPE, "S16"},  {IDC_VALUE_TYPE, "U16"}, {IDC_VALUE_TYPE, "S32"},
    {IDC_VALUE_TYPE, "U32"}, {IDC_VALUE_TYPE, "FP32"},
};

// This editor and the procedure editor give the same key ids different meanings: IDC_KEY_LT_XOR is
// less-than here and ^ there, and IDC_KEY_NOT is NOT here and ~ there. Code that handles a key has
// to know which dialog it came from.
const DialogTemplate kCondition{IDD_CONDITION,
                                0,
                                0,
                                252,
                                213,
                                kModal,
                                0,
                                N_("添加触发条件"),
                                kFont,
                                9,
                                kConditionItems,
                                Count(kConditionItems),
                                kConditionInit,
                                Count(kConditionInit)};

// ------------------------------------------------------------ 131: procedure editor

const DialogItem kProcedureItems[] = {
    {IDOK, CtlClass::Button, N_("添加过程"), 146, 220, 48, 15, kDefPush},
    {IDCANCEL, CtlClass::Button, N_("取 消"), 197, 220, 46, 15, kPush},
    {IDC_DISPLAY, CtlClass::Edit, nullptr, 12, 75, 187, 34, kDisplay},
    {IDC_KEY_LPAREN, CtlClass::Button, "（", 36, 194, 19, 15, kPush},  // untranslated: a key
    {IDC_KEY_RPAREN, CtlClass::Button, "）", 62, 194, 19, 15, kPush},  // untranslated: a key
    {IDC_KEY_BACK, CtlClass::Button, N_("←退格"), 166, 175, 35, 15, kPush},
    {IDC_KEY_ADD, CtlClass::Button, "＋", 62, 175, 19, 15, kPush},
    {IDC_KEY_SUB, CtlClass::Button, "－", 88, 175, 19, 15, kPush},
    {IDC_KEY_MUL, CtlClass::Button, "×", 114, 175, 19, 15, kPush},
    {IDC_KEY_DIV, CtlClass::Button, "÷", 140, 175, 19, 15, kPush},
    {IDC_STATIC, CtlClass::Static, N_("起始地址: 0x"), 84, 116, 58, 9, kLabel},
    {IDC_REG_ADDR, CtlClass::Edit, nullptr, 143, 113, 30, 13, kEntry},
    {IDC_REG_TYPE, CtlClass::ComboBox, nullptr, 52, 113, 31, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, N_("数据类型:"), 13, 117, 37, 9, kLabel},
    {IDC_INSERT_REG, CtlClass::Button, N_("插入寄存器"), 180, 112, 50, 15, kPush},
    {IDC_STATIC, CtlClass::Static, N_("数据类型:"), 13, 137, 37, 9, kLabel},
    {IDC_VALUE_TYPE, CtlClass::ComboBox, nullptr, 52, 134, 31, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, N_("数值:"), 93, 136, 36, 9, kLabel},
    {IDC_VALUE, CtlClass::Edit, nullptr, 130, 132, 44, 15, kEntry},
    {IDC_INSERT_VALUE, CtlClass::Button, N_("插入数据"), 180, 132, 50, 15, kPush},
    // Wide enough for "添加表达式" on one line.
    {IDC_COMMIT, CtlClass::Button, N_("添加表达式"), 204, 79, 44, 21, kPush | BS_MULTILINE},
    {IDC_STATEMENTS, CtlClass::ListBox, nullptr, 12, 11, 231, 59,
     kChild | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT},
    {IDC_KEY_EQ, CtlClass::Button, "＝", 36, 175, 19, 15, kPush},
    // "&&" shows a single '&'.
    {IDC_KEY_AND, CtlClass::Button, "&&", 88, 194, 19, 15, kPush},
    {IDC_KEY_OR, CtlClass::Button, "|", 114, 194, 19, 15, kPush},
    {IDC_KEY_NOT, CtlClass::Button, "~", 140, 194, 19, 15, kPush},
    {IDC_KEY_LT_XOR, CtlClass::Button, "^", 166, 194, 19, 15, kPush},
    {IDC_KEY_CALL, CtlClass::Button, N_("调用子过程"), 92, 152, 50, 15, kPush},
    {IDC_PROC_NUMBER, CtlClass::Edit, nullptr, 57, 154, 31, 12, kEntry},
    {IDC_STATIC, CtlClass::Static, N_("过程序号:"), 6, 156, 50, 8, kLabel},
    {IDC_KEY_GOTO, CtlClass::Button, N_("转跳到过程"), 148, 152, 50, 15, kPush},
    {IDC_STATIC, CtlClass::Static, N_("过程ID:"), 13, 224, 29, 8, kLabel},
    {IDC_ITEM_ID, CtlClass::Edit, nullptr, 44, 222, 22, 12, kEntry},
    {IDC_EXEC_MODE, CtlClass::ComboBox, nullptr, 69, 221, 74, 57, kDropList},
};

// The last four entries fill the execution mode combo, as indices 0 to 3. Their text is
// translated, so only the index is the same in every language, and reordering them changes what an
// index means.
const DialogInitEntry kProcedureInit[] = {
    {IDC_REG_TYPE, "S16"},           {IDC_REG_TYPE, "U16"},           {IDC_REG_TYPE, "S32"},
    {IDC_REG_TYPE, "U32"},           {IDC_REG_TYPE, "FP32"},          {IDC_VALUE_TYPE, "S16"},
    {IDC_VALUE_TYPE, "U16"},         {IDC_VALUE_TYPE, "S32"},         {IDC_VALUE_TYPE, "U32"},
    {IDC_VALUE_TYPE, "FP32"},        {IDC_EXEC_MODE, N_("条件单次")}, {IDC_EXEC_MODE, N_("条件常态")},
    {IDC_EXEC_MODE, N_("常态执行")}, {IDC_EXEC_MODE, N_("单次常态")},
};

// IDOK adds the whole procedure and is the default button, while IDC_COMMIT, labelled for adding
// one expression, is a plain one. Enter therefore stands for finishing the procedure, not the
// expression.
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

// The code box fills the dialog up to a margin of 7 units: 7 + 410 = 417 = 424 - 7. Its horizontal
// scroll styles keep long lines of code unwrapped. There is no button, so the user closes it from
// the caption.
const DialogTemplate kPreview{IDD_PREVIEW,
                              0,
                              0,
                              424,
                              299,
                              kModal | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                              0,
                              N_("C语言伪代码预览"),
                              kFont,
                              9,
                              kPreviewItems,
                              Count(kPreviewItems),
                              nullptr,
                              0};

// ------------------------------------------------------------ 160: simulator

const DialogItem kSimulatorItems[] = {
    {IDC_SIM_STEP, CtlClass::Button, N_("单步(F10)"), 7, 7, 48, 14, kPush},
    {IDC_SIM_RUN, CtlClass::Button, N_("运行(F5)"), 59, 7, 48, 14, kPush},
    {IDC_SIM_RESET, CtlClass::Button, N_("复位(&R)"), 111, 7, 40, 14, kPush},
    {IDC_SIM_RUN_TO_CHANGE, CtlClass::Button, N_("运行到过程改变(&G)"), 155, 7, 72, 14, kPush},
    {IDC_STATIC, CtlClass::Static, N_("速度:"), 231, 10, 32, 8, kLabel},
    {IDC_SIM_SPEED, CtlClass::ComboBox, nullptr, 264, 7, 44, 60, kDropList},
    {IDC_SIM_EXPORT, CtlClass::Button, N_("导出CSV(&E)..."), 312, 7, 56, 14, kPush},
    {IDC_SIM_SLAVE, CtlClass::Button, N_("Modbus从站(&M)..."), 372, 7, 64, 14, kPush},
    {IDC_SIM_SLAVE_STATUS, CtlClass::Static, N_("未启用"), 440, 6, 64, 17, kLabel | SS_NOPREFIX},
    {IDCANCEL, CtlClass::Button, N_("关闭"), 508, 7, 45, 14, kPush},
    {IDC_SIM_PASS, CtlClass::Static, N_("当前遍: 未开始"), 7, 28, 82, 8, kLabel},
    {IDC_SIM_TIME, CtlClass::Static, N_("时间: 0.000 s"), 92, 28, 66, 8, kLabel},
    {IDC_SIM_CURRENT, CtlClass::Static, N_("本遍运行: 无"), 161, 28, 98, 8, kLabel},
    {IDC_SIM_PREVIOUS, CtlClass::Static, N_("遍末 g_nCurProcID: -1"), 262, 28, 88, 8, kLabel},
    {IDC_STATIC, CtlClass::Static, N_("断点:"), 352, 28, 40, 8, kLabel},
    {IDC_SIM_BREAK, CtlClass::Edit, nullptr, 394, 26, 159, 12, kEntry},
    {IDC_SIM_BREAK_STATE, CtlClass::Static, N_("未设断点"), 394, 41, 159, 8, kLabel | SS_NOPREFIX},
    {IDC_STATIC, CtlClass::Static, N_("程序项（▶ 本遍运行的过程）:"), 7, 42, 160, 8, kLabel},
    {IDC_SIM_ITEMS, CtlClass::ListView, nullptr, 7, 52, 260, 80,
     kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL},
    {IDC_STATIC, CtlClass::Static, N_("寄存器（勾选的画在右侧，双击数值可改写）:"), 7, 137, 260, 8, kLabel},
    {IDC_SIM_REGISTERS, CtlClass::ListView, nullptr, 7, 147, 260, 150,
     kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT},
    {IDC_SIM_ADD_TYPE, CtlClass::ComboBox, nullptr, 7, 302, 36, 60, kDropList},
    {IDC_SIM_ADD_ADDRESS, CtlClass::Edit, nullptr, 47, 302, 80, 13, kEntry},
    {IDC_SIM_ADD, CtlClass::Button, N_("添加(&A)"), 131, 301, 40, 14, kPush},
    {IDC_SIM_REMOVE, CtlClass::Button, N_("删除(&D)"), 175, 301, 40, 14, kPush},
    {IDC_SIM_PLOT, CtlClass::Plot, N_("勾选寄存器以绘图"), 274, 52, 279, 263, kChild | WS_TABSTOP},
};

// An index counts within one combo, not across the table: the speeds are 0 for real time, 1 for
// ten times and 2 for fastest, and the types start again at 0.
const DialogInitEntry kSimulatorInit[] = {
    {IDC_SIM_SPEED, N_("实时")}, {IDC_SIM_SPEED, "×10"},     {IDC_SIM_SPEED, N_("最快")},
    {IDC_SIM_ADD_TYPE, "S16"},   {IDC_SIM_ADD_TYPE, "U16"},  {IDC_SIM_ADD_TYPE, "S32"},
    {IDC_SIM_ADD_TYPE, "U32"},   {IDC_SIM_ADD_TYPE, "FP32"},
};

// Labels such as the pass, the time and g_nCurProcID: -1 show their table text until code sets
// them, so that text has to agree with a simulation that has not started. The plot ends at 274 +
// 279 = 553 and 52 + 263 = 315, which leaves a margin of 7 in 560 by 322.
const DialogTemplate kSimulator{IDD_SIMULATOR,
                                0,
                                0,
                                560,
                                322,
                                kModal | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                                0,
                                N_("模拟运行"),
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
    {IDC_SCN_RERUN, CtlClass::Button, N_("重新运行(&R)"), 343, 192, 50, 14, kPush},
    {IDCANCEL, CtlClass::Button, N_("关闭"), 403, 192, 50, 14, kDefPush},
};

// Close is IDCANCEL with the default style, so Enter and Esc both stand for closing; running again
// takes a click or its shortcut letter.
const DialogTemplate kScenarios{IDD_SCENARIOS,
                                0,
                                0,
                                460,
                                213,
                                kModal | WS_MAXIMIZEBOX,
                                0,
                                N_("测试场景"),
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
    {IDC_RECHECK, CtlClass::Button, N_("重新检查"), 343, 192, 50, 14, kPush},
    {IDCANCEL, CtlClass::Button, N_("关闭"), 403, 192, 50, 14, kDefPush},
};

// Laid out like the scenarios dialog, with the same size and button places. Enter closes here too;
// it does not check again.
const DialogTemplate kCheck{IDD_CHECK,   0,
                            0,           460,
                            213,         kModal | WS_MAXIMIZEBOX,
                            0,           N_("检查程序"),
                            kFont,       9,
                            kCheckItems, Count(kCheckItems),
                            nullptr,     0};

// ------------------------------------------------------------ 136: where-used

const DialogItem kXrefItems[] = {
    {IDC_XREF_LIST, CtlClass::ListView, nullptr, 7, 7, 366, 160,
     kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT},
    {IDCANCEL, CtlClass::Button, N_("关闭"), 323, 173, 50, 14, kDefPush},
};

const DialogTemplate kXref{
    IDD_XREF,          0,       0, 380, 194, kModal | WS_MAXIMIZEBOX, 0, N_("查找引用"), kFont, 9, kXrefItems,
    Count(kXrefItems), nullptr, 0};

// ------------------------------------------------------------ 150: recovery

const DialogItem kRecoveryItems[] = {
    {IDC_STATIC, CtlClass::Static, "#128", 11, 11, 20, 20, kChild | SS_ICON},
    {IDC_RECOVERY_TEXT, CtlClass::Static, nullptr, 40, 10, 200, 40, kLabel | SS_NOPREFIX},
    {IDOK, CtlClass::Button, N_("恢复"), 128, 58, 50, 14, kDefPush | WS_GROUP},
    {IDC_RECOVERY_DISCARD, CtlClass::Button, N_("放弃"), 188, 58, 50, 14, kPush},
};

// Discarding has its own id instead of IDCANCEL. Windows reports Esc and the close box as
// IDCANCEL, so neither arrives as a press of the button that drops the unsaved changes.
// IDC_RECOVERY_TEXT has null text and is blank until code fills it.
const DialogTemplate kRecovery{
    IDD_RECOVERY,          0,       0, 248, 80, kModal, 0, N_("恢复未保存的修改"), kFont, 9, kRecoveryItems,
    Count(kRecoveryItems), nullptr, 0};

// ------------------------------------------------------------ 137: state diagram

const DialogItem kGraphItems[] = {
    {IDC_GRAPH_VIEW, CtlClass::Static, nullptr, 7, 7, 506, 300, kLabel},
    {IDC_GRAPH_STATUS, CtlClass::Static, nullptr, 7, 316, 320, 10, kLabel | SS_NOPREFIX},
    {IDC_GRAPH_SIMULATE, CtlClass::Button, N_("模拟运行(&M)..."), 338, 313, 55, 14, kPush},
    {IDC_GRAPH_FIT, CtlClass::Button, N_("适应窗口(&F)"), 398, 313, 55, 14, kPush},
    {IDCANCEL, CtlClass::Button, N_("关闭"), 458, 313, 55, 14, kPush},
};

// IDC_GRAPH_VIEW is a static without text, so the template alone leaves a blank area of 506 by 300
// units there.
const DialogTemplate kGraph{IDD_GRAPH,   0,
                            0,           520,
                            334,         kModal | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                            0,           N_("程序流程图"),
                            kFont,       9,
                            kGraphItems, Count(kGraphItems),
                            nullptr,     0};

// ------------------------------------------------------------ 161: Modbus slave

const DialogItem kSlaveItems[] = {
    {IDC_STATIC, CtlClass::Static, N_("地址:"), 7, 9, 34, 8, kLabel},
    {IDC_SLAVE_HOST, CtlClass::Edit, nullptr, 44, 7, 90, 13, kEntry},
    {IDC_STATIC, CtlClass::Static, N_("端口:"), 7, 27, 34, 8, kLabel},
    {IDC_SLAVE_PORT, CtlClass::Edit, nullptr, 44, 25, 50, 13, kEntry},
    {IDC_STATIC, CtlClass::Static, N_("站号:"), 7, 45, 34, 8, kLabel},
    {IDC_SLAVE_UNIT, CtlClass::Edit, nullptr, 44, 43, 50, 13, kEntry},
    {IDC_STATIC, CtlClass::Static,
     N_("HMI 和 SCADA 可经 Modbus TCP 读写本次运行的寄存器；写入在下一遍之前生效。"), 7, 62, 176, 18,
     kLabel | SS_NOPREFIX},
    {IDOK, CtlClass::Button, N_("启动"), 77, 85, 50, 14, kDefPush},
    {IDCANCEL, CtlClass::Button, N_("取消"), 133, 85, 50, 14, kPush},
};

// The host, port and unit fields have null text, so any starting values have to be set in code.
// Enter stands for starting.
const DialogTemplate kSlave{
    IDD_SIM_SLAVE,      0,       0, 190, 106, kModal, 0, N_("作为Modbus从站"), kFont, 9, kSlaveItems,
    Count(kSlaveItems), nullptr, 0};

// ------------------------------------------------------------ 170: online

const DialogItem kOnlineItems[] = {
    {IDC_ONL_EXPORT, CtlClass::Button, N_("导出CSV(&E)..."), 7, 7, 56, 14, kPush},
    {IDC_ONL_CHANGE, CtlClass::Button, N_("更改连接(&H)..."), 360, 7, 60, 14, kPush},
    {IDC_ONL_DISCONNECT, CtlClass::Button, N_("断开(&D)"), 424, 7, 44, 14, kPush},
    {IDCANCEL, CtlClass::Button, N_("关闭"), 472, 7, 44, 14, kPush},
    {IDC_ONL_STATUS, CtlClass::Static, N_("未连接"), 7, 26, 509, 8, kLabel | SS_NOPREFIX},
    {IDC_ONL_MESSAGE, CtlClass::Static, "", 7, 36, 509, 8, kLabel | SS_NOPREFIX},
    {IDC_ONL_WRITE, CtlClass::Static, "", 7, 46, 509, 8, kLabel | SS_NOPREFIX},
    {IDC_STATIC, CtlClass::Static, N_("触发:"), 7, 60, 30, 8, kLabel},
    {IDC_ONL_TRIG_EXPR, CtlClass::Edit, nullptr, 39, 58, 160, 13, kEntry},
    {IDC_ONL_TRIG_PRE_LABEL, CtlClass::Static, N_("前:"), 202, 60, 24, 8, kLabel},
    {IDC_ONL_TRIG_PRE, CtlClass::Edit, nullptr, 227, 58, 28, 13, kEntry},
    {IDC_ONL_TRIG_POST_LABEL, CtlClass::Static, N_("后:"), 258, 60, 16, 8, kLabel},
    {IDC_ONL_TRIG_POST, CtlClass::Edit, nullptr, 275, 58, 30, 13, kEntry},
    {IDC_ONL_TRIG_ARM, CtlClass::Button, N_("准备(&P)"), 309, 57, 40, 14, kPush},
    {IDC_ONL_TRIG_STATE, CtlClass::Static, N_("未准备"), 353, 60, 163, 8, kLabel | SS_NOPREFIX},
    {IDC_STATIC, CtlClass::Static, N_("寄存器（勾选的画在右侧，双击数值写入驱动器）:"), 7, 76, 240, 8,
     kLabel},
    {IDC_ONL_REGISTERS, CtlClass::ListView, nullptr, 7, 86, 242, 215,
     kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT},
    {IDC_ONL_ADD_TYPE, CtlClass::ComboBox, nullptr, 7, 306, 36, 60, kDropList},
    {IDC_ONL_ADD_ADDRESS, CtlClass::Edit, nullptr, 47, 306, 80, 13, kEntry},
    {IDC_ONL_ADD, CtlClass::Button, N_("添加(&A)"), 131, 305, 40, 14, kPush},
    {IDC_ONL_REMOVE, CtlClass::Button, N_("删除(&R)"), 175, 305, 40, 14, kPush},
    {IDC_ONL_PLOT, CtlClass::Plot, N_("勾选寄存器以绘图"), 256, 76, 260, 243, kChild | WS_TABSTOP},
};

// Same order as the simulator's type combo, so an index means the same type in both: 3 is U32.
const DialogInitEntry kOnlineInit[] = {
    {IDC_ONL_ADD_TYPE, "S16"}, {IDC_ONL_ADD_TYPE, "U16"},  {IDC_ONL_ADD_TYPE, "S32"},
    {IDC_ONL_ADD_TYPE, "U32"}, {IDC_ONL_ADD_TYPE, "FP32"},
};

// Shortcut letters differ from the simulator's: D disconnects here but removes a register there,
// and R removes here but resets there. Within this dialog no letter is used twice, which a new
// label has to respect. The three text lines at y 26, 36 and 46 are separate controls, so setting
// one leaves the others standing.
const DialogTemplate kOnline{IDD_ONLINE,
                             0,
                             0,
                             523,
                             326,
                             kModal | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                             0,
                             N_("在线监视"),
                             kFont,
                             9,
                             kOnlineItems,
                             Count(kOnlineItems),
                             kOnlineInit,
                             Count(kOnlineInit)};

// ------------------------------------------------------------ 171: connect to a drive

const DialogItem kConnectItems[] = {
    {IDC_STATIC, CtlClass::Static, N_("连接方式:"), 7, 9, 50, 8, kLabel},
    {IDC_CON_MODE, CtlClass::ComboBox, nullptr, 60, 7, 80, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, N_("TCP 地址:"), 7, 27, 50, 8, kLabel},
    {IDC_CON_HOST, CtlClass::Edit, nullptr, 60, 25, 100, 13, kEntry},
    {IDC_STATIC, CtlClass::Static, N_("端口:"), 166, 27, 38, 8, kLabel},
    {IDC_CON_PORT, CtlClass::Edit, nullptr, 206, 25, 44, 13, kEntry},
    {IDC_STATIC, CtlClass::Static, N_("串口:"), 7, 45, 50, 8, kLabel},
    {IDC_CON_DEVICE, CtlClass::ComboBox, nullptr, 60, 43, 100, 80, kDropList},
    {IDC_STATIC, CtlClass::Static, N_("波特率:"), 166, 45, 38, 8, kLabel},
    {IDC_CON_BAUD, CtlClass::ComboBox, nullptr, 206, 43, 44, 120, kDropList},
    {IDC_STATIC, CtlClass::Static, N_("校验:"), 7, 63, 50, 8, kLabel},
    {IDC_CON_PARITY, CtlClass::ComboBox, nullptr, 60, 61, 50, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, N_("停止位:"), 166, 63, 38, 8, kLabel},
    {IDC_CON_STOP, CtlClass::ComboBox, nullptr, 206, 61, 44, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, N_("站号:"), 7, 85, 50, 8, kLabel},
    {IDC_CON_UNIT, CtlClass::Edit, nullptr, 60, 83, 50, 13, kEntry},
    {IDC_STATIC, CtlClass::Static, N_("字序:"), 7, 103, 50, 8, kLabel},
    {IDC_CON_ORDER, CtlClass::ComboBox, nullptr, 60, 101, 100, 60, kDropList},
    {IDC_STATIC, CtlClass::Static, N_("超时(毫秒):"), 7, 121, 50, 8, kLabel},
    {IDC_CON_TIMEOUT, CtlClass::Edit, nullptr, 60, 119, 50, 13, kEntry},
    {IDC_STATIC, CtlClass::Static, N_("轮询间隔(毫秒):"), 114, 121, 76, 8, kLabel},
    {IDC_CON_INTERVAL, CtlClass::Edit, nullptr, 192, 119, 58, 13, kEntry},
    {IDC_CON_RESULT, CtlClass::Static, "", 7, 139, 243, 18, kLabel | SS_NOPREFIX},
    {IDOK, CtlClass::Button, N_("连接"), 140, 161, 50, 14, kDefPush},
    {IDCANCEL, CtlClass::Button, N_("取消"), 200, 161, 50, 14, kPush},
};

// An index here is not the value it stands for. Stop bits "1" is index 0 and "2" is index 1, and
// parity runs none, even, odd, whereas the Windows constants put odd at 1 and even at 2. Code has
// to map them explicitly. The serial device and baud rate combos have no entries here and start
// empty.
const DialogInitEntry kConnectInit[] = {
    {IDC_CON_MODE, "Modbus TCP"}, {IDC_CON_MODE, "Modbus RTU"},      {IDC_CON_PARITY, N_("无")},
    {IDC_CON_PARITY, N_("偶")},   {IDC_CON_PARITY, N_("奇")},        {IDC_CON_STOP, "1"},
    {IDC_CON_STOP, "2"},          {IDC_CON_ORDER, N_("低位字在前")}, {IDC_CON_ORDER, N_("高位字在前")},
};

// Both groups of fields are present whatever the mode: host and port on the second row, serial
// device, baud rate, parity and stop bits on the next two. The template itself neither hides nor
// disables either group.
const DialogTemplate kConnect{IDD_ONLINE_CONNECT,
                              0,
                              0,
                              257,
                              182,
                              kModal,
                              0,
                              N_("连接驱动器"),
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
    {IDC_SNAP_STOP, CtlClass::Button, N_("取消"), 159, 66, 50, 14, kPush},
    {IDCANCEL, CtlClass::Button, N_("关闭"), 213, 66, 50, 14, kPush},
};

// Stopping has its own id, apart from closing, which is IDCANCEL and so also what Esc sends. The
// compare dialog uses the same source, status, progress and stop ids, but its status is an edit
// control instead of a static. Code shared by the two may use only what both kinds accept, such as
// setting the window text.
const DialogTemplate kBackup{
    IDD_SNAPSHOT_BACKUP, 0,       0, 270, 87, kModal, 0, N_("备份参数"), kFont, 9, kBackupItems,
    Count(kBackupItems), nullptr, 0};

// ------------------------------------------------------------ 173: a drive against a snapshot

const DialogItem kCompareItems[] = {
    {IDC_SNAP_SOURCE, CtlClass::Static, "", 7, 7, 386, 8, kLabel | SS_NOPREFIX},
    {IDC_STATIC, CtlClass::Static, N_("不同的寄存器（勾选的可恢复为快照中的值）(&G):"), 7, 19, 386, 8,
     kLabel},
    {IDC_SNAP_LIST, CtlClass::ListView, nullptr, 7, 29, 386, 170,
     kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT},
    {IDC_SNAP_STATUS, CtlClass::Edit, nullptr, 7, 203, 386, 26, kDisplay},
    {IDC_SNAP_PROGRESS, CtlClass::Static, "", 7, 231, 386, 10, kLabel},
    {IDC_SNAP_RESTORE, CtlClass::Button, N_("恢复勾选的(&R)..."), 7, 247, 70, 14, kPush},
    {IDC_SNAP_RECOMPARE, CtlClass::Button, N_("重新比较(&C)"), 81, 247, 56, 14, kPush},
    {IDC_SNAP_STOP, CtlClass::Button, N_("取消"), 289, 247, 50, 14, kPush},
    {IDCANCEL, CtlClass::Button, N_("关闭"), 343, 247, 50, 14, kPush},
};

// A label cannot take the focus, so its shortcut G goes to the next control that can. The list
// must therefore stay right after that label in the item table. The status is a scrolling edit, so
// a message taller than its 26 units can still be read.
const DialogTemplate kCompare{
    IDD_SNAPSHOT_COMPARE, 0,       0, 400, 268, kModal, 0, N_("与快照比较"), kFont, 9, kCompareItems,
    Count(kCompareItems), nullptr, 0};

// ------------------------------------------------------------ 174: the record of writes

const DialogItem kWriteLogItems[] = {
    {IDC_WLOG_STATUS, CtlClass::Static, "", 7, 7, 496, 8, kLabel | SS_NOPREFIX},
    {IDC_WLOG_LIST, CtlClass::ListView, nullptr, 7, 19, 496, 222,
     kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT},
    {IDC_WLOG_REFRESH, CtlClass::Button, N_("刷新(&F)"), 399, 247, 50, 14, kPush},
    {IDCANCEL, CtlClass::Button, N_("关闭"), 453, 247, 50, 14, kPush},
};

// The template gives only the list's place and style; CWriteLogDlg adds the columns, which show
// because of LVS_REPORT.
const DialogTemplate kWriteLog{
    IDD_WRITE_LOG,         0,       0, 510, 268, kModal, 0, N_("写入记录"), kFont, 9, kWriteLogItems,
    Count(kWriteLogItems), nullptr, 0};

// One template a name.
// clang-format off
const DialogTemplate* const kTemplates[] = {&kAbout,     &kMain,  &kCondition, &kProcedure, &kPreview,
                                            &kCheck,     &kXref,  &kRecovery,  &kGraph,     &kSimulator,
                                            &kScenarios, &kSlave, &kOnline,    &kConnect,   &kBackup,
                                            &kCompare,   &kWriteLog};
// clang-format on

}  // namespace

namespace {

// A template with its texts in the running language.
struct TranslatedTemplate {
    // dialog.pItems points into this vector, so its size must not change once Translate is done;
    // growing it could move the rows and leave that pointer dangling.
    std::vector<DialogItem> listItems;
    std::vector<DialogInitEntry> listInit;
    // Its pointers lead into the two vectors of the same object. A plain copy of the struct would
    // still point into the original, so the object is passed around by unique_ptr.
    DialogTemplate dialog;
};

// Null means no text and stays null, so the pointer comparisons below see it as unchanged.
const char* TranslateIfText(const char* pszText) { return pszText ? TranslateText(pszText) : nullptr; }

// Ids, positions and styles stay the source's; only texts are replaced. The characters are not
// copied: the rows hold the pointers that TranslateText returns, which have to live as long as the
// copy does.
std::unique_ptr<TranslatedTemplate> Translate(const DialogTemplate& source)
{
    auto pCopy = std::make_unique<TranslatedTemplate>();
    // Shallow: pItems and pInit still point at the source's tables until they are set again below.
    // The counts stay right, since the vectors get the same lengths.
    pCopy->dialog = source;
    pCopy->dialog.pszCaption = TranslateIfText(source.pszCaption);
    pCopy->listItems.assign(source.pItems, source.pItems + source.nItems);
    // An icon's text, such as "#128", names a resource and must not be translated. SS_ICON is a
    // value in the low type bits, not a flag, so it is compared after masking. The class is tested
    // first because those bits mean something else in other controls: CBS_DROPDOWNLIST is 3, just
    // like SS_ICON.
    for (DialogItem& item : pCopy->listItems)
        if (item.nClass != CtlClass::Static || (item.dwStyle & SS_TYPEMASK) != SS_ICON)
            item.pszText = TranslateIfText(item.pszText);
    if (source.pInit)
        pCopy->listInit.assign(source.pInit, source.pInit + source.nInit);
    for (DialogInitEntry& entry : pCopy->listInit) entry.pszText = TranslateIfText(entry.pszText);
    // Comes after the assign calls, which allocate the storage that data() points to.
    pCopy->dialog.pItems = pCopy->listItems.data();
    // Keeps null as the sign of no entries, since data() of an empty vector need not be null.
    pCopy->dialog.pInit = source.pInit ? pCopy->listInit.data() : nullptr;
    return pCopy;
}

// Compares addresses, not characters. Both copies must come from the same source template, which
// makes their lengths equal and lets a's sizes bound the index into b. An equal text at another
// address gives false, which costs an extra copy but shows no wrong text.
bool SameTexts(const TranslatedTemplate& a, const TranslatedTemplate& b)
{
    if (a.dialog.pszCaption != b.dialog.pszCaption)
        return false;
    for (size_t i = 0; i < a.listItems.size(); ++i)
        if (a.listItems[i].pszText != b.listItems[i].pszText)
            return false;
    for (size_t i = 0; i < a.listInit.size(); ++i)
        if (a.listInit[i].pszText != b.listInit[i].pszText)
            return false;
    return true;
}

// Also compares addresses, so it counts on TranslateText giving back the very pointer it was
// passed when a text does not change. One changed text is enough for false: a dialog with only its
// caption translated still needs a copy.
bool Untranslated(const TranslatedTemplate& copy, const DialogTemplate& source)
{
    if (copy.dialog.pszCaption != source.pszCaption)
        return false;
    for (int i = 0; i < source.nItems; ++i)
        if (copy.listItems[static_cast<size_t>(i)].pszText != source.pItems[i].pszText)
            return false;
    // A template without initial entries has nInit 0, so its null pInit is not indexed.
    for (int i = 0; i < source.nInit; ++i)
        if (copy.listInit[static_cast<size_t>(i)].pszText != source.pInit[i].pszText)
            return false;
    return true;
}

// The template as the language shows it: the template itself when no text
// changes (Chinese), else a copy kept for the life of the process; a new
// language (a test switches) makes a new copy, and windows still open keep
// the old one.
const DialogTemplate* InRunningLanguage(const DialogTemplate* pSource)
{
    // Guards s_pCopies, the only state that lookups change; the tables themselves are constant.
    static std::mutex s_mutex;
    // Allocated with new and never deleted, so no copy is destroyed at program exit while a window
    // may still point at it. When a list grows, its unique_ptrs move but the templates stay put,
    // so addresses handed out earlier remain valid.
    static auto* s_pCopies =
        new std::map<const DialogTemplate*, std::vector<std::unique_ptr<TranslatedTemplate>>>;
    // Built on each call, because the texts themselves tell whether the language has changed. If
    // an equal copy is already kept, this one is dropped on return.
    std::unique_ptr<TranslatedTemplate> pCopy = Translate(*pSource);
    if (Untranslated(*pCopy, *pSource))
        return pSource;
    // Held until the return, so no other thread can add a copy between the comparison and the
    // reading of back().
    std::lock_guard<std::mutex> lock(s_mutex);
    auto& listCopies = (*s_pCopies)[pSource];
    // Only the newest copy is compared. Lookups in languages A, B and A again keep three copies if
    // their texts differ; going from A to the source language and back keeps one, since the source
    // is returned earlier and adds nothing.
    if (listCopies.empty() || !SameTexts(*listCopies.back(), *pCopy))
        listCopies.push_back(std::move(pCopy));
    return &listCopies.back()->dialog;
}

}  // namespace

// Returns null for an id not in kTemplates. The caller does not own the result and must not free
// it. A returned pointer keeps its language, so a new window needs a new lookup to follow a
// change.
const DialogTemplate* FindDialogTemplate(int nId)
{
    // If an id were listed twice, the first entry would win and the second could not be reached.
    for (const DialogTemplate* pTemplate : kTemplates)
        if (pTemplate->nId == nId)
            return InRunningLanguage(pTemplate);
    return nullptr;
}
