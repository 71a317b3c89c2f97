/*
 * Defines the main menu as one flat table and gives it out by ID in the running language. The
 * table keeps the Chinese source texts, which N_ only marks, and the translation happens when
 * FindMenuTemplate is called. InRunningLanguage then returns either the table itself or a
 * translated copy from a store shared by all calls and guarded by a mutex. Copies are not freed,
 * so a returned pointer remains usable after the language changes.
 */
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "model/Translate.h"
#include "ui/res/Resource.h"
#include "ui/toolkit/MenuTemplate.h"

// The program's menus. Each command runs the same handler as its button.

namespace {

// Takes the length from the array's type, so the item count follows the table when entries are
// added or removed.
template <int N>
constexpr int Count(const MenuItemTemplate (&)[N])
{
    return N;
}

constexpr MenuItemTemplate kSeparator{0, nullptr, MF_SEPARATOR};
// Closes the innermost open MF_POPUP. The recent files popup lies inside the file menu, so the
// first kEnd ends the recent files and the next one ends the file menu. Each popup needs its own
// kEnd, or the entries after it would land one level too deep.
constexpr MenuItemTemplate kEnd{0, nullptr, MF_END};

// The indentation shows the menus' nesting.
// clang-format off
const MenuItemTemplate kMainMenuItems[] = {
    {0, N_("文件(&F)"), MF_POPUP},
    {ID_FILE_OPEN, N_("打开(&O)...\tCtrl+O"), MF_STRING},
    {0, N_("最近打开的文件(&R)"), MF_POPUP},
    {ID_FILE_MRU_FILE1, N_("(无)"), MF_STRING | MF_GRAYED},
    {ID_FILE_MRU_FILE1 + 1, "", MF_STRING},
    {ID_FILE_MRU_FILE1 + 2, "", MF_STRING},
    {ID_FILE_MRU_FILE1 + 3, "", MF_STRING},
    {ID_FILE_MRU_FILE1 + 4, "", MF_STRING},
    {ID_FILE_MRU_FILE1 + 5, "", MF_STRING},
    {ID_FILE_MRU_FILE1 + 6, "", MF_STRING},
    {ID_FILE_MRU_LAST, "", MF_STRING},
    kEnd,
    kSeparator,
    {ID_FILE_SAVE, N_("保存(&S)\tCtrl+S"), MF_STRING},
    {ID_FILE_SAVE_AS, N_("另存为(&A)...\tCtrl+Shift+S"), MF_STRING},
    kSeparator,
    {ID_FILE_EXPORT_PDF, N_("导出PDF(&E)..."), MF_STRING},
    {ID_FILE_PRINT, N_("打印(&P)...\tCtrl+P"), MF_STRING},
    kSeparator,
    {ID_APP_EXIT, N_("退出(&X)"), MF_STRING},
    kEnd,
    {0, N_("编辑(&E)"), MF_POPUP},
    {ID_EDIT_UNDO, N_("撤销(&U)\tCtrl+Z"), MF_STRING | MF_GRAYED},
    {ID_EDIT_REDO, N_("重做(&R)\tCtrl+Y\tCtrl+Shift+Z"), MF_STRING | MF_GRAYED},
    kSeparator,
    {ID_EDIT_CUT, N_("剪切(&T)\tCtrl+X"), MF_STRING},
    {ID_EDIT_COPY, N_("复制(&C)\tCtrl+C"), MF_STRING},
    {ID_EDIT_PASTE, N_("粘贴(&P)\tCtrl+V"), MF_STRING},
    {ID_EDIT_DELETE, N_("删除(&D)"), MF_STRING},
    kEnd,
    {0, N_("程序(&P)"), MF_POPUP},
    {ID_PROGRAM_ADD_PROCEDURE, N_("添加过程(&R)"), MF_STRING},
    {ID_PROGRAM_ADD_CONDITION, N_("添加条件(&C)"), MF_STRING},
    kSeparator,
    {ID_PROGRAM_TRANSLATE, N_("翻译为C语言(&T)"), MF_STRING},
    {ID_PROGRAM_SIMULATE, N_("模拟运行(&M)...\tF5"), MF_STRING},
    {ID_PROGRAM_SCENARIOS, N_("运行测试场景(&S)..."), MF_STRING},
    {ID_PROGRAM_CHECK, N_("检查程序(&K)...\tF7"), MF_STRING},
    {ID_PROGRAM_GRAPH, N_("程序流程图(&G)..."), MF_STRING},
    kEnd,
    {0, N_("在线(&L)"), MF_POPUP},
    {ID_ONLINE_CONNECT, N_("连接驱动器(&C)..."), MF_STRING},
    {ID_ONLINE_DISCONNECT, N_("断开(&D)"), MF_STRING},
    kSeparator,
    {ID_ONLINE_BACKUP, N_("备份参数(&B)..."), MF_STRING},
    {ID_ONLINE_COMPARE, N_("与快照比较(&M)..."), MF_STRING},
    {ID_ONLINE_RESTORE, N_("从快照恢复(&R)..."), MF_STRING},
    {ID_ONLINE_WRITE_LOG, N_("写入记录(&W)..."), MF_STRING},
    kEnd,
    {0, N_("帮助(&H)"), MF_POPUP},
    {ID_APP_ABOUT, N_("关于 Tavrin(&A)..."), MF_STRING},
    kEnd,
};

// clang-format on

const MenuTemplate kMainMenu{IDR_MAINMENU, kMainMenuItems, Count(kMainMenuItems)};

}  // namespace

