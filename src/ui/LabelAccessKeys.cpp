/*
 * Turns plain labels into Alt shortcuts by swapping in the marked text and making the named
 * control the label's buddy.
 */
#include "ui/LabelAccessKeys.h"

#include <QLabel>
#include <QWidget>

#include "model/Translate.h"
#include "ui/toolkit/Dialog.h"

void SetLabelAccessKeys(CDialog& dlg, const LabelAccessKey* pKeys, std::size_t nKeys)
{
    QWidget* pSelf = dlg.GetWidget();
    if (!pSelf)
        return;
    for (QLabel* pLabel : pSelf->findChildren<QLabel*>()) {
        for (const LabelAccessKey* pKey = pKeys; pKey != pKeys + nKeys; ++pKey) {
            CWnd* pTarget = dlg.GetDlgItem(pKey->nCtrlId);
            // Rows whose control this dialog lacks are skipped, so two rows may share one label
            // text.
            if (!pTarget || !pTarget->GetWidget() ||
                pLabel->text() != QString::fromUtf8(TranslateText(pKey->pszShown)))
                continue;
            pLabel->setText(QString::fromUtf8(TranslateText(pKey->pszText)));
            pLabel->setBuddy(pTarget->GetWidget());
            break;
        }
    }
}
