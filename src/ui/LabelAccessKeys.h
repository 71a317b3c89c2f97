#pragma once

// Access keys for a window's labelled boxes and lists: the label's text as
// the template shows it gets a marked letter, and Alt with that letter puts
// the focus into the control the label names. Buttons carry their own
// "(&X)" in the template.

#include <cstddef>

class CDialog;

struct LabelAccessKey {
    const char* pszShown;  // the label's text as the template shows it
    const char* pszText;   // with the key marked: "速度(&S):"
    int nCtrlId;           // where the key goes
};

void SetLabelAccessKeys(CDialog& dlg, const LabelAccessKey* pKeys, std::size_t nKeys);
template <std::size_t N>
void SetLabelAccessKeys(CDialog& dlg, const LabelAccessKey (&keys)[N])
{
    SetLabelAccessKeys(dlg, keys, N);
}
