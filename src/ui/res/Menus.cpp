#include "ui/res/Resource.h"
#include "ui/toolkit/MenuTemplate.h"

// The program's menus. Each command runs the same handler as its button.

namespace {

template <int N>
constexpr int Count(const MenuItemTemplate (&)[N])
{
    return N;
}

constexpr MenuItemTemplate kSeparator{0, nullptr, MF_SEPARATOR};
constexpr MenuItemTemplate kEnd{0, nullptr, MF_END};

// The indentation shows the menus' nesting.
// clang-format off
const MenuItemTemplate kMainMenuItems[] = {
    {0, "文件(&F)", MF_POPUP},
    {ID_FILE_OPEN, "打开(&O)...\tCtrl+O", MF_STRING},
    {0, "最近打开的文件(&R)", MF_POPUP},
    {ID_FILE_MRU_FILE1, "(无)", MF_STRING | MF_GRAYED},
    {ID_FILE_MRU_FILE1 + 1, "", MF_STRING},
    {ID_FILE_MRU_FILE1 + 2, "", MF_STRING},
    {ID_FILE_MRU_FILE1 + 3, "", MF_STRING},
    {ID_FILE_MRU_FILE1 + 4, "", MF_STRING},
    {ID_FILE_MRU_FILE1 + 5, "", MF_STRING},
    {ID_FILE_MRU_FILE1 + 6, "", MF_STRING},
    {ID_FILE_MRU_LAST, "", MF_STRING},
    kEnd,
    kSeparator,
    {ID_FILE_SAVE, "保存(&S)\tCtrl+S", MF_STRING},
    {ID_FILE_SAVE_AS, "另存为(&A)...\tCtrl+Shift+S", MF_STRING},
    kSeparator,
    {ID_FILE_EXPORT_PDF, "导出PDF(&E)...", MF_STRING},
    {ID_FILE_PRINT, "打印(&P)...\tCtrl+P", MF_STRING},
    kSeparator,
    {ID_APP_EXIT, "退出(&X)", MF_STRING},
    kEnd,
    {0, "编辑(&E)", MF_POPUP},
    {ID_EDIT_UNDO, "撤销(&U)\tCtrl+Z", MF_STRING | MF_GRAYED},
    {ID_EDIT_REDO, "重做(&R)\tCtrl+Y\tCtrl+Shift+Z", MF_STRING | MF_GRAYED},
    kSeparator,
    {ID_EDIT_CUT, "剪切(&T)\tCtrl+X", MF_STRING},
    {ID_EDIT_COPY, "复制(&C)\tCtrl+C", MF_STRING},
    {ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V", MF_STRING},
    {ID_EDIT_DELETE, "删除(&D)", MF_STRING},
    kEnd,
    {0, "程序(&P)", MF_POPUP},
    {ID_PROGRAM_ADD_PROCEDURE, "添加过程(&R)", MF_STRING},
    {ID_PROGRAM_ADD_CONDITION, "添加条件(&C)", MF_STRING},
    kSeparator,
    {ID_PROGRAM_TRANSLATE, "翻译为C语言(&T)", MF_STRING},
    {ID_PROGRAM_SIMULATE, "模拟运行(&M)...\tF5", MF_STRING},
    {ID_PROGRAM_SCENARIOS, "运行测试场景(&S)...", MF_STRING},
    {ID_PROGRAM_CHECK, "检查程序(&K)...\tF7", MF_STRING},
    {ID_PROGRAM_GRAPH, "程序流程图(&G)...", MF_STRING},
    kEnd,
    {0, "在线(&L)", MF_POPUP},
    {ID_ONLINE_CONNECT, "连接驱动器(&C)...", MF_STRING},
    {ID_ONLINE_DISCONNECT, "断开(&D)", MF_STRING},
    kSeparator,
    {ID_ONLINE_BACKUP, "备份参数(&B)...", MF_STRING},
    {ID_ONLINE_COMPARE, "与快照比较(&M)...", MF_STRING},
    {ID_ONLINE_RESTORE, "从快照恢复(&R)...", MF_STRING},
    {ID_ONLINE_WRITE_LOG, "写入记录(&W)...", MF_STRING},
    kEnd,
    {0, "帮助(&H)", MF_POPUP},
    {ID_APP_ABOUT, "关于 Tavrin(&A)...", MF_STRING},
    kEnd,
};

// clang-format on

const MenuTemplate kMainMenu{IDR_MAINMENU, kMainMenuItems, Count(kMainMenuItems)};

}  // namespace

const MenuTemplate* FindMenuTemplate(int nId)
{
    switch (nId) {
    case IDR_MAINMENU: return &kMainMenu;
    default: return nullptr;
    }
}
