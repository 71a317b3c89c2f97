/*
 * Sizes list columns to the words they have to show, measured in the list's own font.
 * FitItemWordColumns gathers the translated words and leaves the measuring and widening to
 * FitColumnToTexts.
 */
#include "ui/ListColumns.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

#include "model/ItemText.h"
#include "model/Record.h"
#include "model/Translate.h"
#include "ui/toolkit/Controls.h"

void FitColumnToTexts(CListCtrl& list, int nColumn, const std::vector<std::string>& texts, int nMaxWidth)
{
    QWidget* pTable = list.GetWidget();
    if (!pTable)
        return;
    const QFontMetrics metrics(pTable->font());
    int nWidth = 0;
    for (const std::string& text : texts)
        nWidth = std::max(nWidth, metrics.horizontalAdvance(QString::fromStdString(text)));
    // The cell's margins on both sides.
    int nWant = nWidth + 16;
    // The limit applies after the margins are added: a widest text of 90 pixels wants 106, and a
    // limit of 100 makes that 100.
    if (nMaxWidth > 0)
        nWant = std::min(nWant, nMaxWidth);
    // A column of 50 grows to a wanted 76, while one of 120 stays as it is.
    if (nWant > list.GetColumnWidth(nColumn))
        list.SetColumnWidth(nColumn, nWant);
}

void FitItemWordColumns(CListCtrl& list, int nKindColumn, int nModeColumn)
{
    FitColumnToTexts(list, nKindColumn, {TR("类型"), TranslateText(N_("过程")), TranslateText(N_("条件"))});
    // A condition's usage is its source and targets: the widest is the
    // function word with two three-digit targets.
    const std::string strTargets = "→127/127";
    FitColumnToTexts(list, nModeColumn,
                     {TR("用法"), TranslateText(GetExecModeListText(EXEC_COND_ONCE)),
                      TranslateText(GetExecModeListText(EXEC_COND_CONTINUOUS)),
                      TranslateText(GetExecModeListText(EXEC_ALWAYS)),
                      TranslateText(GetExecModeListText(EXEC_ONCE)), TranslateText(N_("函数")) + strTargets,
                      TranslateText(N_("全局")) + strTargets});
}
