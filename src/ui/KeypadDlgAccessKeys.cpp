// Access keys for the editors' entry boxes: Alt and the underlined letter
// puts the focus in the box, so that no box is more than one key away.

#include <QLabel>
#include <QWidget>

#include "model/Translate.h"
#include "ui/KeypadDlg.h"
#include "ui/res/Resource.h"

namespace {

struct AccessKey {
    const char* pszShown;  // the label's text as the template shows it
    const char* pszText;   // with the key marked
    int nCtrlId;           // the box the key goes to
};

// clang-format off
constexpr AccessKey kAccessKeys[] = {
    {N_("起始地址: 0x"), N_("起始地址(&A): 0x"), IDC_REG_ADDR},
    {N_("数值:"),        N_("数值(&V):"),        IDC_VALUE},
    {N_("过程序号:"),    N_("过程序号(&N):"),    IDC_PROC_NUMBER},
    {N_("源过程:"),      N_("源过程(&S):"),      IDC_SOURCE},
    {N_("目标TRUE:"),    N_("目标&TRUE:"),       IDC_TRUE},
    {N_("目标FALSE:"),   N_("目标&FALSE:"),      IDC_FALSE},
    {N_("条件ID:"),      N_("条件&ID:"),         IDC_ITEM_ID},
    {N_("过程ID:"),      N_("过程&ID:"),         IDC_ITEM_ID},
};
// clang-format on

}  // namespace

void CKeypadDlg::SetAccessKeys()
{
    QWidget* pDialog = GetWidget();
    if (!pDialog)
        return;
    for (QLabel* pLabel : pDialog->findChildren<QLabel*>()) {
        for (const AccessKey& key : kAccessKeys) {
            CWnd* pBox = GetDlgItem(key.nCtrlId);
            if (!pBox || !pBox->GetWidget() ||
                pLabel->text() != QString::fromUtf8(TranslateText(key.pszShown)))
                continue;
            pLabel->setText(QString::fromUtf8(TranslateText(key.pszText)));
            pLabel->setBuddy(pBox->GetWidget());
            break;
        }
    }
}