namespace {

struct TranslatedMenu {
    std::vector<MenuItemTemplate> listItems;
    MenuTemplate menu;
};

// The menu as the running language shows it: the template itself under
// Chinese, else a copy kept for the life of the process (one a language).
const MenuTemplate* InRunningLanguage(const MenuTemplate* pSource)
{
    auto pCopy = std::make_unique<TranslatedMenu>();
    pCopy->listItems.assign(pSource->pItems, pSource->pItems + pSource->nItems);
    bool bChanged = false;
    for (MenuItemTemplate& item : pCopy->listItems) {
        // Separators and end marks have no text and are left as copied.
        if (item.pszText) {
            item.pszText = TranslateText(item.pszText);
            // Compares addresses, not characters: a text counts as translated when TranslateText
            // returns another pointer than it was given. The subtraction yields the item's index,
            // so the second copy is checked against pItems[1].
            bChanged = bChanged || item.pszText != pSource->pItems[&item - pCopy->listItems.data()].pszText;
        }
    }
    if (!bChanged)
        return pSource;
    static std::mutex s_mutex;
    // Allocated once and not deleted, so the menus outlive the destruction of static objects at
    // exit. The unique_ptr elements keep each TranslatedMenu at its address when the vector grows.
    static auto* s_pCopies = new std::vector<std::unique_ptr<TranslatedMenu>>;
    std::lock_guard<std::mutex> lock(s_mutex);
    for (const auto& pKept : *s_pCopies) {
        // A kept copy fits when its ID, item count and text pointers are the same. Reuse therefore
        // depends on TranslateText giving the same pointers again for the same language.
        if (pKept->menu.nId == pSource->nId && pKept->listItems.size() == pCopy->listItems.size() &&
            std::equal(
                pKept->listItems.begin(), pKept->listItems.end(), pCopy->listItems.begin(),
                [](const MenuItemTemplate& a, const MenuItemTemplate& b) { return a.pszText == b.pszText; }))
            return &pKept->menu;
    }
    pCopy->menu = *pSource;
    // The assignment above also copied the pointer to the source items, so it is redirected to the
    // copy's own. This has to come before the move below, which leaves pCopy null.
    pCopy->menu.pItems = pCopy->listItems.data();
    s_pCopies->push_back(std::move(pCopy));
    return &s_pCopies->back()->menu;
}

}  // namespace

const MenuTemplate* FindMenuTemplate(int nId)
{
    switch (nId) {
    case IDR_MAINMENU: return InRunningLanguage(&kMainMenu);
    default: return nullptr;
    }
}
