// Every window, as its template makes it, fits a 1024×768 screen with its
// frame: on a smaller laptop or a control cabinet's panel, a wider window
// puts its title bar's buttons out of reach.

#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

#include "resource_id_lists.h"
#include "ui/res/Resource.h"
#include "ui/testing/ModalHooks.h"
#include "ui/toolkit/App.h"
#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/DialogTemplate.h"

namespace {

struct NamedTemplate {
    const char* pszName;
    int nId;
};

#define TAVRIN_ID_ROW(name) NamedTemplate{#name, static_cast<int>(name)},
const std::vector<NamedTemplate> kTemplates = {TAVRIN_TEMPLATE_IDS(TAVRIN_ID_ROW)};
#undef TAVRIN_ID_ROW

TEST(WindowSizes, EveryTemplateFitsA1024By768Screen)
{
    EnsureApplication();
    ClearModalHooks();
    int nShown = 0;
    for (const NamedTemplate& t : kTemplates) {
        if (!FindDialogTemplate(t.nId))
            continue;  // an ID of another kind of resource
        SCOPED_TRACE(t.pszName);
        CDialog dlg(t.nId);
        QSize frame;
        QueueModalHook([&](CDialog& d) {
            if (QWidget* w = d.GetWidget())
                frame = w->frameGeometry().size();
            d.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        ASSERT_TRUE(frame.isValid());
        EXPECT_LE(frame.width(), 1024);
        EXPECT_LE(frame.height(), 768);
        ++nShown;
    }
    EXPECT_GT(nShown, 0);
    ClearModalHooks();
}

}  // namespace
