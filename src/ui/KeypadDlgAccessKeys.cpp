// Access keys for the editors' entry boxes: Alt and the underlined letter
// puts the focus in the box, so that no box is more than one key away.

#include <QLabel>
#include <QWidget>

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
    {"起始地址: 0x", "起始地址(&A): 0x", IDC_REG_ADDR},
    {"数值:",        "数值(&V):",        IDC_VALUE},
    {"过程序号:",    "过程序号(&N):",    IDC_PROC_NUMBER},
    {"源过程:",      "源过程(&S):",      IDC_SOURCE},
    {"目标TRUE:",    "目标&TRUE:",       IDC_TRUE},
    {"目标FALSE:",   "目标&FALSE:",      IDC_FALSE},
    {"条件ID:",      "条件&ID:",         IDC_ITEM_ID},
    {"过程ID:",      "过程&ID:",         IDC_ITEM_ID},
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
            if (!pBox || !pBox->GetWidget() || pLabel->text() != QString::fromUtf8(key.pszShown))
                continue;
            pLabel->setText(QString::fromUtf8(key.pszText));
            pLabel->setBuddy(pBox->GetWidget());
            break;
        }
    }
}
